#pragma once
// The two flag pictures of the language window, drawn by us at any size.
#include <QIcon>
#include <QPixmap>
#include <QSize>

namespace vedral {

enum class Flag { UK, Italy };

// The flag filling the whole of `size` (device pixels).
QPixmap flagPixmap(Flag flag, const QSize& size);
// The flag at 3:2, centred in a transparent square of `side` pixels, as an icon shows it.
QPixmap flagIconPixmap(Flag flag, int side);
// Square icon with the usual sizes.
QIcon flagIcon(Flag flag);

} // namespace vedral

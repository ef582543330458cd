#pragma once
// Button pictures from the desktop's icon theme, with the style's own pictures where it has none.
#include <QIcon>
#include <QStyle>

namespace vedral {

QIcon themeIcon(const char* name, QStyle::StandardPixmap fallback);
// The theme's picture, else our own from the resources (icons/<name>.svg).
QIcon themeIcon(const char* name);
QIcon appIcon();

} // namespace vedral

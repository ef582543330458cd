#include "runtime/CommandButton.h"

#include <QResizeEvent>

namespace vb {

CommandButton::CommandButton(QWidget* parent) : Control<QPushButton>(parent)
{
    // Enter on the focused button presses it, as Space does.
    setAutoDefault(true);
    connect(this, &QAbstractButton::clicked, this, [this] { fromUser("Click", [this] { raiseClick(); }); });
}

void CommandButton::setCaption(const QString& c)
{
    caption_ = c;
    setText(c);
}

void CommandButton::setPicture(const QIcon& icon)
{
    picture_ = icon;
    setIcon(icon);
    fitIcon();
}

void CommandButton::geometryChanged() { fitIcon(); }

void CommandButton::resizeEvent(QResizeEvent* e)
{
    Control<QPushButton>::resizeEvent(e);
    fitIcon();
}

void CommandButton::fitIcon()
{
    if (picture_.isNull())
        return;
    const QSize room(std::max(1, width() - 6), std::max(1, height() - 6));
    QSize best;
    for (const QSize& s : picture_.availableSizes())
        if (s.width() <= room.width() && s.height() <= room.height() &&
            s.width() * s.height() > best.width() * best.height())
            best = s;
    if (!best.isValid()) {
        // A scalable picture, or none of its sizes fits: as large as the button allows, at most 32.
        const int side = std::min({room.width(), room.height(), 32});
        best = QSize(side, side);
    }
    if (best != iconSize())
        setIconSize(best);
}

} // namespace vb

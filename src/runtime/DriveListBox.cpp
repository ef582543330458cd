/*
 * Keeps three things in step: the copy of the drive list, the combo box rows built from it, and
 * the index of the current entry, so that a row number is also an index into the list. Code
 * selects through select() and the user through userPicked(); both store the index first and then
 * raise Change, but only the user's way catches a VbError. Refresh() rebuilds list and rows
 * together and looks the old drive up again without raising Change.
 */
#include "runtime/DriveListBox.h"
#include "runtime/VbError.h"

#include <QAbstractItemView>
#include <QDebug>
#include <QScrollBar>
#include <QStyle>

namespace vb {

namespace {

QIcon driveIcon(const QStyle* style, int type)
{
    switch (type) {
    case vedral::DriveCDRom:
        return QIcon::fromTheme(QStringLiteral("drive-optical"), style->standardIcon(QStyle::SP_DriveCDIcon));
    case vedral::DriveNetwork:
        return QIcon::fromTheme(QStringLiteral("folder-remote"), style->standardIcon(QStyle::SP_DriveNetIcon));
    case vedral::DriveRemovable:
        return QIcon::fromTheme(QStringLiteral("drive-removable-media"), style->standardIcon(QStyle::SP_DriveFDIcon));
    default: return QIcon::fromTheme(QStringLiteral("drive-harddisk"), style->standardIcon(QStyle::SP_DriveHDIcon));
    }
}

bool sameDrive(const vedral::DriveInfo& a, const vedral::DriveInfo& b)
{
    // Label and ready state are left out, so a drive that was merely renamed still counts as the
    // same one.
    return a.mountPoint == b.mountPoint && a.device == b.device;
}

} // namespace

DriveListBox::DriveListBox(QWidget* parent) : Control<QComboBox>(parent)
{
    setEditable(false);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // Only user picks raise Change here; code goes through select().
    connect(this, &QComboBox::activated, this, [this](int i) { userPicked(i); });
    // actionTriggered fires for the user's scrolling only, not when the list scrolls to the current entry.
    connect(view()->verticalScrollBar(), &QAbstractSlider::actionTriggered, this, [this](int) {
        if (Scroll)
            Scroll();
    });
    Refresh();
}

QString DriveListBox::Drive() const
{
    return current_ >= 0 && current_ < list_.size() ? list_[current_].listText() : QString();
}

void DriveListBox::setDrive(const QString& text)
{
    const int i = find(text);
    if (i < 0)
        throw VbError(ErrDeviceUnavailable);
    select(i);
}

QString DriveListBox::List(int i) const
{
    if (i < 0 || i >= list_.size())
        throw VbError(ErrSubscript);
    return list_[i].listText();
}

void DriveListBox::setListIndex(int i)
{
    if (i < 0 || i >= list_.size())
        throw VbError(ErrInvalidProperty);
    select(i);
}

vedral::DriveInfo DriveListBox::driveInfo() const
{
    if (current_ >= 0 && current_ < list_.size())
        return list_[current_];
    vedral::DriveInfo root;
    root.mountPoint = QStringLiteral("/");
    return root;
}

void DriveListBox::Refresh()
{
    // Both are taken before the list is replaced. The flag is needed because driveInfo() answers
    // with a "/" drive when nothing is selected, and that would match a real root entry.
    const vedral::DriveInfo was = driveInfo();
    const bool had = current_ >= 0;
    list_ = vedral::drives().drives();

    int keep = -1;
    for (int i = 0; i < list_.size() && keep < 0; ++i)
        if (had && sameDrive(list_[i], was))
            keep = i;
    // An optical drive whose disc came or went keeps its device.
    for (int i = 0; i < list_.size() && keep < 0; ++i)
        if (had && !was.device.isEmpty() && list_[i].device == was.device)
            keep = i;
    if (keep < 0 && !list_.isEmpty())
        keep = 0;

    clear();
    for (const vedral::DriveInfo& d : std::as_const(list_))
        addItem(driveIcon(style(), d.type), d.listText());
    // Rebuilding the rows moves the combo box's own index, but activated is not emitted for
    // changes made by code, so userPicked() does not run here.
    current_ = keep;
    setCurrentIndex(keep);
}

void DriveListBox::showPopup()
{
    Refresh();
    QComboBox::showPopup();
}

int DriveListBox::find(const QString& text) const
{
    if (text.isEmpty())
        return -1;
    for (int i = 0; i < list_.size(); ++i)
        if (list_[i].listText() == text)
            return i;
    for (int i = 0; i < list_.size(); ++i) {
        const vedral::DriveInfo& d = list_[i];
        if (d.mountPoint.isEmpty() ? d.device == text : d.mountPoint == text)
            return i;
    }
    // Any other absolute path: the drive that holds it.
    if (!text.startsWith(QLatin1Char('/')))
        return -1;
    // When no entry holds the path, driveOf() returns a bare "/" drive without a device. It equals
    // no entry unless the list has just such a root, so the search can still end in -1.
    const vedral::DriveInfo holder = vedral::driveOf(list_, text);
    for (int i = 0; i < list_.size(); ++i)
        if (sameDrive(list_[i], holder))
            return i;
    return -1;
}

void DriveListBox::select(int i)
{
    if (i == current_)
        return;
    // Stored before Change runs, so a handler that reads Drive() gets the new drive, and one that
    // selects it again returns at once.
    current_ = i;
    setCurrentIndex(i);
    if (Change)
        Change();
}

void DriveListBox::userPicked(int i)
{
    // Qt emits activated even when the user picks the entry that is already current.
    if (i == current_)
        return;
    current_ = i;
    // An error escaping a handler would end the program from inside Qt's event loop.
    try {
        if (Change)
            Change();
    } catch (const VbError& e) {
        qWarning("Drive list: unhandled error %s", e.what());
    }
}

} // namespace vb

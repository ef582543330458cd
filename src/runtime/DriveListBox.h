#pragma once
// The drive list: one entry per user-visible volume, as the drives service lists it. Drive reads the
// entry's text (mount point plus " [label]"); setting it to a drive's text, mount point or any path on it
// selects that drive and raises Change, once, when the drive changes.
#include "runtime/Control.h"
#include "runtime/Drives.h"

#include <QComboBox>

namespace vb {

class DriveListBox : public Control<QComboBox> {
public:
    explicit DriveListBox(QWidget* parent = nullptr);

    QString Drive() const;
    // 68 when the text names no listed drive.
    void setDrive(const QString& text);

    int ListCount() const { return int(list_.size()); }
    // The text of entry i; 9 when out of range.
    QString List(int i) const;
    int ListIndex() const { return current_; }
    // Selects entry i as setDrive does; 380 when out of range.
    void setListIndex(int i);
    // The current entry (a "/" drive when the list is empty).
    vedral::DriveInfo driveInfo() const;

    // Reads the drives again, keeping the current drive when it is still there.
    void Refresh();

    // The drop-down reads the drives again first.
    void showPopup() override;

    Handler Change, Scroll;

private:
    void select(int i);
    void userPicked(int i);
    int find(const QString& text) const;

    QList<vedral::DriveInfo> list_;
    int current_ = -1;
};

} // namespace vb

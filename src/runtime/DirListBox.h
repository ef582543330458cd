#pragma once
// The folder list: the open folder's ancestors (root first, indented) and then its subfolders. Indices
// count from the open folder: -1 is the open folder, -2 its parent ... up to the root; 0 .. ListCount - 1
// are the subfolders, as full paths. Path changes raise Change, highlight changes raise Click, each once
// and only when the value really changes; a double click on a row opens it.
#include "runtime/Control.h"

#include <QListWidget>
#include <QStringList>

namespace vb {

class DirListBox : public Control<QListWidget> {
public:
    // Opens the current folder, without raising Change.
    explicit DirListBox(QWidget* parent = nullptr);

    // The open folder: "/" for the root, no trailing "/" otherwise.
    const QString& Path() const { return path_; }
    // A relative path counts from the current folder. The same path (exact spelling, after removing "." and
    // ".." and a trailing "/") does nothing. 76 when the folder is missing or a file, 68 when it lies on an
    // optical drive that is not ready. A folder that cannot be read opens with no subfolders.
    void setPath(const QString& path);

    // 9 when i is neither a subfolder nor the open folder or one of its ancestors.
    QString List(int i) const;
    int ListCount() const { return int(subfolders_.size()); }
    int ListIndex() const { return highlight_; }
    // Moves the highlight, raising Click when it changes; 380 when out of range.
    void setListIndex(int i);

    // Reads the subfolders again; the highlight stays on the same folder when it is still listed.
    void Refresh();

    Handler Change;

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    int ancestorCount() const { return int(ancestors_.size()); }
    int rowOf(int index) const { return index + ancestorCount(); }
    bool validIndex(int i) const { return i >= -ancestorCount() && i < ListCount(); }
    void populate(int highlight);
    void syncHighlight();
    void openRow(int row);
    QPointF toControl(const QMouseEvent* e) const;

    QString path_;
    QStringList ancestors_; // root first, ending with the open folder
    QStringList subfolders_;
    int highlight_ = -1;
};

} // namespace vb

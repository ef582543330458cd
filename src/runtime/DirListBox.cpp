#include "runtime/DirListBox.h"
#include "runtime/Drives.h"
#include "runtime/FileSystem.h"
#include "runtime/VbError.h"

#include <QDir>
#include <QFileInfo>
#include <QStyledItemDelegate>
#include <algorithm>

namespace vb {

namespace {

constexpr int LevelRole = Qt::UserRole + 1;
constexpr int IndentPx = 10;

// Rows are indented by their depth, as a tree of the open folder's line.
class IndentDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem o(option);
        o.rect.setLeft(o.rect.left() + index.data(LevelRole).toInt() * IndentPx);
        QStyledItemDelegate::paint(painter, o, index);
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        s.rwidth() += index.data(LevelRole).toInt() * IndentPx;
        return s;
    }
};

QStringList ancestorsOf(const QString& path)
{
    QStringList out{QStringLiteral("/")};
    QString cur;
    for (const QString& part : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        cur += QLatin1Char('/') + part;
        out.append(cur);
    }
    return out;
}

// Folders only (a link to a folder counts; a link to a pipe or a device does not), hidden ones left out; an
// unreadable folder gives none.
QStringList subfoldersOf(const QString& path)
{
    // The same reading of the folder as the file list's, when that is fresh.
    const QStringList names = vb::SubfolderNames(path);
    QStringList out;
    out.reserve(names.size());
    for (const QString& n : std::as_const(names))
        out.append(vb::joinPath(path, n));
    return out;
}

QString displayName(const QString& path)
{
    return path == QLatin1String("/") ? path : path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

template <class F>
void guarded(const char* what, F&& f)
{
    // An error escaping a handler would end the program from inside Qt's event loop.
    try {
        f();
    } catch (const VbError& e) {
        qWarning("Folder list: %s: unhandled error %s", what, e.what());
    }
}

} // namespace

DirListBox::DirListBox(QWidget* parent) : Control<QListWidget>(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setUniformItemSizes(true);
    setItemDelegate(new IndentDelegate(this));
    // Mouse and drop events arrive at the viewport.
    viewport()->setMouseTracking(true);
    viewport()->setAcceptDrops(true);

    path_ = QDir::cleanPath(vb::CurDir());
    populate(-1);
}

void DirListBox::setPath(const QString& path)
{
    if (path.isEmpty())
        throw VbError(ErrPathNotFound);
    const QString clean = QDir::cleanPath(path.startsWith(QLatin1Char('/')) ? path : vb::joinPath(vb::CurDir(), path));
    if (clean == path_)
        return;
    // The drive first: a missing disc is "device unavailable", not a missing folder.
    const vedral::DriveInfo drive = vedral::driveOf(clean);
    if (drive.type == vedral::DriveCDRom && !drive.ready)
        throw VbError(ErrDeviceUnavailable);
    if (!vb::isFolder(clean))
        throw VbError(ErrPathNotFound);
    path_ = clean;
    populate(-1);
    if (Change)
        Change();
}

QString DirListBox::List(int i) const
{
    if (!validIndex(i))
        throw VbError(ErrSubscript);
    return i >= 0 ? subfolders_[i] : ancestors_[rowOf(i)];
}

void DirListBox::setListIndex(int i)
{
    if (!validIndex(i))
        throw VbError(ErrInvalidProperty);
    if (i == highlight_)
        return;
    highlight_ = i;
    setCurrentRow(rowOf(i));
    if (Click)
        Click();
}

void DirListBox::Refresh()
{
    const QString highlighted = List(highlight_);
    populate(-1);
    if (const qsizetype i = subfolders_.indexOf(highlighted); i >= 0)
        highlight_ = int(i);
    else if (const qsizetype a = ancestors_.indexOf(highlighted); a >= 0)
        highlight_ = int(a) - ancestorCount();
    setCurrentRow(rowOf(highlight_));
}

void DirListBox::populate(int highlight)
{
    ancestors_ = ancestorsOf(path_);
    subfolders_ = subfoldersOf(path_);

    const QIcon open = QIcon::fromTheme(QStringLiteral("folder-open"), style()->standardIcon(QStyle::SP_DirOpenIcon));
    const QIcon closed = QIcon::fromTheme(QStringLiteral("folder"), style()->standardIcon(QStyle::SP_DirClosedIcon));
    clear();
    for (int k = 0; k < ancestors_.size(); ++k) {
        auto* item = new QListWidgetItem(open, displayName(ancestors_[k]), this);
        item->setData(LevelRole, k);
        item->setToolTip(ancestors_[k]);
    }
    for (const QString& sub : std::as_const(subfolders_)) {
        auto* item = new QListWidgetItem(closed, displayName(sub), this);
        item->setData(LevelRole, ancestorCount());
    }
    highlight_ = validIndex(highlight) ? highlight : -1;
    setCurrentRow(rowOf(highlight_));
    scrollToItem(item(rowOf(-1)));
}

void DirListBox::syncHighlight()
{
    const int row = currentRow();
    const int index = row < 0 ? highlight_ : row - ancestorCount();
    // Keep the highlighted row selected even after a click on empty space or a Ctrl+click.
    setCurrentRow(rowOf(index));
    if (index == highlight_)
        return;
    highlight_ = index;
    guarded("Click", [this] {
        if (Click)
            Click();
    });
}

void DirListBox::openRow(int row)
{
    if (row < 0 || row >= count())
        return;
    const QString target = List(row - ancestorCount());
    try {
        setPath(target);
    } catch (const VbError& e) {
        qWarning("Folder list: cannot open %s: %s", qPrintable(target), e.what());
        // The folder vanished or its drive went away: show what is there now.
        if (path_ != target)
            Refresh();
    }
}

QPointF DirListBox::toControl(const QMouseEvent* e) const { return viewport()->mapTo(this, e->position().toPoint()); }

void DirListBox::mousePressEvent(QMouseEvent* e)
{
    const QPointF p = toControl(e);
    if (MouseDown)
        guarded("MouseDown",
                [&] { MouseDown(vbButton(e->button()), vbShift(e->modifiers()), pxToTwips(p.x()), pxToTwips(p.y())); });
    // Only the left button moves the highlight; the right one is for the popup menu.
    if (e->button() == Qt::LeftButton) {
        QListWidget::mousePressEvent(e);
        syncHighlight();
    } else {
        setFocus(Qt::MouseFocusReason);
    }
    e->accept();
}

void DirListBox::mouseMoveEvent(QMouseEvent* e)
{
    if (e->buttons() & Qt::LeftButton) {
        QListWidget::mouseMoveEvent(e);
        syncHighlight();
    }
    const QPointF p = toControl(e);
    if (MouseMove)
        guarded("MouseMove", [&] {
            MouseMove(vbButtons(e->buttons()), vbShift(e->modifiers()), pxToTwips(p.x()), pxToTwips(p.y()));
        });
    e->accept();
}

void DirListBox::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        QListWidget::mouseReleaseEvent(e);
    const QPointF p = toControl(e);
    if (MouseUp)
        guarded("MouseUp",
                [&] { MouseUp(vbButton(e->button()), vbShift(e->modifiers()), pxToTwips(p.x()), pxToTwips(p.y())); });
    e->accept();
}

void DirListBox::mouseDoubleClickEvent(QMouseEvent* e)
{
    e->accept();
    if (e->button() != Qt::LeftButton)
        return;
    const QModelIndex at = indexAt(e->position().toPoint());
    if (at.isValid())
        openRow(at.row());
}

void DirListBox::keyPressEvent(QKeyEvent* e)
{
    QListWidget::keyPressEvent(e);
    syncHighlight();
}

} // namespace vb

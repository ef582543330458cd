// Drops on the main window, its controls, its browser control and the index window: the first dropped item
// is shown (a file) or opened (a folder) under the All Supported filter.
#include "core/Helpers.h"
#include "core/State.h"
#include "mainwindow/FileList.h"
#include "mainwindow/frmMain.h"
#include "platform/Drives.h"
#include "platform/MessageBoxes.h"
#include "runtime/FileSystem.h"
#include "runtime/Globals.h"
#include "runtime/VbError.h"

#include <QDir>
#include <QUrl>

namespace vedral {

namespace {

// The first item of a drop, "" when it carries none.
QString droppedItem(const vb::DataObject& data)
{
    if (data.GetFormat(vb::vbCFFiles))
        return data.Files.isEmpty() ? QString() : data.Files.first();
    if (!data.GetFormat(vb::vbCFText))
        return QString();
    QString item = data.GetData(vb::vbCFText);
    // A text dragged out of a terminal or an editor often ends in a line break that no path holds.
    while (item.endsWith(QLatin1Char('\n')) || item.endsWith(QLatin1Char('\r')))
        item.chop(1);
    if (item.left(5).toUpper() == QLatin1String("FILE:")) {
        // "file:///home/..." is a URI: stripping "FILE:" alone would leave "///home/...".
        if (item.startsWith(QLatin1String("file://"), Qt::CaseInsensitive)) {
            const QUrl url(item.section(QLatin1Char('\n'), 0, 0).trimmed());
            if (url.isLocalFile())
                return url.toLocalFile();
        }
        item = item.mid(5);
    }
    return item;
}

// Paths that name the same place compare equal ("/a/./b/" and "/a/b"); spelling is otherwise exact.
QString cleaned(const QString& path) { return path.isEmpty() ? path : QDir::cleanPath(path); }

} // namespace

void FrmMain::HandleDropData(vb::DataObject& Data)
{
    auto& g = G();
    if (g.CropMode)
        EndCropMode();
    const QString item = droppedItem(Data);
    if (item.isEmpty())
        return;

    const QString folder = FolderOf(item);
    const QString name = FileNameOf(item);
    // A file is taken when the list would hold it: a normal (not hidden) file that All Supported accepts.
    // "*" or "?" in a dropped text names no file: it must not be listed as a pattern.
    const bool noWildcards = !name.contains(QLatin1Char('*')) && !name.contains(QLatin1Char('?'));
    const bool isFile = noWildcards && !vb::Dir(item, 0).isEmpty() && PassesTypeFilter(name, QStringLiteral("ALLSUP"));
    // Anything else goes on only when it is a folder itself, or may be one on a network volume that cannot
    // tell yet (its failure is reported below): a hidden or unsupported file, or a path to nothing, changes
    // nothing, as the folder list would refuse it after the view was cleared.
    const bool isFolderItem = noWildcards && (vb::isFolder(item) || (isNetworkPath(item) && !vb::fileExists(item)));
    if (!isFile && !isFolderItem)
        return;
    const QString shownBefore = g.CurFile;
    const QString folderBefore = g.CurFolder;
    bool pictureWasShown = false;

    // Up to the opening of a folder every failure is quiet.
    try {
        g.TypeKey = QStringLiteral("ALLSUP");
        g.TypeIndex = 0;
        g.EventsOn = false;
        try {
            CboType->setListIndex(0);
        } catch (...) {
            g.EventsOn = true;
            throw;
        }
        g.EventsOn = true;
        // The list may now be under another filter than the one the box applied last: choosing any entry
        // again rebuilds it.
        g.LastTypeText.clear();

        g.CurFile = FileNameOf(item);
        if (isFile) {
            if (cleaned(folder) != g.CurFolder) {
                g.PendingFile = g.CurFile;
                // The folder list may already show that folder (a failed change left CurFolder unset): the
                // folder is entered all the same, so that the pending file is not left waiting.
                if (cleaned(folder) == Dir1->Path())
                    Dir1_Change();
                else
                    Dir1->setPath(folder);
            } else if (!g.FileList.contains(name)) {
                // The list was built under a narrower filter, or before the file came: it is built again
                // under All Supported, with the dropped file shown first.
                g.PendingFile = name;
                g.CurFolder.clear();
                Dir1_Change();
            } else {
                Mostra_Image(false, name, QString(), false, 0);
            }
            return;
        }

        pictureWasShown = ImgEgg->isVisibleTo(this) || WebBrowser1->isVisibleTo(this);
        vb::Screen().setMousePointer(vb::vbHourglass);
        CboURL->setText(QString());
        ImgEgg->hide();
        ImgEgg->setPicture(vb::Picture());
        WebBrowser1->hide();
        hideIndexGrid();
    } catch (const std::exception&) {
        // The view still shows what it showed: so does the name, and no later list build takes the file.
        g.CurFile = shownBefore;
        if (isFile)
            g.PendingFile.clear();
        if (g.CurFolder.isEmpty())
            g.CurFolder = folderBefore;
        vb::Screen().setMousePointer(vb::vbDefault);
        return;
    }

    try {
        const bool alreadyOpen = Dir1->Path() == cleaned(item);
        if (!alreadyOpen)
            Dir1->setPath(item); // the folder change runs inside the assignment
        cmdRefr_Click();
        if (alreadyOpen)
            showFirstAfterRefresh();
    } catch (const vb::VbError& e) {
        vb::Screen().setMousePointer(vb::vbDefault);
        g.CurFile = shownBefore;
        MsgBox(QStringLiteral("Error : ") + QString::number(e.number()) + QLatin1Char(' ') + e.description(), 0);
        // The folder was not opened: the picture that was cleared for it comes back.
        if (pictureWasShown && !shownBefore.isEmpty() && g.FileList.contains(shownBefore) && ImgEgg->isHidden() &&
            WebBrowser1->isHidden())
            Mostra_Image(false, shownBefore, QString(), false, 0);
    } catch (const std::exception&) {
        vb::Screen().setMousePointer(vb::vbDefault);
        g.CurFile = shownBefore;
    }
}

// The refresh keeps what the view showed, but the view was cleared for the folder and CurFile holds the
// folder's name: the folder's first file is shown, as when the folder is newly opened.
void FrmMain::showFirstAfterRefresh()
{
    auto& g = G();
    const QString first = g.FileList.isEmpty() ? QString() : g.FileList.first();
    const QString ext = first.right(4).toUpper();
    if (first.isEmpty() || ext == QLatin1String(".PPT") || ext == QLatin1String(".PPS")) {
        g.CurFile.clear();
        return;
    }
    g.CurIndex = -1;
    Mostra_Image(false, QString(), QString(), false, 0);
}

void FrmMain::Form_OLEDragDrop(vb::DataObject& Data, int&, int, int, float, float) { HandleDropData(Data); }

void FrmMain::wireDrops()
{
    // The browser control hands a drag on once, when it is dropped: at every move it would open a folder.
    WebBrowser1->OLEDragDrop = [this](vb::DataObject& d, int&, int, int, float, float) { HandleDropData(d); };
}

} // namespace vedral

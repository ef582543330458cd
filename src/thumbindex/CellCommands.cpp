// The file commands of the cell popup: image list, clipboard, copy, move, print, wallpaper, shell open and
// edit, rename, delete and properties of the selected cell's file. Clipboard, print and wallpaper decode the
// file whole (the page keeps shrunk pictures); after a rename, move or delete the page, the main window and
// the image list are brought back in line with the disk.
#include "core/FileOps.h"
#include "core/Helpers.h"
#include "core/MainWindow.h"
#include "core/Messages.h"
#include "core/State.h"
#include "core/clsCommonDialog.h"
#include "imagelist/frmList.h"
#include "imaging/TypeKeyRule.h"
#include "operations/FileInfo.h"
#include "operations/TechRen.h"
#include "platform/FileDialogs.h"
#include "platform/MessageBoxes.h"
#include "platform/Printer.h"
#include "platform/ShellLauncher.h"
#include "platform/Wallpaper.h"
#include "runtime/FileSystem.h"
#include "runtime/Globals.h"
#include "runtime/MediaPlayer.h"
#include "runtime/Picture.h"
#include "runtime/VbError.h"
#include "runtime/WebBrowser.h"
#include "thumbindex/CellRules.h"
#include "thumbindex/frmIndex.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>

namespace vedral {

using vb::ignoringErrors;

namespace {

// The same file or folder, also when reached through another spelling or a link.
bool sameEntry(const QString& a, const QString& b) { return a == b || SameFile(a, b); }

QString shownPath()
{
    const auto& g = G();
    return g.CurFile.isEmpty() ? QString() : vb::joinPath(g.CurFolder, g.CurFile);
}

// The image list keeps following a file that was renamed or moved.
void followInImageList(const QString& oldPath, const QString& newPath)
{
    if (!frmListLoaded() || oldPath == newPath)
        return;
    vb::ListBox* l = frmList().ListImage;
    for (int i = 0; i < l->ListCount(); ++i)
        if (l->List(i) == oldPath)
            l->setList(i, newPath);
}

// What the main window shows of a movie, noted before its player lets the file go.
struct ShownMovie {
    QString path;
    double position = 0;
    int state = 0;
};

bool cellPlays(const FrmIndex& x, const QString& path)
{
    for (const MediaPlayer* p : x.MediaPlayer1)
        if (p && p->MovieFile() == path)
            return true;
    return false;
}

ShownMovie noteShownMovie(MainWindow& m)
{
    ShownMovie s;
    s.path = m.MediaPlayer1->MovieFile();
    ignoringErrors([&] {
        s.position = m.MediaPlayer1->PlayPosition();
        s.state = m.MediaPlayer1->PlayerState();
    });
    return s;
}

// The status bar's number and name of the shown file, which a refresh leaves as they were.
void restateStatus(MainWindow& m)
{
    const auto& g = G();
    const qsizetype at = g.CurFile.isEmpty() ? -1 : g.FileList.indexOf(g.CurFile);
    if (at < 0)
        return;
    const QString sp = QStringLiteral(" ");
    m.LabNum->setCaption(sp + QString::number(at + 1) + QStringLiteral("/") + QString::number(g.FileList.size()) + sp);
    m.LabFil->setCaption(QStringLiteral("      ") + g.CurFile + sp);
}

} // namespace

// The refresh enters the folder anew, which resets the main window's caption and tooltip and shows the
// status texts again: the shown file keeps its texts, and with no file shown the viewer stays blank.
void FrmIndex::refreshKeepingView()
{
    auto& g = G();
    MainWindow& m = mainWindow();
    const QString file = g.CurFile, caption = m.Caption();
    const bool movie = g.MovieShown;
    const QString tip = movie ? m.MediaPlayer1->ToolTipText() : m.ImgEgg->ToolTipText();
    cmdRefr_Click();
    if (g.CurFile.isEmpty()) {
        m.BlankViewer();
    } else if (g.CurFile == file && g.MovieShown == movie) {
        m.setCaption(caption);
        if (movie)
            m.MediaPlayer1->setToolTipText(tip);
        else
            m.ImgEgg->setToolTipText(tip);
        restateStatus(m);
    }
}

void FrmIndex::mnuAdd_Click()
{
    auto& g = G();
    vb::Screen().setMousePointer(vb::vbDefault);
    const qsizetype pos = qsizetype(g.IndexPageSize) * g.IndexPage + SelectedCell;
    // A folder change may have emptied or shortened the list under a page still on screen.
    if (pos < 0 || pos >= g.FileList.size() || g.FileList.at(pos).isEmpty())
        return;
    frmList().Inserisci_Lista(vb::joinPath(g.CurFolder, g.FileList.at(pos)));
    mainWindow().cmdList->setEnabled_(true);
}

void FrmIndex::mnuRemove_Click()
{
    const QString path = G().IndexSelPath;
    if (path.isEmpty())
        return;
    frmList().RemoveFromList(path);
    ImgList[std::clamp(SelectedCell, 0, Cells - 1)]->setVisible_(false);
    if (path == shownPath())
        mainWindow().cmdAdd->setEnabled_(true);
}

void FrmIndex::mnuGlobal_Click() { mainWindow().cmdList_Click(); }

void FrmIndex::mnuClipboard_Click()
{
    QClipboard* clip = QGuiApplication::clipboard();
    clip->clear();
    // The file at its natural size, upright; what cannot be decoded (a presentation) leaves it empty.
    ignoringErrors([&] {
        const vb::Picture pic = vb::LoadPicture(G().IndexSelPath);
        if (!pic.isEmpty())
            clip->setImage(pic.image());
    });
    vb::DoEvents();
}

void FrmIndex::mnuSave_Click()
{
    auto& g = G();
    vb::Screen().setMousePointer(vb::vbDefault);
    const QString source = g.IndexSelPath;
    if (source.isEmpty())
        return;
    const QString name = FileNameOf(source);
    try {
        vb::Err().Clear();
        QString target;
        {
            clsCommonDialog dlg;
            dlg.setParent(this);
            dlg.CancelError = true;
            dlg.setDialogTitle(GetMsg(383, QStringLiteral("Select destination path for file copy")));
            dlg.InitDir = g.SaveFolder;
            dlg.Filter = g.OpenFilter;
            dlg.FilterIndex = 1;
            dlg.Flags = 0;
            dlg.FileName = sameEntry(g.SaveFolder, g.CurFolder)
                               ? GetMsg(10121, QStringLiteral("Copy of")) + QStringLiteral(" ") + name
                               : name;
            if (!dlg.ShowOpen()) {
                if (!vb::Err().Description.isEmpty())
                    MsgBox(vb::Err().Description, 0);
                return;
            }
            target = StripNull(dlg.FileName);
        }
        if (target.isEmpty())
            return;
        // Never onto itself, whatever spelling or link names it.
        if (sameEntry(target, source))
            return;
        vb::Screen().setMousePointer(vb::vbHourglass);
        CopyThisFile(source, target);
        g.SaveFolder = FolderOf(target);
        vb::DoEvents();
        if (sameEntry(g.SaveFolder, g.CurFolder)) {
            mainWindow().Carica_ListaImages(g.CurFile);
            Carica_Preview();
        }
        vb::Screen().setMousePointer(vb::vbDefault);
    } catch (const vb::VbError& e) {
        if (!e.description().isEmpty())
            MsgBox(e.description(), 0);
    }
}

void FrmIndex::mnuMove_Click()
{
    auto& g = G();
    const QString path = g.IndexSelPath;
    if (path.isEmpty())
        return;
    const MoveOutcome result = MoveFileTo(path, this);
    if (!result.moved())
        return;
    followInImageList(path, result.path);
    if (path == shownPath())
        g.CurFile.clear();
    refreshKeepingView();
}

void FrmIndex::mnuPrint_Click()
{
    auto& g = G();
    const QString path = g.IndexSelPath;
    // A movie cell holds no picture to print: no dialog, no job.
    if (path.isEmpty() || isMovieKey(TypeKeyRule(path)))
        return;
    const QString ext = cellExt(path);
    const bool presentation = ext == QLatin1String("PPT") || ext == QLatin1String("PPS");
    try {
        vb::Err().Clear();
        clsCommonDialog dlg;
        dlg.setParent(this);
        dlg.CancelError = true;
        dlg.Flags = PD_USEDEVMODECOPIESANDCOLLATE | PD_NOSELECTION;
        if (dlg.ShowPrinter()) {
            const int copies = dlg.Copies();
            // The file decoded whole (the cell keeps a reduced picture), once for every copy.
            const vb::Picture picture = presentation ? vb::Picture() : vb::LoadPicture(path);
            for (int i = 1; i <= copies; ++i) {
                if (presentation)
                    ignoringErrors([&] { shellLauncher().ShellExecute(QStringLiteral("Print"), path); });
                else
                    PrintPicture(picture);
            }
            ignoringErrors([&] { cmdTrucco->SetFocus(); });
            mainWindow().RestartSlideshow();
            return;
        }
        if (!vb::Err().Description.isEmpty())
            MsgBox(vb::Err().Description, 0);
    } catch (const vb::VbError& e) {
        if (!e.description().isEmpty())
            MsgBox(e.description(), 0);
    }
}

void FrmIndex::mnuWall_Click()
{
    const QString path = G().IndexSelPath;
    if (path.isEmpty())
        return;
    // The desktop gets the whole picture, upright, as a bitmap of our own; icons and metafiles drawn over
    // white at their own size.
    ignoringErrors([&] {
        const vb::Picture pic = vb::LoadPicture(path);
        if (pic.isEmpty())
            return;
        const QImage image = pic.kind() == vb::PictureKind::Raster ? pic.image() : pic.toImage(pic.sizePx(), Qt::white);
        vb::DoEvents();
        SetWallpaperImage(image);
        vb::DoEvents();
    });
}

void FrmIndex::mnuRemoveWall_Click() { RemoveWallpaper(); }

void FrmIndex::mnuShellOpen_Click()
{
    const QString path = G().IndexSelPath;
    if (shellOpenHidden(cellExt(path)))
        return;
    ignoringErrors([&] { shellLauncher().ShellExecute(QStringLiteral("open"), path); });
}

void FrmIndex::mnuShellEdit_Click()
{
    const QString path = G().IndexSelPath;
    ignoringErrors([&] { shellLauncher().ShellExecute(QStringLiteral("edit"), path); });
}

void FrmIndex::SFRename_Click()
{
    auto& g = G();
    MainWindow& m = mainWindow();
    const QString oldPath = g.IndexSelPath;
    if (oldPath.isEmpty())
        return;
    const int cell = std::clamp(SelectedCell, 0, Cells - 1);

    // 1-4. The box over the cell, on the file's name; this window disabled meanwhile.
    vb::DoEvents();
    setEnabled(false);
    g.RenameText = FileNameOf(oldPath);
    TechRen& box = techRen();
    box.setLeft(Frame2[cell]->Left() + Left() + 90);
    box.setTop(Frame2[cell]->Top() + Top() + 1300);
    box.setWidth(1360);
    box.setHeight(270);
    box.txtFile->setFontSize(7);
    box.txtFile->setWidth(box.Width());
    box.txtFile->setHeight(box.Height());
    vb::DoEvents();
    box.Show(vb::vbModal);
    vb::DoEvents();
    setEnabled(true);

    // 5-6.
    if (g.RenameText.isEmpty())
        return;
    const RenameTarget target = renameTarget(g.RenameText, g.CurFolder);
    const QString newPath = target.path, newFolder = target.folder;
    g.RenameText = target.name;
    const QString newName = g.RenameText;

    // 7. The main window's state, noted before the players let the file go.
    const bool wasShown = oldPath == shownPath();
    const bool movieShown = g.MovieShown;
    const ShownMovie noted = movieShown ? noteShownMovie(m) : ShownMovie{};
    const bool shownMovieGoes = movieShown && noted.path == oldPath;
    QString tip;
    {
        const QString shownTip = movieShown ? m.MediaPlayer1->ToolTipText() : m.ImgEgg->ToolTipText();
        const qsizetype p = shownTip.indexOf(QStringLiteral(" ("));
        if (p > 0)
            tip = shownTip.mid(p - 1);
    }

    // 8.
    const bool cellHeldIt = cellPlays(*this, oldPath);
    ReleaseMovieFile(oldPath);
    FileOutcome outcome = FileOutcome::Failed;
    ignoringErrors([&] { outcome = RenameThisFile(oldPath, newPath); });
    vb::DoEvents();
    const bool renamed = outcome == FileOutcome::Done;

    if (!renamed) {
        // The file operation has said why; the players that let the file go get it back.
        if (cellHeldIt)
            refreshKeepingView();
        if (shownMovieGoes && FileExists(oldPath))
            m.ShowMovieAgain(oldPath, noted.position, noted.state);
        return;
    }
    followInImageList(oldPath, newPath);

    // 9. Into another folder: for this folder the file is gone, as after a move.
    if (newFolder != g.CurFolder) {
        if (wasShown)
            g.CurFile.clear();
        refreshKeepingView();
        return;
    }
    LabImage[cell]->setCaption(newName);

    // 10.
    if (wasShown) {
        g.CurFile = newName;
        if (shownMovieGoes)
            m.ShowMovieAgain(vb::joinPath(g.CurFolder, g.CurFile), noted.position, noted.state);
    }
    // 11.
    refreshKeepingView();
    // 12.
    if (wasShown && g.CurFile == newName) {
        m.setCaption(QStringLiteral(" ") + g.CurFile + QStringLiteral("  - ") + QStringLiteral("Vedral") +
                     QStringLiteral(" "));
        restateStatus(m);
        if (!tip.isEmpty()) {
            const QString t = QStringLiteral(" ") + g.CurFile + tip;
            if (g.MovieShown)
                m.MediaPlayer1->setToolTipText(t);
            else
                m.ImgEgg->setToolTipText(t);
        }
    }
}

void FrmIndex::SFDelete_Click()
{
    auto& g = G();
    MainWindow& m = mainWindow();
    vb::Screen().setMousePointer(vb::vbDefault);
    const QString path = g.IndexSelPath;
    if (path.isEmpty())
        return;

    // 2.
    ShownMovie noted;
    if (path == shownPath() && g.MovieShown)
        noted = noteShownMovie(m);
    // 3-4.
    const bool cellHeldIt = cellPlays(*this, path);
    if (FileExists(path)) {
        ReleaseMovieFile(path);
        ignoringErrors([&] { RecycleFiles({path}); });
    }
    vb::DoEvents();

    if (!FileExists(path)) {
        // 5. Gone (also when it had gone before): the viewer goes blank when it showed it.
        if (path == shownPath()) {
            g.CurFile.clear();
            m.BlankViewer();
        }
        frmList().RemoveFromList(path);
        refreshKeepingView();
    } else if (!noted.path.isEmpty() || cellHeldIt) {
        // 6. Refused or failed: the players that let the file go get it back, the shown movie where it was.
        refreshKeepingView();
        if (!noted.path.isEmpty())
            m.ShowMovieAgain(noted.path, noted.position, noted.state);
    }
    vb::DoEvents();
}

void FrmIndex::SFInfo_Click()
{
    auto& g = G();
    vb::Screen().setMousePointer(vb::vbDefault);
    const QString path = g.IndexSelPath;
    try {
        if (path.isEmpty() || vb::Dir(path, vb::vbNormal).isEmpty()) {
            g.MsgText = GetMsg(1022, QStringLiteral("File Not Found !")) + QStringLiteral("\r\n\r\n") + path;
            g.MsgStyle = 272;
            g.MsgAnswer = MsgBox(g.MsgText, g.MsgStyle);
            return;
        }
        ShowFileInfo(path, SelectedInfo, TypeKeyRule(path));
    } catch (const vb::VbError& e) {
        MsgBox(QString::number(e.number()) + QLatin1Char(' ') + e.description(), 0);
    }
}

} // namespace vedral

// Cell selection (hover, clicks, the popup) and the way back to the main window ("Show").
#include "core/Helpers.h"
#include "core/MainWindow.h"
#include "core/State.h"
#include "platform/PopupMenus.h"
#include "runtime/Globals.h"
#include "runtime/VbError.h"
#include "thumbindex/CellRules.h"
#include "thumbindex/frmIndex.h"

namespace vedral {

using vb::ignoringErrors;

namespace {

// A cell tag is path & " / " & info; without the separator it is all path.
void splitTag(const QString& tag, QString& path, QString& info)
{
    // The split is at the first separator, so a later one stays in the info. For "a.gif / 10 / 20"
    // the separator is at 5, which leaves "a.gif" as the path and "10 / 20", from offset 8, as the
    // info.
    const qsizetype p = tag.indexOf(QStringLiteral(" / "));
    if (p < 0) {
        path = tag;
        info.clear();
    } else {
        path = tag.left(p);
        info = tag.mid(p + 3);
    }
}

// Compares just the last three characters, in upper case, so "a.ico" and "A.ICO" both count as
// icons. An empty path does not.
bool notIcon(const QString& path) { return path.right(3).toUpper() != QLatin1String("ICO"); }

// Brings an index into 0..Cells - 1, so that the handlers can use it on the control arrays: -1
// becomes 0 and Cells becomes Cells - 1.
int cellOf(int Index) { return std::clamp(Index, 0, FrmIndex::Cells - 1); }

} // namespace

// The menu works on the stored selection, not on Index, so a handler has to select its cell before
// it calls this.
void FrmIndex::popupAt(int Index)
{
    (void)Index;
    vb::Screen().setMousePointer(vb::vbDefault);
    PopupMenu(SFPOPUP, mnuOpen, this);
}

// Selects a still picture: the path goes to the shared state, where mnuOpen_Click finds it, and
// the movie items of the menu are hidden.
void FrmIndex::Image1_Click(int Index)
{
    auto& g = G();
    Index = cellOf(Index);
    vb::Screen().setMousePointer(vb::vbDefault);
    SelectedCell = Index;
    g.IndexSelIsMovie = false;
    splitTag(Image1[Index]->Tag.trimmed(), g.IndexSelPath, SelectedInfo);
    mnuPlay->Visible = false;
    mnuStop->Visible = false;
    mnusepp->Visible = false;
    const QString ext = cellExt(g.IndexSelPath);
    mnuShellOpen->Visible = !shellOpenHidden(ext);
    // A file that still fails to load leaves the cell empty, and the selection made above stands.
    ignoringErrors([&] {
        // An empty thumbnail is tried again.
        if (Image1[Index]->Picture().widthPx() <= 0)
            fillEmptyThumbnail(Index, vb::LoadPicture(g.IndexSelPath));
    });
    mnuClipboard->Enabled = ext != QLatin1String("ICO");
    mnuWall->Enabled = true;
    vb::DoEvents();
}

// Hovering selects too, so a double-click or the menu finds the cell under the pointer already
// chosen.
void FrmIndex::Image1_MouseMove(int Index, int, int, float, float) { Image1_Click(Index); }

void FrmIndex::Image1_MouseDown(int Index, int Button, int, float, float)
{
    if (Button == 1)
        return;
    Image1_Click(Index);
    popupAt(Index);
}

// Opens the stored selection. The focus call is repeated here because mnuOpen_Click can return
// before its own, for instance when the main window already plays this movie.
void FrmIndex::Image1_DblClick(int Index)
{
    (void)Index;
    mnuOpen_Click();
    ignoringErrors([] { mainWindow().SetFocus(); });
}

void FrmIndex::Frame2_Click(int Index)
{
    auto& g = G();
    Index = cellOf(Index);
    vb::Screen().setMousePointer(vb::vbDefault);
    SelectedCell = Index;
    MediaPlayer* p = MediaPlayer1[Index];
    QString tag;
    // A visible player marks a movie cell, whose path is in the player's tag; otherwise the
    // picture's tag holds it.
    if (p->Visible()) {
        tag = p->Tag;
        mnuPlay->Visible = mnuStop->Visible = mnusepp->Visible = true;
        mnuPlay->Enabled = mnuStop->Enabled = !p->MovieFile().isEmpty();
        mnuClipboard->Enabled = false;
        mnuWall->Enabled = false;
        g.IndexSelIsMovie = true;
    } else {
        tag = Image1[Index]->Tag.trimmed();
        mnuPlay->Visible = mnuStop->Visible = mnusepp->Visible = false;
        g.IndexSelIsMovie = false;
    }
    splitTag(tag, g.IndexSelPath, SelectedInfo);
    // The picture case waits until here because notIcon needs the path that splitTag has just
    // stored.
    if (!p->Visible()) {
        mnuClipboard->Enabled = notIcon(g.IndexSelPath);
        mnuWall->Enabled = true;
    }
}

void FrmIndex::Frame2_MouseDown(int Index, int Button, int, float, float)
{
    Frame2_Click(Index);
    SelectedCell = cellOf(Index);
    vb::DoEvents();
    if (Button != 1)
        popupAt(Index);
}

void FrmIndex::Frame2_DblClick(int Index) { Image1_DblClick(Index); }

void FrmIndex::LabImage_Click(int Index)
{
    auto& g = G();
    Index = cellOf(Index);
    SelectedCell = Index;
    MediaPlayer* p = MediaPlayer1[Index];
    QString tag;
    if (!p->Visible()) {
        // Unloads a movie left in the hidden player. The MovieFile test further down would
        // otherwise take this picture for a movie and enable Play.
        ignoringErrors([&] {
            p->StopPlay();
            p->setMovieFile(QString());
        });
        tag = Image1[Index]->Tag.trimmed();
        mnuPlay->Visible = mnuStop->Visible = mnusepp->Visible = false;
        g.IndexSelIsMovie = false;
    } else {
        tag = p->Tag;
        mnuPlay->Visible = mnuStop->Visible = mnusepp->Visible = true;
        g.IndexSelIsMovie = true;
    }
    splitTag(tag, g.IndexSelPath, SelectedInfo);
    if (!p->MovieFile().isEmpty()) {
        mnuPlay->Enabled = mnuStop->Enabled = true;
        mnuClipboard->Enabled = false;
        mnuWall->Enabled = false;
    } else {
        mnuPlay->Enabled = mnuStop->Enabled = false;
        mnuClipboard->Enabled = notIcon(g.IndexSelPath);
        mnuWall->Enabled = true;
    }
    vb::DoEvents();
}

void FrmIndex::LabImage_MouseDown(int Index, int Button, int, float, float)
{
    LabImage_Click(Index);
    if (Button != 1)
        popupAt(Index);
}

void FrmIndex::LabImage_DblClick(int Index)
{
    (void)Index;
    mnuOpen_Click();
}

void FrmIndex::MediaPlayer1_Click(int Index)
{
    auto& g = G();
    Index = cellOf(Index);
    vb::Screen().setMousePointer(vb::vbDefault);
    SelectedCell = Index;
    // The path is that of the loaded movie, not the tag's, and is empty when the player holds
    // none.
    g.IndexSelPath = MediaPlayer1[Index]->MovieFile().trimmed();
    g.IndexSelIsMovie = true;
}

void FrmIndex::MediaPlayer1_MouseMove(int Index, int, int, float, float) { MediaPlayer1_Click(Index); }

void FrmIndex::MediaPlayer1_MouseDown(int Index, int Button, int, float, float)
{
    auto& g = G();
    Index = cellOf(Index);
    SelectedCell = Index;
    MediaPlayer* p = MediaPlayer1[Index];
    splitTag(p->Tag, g.IndexSelPath, SelectedInfo);
    vb::DoEvents();
    if (!p->MovieFile().isEmpty()) {
        mnuPlay->Enabled = true;
        // Stop needs a movie that is playing or paused; one that is loaded but stopped offers Play
        // alone.
        mnuStop->Enabled = p->PlayerState() == MediaPlayer::Playing || p->PlayerState() == MediaPlayer::Paused;
    } else {
        mnuPlay->Enabled = mnuStop->Enabled = false;
    }
    mnuShellOpen->Visible = !shellOpenHidden(cellExt(g.IndexSelPath));
    if (Button >= 2)
        popupAt(Index);
}

void FrmIndex::MediaPlayer1_DblClick(int Index)
{
    (void)Index;
    mnuOpen_Click();
}

void FrmIndex::mnuOpen_Click()
{
    auto& g = G();
    MainWindow& m = mainWindow();
    if (g.FullScreenOn)
        g.FullScreenOn = false;
    double position = 0;
    const int cell = cellOf(SelectedCell);
    if (g.IndexSelIsMovie) {
        MediaPlayer* p = MediaPlayer1[cell];
        // Read again from the player, since the selection may have come from a tag. With no movie
        // loaded there is nothing to open.
        g.IndexSelPath = p->MovieFile();
        if (g.IndexSelPath.isEmpty())
            return;
        // The main window is playing this very movie.
        if (g.IndexSelPath == m.MediaPlayer1->MovieFile() && g.MovieShown &&
            m.MediaPlayer1->PlayerState() == MediaPlayer::Playing)
            return;
        // The position is read before the pause and handed on to the main window. If reading it
        // fails, it stays 0.
        ignoringErrors([&] {
            position = p->PlayPosition();
            p->PausePlay();
        });
        vb::DoEvents();
    }
    const QString name = FileNameOf(g.IndexSelPath);
    vb::DoEvents();
    // The unclamped number is passed on; Mostra_Main checks its range itself.
    QString cellText = QString::number(SelectedCell);
    Mostra_Main(name, cellText, position);
    ignoringErrors([&] { m.SetFocus(); });
}

// Shows the file in the main window. The cell text is passed along only when the cell holds the
// whole picture; an empty one goes with the file name otherwise.
void FrmIndex::Mostra_Main(const QString& name, QString& cellText, double position)
{
    auto& g = G();
    MainWindow& m = mainWindow();
    // Position in the whole list, not on the page: with 12 cells a page, page 2 and cell 3 give
    // 27. The cast comes first so that the product is computed in the wider type.
    const qsizetype listPos = qsizetype(g.IndexPageSize) * g.IndexPage + SelectedCell;
    // A position outside ThumbFailed counts as not failed.
    const bool failed = listPos >= 0 && listPos < qsizetype(g.ThumbFailed.size()) && g.ThumbFailed[size_t(listPos)];
    bool ok = false;
    const int cell = cellText.toInt(&ok);
    // Text that is no number leaves ok false and, like a failed thumbnail or a cell out of range,
    // makes the main window go by the name alone.
    if (cellText.isEmpty() || failed || !ok || cell < 0 || cell >= Cells) {
        m.Mostra_Image(false, name, QString(), false, position);
        return;
    }
    if (Image1[cell]->Picture().widthPx() > 0) {
        // The cell's whole picture, when the page kept it; else the main window decodes the file, so that it
        // always shows the real picture at its natural size.
        if (!CellFullPicture(cell).isEmpty())
            m.Mostra_Image(false, name, cellText, false, position);
        else
            m.Mostra_Image(false, name, QString(), false, position);
        return;
    }
    // This call has to come before the fill below, which takes its picture from the main window.
    // CurFile must then equal name with no movie shown, or the cell could get another file's
    // picture.
    m.Mostra_Image(false, name, QString(), false, position);
    // The empty thumbnail gets the picture the main window loaded.
    if (!MediaPlayer1[cell]->Visible() && g.CurFile == name && !g.MovieShown)
        ignoringErrors([&] { fillEmptyThumbnail(cell, m.ImgEgg->Picture()); });
}

} // namespace vedral

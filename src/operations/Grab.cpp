// Frame grab: the shown movie's frame saved as a numbered bitmap, the name confirmed or changed in the Open
// dialog; the browsed folder is reloaded (the movie kept) when the bitmap landed there and bitmaps are listed.
#include "core/Capture.h"
#include "core/FileOps.h"
#include "core/Helpers.h"
#include "core/MainWindow.h"
#include "core/Messages.h"
#include "core/State.h"
#include "core/clsCommonDialog.h"
#include "operations/CaptureCommands.h"
#include "operations/MovieFrameCapture.h"
#include "platform/MessageBoxes.h"
#include "runtime/ComboBox.h"
#include "runtime/FileSystem.h"
#include "runtime/Globals.h"
#include "runtime/MediaPlayer.h"
#include "runtime/VbError.h"

#include <QClipboard>
#include <QGuiApplication>

namespace vedral {

namespace {

// The highest number found in the names of Folder that begin with base & open, read after the first open
// from the name's second character on (skip more characters), up to close; names without one do not count.
long long highestNumber(const QString& folder, const QString& base, const QString& open, int skip, QChar close)
{
    long long n = 0;
    for (const QString& name : vb::Dir(vb::joinPath(folder, base + open + QStringLiteral("*.bmp")))) {
        const qsizetype at = name.indexOf(open, 1);
        if (at < 0)
            continue;
        const QString rest = name.mid(at + open.size() + skip);
        const qsizetype end = rest.indexOf(close);
        if (end < 0)
            continue;
        bool ok = false;
        const long long v = rest.left(end).trimmed().toLongLong(&ok);
        if (ok)
            n = std::max(n, v);
    }
    return n;
}

QString bitmapFilter()
{
    return QStringLiteral("Bitmap (*.BMP)|*.bmp|") + GetMsg(382, QStringLiteral("All Files")) +
           QStringLiteral(" (*.*)|*.*");
}

} // namespace

QString CaptureCommands::GrabProposal(const QString& Folder, const QString& File)
{
    const QString base = File.left(std::max<qsizetype>(0, File.size() - 4));
    return base + QStringLiteral("_(") +
           QString::number(highestNumber(Folder, base, QStringLiteral("_("), 0, QLatin1Char(')')) + 1) +
           QStringLiteral(").bmp");
}

QString CaptureCommands::AreaProposal(const QString& Folder, const QString& File)
{
    const QString base = File.left(std::max<qsizetype>(0, File.size() - 4));
    return base + QStringLiteral("_[a") +
           QString::number(highestNumber(Folder, base, QStringLiteral("_["), 1, QLatin1Char(']')) + 1) +
           QStringLiteral("].bmp");
}

bool CaptureCommands::MayWriteBitmap(const QString& Path)
{
    // A bitmap never lands on the file that is shown (nor on the movie the player holds).
    if (Path == shownPath() || SameFile(Path, shownPath()) || SameFile(Path, m.MediaPlayer1->MovieFile()))
        return false;
    if (!vb::fileExists(Path))
        return true;
    vb::Screen().setMousePointer(vb::vbDefault);
    auto& g = G();
    g.MsgText = QStringLiteral("file : ") + Path + QStringLiteral("\r\n\r\n") +
                GetMsg(1020, QStringLiteral("ALREADY EXISTING ... REPLACE ?"));
    g.MsgStyle = 292;
    g.MsgAnswer = MsgBox(g.MsgText, g.MsgStyle);
    return g.MsgAnswer == vbYes;
}

void CaptureCommands::cmdGrab_Click()
{
    auto& g = G();
    if (!g.MovieShown)
        return;
    if (g.CropMode)
        m.EndCropMode();
    m.PauseSlideshow();
    g.IndexAbort = true;
    if (g.FullScreenOn)
        m.mnuFullScreen_Click();
    QGuiApplication::clipboard()->clear();
    vb::DoEvents();
    m.Picture1->setPicture(vb::Picture());
    m.ImgWall->setPicture(vb::Picture());
    for (vb::CommandButton* b : {m.cmdGrab, m.cmdClip, m.cmdPrint})
        b->setEnabled_(false);

    frameCapture.FramePrepare(FrameVariant::Grab);

    QString chosen;
    try {
        const QString proposal = GrabProposal(g.GrabFolder, g.CurFile);
        clsCommonDialog dlg;
        dlg.setParent(&m);
        dlg.setDialogTitle(QStringLiteral(" ") + GetMsg(10118, QStringLiteral("Grab current image to a file")));
        dlg.CancelError = true;
        dlg.Filter = bitmapFilter();
        dlg.InitDir = g.GrabFolder;
        dlg.FilterIndex = 1;
        dlg.Flags = 0;
        dlg.FileName = proposal;
        if (dlg.ShowOpen())
            chosen = StripNull(dlg.FileName);
    } catch (const vb::VbError& e) {
        // The player keeps the natural size and stopped state of the preparation.
        if (!e.description().isEmpty())
            MsgBox(e.description(), 0);
        for (vb::CommandButton* b : {m.cmdGrab, m.cmdClip, m.cmdPrint})
            b->setEnabled_(true);
        return;
    }
    vb::DoEvents();
    m.Refresh();

    // Asked before anything is captured: a No, or the shown movie itself, is a cancel.
    if (!chosen.isEmpty() && !MayWriteBitmap(chosen))
        chosen.clear();

    if (chosen.isEmpty()) {
        frameCapture.FrameCancel(FrameVariant::Grab);
    } else {
        frameCapture.FrameCapture(FrameVariant::Grab, [&](const vb::Picture& frame) {
            try {
                SaveBitmapWhole(frame, chosen);
            } catch (const vb::VbError& e) {
                // The old file stays whole and no partial file is left; the user is told why.
                MsgBox(QStringLiteral("file : ") + chosen + QStringLiteral("\r\n\r\n") + e.description(), 16);
            }
        });
    }
    for (vb::CommandButton* b : {m.cmdGrab, m.cmdClip, m.cmdPrint})
        b->setEnabled_(true);
    vb::DoEvents();

    if (!chosen.isEmpty()) {
        g.GrabFolder = FolderOf(chosen);
        const int type = m.CboType->ListIndex();
        if (g.GrabFolder == g.CurFolder && (type == 0 || type == 1 || type == 5)) {
            g.KeepMovie = true;
            const QString kept = g.CurFile;
            g.LastTypeText.clear();
            m.CboType_Click();
            g.KeepMovie = false;
            g.CurFile = kept;
            m.cmdExpand->setEnabled_(true);
            m.cmdReduce->setEnabled_(true);
        }
    }
    vb::ignoringErrors([&] { m.cmdNext->setFocus(); });
    m.RestartSlideshow();
}

} // namespace vedral

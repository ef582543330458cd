/*
 * Brings the main window up on a movie or a picture under scripted services, so that a test can
 * run a capture command and look at what reached the clipboard, the disk or the print dialog.
 * SetUp installs the fake dialogs and empties the clipboard; onMovie then registers a clip with
 * the fake engine, shows it and plays it as far as asked. Dialog answers are queued before the
 * command that opens the dialog. A test that expects the window to come back as it was takes
 * placeOf first and hands the result to expectPutBack afterwards.
 */
#pragma once
// The main window on a movie (scripted engine) or a picture, with the dialogs, the printer and the wallpaper
// recorded, for the capture commands.
#include "core/State.h"
#include "fakes/FakeFileDialogs.h"
#include "fakes/FakeMediaEngine.h"
#include "platform/Printer.h"
#include "platform/Wallpaper.h"
#include "runtime/MediaPlayer.h"
#include "view/ViewFixture.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>

namespace vedral::test {

class CaptureTest : public ViewTest {
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        auto d = std::make_unique<FakeFileDialogs>();
        // The pointer is taken before the move, because ownership goes to setFileDialogs; it is
        // good only while that object stays installed.
        dialogs = d.get();
        setFileDialogs(std::move(d));
        // The clipboard is shared by the tests of one process, and an image left by an earlier one
        // could pass for this test's result.
        QGuiApplication::clipboard()->clear();
    }

    // The movie clip.avi in folder "movies", fitted to the view, in state 0 (stopped), 1 (paused) or 2
    // (playing, 3 s in).
    FrmMain& onMovie(int state, FakeMovie movie = {})
    {
        FrmMain& f = main();
        movieFolder = env.mkdir(QStringLiteral("movies"));
        moviePath = env.write(QStringLiteral("movies/clip.avi"), "movie bytes");
        // Registered under its full path before show opens it; the bytes on disk are no real
        // movie.
        engines.catalog().movies[moviePath] = movie;
        useList(f, movieFolder, {QStringLiteral("clip.avi")});
        G().GrabFolder = movieFolder;
        // Both the setting and the check box are off, so that state 0 really stays stopped.
        G().AutoPlay = false;
        f.ChkAuto->setValue(0);
        show(f, QStringLiteral("clip.avi"));
        EXPECT_TRUE(G().MovieShown);
        f.mnufit_Click();
        MediaPlayer& mp = *f.MediaPlayer1;
        // State 1 also goes through playing, so a paused movie stands at 3 s just like a playing
        // one.
        if (state >= 1) {
            mp.StartPlay();
            vb::DoEvents();
            engine(f)->advance(3);
            vb::DoEvents();
        }
        if (state == 1) {
            mp.PausePlay();
            vb::DoEvents();
        }
        return f;
    }
    // The cast is unchecked: it holds only while the player runs on a FakeMediaEngine.
    FakeMediaEngine* engine(FrmMain& f) { return static_cast<FakeMediaEngine*>(&f.MediaPlayer1->engine()); }

    // Where window and player are; compared before and after a command.
    struct Place {
        float left, top, width, height;
        float pl, pt, pw, ph;
        int viewSize;
        bool flag23, visible;
        bool operator==(const Place&) const = default;
        friend void PrintTo(const Place& p, std::ostream* os)
        {
            *os << "window " << p.left << "," << p.top << " " << p.width << "x" << p.height << " player " << p.pl << ","
                << p.pt << " " << p.pw << "x" << p.ph << " view " << p.viewSize << " flag23 " << p.flag23 << " visible "
                << p.visible;
        }
    };
    static Place placeOf(FrmMain& f)
    {
        MediaPlayer& mp = *f.MediaPlayer1;
        return {f.Left(),   f.Top(),     f.Width(),     f.Height(),        mp.Left(),   mp.Top(),
                mp.Width(), mp.Height(), mp.ViewSize(), mp.PlayerFlag23(), mp.Visible()};
    }

    // Window, player size and view settings as before; the player centred again in the view area.
    static void expectPutBack(FrmMain& f, Place before)
    {
        const Place now = placeOf(f);
        // With a window 10000 wide and 9000 high and a player of 4000 by 3000, left is 6000 / 2 -
        // 50 = 2950 and top is (5440 - 3000) / 2 + 2850 = 4070. A player too large for the area
        // stops at the browser's left edge and at 2850.
        const float left = std::max((now.width - now.pw) / 2 - 50, f.WebBrowser1->Left());
        const float top = std::max(((now.height - 2850 - 710) - now.ph) / 2 + 2850, 2850.0f);
        EXPECT_EQ(now.pl, left);
        EXPECT_EQ(now.pt, top);
        // The position is checked above, so it is taken out of the comparison; the other fields
        // must match exactly, floats included.
        before.pl = now.pl;
        before.pt = now.pt;
        EXPECT_EQ(now, before);
    }

    void chooseFile(const QString& path)
    {
        OpenDialogResult r;
        r.ok = true;
        r.path = path;
        dialogs->openResults.push_back(r);
    }
    void confirmPrint(int copies = 1, bool driverCopies = false)
    {
        PrintDialogResult r;
        r.ok = true;
        r.flags = PD_NOSELECTION | (driverCopies ? PD_USEDEVMODECOPIESANDCOLLATE : 0);
        r.copies = copies;
        dialogs->printResults.push_back(r);
    }

    static bool allOf(const QImage& img, QColor c)
    {
        if (img.isNull())
            return false;
        // Four corners and the middle stand for the whole image; a stray pixel elsewhere goes
        // unnoticed.
        for (const QPoint p : {QPoint(0, 0), QPoint(img.width() - 1, 0), QPoint(0, img.height() - 1),
                               QPoint(img.width() - 1, img.height() - 1), QPoint(img.width() / 2, img.height() / 2)})
            if (img.pixelColor(p) != c)
                return false;
        return true;
    }
    static QByteArray bytesOf(const QString& path)
    {
        QFile f(path);
        // The marker keeps an unreadable file apart from an empty one.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
    }

    FakeFileDialogs* dialogs = nullptr;
    QString movieFolder, moviePath;
};

} // namespace vedral::test

// The wallpaper commands of the main window, against the recorded service and once against the real one
// with a stand-in gsettings first on PATH.
#include "operations/CaptureFixture.h"

#include <QUrl>

using namespace vedral;
using namespace vedral::test;

// The recorded service tells the two ways apart: "set" carries the path of an existing file,
// "image" carries the pixels. A BMP takes the first way, the JPG the second.
TEST_F(CaptureTest, ABmpGoesAsItIsAndOtherPicturesWholeAtTheirOwnSize)
{
    FrmMain& f = main();
    const QString bmp = bitmap("a.bmp", 30, 20);
    QImage jpg(900, 700, QImage::Format_RGB32);
    jpg.fill(QColor(200, 10, 10));
    jpg.save(picsFolder() + "/photo.jpg", "JPG");
    useList(f, picsFolder(), {"a.bmp", "photo.jpg"});

    show(f, "a.bmp");
    f.mnuWall_Click();
    ASSERT_EQ(wallpaperRecord->calls.size(), 1u);
    EXPECT_EQ(wallpaperRecord->calls[0].what, "set");
    EXPECT_EQ(wallpaperRecord->calls[0].path, bmp);

    show(f, "photo.jpg");
    // Fitting first makes the view smaller than the file, so the 900 x 700 checked below cannot
    // come from the screen.
    f.mnufit_Click();
    f.mnuWall_Click();
    ASSERT_EQ(wallpaperRecord->calls.size(), 2u);
    EXPECT_EQ(wallpaperRecord->calls[1].what, "image");
    EXPECT_EQ(wallpaperRecord->calls[1].image.size(), QSize(900, 700)) << "the whole picture, not the fitted view";

    // Removing twice is passed on twice: two calls so far plus two restores make 4, and index 3 is
    // the second restore.
    f.mnuRemoveWall_Click();
    f.mnuRemoveWall_Click();
    ASSERT_EQ(wallpaperRecord->calls.size(), 4u);
    EXPECT_EQ(wallpaperRecord->calls[3].what, "restore");
    EXPECT_FALSE(QFile::exists(QDir(vb::App().Path()).filePath("~TMP~WAL.BMP")));
}

TEST_F(CaptureTest, AnIconGoesDrawnOverThePictureBoxColour)
{
    FrmMain& f = main();
    QImage icon(32, 32, QImage::Format_ARGB32);
    icon.fill(Qt::transparent);
    // An opaque square from 8 to 23 in a transparent icon: the point 16,16 lies inside it and
    // stays blue, while 1,1 lies outside and must take the back colour of Picture1.
    for (int i = 8; i < 24; ++i)
        for (int j = 8; j < 24; ++j)
            icon.setPixelColor(i, j, Qt::blue);
    icon.save(picsFolder() + "/i.ico", "ICO");
    useList(f, picsFolder(), {"i.ico"});
    show(f, "i.ico");
    ASSERT_EQ(G().ShownType, "ICO");
    f.mnuWall_Click();
    ASSERT_EQ(wallpaperRecord->calls.size(), 1u);
    const QImage got = wallpaperRecord->calls[0].image;
    EXPECT_EQ(got.size(), QSize(32, 32));
    EXPECT_EQ(got.pixelColor(16, 16), QColor(Qt::blue));
    EXPECT_EQ(got.pixelColor(1, 1).rgb(), f.Picture1->BackColor().rgb());
}

TEST_F(CaptureTest, TheRealServiceGetsAMovieFrameAndAFittedJpgAndRestoresTheDesktopsOwnWallpaper)
{
    const QString bin = env.mkdir("fakebin");
    const QString state = env.mkdir("desktop");
    {
        // The script keeps each setting in a file named "schema key" inside the desktop folder. A
        // get prints that file, or fails when there is none, and a set writes its fourth argument
        // there. It sets a PATH of its own because the test's PATH holds nothing but the script's
        // folder, where cat would not be found.
        QFile t(bin + "/gsettings");
        ASSERT_TRUE(t.open(QIODevice::WriteOnly));
        t.write("#!/bin/bash\nPATH=/usr/bin:/bin\nf='" + state.toUtf8() +
                "'/\"$2 $3\"\n"
                "case \"$1\" in get) [ -f \"$f\" ] || exit 1; cat \"$f\"; echo;; set) printf '%s' \"$4\" > \"$f\";; "
                "esac\n");
        // Closed before it is run: Linux refuses to execute a file that is still open for writing.
        t.close();
        t.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QFile v(state + "/org.gnome.desktop.background picture-uri");
        ASSERT_TRUE(v.open(QIODevice::WriteOnly));
        v.write("'file:///home/me/mine.png'");
    }
    // The environment belongs to the whole test process, so the old values are kept and put back
    // at the end for the tests that follow.
    const QByteArray oldPath = qgetenv("PATH"), oldDesktop = qgetenv("XDG_CURRENT_DESKTOP");
    qputenv("PATH", bin.toUtf8());
    qputenv("XDG_CURRENT_DESKTOP", "GNOME");
    setWallpaper(makeRealWallpaper());
    auto current = [&] {
        QFile v(state + "/org.gnome.desktop.background picture-uri");
        v.open(QIODevice::ReadOnly);
        const QString text = QString::fromUtf8(v.readAll());
        return QUrl::fromPercentEncoding(text.mid(1, text.size() - 2).mid(7).toLatin1());
    };

    FrmMain& f = onMovie(2);
    f.mnuWall_Click();
    const QImage frame(current(), "BMP");
    EXPECT_EQ(frame.size(), QSize(160, 120));
    EXPECT_EQ(frame.pixelColor(80, 60), QColor(0, 200, 80));
    EXPECT_EQ(f.MediaPlayer1->PlayerState(), MediaPlayer::Playing);

    QImage jpg(640, 480, QImage::Format_RGB32);
    jpg.fill(QColor(10, 10, 200));
    jpg.save(movieFolder + "/p.jpg", "JPG");
    useList(f, movieFolder, {"clip.avi", "p.jpg"});
    show(f, "p.jpg");
    f.mnufit_Click();
    f.mnuWall_Click();
    EXPECT_EQ(QImage(current(), "BMP").size(), QSize(640, 480));
    EXPECT_TRUE(current().startsWith(wallpaperFolder()));

    // Two wallpapers have been set by now. The restore must bring back the value from before the
    // first one, and the files made for both must be gone.
    f.mnuRemoveWall_Click();
    EXPECT_EQ(current(), "/home/me/mine.png");
    EXPECT_TRUE(QDir(wallpaperFolder()).entryList({"wallpaper-*"}).isEmpty());
    EXPECT_TRUE(boxes->calls.empty());
    qputenv("PATH", oldPath);
    qputenv("XDG_CURRENT_DESKTOP", oldDesktop);
}

// The movie control on the real libvlc engine, with small clips made by ffmpeg at run time.
// Every wait is bounded; audio goes to libvlc's dummy output (VEDRAL_NO_AUDIO=1), except in the one
// test that checks the default output in a child process.
#include "common/TestEnv.h"
#include "platform/VlcEngine.h"
#include "runtime/MediaPlayer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using vedral::MediaPlayer;

namespace {

const bool audioOff = [] {
    if (!qEnvironmentVariableIsSet("VEDRAL_MEDIA_CHILD"))
        qputenv("VEDRAL_NO_AUDIO", "1");
    return true;
}();

// Share of pixels that are clearly not black.
double litShare(const QImage& img)
{
    if (img.isNull())
        return 0;
    const QImage i = img.convertToFormat(QImage::Format_RGB32);
    int lit = 0;
    for (int y = 0; y < i.height(); ++y)
        for (int x = 0; x < i.width(); ++x)
            if (qGray(i.pixel(x, y)) > 40)
                ++lit;
    return double(lit) / (i.width() * i.height());
}

class VlcTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (!qEnvironmentVariableIsEmpty("VEDRAL_MEDIA_DIR")) {
            dir_ = qEnvironmentVariable("VEDRAL_MEDIA_DIR");
            return;
        }
        tmp_ = new QTemporaryDir;
        QProcess p;
        p.start("bash", {QStringLiteral(VEDRAL_SOURCE_DIR "/tests/fixtures/media/make_media.sh"), tmp_->path()});
        if (p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
            dir_ = tmp_->path();
        else
            error_ = QString::fromLocal8Bit(p.readAllStandardError());
    }
    static void TearDownTestSuite()
    {
        delete tmp_;
        tmp_ = nullptr;
        dir_.clear();
    }
    void SetUp() override
    {
        if (dir_.isEmpty())
            GTEST_SKIP() << "no clips (ffmpeg?): " << error_.toStdString();
        if (!vedral::VlcEngine::instance())
            GTEST_SKIP() << "libvlc does not start here";
    }
    static QString clip(const QString& name) { return dir_ + "/" + name; }

    std::unique_ptr<MediaPlayer> makePlayer(bool startOnLoad = false)
    {
        auto p = std::make_unique<MediaPlayer>();
        p->setStartOnLoad(startOnLoad);
        p->setViewSize(4);
        p->resize(160, 120);
        p->PlayStateChange = [this](int o, int n) { changes.emplace_back(o, n); };
        return p;
    }

    static QString dir_;
    static QString error_;
    static QTemporaryDir* tmp_;
    vedral::test::TestEnv env{false};
    std::vector<std::pair<int, int>> changes;
};
QString VlcTest::dir_;
QString VlcTest::error_;
QTemporaryDir* VlcTest::tmp_ = nullptr;

struct ClipCase {
    const char* file;
    int width, height;
};

class VlcClip : public VlcTest, public ::testing::WithParamInterface<ClipCase> {};

TEST_P(VlcClip, LoadsPlaysPausesSeeksStopsAndEnds)
{
    const ClipCase c = GetParam();
    auto p = makePlayer();
    QElapsedTimer t;
    t.start();
    p->setMovieFile(clip(c.file));
    EXPECT_LT(t.elapsed(), 2500);
    EXPECT_EQ(p->PlayerState(), 0);
    // Every clip tells its length at once (an MPG's comes from its time stamps).
    EXPECT_EQ(p->NaturalWidth(), c.width);
    EXPECT_EQ(p->NaturalHeight(), c.height);
    EXPECT_TRUE(p->LengthKnown());
    EXPECT_NEAR(p->MovieLength(), 2.0, 0.1);

    p->show();
    p->StartPlay();
    EXPECT_EQ(p->PlayerState(), 2);
    EXPECT_TRUE(changes.empty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !p->CurrentFrame().isNull(); }, 3000)) << "no frame";
    EXPECT_EQ(changes, (std::vector<std::pair<int, int>>{{0, 2}}));
    EXPECT_EQ(p->CurrentFrame().size(), QSize(c.width, c.height));
    EXPECT_EQ(p->NaturalWidth(), c.width);
    EXPECT_EQ(p->NaturalHeight(), c.height);
    EXPECT_GT(litShare(p->grab().toImage()), 0.5);
    EXPECT_TRUE(QTest::qWaitFor([&] { return p->PlayPosition() > 0.3; }, 2000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return p->LengthKnown(); }, 2000));
    EXPECT_NEAR(p->MovieLength(), 2.0, 0.1);

    p->PausePlay();
    EXPECT_EQ(p->PlayerState(), 1);
    QTest::qWait(150);
    const double held = p->PlayPosition();
    QTest::qWait(300);
    EXPECT_DOUBLE_EQ(p->PlayPosition(), held);

    p->setPlayPosition(1.0);
    EXPECT_DOUBLE_EQ(p->PlayPosition(), 1.0);
    QElapsedTimer playing;
    playing.start();
    p->StartPlay();
    QTest::qWait(300);
    // Played on from 1 s, short of the end; a seek may land on the next key frame (up to 0.75 s on), and a
    // loaded machine may let more time go by than was waited.
    const double at = p->PlayPosition();
    EXPECT_GE(at, 1.0);
    EXPECT_LT(at, std::max(1.9, 1.0 + 0.75 + playing.elapsed() / 1000.0));

    p->StopPlay();
    EXPECT_EQ(p->PlayerState(), 0);
    EXPECT_EQ(p->PlayPosition(), 0);

    // From 1.5 s (set while stopped) to the end: stopped again, at 0, and told.
    p->setPlayPosition(1.5);
    QTest::qWait(10);
    changes.clear();
    p->StartPlay();
    ASSERT_TRUE(QTest::qWaitFor([&] { return p->PlayerState() == 0; }, 4000)) << "no end";
    EXPECT_EQ(p->PlayPosition(), 0);
    QTest::qWait(20);
    EXPECT_EQ(changes, (std::vector<std::pair<int, int>>{{0, 2}, {2, 0}}));

    // And it plays again.
    p->StartPlay();
    EXPECT_TRUE(QTest::qWaitFor([&] { return p->PlayPosition() > 0.2; }, 2000));
    p->setMovieFile("");
    EXPECT_EQ(p->PlayerState(), 0);
}

INSTANTIATE_TEST_SUITE_P(Clips, VlcClip,
                         ::testing::Values(ClipCase{"clip.avi", 160, 120}, ClipCase{"clip.mpg", 160, 120},
                                           ClipCase{"clip.asf", 160, 120}, ClipCase{"clip.rm", 176, 144},
                                           ClipCase{"clip_rv20.rm", 160, 112}, ClipCase{"clip.mov", 160, 120},
                                           ClipCase{"clip.ivf", 160, 120}),
                         [](const auto& info) { return QString(info.param.file).replace('.', '_').toStdString(); });

// Lengths that libvlc does not tell before playing (a program stream, a bare video stream) or at all (a very
// short AVI) are read from the files themselves; what they do not tell stays 0.
TEST_F(VlcTest, LengthsComeFromTheFilesThatLibvlcDoesNotTime)
{
    const std::pair<const char*, double> cases[] = {
        {"clip.mpg", 2.0}, {"clip.mpe", 2.0}, {"clip.m1v", 2.0},      {"short.avi", 0.4}, {"clip.avi", 2.0},
        {"clip.asf", 0},   {"list.asx", 0},   {"truncated.mpg", 0.6}, {"empty.avi", 0},   {"no-such-file.mpg", 0},
    };
    for (auto [name, length] : cases) {
        SCOPED_TRACE(name);
        EXPECT_NEAR(vedral::VlcEngine::lengthFromHeaders(clip(name)), length, 0.1);
    }
    for (const char* name : {"clip.mpg", "clip.m1v", "short.avi"}) {
        SCOPED_TRACE(name);
        auto p = makePlayer();
        p->setMovieFile(clip(name));
        EXPECT_TRUE(p->LengthKnown());
        EXPECT_NEAR(p->MovieLength(), QString(name) == "short.avi" ? 0.4 : 2.0, 0.1);
    }
}

// Mean difference per channel (0 .. 255) of two pictures of the same size; 255 when they differ in size.
double meanDifference(const QImage& a, const QImage& b)
{
    if (a.size() != b.size() || a.isNull())
        return 255;
    const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int r = 0; r < x.height(); ++r)
        for (int c = 0; c < x.width(); ++c) {
            const QRgb p = x.pixel(c, r), q = y.pixel(c, r);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    return sum / (3.0 * x.width() * x.height());
}

// A play and a pause at once hold the first picture, as ffmpeg decodes it: right colours, and not
// stretched into the decoder's padded size.
TEST_F(VlcTest, PauseRightAfterStartHoldsTheFirstPicture)
{
    for (const char* f : {"avi", "mpg"}) {
        SCOPED_TRACE(f);
        auto p = makePlayer();
        p->setMovieFile(clip(QString("clip.") + f));
        p->StartPlay();
        p->PausePlay();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !p->CurrentFrame().isNull(); }, 3000));
        // The video output may still show the picture it had prepared, once, within a second.
        QTest::qWait(1000);
        const QImage first(clip(QString("first_") + f + ".png"));
        ASSERT_FALSE(first.isNull());
        EXPECT_LT(meanDifference(p->CurrentFrame(), first), 12);
        const QImage held = p->CurrentFrame();
        QTest::qWait(300);
        EXPECT_EQ(p->CurrentFrame(), held) << "still moving";
        EXPECT_EQ(p->PlayerState(), 1);
    }
}

// The display puts a movie that starts by itself at 0 right away, and a seek bar may send it back: RealMedia
// must play on through both (its demuxers end the movie on a seek back, or lose one made while opening).
TEST_F(VlcTest, RealMediaPlaysOnAfterASeekToTheStartAndBack)
{
    for (const char* f : {"clip.rm", "clip_rv20.rm"}) {
        SCOPED_TRACE(f);
        auto p = makePlayer(true);
        p->setMovieFile(clip(f));
        p->setPlayPosition(0);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !p->CurrentFrame().isNull(); }, 3000)) << "no frame";
        // Once more, now that it plays but its clock has not moved yet.
        p->setPlayPosition(0);
        ASSERT_TRUE(QTest::qWaitFor([&] { return p->PlayPosition() > 1.0 || p->PlayerState() != 2; }, 3000));
        EXPECT_EQ(p->PlayerState(), 2) << "ended at once";

        // Back to the start while playing: it plays on from there and still reaches its end.
        p->setPlayPosition(0.2);
        QTest::qWait(300);
        EXPECT_EQ(p->PlayerState(), 2);
        const QImage before = p->CurrentFrame();
        EXPECT_TRUE(QTest::qWaitFor([&] { return p->CurrentFrame() != before; }, 2000)) << "no picture after the seek";
        EXPECT_LT(p->PlayPosition(), 1.2);
        EXPECT_TRUE(QTest::qWaitFor([&] { return p->PlayPosition() > 1.0 || p->PlayerState() != 2; }, 3000));
        EXPECT_EQ(p->PlayerState(), 2) << "the seek back ended it";
        EXPECT_TRUE(QTest::qWaitFor([&] { return p->PlayerState() == 0; }, 4000)) << "no end";

        // Paused, sent back, and played again: from there.
        p->StartPlay();
        ASSERT_TRUE(QTest::qWaitFor([&] { return p->PlayPosition() > 1.0 || p->PlayerState() != 2; }, 3000));
        p->PausePlay();
        p->setPlayPosition(0.5);
        p->StartPlay();
        QTest::qWait(400);
        EXPECT_EQ(p->PlayerState(), 2);
        EXPECT_GE(p->PlayPosition(), 0.5);
        EXPECT_LT(p->PlayPosition(), 1.5);
        p->StopPlay();
    }
}

// A movie that does not start by itself shows its first picture (not black), stays stopped at the start, and
// then plays from there; its file is let go as at once as ever.
TEST_F(VlcTest, AMovieThatDoesNotStartByItselfShowsItsFirstPicture)
{
    for (const char* f : {"clip.avi", "clip.mpg", "clip.rm", "clip.mov", "clip.asf", "clip.m1v", "list.asx"}) {
        SCOPED_TRACE(f);
        changes.clear();
        auto p = makePlayer(false);
        p->setMovieFile(clip(f));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !p->CurrentFrame().isNull(); }, 4000)) << "black";
        EXPECT_GT(litShare(p->grab().toImage()), 0.5);
        const QString name(f);
        if (name == "clip.avi" || name == "clip.mpg") {
            const QImage first(clip("first_" + name.mid(5, 3) + ".png"));
            EXPECT_LT(meanDifference(p->CurrentFrame(), first), 12);
        }
        QTest::qWait(400);
        const QImage held = p->CurrentFrame();
        QTest::qWait(300);
        EXPECT_EQ(p->CurrentFrame(), held) << "it plays";
        EXPECT_EQ(p->PlayerState(), 0);
        EXPECT_EQ(p->PlayPosition(), 0);
        EXPECT_TRUE(changes.empty());

        p->StartPlay();
        ASSERT_TRUE(QTest::qWaitFor([&] { return p->PlayPosition() > 0.3; }, 3000));
        EXPECT_LT(p->PlayPosition(), 1.6) << "not from the start";
        EXPECT_TRUE(QTest::qWaitFor([&] { return p->CurrentFrame() != held; }, 2000)) << "no moving picture";
        EXPECT_EQ(changes, (std::vector<std::pair<int, int>>{{0, 2}}));
    }

    const QString a = clip("preview.avi"), b = clip("preview2.avi");
    QFile::remove(a);
    QFile::remove(b);
    ASSERT_TRUE(QFile::copy(clip("clip.avi"), a));
    auto p = makePlayer(false);
    p->setMovieFile(a);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !p->CurrentFrame().isNull(); }, 4000));
    p->setMovieFile("");
    EXPECT_TRUE(QFile::rename(a, b));
    EXPECT_TRUE(QFile::remove(b));
}

TEST_F(VlcTest, FitToMovieTakesTheNaturalSize)
{
    for (const char* f : {"clip.avi", "clip.mpg"}) {
        auto p = makePlayer(true);
        p->Move(150, 300, 3000, 3000);
        p->setFitToMovie(true);
        p->setViewSize(0);
        p->setMovieFile(clip(f));
        QTest::qWait(1); // one yield
        EXPECT_EQ(p->Width(), 160 * 15) << f;
        EXPECT_EQ(p->Height(), 120 * 15) << f;
        EXPECT_EQ(p->Left(), 150);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !p->CurrentFrame().isNull(); }, 3000));
        const QImage shot = p->grab().toImage();
        EXPECT_EQ(shot.size(), QSize(160, 120));
        EXPECT_GT(litShare(shot), 0.5);
    }
}

TEST_F(VlcTest, EmptyMovieFileLetsTheFileBeRenamedAtOnce)
{
    const QString a = clip("release.avi"), b = clip("renamed.avi");
    QFile::remove(a);
    QFile::remove(b);
    ASSERT_TRUE(QFile::copy(clip("clip.avi"), a));
    auto p = makePlayer(true);
    p->setMovieFile(a);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !p->CurrentFrame().isNull(); }, 3000));
    p->PausePlay();
    p->setMovieFile("");
    EXPECT_TRUE(QFile::rename(a, b));
    EXPECT_TRUE(QFile::remove(b));
    EXPECT_EQ(p->PlayerState(), 0);
    EXPECT_TRUE(p->CurrentFrame().isNull());
}

TEST_F(VlcTest, PlaylistsPlayTheirEntries)
{
    for (const char* f : {"list.asx", "list.ram", "list.rmm", "list.lsx"}) {
        SCOPED_TRACE(f);
        changes.clear();
        auto p = makePlayer();
        p->setMovieFile(clip(f));
        EXPECT_EQ(p->MovieFile(), clip(f));
        EXPECT_EQ(static_cast<vedral::VlcEngine&>(p->engine()).itemCount(), 1);
        EXPECT_TRUE(p->LengthKnown());
        EXPECT_NEAR(p->MovieLength(), 2.0, 0.1);
        EXPECT_EQ(p->NaturalWidth(), 160);
        p->setPlayPosition(1.2);
        p->StartPlay();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !p->CurrentFrame().isNull(); }, 3000)) << "no frame";
        EXPECT_GT(litShare(p->CurrentFrame()), 0.5);
        ASSERT_TRUE(QTest::qWaitFor([&] { return p->PlayerState() == 0; }, 4000)) << "no end";
    }
}

TEST_F(VlcTest, PlaylistEntriesPlayOneAfterTheOther)
{
    auto p = makePlayer();
    p->setMovieFile(clip("two.asx"));
    EXPECT_EQ(static_cast<vedral::VlcEngine&>(p->engine()).itemCount(), 2);
    p->setPlayPosition(1.5);
    p->StartPlay();
    QTest::qWait(1200); // past the end of the first entry
    EXPECT_EQ(p->PlayerState(), 2);
    const QImage a = p->CurrentFrame();
    QTest::qWait(200);
    EXPECT_FALSE(p->CurrentFrame().isNull());
    EXPECT_NE(p->CurrentFrame(), a) << "the second entry is not playing";
    EXPECT_TRUE(QTest::qWaitFor([&] { return p->PlayerState() == 0; }, 4000));
    QTest::qWait(20);
    EXPECT_EQ(changes, (std::vector<std::pair<int, int>>{{0, 2}, {2, 0}}));
}

TEST_F(VlcTest, BrokenFilesAndMissingEntriesEndQuietly)
{
    struct Case {
        const char* file;
        bool loads; // false: nothing to play, state 0 at once
    } cases[] = {{"missing.asx", false}, {"no-such-file.avi", false}, {"empty.avi", false}, {"truncated.mpg", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        changes.clear();
        auto p = makePlayer(true);
        QElapsedTimer t;
        t.start();
        p->setMovieFile(clip(c.file));
        EXPECT_LT(t.elapsed(), 2500);
        EXPECT_EQ(p->MovieFile(), clip(c.file));
        EXPECT_EQ(p->PlayerState(), c.loads ? 2 : 0);
        EXPECT_TRUE(QTest::qWaitFor([&] { return p->PlayerState() == 0 || p->PlayerState() == 6; }, 5000))
            << p->PlayerState();
        if (c.loads) {
            EXPECT_FALSE(p->CurrentFrame().isNull()) << "what there is plays";
        } else {
            QTest::qWait(50);
            EXPECT_TRUE(changes.empty());
            EXPECT_FALSE(p->LengthKnown());
        }
        p->StopPlay();
        p->setMovieFile("");
    }
}

TEST_F(VlcTest, TwentyFourPlayersPlayTheSameClipAtOnce)
{
    QWidget page;
    page.resize(6 * 80, 4 * 60);
    std::vector<MediaPlayer*> cells;
    for (int k = 0; k < 24; ++k) {
        auto* p = new MediaPlayer(&page);
        p->setStartOnLoad(false);
        p->setViewSize(4);
        p->Move((k % 6) * 80 * 15, (k / 6) * 60 * 15, 80 * 15, 60 * 15);
        cells.push_back(p);
    }
    page.show();
    for (MediaPlayer* p : cells)
        p->setMovieFile(clip("clip.avi"));
    for (MediaPlayer* p : cells)
        p->StartPlay();
    auto allHaveFrames = [&] {
        return std::all_of(cells.begin(), cells.end(), [](MediaPlayer* p) { return !p->CurrentFrame().isNull(); });
    };
    EXPECT_TRUE(QTest::qWaitFor(allHaveFrames, 6000));
    const QImage shot = page.grab().toImage();
    for (int k = 0; k < 24; ++k)
        EXPECT_GT(litShare(shot.copy((k % 6) * 80, (k / 6) * 60, 80, 60)), 0.5) << "cell " << k;
    for (MediaPlayer* p : cells)
        p->StopPlay();
    for (MediaPlayer* p : cells)
        EXPECT_EQ(p->PlayerState(), 0);
}

TEST_F(VlcTest, IfoPlaysItsDvdFolder)
{
    // A folder that only looks like a DVD: no hang, and nothing plays.
    const QString fake = clip("fakedvd/VIDEO_TS");
    QDir().mkpath(fake);
    QFile junk(fake + "/VIDEO_TS.IFO");
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(4096, 'x'));
    junk.close();
    {
        auto p = makePlayer(true);
        p->setMovieFile(fake + "/VIDEO_TS.IFO");
        EXPECT_TRUE(QTest::qWaitFor([&] { return p->PlayerState() == 0 || p->PlayerState() == 6; }, 6000));
        EXPECT_TRUE(p->CurrentFrame().isNull());
    }

    const QString ifo = clip("dvd/VIDEO_TS/VIDEO_TS.IFO");
    if (!QFile::exists(ifo))
        GTEST_SKIP() << "no DVD folder (dvdauthor is not installed)";
    auto p = makePlayer(true);
    p->setMovieFile(ifo);
    EXPECT_EQ(p->PlayerState(), 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !p->CurrentFrame().isNull(); }, 5000));
    EXPECT_EQ(p->NaturalWidth(), 720);
    EXPECT_TRUE(QTest::qWaitFor([&] { return p->LengthKnown(); }, 3000));
    p->StopPlay();
}

// Sound goes to libvlc's own choice only where there is somewhere for it to go.
TEST(VlcSound, OutputIsTakenForAvailableOnlyWithAServerAConfigurationOrAPlaybackDevice)
{
    if (QFileInfo::exists("/etc/asound.conf") || !qEnvironmentVariableIsEmpty("PULSE_SERVER"))
        GTEST_SKIP() << "this machine's own sound configuration decides";
    struct Case {
        const char* what;
        QStringList devices;      // names in the device folder
        QStringList runtimeFiles; // names in the runtime folder
        bool asoundrc;
        bool available;
    } cases[] = {
        {"nothing", {}, {}, false, false},
        {"only capture and control devices", {"controlC0", "pcmC0D0c", "timer", "seq"}, {}, false, false},
        {"a playback device", {"controlC0", "pcmC0D0p"}, {}, false, true},
        {"a second card's playback device", {"pcmC1D3p"}, {}, false, true},
        {"a PulseAudio server", {}, {"pulse/native"}, false, true},
        {"a PipeWire server", {}, {"pipewire-0"}, false, true},
        {"the user's own ALSA configuration", {}, {}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dev, run, home;
        for (const QString& d : c.devices)
            QFile(dev.filePath(d)).open(QIODevice::WriteOnly);
        for (const QString& f : c.runtimeFiles) {
            QDir(run.path()).mkpath(QFileInfo(run.filePath(f)).path());
            QFile(run.filePath(f)).open(QIODevice::WriteOnly);
        }
        if (c.asoundrc)
            QFile(home.filePath(".asoundrc")).open(QIODevice::WriteOnly);
        EXPECT_EQ(vedral::VlcEngine::soundOutputAvailable(dev.path(), run.path(), home.path()), c.available);
    }
    EXPECT_FALSE(vedral::VlcEngine::soundOutputAvailable("/no/such/folder", "", ""));
}

// libvlc's default audio output on a machine without sound must not keep the picture from playing, and
// must not flood the terminal with the sound system's complaints.
TEST_F(VlcTest, PlaysWithTheDefaultAudioOutput)
{
    if (qEnvironmentVariableIsSet("VEDRAL_MEDIA_CHILD")) {
        ASSERT_EQ(vedral::VlcEngine::instanceOptions().contains("--aout=adummy"),
                  !vedral::VlcEngine::soundOutputAvailable());
        auto p = makePlayer(true);
        p->setMovieFile(clip("clip.avi"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !p->CurrentFrame().isNull(); }, 4000));
        EXPECT_TRUE(QTest::qWaitFor([&] { return p->PlayPosition() > 0.3; }, 3000));
        return;
    }
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("VEDRAL_NO_AUDIO");
    env.insert("VEDRAL_MEDIA_CHILD", "1");
    env.insert("VEDRAL_MEDIA_DIR", dir_);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=VlcTest.PlaysWithTheDefaultAudioOutput"});
    const bool finished = child.waitForFinished(30000);
    if (!finished)
        child.kill();
    const QByteArray out = child.readAll();
    ASSERT_TRUE(finished);
    EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
    EXPECT_TRUE(out.contains("[  PASSED  ] 1 test")) << out.toStdString();
    if (!vedral::VlcEngine::soundOutputAvailable()) {
        EXPECT_FALSE(out.contains("ALSA lib")) << out.left(2000).toStdString();
    }
}

} // namespace

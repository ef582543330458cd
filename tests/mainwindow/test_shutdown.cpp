// Closing the main window: the preferences are written in their order, then every window goes.
#include "StartupFixture.h"
#include "common/Pictures.h"
#include "fakes/FakeMediaEngine.h"
#include "imagelist/frmList.h"
#include "mainwindow/Program.h"
#include "runtime/VbError.h"
#include "thumbindex/frmIndex.h"

#include <QImage>
#include <QTimer>

using namespace vedral;
using namespace vedral::test;

namespace {

// Records every save; the save of failKey throws as a full disk would.
class RecordingStore : public MemorySettingsStore {
public:
    // The throw comes before the base call and the log entry, so a failed save is neither stored
    // nor listed in saves.
    void SaveSetting(const QString& section, const QString& key, const QString& value) override
    {
        if (key == failKey)
            throw vb::VbError(75);
        MemorySettingsStore::SaveSetting(section, key, value);
        saves << section + "/" + key + "=" + value;
    }
    // One line for each successful save, in order, as section/key=value.
    QStringList saves;
    QString failKey;
};

// Replaces the fixture's settings store with the recording one, so that tests can check which
// values closing writes, in which order, and where a failure cuts the sequence off.
class ShutdownTest : public StartupTest {
protected:
    void SetUp() override
    {
        StartupTest::SetUp();
        setMediaEngineFactory([] { return std::unique_ptr<MediaEngine>(std::make_unique<FakeMediaEngine>()); });
        testSeam().buildIndexPage_ = [] {};
        auto s = std::make_unique<RecordingStore>();
        // The raw pointers are taken before the move, after which s is empty. The installed store
        // owns the object; store and settings only refer to it.
        store = s.get();
        settings = s.get();
        setSettingsStore(std::move(s));
        // Set after the swap, because a value put into the earlier store would not be in this one.
        setSetting("UserDef", "Language", "EN");
    }
    void TearDown() override
    {
        // The image list hook can hold a lambda that refers to locals of a finished test body, so
        // it is cleared before the base tear-down runs.
        testSeam().saveImageList_ = nullptr;
        testSeam().buildIndexPage_ = nullptr;
        StartupTest::TearDown();
        setMediaEngineFactory({});
    }
    FrmMain& startOnFolder()
    {
        folder = env.mkdir("pics");
        writePicture(folder + "/a.bmp", {4, 3}, Qt::red);
        setSetting("UserDef", "Path", folder);
        FrmMain& m = start();
        // Clears only the log, not the stored values, so whatever the startup saved is not counted
        // as part of the exit.
        store->saves.clear();
        return m;
    }
    // The saves after the image list's, as key=value.
    QStringList preferenceSaves() const
    {
        QStringList out;
        // section('/', 1) drops only the text before the first slash, so a path keeps its own:
        // "UserDef/Path=/t/pics" becomes "Path=/t/pics".
        for (const QString& s : store->saves)
            out << s.section('/', 1);
        return out;
    }

    RecordingStore* store = nullptr;
    QString folder;
};

} // namespace

TEST_F(ShutdownTest, NormalExitWritesThePreferencesInTheirOrderAndTextForms)
{
    struct Case {
        bool cycle, fit, anim;
        float left, top;
        QString cicle, opt1i0, swAnim, leftText, topText;
    };
    // The three switches are written in three text forms: cicle as 0 or 1, opt1i0 as 0 or -1, and
    // swAnim as False or True.
    const Case cases[] = {
        {false, false, false, 1440, 720, "0", "0", "False", "1440", "720"},
        {true, true, true, 0, 2985, "1", "-1", "True", "0", "2985"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cicle.toStdString());
        FrmMain& m = startOnFolder();
        bool favorFirst = false;
        // The log is still empty when the image list is saved, which shows that this happens
        // before the first preference.
        testSeam().saveImageList_ = [&] { favorFirst = store->saves.isEmpty(); };
        m.ChkCicle->setValue(c.cycle ? 1 : 0);
        m.Option1[c.fit ? 0 : 1]->setValue(true);
        m.chkAnim->setValue(c.anim ? 1 : 0);
        G().SlideSeconds = 7;
        G().TypeIndex = 4;
        const QString saved = env.mkdir("saved");
        G().SaveFolder = saved;
        m.setLeft(c.left);
        m.setTop(c.top);

        m.Unload();

        EXPECT_TRUE(favorFirst);
        EXPECT_EQ(preferenceSaves(),
                  QStringList({"xTime=7", "Path=" + folder, "iTyp=4", "cicle=" + c.cicle, "savDir=" + saved,
                               "frmMainLeft=" + c.leftText, "frmMainTop=" + c.topText, "opt1i0=" + c.opt1i0,
                               "swAnim=" + c.swAnim}));
        EXPECT_TRUE(G().AppClosing);
        EXPECT_FALSE(frmMainLoaded());
        EXPECT_FALSE(frmIndexLoaded());
        EXPECT_FALSE(frmListLoaded());
        // The second case runs in the same test with no SetUp in between, so the windows and the
        // program state are reset by hand.
        unloadAllWindows();
        resetProgramState();
        setSetting("UserDef", "Language", "EN");
    }
}

// For the root the slash is the whole path; dropping it like a trailing separator would store an
// empty folder.
TEST_F(ShutdownTest, RootFolderIsSavedAsTheRoot)
{
    setSetting("UserDef", "Path", "/");
    start();
    frmMain().Unload();
    EXPECT_EQ(stored("UserDef", "Path"), "/");
}

TEST_F(ShutdownTest, FailingSaveSkipsTheRestAndTheProgramStillEnds)
{
    FrmMain& m = startOnFolder();
    // Set after the start, so that it is the save on exit that fails. xTime and Path come before
    // iTyp and are written; cicle comes after it and is never reached.
    store->failKey = "iTyp";
    m.Unload();
    EXPECT_EQ(preferenceSaves(), QStringList({"xTime=" + QString::number(G().SlideSeconds), "Path=" + folder}));
    EXPECT_EQ(stored("UserDef", "cicle"), "<missing>");
    // The flag is set only once the saving has gone through. Here it stays false, and the index
    // window is still loaded but hidden.
    EXPECT_FALSE(G().AppClosing);
    EXPECT_FALSE(frmMainLoaded());
    // The other windows were hidden, not unloaded one by one.
    ASSERT_TRUE(frmIndexLoaded());
    EXPECT_FALSE(frmIndex().isVisible());
}

TEST_F(ShutdownTest, WindowsOnlyHideAndTheMovieIsLetGoBeforeTheSaving)
{
    FrmMain& m = startOnFolder();
    ASSERT_TRUE(frmIndexLoaded());
    const QString movie = env.write("pics/clip.avi", QByteArray("RIFF"));
    m.MediaPlayer1->setMovieFile(movie);
    m.MediaPlayer1->setVisible_(true);
    G().MovieShown = true;
    G().IndexLoading = -1;

    // Each field starts with the opposite of what is expected, so a value the hook fails to fill
    // in cannot pass.
    struct Seen {
        bool called = false, abort = false, closing = true, mainVisible = true, indexLoaded = false,
             indexVisible = true, listVisible = true, playerVisible = true;
        QString playerFile = "?";
        QStringList files;
    } seen;
    // The hook runs in the middle of Unload(), the only moment when the windows are already hidden
    // but still loaded. The state is copied here and checked after Unload() has returned.
    testSeam().saveImageList_ = [&] {
        seen.called = true;
        seen.abort = G().IndexAbort;
        seen.closing = G().AppClosing;
        seen.mainVisible = m.isVisible();
        seen.indexLoaded = frmIndexLoaded();
        // Whether the window is loaded is asked first, so frmIndex() is not called for one that is
        // not.
        seen.indexVisible = frmIndexLoaded() && frmIndex().isVisible();
        seen.listVisible = frmListLoaded() && frmList().isVisible();
        seen.playerVisible = m.MediaPlayer1->isVisible();
        seen.playerFile = m.MovieFileOfPlayer();
        seen.files = G().FileList;
    };

    m.Unload();

    ASSERT_TRUE(seen.called);
    EXPECT_TRUE(seen.abort);
    EXPECT_FALSE(seen.closing);
    EXPECT_FALSE(seen.mainVisible);
    EXPECT_TRUE(seen.indexLoaded);
    EXPECT_FALSE(seen.indexVisible);
    EXPECT_FALSE(seen.listVisible);
    EXPECT_FALSE(seen.playerVisible);
    EXPECT_EQ(seen.playerFile, "");
    // The emptied file list has one entry, an empty string; it is not a list of length zero.
    EXPECT_EQ(seen.files, QStringList({QString()}));
    // Then the closing flag lets them go for good.
    EXPECT_TRUE(G().AppClosing);
    EXPECT_FALSE(frmIndexLoaded());
    EXPECT_FALSE(frmListLoaded());
}

// Closed while it is still loading, with a save that fails: the program ends, it does not wait on in a
// loop with no window.
TEST_F(ShutdownTest, ClosedDuringItsLoadWithAFailingSaveTheProgramEnds)
{
    folder = env.mkdir("pics");
    setSetting("UserDef", "Path", folder);
    store->failKey = "iTyp";
    bool closedDuringLoad = false;
    // A zero timer fires the first time events are processed after runProgram starts. The main
    // loop must not be running yet at that point, which is what proves that the window is closed
    // during its load.
    QTimer::singleShot(0, [&] {
        closedDuringLoad = !FrmMain::mainLoopRunning();
        if (frmMainLoaded())
            frmMain().Unload();
    });
    // Ends a hanging program after 20 seconds with exit code 99, so the check for 0 fails instead
    // of the test waiting forever.
    QTimer::singleShot(20000, [] { QCoreApplication::exit(99); });
    const int rc = runProgram(*qApp, 0, nullptr);
    ASSERT_TRUE(closedDuringLoad);
    EXPECT_EQ(rc, 0);
    EXPECT_FALSE(frmMainLoaded());
}

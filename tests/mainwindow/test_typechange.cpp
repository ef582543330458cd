// Type-filter change and the program-wide refresh, on real temporary folders with a scripted movie engine.
#include "StartupFixture.h"
#include "common/Pictures.h"
#include "fakes/FakeMediaEngine.h"
#include "fakes/ScriptedBoxes.h"
#include "runtime/Globals.h"
#include "runtime/MediaPlayer.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <functional>

using namespace vedral;
using namespace vedral::test;

namespace {

// Adds to the startup fixture a scripted set of message boxes, a fake movie engine and a record of
// the index pages that were asked for. SetUp stores a language, so no test here meets the language
// window. Tests compare the list generation before and after an action to see whether the file
// list was rebuilt.
class TypeChangeTest : public StartupTest {
protected:
    void SetUp() override
    {
        StartupTest::SetUp();
        auto b = std::make_unique<ScriptedBoxes>();
        // The raw pointer is taken before ownership moves away in the next call. The boxes belong
        // to the program from then on, and the pointer serves only to read them.
        prompts = b.get();
        setMessageBoxes(std::move(b));
        // The base fixture's boxes were destroyed by the replacement above, so its pointer is
        // cleared rather than left dangling.
        boxes = nullptr;
        catalog = std::make_shared<FakeMediaCatalog>();
        catalog->defaultMovie.length = 120;
        // The factory holds its own share of the catalog, so an engine made late can still use it.
        setMediaEngineFactory(
            [c = catalog] { return std::unique_ptr<MediaEngine>(std::make_unique<FakeMediaEngine>(c)); });
        testSeam().buildIndexPage_ = [this] { pagesBuilt.push_back(G().IndexPage); };
        setSetting("UserDef", "Language", "EN");
    }
    void TearDown() override
    {
        // The recorder writes into this object, so it is removed before the base class takes the
        // windows down.
        testSeam().buildIndexPage_ = nullptr;
        StartupTest::TearDown();
        // Emptied last, so that while windows still exist a player can only get the fake engine.
        setMediaEngineFactory({});
    }

    QString picture(const QString& rel) { return writePicture(env.root() + "/" + rel, {4, 3}, Qt::blue); }
    FrmMain& startOn(const QString& folder)
    {
        setSetting("UserDef", "Path", folder);
        return start();
    }
    // A movie playing in the main window's player, as the display operation leaves it.
    void playMovie(FrmMain& m, const QString& folder, const QString& name)
    {
        m.MediaPlayer1->setMovieFile(folder + "/" + name);
        m.MediaPlayer1->StartPlay();
        m.MediaPlayer1->show();
        // Set by hand because this helper goes round the display operation. CurIndex is left
        // alone.
        G().MovieShown = true;
        G().CurFile = name;
    }
    DriveInfo& addVolume(const QString& mount, int type, const QString& label, bool ready, const QString& device)
    {
        DriveInfo d;
        d.mountPoint = mount;
        d.device = device;
        d.type = type;
        d.label = label;
        d.ready = ready;
        drivesFake->list << d;
        // The reference points into the list and is good only until the next volume is added,
        // which may move the entries.
        return drivesFake->list.last();
    }

    ScriptedBoxes* prompts = nullptr;
    std::shared_ptr<FakeMediaCatalog> catalog;
    std::vector<int> pagesBuilt;
};

} // namespace

// An entry counts as applied when its text equals LastTypeText and the folder list still stands on
// CurFolder. If both hold, a click costs nothing; if either differs, the list is built again and
// the index starts from page 0.
TEST_F(TypeChangeTest, TheAppliedEntryAgainInTheSameFolderRebuildsNothing)
{
    const QString top = env.mkdir("pics");
    picture("pics/a.jpg");
    FrmMain& m = startOn(top);
    ASSERT_FALSE(G().LastTypeText.isEmpty());
    const quint64 builds = FrmMainProbe::listGeneration(m);
    pagesBuilt.clear();
    m.CboType_Click();
    EXPECT_EQ(FrmMainProbe::listGeneration(m), builds);
    EXPECT_TRUE(pagesBuilt.empty());
    EXPECT_EQ(vb::Screen().MousePointer(), vb::vbDefault);

    // Cleared by another window: the same entry is applied again.
    G().LastTypeText.clear();
    m.CboType_Click();
    EXPECT_EQ(FrmMainProbe::listGeneration(m), builds + 1);
    EXPECT_EQ(pagesBuilt, std::vector<int>{0});

    // The folder list on another folder (moved with events off): the same entry is applied there.
    const QString other = env.mkdir("other");
    picture("other/z.gif");
    // With events off the folder list moves without running the folder change, so CurFolder stays
    // behind. The click has to notice the difference and catch up.
    G().EventsOn = false;
    m.Dir1->setPath(other);
    G().EventsOn = true;
    m.CboType_Click();
    EXPECT_EQ(G().CurFolder, other);
    EXPECT_EQ(G().FileList, QStringList{"z.gif"});
}

// Matching ignores case and looks only at the last extension, so "B.RLE" is listed under RLE and
// "i.rle.txt" is not. "g.mpe" belongs to the group of all movies but not to the MPEG entry. Entry
// 0 comes last because a start already selects it, and picking it first would change nothing.
TEST_F(TypeChangeTest, EachEntryListsItsOwnTypes)
{
    const QString top = env.mkdir("mix");
    for (const char* n : {"a.rle", "B.RLE", "c.bmp", "d.jpg", "e.jpeg", "f.mpg", "g.mpe", "h.txt", "i.rle.txt"})
        picture(QStringLiteral("mix/") + n);
    FrmMain& m = startOn(top);
    struct Case {
        int index;
        const char* key;
        QStringList files;
    };
    const Case cases[] = {
        {10, "RLE", {"a.rle", "B.RLE"}},
        {3, "JPG", {"d.jpg", "e.jpeg"}},
        {11, "MPEG", {"f.mpg"}},
        {2, "ALLMOV", {"f.mpg", "g.mpe"}},
        {0, "ALLSUP", {"a.rle", "B.RLE", "c.bmp", "d.jpg", "e.jpeg", "f.mpg", "g.mpe"}},
    };
    for (const Case& c : cases) {
        m.CboType->setListIndex(c.index);
        EXPECT_EQ(G().TypeKey, c.key) << c.index;
        EXPECT_EQ(G().TypeIndex, c.index);
        EXPECT_EQ(G().LastTypeText, m.CboType->List(c.index));
        EXPECT_EQ(G().FileList, c.files) << c.key;
        // A new filter makes no entry current, even if the list is not empty.
        EXPECT_EQ(G().CurIndex, -1);
    }
}

// An empty result is a list with one empty name, not a list of length 0, so a test on the size
// alone would take it for one file. Stepping is disabled, while the picture on show and the
// caption stay as they were.
TEST_F(TypeChangeTest, AFilterThatFindsNothingDisablesSteppingAndKeepsTheShownFile)
{
    const QString top = env.mkdir("pics");
    picture("pics/a.jpg");
    picture("pics/b.jpg");
    FrmMain& m = startOn(top);
    ASSERT_EQ(G().CurFile, "a.jpg");
    ASSERT_TRUE(m.cmdAdd->Enabled());
    const QString caption = m.Caption();

    m.CboType->setListIndex(6); // GIF
    EXPECT_EQ(G().FileList, QStringList{""});
    EXPECT_FALSE(m.cmdAdd->Enabled());
    EXPECT_FALSE(m.cmdNext->Enabled());
    EXPECT_FALSE(m.cmdBack->Enabled());
    EXPECT_EQ(G().CurFile, "a.jpg");
    EXPECT_EQ(m.Caption(), caption);

    m.CboType->setListIndex(3); // JPG again: enabled again
    EXPECT_TRUE(m.cmdAdd->Enabled());
    EXPECT_TRUE(m.cmdNext->Enabled());
}

// The filter change must not release the player, although the movie has no place in the new list.
// KeepMovie is raised for the length of the rebuild only and has to be down again afterwards, or a
// later folder change would keep the movie too.
TEST_F(TypeChangeTest, FilterChangeWhileAMoviePlaysKeepsItPlaying)
{
    const QString top = env.mkdir("mov");
    env.write("mov/m.avi", "movie");
    picture("mov/a.jpg");
    picture("mov/b.jpg");
    FrmMain& m = startOn(top);
    playMovie(m, top, "m.avi");

    m.CboType->setListIndex(3); // JPG: the movie is not in the new list
    EXPECT_EQ(m.MediaPlayer1->MovieFile(), top + "/m.avi");
    EXPECT_EQ(m.MediaPlayer1->PlayerState(), MediaPlayer::Playing);
    EXPECT_TRUE(m.MediaPlayer1->isVisible());
    EXPECT_EQ(G().CurFile, "m.avi");
    EXPECT_EQ(G().CurIndex, -1);
    EXPECT_FALSE(G().KeepMovie);
    // CurIndex is -1 here, so one step forward lands on entry 0.
    m.cmdNext_Click();
    EXPECT_EQ(G().CurFile, "a.jpg") << "next shows entry 0 of the new list";
}

// The refresh runs the full folder change, which would normally stop the movie, so the position is
// saved and the player is kept through it. Continuous play is switched off on the way.
TEST_F(TypeChangeTest, RefreshKeepsAPlayingMovieAtItsPosition)
{
    const QString top = env.mkdir("mov");
    env.write("mov/m.avi", "movie");
    picture("mov/a.jpg");
    FrmMain& m = startOn(top);
    // Emptied so that entry 0, checked below, can only have been written by the refresh.
    settings->data["URL"].clear();
    playMovie(m, top, "m.avi");
    m.MediaPlayer1->setPlayPosition(42.5);
    m.ChkCicle->setValue(1);
    picture("mov/new.jpg");
    const quint64 builds = FrmMainProbe::listGeneration(m);
    pagesBuilt.clear();

    m.cmdRefr_Click();

    EXPECT_DOUBLE_EQ(G().MoviePosition, 42.5);
    EXPECT_EQ(m.MediaPlayer1->MovieFile(), top + "/m.avi");
    EXPECT_EQ(m.MediaPlayer1->PlayerState(), MediaPlayer::Playing);
    EXPECT_TRUE(m.MediaPlayer1->isVisible());
    EXPECT_GT(FrmMainProbe::listGeneration(m), builds);
    EXPECT_EQ(G().FileList, QStringList({"a.jpg", "m.avi", "new.jpg"}));
    // The movie is entry 1 of the new list, and still no entry is made current.
    EXPECT_EQ(G().CurIndex, -1);
    EXPECT_EQ(G().CurFile, "m.avi");
    EXPECT_EQ(G().CurFolder, top);
    EXPECT_FALSE(G().KeepMovie);
    EXPECT_FALSE(FrmMainProbe::browsing(m).keepsPlayer());
    EXPECT_FALSE(G().CycleOn);
    EXPECT_EQ(stored("URL", "0"), top);
    EXPECT_EQ(pagesBuilt, std::vector<int>{0});
    for (QWidget* w : std::initializer_list<QWidget*>{m.ImgTyp, m.LabNum, m.LabFil, m.LabSiz, m.LabPix, m.LabZoom})
        EXPECT_FALSE(w->isHidden()) << w->objectName().toStdString();
    EXPECT_TRUE(prompts->calls.empty());
}

// The counterpart of the refresh: when the folder really changes, the player is stopped, hidden
// and emptied, so that the engine no longer holds the file.
TEST_F(TypeChangeTest, FolderChangeStopsAndReleasesAPlayingMovie)
{
    const QString top = env.mkdir("mov");
    const QString sub = env.mkdir("mov/sub");
    env.write("mov/m.avi", "movie");
    FrmMain& m = startOn(top);
    playMovie(m, top, "m.avi");
    m.Dir1->setPath(sub);
    EXPECT_EQ(m.MediaPlayer1->MovieFile(), "");
    EXPECT_EQ(m.MediaPlayer1->PlayerState(), MediaPlayer::Stopped);
    EXPECT_FALSE(m.MediaPlayer1->isVisible());
    // The cast is valid because the factory set in SetUp makes no other kind of engine.
    auto& engine = static_cast<FakeMediaEngine&>(m.MediaPlayer1->engine());
    EXPECT_EQ(engine.loadedPath, "") << "the file is let go";
}

// The start is on an empty folder, so no file is current. The refresh finds the new picture and
// lists it but does not open it.
TEST_F(TypeChangeTest, RefreshWithNoFileShownLeavesTheViewEmpty)
{
    const QString top = env.mkdir("pics");
    FrmMain& m = startOn(top);
    ASSERT_EQ(G().CurFile, "");
    // Shown by hand, so that finding it hidden later proves the refresh did it.
    m.ImgEgg->show();
    picture("pics/late.jpg");
    m.cmdRefr_Click();
    EXPECT_TRUE(m.ImgEgg->isHidden());
    EXPECT_TRUE(m.MediaPlayer1->isHidden());
    EXPECT_TRUE(m.WebBrowser1->isHidden());
    EXPECT_EQ(G().FileList, QStringList{"late.jpg"});
    EXPECT_EQ(G().CurFile, "") << "the rebuild shows nothing";
    EXPECT_EQ(m.Caption(), " Vedral");
}

// Taking the disc out also clears its mount point, yet the message still names the old path, so
// that name must come from what the program remembers. After Cancel the old list stays, events are
// on again and the drive box returns to AppDrive.
TEST_F(TypeChangeTest, RefreshOnAnEjectedDiscAsksAndCancelKeepsTheList)
{
    const QString cd = env.mkdir("media/cd");
    picture("media/cd/a.jpg");
    addVolume(cd, DriveCDRom, "DISC", true, "/dev/sr0");
    FrmMain& m = startOn(env.mkdir("pics"));
    m.Drive1->setListIndex(1);
    ASSERT_EQ(G().CurFolder, cd);
    // The disc is taken out: only the empty drive is left.
    DriveInfo& d = drivesFake->list.last();
    d.mountPoint.clear();
    d.label.clear();
    d.ready = false;
    const quint64 builds = FrmMainProbe::listGeneration(m);

    m.cmdRefr_Click();

    ASSERT_EQ(prompts->calls.size(), 1u);
    EXPECT_EQ(prompts->calls[0].text, "Drive " + cd + " Not Ready ...");
    EXPECT_EQ(prompts->calls[0].style, 293);
    EXPECT_EQ(FrmMainProbe::listGeneration(m), builds);
    EXPECT_EQ(G().FileList, QStringList{"a.jpg"});
    EXPECT_FALSE(G().KeepMovie);
    EXPECT_TRUE(G().EventsOn);
    EXPECT_EQ(m.DriveOfList(), FrmMainProbe::AppDrive(m));
}

// Runs once with the folder missing and once with a file of the same name in its place; both must
// end in one message with error 76. The folder change that normally uses up the request to keep
// the player does not run, so the refresh has to withdraw it itself. SetUp makes new boxes, so the
// count of 1 holds for each round.
TEST_F(TypeChangeTest, RefreshOfAFolderThatIsGoneReportsTheErrorAndGoesOn)
{
    for (bool replacedByAFile : {false, true}) {
        SetUp();
        const QString top = env.mkdir("pics");
        picture("pics/a.jpg");
        FrmMain& m = startOn(top);
        QDir(top).removeRecursively();
        if (replacedByAFile)
            env.write("pics", "not a folder");
        m.cmdRefr_Click();
        ASSERT_EQ(prompts->calls.size(), 1u) << replacedByAFile;
        EXPECT_EQ(prompts->calls[0].text, "76 Path not found");
        EXPECT_EQ(prompts->calls[0].style, 0);
        EXPECT_TRUE(G().EventsOn);
        EXPECT_FALSE(G().KeepMovie);
        EXPECT_FALSE(FrmMainProbe::browsing(m).keepsPlayer()) << "no folder change consumed it";
        EXPECT_EQ(G().CurFile, "a.jpg");
        // The filter box still works on what the folder list shows.
        m.CboType->setListIndex(3);
        EXPECT_EQ(G().CurFolder, m.Dir1->Path());
        TearDown();
    }
}

// The drive keeps its mount point here and is only not ready. The applied entry must stay the old
// one: if BMP were recorded, choosing it again once the disc is back would be taken for no change.
TEST_F(TypeChangeTest, FilterChangeOnADriveThatIsNotReadyAsksAndCancelKeepsTheList)
{
    const QString cd = env.mkdir("media/cd");
    picture("media/cd/a.jpg");
    picture("media/cd/b.bmp");
    addVolume(cd, DriveCDRom, QString(), true, "/dev/sr0");
    FrmMain& m = startOn(env.mkdir("pics"));
    m.Drive1->setListIndex(1);
    ASSERT_EQ(G().FileList.size(), 2);
    drivesFake->list.last().ready = false;
    const QString applied = G().LastTypeText;

    m.CboType->setListIndex(5); // BMP
    ASSERT_EQ(prompts->calls.size(), 1u);
    EXPECT_EQ(prompts->calls[0].text, "Drive " + cd + " Not Ready ...");
    EXPECT_EQ(G().FileList.size(), 2) << "nothing rebuilt";
    EXPECT_EQ(G().LastTypeText, applied);
    EXPECT_FALSE(G().KeepMovie);
    EXPECT_EQ(m.DriveOfList(), FrmMainProbe::AppDrive(m)) << "no label: back to AppDrive";
    EXPECT_TRUE(G().EventsOn);
}

// Entering the folder that is already open does nothing, which avoids a second build. The
// exception is an index build that was broken off, marked by IndexLoading at -1: then the same
// call goes through the refresh and builds the list and the page again.
TEST_F(TypeChangeTest, EnteringTheSameFolderCompletesAnInterruptedIndexBuild)
{
    const QString top = env.mkdir("pics");
    picture("pics/a.jpg");
    FrmMain& m = startOn(top);
    m.Dir1->setPath(env.root());
    m.Dir1->setPath(top);
    quint64 builds = FrmMainProbe::listGeneration(m);
    // Makes sure the first call below meets the shortcut for the same folder.
    G().CurFolder = top;
    m.Dir1_Change(); // the same folder: nothing to do
    EXPECT_EQ(FrmMainProbe::listGeneration(m), builds);

    G().IndexLoading = -1;
    pagesBuilt.clear();
    m.Dir1_Change(); // the same folder while a build was interrupted: through the refresh
    EXPECT_GT(FrmMainProbe::listGeneration(m), builds);
    EXPECT_EQ(G().FileList, QStringList{"a.jpg"});
    EXPECT_FALSE(pagesBuilt.empty());
    EXPECT_EQ(G().CurFolder, top);
}

// Drives and folder change, on real temporary folder trees with fake drives, boxes, popups and shell.
#include "StartupFixture.h"
#include "common/Pictures.h"
#include "fakes/FakePopupMenus.h"
#include "fakes/FakeShellLauncher.h"
#include "fakes/ScriptedBoxes.h"
#include "runtime/FileSystem.h"
#include "runtime/Globals.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTest>
#include <functional>
#include <unistd.h>

using namespace vedral;
using namespace vedral::test;

namespace {

// Each test runs the main window on a folder tree made for it and checks how opening a folder,
// picking a drive or using the folder popup changes the shared state in G(), the widgets and the
// stored settings. Folders and volumes are created first, then startOn launches the window on one
// of them, and the test acts through widget signals or by calling the handlers. Because startup
// opens a folder too, counters and recorded pages are cleared or noted after startOn and compared
// as differences. The fakes record the message boxes, popups and shell calls that the window asks
// for, and can script the replies.
class BrowsingTest : public StartupTest {
protected:
    void SetUp() override
    {
        StartupTest::SetUp();
        auto b = std::make_unique<ScriptedBoxes>();
        // The raw pointer is taken before the move, because b is null afterwards. The fixture
        // keeps it only to look at the fake, which now belongs to the code it was handed to. The
        // popup and shell fakes below follow the same pattern.
        prompts = b.get();
        setMessageBoxes(std::move(b));
        // The boxes in use are now the ones behind prompts, so the inherited pointer is cleared.
        // Tests of this class must read prompts; going through boxes would dereference null.
        boxes = nullptr;
        auto p = std::make_unique<FakePopupMenus>();
        popups = p.get();
        setPopupMenus(std::move(p));
        auto s = std::make_unique<FakeShellLauncher>();
        shell = s.get();
        setShellLauncher(std::move(s));
        // Stores the value of IndexPage at the moment of the call, so a test can check both how
        // often a page was built and which one.
        testSeam().buildIndexPage_ = [this] { pagesBuilt.push_back(G().IndexPage); };
        testSeam().hideIndexGrid_ = [this] { ++gridsHidden; };
        setSetting("UserDef", "Language", "EN");
    }
    void TearDown() override
    {
        // Both hooks capture this, so they must be gone before the fixture is destroyed; a later
        // call would reach into a dead object.
        testSeam().buildIndexPage_ = nullptr;
        testSeam().hideIndexGrid_ = nullptr;
        // The last shell opening is kept per class, not per window, so it would carry over into
        // the next test unless it is set back to None.
        FrmMain::noteShellOpen(FrmMain::ShellOpenKind::None);
        StartupTest::TearDown();
        // The popup and shell fakes stay installed until the base teardown has finished, so
        // anything it triggers still meets the fakes. popups and shell must not be used after
        // this.
        setPopupMenus(nullptr);
        setShellLauncher(nullptr);
    }

    // A small real picture (BMP content whatever the name says: the format is decided by content).
    QString picture(const QString& rel) { return writePicture(env.root() + "/" + rel, {4, 3}, Qt::red); }

    // The path is stored before the start, so startup itself opens the folder. Folders, pictures
    // and volumes that the window should find at startup must therefore exist before this call.
    FrmMain& startOn(const QString& folder)
    {
        setSetting("UserDef", "Path", folder);
        return start();
    }

    // Appends a volume to the fake's list. The returned reference points into that list and holds
    // only until the list changes again. The window starts with one entry, "/", so the first
    // volume added becomes entry 1 of the drive list.
    DriveInfo& addVolume(const QString& mount, int type, const QString& label = {}, bool ready = true,
                         const QString& device = {})
    {
        DriveInfo d;
        d.mountPoint = mount;
        d.device = device;
        d.type = type;
        d.label = label;
        d.ready = ready;
        drivesFake->list << d;
        return drivesFake->list.last();
    }
    // Without a disc there is no mount point, so the device path is the only text that can name
    // the drive.
    void addEmptyOptical() { addVolume(QString(), DriveCDRom, QString(), false, QStringLiteral("/dev/sr0")); }

    // A user's double click on a row of the folder list, by the row's text.
    void doubleClickFolder(FrmMain& m, const QString& name)
    {
        const auto items = m.Dir1->findItems(name, Qt::MatchExactly);
        // In a helper this assertion leaves only the helper, not the test that called it; the test
        // goes on and fails on its later checks.
        ASSERT_FALSE(items.isEmpty()) << name.toStdString();
        // The open folder has a row of its own above its subfolders and may have the same name as
        // one of them, so the last match is taken. Scrolling comes first because the click needs a
        // rectangle inside the visible area.
        m.Dir1->scrollToItem(items.last());
        QTest::mouseDClick(m.Dir1->viewport(), Qt::LeftButton, {}, m.Dir1->visualItemRect(items.last()).center());
    }
    // Compares full paths, while doubleClickFolder goes by the row's text. The result -99 cannot
    // be mistaken for a position in the list, so a test can also use it to prove that a folder is
    // not listed.
    int indexOfSubfolder(FrmMain& m, const QString& path)
    {
        for (int i = 0; i < m.Dir1->ListCount(); ++i)
            if (m.Dir1->List(i) == path)
                return i;
        return -99;
    }
    // The user picks entry i of the drive list.
    void pickDrive(FrmMain& m, int i) { emit m.Drive1->activated(i); }

    ScriptedBoxes* prompts = nullptr;
    FakePopupMenus* popups = nullptr;
    FakeShellLauncher* shell = nullptr;
    std::vector<int> pagesBuilt;
    int gridsHidden = 0;
};

} // namespace

TEST_F(BrowsingTest, DoubleClickingASubfolderOpensIt)
{
    const QString top = env.mkdir("pics");
    picture("pics/top.jpg");
    const QString sub = env.mkdir("pics/holiday");
    picture("pics/holiday/b.jpg");
    picture("pics/holiday/a.bmp");
    env.write("pics/holiday/notes.txt", "x");
    FrmMain& m = startOn(top);
    // The slideshow is switched on so that the folder change has something to end; its checkbox,
    // flag and timer are all checked below.
    m.ChkCicle->setValue(1);
    ASSERT_TRUE(G().CycleOn);
    // Startup has already opened a folder, so what it recorded is dropped before the double click.
    pagesBuilt.clear();
    gridsHidden = 0;
    const int changes = FrmMainProbe::browsing(m).dirChangeCount();

    doubleClickFolder(m, "holiday");

    EXPECT_EQ(FrmMainProbe::browsing(m).dirChangeCount(), changes + 1);
    EXPECT_EQ(m.ChkCicle->Value(), 0);
    EXPECT_FALSE(G().CycleOn);
    EXPECT_FALSE(m.TimerImage->isRunning());
    EXPECT_EQ(G().CurFolder, sub);
    EXPECT_EQ(FrmMainProbe::ListFolder(m), sub);
    EXPECT_EQ(G().GrabFolder, sub);
    // b.jpg was written before a.bmp, so this order shows sorting by name rather than by creation,
    // and notes.txt is left out as no picture.
    EXPECT_EQ(G().FileList, QStringList({"a.bmp", "b.jpg"}));
    EXPECT_EQ(m.CboURL->Text(), sub);
    // Entry 0 of the history holds the folder opened last.
    EXPECT_EQ(stored("URL", "0"), sub);
    EXPECT_EQ(G().CurFile, "a.bmp") << "the first file is shown";
    EXPECT_EQ(m.Caption(), " a.bmp  - Vedral ");
    EXPECT_EQ(pagesBuilt, std::vector<int>{0});
    EXPECT_EQ(gridsHidden, 1);
    EXPECT_EQ(FrmMainProbe::WorkPath(m), "");
    EXPECT_TRUE(G().EventsOn);
    EXPECT_FALSE(FrmMainProbe::UrlBusy(m));
    EXPECT_EQ(vb::Screen().MousePointer(), vb::vbDefault);
    EXPECT_TRUE(prompts->calls.empty());
}

TEST_F(BrowsingTest, FolderOpenedByThePathBoxIsNotAddedToTheHistory)
{
    const QString top = env.mkdir("pics");
    const QString sub = env.mkdir("pics/sub");
    FrmMain& m = startOn(top);
    // Startup may have written the history. Once it is emptied, "<missing>" at the end proves that
    // this folder change stored nothing.
    settings->data["URL"].clear();
    G().SkipUrlInsert = true;
    m.Dir1->setPath(sub);
    EXPECT_EQ(G().CurFolder, sub);
    // The folder change clears the flag itself. If it stayed set, the next folder opened in
    // another way would be missing from the history too.
    EXPECT_FALSE(G().SkipUrlInsert) << "one-shot";
    EXPECT_EQ(stored("URL", "0"), "<missing>");
}

TEST_F(BrowsingTest, TheRootFolderIsCurFolderWithItsOwnSpelling)
{
    FrmMain& m = startOn(env.mkdir("pics"));
    m.Dir1->setPath("/");
    // The root is the one path that ends in its separator; cutting that off as for other folders
    // would leave an empty string.
    EXPECT_EQ(G().CurFolder, "/");
    EXPECT_EQ(stored("URL", "0"), "/");
}

TEST_F(BrowsingTest, ParentButtonOpensTheEntryAboveTheHighlightedOne)
{
    const QString top = env.mkdir("tree");
    const QString s1 = env.mkdir("tree/s1");
    const QString s2 = env.mkdir("tree/s2");
    FrmMain& m = startOn(top);

    // Subfolder 2 highlighted: subfolder 1 opens.
    m.Dir1->setListIndex(indexOfSubfolder(m, s2));
    // s1 is entry 0 and s2 is entry 1, so going up from 1 lands on 0 and opens s1 rather than the
    // parent.
    m.cmdUp_Click();
    EXPECT_EQ(G().CurFolder, s1);

    // The first subfolder highlighted: the entry above is the open folder itself, nothing changes.
    m.Dir1->setPath(top);
    const int changes = FrmMainProbe::browsing(m).dirChangeCount();
    m.Dir1->setListIndex(indexOfSubfolder(m, s1));
    m.cmdUp_Click();
    EXPECT_EQ(FrmMainProbe::browsing(m).dirChangeCount(), changes);
    EXPECT_EQ(G().CurFolder, top);

    // Nothing highlighted: the parent.
    m.Dir1->setPath(s2);
    // Opening s2 leaves no subfolder highlighted, so the button goes from tree/s2 to tree.
    m.cmdUp_Click();
    EXPECT_EQ(G().CurFolder, top);
    EXPECT_EQ(m.focusWidget(), m.CboType);
}

TEST_F(BrowsingTest, ParentButtonAtTheRootDoesNothing)
{
    FrmMain& m = startOn(env.mkdir("pics"));
    m.Dir1->setPath("/");
    // Counted after the move to the root, because that move is a folder change itself.
    const int changes = FrmMainProbe::browsing(m).dirChangeCount();
    m.cmdUp_Click();
    EXPECT_EQ(m.Dir1->Path(), "/");
    EXPECT_EQ(FrmMainProbe::browsing(m).dirChangeCount(), changes);
    EXPECT_TRUE(prompts->calls.empty());
}

TEST_F(BrowsingTest, OpticalDriveWithoutADiscAsksRetryOrCancel)
{
    const QString top = env.mkdir("pics");
    addEmptyOptical();
    FrmMain& m = startOn(top);
    // The two entries are "/" and the empty drive. A drive without a disc is still listed,
    // otherwise it could not be picked.
    ASSERT_EQ(m.Drive1->ListCount(), 2);
    const int changes = FrmMainProbe::browsing(m).dirChangeCount();

    // The calls are numbered from 1: the first box gets Retry, the second Cancel. Replying Retry
    // each time would never end, as the drive stays empty.
    prompts->answer = [](int n, const QString&) { return n == 1 ? vbRetry : vbCancel; };
    pickDrive(m, 1);

    ASSERT_EQ(prompts->calls.size(), 2u) << "Retry asks again while the drive stays empty";
    EXPECT_EQ(prompts->calls[0].text, "Drive /dev/sr0 Not Ready ...");
    EXPECT_EQ(prompts->calls[0].style, 293);
    EXPECT_EQ(G().MsgStyle, 293);
    EXPECT_EQ(G().MsgAnswer, vbCancel);
    EXPECT_EQ(m.DriveOfList(), FrmMainProbe::AppDrive(m));
    EXPECT_EQ(m.Drive1->Drive(), "/");
    EXPECT_EQ(FrmMainProbe::browsing(m).dirChangeCount(), changes) << "going back to AppDrive is no folder change";
    EXPECT_EQ(G().CurFolder, top);
    EXPECT_TRUE(G().EventsOn);
    EXPECT_EQ(vb::Screen().MousePointer(), vb::vbDefault);
}

TEST_F(BrowsingTest, RetryAfterTheDiscWentInOpensItsRoot)
{
    const QString cd = env.mkdir("media/cdrom");
    picture("media/cdrom/disc.jpg");
    addEmptyOptical();
    FrmMain& m = startOn(env.mkdir("pics"));
    // The reply plays the user who puts a disc in while the box is open: the drive gets its mount
    // point, label and ready state before Retry is returned. The check that follows Retry then
    // succeeds, so there is one box and not two.
    prompts->answer = [&](int, const QString&) {
        DriveInfo& d = drivesFake->list.last();
        d.mountPoint = cd;
        d.label = "HOLIDAY";
        d.ready = true;
        return vbRetry;
    };
    pickDrive(m, 1);
    ASSERT_EQ(prompts->calls.size(), 1u);
    // The picked entry had no mount point when it was chosen, so the folder to open must be looked
    // up again after the retry.
    EXPECT_EQ(G().CurFolder, cd);
    EXPECT_EQ(G().FileList, QStringList{"disc.jpg"});
    EXPECT_EQ(m.Drive1->Drive(), cd + " [HOLIDAY]") << "the drive list is read again with the disc";
}

TEST_F(BrowsingTest, DriveWhoseRootCannotBeReadGivesTheReadingError)
{
    const QString usb = env.mkdir("media/usb");
    addVolume(usb, DriveRemovable, "STICK");
    FrmMain& m = startOn(env.mkdir("pics"));
    // The volume still counts as ready, so the change passes that check and fails only at reading
    // the root. That is why the box reports a reading error and not "Not Ready". Removing the
    // folder before startOn would not test an entry that went stale.
    QDir(usb).removeRecursively(); // the volume's folder went away under the list
    pickDrive(m, 1);
    ASSERT_EQ(prompts->calls.size(), 1u);
    EXPECT_EQ(prompts->calls[0].text, "Error reading Drive " + usb);
    EXPECT_EQ(prompts->calls[0].style, 293);
    // The drive has a label, so the list stays on it; no folder was opened.
    EXPECT_EQ(m.DriveOfList(), usb);
    EXPECT_EQ(G().CurFolder, env.root() + "/pics");
    EXPECT_TRUE(G().EventsOn);
}

TEST_F(BrowsingTest, DriveThatStopsBeingReadyDuringTheChangeAsksAndCancelLeavesTheListEmpty)
{
    const QString cd = env.mkdir("media/cd");
    picture("media/cd/a.jpg");
    addVolume(cd, DriveCDRom, "DISC", true, "/dev/sr0");
    const QString top = env.mkdir("pics");
    picture("pics/p.jpg");
    FrmMain& m = startOn(top);
    // The disc becomes unreadable while the change yields.
    QTimer::singleShot(0, [&] { drivesFake->list.last().ready = false; });
    m.Dir1->setPath(cd);
    ASSERT_EQ(prompts->calls.size(), 1u);
    EXPECT_EQ(prompts->calls[0].text, "Drive " + cd + " [DISC] Not Ready ...");
    // A folder list without files holds one empty string, so it must be compared with
    // QStringList{""} and not with an empty QStringList.
    EXPECT_EQ(G().FileList, QStringList{""}) << "the list stays empty";
    EXPECT_EQ(G().CurFolder, top);
    // A cancelled change has to release its working path, busy flag and event switch as a finished
    // one does; a leftover would disturb the next change.
    EXPECT_EQ(FrmMainProbe::WorkPath(m), "");
    EXPECT_FALSE(FrmMainProbe::UrlBusy(m));
    EXPECT_TRUE(G().EventsOn);

    // Retry once the disc can be read again goes on with the change.
    prompts->calls.clear();
    // Going back to top makes the next setPath(cd) a real change again. The disc is still
    // unreadable here, and the single box counted at the end shows that this step asks nothing.
    m.Dir1->setPath(top);
    drivesFake->list.last().ready = true;
    QTimer::singleShot(0, [&] { drivesFake->list.last().ready = false; });
    // The drive must be ready again before Retry is returned, or the same question would come
    // back.
    prompts->answer = [&](int, const QString&) {
        drivesFake->list.last().ready = true;
        return vbRetry;
    };
    m.Dir1->setPath(cd);
    EXPECT_EQ(prompts->calls.size(), 1u);
    EXPECT_EQ(G().CurFolder, cd);
    EXPECT_EQ(G().FileList, QStringList{"a.jpg"});
}

TEST_F(BrowsingTest, ScrollingTheDriveListGoesThroughAppDrive)
{
    const QString usb = env.mkdir("media/usb");
    addVolume(usb, DriveRemovable, "STICK");
    FrmMain& m = startOn(env.mkdir("pics"));
    int changes = FrmMainProbe::browsing(m).dirChangeCount();
    m.Drive1_Scroll(); // on AppDrive: nothing
    EXPECT_EQ(FrmMainProbe::browsing(m).dirChangeCount(), changes);

    pickDrive(m, 1);
    EXPECT_EQ(G().CurFolder, usb);
    changes = FrmMainProbe::browsing(m).dirChangeCount();
    m.Drive1_Scroll();
    // Starting on the stick, the scroll opens the root of AppDrive (+1) and then the stick again
    // (+1), so the folder ends up as it was and only the counter shows the detour.
    EXPECT_EQ(FrmMainProbe::browsing(m).dirChangeCount(), changes + 2) << "to the root of AppDrive and back";
    EXPECT_EQ(G().CurFolder, usb);
    EXPECT_EQ(m.DriveOfList(), usb);
}

TEST_F(BrowsingTest, DriveListFollowsTheFolderListIntoAnotherVolume)
{
    const QString usb = env.mkdir("media/usb");
    addVolume(usb, DriveRemovable, "STICK");
    FrmMain& m = startOn(env.mkdir("pics"));
    ASSERT_EQ(m.DriveOfList(), "/");
    // This opens the media folder above the mount point, so the stick appears as an ordinary
    // subfolder that can be double-clicked.
    m.Dir1->setPath(usb + "/..");
    doubleClickFolder(m, "usb");
    EXPECT_EQ(G().CurFolder, usb);
    // The path lies below both "/" and the stick's mount point; the deeper one decides which drive
    // is shown.
    EXPECT_EQ(m.Drive1->Drive(), usb + " [STICK]");
    m.Dir1->setPath(env.root());
    EXPECT_EQ(m.Drive1->Drive(), "/");
}

TEST_F(BrowsingTest, TestsOfDrivesByText)
{
    const QString cd = env.mkdir("media/cd");
    const QString net = env.mkdir("mnt/share");
    addVolume(cd, DriveCDRom, "DISC", true, "/dev/sr1");
    addVolume(net, DriveNetwork);
    addEmptyOptical();
    FrmMain& m = startOn(env.mkdir("pics"));
    struct Case {
        QString text;
        bool ready, optical;
    };
    // The text may be a mount point, a path below it, a mount point with its label or a bare
    // device. The paths photos/x.jpg and a/b were never created, so the answer depends on the
    // volume and not on whether the file exists. /dev/sr0 shows that the two tests are
    // independent: it is optical but not ready.
    const Case cases[] = {
        {"/", true, false},
        {env.root() + "/pics", true, false},
        {cd, true, true},
        {cd + "/photos/x.jpg", true, true},
        {cd + " [DISC]", true, true},
        {net + "/a/b", true, false},
        {"/dev/sr0", false, true},
        {"nowhere", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(m.Testa_CDPronto(c.text), c.ready) << c.text.toStdString();
        EXPECT_EQ(m.Testa_CDRom(c.text), c.optical) << c.text.toStdString();
    }
}

TEST_F(BrowsingTest, RightClickOnTheFolderListPausesTheSlideshowUntilTheToolbarIsClicked)
{
    const QString top = env.mkdir("pics");
    picture("pics/a.jpg");
    picture("pics/b.jpg");
    FrmMain& m = startOn(top);
    m.ChkCicle->setValue(1);
    ASSERT_TRUE(m.TimerImage->isRunning());

    // Dismissed popup: the slideshow stays paused.
    QTest::mousePress(m.Dir1->viewport(), Qt::RightButton, {}, QPoint(5, 5));
    QTest::mouseRelease(m.Dir1->viewport(), Qt::RightButton, {}, QPoint(5, 5));
    ASSERT_EQ(popups->popups.size(), 1u);
    const auto& p = popups->popups[0];
    EXPECT_EQ(p.menuName, "DIRPOPUP");
    ASSERT_NE(p.item("mnuDirOpen"), nullptr);
    EXPECT_TRUE(p.item("mnuDirOpen")->isDefault);
    EXPECT_NE(p.item("mnuDirExpl"), nullptr);
    EXPECT_FALSE(m.TimerImage->isRunning());
    // Paused is not the same as off: the timer has stopped with interval 0, but CycleOn stays
    // true, and that is what lets a later click start it again.
    EXPECT_EQ(m.TimerImage->Interval(), 0);
    EXPECT_TRUE(G().CycleOn);

    // A click on the toolbar frame's empty space restarts it.
    QTest::mouseClick(m.Frame1, Qt::LeftButton, {}, QPoint(m.Frame1->width() - 1, m.Frame1->height() - 1));
    EXPECT_TRUE(m.TimerImage->isRunning());
    // SlideSeconds is in seconds and the timer interval in milliseconds, so the pause's 0 must be
    // replaced by the full value.
    EXPECT_EQ(m.TimerImage->Interval(), G().SlideSeconds * 1000);

    // A left press pauses too; a later command that restarts (a filter change) runs it again.
    QTest::mousePress(m.Dir1->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(m.Dir1->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(m.TimerImage->isRunning());
    // Entry 3 is the JPG filter. Both pictures pass it, so the rebuilt list still has something
    // for the slideshow to show.
    m.CboType->setListIndex(3);
    EXPECT_TRUE(m.TimerImage->isRunning());

    // With the slideshow off, the frame click starts nothing.
    m.ChkCicle->setValue(0);
    m.Frame1_Click();
    EXPECT_FALSE(m.TimerImage->isRunning());
}

TEST_F(BrowsingTest, PopupOpensOrExploresTheHighlightedFolder)
{
    const QString top = env.mkdir("pics");
    const QString sub = env.mkdir("pics/sub");
    FrmMain& m = startOn(top);
    m.Dir1->setListIndex(indexOfSubfolder(m, sub));

    popups->choices = {"mnuDirExpl"};
    // One scripted result covers one shell call. The second call below has none left and gets
    // SE_OK.
    shell->results = {SE_ERR_NOASSOC};
    m.Dir1_MouseDown(2, 0, 0, 0);
    ASSERT_EQ(shell->calls.size(), 1u);
    EXPECT_EQ(shell->calls[0].verb, "Explore");
    EXPECT_EQ(shell->calls[0].target, sub);
    EXPECT_EQ(FrmMainProbe::browsing(m).exploreShellResult(), SE_ERR_NOASSOC);
    EXPECT_EQ(FrmMain::lastShellOpen(), FrmMain::ShellOpenKind::None) << "nothing was opened";
    EXPECT_TRUE(prompts->calls.empty()) << "no message when the shell fails";

    // The choice has to be set again for each popup, since the fake uses it up.
    popups->choices = {"mnuDirExpl"};
    m.Dir1_MouseDown(2, 0, 0, 0);
    EXPECT_EQ(FrmMainProbe::browsing(m).exploreShellResult(), SE_OK);
    EXPECT_EQ(FrmMain::lastShellOpen(), FrmMain::ShellOpenKind::Folder);
    // Exploring hands the folder to the shell and leaves the program's own folder alone; only
    // mnuDirOpen changes it.
    EXPECT_EQ(G().CurFolder, top);

    popups->choices = {"mnuDirOpen"};
    m.Dir1_MouseDown(2, 0, 0, 0);
    EXPECT_EQ(G().CurFolder, sub);
}

TEST_F(BrowsingTest, PopupOpenOfAFolderThatWentAwayShowsTheListAgain)
{
    const QString top = env.mkdir("pics");
    const QString sub = env.mkdir("pics/gone");
    FrmMain& m = startOn(top);
    m.Dir1->setListIndex(indexOfSubfolder(m, sub));
    // The folder is removed after it was highlighted, so the list still offers an entry that no
    // longer exists on disk.
    QDir(sub).removeRecursively();
    m.mnuDirOpen_Click();
    EXPECT_EQ(G().CurFolder, top);
    // A count of 0 shows that the list was read again; the old list would still have one entry.
    EXPECT_EQ(m.Dir1->ListCount(), 0);
    EXPECT_TRUE(prompts->calls.empty());
}

TEST_F(BrowsingTest, SymbolicLinkLoopsOpenLikeFolders)
{
    const QString top = env.mkdir("loop");
    picture("loop/a.jpg");
    // A relative target is resolved from the folder that holds the link, so self leads back to
    // top, at any depth.
    ASSERT_EQ(::symlink(".", QFile::encodeName(top + "/self").constData()), 0);
    ASSERT_EQ(::symlink("knot", QFile::encodeName(top + "/knot").constData()), 0); // a link to itself
    FrmMain& m = startOn(top);
    EXPECT_EQ(indexOfSubfolder(m, top + "/knot"), -99) << "a link to itself is no folder";
    // The path grows with each step, to loop/self, loop/self/self and loop/self/self/self.
    // CurFolder must keep the way the folder was reached; resolving the links would give loop each
    // time.
    QString expected = top;
    for (int i = 0; i < 3; ++i) {
        m.Dir1->setListIndex(indexOfSubfolder(m, expected + "/self"));
        m.mnuDirOpen_Click();
        expected += "/self";
        EXPECT_EQ(G().CurFolder, expected);
        EXPECT_EQ(G().FileList, QStringList{"a.jpg"});
    }
    EXPECT_TRUE(prompts->calls.empty());
}

TEST_F(BrowsingTest, UnreadableFolderOpensWithNoFiles)
{
    // Root can read the folder whatever its permissions, so the case cannot be set up there.
    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not restrict root";
    const QString top = env.mkdir("pics");
    const QString locked = env.mkdir("pics/locked");
    picture("pics/locked/a.jpg");
    FrmMain& m = startOn(top);
    QFile::setPermissions(locked, QFileDevice::WriteOwner);
    m.Dir1->setPath(locked);
    // The permissions come back before the checks, so the temporary tree can be removed even when
    // one of them fails.
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(G().CurFolder, locked);
    EXPECT_EQ(G().FileList, QStringList{""});
    EXPECT_FALSE(m.cmdNext->Enabled());
    EXPECT_TRUE(prompts->calls.empty());
}

TEST_F(BrowsingTest, VolumeUnmountedUnderTheProgramAsksAndFallsBackToAppDrive)
{
    const QString usb = env.mkdir("media/usb");
    picture("media/usb/a.jpg");
    addVolume(usb, DriveRemovable, "STICK", true, "/dev/sdb1");
    FrmMain& m = startOn(env.mkdir("pics"));
    pickDrive(m, 1);
    ASSERT_EQ(G().CurFolder, usb);
    // Only the volume entry goes; the folder and a.jpg stay on disk. The box below therefore comes
    // from the drive check, not from a failed read.
    drivesFake->list.removeLast(); // unmounted; the drive list still holds the entry

    // The refresh names the drive; Cancel leaves the list as it was, on AppDrive.
    m.cmdRefr_Click();
    ASSERT_EQ(prompts->calls.size(), 1u);
    EXPECT_EQ(prompts->calls[0].text, "Drive " + usb + " Not Ready ...");
    // The refresh asks before it touches the list, so Cancel keeps the old files although the
    // drive list has moved to AppDrive.
    EXPECT_EQ(G().FileList, QStringList{"a.jpg"});
    EXPECT_EQ(m.DriveOfList(), FrmMainProbe::AppDrive(m));
    EXPECT_FALSE(G().KeepMovie);
    EXPECT_TRUE(G().EventsOn);

    // Picking the stale entry again asks the same way.
    prompts->calls.clear();
    pickDrive(m, 1);
    ASSERT_EQ(prompts->calls.size(), 1u);
    EXPECT_EQ(prompts->calls[0].text, "Drive " + usb + " Not Ready ...");
    EXPECT_EQ(m.DriveOfList(), FrmMainProbe::AppDrive(m));
    // The open folder does not follow the drive list back: after Cancel, CurFolder is still on the
    // stick while the list shows AppDrive.
    EXPECT_EQ(G().CurFolder, usb);
}

namespace {

// The reload is handed the shown name itself (g.CurFile), which it rewrites while it scans the folder.
TEST_F(BrowsingTest, ReloadGivenTheShownNameItselfKeepsThatFileShown)
{
    picture(QStringLiteral("pics/a.bmp"));
    picture(QStringLiteral("pics/b.bmp"));
    picture(QStringLiteral("pics/c.bmp"));
    FrmMain& m = startOn(env.root() + "/pics");
    // b.bmp is the middle one of three, so a reload that lost the name and fell back to the first
    // or last file would show a.bmp or c.bmp.
    m.Mostra_Image(false, QStringLiteral("b.bmp"), QString(), false, 0);
    ASSERT_EQ(G().CurFile, QStringLiteral("b.bmp"));
    m.Carica_ListaImages(G().CurFile);
    EXPECT_EQ(G().CurFile, QStringLiteral("b.bmp"));
}

} // namespace

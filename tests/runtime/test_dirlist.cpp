/*
 * Drives a folder list box and a drive list box with property calls, synthetic clicks and keys,
 * and checks paths, indexes, error numbers and event counts. The folder tests run on a real
 * temporary tree, while the drive tests feed the box from a fake drive list that a test can edit
 * while the box is alive. Event callbacks only bump counters, so a test resets them after its
 * setup and then compares totals. The drive source and the current folder belong to the whole
 * process, so the fixtures put them back in their destructors.
 */
#include "common/TestEnv.h"
#include "fakes/FakeDrives.h"
#include "runtime/DirListBox.h"
#include "runtime/DriveListBox.h"
#include "runtime/VbError.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFile>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace vedral;

namespace {

// Turns a thrown VbError into its number and gives 0 when f returns normally, so a single
// comparison proves both that a call failed and how. Exceptions of another type pass through and
// fail the test.
int errorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const vb::VbError& e) {
        return e.number();
    }
    return 0;
}

// Without an explicit device the name is derived from the mount point: drive("/home", DriveFixed)
// gets "dev:/home". An entry with an empty mount point should name its device, or two such entries
// would share "dev:".
DriveInfo drive(const QString& mp, int type, bool ready = true, const QString& label = {}, const QString& dev = {})
{
    DriveInfo d;
    d.mountPoint = mp;
    d.device = dev.isEmpty() ? "dev:" + mp : dev;
    d.type = type;
    d.ready = ready;
    d.label = label;
    return d;
}

// Hands the fake over to the process-wide drive source and returns a pointer that owns nothing.
// The pointer is read before the move, which leaves the local empty, and is of use only while this
// fake is the installed one.
FakeDrives* installFake(QList<DriveInfo> list)
{
    auto fake = std::make_unique<FakeDrives>();
    fake->list = std::move(list);
    FakeDrives* raw = fake.get();
    setDrives(std::move(fake));
    return raw;
}

// A folder tree with names that sort differently by bytes, by case and naturally.
class DirListTest : public ::testing::Test {
protected:
    // Byte order would put "Img2" before "alpha", and plain caseless order would put "img10"
    // before "Img2"; only natural order gives alpha, img1, Img2, img10. One link leads to a folder
    // and the other to a missing name, so the list has to look at where a link ends.
    DirListTest()
    {
        tree = env.mkdir("pics/tree");
        for (const char* n : {"img10", "Img2", "img1", "alpha", ".hidden"})
            env.mkdir(QString("pics/tree/") + n);
        env.write("pics/tree/zfile.txt", "x");
        QFile::link(tree + "/alpha", tree + "/linkdir");
        QFile::link(tree + "/gone", tree + "/broken");
        dir.Change = [this] { ++changes; };
        dir.Click = [this] { ++clicks; };
        dir.resize(300, 400);
    }
    // The body runs before the members are destroyed, so a test that made the tree its current
    // folder has left it by the time env goes away.
    ~DirListTest() override
    {
        setDrives(nullptr);
        QDir::setCurrent(startDir);
    }

    // Collects indexes 0 to ListCount() - 1 only. The open folder and its ancestors sit at
    // negative indexes and are left out.
    QStringList subfolders() const
    {
        QStringList out;
        for (int i = 0; i < dir.ListCount(); ++i)
            out << dir.List(i);
        return out;
    }
    // Converts a list index, which can be negative, into a widget row. count() includes the
    // ancestor rows and ListCount() does not, so their difference is the row of index 0. With 5
    // rows above the subfolders, index 2 is row 7 and index -1, the open folder, is row 4. The
    // result depends on the folder open now, so work it out again after each change of path.
    QPoint rowCenter(int index) const
    {
        const int row = index + (dir.count() - dir.ListCount());
        return dir.visualItemRect(dir.item(row)).center();
    }

    // Members are initialised in this order, so the starting folder is noted before env is built,
    // and the box is destroyed before env.
    const QString startDir = QDir::currentPath();
    test::TestEnv env{false};
    QString tree;
    vb::DirListBox dir;
    int changes = 0, clicks = 0;
};

} // namespace

TEST_F(DirListTest, OpensAFolderWithItsAncestorsAndSubfoldersInNaturalOrder)
{
    dir.setPath(tree);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(dir.Path(), tree);
    EXPECT_EQ(dir.ListIndex(), -1);
    EXPECT_EQ(dir.List(-1), tree);
    EXPECT_EQ(dir.List(-2), QFileInfo(tree).path());
    // Folders only, hidden ones and dangling links left out, a link to a folder kept.
    EXPECT_EQ(subfolders(),
              QStringList({tree + "/alpha", tree + "/img1", tree + "/Img2", tree + "/img10", tree + "/linkdir"}));

    // The ancestors go up to "/" and stop there.
    const int depth = tree.count('/');
    // Each "/" in an absolute path stands for one ancestor. For "/a/b" the depth is 2: -1 is
    // "/a/b", -2 is "/a" and -3, which is -(2 + 1), is "/". One index lower is out of range.
    EXPECT_EQ(dir.List(-(depth + 1)), "/");
    EXPECT_EQ(errorOf([&] { dir.List(-(depth + 2)); }), vb::ErrSubscript);
    EXPECT_EQ(errorOf([&] { dir.List(dir.ListCount()); }), vb::ErrSubscript);
    EXPECT_EQ(dir.count(), depth + 1 + dir.ListCount());
}

TEST_F(DirListTest, TheSameFolderSpelledAnyWayRaisesNoChange)
{
    dir.setPath(tree);
    // The first setPath raised a Change of its own, so counting starts again here.
    changes = 0;
    for (const QString& same : {tree, tree + "/", tree + "/alpha/..", tree + "//"}) {
        SCOPED_TRACE(same.toStdString());
        dir.setPath(same);
        EXPECT_EQ(changes, 0);
        EXPECT_EQ(dir.Path(), tree);
    }
    // A relative path is resolved against the current folder, and Path() gives back the absolute
    // form.
    QDir::setCurrent(tree);
    dir.setPath("alpha");
    EXPECT_EQ(dir.Path(), tree + "/alpha");
    EXPECT_EQ(changes, 1);
    // Letter case counts: these are different folders, and one of them does not exist.
    EXPECT_EQ(errorOf([&] { dir.setPath(tree + "/ALPHA"); }), vb::ErrPathNotFound);
}

// The bad paths are a missing name, a plain file, a dangling link, a path that runs through a
// file, and an empty string. The path is compared after each one, while a single check of the
// counter at the end covers them together.
TEST_F(DirListTest, MissingFoldersAndFilesRaise76AndChangeNothing)
{
    dir.setPath(tree);
    changes = 0;
    for (const QString& bad :
         {tree + "/nothere", tree + "/zfile.txt", tree + "/broken", tree + "/zfile.txt/x", QString()}) {
        SCOPED_TRACE(bad.toStdString());
        EXPECT_EQ(errorOf([&] { dir.setPath(bad); }), vb::ErrPathNotFound);
        EXPECT_EQ(dir.Path(), tree);
    }
    EXPECT_EQ(changes, 0);
}

TEST_F(DirListTest, AtTheRootTheParentEntryDoesNotExist)
{
    dir.setPath("/");
    EXPECT_EQ(dir.Path(), "/");
    EXPECT_EQ(dir.List(-1), "/");
    EXPECT_EQ(errorOf([&] { dir.List(-2); }), vb::ErrSubscript);
    // The parent button reads List(ListIndex - 1): at the root it fails and the caller ignores it.
    EXPECT_EQ(errorOf([&] { dir.setPath(dir.List(dir.ListIndex() - 1)); }), vb::ErrSubscript);
    // Joining the root and a name with a further separator would give "//etc" instead of "/etc".
    for (int i = 0; i < dir.ListCount(); ++i)
        EXPECT_TRUE(dir.List(i).startsWith('/') && !dir.List(i).startsWith("//")) << dir.List(i).toStdString();
}

TEST_F(DirListTest, TheHighlightDecidesTheEntryOneIndexLower)
{
    dir.setPath(tree);
    dir.setListIndex(1);
    EXPECT_EQ(clicks, 1);
    // The highlight is on 1 (img1), so the argument is 0, which is alpha. Opening List(ListIndex()
    // - 1) is thus a step up from the highlighted row.
    EXPECT_EQ(dir.List(dir.ListIndex() - 1), tree + "/alpha");
    // Setting the index it already has raises no second Click.
    dir.setListIndex(1);
    EXPECT_EQ(clicks, 1);
    dir.setListIndex(0);
    EXPECT_EQ(dir.List(dir.ListIndex() - 1), tree); // the open folder: setting it changes nothing
    dir.setPath(dir.List(dir.ListIndex() - 1));
    EXPECT_EQ(changes, 1);
    // From -1 the same expression asks for -2, the parent. Once that is open, the highlight is
    // back at -1, now standing for the parent itself.
    dir.setListIndex(-1);
    dir.setPath(dir.List(dir.ListIndex() - 1));
    EXPECT_EQ(dir.Path(), QFileInfo(tree).path());
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(dir.ListIndex(), -1);
    // An index out of range gives a different error when assigned to ListIndex than when passed to
    // List(). The value -100 lies below the ancestors as long as the tree is less than 99 levels
    // deep.
    EXPECT_EQ(errorOf([&] { dir.setListIndex(dir.ListCount()); }), vb::ErrInvalidProperty);
    EXPECT_EQ(errorOf([&] { dir.setListIndex(-100); }), vb::ErrInvalidProperty);
}

TEST_F(DirListTest, UserClicksMoveTheHighlightAndADoubleClickOpensTheRow)
{
    dir.setPath(tree);
    dir.show();
    changes = 0;
    QList<int> downs;
    // Records the button of each press: 1 for left and 2 for right, which shows that the right
    // press did arrive although it moved nothing.
    dir.MouseDown = [&](int button, int, float, float) { downs << button; };

    QTest::mouseClick(dir.viewport(), Qt::LeftButton, {}, rowCenter(2));
    EXPECT_EQ(dir.ListIndex(), 2);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(changes, 0);

    // A right press is for the popup menu: the highlight stays.
    QTest::mouseClick(dir.viewport(), Qt::RightButton, {}, rowCenter(0));
    EXPECT_EQ(dir.ListIndex(), 2);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(downs, QList<int>({1, 2}));

    // A click on the highlighted row is no change of highlight.
    QTest::mouseClick(dir.viewport(), Qt::LeftButton, {}, rowCenter(2));
    EXPECT_EQ(clicks, 1);

    // Row 3 is img10. It has no subfolders, so the list is empty afterwards and the highlight is
    // on the open folder.
    QTest::mouseDClick(dir.viewport(), Qt::LeftButton, {}, rowCenter(3));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(dir.Path(), tree + "/img10");
    EXPECT_EQ(dir.ListIndex(), -1);
    EXPECT_EQ(dir.ListCount(), 0);

    // Double-clicking an ancestor opens it.
    QTest::mouseDClick(dir.viewport(), Qt::LeftButton, {}, rowCenter(-2));
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(dir.Path(), tree);
}

// The highlight starts at -1, so Down gives 0 and two Ups give -1 and -2. That makes three Clicks,
// and it shows that keys can walk into the ancestors without opening them.
TEST_F(DirListTest, KeysMoveTheHighlightWithClickButNoChange)
{
    dir.setPath(tree);
    dir.show();
    changes = 0;
    QTest::keyClick(&dir, Qt::Key_Down);
    EXPECT_EQ(dir.ListIndex(), 0);
    EXPECT_EQ(clicks, 1);
    QTest::keyClick(&dir, Qt::Key_Up);
    QTest::keyClick(&dir, Qt::Key_Up);
    EXPECT_EQ(dir.ListIndex(), -2);
    EXPECT_EQ(clicks, 3);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(dir.Path(), tree);
}

TEST_F(DirListTest, DoubleClickOnAVanishedFolderRereadsTheList)
{
    dir.setPath(tree);
    dir.show();
    changes = 0;
    // The folder is removed behind the box's back, so index 1 still shows img1 when it is
    // double-clicked. Opening it fails without a Change, and the row is gone afterwards.
    QDir(tree + "/img1").removeRecursively();
    QTest::mouseDClick(dir.viewport(), Qt::LeftButton, {}, rowCenter(1));
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(dir.Path(), tree);
    EXPECT_FALSE(subfolders().contains(tree + "/img1"));
}

TEST_F(DirListTest, RefreshRereadsAndKeepsTheHighlightOnItsFolder)
{
    dir.setPath(tree);
    dir.setListIndex(3); // img10
    changes = clicks = 0;
    env.mkdir("pics/tree/img3");
    dir.Refresh();
    EXPECT_EQ(subfolders(), QStringList({tree + "/alpha", tree + "/img1", tree + "/Img2", tree + "/img3",
                                         tree + "/img10", tree + "/linkdir"}));
    // img3 sorts in at index 3 and pushes img10 to 4. A highlight kept by number would now be on
    // img3, so the entry is compared by path. The shift of the number raises no Click.
    EXPECT_EQ(dir.List(dir.ListIndex()), tree + "/img10");
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(clicks, 0);
}

TEST_F(DirListTest, AnUnreadableFolderOpensWithNoSubfolders)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads every folder";
    const QString locked = env.mkdir("pics/locked/inner");
    // Execute permission alone lets a process enter the folder but not list it, so "inner" exists
    // and yet cannot be found.
    QFile::setPermissions(QFileInfo(locked).path(), QFileDevice::ExeOwner);
    dir.setPath(QFileInfo(locked).path());
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(dir.ListCount(), 0);
    // Without read and write permission the folder's entries could be neither listed nor removed
    // later.
    QFile::setPermissions(QFileInfo(locked).path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST_F(DirListTest, AFolderOnAnOpticalDriveWithoutADiscRaises68)
{
    dir.setPath(tree);
    changes = 0;
    // The folder exists: only the drive decides.
    installFake({drive("/", DriveFixed), drive(tree + "/alpha", DriveCDRom, false),
                 drive(tree + "/img1", DriveCDRom, true), drive("", DriveCDRom, false, {}, "/dev/sr7")});
    EXPECT_EQ(errorOf([&] { dir.setPath(tree + "/alpha"); }), vb::ErrDeviceUnavailable);
    // This drive has no mount point, so the text is matched with its device name, and the answer
    // is the drive error, not "path not found".
    EXPECT_EQ(errorOf([&] { dir.setPath("/dev/sr7"); }), vb::ErrDeviceUnavailable);
    EXPECT_EQ(dir.Path(), tree);
    EXPECT_EQ(changes, 0);
    dir.setPath(tree + "/img1"); // a disc that is there
    EXPECT_EQ(changes, 1);
}

namespace {

class DriveListTest : public ::testing::Test {
protected:
    DriveListTest()
    {
        // Covers a fixed drive with a real device name, one with the derived name, a labelled
        // disc, and an empty drive without a mount point. The fake goes in before the box is
        // created, so the box starts with these four.
        fake = installFake({drive("/", DriveFixed, true, {}, "/dev/sda1"), drive("/home", DriveFixed),
                            drive("/media/cd", DriveCDRom, true, "DISC", "/dev/sr0"),
                            drive("", DriveCDRom, false, {}, "/dev/sr1")});
        list = std::make_unique<vb::DriveListBox>();
        list->Change = [this] { ++changes; };
    }
    // The box goes first, while the drive source it reads from is still installed.
    ~DriveListTest() override
    {
        list.reset();
        setDrives(nullptr);
    }

    // Owns nothing. Tests edit fake->list through it to plug in or remove drives, and must not use
    // it after installing another fake.
    FakeDrives* fake;
    std::unique_ptr<vb::DriveListBox> list;
    int changes = 0;
};

} // namespace

TEST_F(DriveListTest, ListsTheDrivesAndStartsOnTheRoot)
{
    EXPECT_EQ(list->ListCount(), 4);
    EXPECT_EQ(list->ListIndex(), 0);
    EXPECT_EQ(list->Drive(), "/");
    // An entry shows its mount point, followed by the label in brackets if there is one. A drive
    // without a mount point shows its device name.
    EXPECT_EQ(list->List(2), "/media/cd [DISC]");
    EXPECT_EQ(list->List(3), "/dev/sr1");
    EXPECT_EQ(list->currentText(), "/");
    EXPECT_EQ(errorOf([&] { list->List(4); }), vb::ErrSubscript);
    EXPECT_EQ(errorOf([&] { list->List(-1); }), vb::ErrSubscript);
}

TEST_F(DriveListTest, SettingTheDriveRaisesChangeOnlyWhenItChanges)
{
    struct Step {
        QString text;
        QString drive; // Drive() afterwards
        int changes;   // total so far
    };
    // The steps build on each other, so each starts from the drive the last one left. A path
    // selects the drive with the longest mount point that holds it, compared by whole folder
    // names: "/media/cd/photos" stays on the disc, but "/media/cdx" falls to "/".
    const std::vector<Step> steps = {
        {"/", "/", 0},
        {"/etc/hosts", "/", 0}, // a path on the current drive
        {"/home", "/home", 1},
        {"/home/me/pics/a.jpg", "/home", 1},
        {"/media/cd [DISC]", "/media/cd [DISC]", 2},
        {"/media/cd/photos", "/media/cd [DISC]", 2},
        {"/dev/sr1", "/dev/sr1", 3},
        {"/media/cdx", "/", 4},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.text.toStdString());
        list->setDrive(s.text);
        EXPECT_EQ(list->Drive(), s.drive);
        EXPECT_EQ(list->currentText(), s.drive);
        EXPECT_EQ(changes, s.changes);
    }
    list->setDrive("/dev/sr1");
    // A drive without a disc can be the current one, and driveInfo() describes it.
    EXPECT_FALSE(list->driveInfo().ready);
    EXPECT_EQ(list->driveInfo().type, DriveCDRom);
}

TEST_F(DriveListTest, UnknownTextsRaise68AndKeepTheDrive)
{
    list->setDrive("/home");
    changes = 0;
    // A name without its leading "/" or a bare label does not select a drive, even though "/home"
    // and a disc labelled DISC are listed.
    for (const QString& bad : {QString("c:"), QString(), QString("home"), QString("DISC"), QString("media/cd")}) {
        SCOPED_TRACE(bad.toStdString());
        EXPECT_EQ(errorOf([&] { list->setDrive(bad); }), vb::ErrDeviceUnavailable);
        EXPECT_EQ(list->Drive(), "/home");
    }
    EXPECT_EQ(changes, 0);
    installFake({drive("/home", DriveFixed)}); // a list without "/" holds no other paths
    list->Refresh();
    EXPECT_EQ(errorOf([&] { list->setDrive("/etc"); }), vb::ErrDeviceUnavailable);
}

TEST_F(DriveListTest, AUserPickRaisesChange)
{
    list->show();
    // The key goes to the closed box, so a pick needs no open drop-down to raise Change.
    QTest::keyClick(list.get(), Qt::Key_Down);
    EXPECT_EQ(list->Drive(), "/home");
    EXPECT_EQ(changes, 1);
    QTest::keyClick(list.get(), Qt::Key_Up);
    EXPECT_EQ(list->Drive(), "/");
    EXPECT_EQ(changes, 2);
    QTest::keyClick(list.get(), Qt::Key_Up); // already the first entry
    EXPECT_EQ(changes, 2);
}

TEST_F(DriveListTest, TheDropDownRereadsTheDrivesAndKeepsTheCurrentOne)
{
    list->setDrive("/dev/sr1");
    changes = 0;
    // A disc arrives in sr1 and a stick is plugged in.
    fake->list[3] = drive("/media/cd1", DriveCDRom, true, "PHOTOS", "/dev/sr1");
    fake->list.append(drive("/media/usb", DriveRemovable));
    list->show();
    list->showPopup();
    EXPECT_EQ(list->ListCount(), 5);
    EXPECT_EQ(list->Drive(), "/media/cd1 [PHOTOS]");
    EXPECT_EQ(changes, 0);
    list->hidePopup();

    // The current drive went away: the list falls back on the first entry.
    fake->list.removeAt(3);
    list->Refresh();
    EXPECT_EQ(list->Drive(), "/");
}

TEST_F(DriveListTest, ScrollingTheDropDownRaisesScroll)
{
    // With 4 + 40 drives the drop-down is too long to show at once, and "/mnt/d30" is entry 34,
    // far enough down that the list must scroll to it and can still move up a step.
    for (int i = 0; i < 40; ++i)
        fake->list.append(drive(QString("/mnt/d%1").arg(i), DriveFixed));
    int scrolls = 0;
    list->Scroll = [&] { ++scrolls; };
    list->show();
    list->setDrive("/mnt/d30");
    list->showPopup(); // scrolls to the current entry by itself: no Scroll
    EXPECT_EQ(scrolls, 0);
    QScrollBar* bar = list->view()->verticalScrollBar();
    bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(scrolls, 1);
    list->hidePopup();
}

TEST_F(DirListTest, LinksToAPipeOrADeviceAreNoSubfolders)
{
    const QString fifo = tree + "/pipe";
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QFile::link(fifo, tree + "/linkpipe");
    QFile::link(QStringLiteral("/dev/null"), tree + "/linkdevice");
    // This link leads to another link, which leads to alpha, so the whole chain has to be followed
    // before the target counts as a folder.
    QFile::link(tree + "/linkdir", tree + "/linklinkdir");
    dir.setPath(tree);
    // Joined into one string, so that a failure prints both lists in readable form.
    EXPECT_EQ(subfolders().join('|').toStdString(),
              QStringList({tree + "/alpha", tree + "/img1", tree + "/Img2", tree + "/img10", tree + "/linkdir",
                           tree + "/linklinkdir"})
                  .join('|')
                  .toStdString());
    // Nor can the folder list be set to one.
    EXPECT_EQ(errorOf([&] { dir.setPath(tree + "/linkpipe"); }), vb::ErrPathNotFound);
    EXPECT_EQ(errorOf([&] { dir.setPath(tree + "/linkdevice"); }), vb::ErrPathNotFound);
    EXPECT_EQ(dir.Path(), tree);
}

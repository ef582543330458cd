// The shared file operations over real temporary folders: the real shell service with scripted answers, the
// desktop Trash under the test's own XDG_DATA_HOME, moves through a scripted folder browser.
#include "common/Immutable.h"
#include "common/TestEnv.h"
#include "core/FileOps.h"
#include "core/State.h"
#include "fakes/FakeFileDialogs.h"
#include "fakes/FakeMediaEngine.h"
#include "fakes/FakeMessageBoxes.h"
#include "fakes/FakeShellFileOps.h"
#include "mainwindow/StartupFixture.h"
#include "runtime/FileSystem.h"
#include "runtime/Globals.h"
#include "runtime/MediaPlayer.h"
#include "runtime/VbError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace vedral;
using vedral::test::Immutable;
using vedral::test::TestEnv;

namespace {

// Runs the file operations on real temporary folders and reads the results back from disk. The
// base fixture installs scripted message boxes, a scripted folder browser and the real shell
// service before a test; the test queues answers or folders, calls an operation, then checks its
// result, the bytes on disk and the recorded dialog calls. Recorded calls pile up within a test,
// so tests of several steps clear them where a count matters. Player release is checked through a
// test seam and through the main window. The last part uses raw POSIX calls, because it needs file
// names that are not valid UTF-8.
QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

class FileOpsTest : public ::testing::Test {
protected:
    // The raw pointers are taken before std::move hands the fakes over, since m and d are null
    // afterwards.
    void SetUp() override
    {
        resetProgramState();
        auto m = std::make_unique<FakeMessageBoxes>();
        boxes = m.get();
        setMessageBoxes(std::move(m));
        auto d = std::make_unique<FakeFileDialogs>();
        dialogs = d.get();
        setFileDialogs(std::move(d));
        // The real service makes the results visible on disk. Two tests replace it with
        // FakeShellFileOps to look at the calls themselves.
        setShellFileOps(makeRealShellFileOps());
        // Some tests compare Err().Number, so a number left over from earlier code must not be
        // there at the start.
        vb::Err().Clear();
    }
    // Lambdas that tests put into the window seam capture locals of the test body by reference.
    // Those locals are gone by now, so the seam is dropped first.
    void TearDown() override
    {
        setWindowSeam(nullptr);
        setShellFileOps(nullptr);
        setFileDialogs(nullptr);
        setMessageBoxes(nullptr);
        resetProgramState();
    }
    QString trashFiles() const { return env.root() + "/data/Trash/files"; }
    // The info file carries the whole trashed name plus a suffix: one.jpg in files/ belongs to
    // info/one.jpg.trashinfo.
    QString trashInfo(const QString& name) const { return env.root() + "/data/Trash/info/" + name + ".trashinfo"; }

    TestEnv env;
    // Not owned: the object belongs to the installed service, so the pointer must not be used
    // after TearDown(). The same holds for dialogs.
    FakeMessageBoxes* boxes = nullptr;
    FakeFileDialogs* dialogs = nullptr;
};

} // namespace

TEST_F(FileOpsTest, FileExistsFindsOnlyOrdinaryVisibleFilesAndNeverPatterns)
{
    const QString file = env.write("pics/a.jpg", "x");
    env.write("pics/.hidden.jpg", "x");
    env.write("pics/.cache/in-hidden-folder.jpg", "x");
    env.mkdir("pics/sub");
    const QString pics = env.root() + "/pics";
    // Being hidden is judged by the file's own name: in-hidden-folder.jpg counts although .cache
    // starts with a dot, while .hidden.jpg does not. The two patterns would both match a.jpg if
    // they were expanded, so a true result there would show that wildcards are being followed.
    const struct {
        QString path;
        bool expected;
    } cases[] = {
        {file, true},
        {pics + "/.cache/in-hidden-folder.jpg", true},
        {"", false},
        {pics + "/*.jpg", false},
        {pics + "/a.jp?", false},
        {pics + "/.hidden.jpg", false},
        {pics + "/sub", false},
        {pics + "/", false},
        {pics + "/gone.jpg", false},
        {pics + "/A.JPG", false}, // names are case-sensitive here
        {env.root() + "/no/such/folder/a.jpg", false},
    };
    // The path is printed on failure, because the line number is the same for all rows.
    for (const auto& c : cases)
        EXPECT_EQ(FileExists(c.path), c.expected) << c.path.toStdString();
}

TEST_F(FileOpsTest, CopyMakesANewFileAndKeepsItsDate)
{
    const QString src = env.write("a/photo.jpg", "picture bytes");
    // Three days back, so that a copy stamped with the current time cannot pass the date check by
    // chance.
    const QDateTime old = QDateTime::currentDateTime().addDays(-3);
    {
        // setFileTime() needs an open file. The block closes it again before the copy starts, so
        // the date is settled by then.
        QFile f(src);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.setFileTime(old, QFileDevice::FileModificationTime);
    }
    const QString target = env.mkdir("b") + "/copy.jpg";
    CopyThisFile(src, target);
    EXPECT_EQ(contents(target), "picture bytes");
    EXPECT_EQ(contents(src), "picture bytes");
    // Compared in whole seconds, so a file system that stores finer or coarser fractions does not
    // matter.
    EXPECT_EQ(QFileInfo(target).lastModified().toSecsSinceEpoch(), old.toSecsSinceEpoch());
    // The target did not exist, so there is nothing to ask and nothing to report.
    EXPECT_TRUE(boxes->calls.empty());

    // A folder as target (as the image list gives it, with its separator) receives the file under its own name.
    const QString folder = env.mkdir("c");
    CopyThisFile(src, folder + "/");
    EXPECT_EQ(contents(folder + "/photo.jpg"), "picture bytes");
}

TEST_F(FileOpsTest, CopyOntoAnExistingFileReplacesItOnlyAfterYes)
{
    const QString src = env.write("a/photo.jpg", "new");
    const QString target = env.write("b/photo.jpg", "old");

    boxes->answers = {vbNo};
    CopyThisFile(src, target);
    EXPECT_EQ(contents(target), "old");
    ASSERT_EQ(boxes->calls.size(), 1u);
    // In Visual Basic's message box flags 292 is 4 + 32 + 256: Yes and No buttons, the question
    // icon, and the second button as default.
    EXPECT_EQ(boxes->calls[0].style, 292) << "No is the default";
    EXPECT_EQ(boxes->calls[0].title, shelltext::replaceTitle());
    EXPECT_TRUE(boxes->calls[0].text.contains(target));
    // QDir::Hidden is needed here: without it a leftover whose name starts with a dot would not be
    // listed.
    EXPECT_EQ(QDir(env.root() + "/b").entryList(QDir::Files | QDir::Hidden), QStringList{"photo.jpg"})
        << "no leftover temporary file";

    boxes->answers = {vbYes};
    CopyThisFile(src, target);
    EXPECT_EQ(contents(target), "new");
    // A copy must leave the source in place, also when it replaces something.
    EXPECT_EQ(contents(src), "new");
    EXPECT_EQ(QDir(env.root() + "/b").entryList(QDir::Files | QDir::Hidden), QStringList{"photo.jpg"});
}

TEST_F(FileOpsTest, CopyOntoItselfIsRefusedAndTheFileKept)
{
    const QString src = env.write("a/photo.jpg", "only copy");
    // Yes is queued on purpose: if a replace question were asked by mistake, it would be answered
    // Yes, and damage to the only copy would show in the contents.
    boxes->answers = {vbYes, vbYes};
    // Through the folder, and through a link to the folder.
    ASSERT_TRUE(QFile::link(env.root() + "/a", env.root() + "/link"));
    // The first target is a folder, so the file's own name is added and gives a/photo.jpg again.
    // The second reaches the same file by a path that differs as text, so comparing the strings
    // alone would not be enough.
    for (const QString& target : {env.root() + "/a/", env.root() + "/link/photo.jpg"}) {
        boxes->calls.clear();
        CopyThisFile(src, target);
        EXPECT_EQ(contents(src), "only copy") << target.toStdString();
        ASSERT_EQ(boxes->calls.size(), 1u);
        EXPECT_EQ(boxes->calls[0].style, 16) << "an error, never a replace question";
    }
}

TEST_F(FileOpsTest, ACopyThatCannotBeMadeIsReportedAndLeavesNothing)
{
    const QString src = env.write("a/photo.jpg", "bytes");
    const QString missingFolder = env.root() + "/nowhere/photo.jpg";
    // The service is called directly here because its return code is part of the check.
    EXPECT_EQ(shellFileOps().Copy(src, missingFolder), 76);
    ASSERT_EQ(boxes->calls.size(), 1u);
    EXPECT_EQ(boxes->calls[0].style, 16);
    EXPECT_EQ(boxes->calls[0].title, shelltext::copyErrorTitle());
    // The missing folder must not be created on the way to the failure.
    EXPECT_FALSE(QFileInfo::exists(env.root() + "/nowhere"));

    // A folder named without its separator is a folder too, never replaced by the file.
    const QString folder = env.mkdir("b");
    // The target exists as a folder, so the file goes to b/photo.jpg and the result is 0, the same
    // as with a trailing separator.
    EXPECT_EQ(shellFileOps().Copy(src, folder), 0);
    EXPECT_EQ(contents(folder + "/photo.jpg"), "bytes");
    EXPECT_TRUE(QFileInfo(folder).isDir());
}

TEST_F(FileOpsTest, CopyOrRenameOfAMissingSourceDoesNothingAndRecordsTheError)
{
    const QString gone = env.root() + "/a/gone.jpg";
    const QString target = env.mkdir("b") + "/x.jpg";
    // With the fake in place, an empty call list proves that the source is checked before the
    // shell service is reached.
    auto fake = std::make_unique<FakeShellFileOps>();
    FakeShellFileOps* shell = fake.get();
    setShellFileOps(std::move(fake));

    CopyThisFile(gone, target);
    EXPECT_EQ(vb::Err().Number, 3013);
    // The Source texts are compared letter by letter: FileOperations:: for the copy,
    // FileOperation:: without the s for the rename.
    EXPECT_EQ(vb::Err().Source, "FileOperations::CopyThisFile");
    EXPECT_FALSE(vb::Err().Description.isEmpty());

    // Without this, the values checked after the rename could still be those of the copy.
    vb::Err().Clear();
    // A pattern as source is treated like a missing file and is not expanded. RenameThisFile
    // reports this in its result as well as in Err().
    EXPECT_EQ(RenameThisFile(env.root() + "/a/*.jpg", target), FileOutcome::Failed);
    EXPECT_EQ(vb::Err().Number, 3001);
    EXPECT_EQ(vb::Err().Source, "FileOperation::RenameThisFile");

    EXPECT_TRUE(shell->calls.empty());
    EXPECT_TRUE(boxes->calls.empty());
    EXPECT_FALSE(QFileInfo::exists(target));
}

TEST_F(FileOpsTest, RenameNeverReplacesAndMovesIntoAnotherFolder)
{
    const QString a = env.write("f/a.jpg", "A");
    const QString b = env.write("f/b.jpg", "B");

    // No answer is queued: an existing target is an error for a rename, not a question as it is
    // for a copy.
    EXPECT_EQ(RenameThisFile(a, b), FileOutcome::Failed);
    EXPECT_EQ(contents(a), "A");
    EXPECT_EQ(contents(b), "B");
    ASSERT_EQ(boxes->calls.size(), 1u);
    EXPECT_EQ(boxes->calls[0].style, 16);
    EXPECT_EQ(boxes->calls[0].title, shelltext::renameErrorTitle());

    boxes->calls.clear();
    // Names are case-sensitive here, so A.jpg is free although a.jpg exists, and the rename is not
    // taken for a clash with itself.
    EXPECT_EQ(RenameThisFile(a, env.root() + "/f/A.jpg"), FileOutcome::Done); // only the letter case changes
    EXPECT_EQ(contents(env.root() + "/f/A.jpg"), "A");
    EXPECT_FALSE(QFileInfo::exists(a));

    const QString other = env.mkdir("g") + "/moved.jpg";
    EXPECT_EQ(RenameThisFile(env.root() + "/f/A.jpg", other), FileOutcome::Done);
    EXPECT_EQ(contents(other), "A");
    EXPECT_FALSE(QFileInfo::exists(env.root() + "/f/A.jpg"));

    // A missing target folder is reported, the file stays.
    EXPECT_EQ(RenameThisFile(other, env.root() + "/nowhere/x.jpg"), FileOutcome::Failed);
    EXPECT_EQ(contents(other), "A");
    // The list was last cleared before the two renames that worked, so a size of 1 also proves
    // that those showed no message.
    EXPECT_TRUE(boxes->calls.size() == 1u && boxes->calls[0].style == 16);
}

TEST_F(FileOpsTest, RecycleLandsInTheTrashAfterTheConfirmationForOneOrSeveralFiles)
{
    const QString one = env.write("f/one.jpg", "1");
    boxes->answers = {vbYes};
    EXPECT_EQ(RecycleFiles({one}), 0);
    ASSERT_EQ(boxes->calls.size(), 1u);
    // The title depends on the number of files, so it is asked for with the same count that was
    // passed to RecycleFiles.
    EXPECT_EQ(boxes->calls[0].title, shelltext::trashTitle(1));
    EXPECT_TRUE(boxes->calls[0].text.contains("one.jpg"));
    EXPECT_FALSE(QFileInfo::exists(one));
    EXPECT_EQ(contents(trashFiles() + "/one.jpg"), "1");
    const QByteArray info = contents(trashInfo("one.jpg"));
    EXPECT_TRUE(info.contains("[Trash Info]"));
    // The slash is left out of the encoding, so the separators stay as they are and only the other
    // special characters become percent codes.
    EXPECT_TRUE(info.contains("Path=" + QUrl::toPercentEncoding(one, "/"))) << info.toStdString();

    const QString two = env.write("f/two.jpg", "2"), three = env.write("f/three.jpg", "3");
    boxes->calls.clear();
    boxes->answers = {vbYes};
    // Both files go in one call; two calls would ask twice.
    EXPECT_EQ(RecycleFiles({two, three}), 0);
    ASSERT_EQ(boxes->calls.size(), 1u) << "one confirmation for all";
    EXPECT_EQ(boxes->calls[0].title, shelltext::trashTitle(2));
    EXPECT_NE(shelltext::trashTitle(2), shelltext::trashTitle(1));
    EXPECT_TRUE(boxes->calls[0].text.contains("2"));
    EXPECT_TRUE(QFileInfo::exists(trashFiles() + "/two.jpg") && QFileInfo::exists(trashFiles() + "/three.jpg"));
    EXPECT_TRUE(QFileInfo::exists(trashInfo("two.jpg")) && QFileInfo::exists(trashInfo("three.jpg")));
}

TEST_F(FileOpsTest, RecycleAnsweredNoKeepsTheFilesAndAMissingOneIsReported)
{
    const QString a = env.write("f/a.jpg", "a"), b = env.write("f/b.jpg", "b");
    boxes->answers = {vbNo};
    // A No has its own result, different from the 0 of success, so a caller can tell that nothing
    // was removed.
    EXPECT_EQ(RecycleFiles({a, b}), OpCancelled);
    EXPECT_TRUE(QFileInfo::exists(a) && QFileInfo::exists(b));
    EXPECT_FALSE(QFileInfo::exists(trashFiles() + "/a.jpg"));

    boxes->calls.clear();
    boxes->answers = {vbYes};
    // One missing file makes the whole result non-zero although a.jpg has gone. A caller must
    // therefore not read a non-zero result as "nothing happened".
    EXPECT_NE(RecycleFiles({a, env.root() + "/f/gone.jpg"}), 0);
    EXPECT_FALSE(QFileInfo::exists(a)) << "the files that can go still go";
    // The first call is the confirmation, the second the error about the missing file.
    ASSERT_EQ(boxes->calls.size(), 2u);
    EXPECT_EQ(boxes->calls[1].style, 16);
    EXPECT_TRUE(boxes->calls[1].text.contains("gone.jpg"));
}

TEST_F(FileOpsTest, ShellQuestionsFollowTheLanguage)
{
    const QString a = env.write("f/a.jpg", "a");
    // The language changes while the same service stays installed, so the text has to be chosen
    // when the question is asked and not when the service is made.
    G().LangCode = "IT";
    // No keeps a.jpg in place, so the second question can be asked about the same file.
    boxes->answers = {vbNo};
    RecycleFiles({a});
    const QString italian = boxes->calls.back().text;
    G().LangCode = "EN";
    boxes->answers = {vbNo};
    RecycleFiles({a});
    EXPECT_NE(italian, boxes->calls.back().text);
    EXPECT_TRUE(italian.contains("Cestino"));
}

TEST_F(FileOpsTest, RecyclePassesThePathsInOrderInOneOperation)
{
    auto fake = std::make_unique<FakeShellFileOps>();
    FakeShellFileOps* shell = fake.get();
    setShellFileOps(std::move(fake));
    // Neither path exists on disk. RecycleFiles still hands both over unsorted, which leaves the
    // report of a missing file to the service.
    RecycleFiles({"/p/2.jpg", "/p/1.jpg"});
    ASSERT_EQ(shell->calls.size(), 1u);
    EXPECT_EQ(shell->calls[0].op, "trash");
    EXPECT_EQ(shell->calls[0].paths, QStringList({"/p/2.jpg", "/p/1.jpg"}));
}

// --- MoveFileTo ---

TEST_F(FileOpsTest, MoveWithNothingToDoGivesTheOldPath)
{
    const QString file = env.write("f/a.jpg", "a");
    const QString folder = env.root() + "/f";
    ASSERT_TRUE(QFile::link(folder, env.root() + "/flink"));
    QWidget owner;
    // Cancelled, the same folder, the same folder with the browser's blanks and NUL, the same folder by a link.
    dialogs->folders = {"", folder, folder + QStringLiteral("   ") + QChar(0), env.root() + "/flink/"};
    // Each round uses up the next folder of the list. The printed index tells which of the four
    // cases failed.
    for (int i = 0; i < 4; ++i) {
        const MoveOutcome r = MoveFileTo(file, &owner);
        // NotDone stands for "no move was needed or wanted", as against Failed. The path is still
        // the old one, so the caller can go on using it.
        EXPECT_EQ(r.outcome, FileOutcome::NotDone) << i;
        EXPECT_EQ(r.path, file) << i;
    }
    EXPECT_EQ(contents(file), "a");
    EXPECT_TRUE(boxes->calls.empty());
    // The browser is opened in each round, and its owner is the widget that was passed in.
    ASSERT_EQ(dialogs->folderCalls.size(), 4u);
    EXPECT_EQ(dialogs->folderCalls[0].owner, &owner);
    EXPECT_EQ(dialogs->folderCalls[0].title, "Choose the folder where MOVE the file " + file);
}

TEST_F(FileOpsTest, MoveIntoAnotherFolderGivesTheNewPath)
{
    const QString file = env.write("f/a.jpg", "a");
    const QString dest = env.mkdir("g");
    dialogs->folders = {dest + "/"}; // a trailing separator is not doubled
    const MoveOutcome r = MoveFileTo(file, nullptr);
    EXPECT_TRUE(r.moved());
    // The returned path is the chosen folder plus the old file name, with one separator although
    // the folder ended in one.
    EXPECT_EQ(r.path, dest + "/a.jpg");
    EXPECT_EQ(contents(dest + "/a.jpg"), "a");
    EXPECT_FALSE(QFileInfo::exists(file));
}

TEST_F(FileOpsTest, MoveOntoAnExistingFileAsksAndReplacesOnlyAfterYes)
{
    const QString file = env.write("f/a.jpg", "moving");
    const QString existing = env.write("g/a.jpg", "existing");
    const QString dest = env.root() + "/g";

    // Set beforehand, so that the default pointer found after the call must come from MoveFileTo.
    vb::Screen().setMousePointer(vb::vbHourglass);
    dialogs->folders = {dest};
    boxes->answers = {vbNo};
    EXPECT_EQ(MoveFileTo(file, nullptr).outcome, FileOutcome::NotDone);
    EXPECT_EQ(contents(file), "moving");
    EXPECT_EQ(contents(existing), "existing");
    ASSERT_EQ(boxes->calls.size(), 1u);
    EXPECT_EQ(boxes->calls[0].style, 292);
    EXPECT_EQ(boxes->calls[0].text, "file : " + existing + "\r\n\r\nALREADY EXISTING ... REPLACE ?");
    // The answer is also left in the global state, not only used inside the move.
    EXPECT_EQ(G().MsgAnswer, vbNo);
    EXPECT_EQ(vb::Screen().MousePointer(), vb::vbDefault);

    // The folder and the answer are queued again for the second call.
    dialogs->folders = {dest};
    boxes->answers = {vbYes};
    const MoveOutcome r = MoveFileTo(file, nullptr);
    EXPECT_TRUE(r.moved());
    EXPECT_EQ(r.path, existing);
    EXPECT_EQ(contents(existing), "moving");
    EXPECT_FALSE(QFileInfo::exists(file));
}

TEST_F(FileOpsTest, MoveThatTheFileSystemRefusesKeepsBothFilesAndSaysWhy)
{
    // An unchangeable source answered Yes at the replace question, and a folder that takes no new file.
    const QString file = env.write("f/a.jpg", "moving");
    const QString existing = env.write("g/a.jpg", "existing");
    const QString locked = env.mkdir("locked");
    {
        // The block limits the unchangeable source to the first half, so that in the second half
        // the refusal comes from the folder.
        Immutable source(file);
        if (!source.active())
            GTEST_SKIP() << "files cannot be made unchangeable here";
        dialogs->folders = {env.root() + "/g"};
        boxes->answers = {vbYes};
        const MoveOutcome r = MoveFileTo(file, nullptr);
        EXPECT_EQ(r.outcome, FileOutcome::Failed);
        // On failure the old path comes back, since the file is still there.
        EXPECT_EQ(r.path, file);
    }
    EXPECT_EQ(contents(existing), "existing") << "the target goes only by a move that works";
    EXPECT_EQ(contents(file), "moving");
    // First the replace question, then the error. The user has said Yes, so the failure must not
    // pass silently.
    ASSERT_EQ(boxes->calls.size(), 2u);
    EXPECT_EQ(boxes->calls[1].style, 16);
    EXPECT_EQ(boxes->calls[1].title, shelltext::moveErrorTitle());
    EXPECT_TRUE(boxes->calls[1].text.contains("a.jpg"));

    boxes->calls.clear();
    Immutable folder(locked);
    // A plain assertion instead of a skip: the first half has already shown that this works here.
    ASSERT_TRUE(folder.active());
    dialogs->folders = {locked};
    const MoveOutcome r = MoveFileTo(file, nullptr);
    EXPECT_EQ(r.outcome, FileOutcome::Failed);
    EXPECT_EQ(r.path, file);
    EXPECT_EQ(contents(file), "moving");
    // One call only: locked holds no a.jpg, so there is no replace question before the error.
    ASSERT_EQ(boxes->calls.size(), 1u);
    EXPECT_EQ(boxes->calls[0].style, 16);
}

TEST_F(FileOpsTest, MoveOntoTheSameFileUnderAnotherNameAsksNothingAndRemovesNothing)
{
    // The target folder reached through a link; the entry a link to the file in the target folder; a hard
    // link of the file in the target folder.
    const QString real = env.write("g/a.jpg", "only copy");
    ASSERT_TRUE(QFile::link(env.root() + "/g", env.root() + "/glink"));
    env.mkdir("f");
    const QString link = env.root() + "/f/a.jpg";
    ASSERT_TRUE(QFile::link(real, link));
    const QString hard = env.mkdir("h") + "/a.jpg";
    // QFile::link makes symbolic links, so the hard link needs the POSIX call.
    ASSERT_EQ(::link(QFile::encodeName(real).constData(), QFile::encodeName(hard).constData()), 0);

    // In each row the entry and the a.jpg in the chosen folder are the same file under two paths.
    // Replacing the target first would delete the only data.
    const struct {
        QString entry, folder;
    } cases[] = {{real, env.root() + "/glink"}, {link, env.root() + "/g"}, {hard, env.root() + "/g"}};
    for (const auto& c : cases) {
        dialogs->folders = {c.folder};
        // Again a Yes is ready, so that a wrongly asked question would do visible harm.
        boxes->answers = {vbYes};
        EXPECT_EQ(MoveFileTo(c.entry, nullptr).outcome, FileOutcome::NotDone) << c.entry.toStdString();
        EXPECT_EQ(contents(real), "only copy");
        EXPECT_EQ(contents(c.entry), "only copy");
    }
    EXPECT_TRUE(boxes->calls.empty());
    // The entry must still be a link and not have become a file of its own.
    EXPECT_TRUE(QFileInfo(link).isSymLink());
}

TEST_F(FileOpsTest, MoveToAnotherFileSystemReplacesOnlyWithAWholeCopyAndLeavesNoTemporaryFile)
{
    QTemporaryDir other(QStringLiteral("/dev/shm/vedral-move-XXXXXX"));
    struct stat a, b;
    // Equal device numbers mean one file system, where a plain rename would do and the copying
    // would not be tested.
    if (!other.isValid() || ::stat("/dev/shm", &a) != 0 || ::stat(QFile::encodeName(env.root()).constData(), &b) != 0 ||
        a.st_dev == b.st_dev)
        GTEST_SKIP() << "no second file system";
    const QString target = other.path() + "/clip.avi";
    QFile t(target);
    ASSERT_TRUE(t.open(QIODevice::WriteOnly) && t.write("old") == 3);
    t.close();

    // A source that cannot be removed from its folder: nothing is copied, the target stays.
    const QString file = env.write("f/clip.avi", QByteArray(200000, 'n'));
    {
        Immutable locked(env.root() + "/f");
        if (!locked.active())
            GTEST_SKIP() << "folders cannot be made unchangeable here";
        // Replacing is allowed and the target folder is writable, so only the locked source folder
        // stands in the way. The old target has to survive that.
        EXPECT_EQ(MoveThisFile(file, target, true), FileOutcome::Failed);
    }
    EXPECT_EQ(contents(target), "old");
    EXPECT_EQ(contents(file), QByteArray(200000, 'n'));

    // Without leave to replace, an existing target is refused.
    EXPECT_EQ(MoveThisFile(file, target, false), FileOutcome::Failed);
    EXPECT_EQ(contents(target), "old");

    EXPECT_EQ(MoveThisFile(file, target, true), FileOutcome::Done);
    EXPECT_EQ(contents(target), QByteArray(200000, 'n'));
    EXPECT_FALSE(QFileInfo::exists(file));
    // Hidden entries are listed too, so a temporary file with a leading dot would show.
    EXPECT_EQ(QDir(other.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"clip.avi"});
}

TEST_F(FileOpsTest, MoveToAnotherFileSystemCopiesAndRemovesTheSource)
{
    QTemporaryDir other(QStringLiteral("/dev/shm/vedral-move-XXXXXX"));
    struct stat a, b;
    if (!other.isValid() || ::stat("/dev/shm", &a) != 0 || ::stat(QFile::encodeName(env.root()).constData(), &b) != 0 ||
        a.st_dev == b.st_dev)
        GTEST_SKIP() << "no second file system";
    const QString file = env.write("f/movie.avi", QByteArray(300000, 'm'));
    dialogs->folders = {other.path()};
    // The caller sees no difference from a move within one file system: the new path comes back
    // and the source is gone.
    EXPECT_EQ(MoveFileTo(file, nullptr).path, other.path() + "/movie.avi");
    EXPECT_EQ(contents(other.path() + "/movie.avi"), QByteArray(300000, 'm'));
    EXPECT_FALSE(QFileInfo::exists(file));
}

TEST_F(FileOpsTest, MoveReleasesTheFileFromTheIndexPlayersFirst)
{
    const QString file = env.write("f/clip.avi", "movie");
    const QString dest = env.mkdir("g");
    QStringList released;
    bool stillThere = false;
    // Besides the path, the lambda notes whether the file is still at its old place. That is true
    // only if the release comes before the move.
    vedral::test::installTestSeam().releaseIndexFile_ = [&](const QString& p) {
        released << p;
        stillThere = QFileInfo::exists(file);
    };
    dialogs->folders = {dest};
    EXPECT_EQ(MoveFileTo(file, nullptr).path, dest + "/clip.avi");
    // Exactly one release, with the old path and not the new one.
    EXPECT_EQ(released, QStringList{file});
    EXPECT_TRUE(stillThere);
}

// --- ReleaseMovieFile ---

TEST_F(FileOpsTest, CellPlayersLetGoOnlyOfExactlyTheirPath)
{
    // Declared before the players, so it is destroyed after them.
    vedral::FakeMediaEngines fakes;
    const QString clip = env.write("f/clip.avi", "movie");
    const QString other = env.write("f/other.avi", "movie");
    std::vector<std::unique_ptr<MediaPlayer>> cells;
    for (int i = 0; i < 8; ++i) {
        cells.push_back(std::make_unique<MediaPlayer>());
        cells.back()->setStartOnLoad(false);
        // Cells 3 and 7 hold the clip, the other six hold other.avi. Two holders show that the
        // release does not stop at the first match.
        cells.back()->setMovieFile(i == 3 || i == 7 ? clip : other);
        cells.back()->setPlayerFlag23(true);
        cells.back()->setPlayerFlag1107(true);
    }
    // Cell 3 is playing and cell 7 is only loaded, so both states are covered.
    cells[3]->StartPlay();
    // Stands in for the index window: it offers the path to all cells, and releaseCellPlayer
    // decides for each cell whether the path is its own.
    vedral::test::installTestSeam().releaseIndexFile_ = [&](const QString& p) {
        for (auto& c : cells)
            releaseCellPlayer(c.get(), p);
    };

    ReleaseMovieFile(env.root() + "/f/CLIP.avi");
    for (auto& c : cells)
        EXPECT_FALSE(c->MovieFile().isEmpty()) << "a different letter case is another file";

    ReleaseMovieFile(clip);
    for (int i = 0; i < 8; ++i) {
        // Only the two holders lose their file and both flags; the other cells must be left
        // untouched.
        const bool held = i == 3 || i == 7;
        EXPECT_EQ(cells[i]->MovieFile(), held ? QString() : other) << i;
        EXPECT_EQ(cells[i]->PlayerFlag23(), !held) << i;
        EXPECT_EQ(cells[i]->PlayerFlag1107(), !held) << i;
    }
    EXPECT_EQ(cells[3]->PlayerState(), MediaPlayer::Stopped);
    // It is not enough that the player forgets the path: no engine may still have the file open
    // either.
    EXPECT_TRUE(fakes.withFile(clip) == nullptr);
}

namespace {

// Tests that need the main window. The base class prepares the program start; this class adds fake
// media engines and the settings, which must be in place before a test calls start().
class ReleaseMainTest : public vedral::test::StartupTest {
protected:
    void SetUp() override
    {
        StartupTest::SetUp();
        setMediaEngineFactory([] { return std::unique_ptr<MediaEngine>(std::make_unique<FakeMediaEngine>()); });
        setSetting("UserDef", "Language", "EN");
        setSetting("UserDef", "Path", env.mkdir("start"));
    }
    void TearDown() override
    {
        // The base is taken down before the factory is emptied, the reverse of the order in
        // SetUp().
        StartupTest::TearDown();
        setMediaEngineFactory({});
    }
};

} // namespace

TEST_F(ReleaseMainTest, TheMainPlayerLetsGoOfItsShownMovieOnly)
{
    FrmMain& m = start();
    const QString clip = env.write("start/clip.avi", "movie");
    m.MediaPlayer1->setStartOnLoad(false);
    m.MediaPlayer1->setMovieFile(clip);
    m.MediaPlayer1->setPlayerFlag1020(true);
    G().MovieShown = true;
    G().KeepMovie = true;

    // Neither path is that of the player: one is another file, the other differs only in the
    // letter case.
    ReleaseMovieFile(env.root() + "/start/other.avi");
    ReleaseMovieFile(env.root() + "/start/Clip.avi");
    EXPECT_EQ(m.MediaPlayer1->MovieFile(), clip);
    EXPECT_TRUE(G().MovieShown && G().KeepMovie);

    // With the exact path the file, the player's flag and the two global movie flags all go
    // together.
    ReleaseMovieFile(clip);
    EXPECT_EQ(m.MediaPlayer1->MovieFile(), QString());
    EXPECT_FALSE(m.MediaPlayer1->PlayerFlag1020());
    EXPECT_FALSE(G().MovieShown);
    EXPECT_FALSE(G().KeepMovie);
}

namespace {

// Names that Qt's own decoding reads alike: two with bytes that are not UTF-8, and one that really holds U+FFFD.
const QByteArray OddNames[] = {"a\xff.jpg", "a\xfe.jpg", "a\xef\xbf\xbd.jpg"};
// Goes with OddNames by index. The lengths differ (5, 7 and 10 bytes), so a mixed-up, shortened or
// partly overwritten file shows in the comparison.
const QByteArray OddData[] = {"first", "second!", "third file"};

// Reads at most 4096 bytes in a single call, which is enough for the short texts used here. A file
// that cannot be opened gives "<missing>", a failed read gives an empty result.
QByteArray rawContents(const QByteArray& path)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return "<missing>";
    QByteArray out(4096, '\0');
    const ssize_t n = ::read(fd, out.data(), out.size());
    ::close(fd);
    return out.left(n < 0 ? 0 : n);
}

// O_EXCL makes this fail when the name is already taken, so a test cannot overwrite a file
// unnoticed. A failed ASSERT leaves only this helper; the calling test goes on.
void rawWrite(const QByteArray& path, const QByteArray& data)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0) << path.toHex().constData();
    ASSERT_EQ(::write(fd, data.constData(), data.size()), data.size());
    ::close(fd);
}

// Counts hidden entries and subfolders too, and gives -1 for a folder that cannot be opened, so
// that this is not mistaken for an empty one.
int rawCount(const QByteArray& folder)
{
    DIR* d = ::opendir(folder.constData());
    if (!d)
        return -1;
    int n = 0;
    // The comparison adds 1 for a real entry and 0 for the folder itself and its parent.
    while (dirent* e = ::readdir(d))
        n += std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0;
    ::closedir(d);
    return n;
}

// Qt's recursive removal cannot reach these names.
void rawRemoveAll(const QByteArray& folder)
{
    ::nftw(
        folder.constData(), [](const char* p, const struct stat*, int, FTW*) { return ::remove(p), 0; }, 16,
        FTW_DEPTH | FTW_PHYS);
}

// lstat does not follow links, so a link whose target is gone still counts as existing.
bool rawExists(const QByteArray& path)
{
    struct stat st;
    return ::lstat(path.constData(), &st) == 0;
}

} // namespace

TEST_F(FileOpsTest, NamesThatAreNotUtf8AreCopiedRenamedMovedAndTrashedAsTheirOwnFiles)
{
    const QString folder = env.mkdir("odd");
    const QByteArray base = vb::encodeFileName(folder) + "/";
    auto fill = [&] {
        for (int i = 0; i < 3; ++i)
            rawWrite(base + OddNames[i], OddData[i]);
    };
    // Goes from raw bytes to the QString that the operations take. The three names must stay
    // different on this way, which the SameFile loop checks first.
    auto path = [&](const QByteArray& name) { return vb::joinPath(folder, vb::decodeFileName(name)); };
    fill();

    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_EQ(SameFile(path(OddNames[i]), path(OddNames[j])), i == j) << i << j;

    // Copy: each copy holds its own source's bytes, under its own name.
    const QString copies = env.mkdir("copies");
    const QByteArray copyBase = vb::encodeFileName(copies) + "/";
    for (int i = 0; i < 3; ++i)
        CopyThisFile(path(OddNames[i]), copies + "/");
    // A loop of its own after all copies are made, so a later copy that landed on an earlier one
    // would be noticed.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(rawContents(copyBase + OddNames[i]), OddData[i]) << i;
    // A copy onto another of them replaces only that one, after the question.
    boxes->answers = {vbYes};
    CopyThisFile(path(OddNames[0]), vb::joinPath(copies, vb::decodeFileName(OddNames[1])));
    EXPECT_EQ(rawContents(copyBase + OddNames[1]), OddData[0]);
    EXPECT_EQ(rawContents(copyBase + OddNames[2]), OddData[2]);
    EXPECT_EQ(rawCount(copyBase), 3) << "no temporary file left";

    // Rename within the folder and to a name that is not UTF-8 either.
    EXPECT_EQ(RenameThisFile(path(OddNames[0]), path("b\xfd.jpg")), FileOutcome::Done);
    EXPECT_EQ(rawContents(base + "b\xfd.jpg"), OddData[0]);
    EXPECT_FALSE(rawExists(base + OddNames[0]));
    EXPECT_EQ(rawContents(base + OddNames[2]), OddData[2]);
    // Renamed back, because the trash step needs the file under its first name.
    EXPECT_EQ(RenameThisFile(path("b\xfd.jpg"), path(OddNames[0])), FileOutcome::Done);

    // Move into another folder, and onto one of the others only when told to replace.
    const QString moved = env.mkdir("moved");
    const QByteArray movedBase = vb::encodeFileName(moved) + "/";
    EXPECT_EQ(MoveThisFile(path(OddNames[1]), vb::joinPath(moved, vb::decodeFileName(OddNames[1])), false),
              FileOutcome::Done);
    EXPECT_EQ(rawContents(movedBase + OddNames[1]), OddData[1]);
    EXPECT_FALSE(rawExists(base + OddNames[1]));
    EXPECT_EQ(rawContents(base + OddNames[2]), OddData[2]);
    // Back to its old place. Replacing is not allowed, but the move away has left that name free.
    EXPECT_EQ(MoveThisFile(vb::joinPath(moved, vb::decodeFileName(OddNames[1])), path(OddNames[1]), false),
              FileOutcome::Done);

    // Trash: each name goes, with its own bytes, and the one that really holds U+FFFD stays.
    boxes->answers = {vbYes};
    EXPECT_EQ(RecycleFiles({path(OddNames[0]), path(OddNames[1])}), 0);
    EXPECT_FALSE(rawExists(base + OddNames[0]));
    EXPECT_FALSE(rawExists(base + OddNames[1]));
    // The third file is the witness: a lossy conversion of either trashed name would have hit this
    // one.
    EXPECT_EQ(rawContents(base + OddNames[2]), OddData[2]);
    const QByteArray trash = vb::encodeFileName(trashFiles()) + "/";
    EXPECT_EQ(rawContents(trash + OddNames[0]), OddData[0]);
    EXPECT_EQ(rawContents(trash + OddNames[1]), OddData[1]);
    const QByteArray info =
        rawContents(vb::encodeFileName(env.root()) + "/data/Trash/info/" + OddNames[0] + ".trashinfo");
    // The raw bytes are what gets encoded, so the byte FF appears as %FF: the name ends in
    // a%FF.jpg and not in the code for U+FFFD.
    EXPECT_TRUE(info.contains("[Trash Info]\nPath=" + (base + OddNames[0]).toPercentEncoding("/") + "\n"))
        << info.constData();
    EXPECT_TRUE(info.contains("\nDeletionDate=")) << info.constData();
    // A second file of the same name does not replace the first in the trash.
    rawWrite(base + OddNames[0], "again");
    boxes->answers = {vbYes};
    EXPECT_EQ(RecycleFiles({path(OddNames[0])}), 0);
    EXPECT_EQ(rawContents(trash + OddNames[0]), OddData[0]);
    // The number goes after the whole name, extension included, and the first trashed file keeps
    // its name.
    EXPECT_EQ(rawContents(trash + OddNames[0] + ".1"), "again");
    boxes->answers = {vbYes};
    EXPECT_EQ(RecycleFiles({path(OddNames[2])}), 0);
    EXPECT_EQ(rawContents(trash + OddNames[2]), OddData[2]);
    // Removed by hand, with the Trash's info folder reached through its files folder.
    for (const QByteArray& f : {base, copyBase, movedBase, trash, trash + "../info/"})
        rawRemoveAll(f);
}

TEST_F(FileOpsTest, NamesThatAreNotUtf8MoveToAnotherFileSystemAsTheirOwnFiles)
{
    QTemporaryDir other(QStringLiteral("/dev/shm/vedral-move-XXXXXX"));
    struct stat a, b;
    if (!other.isValid() || ::stat("/dev/shm", &a) != 0 || ::stat(QFile::encodeName(env.root()).constData(), &b) != 0 ||
        a.st_dev == b.st_dev)
        GTEST_SKIP() << "no second file system";
    const QString folder = env.mkdir("odd");
    const QByteArray base = vb::encodeFileName(folder) + "/", otherBase = QFile::encodeName(other.path()) + "/";
    for (int i = 0; i < 3; ++i)
        rawWrite(base + OddNames[i], OddData[i]);
    // Only the first two are moved. The third stays behind to show that its look-alikes did not
    // take it along.
    for (int i = 0; i < 2; ++i) {
        const QString name = vb::decodeFileName(OddNames[i]);
        EXPECT_EQ(MoveThisFile(vb::joinPath(folder, name), vb::joinPath(other.path(), name), false), FileOutcome::Done);
        EXPECT_EQ(rawContents(otherBase + OddNames[i]), OddData[i]);
        EXPECT_FALSE(rawExists(base + OddNames[i]));
    }
    EXPECT_EQ(rawContents(base + OddNames[2]), OddData[2]);
    EXPECT_FALSE(rawExists(otherBase + OddNames[2]));
    // Two entries in all, so no temporary file is left in the target folder either.
    EXPECT_EQ(rawCount(otherBase), 2);
    // Must run before the QTemporaryDir is destroyed, since its own removal cannot reach these
    // names.
    rawRemoveAll(otherBase);
    rawRemoveAll(base);
}

// Frame grab and the numbered names of grabs and areas; the replace question and the bitmaps that must never
// be written.
#include "operations/CaptureFixture.h"

#include <csignal>
#include <sys/resource.h>

using namespace vedral;
using namespace vedral::test;

namespace {

// Covers the names proposed for grabs and areas, and what happens when a grabbed frame is saved to
// a file. The name tests call the proposal functions on a prepared folder; the others click the
// grab button on a loaded movie, with the answers of the file dialog and the message boxes queued
// beforehand. They then compare the bytes on disk, the questions asked and the state of the
// player. An existing file may change only after a Yes, the movie being shown not even then, and a
// failed save must leave the folder as it was.
struct NameCase {
    const char* file;
    QStringList present;
    const char* grab;
    const char* area;
};

} // namespace

TEST(GrabNames, TheNextNumberFollowsTheHighestOneFound)
{
    // In the second row only 1 and 7 count, as "(x)" is no number and "(9.bmp" has no closing
    // bracket, which gives 8. The base is the name less its last four characters, so "clip.mpeg"
    // becomes "clip.". In the last row [b9] is ignored and the upper-case [a12] counts, which
    // gives 13.
    const std::vector<NameCase> cases = {
        {"clip.avi", {}, "clip_(1).bmp", "clip_[a1].bmp"},
        {"clip.avi", {"clip_(1).bmp", "clip_(7).bmp", "clip_(x).bmp", "clip_(9.bmp"}, "clip_(8).bmp", "clip_[a1].bmp"},
        // The number is read after the first "_(": every grab of a_(3).avi reads 3.
        {"a_(3).avi", {"a_(3)_(1).bmp", "a_(3)_(2).bmp", "a_(3)_(3).bmp"}, "a_(3)_(4).bmp", "a_(3)_[a1].bmp"},
        // A four-letter extension keeps its dot in the base.
        {"clip.mpeg", {"clip._(2).bmp"}, "clip._(3).bmp", "clip._[a1].bmp"},
        {"photo.jpg", {"photo_[a1].bmp", "photo_[a4].bmp"}, "photo_(1).bmp", "photo_[a5].bmp"},
        {"photo.jpg", {"photo_[b9].bmp", "photo_[a2].bmp", "PHOTO_[a12].BMP"}, "photo_(1).bmp", "photo_[a13].bmp"},
    };
    for (const NameCase& c : cases) {
        // A new folder for each row, so that files of an earlier row cannot raise the number.
        test::TestEnv env;
        const QString dir = env.mkdir("grabs");
        for (const QString& n : c.present)
            env.write("grabs/" + n, "x");
        // Its 50 is above every number in the table, so counting it would give clip_(51).bmp.
        env.mkdir("grabs/clip_(50).bmp"); // a folder does not count
        EXPECT_EQ(CaptureCommands::GrabProposal(dir, c.file), c.grab) << c.file;
        EXPECT_EQ(CaptureCommands::AreaProposal(dir, c.file), c.area) << c.file;
    }
}

TEST_F(CaptureTest, GrabProposesTheNameOverTheGrabFolderAndSavesTheFrame)
{
    FrmMain& f = onMovie(2);
    const QString dir = env.mkdir("grabs");
    env.write("grabs/clip_(4).bmp", "old");
    G().GrabFolder = dir;
    // The answer must be queued before the click, because the dialog opens and returns inside it.
    chooseFile(dir + "/clip_(5).bmp");
    f.cmdGrab_Click();
    ASSERT_EQ(dialogs->openCalls.size(), 1u);
    const OpenDialogRequest& rq = dialogs->openCalls[0];
    EXPECT_EQ(rq.initDir, dir);
    EXPECT_TRUE(rq.fileBuffer.startsWith("clip_(5).bmp"));
    EXPECT_EQ(rq.title, " Grab current image to a file");
    // The dialog itself must not ask about replacing; the program puts that question after the
    // dialog, and the user would be asked twice.
    EXPECT_EQ(rq.flags & OFN_OVERWRITEPROMPT, 0);
    const QImage saved(dir + "/clip_(5).bmp", "BMP");
    EXPECT_EQ(saved.size(), QSize(159, 119));
    EXPECT_EQ(saved.pixelColor(80, 60), QColor(0, 200, 80));
    EXPECT_EQ(G().GrabFolder, dir);
    EXPECT_EQ(f.MediaPlayer1->PlayerState(), MediaPlayer::Playing);
}

TEST_F(CaptureTest, ACancelledGrabPutsThePlayerBackAndTheTooltipStays)
{
    FrmMain& f = onMovie(2);
    f.MediaPlayer1->setToolTipText("tip");
    const Place before = placeOf(f);
    const QString folderBefore = G().GrabFolder;
    f.cmdGrab_Click(); // nothing scripted: cancel
    expectPutBack(f, before);
    EXPECT_EQ(f.MediaPlayer1->PlayerState(), MediaPlayer::Playing);
    EXPECT_EQ(f.MediaPlayer1->ToolTipText(), "tip");
    EXPECT_EQ(G().GrabFolder, folderBefore);
    EXPECT_TRUE(f.cmdGrab->Enabled());
    // A cancel is not an error, so no message appears.
    EXPECT_TRUE(boxes->calls.empty());
}

TEST_F(CaptureTest, GrabbingOntoAnExistingFileAsksFirstAndNoKeepsIt)
{
    FrmMain& f = onMovie(1);
    const QString dir = env.mkdir("grabs");
    const QString target = env.write("grabs/keep.bmp", "precious");
    G().GrabFolder = dir;

    chooseFile(target);
    boxes->answers.push_back(vbNo);
    f.cmdGrab_Click();
    ASSERT_EQ(boxes->calls.size(), 1u);
    EXPECT_EQ(boxes->calls[0].style, 292) << "Yes and No, No the default";
    EXPECT_TRUE(boxes->calls[0].text.contains(target));
    EXPECT_TRUE(boxes->calls[0].text.contains("ALREADY EXISTING ... REPLACE ?"));
    // After a No the old content is still there byte for byte.
    EXPECT_EQ(bytesOf(target), "precious");

    chooseFile(target);
    boxes->answers.push_back(vbYes);
    f.cmdGrab_Click();
    EXPECT_EQ(QImage(target, "BMP").size(), QSize(159, 119));
    // Hidden files are listed too, so a temporary file with a leading dot would be found.
    EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden), QStringList{"keep.bmp"}) << "no temporary file left";
}

TEST_F(CaptureTest, TheShownMovieIsNeverWrittenOver)
{
    FrmMain& f = onMovie(1);
    chooseFile(moviePath);
    f.cmdGrab_Click();
    EXPECT_EQ(bytesOf(moviePath), "movie bytes");
    // Also not through another name for it.
    const QString link = movieFolder + "/other.avi";
    ASSERT_TRUE(QFile::link(moviePath, link));
    chooseFile(link);
    boxes->answers.push_back(vbYes);
    f.cmdGrab_Click();
    EXPECT_EQ(bytesOf(moviePath), "movie bytes");
    EXPECT_EQ(f.MediaPlayer1->MovieFile(), moviePath);
}

TEST_F(CaptureTest, AFullDiskGivesAMessageAndLeavesTheOldFileWholeAndNoPartialFile)
{
    FrmMain& f = onMovie(1);
    const QString dir = env.mkdir("grabs");
    // Longer than the 4096-byte limit set below, so a file cut short or partly overwritten would
    // differ from it.
    const QByteArray old(20000, 'o');
    const QString target = env.write("grabs/old.bmp", old);
    G().GrabFolder = dir;
    chooseFile(target);
    boxes->answers.push_back(vbYes);
    // Writes beyond 4 KB fail as on a full disk.
    struct rlimit saved;
    getrlimit(RLIMIT_FSIZE, &saved);
    // Writing past the limit raises SIGXFSZ, which ends the process by default. Once it is
    // ignored, the write merely fails with an error.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Only the soft limit is lowered; the hard one stays, so the old value can be set again
    // without special rights.
    small.rlim_cur = 4096;
    setrlimit(RLIMIT_FSIZE, &small);
    f.cmdGrab_Click();
    // Limit and handler are restored before the first check, since a failing ASSERT leaves the
    // test at once and later tests need to write files.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(bytesOf(target), old);
    EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden), QStringList{"old.bmp"});
    // The first box is the replace question, the second the error message.
    ASSERT_EQ(boxes->calls.size(), 2u);
    EXPECT_TRUE(boxes->calls[1].text.contains("Disk full")) << boxes->calls[1].text.toStdString();
    EXPECT_TRUE(f.cmdGrab->Enabled());
}

TEST_F(CaptureTest, AMissingGrabFolderGivesAMessageNotACrash)
{
    FrmMain& f = onMovie(1);
    // The folder "gone" is never created, so the save fails after the dialog has returned a name.
    chooseFile(env.root() + "/gone/x.bmp");
    f.cmdGrab_Click();
    ASSERT_EQ(boxes->calls.size(), 1u);
    EXPECT_TRUE(boxes->calls[0].text.contains("Path not found")) << boxes->calls[0].text.toStdString();
    EXPECT_EQ(f.MediaPlayer1->PlayerState(), MediaPlayer::Paused);
}

TEST_F(CaptureTest, GrabIntoTheBrowsedFolderReloadsOnlyWhenBitmapsAreListed)
{
    struct Case {
        int typeIndex;
        bool reloaded;
    };
    for (const Case c : {Case{2, false}, Case{0, true}}) {
        FrmMain& f = onMovie(2);
        f.CboType->setListIndex(c.typeIndex);
        vb::DoEvents();
        // The list is set to the movie alone, so a grab's name can only get into FileList through
        // a reload.
        useList(f, movieFolder, {"clip.avi"});
        show(f, "clip.avi");
        f.mnufit_Click();
        vb::DoEvents();
        // Index 2 gives clip_(3).bmp and index 0 gives clip_(1).bmp, so each round looks for a
        // file of its own.
        const QString name = QString("clip_(%1).bmp").arg(c.typeIndex + 1);
        chooseFile(movieFolder + "/" + name);
        f.cmdGrab_Click();
        EXPECT_TRUE(QFile::exists(movieFolder + "/" + name));
        EXPECT_EQ(G().FileList.contains(name), c.reloaded) << c.typeIndex;
        EXPECT_TRUE(G().MovieShown) << "the movie stays loaded";
        EXPECT_EQ(G().CurFile, "clip.avi");
        EXPECT_EQ(f.MediaPlayer1->MovieFile(), moviePath);
        // Each round opens a new main window, so the old one is unloaded first and then the state
        // it used is reset.
        unloadAllWindows();
        resetProgramState();
    }
}

TEST_F(CaptureTest, TheToolbarButtonsOpenTheGrabAndThePrintDialogs)
{
    FrmMain& f = onMovie(1);
    // Goes through click() and not the handler, so the connection from button to command is tested
    // too. Nothing is queued, so both dialogs count as cancelled.
    f.cmdGrab->click();
    EXPECT_EQ(dialogs->openCalls.size(), 1u);
    f.cmdPrint->click();
    EXPECT_EQ(dialogs->printCalls.size(), 1u);
    EXPECT_TRUE(f.cmdGrab->Enabled());
}

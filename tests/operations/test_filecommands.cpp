// Move, rename, delete and properties of the shown file, on real temporary folders with the real file service
// answering through scripted message boxes.
#include "FileDialogFixture.h"
#include "common/Immutable.h"
#include "common/ModalDriver.h"
#include "common/Pictures.h"
#include "fakes/FakeFileDialogs.h"
#include "fakes/FakeMediaEngine.h"
#include "imagelist/frmList.h"
#include "operations/TechRen.h"
#include "platform/ShellFileOps.h"
#include "runtime/Globals.h"
#include "runtime/MediaPlayer.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QTest>

using namespace vedral;
using namespace vedral::test;

namespace {

// Each test shows a file, queues the answers of the message boxes or the folder browser, calls the
// menu handler, and then checks both the disk and the window's state, since a command may get one
// right and the other wrong.
class FileCommandsTest : public FileDialogTest {
protected:
    void TearDown() override
    {
        // A test that opened the rename form can leave it loaded, so it is destroyed before the
        // base class takes the rest down; tests that never loaded it skip this.
        if (techRenLoaded())
            techRenRef().destroy();
        FileDialogTest::TearDown();
    }
    FrmMain& startOn(const QString& folder)
    {
        // The folder setting is read at startup, so it has to be written first.
        setSetting("UserDef", "Path", folder);
        FrmMain& m = start();
        vb::DoEvents();
        return m;
    }
    void show(FrmMain& m, const QString& name)
    {
        // CurFile is set together with the call, because the file commands are checked against
        // this name.
        G().CurFile = name;
        m.Mostra_Image(false, name, QString(), false, 0);
        vb::DoEvents();
    }
    // Runs the rename with the user typing text and pressing Enter in the box.
    bool renameTo(FrmMain& m, const QString& text)
    {
        // SFRename_Click does not return while the form is open. The first function therefore
        // finds the form, the second acts as the user in it, and the third opens it.
        return driveModal([] { return static_cast<vb::Form*>(techRenRef().get()); },
                          [&] {
                              TechRen* f = techRenRef().get();
                              f->txtFile->setText(text);
                              pressKey(f, Qt::Key_Return);
                          },
                          [&] { m.SFRename_Click(); });
    }
    // The Trash of the test's data folder, or the Trash of the volume the temporary folder is on.
    bool inTrash(const QString& name) const
    {
        // Hidden entries are included because Trash folders are often hidden. A hit needs both
        // "Trash" in the path and the exact file name, so the file in its own folder does not
        // count.
        QDirIterator it(env.root(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            if (it.next().contains("Trash") && it.fileName() == name)
                return true;
        return false;
    }
};

} // namespace

TEST_F(FileCommandsTest, DeleteConfirmedGoesToTheTrashAndBlanksTheView)
{
    const QString top = env.mkdir("pics");
    const QString a = picture("pics/a.bmp");
    FrmMain& m = startOn(top);
    show(m, "a.bmp");
    // Makes sure that the picture was visible before, or its absence at the end would prove
    // nothing.
    ASSERT_TRUE(m.ImgEgg->isVisible());
    boxes->answers = {vbYes};
    m.SFDelete_Click();
    EXPECT_FALSE(QFile::exists(a));
    // Gone from the folder and found in the Trash: the file was moved there and not erased.
    EXPECT_TRUE(inTrash("a.bmp"));
    // It was the only file in the folder, so there is none to show in its place.
    EXPECT_TRUE(G().CurFile.isEmpty());
    EXPECT_FALSE(m.ImgEgg->isVisible());
}

TEST_F(FileCommandsTest, DeleteDeclinedKeepsFileAndPicture)
{
    const QString top = env.mkdir("pics");
    const QString a = picture("pics/a.bmp");
    FrmMain& m = startOn(top);
    show(m, "a.bmp");
    // The answer is queued before the command, which asks while it runs.
    boxes->answers = {vbNo};
    m.SFDelete_Click();
    EXPECT_TRUE(QFile::exists(a));
    EXPECT_EQ(G().CurFile, "a.bmp");
    EXPECT_TRUE(m.ImgEgg->isVisible());
}

TEST_F(FileCommandsTest, DeleteWithNoFileShownAsksNothing)
{
    const QString top = env.mkdir("empty");
    FrmMain& m = startOn(top);
    G().CurFile.clear();
    // Boxes raised during the startup on an empty folder are dropped, so that only the command's
    // own would count.
    boxes->calls.clear();
    m.SFDelete_Click();
    EXPECT_TRUE(boxes->calls.empty());
}

TEST_F(FileCommandsTest, RenameInTheFolderRenamesAndSetsTheCaption)
{
    const QString top = env.mkdir("pics");
    picture("pics/photo.bmp");
    FrmMain& m = startOn(top);
    show(m, "photo.bmp");
    ASSERT_TRUE(renameTo(m, "holiday.bmp"));
    EXPECT_FALSE(QFile::exists(top + "/photo.bmp"));
    EXPECT_TRUE(QFile::exists(top + "/holiday.bmp"));
    EXPECT_EQ(G().CurFile, "holiday.bmp");
    // The caption must follow the new name, with its spaces exactly as given here.
    EXPECT_EQ(m.Caption(), " holiday.bmp  - Vedral ");
}

TEST_F(FileCommandsTest, RenameOntoAnExistingNameIsRefused)
{
    const QString top = env.mkdir("pics");
    // Different colours give the two files different bytes, so an overwritten b.bmp would show.
    picture("pics/a.bmp", Qt::blue);
    const QString b = picture("pics/b.bmp", Qt::red);
    const QByteArray before = [&] {
        QFile f(b);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    FrmMain& m = startOn(top);
    show(m, "a.bmp");
    const QString caption = m.Caption();
    // True here says that the form was driven to its end, not that the file was renamed; the
    // checks on the disk tell that.
    ASSERT_TRUE(renameTo(m, "b.bmp"));
    EXPECT_TRUE(QFile::exists(top + "/a.bmp"));
    QFile f(b);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    // The refused name does not become the shown file: the next commands still act on a.bmp.
    EXPECT_EQ(G().CurFile, "a.bmp");
    EXPECT_EQ(m.Caption(), caption);
    // A delete follows as a practical proof. Had CurFile become b.bmp after the refusal, this
    // would throw away the wrong file.
    boxes->calls.clear();
    boxes->answers = {vbYes};
    m.SFDelete_Click();
    EXPECT_FALSE(QFile::exists(top + "/a.bmp"));
    EXPECT_TRUE(QFile::exists(b));
}

TEST_F(FileCommandsTest, RenameByFullPathIntoAnotherFolderKeepsTheShownName)
{
    const QString top = env.mkdir("pics");
    const QString other = env.mkdir("other");
    picture("pics/a.bmp");
    FrmMain& m = startOn(top);
    show(m, "a.bmp");
    const QString caption = m.Caption();
    // A full path in the box moves the file to another folder. Unlike a rename within the folder,
    // this leaves CurFile and the caption as they were.
    ASSERT_TRUE(renameTo(m, other + "/moved.bmp"));
    EXPECT_TRUE(QFile::exists(other + "/moved.bmp"));
    EXPECT_EQ(G().CurFile, "a.bmp");
    EXPECT_EQ(m.Caption(), caption);
}

TEST_F(FileCommandsTest, RenameLeftWithEscapeChangesNothing)
{
    const QString top = env.mkdir("pics");
    picture("pics/a.bmp");
    FrmMain& m = startOn(top);
    show(m, "a.bmp");
    ASSERT_TRUE(driveModal([] { return static_cast<vb::Form*>(techRenRef().get()); },
                           [&] {
                               TechRen* f = techRenRef().get();
                               // A valid new name is typed before Escape, so that a form which
                               // accepted it anyway would leave x.bmp on the disk.
                               f->txtFile->setText("x.bmp");
                               pressKey(f, Qt::Key_Escape);
                           },
                           [&] { m.SFRename_Click(); }));
    EXPECT_TRUE(QFile::exists(top + "/a.bmp"));
    EXPECT_FALSE(QFile::exists(top + "/x.bmp"));
}

TEST_F(FileCommandsTest, MoveThroughTheFolderBrowser)
{
    const QString top = env.mkdir("pics");
    const QString dest = env.mkdir("dest");
    picture("pics/a.bmp");
    FrmMain& m = startOn(top);
    show(m, "a.bmp");
    // One queued answer for the folder browser; the count below shows that it was opened just
    // once.
    dialogs->folders = {dest};
    m.mnuMove_Click();
    EXPECT_EQ(dialogs->folderCalls.size(), 1u);
    EXPECT_FALSE(QFile::exists(top + "/a.bmp"));
    EXPECT_TRUE(QFile::exists(dest + "/a.bmp"));
    // Which file is shown next is left open; it must only not be the one that has moved away.
    EXPECT_NE(G().CurFile, "a.bmp");
}

TEST_F(FileCommandsTest, MoveIntoAFolderThatTakesNoFileSaysSoAndKeepsTheFileShown)
{
    const QString top = env.mkdir("pics");
    const QString dest = env.mkdir("readonly");
    picture("pics/a.bmp");
    FrmMain& m = startOn(top);
    show(m, "a.bmp");
    ASSERT_TRUE(m.ImgEgg->isVisible());
    // The lock object must live until the end of the test. The assertion stops the test if the
    // folder could not be locked, since the move would then succeed and the failure path would not
    // be tried.
    Immutable locked(dest);
    ASSERT_TRUE(locked.active());
    boxes->calls.clear();
    dialogs->folders = {dest};
    m.mnuMove_Click();
    EXPECT_TRUE(QFile::exists(top + "/a.bmp"));
    EXPECT_EQ(G().CurFile, "a.bmp");
    EXPECT_TRUE(m.ImgEgg->isVisible());
    // Exactly one box: the failed move is reported once, with the error title, and no second
    // message comes from the window.
    ASSERT_EQ(boxes->calls.size(), 1u);
    EXPECT_EQ(boxes->calls[0].style, 16);
    EXPECT_EQ(boxes->calls[0].title, shelltext::moveErrorTitle());
}

TEST_F(FileCommandsTest, PopupAddsTheShownFileToTheListAndRemoveTakesItOut)
{
    const QString top = env.mkdir("pics");
    picture("pics/a.bmp");
    picture("pics/b.bmp");
    FrmMain& m = startOn(top);
    show(m, "a.bmp");
    vb::MenuItem* add = m.menu("mnuAdd");
    vb::MenuItem* remove = m.menu("mnuRemove");
    // The entries are called through pointers, so the test stops here if an item or its handler is
    // missing.
    ASSERT_TRUE(add && add->Click && remove && remove->Click);
    add->Click();
    // Another file is shown between the two adds, which proves that the list keeps a.bmp when the
    // view moves on.
    show(m, "b.bmp");
    add->Click();
    EXPECT_TRUE(ImageListContains(top + "/a.bmp"));
    EXPECT_TRUE(ImageListContains(top + "/b.bmp"));
    EXPECT_TRUE(m.cmdList->isEnabled());

    // Remove acts on the file now shown, b.bmp, and leaves the other entry alone.
    remove->Click();
    EXPECT_TRUE(ImageListContains(top + "/a.bmp"));
    EXPECT_FALSE(ImageListContains(top + "/b.bmp"));
    show(m, "a.bmp");
    // Alt+R must do the same as the menu item, this time on a.bmp.
    pressKey(&m, Qt::Key_R, Qt::AltModifier);
    EXPECT_FALSE(ImageListContains(top + "/a.bmp"));
}

TEST_F(FileCommandsTest, MoveOfAPlayingMovieThatFailsPlaysOnFromItsPosition)
{
    auto catalog = std::make_shared<FakeMediaCatalog>();
    catalog->defaultMovie.length = 60;
    // Installed before startOn, because the main window's player takes its engine from this
    // factory.
    setMediaEngineFactory(
        [catalog] { return std::unique_ptr<MediaEngine>(std::make_unique<FakeMediaEngine>(catalog)); });
    const QString top = env.mkdir("movies");
    const QString dest = env.mkdir("readonly");
    const QString clip = env.write("movies/clip.avi", "x");
    FrmMain& m = startOn(top);
    m.MediaPlayer1->setMovieFile(clip);
    m.MediaPlayer1->StartPlay();
    // A position well inside the 60 s clip, so that a restart from 0 would be noticed.
    m.MediaPlayer1->setPlayPosition(12);
    m.MediaPlayer1->show();
    // The movie is loaded into the player directly, so the globals that mark it as the shown file
    // are set by hand.
    G().MovieShown = true;
    G().CurFile = "clip.avi";
    Immutable locked(dest);
    ASSERT_TRUE(locked.active());
    dialogs->folders = {dest};
    m.mnuMove_Click();
    EXPECT_TRUE(QFile::exists(clip));
    EXPECT_EQ(G().CurFile, "clip.avi");
    EXPECT_EQ(m.MediaPlayer1->MovieFile(), clip);
    // Half a unit of tolerance, since a playing movie need not report exactly the position that
    // was set.
    EXPECT_NEAR(m.MediaPlayer1->PlayPosition(), 12, 0.5);
    // The movie must be playing again and not only loaded at the right place; 2 is the state a
    // playing movie reports.
    EXPECT_EQ(m.MediaPlayer1->PlayerState(), 2);
    EXPECT_TRUE(G().MovieShown);
    setMediaEngineFactory({});
}

TEST_F(FileCommandsTest, MoveCancelledKeepsTheFileShown)
{
    const QString top = env.mkdir("pics");
    picture("pics/a.bmp");
    FrmMain& m = startOn(top);
    show(m, "a.bmp");
    // An empty folder name stands for a browser closed with Cancel.
    dialogs->folders = {QString()};
    m.mnuMove_Click();
    EXPECT_TRUE(QFile::exists(top + "/a.bmp"));
    EXPECT_EQ(G().CurFile, "a.bmp");
}

TEST_F(FileCommandsTest, PropertiesOfAVanishedFileSayNotFound)
{
    const QString top = env.mkdir("pics");
    const QString a = picture("pics/a.bmp");
    FrmMain& m = startOn(top);
    show(m, "a.bmp");
    // The file is removed behind the window's back, which still has it as the shown file.
    QFile::remove(a);
    boxes->calls.clear();
    m.SFInfo_Click();
    ASSERT_EQ(boxes->calls.size(), 1u);
    // The message names the full path, not just the file name, after an empty line.
    EXPECT_EQ(boxes->calls[0].text, "File Not Found !\r\n\r\n" + a);
    EXPECT_EQ(boxes->calls[0].style, 272);
}

TEST_F(FileCommandsTest, DeleteRefreshesTheFolderWithoutTheFile)
{
    const QString top = env.mkdir("pics");
    picture("pics/a.bmp");
    picture("pics/b.bmp");
    FrmMain& m = startOn(top);
    show(m, "a.bmp");
    boxes->answers = {vbYes};
    m.SFDelete_Click();
    // The list is read again after the delete: a.bmp has left it and b.bmp is still there.
    EXPECT_FALSE(G().FileList.contains("a.bmp"));
    EXPECT_TRUE(G().FileList.contains("b.bmp"));
    EXPECT_NE(G().CurFile, "a.bmp");
}

TEST_F(FileCommandsTest, DeleteOfAPlayingMovieDeclinedPlaysOnFromItsPosition)
{
    auto catalog = std::make_shared<FakeMediaCatalog>();
    catalog->defaultMovie.length = 60;
    setMediaEngineFactory(
        [catalog] { return std::unique_ptr<MediaEngine>(std::make_unique<FakeMediaEngine>(catalog)); });
    const QString top = env.mkdir("movies");
    const QString clip = env.write("movies/clip.avi", "x");
    FrmMain& m = startOn(top);
    m.MediaPlayer1->setMovieFile(clip);
    m.MediaPlayer1->StartPlay();
    m.MediaPlayer1->setPlayPosition(12);
    m.MediaPlayer1->show();
    G().MovieShown = true;
    G().CurFile = "clip.avi";
    // The same demands as after a failed move: with No the clip stays on disk and in the player,
    // which goes on near position 12.
    boxes->answers = {vbNo};
    m.SFDelete_Click();
    EXPECT_TRUE(QFile::exists(clip));
    EXPECT_EQ(m.MediaPlayer1->MovieFile(), clip);
    EXPECT_NEAR(m.MediaPlayer1->PlayPosition(), 12, 0.5);
    EXPECT_EQ(m.MediaPlayer1->PlayerState(), 2);
    EXPECT_TRUE(G().MovieShown);
    // The factory is global, so the fake engine is taken out again for the tests that follow.
    setMediaEngineFactory({});
}

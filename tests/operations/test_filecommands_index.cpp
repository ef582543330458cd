// The main window's file commands with the index window open: the page holds still while a name is edited,
// its cell lets go of a movie before the movie is renamed, and a copy into the shown folder shows on the page.
#include "../thumbindex/IndexFixture.h"
#include "common/ModalDriver.h"
#include "fakes/FakeFileDialogs.h"
#include "operations/TechRen.h"
#include "platform/ShellFileOps.h"

#include <QFile>

using namespace vedral;
using namespace vedral::test;

namespace {

// The real file service, noting at each rename which index cells still held the file being renamed.
class NotingShellFileOps : public IShellFileOps {
public:
    int Copy(const QString& source, const QString& target) override { return real->Copy(source, target); }
    int Rename(const QString& source, const QString& target) override
    {
        // The cells are looked at before the call is passed on, while the file still has its old
        // name. Empty slots are skipped, and a cell counts as holding the file only if its path is
        // spelled exactly like source.
        for (MediaPlayer* p : frmIndex().MediaPlayer1)
            if (p && p->MovieFile() == source)
                cellsHoldingAtRename << source;
        return real->Rename(source, target);
    }
    int Move(const QString& source, const QString& target, bool replace) override
    {
        return real->Move(source, target, replace);
    }
    int Trash(const QStringList& paths) override { return real->Trash(paths); }

    // Calls go on to the real service, so the files on disk really change and the tests can check
    // them.
    std::unique_ptr<IShellFileOps> real = makeRealShellFileOps();
    QStringList cellsHoldingAtRename;
};

// Runs the main window's commands with the index window open beside it, on the noting file service
// and scripted dialogs.
class MainFileCommandsWithIndexTest : public IndexTest {
protected:
    void SetUp() override
    {
        IndexTest::SetUp();
        auto ops = std::make_unique<NotingShellFileOps>();
        // Kept before ownership passes on, so that a test can read the notes after the command;
        // cleared services make the pointer stale.
        fileOps = ops.get();
        setShellFileOps(std::move(ops));
        auto d = std::make_unique<FakeFileDialogs>();
        dialogs = d.get();
        setFileDialogs(std::move(d));
    }
    void TearDown() override
    {
        if (techRenLoaded())
            techRenRef().destroy();
        // The services stay installed while the base class takes the windows down, and are removed
        // only afterwards.
        IndexTest::TearDown();
        setFileDialogs(nullptr);
        setShellFileOps(nullptr);
    }
    NotingShellFileOps* fileOps = nullptr;
    FakeFileDialogs* dialogs = nullptr;
};

} // namespace

TEST_F(MainFileCommandsWithIndexTest, RenameHoldsThePageStillAndItsCellLetsGoOfTheMovieFirst)
{
    const QString d = env.mkdir("mv");
    picture("mv/a.bmp");
    const QString old = movie("mv/m1.avi", 120);
    startOn(d);
    FrmMain& m = frmMain();
    FrmIndex& x = index();
    m.Mostra_Image(false, old, QString(), true, 0);
    G().CurFile = "m1.avi";
    settle();
    // Checked first, because an empty list of holding cells proves nothing unless a cell held the
    // movie to begin with.
    bool cellHoldsTheMovie = false;
    for (MediaPlayer* p : x.MediaPlayer1)
        cellHoldsTheMovie = cellHoldsTheMovie || (p && p->MovieFile() == old);
    ASSERT_TRUE(cellHoldsTheMovie);
    ASSERT_TRUE(x.isEnabled());

    // Starts as true, so the test also fails if the function that reads the state inside the box
    // never runs.
    bool pageEnabledInBox = true;
    ASSERT_TRUE(driveModal([] { return static_cast<vb::Form*>(techRenRef().get()); },
                           [&] {
                               pageEnabledInBox = x.isEnabled();
                               TechRen* f = techRenRef().get();
                               f->txtFile->setText("film.avi");
                               pressKey(f, Qt::Key_Return);
                           },
                           [&] { m.SFRename_Click(); }));

    EXPECT_FALSE(pageEnabledInBox) << "no cell may act on the file while its name is edited";
    // The page must be usable again once the box has closed.
    EXPECT_TRUE(x.isEnabled());
    EXPECT_TRUE(QFile::exists(d + "/film.avi"));
    EXPECT_FALSE(QFile::exists(old));
    // Empty means that at the moment of the rename no cell had the movie open; the new file on
    // disk shows that the rename did take place.
    EXPECT_TRUE(fileOps->cellsHoldingAtRename.isEmpty());
}

TEST_F(MainFileCommandsWithIndexTest, CopyIntoTheShownFolderShowsOnThePageAndKeepsTheShownFile)
{
    const QString d = env.mkdir("pics");
    for (const char* n : {"a.bmp", "b.bmp"})
        picture(QString("pics/") + n);
    startOn(d);
    // The copy is made from the shown file, so the test first makes sure that the startup chose
    // a.bmp.
    ASSERT_EQ(G().CurFile, "a.bmp");
    // The name must be missing from the page beforehand, or finding it there later would not show
    // that the page was refreshed.
    ASSERT_FALSE(visibleCells().contains("Copy of a.bmp"));
    G().SaveFolder = d;
    OpenDialogResult r;
    r.ok = true;
    r.path = d + "/Copy of a.bmp";
    // Queued before the click, which opens the dialog and takes this path as the target.
    dialogs->openResults.push_back(r);

    frmMain().cmdSave_Click();

    EXPECT_TRUE(QFile::exists(d + "/Copy of a.bmp"));
    EXPECT_TRUE(visibleCells().contains("Copy of a.bmp"));
    // The refresh that brings the copy onto the page must not move the main window on to another
    // file.
    EXPECT_EQ(G().CurFile, "a.bmp");
}

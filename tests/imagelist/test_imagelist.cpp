// The image list: its store in the settings, the window's list operations and the batch commands.
#include "common/Immutable.h"
#include "common/ModalDriver.h"
#include "common/TestEnv.h"
#include "core/State.h"
#include "fakes/FakeFileDialogs.h"
#include "fakes/FakeMessageBoxes.h"
#include "imagelist/frmList.h"
#include "operations/TechRen.h"
#include "platform/SettingsStore.h"
#include "platform/ShellFileOps.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <gtest/gtest.h>

namespace vedral {
namespace {

class ImageListTest : public ::testing::Test {
protected:
    // Each fake is handed over as a unique_ptr, and a raw pointer is taken first so that the test
    // can still script and inspect it. Settings must be filled in before the first call to list(),
    // because that call reads them.
    void SetUp() override
    {
        resetProgramState();
        auto s = std::make_unique<MemorySettingsStore>();
        settings = s.get();
        setSettingsStore(std::move(s));
        auto m = std::make_unique<FakeMessageBoxes>();
        boxes = m.get();
        setMessageBoxes(std::move(m));
        auto d = std::make_unique<FakeFileDialogs>();
        dialogs = d.get();
        setFileDialogs(std::move(d));
        // File operations are the real ones, so the tests below check files on disk under env and
        // not recorded calls.
        setShellFileOps(makeRealShellFileOps());
    }
    void TearDown() override
    {
        // frmList() would load the window just to unload it, so a test that never opened it is
        // skipped here. AppClosing is raised before Unload because an ordinary close only hides
        // the window.
        if (frmListLoaded()) {
            G().AppClosing = true;
            frmList().Unload();
        }
    }
    // Loads the window, which reads the list from the settings.
    FrmList& list() { return frmList(); }
    // Goes through list(), so the first call also loads the window.
    QStringList entries()
    {
        QStringList r;
        for (int i = 0; i < list().ListImage->ListCount(); ++i)
            r << list().ListImage->List(i);
        return r;
    }

    test::TestEnv env;
    // These three do not own their objects; SetUp gave the ownership away.
    MemorySettingsStore* settings = nullptr;
    FakeMessageBoxes* boxes = nullptr;
    FakeFileDialogs* dialogs = nullptr;
};

TEST_F(ImageListTest, LoadStopsAtFirstMissingKeyAndSaveRewritesOnlyWhatWasRead)
{
    settings->SaveSetting("Favor", "0", "/a/one.jpg");
    settings->SaveSetting("Favor", "1", "/a/two.jpg");
    // Key 2 is left out on purpose: reading takes 0 and 1, stops at the gap and never sees 3,
    // hence a loaded count of 2.
    settings->SaveSetting("Favor", "3", "/a/four.jpg");
    FrmList& f = list();
    EXPECT_EQ(entries(), (QStringList{"/a/one.jpg", "/a/two.jpg"}));
    EXPECT_EQ(f.ListCountLoaded, 2);
    EXPECT_TRUE(f.ListImage->Selected(0) && f.ListImage->Selected(1));
    EXPECT_TRUE(f.cmdRemove->isEnabled() && f.cmdAll->isEnabled() && f.cmdSave->isEnabled() && f.Check1->isEnabled());

    // One removal and one addition keep the count at two: two.jpg moves up to key 0 and new.jpg
    // takes key 1.
    f.ListImage->RemoveItem(0);
    f.Inserisci_Lista("/b/new.jpg");
    f.SaveFavorList();
    EXPECT_EQ(settings->GetSetting("Favor", "0"), "/a/two.jpg");
    EXPECT_EQ(settings->GetSetting("Favor", "1"), "/b/new.jpg");
    EXPECT_EQ(settings->GetSetting("Favor", "2"), "");
    // Beyond the deleted range: stays.
    EXPECT_EQ(settings->GetSetting("Favor", "3"), "/a/four.jpg");
}

TEST_F(ImageListTest, SaveOfAnEmptiedListLeavesNoLoadedKeys)
{
    settings->SaveSetting("Favor", "0", "/a/one.jpg");
    FrmList& f = list();
    // The row that Remove acts on, set directly in place of a click.
    f.ListClickIndex = 0;
    f.cmdRemove_Click();
    EXPECT_EQ(f.ListImage->ListCount(), 0);
    EXPECT_FALSE(f.cmdAll->isEnabled() || f.cmdRemove->isEnabled() || f.Check1->isEnabled());
    // An empty list has nothing to write, so key 0 can only become empty if saving deletes the
    // keys that were loaded.
    f.SaveFavorList();
    EXPECT_EQ(settings->GetSetting("Favor", "0"), "");
}

TEST_F(ImageListTest, AddingADuplicateMovesItToTheEndAndAnotherLetterCaseIsAnotherFile)
{
    FrmList& f = list();
    EXPECT_FALSE(f.cmdAll->isEnabled());
    f.Inserisci_Lista("/p/A.jpg");
    EXPECT_TRUE(f.cmdAll->isEnabled() && f.cmdSave->isEnabled() && f.Check1->isEnabled());
    // Adding a file checks it but makes no row the target, so Remove stays disabled while the
    // commands for checked files become available.
    EXPECT_FALSE(f.cmdRemove->isEnabled());
    f.Inserisci_Lista("/p/B.jpg");
    f.Inserisci_Lista("/p/a.jpg");
    // The list is A, B, a before this call and B, a, A after it. A comparison that ignored case
    // would have lost one of the two spellings.
    f.Inserisci_Lista("/p/A.jpg");
    EXPECT_EQ(entries(), (QStringList{"/p/B.jpg", "/p/a.jpg", "/p/A.jpg"}));
    EXPECT_TRUE(f.ListImage->Selected(2));
    EXPECT_TRUE(ImageListContains("/p/a.jpg") && ImageListContains("/p/A.jpg"));

    f.RemoveFromList("/p/A.jpg");
    EXPECT_EQ(entries(), (QStringList{"/p/B.jpg", "/p/a.jpg"}));
}

TEST_F(ImageListTest, RemovingTheCurrentRowLeavesNoTarget)
{
    FrmList& f = list();
    f.Inserisci_Lista("/p/1.jpg");
    f.Inserisci_Lista("/p/2.jpg");
    f.ListImage->setListIndex(1);
    f.RemoveFromList("/p/2.jpg");
    // A leftover index of 1 would point past the end of the shortened list, or at another file
    // once more were added.
    EXPECT_EQ(f.ListClickIndex, -1);
    EXPECT_EQ(entries(), QStringList{"/p/1.jpg"});
    // Remove with no target does nothing.
    f.cmdRemove_Click();
    EXPECT_EQ(entries(), QStringList{"/p/1.jpg"});
}

TEST_F(ImageListTest, SizeTextRoundsKilobytesUp)
{
    FrmList& f = list();
    // The step up is not at 1024 exactly: 1034 / 1024 is 1.0098 and still shows 1 K, while 1035 /
    // 1024 is 1.0107 and shows 2 K. Below a kilobyte the plain byte count is shown.
    const struct {
        int bytes;
        const char* text;
    } cases[] = {{500, "Size of selected files : 500 bytes"},
                 {1034, "Size of selected files : 1 K"},
                 {1035, "Size of selected files : 2 K"}};
    for (const auto& c : cases) {
        const QString p = env.write(QString("size%1.bin").arg(c.bytes), QByteArray(c.bytes, 'x'));
        f.Inserisci_Lista(p);
        EXPECT_EQ(f.LabSel->Caption(), c.text) << c.bytes;
        // The label adds up the checked files, so each case must leave the list before the next
        // one is measured.
        f.RemoveFromList(p);
    }
    f.Inserisci_Lista(env.root() + "/missing.jpg");
    EXPECT_EQ(f.LabSel->Caption(), "");
}

TEST_F(ImageListTest, BatchDeleteSendsCheckedFilesToTheTrashAndHides)
{
    const QString a = env.write("pics/a.jpg", "aaa");
    const QString b = env.write("pics/b.jpg", "bbb");
    FrmList& f = list();
    f.Inserisci_Lista(a);
    f.Inserisci_Lista(b);
    // Added files start out checked; unchecking b makes it the one that must survive.
    f.ListImage->setSelected(1, false);
    f.Show();
    // Set by hand so that the false expected below proves the command cleared it.
    G().ListWindowOpen = true;
    boxes->answers = {vbYes, vbYes, vbYes};
    f.cmdDel_Click();
    EXPECT_FALSE(QFile::exists(a));
    EXPECT_TRUE(QFile::exists(b));
    EXPECT_EQ(entries(), QStringList{b});
    EXPECT_FALSE(f.isVisible());
    EXPECT_FALSE(G().ListWindowOpen);
    // A file deleted for good would also pass the existence check above, so the trash folder is
    // searched as well.
    bool inTrash = false;
    for (QDirIterator it(env.root() + "/data/Trash/files"); it.hasNext();)
        inTrash |= it.next().endsWith("a.jpg");
    EXPECT_TRUE(inTrash);
}

TEST_F(ImageListTest, BatchDeleteOfAMissingFileAsksAndRemovesOnYes)
{
    FrmList& f = list();
    f.Inserisci_Lista(env.root() + "/gone1.jpg");
    f.Inserisci_Lista(env.root() + "/gone2.jpg");
    // Each missing file brings two boxes, a notice and then a question. Yes drops gone1 and No
    // keeps gone2.
    boxes->answers = {vbOK, vbYes, vbOK, vbNo};
    f.cmdDel_Click();
    EXPECT_EQ(entries(), QStringList{env.root() + "/gone2.jpg"});
    // Fatal on a mismatch, because the lines below index into calls.
    ASSERT_EQ(boxes->calls.size(), 4u);
    EXPECT_TRUE(boxes->calls[0].text.startsWith("File Not Found !\r\n\r\n"));
    EXPECT_TRUE(boxes->calls[1].text.startsWith("Remove from list ?"));
}

TEST_F(ImageListTest, BatchMoveWithReplaceRefusedKeepsBothFiles)
{
    const QString a = env.write("src/a.jpg", "new");
    const QString b = env.write("src/b.jpg", "bee");
    const QString dest = env.mkdir("dest");
    const QString old = env.write("dest/a.jpg", "old");
    FrmList& f = list();
    f.Inserisci_Lista(a);
    f.Inserisci_Lista(b);
    dialogs->folders = {dest};
    // Only a.jpg has a namesake in the target. The refusal skips that file alone: the batch goes
    // on to b.jpg, whose entry is rewritten in place with its new path.
    boxes->answers = {vbNo};
    f.cmdMove_Click();
    EXPECT_TRUE(QFile::exists(a));
    QFile o(old);
    ASSERT_TRUE(o.open(QIODevice::ReadOnly));
    EXPECT_EQ(o.readAll(), "old");
    EXPECT_FALSE(QFile::exists(b));
    EXPECT_TRUE(QFile::exists(dest + "/b.jpg"));
    EXPECT_EQ(entries(), (QStringList{a, dest + "/b.jpg"}));
    ASSERT_FALSE(boxes->calls.empty());
    EXPECT_EQ(boxes->calls[0].style, 291);
}

TEST_F(ImageListTest, BatchMoveOntoTheSameFileAsksNothingAndRemovesNothing)
{
    // The target folder reached through a link, and an entry that is a link to the file in the target folder.
    const QString real = env.write("dest/a.jpg", "only copy");
    ASSERT_TRUE(QFile::link(env.root() + "/dest", env.root() + "/destlink"));
    env.mkdir("src");
    const QString link = env.root() + "/src/a.jpg";
    ASSERT_TRUE(QFile::link(real, link));
    FrmList& f = list();
    // In both pairs the source and the target path differ as text but lead to the same file.
    // Replacing the target would first destroy the only copy, so comparing paths as strings is not
    // enough.
    for (const auto& [entry, folder] :
         {std::pair{real, env.root() + "/destlink"}, std::pair{link, env.root() + "/dest"}}) {
        f.ListImage->Clear();
        f.Inserisci_Lista(entry);
        dialogs->folders = {folder};
        // A Yes is kept ready so that a wrongly asked replace question would be approved and the
        // damage would show in the content check.
        boxes->answers = {vbYes};
        f.cmdMove_Click();
        QFile r(real);
        ASSERT_TRUE(r.open(QIODevice::ReadOnly)) << entry.toStdString();
        EXPECT_EQ(r.readAll(), "only copy");
        EXPECT_EQ(entries(), QStringList{entry});
    }
    EXPECT_TRUE(boxes->calls.empty());
}

TEST_F(ImageListTest, MovesThatFailKeepTheTargetAndTheEntries)
{
    const QString a = env.write("src/a.jpg", "new");
    const QString old = env.write("dest/a.jpg", "old");
    const QString dest = env.root() + "/dest";
    FrmList& f = list();
    f.Inserisci_Lista(a);
    // The popup command works on this row, the batch command on the checked ones.
    f.ListClickIndex = 0;
    {
        // Holds the source unchangeable until the block ends, so both moves fail after the
        // replacement was approved. Where that cannot be arranged the test is skipped, since the
        // moves would succeed.
        test::Immutable source(a);
        if (!source.active())
            GTEST_SKIP() << "files cannot be made unchangeable here";
        // Batch move answered Yes, then the popup move answered Yes.
        dialogs->folders = {dest, dest};
        // Each move asks about replacing and then reports its failure, so boxes 1 and 3 are the
        // error reports.
        boxes->answers = {vbYes, vbOK, vbYes, vbOK};
        f.cmdMove_Click();
        f.mnuMove_Click();
    }
    QFile o(old), n(a);
    ASSERT_TRUE(o.open(QIODevice::ReadOnly) && n.open(QIODevice::ReadOnly));
    // The old target must still have its content: it may not be given up before the move has
    // succeeded.
    EXPECT_EQ(o.readAll(), "old");
    EXPECT_EQ(n.readAll(), "new");
    EXPECT_EQ(entries(), QStringList{a});
    ASSERT_EQ(boxes->calls.size(), 4u);
    EXPECT_EQ(boxes->calls[1].style, 16);
    EXPECT_EQ(boxes->calls[3].style, 16);
}

TEST_F(ImageListTest, PopupRenameChangesTheEntryOnlyOnSuccessAndAPlainNameStaysInItsFolder)
{
    const QString a = env.write("src/a.jpg", "A");
    const QString b = env.write("other/b.jpg", "B");
    // A folder other than the entry's own, so that resolving a plain name against the current
    // folder would be noticed.
    G().CurFolder = env.mkdir("current");
    FrmList& f = list();
    f.Inserisci_Lista(a);
    f.ListClickIndex = 0;
    // The rename box is modal, so the click does not return until it closes. The first function
    // finds the box, the second types the name and presses Return while it is open, and the third
    // opens it.
    auto renameTo = [&](const QString& text) {
        return test::driveModal([] { return static_cast<vb::Form*>(techRenRef().get()); },
                                [&] {
                                    TechRen* box = techRenRef().get();
                                    box->txtFile->setText(text);
                                    test::pressKey(box, Qt::Key_Return);
                                },
                                [&] { f.mnuRename_Click(); });
    };
    // A full path of an existing file: refused, and the entry still names its own file.
    ASSERT_TRUE(renameTo(b));
    EXPECT_EQ(entries(), QStringList{a});
    EXPECT_TRUE(QFile::exists(a) && QFile::exists(b));

    ASSERT_TRUE(renameTo("c.jpg"));
    // The new name is joined to the folder of the old entry, giving src/c.jpg and not
    // current/c.jpg.
    EXPECT_EQ(entries(), QStringList{env.root() + "/src/c.jpg"});
    EXPECT_TRUE(QFile::exists(env.root() + "/src/c.jpg"));
    EXPECT_FALSE(QFile::exists(G().CurFolder + "/c.jpg"));
}

TEST_F(ImageListTest, BatchCommandsWithNothingCheckedOpenNoBrowser)
{
    FrmList& f = list();
    f.Inserisci_Lista("/p/1.jpg");
    // Clearing this box unchecks every row, which also disables Save.
    f.Check1->setValue(0);
    EXPECT_FALSE(f.ListImage->Selected(0));
    EXPECT_FALSE(f.cmdSave->isEnabled());
    // Calling the handlers directly bypasses the disabled button, so they must notice for
    // themselves that nothing is checked, before asking for a folder.
    f.cmdSave_Click();
    f.cmdMove_Click();
    EXPECT_TRUE(dialogs->folderCalls.empty());
}

TEST_F(ImageListTest, EscapeHidesTheWindowAndCloseOnlyHides)
{
    FrmList& f = list();
    f.Show();
    int key = 27;
    f.Form_KeyDown(key, 0);
    EXPECT_FALSE(f.isVisible());
    f.Show();
    G().ListWindowOpen = true;
    f.close();
    // The form stays loaded after closing, which is why TearDown has to unload it explicitly.
    EXPECT_TRUE(frmListLoaded());
    EXPECT_FALSE(f.isVisible());
    EXPECT_FALSE(G().ListWindowOpen);
}

} // namespace
} // namespace vedral

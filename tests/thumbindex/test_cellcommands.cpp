// The cell popup's file commands on real temporary folders: the real file service answering through scripted
// message boxes, scripted dialogs, the scripted shell and movie engine.
#include "IndexFixture.h"
#include "common/ModalDriver.h"
#include "fakes/FakeFileDialogs.h"
#include "fakes/FakeMediaEngine.h"
#include "fakes/FakeShellFileOps.h"
#include "fakes/FakeWallpaper.h"
#include "imagelist/frmList.h"
#include "operations/TechRen.h"
#include "platform/Printer.h"
#include "runtime/VbError.h"
#include "view/frmMessage.h"

#include <QClipboard>
#include <QDirIterator>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QTest>

using namespace vedral;
using namespace vedral::test;

namespace {

// A file that can't be opened gives a marker text instead of empty bytes, so comparing a missing
// file with a picture read earlier fails rather than passing as an empty match.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// A JPEG whose EXIF orientation says "turn 90 degrees clockwise to view".
QByteArray rotatedJpeg(int w, int h)
{
    // The pixels are stored as w x h and are not turned here; a reader that honours the
    // orientation sees h x w, so 600 x 400 on disk comes out as 400 x 600.
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::darkCyan);
    QByteArray jpg;
    QBuffer buf(&jpg);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "JPG");
    const char tiff[] = {'M',  'M',  0, 42, 0, 0, 0, 8,             // header, first IFD at 8
                         0,    1,                                   // one entry
                         0x01, 0x12, 0, 3,  0, 0, 0, 1, 0, 6, 0, 0, // Orientation, SHORT, 1, value 6
                         0,    0,    0, 0};                         // no next IFD
    QByteArray app1("\xFF\xE1", 2);
    // The segment length counts its own two bytes and the six of the Exif header, but not the two
    // marker bytes before it. With the 26 bytes of tiff it is 34, written high byte first as 0x00
    // 0x22.
    const int len = 2 + 6 + int(sizeof(tiff));
    app1 += char(len >> 8);
    app1 += char(len & 0xFF);
    app1 += QByteArray("Exif\0\0", 6);
    app1 += QByteArray(tiff, sizeof(tiff));
    // A JPEG has to begin with its two-byte start marker, so the new segment goes directly behind
    // it and the rest of the encoded image follows unchanged.
    return jpg.left(2) + app1 + jpg.mid(2);
}

// A still 2 x 2 GIF of one colour; a clear code every two pixels keeps the codes 3 bits wide.
QByteArray stillGif()
{
    // The explicit lengths here and below are needed because the literals contain zero bytes, at
    // which a plain C string would end.
    QByteArray f("GIF89a\x02\x00\x02\x00\xF1\x00\x00", 13);
    f += QByteArray("\x00\x80\x00\xFF\xFF\xFF\x00\x00\x00\x00\x00\x00", 12);
    f += QByteArray("\x2C\x00\x00\x00\x00\x02\x00\x02\x00\x00", 10);
    // With a minimum code size of 2, code 4 clears the table and code 5 ends the data, leaving 0
    // as the colour index of the four pixels. Clearing after two pixels keeps the decoder's table
    // too small to need 4-bit codes.
    const int codes[] = {4, 0, 0, 4, 0, 0, 5};
    QByteArray data;
    quint32 acc = 0;
    int bits = 0;
    // Codes are packed from the lowest bit up, and a byte is written as soon as eight bits are
    // waiting. Seven codes of 3 bits make 21 bits: two full bytes, 0x04 and 0x08, with 5 bits left
    // over.
    for (int c : codes) {
        acc |= quint32(c) << bits;
        for (bits += 3; bits >= 8; bits -= 8, acc >>= 8)
            data.append(char(acc & 0xFF));
    }
    // The last 5 bits still need a byte of their own, 0x14, or the end code would be lost. That
    // makes the data block three bytes long, which is the size written in front of it.
    if (bits > 0)
        data.append(char(acc & 0xFF));
    f += char(2);
    f += char(data.size());
    f += data;
    f += QByteArray("\x00\x3B", 2);
    return f;
}

// Adds file dialogs, a printer and a wallpaper service to the index fixture, and puts the real
// file operations in place, so the tests check files on disk as well as the program's state. A
// test queues the answers first, then triggers the command, because the command runs through its
// dialogs before it returns.
class CellCommandsTest : public IndexTest {
protected:
    void SetUp() override
    {
        IndexTest::SetUp();
        // The file commands really copy, move, rename and trash inside the temporary folders. A
        // test that needs a failing operation replaces this service later on.
        setShellFileOps(makeRealShellFileOps());
        auto d = std::make_unique<FakeFileDialogs>();
        // The raw pointer is taken before the unique_ptr is moved away; the installed service owns
        // the fake from then on. The printer and the wallpaper follow the same pattern.
        dialogs = d.get();
        setFileDialogs(std::move(d));
        setPrinterSettings(std::make_unique<FakePrinterSettings>());
        auto p = std::make_unique<RecordingPrinter>();
        printer = p.get();
        setPrinter(std::move(p));
        auto w = std::make_unique<FakeWallpaper>();
        wall = w.get();
        setWallpaper(std::move(w));
    }
    void TearDown() override
    {
        // A rename box left over from a test is destroyed before the base class takes the windows
        // down, so it can't carry over into the next test.
        if (techRenLoaded())
            techRenRef().destroy();
        // The base teardown runs while the dialogs, printer, wallpaper and file operations are
        // still installed; they are released only afterwards. From then on the raw pointers of
        // this class must not be used.
        IndexTest::TearDown();
        setFileDialogs(nullptr);
        setShellFileOps(nullptr);
        setPrinterSettings(nullptr);
        setPrinter(nullptr);
        setWallpaper(nullptr);
    }

    // Three pictures; the main window shows a.bmp.
    FrmIndex& startOnPictures()
    {
        // Tests that build their own folder keep its path in a local variable; dir is filled here
        // alone and stays empty for them.
        dir = env.mkdir("pics");
        for (const char* n : {"a.bmp", "b.bmp", "c.bmp"})
            picture(QString("pics/") + n, 40, 30, "BMP");
        startOn(dir);
        // The names fix the cell numbers the tests rely on: cell 0 is a.bmp, 1 is b.bmp and 2 is
        // c.bmp. EXPECT is used because a GoogleTest ASSERT can't stand in a function that returns
        // a value.
        EXPECT_EQ(visibleCells(), (QStringList{"a.bmp", "b.bmp", "c.bmp"}));
        EXPECT_EQ(G().CurFile, "a.bmp");
        return index();
    }
    // The user right-clicks cell k's picture and picks an item of the popup.
    void choose(int k, const char* item)
    {
        // The choice has to be queued before the click, since the popup opens, and takes its
        // answer, while the click is being handled.
        popups->choices.push_back(QString::fromLatin1(item));
        QTest::mouseClick(index().Image1[k], Qt::RightButton, {}, QPoint(4, 4));
    }
    // The same on a movie cell's player.
    void chooseOnPlayer(int k, const char* item)
    {
        popups->choices.push_back(QString::fromLatin1(item));
        // The click on the frame selects the cell first; the mouse-down handler is then called
        // directly with button 2, the right button, instead of going through a real mouse event on
        // the player.
        index().Frame2_Click(k);
        index().MediaPlayer1_MouseDown(k, 2, 0, 0, 0);
    }
    // The rename of cell k through its popup, the user typing text and pressing Enter (or Escape).
    bool renameCell(int k, const QString& text, Qt::Key key = Qt::Key_Return, bool onPlayer = false)
    {
        // The first function finds the box, the second works on it once it is open, and the third
        // starts the command that opens it. The trigger comes last in the list although it acts
        // first. Callers assert the result, so a box that was never driven fails the test instead
        // of passing unnoticed.
        return driveModal([] { return static_cast<vb::Form*>(techRenRef().get()); },
                          [&] {
                              TechRen* f = techRenRef().get();
                              f->txtFile->setText(text);
                              pressKey(f, key);
                          },
                          [&] { onPlayer ? chooseOnPlayer(k, "SFRename") : choose(k, "SFRename"); });
    }
    bool inTrash(const QString& name) const
    {
        // The Hidden flag is needed because a trash folder may have a name starting with a dot,
        // and the iterator would otherwise not descend into it.
        QDirIterator it(env.root(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            if (it.next().contains("Trash") && it.fileName() == name)
                return true;
        return false;
    }
    QStringList listEntries()
    {
        QStringList out;
        // A list window that was never loaded counts as an empty list, so reading the entries does
        // not itself bring the window up.
        if (frmListLoaded())
            for (int i = 0; i < frmList().ListImage->ListCount(); ++i)
                out << frmList().ListImage->List(i);
        return out;
    }
    void scriptTarget(const QString& path)
    {
        // Queues one accepted destination. A test that wants the dialog cancelled queues nothing,
        // as the later steps marked as cancelled do.
        OpenDialogResult r;
        r.ok = true;
        r.path = path;
        dialogs->openResults.push_back(r);
    }

    // The Print dialog confirmed with a number of copies that the program makes itself.
    void scriptPrint(int copies, int flags = PD_NOSELECTION)
    {
        // The flags decide who makes the copies: with the default the program repeats the job
        // itself, and with PD_USEDEVMODECOPIESANDCOLLATE added it leaves the number to the
        // printer.
        PrintDialogResult r;
        r.ok = true;
        r.copies = copies;
        r.flags = flags;
        dialogs->printResults.push_back(r);
    }

    // These three point into services owned elsewhere and are valid from SetUp until TearDown
    // replaces the services.
    FakeFileDialogs* dialogs = nullptr;
    RecordingPrinter* printer = nullptr;
    FakeWallpaper* wall = nullptr;
    QString dir;
};

} // namespace

TEST_F(CellCommandsTest, AddAndRemoveFollowTheListPositionAndTheMark)
{
    FrmIndex& x = startOnPictures();
    FrmMain& m = frmMain();
    auto& g = G();
    // The list button is switched off by hand, so finding it enabled after the first Add proves
    // that Add did it.
    m.cmdList->setEnabled_(false);

    choose(1, "mnuAdd");
    EXPECT_EQ(listEntries(), QStringList{dir + "/b.bmp"});
    EXPECT_TRUE(x.ImgList[1]->Visible()) << "the cell shows its in-list mark";
    EXPECT_TRUE(m.cmdList->isEnabled());
    // Alt+A, also from a focused cell player, adds the selected cell's file.
    x.Image1_Click(0);
    // The handler takes the key by reference and sets it to 0 once it has used it. That is why the
    // variable is given 'A' again before the next call.
    int key = 'A';
    x.Form_KeyDown(key, vb::vbAltMask);
    EXPECT_EQ(key, 0);
    x.Image1_Click(2);
    key = 'A';
    x.MediaPlayer1_KeyDown(2, key, vb::vbAltMask);
    // Entries stand in the order they were added, b, a, c, and not in the order of the folder.
    EXPECT_EQ(listEntries(), (QStringList{dir + "/b.bmp", dir + "/a.bmp", dir + "/c.bmp"}));

    // Remove: the entry and the mark go; the shown file's Add button comes back.
    m.cmdAdd->setEnabled_(false);
    // The shown file is a.bmp, so removing b.bmp has to leave the disabled Add button alone;
    // removing a.bmp a few lines down is what enables it again.
    choose(1, "mnuRemove");
    EXPECT_EQ(listEntries(), (QStringList{dir + "/a.bmp", dir + "/c.bmp"}));
    EXPECT_FALSE(x.ImgList[1]->Visible());
    EXPECT_FALSE(m.cmdAdd->isEnabled()) << "b.bmp is not the shown file";
    choose(0, "mnuRemove");
    EXPECT_TRUE(m.cmdAdd->isEnabled());

    // A folder change left the list shorter than the page on screen: Add does nothing.
    g.FileList = QStringList{QString()};
    choose(2, "mnuAdd");
    g.FileList = QStringList{"a.bmp"};
    choose(2, "mnuAdd");
    EXPECT_EQ(listEntries(), QStringList{dir + "/c.bmp"});
}

TEST_F(CellCommandsTest, GlobalOperationsOpensTheImageList)
{
    startOnPictures();
    choose(0, "mnuGlobal");
    ASSERT_TRUE(frmListLoaded());
    EXPECT_TRUE(frmList().isVisible());
    EXPECT_TRUE(G().ListWindowOpen);
}

TEST_F(CellCommandsTest, ClipboardGetsTheWholeUprightPictureOrNothing)
{
    const QString d = env.mkdir("clip");
    // Stored 600 pixels wide and 400 high with the turned orientation, so an upright copy has to
    // measure 400 x 600. A copy that ignored the orientation would keep the stored size and fail.
    const QString photo = env.write("clip/photo.jpg", rotatedJpeg(600, 400));
    env.write("clip/slides.ppt", "not a picture");
    startOn(d);
    FrmIndex& x = index();
    ASSERT_LT(x.Image1[0]->Picture().widthPx(), 600) << "the cell keeps a reduced picture";
    QClipboard* clip = QGuiApplication::clipboard();

    choose(0, "mnuClipboard");
    const QImage got = clip->image();
    EXPECT_EQ(got.size(), QSize(400, 600)) << "natural size, turned upright";

    // A presentation cell, and a file gone behind the program's back, leave the clipboard empty.
    for (const QString& path : {d + "/slides.ppt", photo}) {
        // The clipboard starts with known text, so finding it empty afterwards shows that the
        // command cleared it, not merely that it put nothing there.
        clip->setText("before");
        if (path == photo) {
            // The file goes before the cell is clicked, so the cell's picture is still on screen
            // while its path no longer leads anywhere.
            QFile::remove(photo);
            x.Image1_Click(0);
        } else {
            x.Image1_Click(1);
        }
        // Confirms that the click selected the intended path; the handler is then called directly,
        // without the popup.
        ASSERT_EQ(G().IndexSelPath, path);
        x.mnuClipboard_Click();
        EXPECT_TRUE(clip->image().isNull()) << path.toStdString();
        EXPECT_TRUE(clip->text().isEmpty()) << path.toStdString();
    }
}

TEST_F(CellCommandsTest, CopyToProposesCopyOfAndListsACopyIntoTheShownFolder)
{
    FrmIndex& x = startOnPictures();
    auto& g = G();
    // With the destination folder equal to the file's own, the proposed name would collide with
    // the source, which is why the dialog is expected to offer "Copy of".
    g.SaveFolder = dir;
    scriptTarget(dir + "/Copy of b.bmp");
    choose(1, "mnuSave");
    ASSERT_EQ(dialogs->openCalls.size(), 1u);
    const OpenDialogRequest& rq = dialogs->openCalls[0];
    EXPECT_EQ(rq.title, "Select destination path for file copy");
    EXPECT_EQ(rq.initDir, dir);
    // The space at the end of the expected prefix marks where the name stops, so a longer name
    // such as "Copy of b.bmp.bmp" would not match.
    EXPECT_TRUE(rq.fileBuffer.startsWith("Copy of b.bmp ")) << rq.fileBuffer.toStdString();
    EXPECT_EQ(readAll(dir + "/Copy of b.bmp"), readAll(dir + "/b.bmp"));
    // At once in the folder's list and on the page, the shown file kept.
    EXPECT_TRUE(g.FileList.contains("Copy of b.bmp"));
    EXPECT_TRUE(visibleCells().contains("Copy of b.bmp"));
    EXPECT_EQ(g.CurFile, "a.bmp");
    (void)x;
}

TEST_F(CellCommandsTest, CopyToElsewhereMovesSaveFolderAndNeverCopiesOntoItself)
{
    startOnPictures();
    auto& g = G();
    const QString other = env.mkdir("other");
    g.SaveFolder = other;
    scriptTarget(other + "/b.bmp");
    choose(1, "mnuSave");
    ASSERT_EQ(dialogs->openCalls.size(), 1u);
    EXPECT_TRUE(dialogs->openCalls[0].fileBuffer.startsWith("b.bmp ")) << "no \"Copy of\" for another folder";
    EXPECT_TRUE(QFile::exists(other + "/b.bmp"));
    EXPECT_EQ(g.SaveFolder, other);
    EXPECT_FALSE(g.FileList.contains("Copy of b.bmp"));

    // The file itself as target, also through a link to its folder: nothing happens, nothing is asked.
    ASSERT_TRUE(QFile::link(dir, env.root() + "/alias"));
    const QByteArray before = readAll(dir + "/b.bmp");
    boxes->calls.clear();
    for (const QString& self : {dir + "/b.bmp", env.root() + "/alias/b.bmp"}) {
        scriptTarget(self);
        choose(1, "mnuSave");
    }
    EXPECT_TRUE(boxes->calls.empty());
    // Unchanged bytes matter here because a copy onto itself could empty the file before reading
    // it, while its name would still exist.
    EXPECT_EQ(readAll(dir + "/b.bmp"), before);
    EXPECT_EQ(g.SaveFolder, other);

    // Onto an existing file, answered No: the target stays whole.
    picture("other/c.bmp", 40, 30, "BMP", Qt::green);
    const QByteArray kept = readAll(other + "/c.bmp");
    boxes->answers = {vbNo};
    scriptTarget(other + "/c.bmp");
    choose(2, "mnuSave");
    EXPECT_EQ(readAll(other + "/c.bmp"), kept);
    // Cancelled: nothing shown.
    boxes->calls.clear();
    // No destination is queued this time, which makes the dialog come back cancelled.
    choose(2, "mnuSave");
    EXPECT_TRUE(boxes->calls.empty());
}

TEST_F(CellCommandsTest, MoveTakesTheFileAwayFromPageListAndViewer)
{
    FrmIndex& x = startOnPictures();
    auto& g = G();
    const QString dest = env.mkdir("dest");
    // The file is put in the image list beforehand, to check that its entry follows the move to
    // the new folder and is not dropped.
    frmList().Inserisci_Lista(dir + "/a.bmp");

    // Cancelled browser: nothing.
    choose(0, "mnuMove");
    EXPECT_TRUE(QFile::exists(dir + "/a.bmp"));
    EXPECT_EQ(g.CurFile, "a.bmp");

    dialogs->folders = {dest};
    choose(0, "mnuMove");
    EXPECT_FALSE(QFile::exists(dir + "/a.bmp"));
    EXPECT_TRUE(QFile::exists(dest + "/a.bmp"));
    // The remaining cells close up, so from here cell 0 is b.bmp. The second half of the test
    // relies on that when it clicks cell 0 again.
    EXPECT_EQ(visibleCells(), (QStringList{"b.bmp", "c.bmp"}));
    EXPECT_NE(g.CurFile, "a.bmp") << "the viewer no longer names the moved file";
    EXPECT_EQ(listEntries(), QStringList{dest + "/a.bmp"});

    // Onto an existing file, answered No: nothing replaced, nothing moved.
    picture("dest/b.bmp", 40, 30, "BMP", Qt::green);
    // The bytes of the green file are kept for comparison, since after a refused move both files
    // must still exist and the destination must be the old one.
    const QByteArray kept = readAll(dest + "/b.bmp");
    dialogs->folders = {dest};
    boxes->answers = {vbNo};
    x.Image1_Click(0);
    ASSERT_EQ(g.IndexSelPath, dir + "/b.bmp");
    x.mnuMove_Click();
    EXPECT_TRUE(QFile::exists(dir + "/b.bmp"));
    EXPECT_EQ(readAll(dest + "/b.bmp"), kept);
}

TEST_F(CellCommandsTest, RenamingAnotherFileRefreshesOnlyThePage)
{
    FrmIndex& x = startOnPictures();
    FrmMain& m = frmMain();
    frmList().Inserisci_Lista(dir + "/b.bmp");
    // The viewer's texts are recorded before the rename, because renaming a file that is not shown
    // must leave them exactly as they were.
    const QString tip = m.ImgEgg->ToolTipText(), caption = m.Caption();
    ASSERT_EQ(caption, " a.bmp  - Vedral ");

    // The box starts on the file's own name and stands over the cell; the window is off meanwhile.
    bool disabledMeanwhile = false;
    // The box is driven directly here and not through renameCell, because its starting text and
    // the window's disabled state can be observed only while it is open.
    ASSERT_TRUE(driveModal([] { return static_cast<vb::Form*>(techRenRef().get()); },
                           [&] {
                               TechRen* f = techRenRef().get();
                               disabledMeanwhile = !x.isEnabled();
                               EXPECT_EQ(f->txtFile->Text(), "b.bmp");
                               EXPECT_FLOAT_EQ(f->Width(), 1360);
                               f->txtFile->setText("zz.bmp");
                               pressKey(f, Qt::Key_Return);
                           },
                           [&] { choose(1, "SFRename"); }));
    EXPECT_TRUE(disabledMeanwhile);
    EXPECT_TRUE(x.isEnabled());
    EXPECT_FALSE(QFile::exists(dir + "/b.bmp"));
    EXPECT_TRUE(QFile::exists(dir + "/zz.bmp"));
    // The page is sorted again after the rename: zz.bmp moves to the end and c.bmp takes over cell
    // 1, the cell deleted next.
    EXPECT_EQ(visibleCells(), (QStringList{"a.bmp", "c.bmp", "zz.bmp"}));
    EXPECT_EQ(G().CurFile, "a.bmp");
    EXPECT_EQ(m.Caption(), caption);
    EXPECT_EQ(m.ImgEgg->ToolTipText(), tip);
    EXPECT_EQ(listEntries(), QStringList{dir + "/zz.bmp"});
    // Another file trashed: the shown one keeps its texts, and its number follows the shorter list.
    boxes->answers = {vbYes};
    choose(1, "SFDelete");
    EXPECT_EQ(visibleCells(), (QStringList{"a.bmp", "zz.bmp"}));
    EXPECT_EQ(m.Caption(), caption);
    // Three files became two and a.bmp is still the first, so the position text has to go to 1/2
    // even though the shown file itself was not touched.
    EXPECT_EQ(m.LabNum->Caption(), " 1/2 ");
    EXPECT_EQ(m.LabFil->Caption(), "      a.bmp ");

    // Enter on the unchanged name and Escape rename nothing and ask nothing.
    boxes->calls.clear();
    ASSERT_TRUE(renameCell(0, "a.bmp"));
    // Escape is pressed after a different name was typed, so a box that took the text regardless
    // of the key would leave a q.bmp behind.
    ASSERT_TRUE(renameCell(0, "q.bmp", Qt::Key_Escape));
    EXPECT_TRUE(boxes->calls.empty());
    EXPECT_TRUE(QFile::exists(dir + "/a.bmp"));
    EXPECT_FALSE(QFile::exists(dir + "/q.bmp"));
}

TEST_F(CellCommandsTest, RenamingTheShownPictureRenamesTheViewerToo)
{
    startOnPictures();
    FrmMain& m = frmMain();
    ASSERT_TRUE(renameCell(0, "holiday.bmp"));
    EXPECT_TRUE(QFile::exists(dir + "/holiday.bmp"));
    EXPECT_EQ(G().CurFile, "holiday.bmp");
    EXPECT_EQ(m.Caption(), " holiday.bmp  - Vedral ");
    EXPECT_TRUE(m.ImgEgg->ToolTipText().startsWith(" holiday.bmp  (")) << m.ImgEgg->ToolTipText().toStdString();
    EXPECT_EQ(m.LabFil->Caption(), "      holiday.bmp ");
    // The new name sorts behind the other two, so the shown file goes from first to third although
    // it stays on screen.
    EXPECT_EQ(m.LabNum->Caption(), " 3/3 ") << "b, c, holiday";
    EXPECT_TRUE(visibleCells().contains("holiday.bmp"));
}

TEST_F(CellCommandsTest, RenameRefusedOrFailedChangesNothingAndGoesOn)
{
    FrmIndex& x = startOnPictures();
    FrmMain& m = frmMain();
    // b.bmp and B.bmp can stand side by side on a case-sensitive file system. The second is green,
    // so the two can be told apart by their bytes.
    picture("pics/B.bmp", 40, 30, "BMP", Qt::green);
    x.cmdRefr_Click();
    // The refreshed order gives the cell numbers for the table below: cell 2 is b.bmp, and cell 3,
    // used at the end, is c.bmp.
    ASSERT_EQ(visibleCells(), (QStringList{"a.bmp", "B.bmp", "b.bmp", "c.bmp"}));
    const QString tip = m.ImgEgg->ToolTipText();
    const QByteArray a = readAll(dir + "/a.bmp"), b = readAll(dir + "/b.bmp"), B = readAll(dir + "/B.bmp");
    struct Case {
        const char* what;
        int cell;
        QString text;
    } cases[] = {
        {"onto an existing name", 0, "c.bmp"},
        {"onto a name differing only in case", 2, "B.bmp"},
        {"into a missing folder", 0, env.root() + "/nowhere/a.bmp"},
    };
    // Each case expects exactly one message, unchanged bytes in three files, the same page and the
    // same viewer texts. The cases run one after another on the same folder, so a refused rename
    // must also leave the window ready for the next one.
    for (const Case& c : cases) {
        boxes->calls.clear();
        ASSERT_TRUE(renameCell(c.cell, c.text)) << c.what;
        EXPECT_EQ(boxes->calls.size(), 1u) << c.what << ": the file operation says why";
        EXPECT_EQ(readAll(dir + "/a.bmp"), a) << c.what;
        EXPECT_EQ(readAll(dir + "/b.bmp"), b) << c.what;
        EXPECT_EQ(readAll(dir + "/B.bmp"), B) << c.what;
        EXPECT_EQ(visibleCells(), (QStringList{"a.bmp", "B.bmp", "b.bmp", "c.bmp"})) << c.what;
        EXPECT_EQ(G().CurFile, "a.bmp") << c.what;
        EXPECT_EQ(m.ImgEgg->ToolTipText(), tip) << c.what;
    }
    // A change of case alone is a rename on this file system.
    ASSERT_TRUE(renameCell(3, "C.bmp"));
    EXPECT_TRUE(QFile::exists(dir + "/C.bmp"));
    EXPECT_FALSE(QFile::exists(dir + "/c.bmp"));
}

TEST_F(CellCommandsTest, RenameIntoAnotherFolderTakesTheCellAway)
{
    startOnPictures();
    const QString other = env.mkdir("other");
    // The box accepts a full path as well as a plain name; the file then leaves the shown folder,
    // so its cell goes while the shown picture stays.
    ASSERT_TRUE(renameCell(1, other + "/moved.bmp"));
    EXPECT_TRUE(QFile::exists(other + "/moved.bmp"));
    EXPECT_EQ(visibleCells(), (QStringList{"a.bmp", "c.bmp"}));
    EXPECT_EQ(G().CurFile, "a.bmp");
}

TEST_F(CellCommandsTest, RenamingTheShownMovieKeepsItPlayingUnderTheNewName)
{
    const QString d = env.mkdir("mv");
    picture("mv/a.bmp", 20, 10, "BMP");
    movie("mv/m1.avi", 120);
    movie("mv/m2.avi", 120);
    startOn(d);
    FrmIndex& x = index();
    FrmMain& m = frmMain();
    auto& g = G();
    // The movie is put into the viewer by a direct call, so CurFile is set by hand on the next
    // line to keep the program's state in step with what is shown.
    m.Mostra_Image(false, d + "/m1.avi", QString(), true, 0);
    g.CurFile = "m1.avi";
    m.MediaPlayer1->StartPlay();
    m.MediaPlayer1->setPlayPosition(42);
    settle();
    ASSERT_EQ(m.MediaPlayer1->PlayerState(), MediaPlayer::Playing);
    // The viewer and cell 1 now both hold m1.avi, so the rename has to deal with two players on
    // one file.
    ASSERT_EQ(x.MediaPlayer1[1]->MovieFile(), d + "/m1.avi");
    // The renamed file is a new path: the fake engine holds the same movie there.
    FakeMovie mv;
    mv.length = 120;
    // The fake engine looks movies up by path, so the new path has to be registered before the
    // rename makes the players load it.
    engines.catalog().movies.insert(d + "/film.avi", mv);

    ASSERT_TRUE(renameCell(1, "film.avi", Qt::Key_Return, true));
    settle();
    EXPECT_TRUE(QFile::exists(d + "/film.avi"));
    EXPECT_EQ(g.CurFile, "film.avi");
    EXPECT_TRUE(g.MovieShown);
    EXPECT_EQ(m.MediaPlayer1->MovieFile(), d + "/film.avi");
    EXPECT_EQ(m.MediaPlayer1->PlayerState(), MediaPlayer::Playing);
    // The position is compared with a tolerance of 1, because the movie is loaded again under its
    // new path and set back to 42, and playing on may shift it slightly.
    EXPECT_NEAR(m.MediaPlayer1->PlayPosition(), 42, 1);
    EXPECT_EQ(m.Caption(), " film.avi  - Vedral ");
    EXPECT_TRUE(m.MediaPlayer1->ToolTipText().startsWith(" film.avi  ("))
        << m.MediaPlayer1->ToolTipText().toStdString();
    EXPECT_EQ(visibleCells(), (QStringList{"a.bmp", "film.avi", "m2.avi"}));
}

TEST_F(CellCommandsTest, DeletingTheShownPictureBlanksTheViewer)
{
    FrmIndex& x = startOnPictures();
    FrmMain& m = frmMain();
    frmList().Inserisci_Lista(dir + "/a.bmp");
    boxes->answers = {vbYes};
    choose(0, "SFDelete");
    EXPECT_FALSE(QFile::exists(dir + "/a.bmp"));
    // The file must turn up in the trash as well as be gone from its folder, which tells trashing
    // from deleting for good.
    EXPECT_TRUE(inTrash("a.bmp"));
    EXPECT_TRUE(G().CurFile.isEmpty());
    EXPECT_FALSE(m.ImgEgg->Visible());
    EXPECT_FALSE(m.LabFil->Visible()) << "no status text names the file gone";
    EXPECT_FALSE(m.LabNum->Visible());
    EXPECT_TRUE(listEntries().isEmpty());
    EXPECT_EQ(visibleCells(), (QStringList{"b.bmp", "c.bmp"}));

    // Refused (Delete key): the file stays and so does the page.
    boxes->answers = {vbNo};
    // After the first deletion cell 0 is b.bmp and cell 1 is c.bmp, which explains the cell
    // numbers in the rest of this test.
    x.Image1_Click(0);
    int key = vb::vbKeyDelete;
    x.Form_KeyDown(key, 0);
    EXPECT_TRUE(QFile::exists(dir + "/b.bmp"));
    EXPECT_EQ(visibleCells(), (QStringList{"b.bmp", "c.bmp"}));

    // Gone behind the program's back: nothing asked, the list and the page catch up.
    frmList().Inserisci_Lista(dir + "/c.bmp");
    // The file is removed on disk before the command starts. There is nothing left to confirm, so
    // no question may appear, yet the stale list entry and cell must still go.
    QFile::remove(dir + "/c.bmp");
    boxes->calls.clear();
    choose(1, "SFDelete");
    EXPECT_TRUE(boxes->calls.empty());
    EXPECT_TRUE(listEntries().isEmpty());
    EXPECT_EQ(visibleCells(), QStringList{"b.bmp"});
}

TEST_F(CellCommandsTest, RefusingToDeleteTheShownMovieBringsItBackPlaying)
{
    const QString d = env.mkdir("mv");
    movie("mv/m1.avi", 120);
    movie("mv/m2.avi", 120);
    startOn(d);
    FrmIndex& x = index();
    FrmMain& m = frmMain();
    auto& g = G();
    ASSERT_EQ(g.CurFile, "m1.avi");
    m.MediaPlayer1->StartPlay();
    m.MediaPlayer1->setPlayPosition(30);
    settle();
    x.MediaPlayer1[1]->StartPlay();
    settle();

    // No to the question, then a trash that fails: each time the movie plays on where it was, and the cell
    // that let the file go has it back.
    auto failing = std::make_unique<FakeShellFileOps>();
    // The plain pointer is kept because the unique_ptr is moved into the program in the second
    // round, while the recorded calls are read after the loop.
    FakeShellFileOps* fake = failing.get();
    for (int round = 0; round < 2; ++round) {
        // Round 0 runs with the real file operations and answers No; round 1 swaps in the fake,
        // whose result 75 stands for a failed trash. The same checks follow both, so giving up by
        // choice and by failure must end in the same state.
        if (round == 0)
            boxes->answers = {vbNo};
        else {
            fake->results = {75};
            setShellFileOps(std::move(failing));
        }
        chooseOnPlayer(0, "SFDelete");
        settle();
        EXPECT_TRUE(QFile::exists(d + "/m1.avi")) << round;
        EXPECT_TRUE(g.MovieShown) << round;
        EXPECT_EQ(m.MediaPlayer1->MovieFile(), d + "/m1.avi") << round;
        EXPECT_EQ(m.MediaPlayer1->PlayerState(), MediaPlayer::Playing) << round;
        EXPECT_NEAR(m.MediaPlayer1->PlayPosition(), 30, 1) << round;
        // The cell has to release the movie so the file can be removed; this checks that it is
        // given back when the file stays.
        EXPECT_EQ(x.MediaPlayer1[0]->MovieFile(), d + "/m1.avi") << round;
    }
    // A single recorded call shows that the second round really got as far as the trash, and that
    // the failure was not followed by another attempt.
    ASSERT_EQ(fake->calls.size(), 1u);
    EXPECT_EQ(fake->calls[0].op, "trash");
}

TEST_F(CellCommandsTest, ShellOpenLeavesRegisteredTypesAloneShellEditAlwaysAsks)
{
    const QString d = env.mkdir("sh");
    picture("sh/a.jpg", 20, 10, "JPG");
    picture("sh/b.bmp", 20, 10, "BMP");
    startOn(d);
    FrmIndex& x = index();
    // With this flag set, Open is expected to do nothing for a JPEG. The bitmap has no such flag
    // set here, so it goes to the shell as usual.
    G().LinkedJPG = true;
    x.Image1_Click(0);
    x.mnuShellOpen_Click();
    EXPECT_TRUE(shell->calls.empty());
    x.mnuShellEdit_Click();
    x.Image1_Click(1);
    x.mnuShellOpen_Click();
    // Three commands were given but two calls arrive: Edit on the JPEG, then Open on the bitmap.
    // The first Open left no trace.
    ASSERT_EQ(shell->calls.size(), 2u);
    EXPECT_EQ(shell->calls[0].verb, "edit");
    EXPECT_EQ(shell->calls[0].target, d + "/a.jpg");
    EXPECT_EQ(shell->calls[1].verb, "open");
    EXPECT_EQ(shell->calls[1].target, d + "/b.bmp");
}

TEST_F(CellCommandsTest, PropertiesShowTheCellsInfoOrFileNotFound)
{
    FrmIndex& x = startOnPictures();
    x.Image1_Click(1);
    const QString info = x.SelectedInfo;
    ASSERT_FALSE(info.isEmpty());
    QString shown;
    ASSERT_TRUE(driveModal([] { return static_cast<vb::Form*>(frmMessageRef().get()); },
                           [&] {
                               // The text has to be read before Unload, since the window is not
                               // available to the checks that follow the modal run.
                               shown = frmMessage().LabMsg->Caption();
                               frmMessage().Unload();
                           },
                           [&] { choose(1, "SFInfo"); }));
    EXPECT_TRUE(shown.startsWith(" (" + info + ")")) << shown.toStdString();

    QFile::remove(dir + "/b.bmp");
    boxes->calls.clear();
    choose(1, "SFInfo");
    ASSERT_EQ(boxes->calls.size(), 1u);
    EXPECT_EQ(boxes->calls[0].text, "File Not Found !\r\n\r\n" + dir + "/b.bmp");
    EXPECT_EQ(boxes->calls[0].style, 272);
}

TEST_F(CellCommandsTest, EveryCommandOnAVanishedFileGoesOnQuietly)
{
    FrmIndex& x = startOnPictures();
    auto& g = G();
    const QString other = env.mkdir("other");
    const QString gone = dir + "/b.bmp";
    using Handler = void (FrmIndex::*)();
    // The commands are called as member functions from a table. Rename is missing from it because
    // it opens a modal box and needs the driver further down.
    const std::pair<const char*, Handler> commands[] = {
        {"add", &FrmIndex::mnuAdd_Click},
        {"remove", &FrmIndex::mnuRemove_Click},
        {"clipboard", &FrmIndex::mnuClipboard_Click},
        {"copy", &FrmIndex::mnuSave_Click},
        {"move", &FrmIndex::mnuMove_Click},
        {"shell open", &FrmIndex::mnuShellOpen_Click},
        {"delete", &FrmIndex::SFDelete_Click},
        {"info", &FrmIndex::SFInfo_Click},
    };
    x.Image1_Click(1);
    ASSERT_EQ(g.IndexSelPath, gone);
    QFile::remove(gone);
    for (const auto& [what, handler] : commands) {
        x.Image1_Click(1);
        // The path is forced back to the missing file, because a command such as delete refreshes
        // the page, after which cell 1 would select c.bmp.
        g.IndexSelPath = gone;
        // A destination and a folder are both queued in each round, so that copy and move get past
        // their dialogs and meet the missing file itself; other commands leave them unused.
        scriptTarget(other + "/b.bmp");
        dialogs->folders = {other};
        EXPECT_NO_THROW((x.*handler)()) << what;
        EXPECT_FALSE(QFile::exists(other + "/b.bmp")) << what;
        EXPECT_TRUE(QFile::exists(dir + "/a.bmp")) << what;
    }
    // The rename of a vanished file renames nothing and the program goes on.
    g.IndexSelPath = gone;
    // Typing a new name and pressing Enter takes the rename all the way to the file operation,
    // which finds no source. The window must still be enabled again afterwards.
    ASSERT_TRUE(driveModal([] { return static_cast<vb::Form*>(techRenRef().get()); },
                           [&] {
                               TechRen* f = techRenRef().get();
                               f->txtFile->setText("new.bmp");
                               pressKey(f, Qt::Key_Return);
                           },
                           [&] { x.SFRename_Click(); }));
    EXPECT_FALSE(QFile::exists(dir + "/new.bmp"));
    EXPECT_TRUE(x.isEnabled());
    EXPECT_EQ(g.CurFile, "a.bmp");
}

TEST_F(CellCommandsTest, PrintAndWallpaperTakeTheWholePictureNotTheCell)
{
    const QString d = env.mkdir("big");
    QImage img(6000, 4000, QImage::Format_RGB32);
    img.fill(Qt::darkYellow);
    ASSERT_TRUE(img.save(d + "/huge.jpg", "JPG", 50));
    picture("big/a.bmp", 20, 10, "BMP");
    startOn(d);
    FrmIndex& x = index();
    ASSERT_EQ(visibleCells(), (QStringList{"a.bmp", "huge.jpg"}));
    // The cell's picture is under 200 pixels wide, so a drawing of 6000 x 4000 further down can't
    // have come from it and must have been read from the file.
    ASSERT_LT(x.Image1[1]->Picture().widthPx(), 200) << "the cell shows a reduced picture";

    // Three copies the program makes: three jobs of one page, each the 6000 x 4000 picture.
    scriptPrint(3);
    choose(1, "mnuPrint");
    ASSERT_EQ(dialogs->printCalls.size(), 1u);
    EXPECT_EQ(dialogs->printCalls[0].flags, 0x40004);
    // Checked before the loop, because with no jobs at all the loop would run zero times and pass.
    ASSERT_EQ(printer->jobs.size(), 3u);
    for (const auto& job : printer->jobs) {
        ASSERT_EQ(job.drawings.size(), 1u);
        EXPECT_EQ(job.drawings[0].sizePx, QSize(6000, 4000));
    }
    // Copies left to the printer (Alt+P): one job.
    scriptPrint(3, PD_NOSELECTION | PD_USEDEVMODECOPIESANDCOLLATE);
    int key = 'P';
    x.Form_KeyDown(key, vb::vbAltMask);
    // The three jobs from before plus one: the dialog again says three copies, but the program
    // must not repeat the job when the printer does the copying.
    EXPECT_EQ(printer->jobs.size(), 4u);
    EXPECT_TRUE(printer->open.drawings.empty());

    choose(1, "mnuWall");
    ASSERT_EQ(wall->calls.size(), 1u);
    EXPECT_EQ(wall->calls[0].what, "image");
    EXPECT_EQ(wall->calls[0].image.size(), QSize(6000, 4000));
}

TEST_F(CellCommandsTest, PrintOfPresentationsMoviesAndMissingFiles)
{
    const QString d = env.mkdir("pr");
    const QString pic = picture("pr/a.bmp", 20, 10, "BMP");
    movie("pr/m.avi", 20);
    env.write("pr/talk.ppt", "slides");
    startOn(d);
    FrmIndex& x = index();
    ASSERT_EQ(visibleCells(), (QStringList{"a.bmp", "m.avi", "talk.ppt"}));

    // A presentation goes to the desktop's print once per copy.
    scriptPrint(3);
    choose(2, "mnuPrint");
    // Three copies mean three calls to the shell, and the program's own printer stays unused
    // because the presentation is printed by another application.
    ASSERT_EQ(shell->calls.size(), 3u);
    for (const auto& c : shell->calls) {
        EXPECT_EQ(c.verb, "Print");
        EXPECT_EQ(c.target, d + "/talk.ppt");
    }
    EXPECT_TRUE(printer->jobs.empty());

    // A movie cell prints nothing and asks nothing.
    chooseOnPlayer(1, "mnuPrint");
    // The count is still the one from the presentation, so no print dialog was opened for the
    // movie.
    EXPECT_EQ(dialogs->printCalls.size(), 1u);
    EXPECT_TRUE(printer->jobs.empty());

    // Cancelled: nothing, silently.
    boxes->calls.clear();
    choose(0, "mnuPrint");
    EXPECT_TRUE(printer->jobs.empty());
    EXPECT_TRUE(boxes->calls.empty());

    // Gone behind the program's back: the error's description, and no job left open.
    QFile::remove(pic);
    // A confirmed dialog is queued so that the command gets as far as loading the picture, which
    // is where the missing file shows.
    scriptPrint(1);
    x.Image1_Click(0);
    x.mnuPrint_Click();
    ASSERT_EQ(boxes->calls.size(), 1u);
    EXPECT_EQ(boxes->calls[0].text, vb::errorDescription(53));
    EXPECT_TRUE(printer->jobs.empty());
    // The job being built must hold no drawings after the error, or they could end up in the next
    // print.
    EXPECT_TRUE(printer->open.drawings.empty());
}

TEST_F(CellCommandsTest, WallpaperFromGifBmpIconAndJpegCells)
{
    const QString d = env.mkdir("wp");
    picture("wp/a.bmp", 40, 30, "BMP");
    env.write("wp/b.gif", stillGif());
    picture("wp/c.ico", 32, 32, "ICO");
    env.write("wp/d.jpg", rotatedJpeg(60, 40));
    startOn(d);
    FrmIndex& x = index();
    ASSERT_EQ(visibleCells(), (QStringList{"a.bmp", "b.gif", "c.ico", "d.jpg"}));
    // Natural sizes in cell order. The JPEG is stored as 60 x 40 and expected as 40 x 60, since it
    // has to be turned upright before it becomes the wallpaper.
    const QSize natural[] = {{40, 30}, {2, 2}, {32, 32}, {40, 60}};
    for (int k = 0; k < 4; ++k) {
        // Alt+W and Alt+S both set it.
        x.Image1_Click(k);
        // Even cells use Alt+W and odd ones Alt+S, so both shortcuts are tried on two file types
        // each.
        int key = k % 2 ? 'S' : 'W';
        x.Form_KeyDown(key, vb::vbAltMask);
        EXPECT_EQ(key, 0);
        // The count is asserted before calls[k] is read, because indexing past the end would be
        // undefined behaviour and not a failed check.
        ASSERT_EQ(wall->calls.size(), size_t(k + 1)) << k;
        EXPECT_EQ(wall->calls[k].what, "image");
        EXPECT_EQ(wall->calls[k].image.size(), natural[k]) << k;
    }
    EXPECT_FALSE(QFile::exists(G().AppFolder + "~TMP~WAL.BMP"));
    // Colour index 0, used for all four pixels, is the first entry of the GIF's colour table: red
    // 0, green 0x80, blue 0.
    EXPECT_EQ(wall->calls[1].image.pixel(0, 0), qRgb(0, 0x80, 0)) << "the GIF's own colour";

    // Remove, from the popup and with Alt+E; Alt+S on a movie cell, whose item is off, does nothing.
    choose(0, "mnuRemoveWall");
    int key = 'E';
    x.Form_KeyDown(key, vb::vbAltMask);
    // Four wallpapers were set in the loop, so the two removals are calls 4 and 5, the first from
    // the popup and the second from the shortcut.
    ASSERT_EQ(wall->calls.size(), 6u);
    EXPECT_EQ(wall->calls[4].what, "restore");
    EXPECT_EQ(wall->calls[5].what, "restore");
}

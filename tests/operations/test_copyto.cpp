// Copy of the shown file through the Open dialog used as a save picker, with the replace question of the real
// file service answered by scripted message boxes.
#include "FileDialogFixture.h"
#include "runtime/Globals.h"

#include <QBuffer>
#include <QFile>
#include <QImage>

using namespace vedral;
using namespace vedral::test;

namespace {

// An unreadable file gives an empty array, so a copy that was never made does not compare equal to
// a written picture.
QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Tests of cmdSave_Click, each with the dialog's answer queued by choose before the click.
class CopyToTest : public FileDialogTest {
protected:
    FrmMain& startOnShowing(const QString& folder, const QString& name)
    {
        // Written before start, which opens the window on this folder; Mostra_Image then puts the
        // wanted file on show whatever the startup picked.
        setSetting("UserDef", "Path", folder);
        FrmMain& m = start();
        vb::DoEvents();
        G().CurFile = name;
        m.Mostra_Image(false, name, QString(), false, 0);
        vb::DoEvents();
        return m;
    }
};

} // namespace

TEST_F(CopyToTest, ProposalDependsOnWhetherSaveFolderIsTheBrowsedOne)
{
    const QString top = env.mkdir("pics");
    const QString other = env.mkdir("other");
    picture("pics/a.bmp");
    FrmMain& m = startOnShowing(top, "a.bmp");
    // In the browsed folder the plain name would be the shown file itself, hence the "Copy of " in
    // front. The upper-case path counts as a different folder, so it gets the plain name like any
    // other.
    struct Case {
        QString saveFolder;
        QString proposed;
    } cases[] = {{top, "Copy of a.bmp"}, {top.toUpper(), "a.bmp"}, {other, "a.bmp"}}; // case counts
    for (const Case& c : cases) {
        G().SaveFolder = c.saveFolder;
        // Cleared in each round, so that the count of 1 and the index 0 below belong to this case.
        dialogs->openCalls.clear();
        choose(QString());
        m.cmdSave_Click();
        ASSERT_EQ(dialogs->openCalls.size(), 1u);
        // The proposal ends at the first NUL of the buffer; what follows is cut off before
        // comparing.
        const QString proposed = dialogs->openCalls[0].fileBuffer.section(QChar(0), 0, 0).trimmed();
        EXPECT_EQ(proposed, c.proposed);
        EXPECT_EQ(G().SaveFolder, c.saveFolder); // a cancel remembers nothing
    }
}

TEST_F(CopyToTest, CopyToAnotherFolderRemembersIt)
{
    const QString top = env.mkdir("pics");
    const QString other = env.mkdir("other");
    const QString a = picture("pics/a.bmp");
    FrmMain& m = startOnShowing(top, "a.bmp");
    choose(other + "/b.bmp");
    m.cmdSave_Click();
    EXPECT_EQ(bytesOf(other + "/b.bmp"), bytesOf(a));
    // What is remembered is the folder of the chosen path, without the file name, and the shown
    // file stays the original one.
    EXPECT_EQ(G().SaveFolder, other);
    EXPECT_EQ(G().CurFile, "a.bmp");
}

TEST_F(CopyToTest, CopyOntoAnExistingFileAsksBeforeReplacing)
{
    const QString top = env.mkdir("pics");
    const QString other = env.mkdir("other");
    // The two pictures differ in colour, because with equal contents the check after No could not
    // tell a kept file from a replaced one.
    const QString a = picture("pics/a.bmp", Qt::blue);
    const QString b = picture("other/b.bmp", Qt::red);
    const QByteArray oldB = bytesOf(b);
    FrmMain& m = startOnShowing(top, "a.bmp");

    boxes->calls.clear();
    boxes->answers = {vbNo};
    choose(b);
    m.cmdSave_Click();
    EXPECT_FALSE(boxes->calls.empty());
    EXPECT_EQ(bytesOf(b), oldB);

    boxes->answers = {vbYes};
    // One answer serves one dialog, so the target is chosen again for the second click.
    choose(b);
    m.cmdSave_Click();
    EXPECT_EQ(bytesOf(b), bytesOf(a));
}

TEST_F(CopyToTest, TargetThatIsTheShownFileDoesNothingAndOneInOtherCaseIsAnotherFile)
{
    const QString top = env.mkdir("pics");
    const QString a = picture("pics/a.bmp");
    FrmMain& m = startOnShowing(top, "a.bmp");
    // A folder that no command would choose: if it is still there afterwards, the save ended
    // before remembering anything.
    G().SaveFolder = "/nowhere";
    boxes->calls.clear();
    choose(a);
    m.cmdSave_Click();
    EXPECT_TRUE(boxes->calls.empty());
    EXPECT_EQ(G().SaveFolder, "/nowhere");

    // Differs from the shown file only in case. The test needs a case-sensitive file system, where
    // this is a new file and raises no replace question.
    choose(top + "/A.BMP");
    m.cmdSave_Click();
    EXPECT_TRUE(boxes->calls.empty());
    EXPECT_EQ(bytesOf(top + "/A.BMP"), bytesOf(a));
    EXPECT_EQ(G().SaveFolder, top);
}

TEST_F(CopyToTest, CopyIntoTheBrowsedFolderEntersTheListAndKeepsTheShownFileShown)
{
    const QString top = env.mkdir("pics");
    picture("pics/a.bmp", Qt::red);
    picture("pics/b.bmp", Qt::blue);
    FrmMain& m = startOnShowing(top, "b.bmp");
    const QString caption = m.Caption();
    choose(top + "/Copy of b.bmp");
    m.cmdSave_Click();
    EXPECT_TRUE(QFile::exists(top + "/Copy of b.bmp"));
    EXPECT_EQ(G().CurFile, "b.bmp");
    EXPECT_EQ(m.Caption(), caption);
    // The red a.bmp and the blue b.bmp tell apart a view that stayed on b.bmp from one that jumped
    // to another file when the folder was read again.
    EXPECT_EQ(m.ImgEgg->Picture().image().pixelColor(0, 0), QColor(Qt::blue));
    EXPECT_TRUE(G().FileList.contains("Copy of b.bmp")) << G().FileList.join(",").toStdString();
}

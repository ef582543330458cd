// The index window itself: its controls, load, texts, keys, explore and refresh.
#include "IndexFixture.h"
#include "core/Localize.h"

#include <QTest>

using namespace vedral;
using namespace vedral::test;

// Controls are looked up by object name, an array element being the array's name, an underscore
// and its index. The folder is empty, so only the window's own layout is under test.
TEST_F(IndexTest, ControlsStandWhereTheGridPutsThem)
{
    FrmMain& m = startOn(env.mkdir("empty"));
    FrmIndex& x = index();
    // The expected position is taken from the main window's, so the check holds wherever that
    // window happens to stand.
    EXPECT_FLOAT_EQ(x.Left(), m.Left() + 5870 - 5);
    EXPECT_FLOAT_EQ(x.Top(), m.Top());
    // The size is the client area's; the frame comes on top of it.
    EXPECT_FLOAT_EQ(x.ScaleWidth(), 6090);
    EXPECT_FLOAT_EQ(x.ScaleHeight(), 8580);
    EXPECT_GE(x.Width(), 6090);
    EXPECT_GE(x.Height(), 8580);
    EXPECT_EQ(G().IndexPageSize, 24);
    EXPECT_EQ(x.HelpContextID, 102);

    struct Pos {
        const char* name;
        float left, top, width, height;
    };
    // Cells run four to a row in six rows, about 1513 apart across and 1272 down. Frame2_23 is
    // column 23 % 4 = 3 and row 23 / 4 = 5, so its top is 5 * 1272 = 6360. The seek bars and small
    // buttons carry that offset themselves: HScroll1_22, also in row 5, has its top at 840 + 6360
    // = 7200. The players, labels and list marks have positions that fit inside a single cell,
    // whatever their index.
    const Pos rows[] = {
        {"FraFondo", 30, -45, 6020, 7710},        {"Frame2_0", 0, 0, 1400, 1290},
        {"Frame2_5", 1513, 1272, 1400, 1290},     {"Frame2_23", 4540, 6360, 1400, 1290},
        {"HScroll1_0", 50, 840, 1295, 90},        {"HScroll1_4", 40, 2112, 1295, 90},
        {"HScroll1_22", 3070, 7200, 1295, 90},    {"cmdPlaySmall_0", 50, 930, 420, 150},
        {"cmdPauseSmall_1", 1997, 930, 420, 150}, {"cmdStopSmall_23", 5465, 7290, 420, 150},
        {"MediaPlayer1_7", 40, 120, 1300, 720},   {"LabImage_3", 40, 1080, 1300, 180},
        {"ImgList_9", 1260, 1100, 150, 150},      {"LabType", 75, 7760, 1815, 195},
        {"LabLoad", 75, 7980, 1875, 420},         {"cmdPlay", 2020, 7815, 375, 330},
        {"cmdDir", 3525, 7815, 375, 330},         {"cmdBack", 4325, 7815, 795, 330},
        {"cmdNext", 5120, 7815, 790, 330},        {"cmdTrucco", 120, -240, 75, 195},
    };
    for (const Pos& r : rows) {
        SCOPED_TRACE(r.name);
        QWidget* w = x.findChild<QWidget*>(r.name);
        // This cast runs before the null check, which is harmless: a dynamic_cast of a null
        // pointer gives null, and the assertion below then ends the test.
        auto* c = dynamic_cast<vb::Control<QWidget>*>(w);
        ASSERT_NE(w, nullptr);
        float l, t, wd, h;
        // Control is a template, so its instantiations over different widget classes are unrelated
        // types with no common base to read the geometry from. These kinds are therefore tried one
        // by one, and anything else has to be a Control<QWidget> or the test stops.
        if (auto* f = dynamic_cast<vb::Frame*>(w)) {
            l = f->Left(), t = f->Top(), wd = f->Width(), h = f->Height();
        } else if (auto* b = dynamic_cast<vb::CommandButton*>(w)) {
            l = b->Left(), t = b->Top(), wd = b->Width(), h = b->Height();
        } else if (auto* s = dynamic_cast<vb::ScrollBar*>(w)) {
            l = s->Left(), t = s->Top(), wd = s->Width(), h = s->Height();
        } else if (auto* lb = dynamic_cast<vb::Label*>(w)) {
            l = lb->Left(), t = lb->Top(), wd = lb->Width(), h = lb->Height();
        } else {
            ASSERT_NE(c, nullptr);
            l = c->Left(), t = c->Top(), wd = c->Width(), h = c->Height();
        }
        // Only float rounding is tolerated, so a control must report the value it was given: 1513
        // has to come back as 1513, not as a neighbouring value from whole pixels.
        EXPECT_FLOAT_EQ(l, r.left);
        EXPECT_FLOAT_EQ(t, r.top);
        EXPECT_FLOAT_EQ(wd, r.width);
        EXPECT_FLOAT_EQ(h, r.height);
    }
    // The seek bars and small buttons of every cell take element 0's pictures; paging takes the main's.
    EXPECT_EQ(x.HScroll1[3]->Max(), 100);
    // Equal cache keys mean shared image data. A second copy loaded separately would look alike
    // but have another key.
    EXPECT_EQ(x.cmdPlaySmall[17]->Picture().cacheKey(), x.cmdPlaySmall[0]->Picture().cacheKey());
    EXPECT_TRUE(x.ImgList[11]->Picture().sameAs(x.ImgList[0]->Picture()));
    EXPECT_EQ(x.cmdNext->Picture().cacheKey(), m.cmdNext->Picture().cacheKey());
    EXPECT_FALSE(x.cmdPlay->Enabled());
}

TEST_F(IndexTest, TextsComeFromTheLocalizersWithTheMainWindowsMenuCaptions)
{
    FrmMain& m = startOn(env.mkdir("empty"));
    FrmIndex& x = index();
    EXPECT_EQ(x.mnuOpen->Caption, "Show");
    // Compared with the main window's item instead of a literal, so rewording that caption needs
    // no change here.
    EXPECT_EQ(x.mnuPrint->Caption, m.menu("mnuPrint")->Caption);
    EXPECT_EQ(x.SFDelete->Caption, m.menu("SFDelete")->Caption);
    EXPECT_EQ(x.mnuClipboard->Caption, "Copy  (Ctrl+C)");
    EXPECT_EQ(x.mnuShellEdit->Caption, "Shell Edit");
    EXPECT_EQ(x.cmdPlay->ToolTipText(), " Play all movies ");
    EXPECT_EQ(x.cmdNext->ToolTipText(), " Next page ");
    EXPECT_EQ(x.cmdPlaySmall[23]->ToolTipText(), " Play ");
    EXPECT_EQ(x.cmdStopSmall[5]->ToolTipText(), " Stop ");
    // Tips off: all go, except the volume button's.
    SetToolTips(x, 0);
    EXPECT_EQ(x.cmdPlay->ToolTipText(), "");
    EXPECT_EQ(x.cmdPauseSmall[2]->ToolTipText(), "");
    EXPECT_EQ(x.cmdVol->ToolTipText(), " Volume ");
}

TEST_F(IndexTest, KeysStepTheMainWindowAndRefresh)
{
    const QString d = env.mkdir("keys");
    for (const char* n : {"a.bmp", "b.bmp", "c.bmp"})
        picture(QString("keys/") + n, 8, 8, "BMP");
    startOn(d);
    FrmIndex& x = index();
    auto& g = G();
    ASSERT_EQ(g.CurFile, "a.bmp");
    // The key goes to a child control, not to the window, and still has to step the main window's
    // file. Down and Page Down both go one file forward, Up and Page Up one back.
    QTest::keyClick(x.cmdTrucco, Qt::Key_Down);
    EXPECT_EQ(g.CurFile, "b.bmp");
    QTest::keyClick(x.cmdTrucco, Qt::Key_PageDown);
    EXPECT_EQ(g.CurFile, "c.bmp");
    QTest::keyClick(x.cmdTrucco, Qt::Key_Up);
    EXPECT_EQ(g.CurFile, "b.bmp");
    QTest::keyClick(x.cmdTrucco, Qt::Key_PageUp);
    EXPECT_EQ(g.CurFile, "a.bmp");

    // F5: the refresh applies the filter again and rebuilds the page, keeping the shown file.
    picture("keys/d.bmp", 8, 8, "BMP");
    g.LastTypeText = "something";
    // The handler takes the key by reference and reports through it: 0 means handled, an unchanged
    // value means the key passes on. That is why a variable is needed here.
    int key = vb::vbKeyF5;
    x.Form_KeyDown(key, 0);
    EXPECT_EQ(key, 0);
    // d.bmp was written after the window had opened, so it can appear only if the refresh reads
    // the folder again.
    EXPECT_EQ(visibleCells(), (QStringList{"a.bmp", "b.bmp", "c.bmp", "d.bmp"}));
    EXPECT_EQ(g.CurFile, "a.bmp");

    // Keys of no row pass on.
    key = 'X';
    x.Form_KeyDown(key, vb::vbAltMask);
    EXPECT_EQ(key, 'X');
    key = 'C';
    // With the item disabled, a key of 0 can only come from the shortcut being recognised, not
    // from the copy being available.
    x.mnuClipboard->Enabled = false;
    x.Form_KeyDown(key, vb::vbCtrlMask);
    EXPECT_EQ(key, 0) << "Ctrl+C is swallowed even when the item is off";
}

TEST_F(IndexTest, ExploreOpensTheFolderInTheDesktopsFileManager)
{
    const QString d = env.mkdir("ex");
    startOn(d);
    // The result is queued before the click, because the shell call is made while the click is
    // handled.
    shell->results = {42};
    QTest::mouseClick(index().cmdDir, Qt::LeftButton);
    ASSERT_EQ(shell->calls.size(), 1u);
    EXPECT_EQ(shell->calls[0].verb, "Explore");
    EXPECT_EQ(shell->calls[0].target, d);
    // The button belongs to the index window, but the shell's result ends up in the main window's
    // browsing state.
    EXPECT_EQ(FrmMainProbe::browsing(frmMain()).exploreShellResult(), 42);
}

TEST_F(IndexTest, TheInListMarkFollowsTheImageList)
{
    const QString d = env.mkdir("marks");
    picture("marks/a.bmp", 8, 8, "BMP");
    picture("marks/b.bmp", 8, 8, "BMP");
    // Must be set before the start, since the marks are decided while the page is built. The
    // folder is captured by value, so the function holds its own copy.
    testSeam().imageListContains_ = [d](const QString& p) { return p == d + "/b.bmp"; };
    startOn(d);
    // Cleared once the page is built, so that this answer does not carry over into later lookups.
    // The marks checked below were already set.
    testSeam().imageListContains_ = nullptr;
    EXPECT_FALSE(index().ImgList[0]->Visible());
    EXPECT_TRUE(index().ImgList[1]->Visible());
}

TEST_F(IndexTest, F2InTheIndexWindowPutsItsWholePopupInTheNewLanguage)
{
    startOn(env.mkdir("empty"));
    FrmIndex& x = index();
    // Establishes the English caption first, so the Italian one below proves a change.
    ASSERT_EQ(x.menu(QStringLiteral("SFDelete"))->Caption, "&Delete");
    // The answer has to be ready before F2 is pressed, because the key asks for the language.
    answerLanguageWith(QStringLiteral("Italiano"));
    x.activateWindow();
    QTest::keyClick(&x, Qt::Key_F2);
    // Keeps running the event loop until the code changes or the time runs out, so the captions
    // are read only after the switch.
    QTRY_COMPARE(G().LangCode, QStringLiteral("IT"));
    // Its own rows and the ones it takes from the main window's items alike.
    EXPECT_EQ(x.menu(QStringLiteral("mnuOpen"))->Caption, "Mostra");
    EXPECT_EQ(x.menu(QStringLiteral("SFDelete"))->Caption, "&Elimina");
    EXPECT_EQ(x.menu(QStringLiteral("mnuClipboard"))->Caption, "Copia  (Ctrl+C)");
    EXPECT_EQ(x.menu(QStringLiteral("mnuAdd"))->Caption, "&Aggiungi all'elenco");
}

TEST_F(IndexTest, TheProgressLabelHasRoomForTheSizePartOfALargeFolder)
{
    startOn(env.mkdir("empty"));
    FrmIndex& x = index();
    // The caption of a page of a folder of a thousand files and a large total.
    x.LabLoad->setCaption(QStringLiteral("977-1000 / 1000     1.953.125 K"));
    // heightForWidth gives the height the wrapped caption needs at the label's present width. Both
    // sides use Qt's pixel sizes, not the control's own Width and Height units.
    EXPECT_LE(x.LabLoad->heightForWidth(x.LabLoad->width()), x.LabLoad->height())
        << "the size part breaks onto a line the label does not show";
}

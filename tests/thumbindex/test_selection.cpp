// Cell selection by hovering and clicking, the popup's item states, and "Show" back to the main window.
#include "IndexFixture.h"

#include <QTest>

using namespace vedral;
using namespace vedral::test;

namespace {

class SelectionTest : public IndexTest {
protected:
    // Folder: a.bmp, b.jpg, c.ico, d.jpeg, e.avi (movie, 20 s), f.avi (movie).
    FrmMain& startOnMixed()
    {
        dir = env.mkdir("sel");
        picture("sel/a.bmp", 40, 30, "BMP");
        picture("sel/b.jpg", 40, 30, "JPG");
        picture("sel/c.ico", 16, 16, "ICO");
        picture("sel/d.jpeg", 40, 30, "JPG");
        movie("sel/e.avi", 20);
        movie("sel/f.avi", 30);
        FrmMain& m = startOn(dir);
        EXPECT_EQ(visibleCells(), (QStringList{"a.bmp", "b.jpg", "c.ico", "d.jpeg", "e.avi", "f.avi"}));
        return m;
    }
    QString dir;
};

} // namespace

TEST_F(SelectionTest, HoveringAThumbnailSelectsItAndSetsThePopupItems)
{
    startOnMixed();
    FrmIndex& x = index();
    auto& g = G();
    vb::Screen().setMousePointer(vb::vbHourglass);
    hover(x.Image1[1]);
    settle();
    EXPECT_EQ(x.SelectedCell, 1);
    EXPECT_EQ(g.IndexSelPath, dir + "/b.jpg");
    EXPECT_EQ(x.SelectedInfo, "600 x 450");
    EXPECT_FALSE(g.IndexSelIsMovie);
    EXPECT_EQ(vb::Screen().MousePointer(), vb::vbDefault);
    EXPECT_FALSE(x.mnuPlay->Visible);
    EXPECT_FALSE(x.mnuStop->Visible);
    EXPECT_FALSE(x.mnusepp->Visible);
    EXPECT_TRUE(x.mnuClipboard->Enabled);
    EXPECT_TRUE(x.mnuWall->Enabled);

    // An icon by its thumbnail, its frame or its label: no clipboard copy.
    x.Image1_Click(2);
    EXPECT_FALSE(x.mnuClipboard->Enabled);
    x.Image1_Click(0);
    x.Frame2_Click(2);
    EXPECT_FALSE(x.mnuClipboard->Enabled);
    x.Image1_Click(0);
    x.LabImage_Click(2);
    EXPECT_FALSE(x.mnuClipboard->Enabled);
    EXPECT_EQ(g.IndexSelPath, dir + "/c.ico");

    // A movie cell by its frame: the movie items, no clipboard and no wallpaper.
    x.Frame2_Click(4);
    EXPECT_TRUE(g.IndexSelIsMovie);
    EXPECT_EQ(g.IndexSelPath, dir + "/e.avi");
    EXPECT_EQ(x.SelectedInfo, "20\"");
    EXPECT_TRUE(x.mnuPlay->Visible && x.mnuStop->Visible && x.mnusepp->Visible);
    EXPECT_TRUE(x.mnuPlay->Enabled && x.mnuStop->Enabled);
    EXPECT_FALSE(x.mnuClipboard->Enabled);
    EXPECT_FALSE(x.mnuWall->Enabled);

    // Hovering a player selects its cell by the player's file, leaving the info and the items.
    x.Image1_Click(0);
    hover(x.MediaPlayer1[5]);
    settle();
    EXPECT_EQ(x.SelectedCell, 5);
    EXPECT_EQ(g.IndexSelPath, dir + "/f.avi");
    EXPECT_TRUE(g.IndexSelIsMovie);
    EXPECT_EQ(x.SelectedInfo, "600 x 450");
    EXPECT_FALSE(x.mnuPlay->Visible);

    // A picture's label right after hovering a player: the selection is a picture again.
    x.LabImage_Click(0);
    EXPECT_FALSE(g.IndexSelIsMovie);
    EXPECT_EQ(g.IndexSelPath, dir + "/a.bmp");
    EXPECT_FALSE(x.mnuPlay->Enabled);
}

TEST_F(SelectionTest, ShellOpenIsHiddenOnlyForTheTypesRegisteredHere)
{
    G().LinkedJPG = true;
    startOnMixed();
    FrmIndex& x = index();
    G().LinkedJPG = true;
    x.Image1_Click(1);
    EXPECT_FALSE(x.mnuShellOpen->Visible) << "x.jpg is ours";
    x.Image1_Click(3);
    EXPECT_TRUE(x.mnuShellOpen->Visible) << "x.jpeg is not folded";
    x.Image1_Click(0);
    EXPECT_TRUE(x.mnuShellOpen->Visible);
    G().LinkedAVI = true;
    x.MediaPlayer1_MouseDown(4, 1, 0, 0, 0);
    EXPECT_FALSE(x.mnuShellOpen->Visible);
    // The frame and label handlers leave it as it was.
    x.Frame2_Click(0);
    EXPECT_FALSE(x.mnuShellOpen->Visible);
}

TEST_F(SelectionTest, RightButtonsPopUpTheCellMenuWithShowAsDefault)
{
    startOnMixed();
    FrmIndex& x = index();
    QTest::mouseClick(x.Image1[1], Qt::RightButton, {}, QPoint(4, 4));
    settle();
    ASSERT_EQ(popups->popups.size(), 1u);
    EXPECT_EQ(popups->popups[0].menuName, "SFPOPUP");
    const auto* show = popups->popups[0].item("mnuOpen");
    ASSERT_NE(show, nullptr);
    EXPECT_TRUE(show->isDefault);
    EXPECT_FALSE(popups->popups[0].item("mnuPlay")->visible);
    // The left button on a thumbnail opens nothing; on the player the right button does, with its states.
    QTest::mousePress(x.Image1[1], Qt::LeftButton, {}, QPoint(4, 4));
    QTest::mouseRelease(x.Image1[1], Qt::LeftButton, {}, QPoint(4, 4));
    EXPECT_EQ(popups->popups.size(), 1u);
    x.Frame2_Click(4);
    x.MediaPlayer1_MouseDown(4, 2, 0, 0, 0);
    ASSERT_EQ(popups->popups.size(), 2u);
    EXPECT_TRUE(popups->popups[1].item("mnuPlay")->enabled);
    EXPECT_FALSE(popups->popups[1].item("mnuStop")->enabled) << "a stopped movie";
    // The choice runs its command before the popup returns.
    popups->choices.push_back("mnuPlay");
    x.MediaPlayer1_MouseDown(4, 2, 0, 0, 0);
    EXPECT_EQ(x.MediaPlayer1[4]->PlayerState(), MediaPlayer::Playing);
}

TEST_F(SelectionTest, ShowTakesAPictureCellsPictureAndAMovieFromItsPosition)
{
    FrmMain& m = startOnMixed();
    FrmIndex& x = index();
    auto& g = G();

    // A picture cell: the main window shows it with the cell's picture, not loading it again.
    hover(x.Image1[1]);
    settle();
    g.FullScreenOn = true;
    QTest::mouseDClick(x.Image1[1], Qt::LeftButton, {}, QPoint(5, 5));
    settle();
    EXPECT_FALSE(g.FullScreenOn);
    EXPECT_EQ(g.CurFile, "b.jpg");
    EXPECT_EQ(g.CurIndex, 1);
    EXPECT_TRUE(m.ImgEgg->Picture().sameAs(x.CellFullPicture(1)));
    EXPECT_FALSE(x.CellFullPicture(1).isEmpty());

    // A movie cell: it pauses and the main window goes on from its position.
    MediaPlayer* cell = x.MediaPlayer1[4];
    cell->StartPlay();
    cell->setPlayPosition(6.5);
    x.MediaPlayer1_Click(4);
    x.MediaPlayer1_DblClick(4);
    settle();
    EXPECT_EQ(cell->PlayerState(), MediaPlayer::Paused);
    EXPECT_EQ(g.CurFile, "e.avi");
    EXPECT_TRUE(g.MovieShown);
    EXPECT_EQ(m.MediaPlayer1->MovieFile(), dir + "/e.avi");
    EXPECT_NEAR(m.MediaPlayer1->PlayPosition(), 6.5, 0.01);

    // The main window already plays that movie: nothing happens.
    m.MediaPlayer1->StartPlay();
    settle();
    cell->StartPlay();
    settle();
    ASSERT_EQ(m.MediaPlayer1->PlayerState(), MediaPlayer::Playing);
    ASSERT_EQ(cell->PlayerState(), MediaPlayer::Playing);
    x.MediaPlayer1_Click(4);
    x.mnuOpen_Click();
    EXPECT_EQ(cell->PlayerState(), MediaPlayer::Playing) << "not paused";

    // A movie cell without a file does nothing.
    cell->setMovieFile(QString());
    const QString before = g.CurFile;
    x.mnuOpen_Click();
    EXPECT_EQ(g.CurFile, before);
}

TEST_F(SelectionTest, AnEmptyThumbnailGetsThePictureTheMainWindowLoaded)
{
    FrmMain& m = startOnMixed();
    FrmIndex& x = index();
    // As if the thumbnail had been lost (not failed).
    x.Image1[3]->setPicture(vb::Picture());
    x.SelectedCell = 3;
    QString cell = "3";
    x.Mostra_Main("d.jpeg", cell, 0);
    EXPECT_EQ(G().CurFile, "d.jpeg");
    ASSERT_FALSE(m.ImgEgg->Picture().isEmpty());
    EXPECT_TRUE(x.Image1[3]->Picture().sameAs(m.ImgEgg->Picture()));
    EXPECT_FLOAT_EQ(x.Image1[3]->Width(), 600);

    // Hovering over an empty thumbnail loads it again.
    x.Image1[0]->setPicture(vb::Picture());
    x.Image1_Click(0);
    EXPECT_EQ(x.Image1[0]->Picture().sizePx(), QSize(40, 30));
}

TEST_F(SelectionTest, AFailedThumbnailOnOnePageDoesNotChangeTheOther)
{
    const QString d = env.mkdir("two");
    for (int i = 0; i < 25; ++i)
        picture(QString("two/p%1.bmp").arg(i, 2, 10, QChar('0')), 20, 10, "BMP");
    FrmMain& m = startOn(d);
    FrmIndex& x = index();
    auto& g = G();
    // Cell 0 of page 2 (list position 24) failed; cell 0 of page 1 did not.
    g.ThumbFailed[24] = true;
    int calls = 0;
    auto original = m.CellPicture;
    m.CellPicture = [&](int c) {
        ++calls;
        return original(c);
    };
    x.Image1_Click(0);
    x.mnuOpen_Click();
    EXPECT_EQ(calls, 1) << "page 1: the cell's picture is taken";
    x.cmdNext_Click();
    x.Image1_Click(0);
    x.mnuOpen_Click();
    EXPECT_EQ(calls, 1) << "page 2: the failed cell is not handed over";
    EXPECT_EQ(g.CurFile, "p24.bmp");
}

// The buttons that open the other windows, and the pointer and drop families of the main window.
#include "StartupFixture.h"
#include "common/Pictures.h"
#include "runtime/Globals.h"
#include "thumbindex/frmIndex.h"

#include <QAbstractScrollArea>
#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QMouseEvent>
#include <QTest>
#include <QUrl>

using namespace vedral;
using namespace vedral::test;

namespace {

// Counts index page builds and hidden grids in place of doing them, and supplies two folders with
// one picture each, so that a test can tell where a drop led. The mouse and drop helpers send
// events straight to the widget, so no real pointer is needed.
class WindowButtonsTest : public StartupTest {
protected:
    void SetUp() override
    {
        StartupTest::SetUp();
        testSeam().buildIndexPage_ = [this] { ++pagesBuilt; };
        testSeam().hideIndexGrid_ = [this] { ++gridsHidden; };
        setSetting("UserDef", "Language", "EN");
    }
    void TearDown() override
    {
        testSeam().buildIndexPage_ = nullptr;
        testSeam().hideIndexGrid_ = nullptr;
        // Set by one test with references to its own local variables, so it must not outlive that
        // test.
        testSeam().openLinkWindow_ = nullptr;
        // Crop mode is program-wide and would change how the pointer behaves in the next test.
        G().CropMode = false;
        StartupTest::TearDown();
    }
    void picture(const QString& rel) { writePicture(env.root() + "/" + rel, {4, 3}, Qt::blue); }
    FrmMain& startHere()
    {
        picture("here/a.bmp");
        picture("there/x.bmp");
        here = env.mkdir("here");
        there = env.mkdir("there");
        setSetting("UserDef", "Path", here);
        return start();
    }
    // Where a widget takes its mouse and drop events: a scrolling list takes them on its viewport.
    static QWidget* target(QWidget* w)
    {
        if (auto* area = qobject_cast<QAbstractScrollArea*>(w))
            return area->viewport();
        return w;
    }
    static void moveOver(QWidget* w)
    {
        QWidget* t = target(w);
        const QPointF p(2, 2);
        QMouseEvent ev(QEvent::MouseMove, p, t->mapToGlobal(p), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        // Delivered at once and not queued, so the result can be read on the next line.
        QApplication::sendEvent(t, &ev);
    }
    static void dropFile(QWidget* w, const QString& path)
    {
        QWidget* t = target(w);
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(path)});
        const QPoint pos(2, 2);
        // Qt hands a drop to the widget that accepted the drag before it, so the enter event has
        // to be sent first.
        QDragEnterEvent enter(pos, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(t, &enter);
        QDropEvent drop(QPointF(pos), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(t, &drop);
    }

    QString here, there;
    int pagesBuilt = 0, gridsHidden = 0;
};

} // namespace

// The flag beside each control tells whether its handler restores the default pointer. The four
// with false leave it alone, and in crop mode none may touch it, because the pointer then shows
// that the tool is armed.
TEST_F(WindowButtonsTest, MovingOverAControlPutsTheDefaultPointerBackUnlessTheCropToolIsArmed)
{
    FrmMain& m = startHere();
    const std::vector<std::pair<QWidget*, bool>> controls = {
        {&m, true},           {m.Frame1, true},   {m.FraFondoTop, true},  {m.cmdBack, true},
        {m.cmdNext, true},    {m.cmdSave, true},  {m.cmdClip, true},      {m.cmdPrint, true},
        {m.cmdAdd, true},     {m.cmdList, true},  {m.cmdIndex, true},     {m.cmdReduce, true},
        {m.cmdExpand, true},  {m.cmdUp, true},    {m.cmdLink, true},      {m.cmdHelp, true},
        {m.cmdAbout, true},   {m.cmdGrab, true},  {m.cmdRefr, true},      {m.cmdClear, true},
        {m.chkAnim, true},    {m.ChkAuto, true},  {m.ChkCicle, true},     {m.Option1[0], true},
        {m.Option1[1], true}, {m.txtTime, true},  {m.Dir1, true},         {m.Drive1, false},
        {m.CboURL, false},    {m.CboType, false}, {m.cmdRitaglia, false},
    };
    // Each control's own handler (a disabled one hands the move to its container).
    for (auto [w, resets] : controls)
        w->setEnabled(true);
    for (bool crop : {false, true}) {
        G().CropMode = crop;
        for (auto [w, resets] : controls) {
            SCOPED_TRACE(w->objectName().toStdString() + (crop ? " in crop mode" : ""));
            // Set again before each move, so that a reset by the previous control cannot pass for
            // one by this control.
            vb::Screen().setMousePointer(vb::vbHourglass);
            moveOver(w);
            EXPECT_EQ(vb::Screen().MousePointer(), resets && !crop ? vb::vbDefault : vb::vbHourglass);
        }
    }
    G().CropMode = false;
    vb::Screen().setMousePointer(vb::vbDefault);
}

// Drops go by turns to the two folders, so each one must change both the folder and the file. A
// drop that was ignored would leave the values of the one before and fail.
TEST_F(WindowButtonsTest, FilesDroppedOnTheControlsReachTheDropHandlerButNotThroughTheClearAndCropButtons)
{
    FrmMain& m = startHere();
    const std::vector<QWidget*> dropTargets = {
        m.Frame1,  m.FraFondoTop, m.cmdBack,   m.cmdNext,   m.cmdSave,  m.cmdClip,    m.cmdPrint,   m.cmdAdd,
        m.cmdList, m.cmdIndex,    m.cmdReduce, m.cmdExpand, m.cmdUp,    m.cmdLink,    m.cmdHelp,    m.cmdAbout,
        m.cmdGrab, m.cmdRefr,     m.chkAnim,   m.ChkAuto,   m.ChkCicle, m.Option1[0], m.Option1[1], m.txtTime,
        m.Dir1,    m.Drive1,      m.CboURL,    m.CboType,   m.ImgEgg,
    };
    bool toThere = true;
    for (QWidget* w : dropTargets) {
        SCOPED_TRACE(w->objectName().toStdString());
        const QString folder = toThere ? there : here;
        dropFile(w, folder + (toThere ? "/x.bmp" : "/a.bmp"));
        EXPECT_EQ(G().CurFolder, folder);
        EXPECT_EQ(G().CurFile, toThere ? "x.bmp" : "a.bmp");
        toThere = !toThere;
    }
    // Nothing happens on these two, and the toolbar frame behind them does not see the drop either.
    const QString before = G().CurFolder;
    for (QWidget* w : {static_cast<QWidget*>(m.cmdClear), static_cast<QWidget*>(m.cmdRitaglia)}) {
        SCOPED_TRACE(w->objectName().toStdString());
        dropFile(w, (before == here ? there : here) + (before == here ? "/x.bmp" : "/a.bmp"));
        EXPECT_EQ(G().CurFolder, before);
    }
}

// If the page is complete, the button only shows the window again and clears the stop flag; the
// grid stays. If a build was broken off, the page cannot be used, so the grid is hidden and the
// folder change runs again.
TEST_F(WindowButtonsTest, IndexButtonBringsTheIndexBackOrRebuildsAnInterruptedPage)
{
    FrmMain& m = startHere();
    // After the user closed the index window.
    frmIndex().Hide();
    G().IndexOpen = false;
    G().IndexAbort = true;
    // Counted from here because the start may already have hidden the grid.
    const int gridsAtStart = gridsHidden;
    QTest::mouseClick(m.cmdIndex, Qt::LeftButton);
    EXPECT_TRUE(frmIndex().isVisible());
    EXPECT_TRUE(G().IndexOpen);
    EXPECT_FALSE(G().IndexAbort);
    EXPECT_EQ(gridsHidden, gridsAtStart);

    // An interrupted build: the grid goes and the folder is refreshed, which builds the page again.
    G().IndexLoading = -1;
    frmIndex().Hide();
    const int changes = FrmMainProbe::browsing(m).dirChangeCount();
    const int grids = gridsHidden;
    QTest::mouseClick(m.cmdIndex, Qt::LeftButton);
    EXPECT_TRUE(G().IndexOpen);
    EXPECT_TRUE(frmIndex().isVisible());
    EXPECT_GT(gridsHidden, grids);
    EXPECT_GT(FrmMainProbe::browsing(m).dirChangeCount(), changes);
    EXPECT_EQ(G().CurFolder, here);
}

// The flags are read inside the replaced dialog, since what matters is their state at the moment
// it opens and not after it closes.
TEST_F(WindowButtonsTest, AssociationButtonStopsABuildAndEndsCropModeBeforeTheDialog)
{
    FrmMain& m = startHere();
    QTest::mouseClick(m.cmdRitaglia, Qt::LeftButton);
    ASSERT_TRUE(G().CropMode);
    G().IndexAbort = false;
    // Both start with the opposite of the expected value, so the test also fails if the dialog is
    // never opened.
    bool abortSeen = false, cropSeen = true;
    testSeam().openLinkWindow_ = [&] {
        abortSeen = G().IndexAbort;
        cropSeen = G().CropMode;
    };
    // A disabled button would ignore the click.
    m.cmdLink->setEnabled_(true);
    QTest::mouseClick(m.cmdLink, Qt::LeftButton);
    EXPECT_TRUE(abortSeen);
    EXPECT_FALSE(cropSeen);
}

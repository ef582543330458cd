// The standard controls: events raised by assignment (once, only on a real change) and by the user,
// the order of mouse events, drops that stop at the control, and the controls' own rules.
#include "common/WarningLog.h"
#include "runtime/Controls.h"
#include "runtime/Globals.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QImage>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace vb;

namespace {

// A shown top-level window to put controls in (some of Qt's behaviour needs a laid-out widget).
struct Window {
    // Activation is requested in code because a widget gets the real keyboard focus only inside
    // the active window, and several tests give a control the focus before they type. The size
    // counts as well: 400 by 300 pixels is what a container of 6000 by 4500 twips fills exactly,
    // at 15 twips to the pixel.
    Window()
    {
        w.resize(400, 300);
        w.show();
        QApplication::setActiveWindow(&w);
    }
    // Parent of the controls under test. Controls made with new are deleted along with it;
    // controls on the stack have to be declared after the Window, so that they are destroyed first
    // and leave their parent before it goes.
    QWidget w;
};

// Delivers a drop of files as a real drag from a file manager does (the URLs, and the same as text): to
// the first widget from `at` upwards that accepts drops, a drag-enter first, then the drop.
void dropFiles(QWidget* at, const QStringList& files, QPoint pos = QPoint(5, 5))
{
    // The climb mimics how a drag finds its receiver. The position is translated at each step, so
    // it stays the same spot on the screen but is expressed in the coordinates of the widget that
    // finally gets the events. The climb ends at the window even if that accepts no drops.
    QWidget* target = at;
    while (!target->acceptDrops() && !target->isWindow()) {
        pos = target->mapToParent(pos);
        target = target->parentWidget();
    }
    // Both events keep only a pointer to this object, so it has to live until the drop has been
    // delivered.
    QMimeData mime;
    QList<QUrl> urls;
    for (const QString& f : files)
        urls << QUrl::fromLocalFile(f);
    mime.setUrls(urls);
    QStringList lines;
    for (const QUrl& u : urls)
        lines << u.toString();
    // The text form matters for text fields: a plain Qt line edit would insert it on a drop, and
    // the tests check that this does not happen.
    mime.setText(lines.join(QLatin1Char('\n')));
    QDragEnterEvent enter(pos, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    // Sent whatever the answer to the drag-enter was, and directly to the target, so no real drag
    // or mouse grab is involved.
    QDropEvent drop(QPointF(pos), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
}

// ---------------------------------------------------------------------------------------------------
// Check box and option buttons

TEST(CheckBox, AssignmentRaisesClickOncePerChange)
{
    // The box has no parent and is never shown: assignment has to raise its event without a
    // window.
    CheckBox chk;
    std::vector<int> seen; // Value as the handler sees it
    // Reading Value inside the handler proves that the new value is already stored when Click
    // runs. A handler called too early would record 0 for the first change.
    chk.Click = [&] { seen.push_back(chk.Value()); };
    chk.setValue(1);
    chk.setValue(1);
    EXPECT_EQ(seen, (std::vector<int>{1}));
    chk.setValue(0);
    chk.setValue(0);
    EXPECT_EQ(seen, (std::vector<int>{1, 0}));
}

TEST(CheckBox, UserToggleRaisesClick)
{
    Window win;
    CheckBox chk(&win.w);
    chk.setCaption(QStringLiteral("Cycle"));
    chk.Move(0, 0, 1500, 300);
    chk.show();
    int clicks = 0;
    chk.Click = [&] { ++clicks; };
    QTest::mouseClick(&chk, Qt::LeftButton);
    EXPECT_EQ(chk.Value(), 1);
    EXPECT_EQ(clicks, 1);
    chk.setFocus();
    // Space toggles the box back, so the value goes 1, then 0, and the click count 1, then 2.
    QTest::keyClick(&chk, Qt::Key_Space);
    EXPECT_EQ(chk.Value(), 0);
    EXPECT_EQ(clicks, 2);
    // A right click does nothing.
    QTest::mouseClick(&chk, Qt::RightButton);
    EXPECT_EQ(clicks, 2);
}

// Two option buttons under one parent, one above the other, which makes them one exclusive group.
// Each Click appends the button's index to clicks, so a test can check the order of events as well
// as their number.
class OptionPair : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (int i = 0; i < 2; ++i) {
            opt[i] = new OptionButton(&win.w);
            opt[i]->setCaption(i == 0 ? QStringLiteral("Fit win") : QStringLiteral("Full size"));
            opt[i]->Move(0, i * 300, 1500, 300);
            opt[i]->show();
            // The index is captured by value since the loop variable is gone by the time a click
            // arrives.
            opt[i]->Click = [this, i] { clicks.push_back(i); };
        }
    }
    Window win;
    OptionButton* opt[2];
    std::vector<int> clicks;
};

TEST_F(OptionPair, BothStartClearAndSelectingTwiceClicksOnce)
{
    EXPECT_FALSE(opt[0]->Value());
    EXPECT_FALSE(opt[1]->Value());
    opt[0]->setValue(true);
    opt[0]->setValue(true);
    EXPECT_EQ(clicks, std::vector<int>{0});
    // Selecting the second option clears the first, but the cleared one raises no Click: the
    // record ends as 0, 1 with no further 0.
    opt[1]->setValue(true);
    EXPECT_FALSE(opt[0]->Value());
    EXPECT_TRUE(opt[1]->Value());
    EXPECT_EQ(clicks, (std::vector<int>{0, 1}));
}

// An exclusive Qt button refuses to be unchecked by code while it is the checked one of its group,
// so a state with both options clear depends on OptionButton's own handling.
TEST_F(OptionPair, ClearingRaisesNothingAndLeavesBothClear)
{
    opt[1]->setValue(true);
    // The selection just made has raised a Click of its own; it is dropped so that the final check
    // sees only what clearing raises.
    clicks.clear();
    opt[1]->setValue(false);
    opt[0]->setValue(false);
    EXPECT_FALSE(opt[0]->Value());
    EXPECT_FALSE(opt[1]->Value());
    EXPECT_TRUE(clicks.empty());
}

TEST_F(OptionPair, UserClickSelectsOnceAndNeverClears)
{
    // Eight pixels from the left edge, at mid height, the press lands on the circle, whatever the
    // width of the caption.
    const QPoint onIndicator(8, opt[0]->height() / 2);
    QTest::mouseClick(opt[0], Qt::LeftButton, {}, onIndicator);
    EXPECT_TRUE(opt[0]->Value());
    EXPECT_EQ(clicks, std::vector<int>{0});
    // A click on the selected option keeps it selected and raises nothing.
    QTest::mouseClick(opt[0], Qt::LeftButton, {}, onIndicator);
    opt[0]->setFocus();
    QTest::keyClick(opt[0], Qt::Key_Space);
    EXPECT_TRUE(opt[0]->Value());
    EXPECT_EQ(clicks, std::vector<int>{0});
    // Choosing the other option by mouse follows the same rule as by code: only the newly selected
    // button reports, giving 0, 1.
    QTest::mouseClick(opt[1], Qt::LeftButton, {}, onIndicator);
    EXPECT_FALSE(opt[0]->Value());
    EXPECT_TRUE(opt[1]->Value());
    EXPECT_EQ(clicks, (std::vector<int>{0, 1}));
}

TEST_F(OptionPair, OptionsOfAnotherContainerAreNotCleared)
{
    // Exclusion goes by direct parent. The frame is itself a child of the window that holds the
    // pair, yet the option inside it keeps its value when one of the pair is selected.
    Frame other(&win.w);
    OptionButton elsewhere(&other);
    elsewhere.setValue(true);
    opt[0]->setValue(true);
    EXPECT_TRUE(elsewhere.Value());
}

// ---------------------------------------------------------------------------------------------------
// Command button

TEST(CommandButton, UserClickAndSpaceRaiseClick)
{
    Window win;
    CommandButton cmd(&win.w);
    cmd.setCaption(QStringLiteral("A&bout"));
    cmd.Move(150, 150, 1200, 375);
    cmd.show();
    EXPECT_EQ(cmd.Caption(), QStringLiteral("A&bout"));
    int clicks = 0;
    cmd.Click = [&] { ++clicks; };
    QTest::mouseClick(&cmd, Qt::LeftButton);
    cmd.setFocus();
    QTest::keyClick(&cmd, Qt::Key_Space);
    EXPECT_EQ(clicks, 2);
    // Disabling blocks input from the user only. The mouse click leaves the count at 2, whereas
    // raiseClick, called by code, still runs the handler and brings it to 3.
    cmd.setEnabled_(false);
    QTest::mouseClick(&cmd, Qt::LeftButton);
    EXPECT_EQ(clicks, 2);
    cmd.raiseClick();
    EXPECT_EQ(clicks, 3);
}

// At -240 twips the button starts 16 pixels above the window and, being 13 pixels high, ends 3
// pixels above its top edge. It can't be seen, but it counts as shown, so it can hold the keyboard
// focus.
TEST(CommandButton, AtNegativeCoordinatesTakesTheFocus)
{
    Window win;
    CommandButton sink(&win.w);
    sink.Move(120, -240, 75, 195);
    sink.show();
    sink.SetFocus();
    QCoreApplication::processEvents();
    EXPECT_TRUE(sink.hasFocus());
    EXPECT_EQ(sink.Top(), -240);
}

// The icon offers two sizes and the button takes the largest that fits. At 30 pixels the 64 pixel
// picture is too big, so 16 is used; at 1200 twips, which is 80 pixels, 64 fits.
TEST(CommandButton, PictureFitsTheButton)
{
    CommandButton cmd;
    QPixmap big(64, 64), small(16, 16);
    big.fill(Qt::red);
    small.fill(Qt::blue);
    QIcon icon;
    icon.addPixmap(big);
    icon.addPixmap(small);
    cmd.Move(0, 0, 450, 450); // 30 px
    cmd.setPicture(icon);
    EXPECT_EQ(cmd.iconSize(), QSize(16, 16));
    // Only the size changes here. The picture is not assigned again, so the choice has to be made
    // anew whenever the button is resized.
    cmd.Move(0, 0, 1200, 1200);
    EXPECT_EQ(cmd.iconSize(), QSize(64, 64));
}

// ---------------------------------------------------------------------------------------------------
// Label

TEST(Label, AutoSizeWidthFollowsTheCaption)
{
    // With AutoSize on, the twip size must equal the pixel size converted back, with no fraction
    // left over from measuring the text. Code that places other controls beside the label relies
    // on Width and Height matching what is on the screen.
    Label lab;
    lab.setAutoSize(true);
    lab.setCaption(QStringLiteral("1/10"));
    const float shortWidth = lab.Width();
    EXPECT_GT(shortWidth, 0);
    EXPECT_EQ(lab.Width(), pxToTwips(lab.width()));
    lab.setCaption(QStringLiteral("1234/56789 pictures"));
    EXPECT_GT(lab.Width(), shortWidth);
    EXPECT_EQ(lab.Width(), pxToTwips(lab.width()));
    EXPECT_EQ(lab.Height(), pxToTwips(lab.height()));
    // A bigger font makes it wider again.
    const float before = lab.Width();
    // No caption is assigned after this, so a change of font alone has to trigger a new
    // measurement.
    lab.setFontSpec(QStringLiteral("Arial"), 14, true);
    EXPECT_GT(lab.Width(), before);
}

TEST(Label, WithoutAutoSizeTheGeometryStays)
{
    // 1815 twips are 121 pixels. Without AutoSize a caption that is too long leaves both figures
    // untouched.
    Label lab;
    lab.Move(100, 100, 1815, 255);
    lab.setCaption(QStringLiteral("a rather long type description that does not fit"));
    EXPECT_EQ(lab.Width(), 1815);
    EXPECT_EQ(lab.width(), 121);
}

TEST(Label, AutoSizeWithWordWrapGrowsDownwards)
{
    // When text wraps, AutoSize works on the height alone: the width stays at 1500 twips, or 100
    // pixels, while the height grows from about 13 pixels to more than two lines of text.
    Label lab;
    lab.Move(0, 0, 1500, 200);
    lab.setWordWrap(true);
    lab.setAutoSize(true);
    lab.setCaption(QStringLiteral("one two three four five six seven eight nine ten eleven twelve"));
    EXPECT_EQ(lab.width(), 100);
    EXPECT_GT(lab.height(), 2 * lab.fontMetrics().height());
    EXPECT_EQ(lab.Height(), pxToTwips(lab.height()));
}

TEST(Label, CaptionIsPlainText)
{
    // Taken literally, the tagged caption is eight characters long and clearly wider than a single
    // x. Were it read as markup, both captions would show one letter and differ by far less than
    // 10 pixels.
    Label lab;
    lab.setAutoSize(true);
    lab.setCaption(QStringLiteral("<b>x</b>"));
    const int markup = lab.width();
    lab.setCaption(QStringLiteral("x"));
    EXPECT_GT(markup, lab.width() + 10);
    EXPECT_EQ(lab.textFormat(), Qt::PlainText);
    // File names are shown as they are: outer spaces survive, and the ampersand is not taken as
    // the mark of a shortcut key.
    lab.setCaption(QStringLiteral(" Tom & Jerry.jpg "));
    EXPECT_EQ(lab.text(), QStringLiteral(" Tom & Jerry.jpg "));
}

TEST(Label, BackStyleBorderAndAlignment)
{
    // Style 0 lets the container show through and style 1 paints the label's own background. A
    // background colour has a visible effect only with the second, as Qt fills a widget on its own
    // only when autoFillBackground is set.
    Label lab;
    lab.setBackStyle(0);
    EXPECT_FALSE(lab.autoFillBackground());
    lab.setBackStyle(1);
    lab.setBackColor(QColor(255, 255, 225));
    EXPECT_TRUE(lab.autoFillBackground());
    EXPECT_EQ(lab.BackColor(), QColor(255, 255, 225));
    lab.setForeColor(Qt::blue);
    EXPECT_EQ(lab.ForeColor(), QColor(Qt::blue));
    lab.setBorderStyle(1);
    EXPECT_GT(lab.frameWidth(), 0);
    lab.setBorderStyle(0);
    EXPECT_EQ(lab.frameWidth(), 0);
    // The numbers are not in left to right order: 2 centres the text and 1 aligns it right.
    lab.setAlignment(2);
    EXPECT_TRUE(lab.alignment() & Qt::AlignHCenter);
    lab.setAlignment(1);
    EXPECT_TRUE(lab.alignment() & Qt::AlignRight);
}

// ---------------------------------------------------------------------------------------------------
// Mouse events

TEST(Mouse, DoubleClickOrderOnAFrame)
{
    // Qt delivers the second press of a double click as a double-click event in place of a press.
    // The frame therefore raises DblClick without another MouseDown, and the last release gives
    // MouseUp without a second Click.
    Window win;
    Frame fr(&win.w);
    fr.Move(0, 0, 3000, 1500);
    fr.show();
    std::vector<std::string> log;
    std::vector<float> xs;
    fr.MouseDown = [&](int b, int, float x, float) {
        log.push_back("MouseDown" + std::to_string(b));
        xs.push_back(x);
    };
    fr.MouseUp = [&](int b, int, float, float) { log.push_back("MouseUp" + std::to_string(b)); };
    fr.Click = [&] { log.push_back("Click"); };
    fr.DblClick = [&] { log.push_back("DblClick"); };
    const QPoint p(20, 10);
    QTest::mousePress(&fr, Qt::LeftButton, {}, p);
    QTest::mouseRelease(&fr, Qt::LeftButton, {}, p);
    QTest::mouseDClick(&fr, Qt::LeftButton, {}, p);
    QTest::mouseRelease(&fr, Qt::LeftButton, {}, p);
    EXPECT_EQ(log, (std::vector<std::string>{"MouseDown1", "MouseUp1", "Click", "DblClick", "MouseUp1"}));
    // Pixel 20 arrives as 300 twips. A single entry also confirms that the double click raised no
    // second MouseDown.
    EXPECT_EQ(xs, std::vector<float>{300});
}

TEST(Mouse, ClickNeedsALeftPressAndReleaseInside)
{
    Window win;
    Label lab(&win.w);
    lab.Move(0, 0, 1500, 300);
    lab.show();
    int clicks = 0, downs = 0;
    lab.Click = [&] { ++clicks; };
    // Adds up button numbers instead of counting presses, so the right button shows up as 2.
    lab.MouseDown = [&](int b, int, float, float) { downs += b; };
    QTest::mouseClick(&lab, Qt::RightButton);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(downs, 2);
    QTest::mousePress(&lab, Qt::LeftButton, {}, QPoint(5, 5));
    // The label is 100 pixels wide, so x = 500 lies outside it. The release still goes to the
    // label, as it would with the mouse grabbed by the press, and must not count as a click.
    QTest::mouseRelease(&lab, Qt::LeftButton, {}, QPoint(500, 5));
    EXPECT_EQ(clicks, 0);
    QTest::mouseClick(&lab, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
}

// A plain Qt label ignores mouse presses, and Qt then offers them to the parent. These controls
// have to consume them even with no handler set, or a click on a label would also run the frame's
// handlers.
TEST(Mouse, EventsWithoutHandlerDoNotReachTheContainer)
{
    Window win;
    Frame fr(&win.w);
    fr.Move(0, 0, 3000, 3000);
    fr.show();
    Label lab(&fr);
    lab.Move(150, 150, 1500, 300);
    lab.show();
    int frameEvents = 0;
    fr.MouseDown = [&](int, int, float, float) { ++frameEvents; };
    fr.Click = [&] { ++frameEvents; };
    QTest::mouseClick(&lab, Qt::LeftButton);
    EXPECT_EQ(frameEvents, 0);
    // The label covers pixels 10 to 110 across and 10 to 30 down, so this point is on bare frame.
    // MouseDown and Click each add one, which shows that the zero above was not due to handlers
    // that never run.
    QTest::mouseClick(&fr, Qt::LeftButton, {}, QPoint(150, 150));
    EXPECT_EQ(frameEvents, 2);
}

// An exception must not travel through Qt's event delivery, so the control has to catch it at the
// point where it calls the handler, and report it as a warning.
TEST(Mouse, HandlerErrorsFromUserActionsAreContained)
{
    Window win;
    Frame fr(&win.w);
    fr.Move(0, 0, 1500, 1500);
    fr.show();
    int clicks = 0;
    fr.Click = [&] {
        ++clicks;
        throw std::runtime_error("boom");
    };
    // Created before the click, as it has to be listening when the warning is written.
    vedral::test::WarningLog log;
    QTest::mouseClick(&fr, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(log.contains("boom")) << "the error is reported, not silently lost";
    QTest::mouseClick(&fr, Qt::LeftButton);
    EXPECT_EQ(clicks, 2) << "the control still answers after a handler failed";
}

// ---------------------------------------------------------------------------------------------------
// Drops

class Drops : public ::testing::Test {
protected:
    // The frame fills the window and records what reaches it. For drops aimed at a child,
    // parentFiles is thus the witness of a leak: it has to stay empty.
    void SetUp() override
    {
        frame = new Frame(&win.w);
        frame->Move(0, 0, 6000, 4500);
        frame->show();
        frame->OLEDragDrop = [this](DataObject& d, int&, int, int, float, float) { parentFiles += d.Files; };
    }
    // Builds a handler that appends the dropped files to a list and, if asked, the drop position
    // to a second one. The handler refers to the caller's list and vector without copying them, so
    // both must outlive it. A null pointer means that positions are not wanted.
    DropHandler recordInto(QStringList& into, std::vector<QPointF>* at = nullptr)
    {
        return [&into, at](DataObject& d, int&, int, int, float x, float y) {
            into += d.Files;
            if (at)
                at->push_back({x, y});
        };
    }
    Window win;
    Frame* frame;
    QStringList parentFiles;
    // The second name contains a space, so a path left in its percent-encoded URL form would fail
    // the comparison.
    const QStringList files{QStringLiteral("/tmp/a.jpg"), QStringLiteral("/tmp/b c.gif")};
};

TEST_F(Drops, ControlWithoutHandlerSwallowsTheDrop)
{
    CommandButton cmd(frame);
    cmd.Move(150, 150, 1200, 375);
    cmd.show();
    Label lab(frame);
    lab.Move(150, 750, 1200, 375);
    lab.show();
    ListBox list(true, frame);
    list.Move(150, 1500, 2000, 1500);
    list.show();
    TextBox txt(frame);
    txt.Move(150, 3200, 2000, 300);
    txt.show();
    dropFiles(&cmd, files);
    dropFiles(&lab, files);
    // Aimed at the viewport because that is the child widget lying under the mouse where the rows
    // are. The drop must stop there or at the list, and not climb to the frame.
    dropFiles(list.viewport(), files);
    dropFiles(&txt, files);
    EXPECT_TRUE(parentFiles.isEmpty());
    EXPECT_TRUE(txt.Text().isEmpty()); // no text inserted either
    // The container itself still gets what is dropped on it.
    dropFiles(frame, files);
    EXPECT_EQ(parentFiles, files);
}

// The position is relative to the label: 4 and 6 pixels become 60 and 90 twips. Measured from the
// frame it would have been 1560 and 840, since the label sits at 1500, 750.
TEST_F(Drops, ControlWithHandlerGetsTheFilesAndItsOwnCoordinates)
{
    Label lab(frame);
    lab.Move(1500, 750, 1200, 375);
    lab.show();
    QStringList got;
    std::vector<QPointF> at;
    lab.OLEDragDrop = recordInto(got, &at);
    dropFiles(&lab, files, QPoint(4, 6));
    EXPECT_EQ(got, files);
    ASSERT_EQ(at.size(), 1u);
    EXPECT_EQ(at[0], QPointF(60, 90));
    EXPECT_TRUE(parentFiles.isEmpty());
}

// The inner line edit covers most of an editable combo, so a drop lands on it first. It must
// neither take the text nor keep the event, and the path shown before stays as it was.
TEST_F(Drops, DropOnTheEditableComboReachesTheComboNotItsText)
{
    ComboBox cbo(vbComboDropdown, frame);
    cbo.Move(150, 150, 4000, 315);
    cbo.show();
    cbo.setText(QStringLiteral("/home"));
    QStringList got;
    cbo.OLEDragDrop = recordInto(got);
    dropFiles(cbo.lineEdit(), files);
    EXPECT_EQ(got, files);
    EXPECT_EQ(cbo.Text(), QStringLiteral("/home"));
    EXPECT_TRUE(parentFiles.isEmpty());
}

TEST_F(Drops, ListBoxWithHandlerGetsTheFiles)
{
    ListBox list(true, frame);
    list.Move(150, 150, 2000, 1500);
    list.show();
    QStringList got;
    list.OLEDragDrop = recordInto(got);
    dropFiles(list.viewport(), files);
    EXPECT_EQ(got, files);
}

// ---------------------------------------------------------------------------------------------------
// Text box

TEST(TextBox, ChangeOnDifferentTextAndOnUserEdits)
{
    Window win;
    TextBox txt(&win.w);
    txt.Move(0, 0, 3000, 300);
    txt.show();
    int changes = 0;
    txt.Change = [&] { ++changes; };
    txt.setText(QStringLiteral("5"));
    txt.setText(QStringLiteral("5"));
    EXPECT_EQ(changes, 1);
    txt.setFocus();
    // Puts the caret behind the 5, so the typed 0 makes 50 and not 05.
    txt.setSelStart(1);
    QTest::keyClicks(&txt, QStringLiteral("0"));
    EXPECT_EQ(txt.Text(), QStringLiteral("50"));
    EXPECT_EQ(changes, 2);
    // Locked blocks typing but does not disable the box; a key that changes no text raises no
    // Change either.
    txt.setLocked(true);
    QTest::keyClicks(&txt, QStringLiteral("0"));
    EXPECT_EQ(txt.Text(), QStringLiteral("50"));
    EXPECT_EQ(changes, 2);
}

TEST(TextBox, SelectionAndDoubleClick)
{
    Window win;
    TextBox txt(&win.w);
    txt.Move(0, 0, 3000, 300);
    txt.show();
    txt.setText(QStringLiteral("holiday photo.jpg"));
    // Setting the start also drops any selection, so the length reads 0 until it is set. Start has
    // to come before length.
    txt.setSelStart(3);
    EXPECT_EQ(txt.SelStart(), 3);
    EXPECT_EQ(txt.SelLength(), 0);
    txt.setSelLength(4);
    EXPECT_EQ(txt.SelStart(), 3);
    EXPECT_EQ(txt.SelLength(), 4);
    EXPECT_EQ(txt.SelText(), QStringLiteral("iday"));
    txt.setSelLength(100); // clamped to the text
    // The text has 17 characters and the selection starts at 3, which leaves 14. A negative start
    // is likewise pulled up to 0.
    EXPECT_EQ(txt.SelLength(), 14);
    txt.setSelStart(-5);
    EXPECT_EQ(txt.SelStart(), 0);
    int dbl = 0;
    txt.DblClick = [&] { ++dbl; };
    const QPoint p(20, 10);
    QTest::mousePress(&txt, Qt::LeftButton, {}, p);
    QTest::mouseRelease(&txt, Qt::LeftButton, {}, p);
    QTest::mouseDClick(&txt, Qt::LeftButton, {}, p);
    QTest::mouseRelease(&txt, Qt::LeftButton, {}, p);
    EXPECT_EQ(dbl, 1);
    EXPECT_EQ(txt.SelText(), txt.Text()); // the whole text, not one word
}

// ---------------------------------------------------------------------------------------------------
// Combo boxes

class Combo : public ::testing::Test {
protected:
    // Makes a shown combo of the given style, wired to the fixture's counters and owned by the
    // window. A test that needs its own handler replaces one of these after the call.
    ComboBox* make(int style)
    {
        auto* c = new ComboBox(style, &win.w);
        c->Move(150, 150, 3000, 315);
        c->show();
        c->Click = [this] { ++clicks; };
        c->Change = [this] { ++changes; };
        c->DropDown = [this, c] {
            ++dropDowns;
            listWasOpen = c->view()->isVisible();
        };
        return c;
    }
    // Chooses a row as a user would. Moving the current index in the open list only highlights the
    // row; the Return key commits it, and that is what raises the events of a user's choice.
    void pick(ComboBox* c, int row)
    {
        c->showPopup();
        QAbstractItemView* v = c->view();
        v->setCurrentIndex(v->model()->index(row, 0));
        QTest::keyClick(v, Qt::Key_Return);
    }
    Window win;
    int clicks = 0, changes = 0, dropDowns = 0;
    // Starts true so that a DropDown that never ran can't pass for one raised while the list was
    // still closed.
    bool listWasOpen = true;
};

// A plain non-editable QComboBox selects its first entry as soon as one is added. This one stays
// at -1 with an empty text until something is chosen.
TEST_F(Combo, ListStyleStartsEmptyAndClicksOncePerIndexChange)
{
    ComboBox* c = make(vbComboDropdownList);
    c->AddItem(QStringLiteral("All Supported"));
    c->AddItem(QStringLiteral("Bitmap"));
    EXPECT_EQ(c->ListIndex(), -1);
    EXPECT_EQ(c->Text(), QString());
    c->setListIndex(0);
    c->setListIndex(0);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(c->Text(), QStringLiteral("All Supported"));
    c->setText(QStringLiteral("bitmap")); // selects the entry, ignoring case
    EXPECT_EQ(c->ListIndex(), 1);
    EXPECT_EQ(clicks, 2);
    // A text found in no entry, like an index outside the list, leaves the selection alone and
    // raises nothing, so the count stays at 2.
    c->setText(QStringLiteral("nothing like it"));
    EXPECT_EQ(c->ListIndex(), 1);
    c->setListIndex(7); // outside the list
    EXPECT_EQ(c->ListIndex(), 1);
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(changes, 0);
}

// Reading outside the range yields an empty string instead of failing, including the index equal
// to ListCount. The loop in CompletionInsideChangeKeepsItsSelection relies on this.
TEST_F(Combo, ListReadsEmptyOutsideTheList)
{
    ComboBox* c = make(vbComboDropdown);
    EXPECT_EQ(c->List(0), QString());
    c->AddItem(QStringLiteral("/a"));
    c->AddItem(QStringLiteral("/b"));
    EXPECT_EQ(c->ListCount(), 2);
    EXPECT_EQ(c->List(1), QStringLiteral("/b"));
    EXPECT_EQ(c->List(c->ListCount()), QString());
    EXPECT_EQ(c->List(-1), QString());
}

TEST_F(Combo, UserPickRaisesClickNotChange)
{
    for (int style : {vbComboDropdown, vbComboDropdownList}) {
        // Both styles run in one test, so the counters have to start over for each.
        clicks = changes = dropDowns = 0;
        ComboBox* c = make(style);
        c->AddItem(QStringLiteral("/photos"));
        c->AddItem(QStringLiteral("/photos/2000"));
        pick(c, 1);
        EXPECT_EQ(clicks, 1) << style;
        EXPECT_EQ(changes, 0) << style;
        EXPECT_EQ(c->Text(), QStringLiteral("/photos/2000")) << style;
        EXPECT_EQ(c->ListIndex(), 1) << style;
        EXPECT_EQ(dropDowns, 1) << style;
        EXPECT_FALSE(listWasOpen) << style; // raised before the list opens
        // Deleted here and not left to the window, as the next style's combo goes to the same
        // place.
        delete c;
    }
}

TEST_F(Combo, EditableTextIsSeparateFromTheList)
{
    ComboBox* c = make(vbComboDropdown);
    EXPECT_EQ(c->Text(), QString());
    c->setText(QStringLiteral("/home/anna"));
    c->setText(QStringLiteral("/home/anna"));
    EXPECT_EQ(changes, 1);
    // Six characters lie before the name, so the selection is "anna". It serves as the marker that
    // changes to the list must not disturb.
    c->setSelStart(6);
    c->setSelLength(4);
    // Filling, trimming and emptying the list keep the text and its selection.
    c->AddItem(QStringLiteral("/first"));
    c->AddItem(QStringLiteral("/second"));
    c->AddItem(QStringLiteral("/zero"), 0);
    EXPECT_EQ(c->List(0), QStringLiteral("/zero"));
    c->RemoveItem(0);
    c->Clear();
    EXPECT_EQ(c->Text(), QStringLiteral("/home/anna"));
    EXPECT_EQ(c->SelStart(), 6);
    EXPECT_EQ(c->SelLength(), 4);
    EXPECT_EQ(c->ListCount(), 0);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(clicks, 0);
}

// Four keys give four Changes, and a text that happens to match an entry leaves ListIndex at -1. A
// plain editable QComboBox would by default add a typed text to its list on Return; here the count
// has to stay at 1, for the keypad's Enter too.
TEST_F(Combo, TypingRaisesChangeAndEnterAddsNothing)
{
    ComboBox* c = make(vbComboDropdown);
    c->AddItem(QStringLiteral("/tmp"));
    c->setFocus();
    QTest::keyClicks(c, QStringLiteral("/tmp"));
    EXPECT_EQ(changes, 4);
    EXPECT_EQ(c->ListIndex(), -1);
    QTest::keyClick(c, Qt::Key_Return);
    EXPECT_EQ(c->ListCount(), 1);
    EXPECT_EQ(clicks, 0); // a typed text equal to an entry is not a pick
    EXPECT_EQ(c->Text(), QStringLiteral("/tmp"));
    QTest::keyClicks(c, QStringLiteral("/x"));
    QTest::keyClick(c, Qt::Key_Enter);
    EXPECT_EQ(c->ListCount(), 1);
}

TEST_F(Combo, CompletionInsideChangeKeepsItsSelection)
{
    // The path box completes the typed text from its history inside Change and selects the added tail.
    ComboBox* c = make(vbComboDropdown);
    c->AddItem(QStringLiteral("/Photos"));
    c->AddItem(QStringLiteral("/Photos/2000"));
    bool busy = true;
    // Length of the text as last seen by the handler, and 1 for the slash set below. A shorter
    // text means that the user has deleted something, and completing it again would undo that.
    int typedLen = 1;
    c->setText(QStringLiteral("/"));
    busy = false;
    // Trace for P: the text is "/P", so n is 2. The first entry gives "/Photos/", which begins the
    // same way, so it is filled in with the caret start at 2 and 8 - 2 = 6 characters selected,
    // and typedLen becomes 8. The next key makes "/Px", 3 against 8, so nothing is completed.
    c->Change = [&] {
        if (busy)
            return;
        const QString typed = c->Text().toUpper().trimmed();
        const int n = int(typed.size());
        if (n < typedLen) {
            typedLen = n;
            return;
        }
        // setText raises Change again from inside this handler. Without the flag, "/Photos/" would
        // be treated as typed text and completed further to "/Photos/2000/".
        busy = true;
        DoEvents();
        // The last round reads one past the end. List returns an empty string there, so the
        // candidate is a lone slash, which matches none of the texts typed here.
        for (int i = 0; i <= c->ListCount(); ++i) {
            const QString cand = c->List(i) + QLatin1Char('/');
            if (cand.left(n).toUpper() == typed && cand.toUpper() != typed) {
                c->setText(cand);
                // The order matters: setText replaces the text, so the selection can only be set
                // afterwards, and the start must precede the length.
                c->setSelStart(n);
                c->setSelLength(int(cand.size()) - n);
                typedLen = int(cand.size());
                break;
            }
        }
        busy = false;
        DoEvents();
    };
    c->setFocus();
    c->lineEdit()->setCursorPosition(1);
    QTest::keyClicks(c, QStringLiteral("P"));
    EXPECT_EQ(c->Text(), QStringLiteral("/Photos/"));
    EXPECT_EQ(c->SelStart(), 2);
    EXPECT_EQ(c->SelLength(), 6);
    // One more character replaces the selected tail; the text is now shorter, nothing is completed.
    QTest::keyClicks(c, QStringLiteral("x"));
    EXPECT_EQ(c->Text(), QStringLiteral("/Px"));
    EXPECT_EQ(c->SelLength(), 0);
    EXPECT_EQ(typedLen, 3);
    EXPECT_EQ(clicks, 0);
}

// The selection belongs to the entry, not to the position. With c at 2, removing a moves the index
// to 1 without a Click. Removing c itself leaves -1, where a plain QComboBox would move on to a
// neighbour. The one Click comes from the assignment.
TEST_F(Combo, RemovingTheSelectedEntryLeavesNone)
{
    ComboBox* c = make(vbComboDropdownList);
    for (const char* t : {"a", "b", "c"})
        c->AddItem(QString::fromLatin1(t));
    c->setListIndex(2);
    c->RemoveItem(0);
    EXPECT_EQ(c->ListIndex(), 1);
    EXPECT_EQ(c->Text(), QStringLiteral("c"));
    c->RemoveItem(1);
    EXPECT_EQ(c->ListIndex(), -1);
    EXPECT_EQ(c->Text(), QString());
    EXPECT_EQ(clicks, 1);
}

// The 60 spaces push the second part of the entry far beyond the box, and the list must not widen
// to show it.
TEST_F(Combo, ListKeepsTheBoxWidthForLongEntries)
{
    ComboBox* c = make(vbComboDropdownList);
    c->AddItem(QStringLiteral("All Supported") + QString(60, QLatin1Char(' ')) + QStringLiteral("ALL|*.BMP;*.JPG"));
    c->AddItem(QStringLiteral("Bitmap"));
    c->showPopup();
    QWidget* popup = c->view()->window();
    ASSERT_TRUE(popup->isVisible());
    EXPECT_EQ(popup->width(), c->width());
    // The open list is a window of its own, so its position is in screen coordinates and the
    // combo's left edge has to be converted before the two can be compared.
    EXPECT_EQ(popup->x(), c->mapToGlobal(QPoint(0, 0)).x());
    c->hidePopup();
}

TEST_F(Combo, ScrollingTheOpenListRaisesScroll)
{
    ComboBox* c = make(vbComboDropdown);
    // Forty entries are more than the list shows at once, which gives its scroll bar a range to
    // move in.
    for (int i = 0; i < 40; ++i)
        c->AddItem(QStringLiteral("/folder%1").arg(i));
    int scrolls = 0;
    // Attached before the list opens, so that any scrolling done by the opening itself would be
    // counted.
    c->Scroll = [&] { ++scrolls; };
    c->showPopup();
    EXPECT_EQ(scrolls, 0); // opening is not scrolling
    c->view()->verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(scrolls, 1);
    c->hidePopup();
}

// ---------------------------------------------------------------------------------------------------
// List box with check boxes

class CheckList : public ::testing::Test {
protected:
    // Click is attached after the rows are added. The event loop then runs once to let the list
    // lay out its rows, because the helpers below take their click positions from the row
    // rectangles.
    void SetUp() override
    {
        list = new ListBox(true, &win.w);
        list->Move(0, 0, 4500, 3000);
        list->show();
        for (int i = 0; i < 5; ++i)
            list->AddItem(QStringLiteral("/pictures/p%1.jpg").arg(i));
        list->Click = [this] { ++clicks; };
        QCoreApplication::processEvents();
    }
    QPoint rowCentre(int i) { return list->visualItemRect(list->item(i)).center(); }
    // A point 8 pixels from the left edge of the row falls on its check box, while rowCentre is
    // well clear of it. Tests use the two to tell ticking a row from merely choosing it.
    QPoint checkOf(int i)
    {
        const QRect r = list->visualItemRect(list->item(i));
        return QPoint(r.left() + 8, r.center().y());
    }
    Window win;
    ListBox* list;
    int clicks = 0;
};

// Selected is the tick of a row and ListIndex the current row, and the two are independent: row 1
// is ticked while row 3 is current. An index outside the list reads as not ticked.
TEST_F(CheckList, CodeNeverClicks)
{
    EXPECT_EQ(list->ListIndex(), -1);
    list->setSelected(1, true);
    list->setListIndex(3);
    list->setList(2, QStringLiteral("/renamed.jpg"));
    EXPECT_TRUE(list->Selected(1));
    EXPECT_FALSE(list->Selected(0));
    EXPECT_FALSE(list->Selected(99));
    EXPECT_EQ(list->SelCount(), 1);
    EXPECT_EQ(list->ListIndex(), 3);
    EXPECT_EQ(list->List(2), QStringLiteral("/renamed.jpg"));
    EXPECT_EQ(list->List(list->ListCount()), QString());
    EXPECT_EQ(clicks, 0);
}

TEST_F(CheckList, OneClickPerUserAction)
{
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rowCentre(2));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(list->ListIndex(), 2);
    EXPECT_FALSE(list->Selected(2));
    // A click on the box both ticks the row and makes it current, but must come out as one Click,
    // not one for each effect.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, checkOf(1));
    EXPECT_EQ(clicks, 2);
    EXPECT_TRUE(list->Selected(1));
    EXPECT_EQ(list->ListIndex(), 1);
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Space);
    EXPECT_EQ(clicks, 3);
    EXPECT_FALSE(list->Selected(1));
    // Moving with the arrow keys counts as a user action like a click, so the fourth Click comes
    // from the change of row alone.
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(list->ListIndex(), 2);
    EXPECT_EQ(clicks, 4);
    // A right press is for the popup: no Click.
    QTest::mouseClick(list->viewport(), Qt::RightButton, {}, rowCentre(4));
    EXPECT_EQ(clicks, 4);
    // Below the last row there is no row to click.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(20, list->viewport()->height() - 3));
    EXPECT_EQ(clicks, 4);
}

// The first press on the box ticks it and the second arrives as a double click. If that toggled
// again the row would end up clear, and if it raised Click the count would be 2.
TEST_F(CheckList, DoubleClickOnARowClicksOnceAndTogglesOnce)
{
    int dbl = 0;
    list->DblClick = [&] { ++dbl; };
    const QPoint p = checkOf(0);
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, p);
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, p);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, p);
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, p);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(dbl, 1);
    EXPECT_TRUE(list->Selected(0));
}

// Removing a row above the current one shifts the index from 3 to 2, still on the same file.
// Removing the current row leaves -1, where a plain QListWidget would choose a neighbour.
TEST_F(CheckList, RemovingTheCurrentRowLeavesNone)
{
    list->setListIndex(3);
    list->RemoveItem(1);
    EXPECT_EQ(list->ListIndex(), 2);
    EXPECT_EQ(list->List(2), QStringLiteral("/pictures/p3.jpg"));
    list->RemoveItem(2);
    EXPECT_EQ(list->ListIndex(), -1);
    list->RemoveItem(-1); // the current row of an empty choice: nothing
    EXPECT_EQ(list->ListCount(), 3);
    list->Clear();
    EXPECT_EQ(list->ListCount(), 0);
    EXPECT_EQ(list->TopIndex(), 0);
    EXPECT_EQ(clicks, 0);
}

// Rows have exactly the height of the font, with no padding added.
TEST_F(CheckList, RowsAreOneLineOfTextAndTopIndexFollowsTheScroll)
{
    list->setFontSize(8);
    QFont f = list->font();
    EXPECT_EQ(list->visualItemRect(list->item(1)).height(), QFontMetrics(f).height());
    for (int i = 5; i < 60; ++i)
        list->AddItem(QStringLiteral("/more/%1").arg(i));
    EXPECT_EQ(list->TopIndex(), 0);
    // TopIndex counts rows, not pixels. With row 20 at the top, a point two and a half rows down
    // lies in the third visible row, which is 20 + 2 = 22.
    list->setTopIndex(20);
    QCoreApplication::processEvents();
    EXPECT_EQ(list->TopIndex(), 20);
    const int h = list->rowHeightPx();
    EXPECT_EQ(list->itemAt(QPoint(5, 2 * h + h / 2)), list->item(22));
}

// ---------------------------------------------------------------------------------------------------
// Scroll bars

TEST(ScrollBar, InvertedRangeTopEndIsMin)
{
    // Min may be larger than Max, though Qt's own range always runs upwards. The bar therefore has
    // to mirror between its Value and Qt's slider position.
    Window win;
    ScrollBar sb(Qt::Vertical, &win.w);
    sb.Move(0, 0, 255, 3000);
    sb.show();
    std::vector<int> changes;
    sb.setMin(60);
    sb.setMax(1);
    sb.setValue(5);
    // Attached after the range and first value are set, so the record holds only what follows.
    sb.Change = [&] { changes.push_back(sb.Value()); };
    sb.setValue(5);
    EXPECT_TRUE(changes.empty());
    // The up arrow raises the value toward Min, the down arrow lowers it toward Max.
    sb.triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(sb.Value(), 6);
    sb.triggerAction(QAbstractSlider::SliderSingleStepAdd);
    sb.triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(sb.Value(), 4);
    EXPECT_EQ(changes, (std::vector<int>{6, 5, 4}));
    // A real click on the arrow at the top end.
    QTest::mouseClick(&sb, Qt::LeftButton, {}, QPoint(sb.width() / 2, 3));
    EXPECT_EQ(sb.Value(), 5);
    // 60 puts the thumb at the top.
    sb.setValue(60);
    // The slider position is in Qt's direction, where the minimum is the top, so it is compared
    // with Qt's own limits and not with Value.
    EXPECT_EQ(sb.sliderPosition(), sb.minimum());
    sb.setValue(1);
    EXPECT_EQ(sb.sliderPosition(), sb.maximum());
    EXPECT_EQ(changes, (std::vector<int>{6, 5, 4, 5, 60, 1}));
}

TEST(ScrollBar, ValuesAreClampedAndChangeOnlyOnEffectiveChange)
{
    // Change counts effective changes only. 250 is cut to 100 and counts once, a further 100 does
    // not, and -3 is cut to 0 for the second.
    ScrollBar sb(Qt::Horizontal);
    sb.setMin(0);
    sb.setMax(100);
    int changes = 0;
    sb.Change = [&] { ++changes; };
    sb.setValue(0);
    EXPECT_EQ(changes, 0);
    sb.setValue(250);
    EXPECT_EQ(sb.Value(), 100);
    sb.setValue(100);
    EXPECT_EQ(changes, 1);
    sb.setValue(-3);
    EXPECT_EQ(sb.Value(), 0);
    EXPECT_EQ(changes, 2);
    // Going to 70 is the third change, and lowering the maximum pulls the value down to 50, which
    // is the fourth. Handlers must expect a Change from a new range too.
    sb.setValue(70);
    sb.setMax(50); // the value follows the range
    EXPECT_EQ(sb.Value(), 50);
    EXPECT_EQ(changes, 4);
    sb.setLargeChange(10);
    sb.triggerAction(QAbstractSlider::SliderPageStepSub);
    EXPECT_EQ(sb.Value(), 40);
    EXPECT_EQ(changes, 5);
    // From 40 to 0 is the sixth change; asking for the minimum again moves nothing and raises
    // nothing.
    sb.triggerAction(QAbstractSlider::SliderToMinimum);
    EXPECT_EQ(sb.Value(), 0);
    sb.triggerAction(QAbstractSlider::SliderToMinimum);
    EXPECT_EQ(changes, 6);
}

TEST(ScrollBar, DraggingRaisesChangeOnRelease)
{
    ScrollBar sb(Qt::Horizontal);
    sb.setMax(100);
    int changes = 0, scrolls = 0;
    sb.Change = [&] { ++changes; };
    sb.Scroll = [&] { ++scrolls; };
    // While the slider is held, each new position raises Scroll and Value keeps its old figure of
    // 0. Letting go stores the last position and raises one Change for the whole drag.
    sb.setSliderDown(true);
    sb.setSliderPosition(30);
    sb.setSliderPosition(40);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(scrolls, 2);
    EXPECT_EQ(sb.Value(), 0);
    sb.setSliderDown(false);
    EXPECT_EQ(sb.Value(), 40);
    EXPECT_EQ(changes, 1);
}

// ---------------------------------------------------------------------------------------------------
// Timer

int ticksWithin(Timer& t, int ms)
{
    // Counts the ticks in the given time, replacing whatever handler the timer had. The wait keeps
    // the event loop running, without which no tick could arrive. The handler is removed before
    // returning because it refers to the local counter.
    int n = 0;
    t.OnTimer = [&] { ++n; };
    QTest::qWait(ms);
    t.OnTimer = nullptr;
    return n;
}

TEST(Timer, IntervalZeroNeverTicks)
{
    // A new timer is enabled but has no interval, so Enabled alone does not mean that it runs.
    // Going back to 0 after 50 has to stop a timer that had already started.
    Timer t;
    EXPECT_TRUE(t.Enabled());
    EXPECT_EQ(t.Interval(), 0);
    EXPECT_EQ(ticksWithin(t, 120), 0);
    t.setInterval(50);
    t.setInterval(0);
    EXPECT_FALSE(t.isRunning());
    EXPECT_EQ(ticksWithin(t, 120), 0);
}

TEST(Timer, TicksWhileEnabledWithAnInterval)
{
    Timer t;
    int n = 0;
    t.OnTimer = [&] { ++n; };
    t.setInterval(50);
    // Waits for a number of ticks and not for a fixed time, so a slow machine delays the test
    // without failing it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return n >= 3; }, 3000));
    t.setEnabled(false);
    const int stopped = n;
    // More than two intervals long, so a timer still running would show.
    QTest::qWait(120);
    EXPECT_EQ(n, stopped);
    t.setEnabled(true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return n > stopped; }, 3000));
}

TEST(Timer, AssigningTheIntervalRestartsTheCount)
{
    Timer t;
    int n = 0;
    QElapsedTimer since;
    qint64 firstTick = -1;
    t.OnTimer = [&] {
        // Only the first tick is timed, and only if it comes after the clock was started.
        if (++n == 1 && since.isValid())
            firstTick = since.elapsed();
    };
    t.setInterval(600);
    QTest::qWait(250);
    // A tick this early means that the wait took far longer than asked, and the measurement below
    // would say nothing.
    if (n > 0)
        GTEST_SKIP() << "the machine is too busy to time this";
    since.start();
    t.setInterval(600); // the same value still starts the count again
    EXPECT_TRUE(QTest::qWaitFor([&] { return n >= 1; }, 5000));
    // Without the restart the tick would have come about 350 ms after the reassignment.
    EXPECT_GE(firstTick, 500);
}

// The wait inside the handler runs the event loop, so further intervals of 40 ms run out while the
// first tick is still busy. A nested tick would raise depth to 2. Reaching three ticks shows that
// the timer carries on afterwards.
TEST(Timer, NoTickWhileTheLastTickIsStillRunning)
{
    Timer t;
    int depth = 0, maxDepth = 0, n = 0;
    t.OnTimer = [&] {
        ++n;
        maxDepth = std::max(maxDepth, ++depth);
        if (n == 1)
            QTest::qWait(150); // a yield inside the handler, three intervals long
        --depth;
    };
    t.setInterval(40);
    EXPECT_TRUE(QTest::qWaitFor([&] { return n >= 3; }, 5000));
    EXPECT_EQ(maxDepth, 1);
}

// ---------------------------------------------------------------------------------------------------
// Lines

TEST(LineOverlay, DrawsVisibleLinesAndLetsTheMouseThrough)
{
    // In pixels, the first line runs from 10 to 200 at height 20, and the second goes down at x =
    // 100 from 0 to 200. The white label beneath gives the pixel checks a light background and
    // later receives the click.
    Window win;
    Label below(&win.w);
    below.Move(0, 0, 6000, 4500);
    below.setBackColor(Qt::white);
    below.show();
    LineOverlay overlay(&win.w);
    overlay.show();
    // The overlay has to be above its siblings, or the label would cover the lines.
    overlay.raise();
    EXPECT_EQ(overlay.geometry(), win.w.rect());
    Line top, side;
    top.X1 = 150;
    top.Y1 = 300;
    top.X2 = 3000;
    top.Y2 = 300;
    top.BorderStyle = 3;
    side.X1 = side.X2 = 1500;
    side.Y1 = 0;
    side.Y2 = 3000;
    side.BorderColor = Qt::red;
    side.Visible = false;
    // The overlay is handed pointers, and later changes to a line show at the next Refresh with no
    // new call to add. The lines therefore have to stay alive for as long as the overlay may draw.
    overlay.add(&top);
    overlay.add(&side);
    overlay.Refresh();

    const QImage shot = win.w.grab().toImage();
    // Sorts the 190 pixels along the line into dark and light. A solid line would leave no gaps
    // and a missing one nothing dark, so both counts have to pass 50.
    int dark = 0, gaps = 0;
    for (int x = 10; x < 200; ++x)
        (shot.pixelColor(x, 20).lightness() < 100 ? dark : gaps)++;
    EXPECT_GT(dark, 50); // dotted: both pixels and gaps along the line
    EXPECT_GT(gaps, 50);
    EXPECT_NE(shot.pixelColor(100, 50), QColor(Qt::red)); // the hidden line is not drawn

    side.Visible = true;
    overlay.Refresh();
    EXPECT_EQ(win.w.grab().toImage().pixelColor(100, 50), QColor(Qt::red));
    top.Visible = side.Visible = false;
    overlay.Refresh();
    const QImage clean = win.w.grab().toImage();
    for (int x = 10; x < 200; ++x)
        ASSERT_GT(clean.pixelColor(x, 20).lightness(), 100) << x;

    // A press on a line reaches the control below.
    int downs = 0;
    below.MouseDown = [&](int, int, float, float) { ++downs; };
    // Sent to the native window and not to a widget, so that Qt itself picks the receiver at that
    // point. Sending it straight to the label would succeed even if the overlay blocked the mouse.
    QTest::mouseClick(win.w.windowHandle(), Qt::LeftButton, {}, QPoint(50, 20));
    EXPECT_EQ(downs, 1);

    // The overlay follows its container's size.
    win.w.resize(500, 350);
    // Checked right after the resize without running the event loop, so the overlay has to follow
    // as part of the resize itself.
    EXPECT_EQ(overlay.size(), QSize(500, 350));
}

} // namespace

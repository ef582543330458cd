// The window core: implicit load, unload and a fresh form, modal show, Resize raised by code, and the
// key preview with its swallowing, Escape, Enter, F1 and Alt+F4.
#include "common/TestEnv.h"
#include "common/WarningLog.h"
#include "runtime/CommandButton.h"
#include "runtime/Form.h"
#include "runtime/Globals.h"
#include "runtime/Keys.h"
#include "runtime/Label.h"
#include "runtime/Units.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <utility>
#include <vector>

using namespace vb;

namespace {

// Event tallies shared by the form and its tests. They live apart from any one form instance,
// because an unload followed by a new access replaces the instance and would take its own counters
// with it. A lastUnloadMode of -1 means no QueryUnload has run yet.
struct Counts {
    int loads = 0, queryUnloads = 0, unloads = 0, resizes = 0;
    int lastUnloadMode = -1;
};

class TestForm : public Form {
public:
    TestForm() : Form(QStringLiteral("frmTest")) {}

    // Static, so a count runs on across instances: the load of a second form makes loads 2, not 1
    // again.
    static Counts counts;
    int cancelQuery = 0;
    int cancelUnload = 0;
    int generation = 0;
    QString marker;

    // The running load count doubles as a serial number for the instance, which lets a test tell a
    // fresh form from the old one.
    void Form_Load() override { generation = ++counts.loads; }
    void Form_Resize() override { ++counts.resizes; }
    void Form_QueryUnload(int& Cancel, int UnloadMode) override
    {
        ++counts.queryUnloads;
        counts.lastUnloadMode = UnloadMode;
        // A nonzero value refuses the unload. The fields start at 0, so a test that leaves them
        // alone lets the form go.
        Cancel = cancelQuery;
    }
    void Form_Unload(int& Cancel) override
    {
        ++counts.unloads;
        Cancel = cancelUnload;
    }
};
Counts TestForm::counts;

class FormLife : public ::testing::Test {
protected:
    // The tallies are static and would otherwise carry over from the test before.
    void SetUp() override { TestForm::counts = {}; }
    void TearDown() override
    {
        ref.destroy();
        // Deletion of an unloaded form is deferred, so the queue is flushed here to keep a dying
        // widget from reaching into the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    FormRef<TestForm> ref;
};

TEST_F(FormLife, FirstAccessLoadsOnceWithoutShowing)
{
    // Asked of the FormRef, not of the form: writing ref() would itself load the form and spoil
    // the question.
    EXPECT_FALSE(ref.IsLoaded());
    ref().setCaption(QStringLiteral(" Vedral"));
    EXPECT_EQ(ref().Caption(), QStringLiteral(" Vedral"));
    EXPECT_EQ(TestForm::counts.loads, 1);
    EXPECT_TRUE(ref.IsLoaded());
    EXPECT_TRUE(ref().IsLoaded());
    EXPECT_FALSE(ref().Visible());
}

TEST_F(FormLife, UnloadThenAccessGivesAFreshForm)
{
    ref().marker = QStringLiteral("first");
    EXPECT_TRUE(ref().Unload());
    EXPECT_EQ(TestForm::counts.queryUnloads, 1);
    EXPECT_EQ(TestForm::counts.unloads, 1);
    // An unload asked for by code reports vbFormCode, while close() reports vbFormControlMenu.
    EXPECT_EQ(TestForm::counts.lastUnloadMode, vbFormCode);
    EXPECT_FALSE(ref.IsLoaded());
    // Unloaded at once, even though the widget is only deleted later.
    EXPECT_EQ(ref().generation, 2);
    EXPECT_TRUE(ref().marker.isEmpty());
    EXPECT_EQ(TestForm::counts.loads, 2);
}

TEST_F(FormLife, CancelledUnloadKeepsTheForm)
{
    ref().show();
    // One round for each place that can refuse. With {1, 0} QueryUnload refuses and Form_Unload is
    // never reached, so unloads stays 0; with {0, 1} the query passes and Form_Unload refuses, so
    // unloads is 1.
    for (const auto& [query, unload] : {std::pair{1, 0}, std::pair{0, 1}}) {
        // Clears the load counted when the form was first accessed, so that loads == 0 below
        // proves that no new form was made during the round.
        TestForm::counts = {};
        ref().cancelQuery = query;
        ref().cancelUnload = unload;
        TestForm* before = &ref();
        EXPECT_FALSE(ref().Unload());
        // ref() would quietly build a new form if the old one had gone, so the address is compared
        // as well as the loaded state.
        EXPECT_EQ(&ref(), before);
        EXPECT_TRUE(ref().IsLoaded());
        EXPECT_TRUE(ref().Visible());
        EXPECT_EQ(TestForm::counts.unloads, query ? 0 : 1);
        EXPECT_EQ(TestForm::counts.loads, 0);
    }
}

TEST_F(FormLife, CloseBoxRunsTheUnloadSequence)
{
    ref().show();
    ref().cancelQuery = 1;
    ref().close();
    EXPECT_EQ(TestForm::counts.lastUnloadMode, vbFormControlMenu);
    // The refused close must leave the same window both loaded and on screen; the second close,
    // with the refusal lifted, goes through.
    EXPECT_TRUE(ref.IsLoaded());
    EXPECT_TRUE(ref().isVisible());
    ref().cancelQuery = 0;
    ref().close();
    EXPECT_FALSE(ref.IsLoaded());
}

TEST_F(FormLife, ModalShowReturnsWhenHiddenOrUnloaded)
{
    bool ran = false;
    // Show(vbModal) blocks, so the checks are queued first. The zero timer fires once the modal
    // loop runs, and Hide then ends that loop.
    QTimer::singleShot(0, [&] {
        ran = true;
        EXPECT_TRUE(ref().isVisible());
        EXPECT_TRUE(ref().isModal());
        ref().Hide();
    });
    ref().Show(vbModal);
    EXPECT_TRUE(ran);
    EXPECT_TRUE(ref.IsLoaded());
    EXPECT_FALSE(ref().isVisible());
    EXPECT_FALSE(ref().isModal());

    // Unloaded inside its own loop: the widget may be gone when Show returns.
    QTimer::singleShot(0, [&] { ref().Unload(); });
    // The pending timer unloads the form from within this call, so Show must not rely on the form
    // still existing after its loop ends.
    ref().Show(vbModal);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(ref.IsLoaded());
    // One unload for both modal runs: the first ended by hiding, which leaves the form loaded.
    EXPECT_EQ(TestForm::counts.unloads, 1);
}

TEST_F(FormLife, WidthAndHeightRaiseResizeOnceInsideTheAssignment)
{
    TestForm& f = ref();
    f.setHeight(4000);
    // Checked before any event is processed, which shows that the assignment itself raises Resize
    // instead of leaving it to a queued event.
    ASSERT_EQ(TestForm::counts.resizes, 1);
    f.setWidth(5000);
    EXPECT_EQ(TestForm::counts.resizes, 2);
    // Sizes are in twips, 15 to the pixel here. 5000 is no whole number of pixels (333.3), yet it
    // must read back exactly as set.
    EXPECT_EQ(f.Width(), 5000);
    EXPECT_EQ(f.Height(), 4000);
    // Setting the size the form already has raises nothing, whether through the single properties
    // or through Move.
    f.setWidth(5000);
    f.setHeight(4000);
    f.Move(f.Left(), f.Top(), 5000, 4000);
    EXPECT_EQ(TestForm::counts.resizes, 2);

    // The resize events that follow for the size code set do not raise it again.
    f.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(TestForm::counts.resizes, 2);
    f.setWidth(6000);
    QCoreApplication::processEvents();
    EXPECT_EQ(TestForm::counts.resizes, 3);
    // Width is the outer width, frame included.
    EXPECT_EQ(f.frameGeometry().width(), 400);
    EXPECT_EQ(f.ScaleWidth(), pxToTwips(f.width()));

    // A size that does not come from code (the user's drag) raises it too, and updates Width.
    f.resize(300, 200);
    QCoreApplication::processEvents();
    EXPECT_EQ(TestForm::counts.resizes, 4);
    EXPECT_EQ(f.width(), 300);
    EXPECT_EQ(f.Width(), pxToTwips(f.frameGeometry().width()));
}

TEST_F(FormLife, WindowStateChangesRaiseResize)
{
    TestForm& f = ref();
    f.Show();
    QCoreApplication::processEvents();
    // Showing the form may raise Resize too, so the later checks compare with this baseline and
    // ask only for an increase, not an exact number.
    const int before = TestForm::counts.resizes;
    f.setWindowState_(vbMinimized);
    QCoreApplication::processEvents();
    if (f.WindowState() != vbMinimized)
        GTEST_SKIP() << "this platform does not minimise windows";
    EXPECT_GT(TestForm::counts.resizes, before);
    const int minimised = TestForm::counts.resizes;
    f.setWindowState_(vbNormal);
    QCoreApplication::processEvents();
    EXPECT_EQ(f.WindowState(), vbNormal);
    EXPECT_GT(TestForm::counts.resizes, minimised);
}

// A form that logs its mouse events.
class MouseForm : public Form {
public:
    MouseForm() : Form(QStringLiteral("frmMouse")) { resize(300, 200); }
    void Form_MouseDown(int b, int, float x, float y) override { log.push_back({"MouseDown", b, x, y}); }
    void Form_MouseUp(int b, int, float x, float y) override { log.push_back({"MouseUp", b, x, y}); }
    void Form_Click() override { log.push_back({"Click", 0, 0, 0}); }
    void Form_DblClick() override { log.push_back({"DblClick", 0, 0, 0}); }
    struct Entry {
        std::string what;
        int button;
        float x, y;
        // Exact comparison of the floats works because the expected positions are whole twips,
        // such as 20 pixels * 15 = 300.
        bool operator==(const Entry& o) const { return what == o.what && button == o.button && x == o.x && y == o.y; }
    };
    std::vector<Entry> log;
};

TEST(FormMouse, DoubleClickOrderAndPressesOverDisabledControls)
{
    FormRef<MouseForm> ref;
    ref().Show();
    // In pixels; the handlers should get (300, 150) in twips.
    const QPoint p(20, 10);
    QTest::mousePress(&ref(), Qt::LeftButton, {}, p);
    QTest::mouseRelease(&ref(), Qt::LeftButton, {}, p);
    QTest::mouseDClick(&ref(), Qt::LeftButton, {}, p);
    QTest::mouseRelease(&ref(), Qt::LeftButton, {}, p);
    using E = MouseForm::Entry;
    // The second press arrives as DblClick in place of a MouseDown, and its release gives a
    // MouseUp without a second Click.
    EXPECT_EQ(ref().log, (std::vector<E>{{"MouseDown", 1, 300, 150},
                                         {"MouseUp", 1, 300, 150},
                                         {"Click", 0, 0, 0},
                                         {"DblClick", 0, 0, 0},
                                         {"MouseUp", 1, 300, 150}}));

    // A disabled control takes no mouse events: they reach the form, in the form's coordinates.
    ref().log.clear();
    auto* egg = new Label(&ref());
    egg->Move(1500, 750, 1500, 1500);
    // A child added to a window that is already visible stays hidden until it is shown.
    egg->show();
    int eggDowns = 0;
    egg->MouseDown = [&](int, int, float, float) { ++eggDowns; };
    egg->setEnabled_(false);
    QTest::mousePress(egg, Qt::RightButton, {}, QPoint(10, 10));
    QTest::mouseRelease(egg, Qt::RightButton, {}, QPoint(10, 10));
    EXPECT_EQ(eggDowns, 0);
    // Stops the test here if nothing arrived, since the next line reads the first entry.
    ASSERT_FALSE(ref().log.empty());
    // The label starts at (1500, 750) twips and the press is 10 pixels, or 150 twips, inside it:
    // 1500 + 150 = 1650 and 750 + 150 = 900. The right button is 2.
    EXPECT_EQ(ref().log[0], (E{"MouseDown", 2, 1650, 900}));
    ref.destroy();
}

// A form with a text box and two buttons whose key handler records every key and swallows some.
class KeyForm : public Form {
public:
    KeyForm() : Form(QStringLiteral("frmKeys"))
    {
        edit = new QLineEdit(this);
        // setGeometry takes pixels, but Move below takes twips: 150, 750, 1200, 375 is 10, 50, 80,
        // 25 in pixels, which puts the buttons under the text box.
        edit->setGeometry(10, 10, 200, 24);
        cancel = new CommandButton(this);
        cancel->setCaption(QStringLiteral("Cancel"));
        cancel->Move(150, 750, 1200, 375);
        cancel->Click = [this] { ++cancelClicks; };
        other = new CommandButton(this);
        other->setCaption(QStringLiteral("&Other"));
        other->Move(1500, 750, 1200, 375);
        other->Click = [this] { ++otherClicks; };
        resize(300, 120);
    }
    void Form_KeyDown(int& KeyCode, int Shift) override
    {
        // Recorded before the swallow test, so a swallowed key still counts as heard.
        keys.emplace_back(KeyCode, Shift);
        // Matches code and shift state together: swallowing Delete leaves Shift+Delete alone.
        // Setting KeyCode to 0 is how the handler drops the key.
        if (swallow.count({KeyCode, Shift}))
            KeyCode = 0;
    }
    void Form_QueryUnload(int& Cancel, int UnloadMode) override
    {
        ++queryUnloads;
        lastMode = UnloadMode;
        Cancel = 0;
    }
    bool saw(int code, int shift) const { return std::count(keys.begin(), keys.end(), std::pair{code, shift}) > 0; }
    // Counts presses of a code under any shift state, where saw() wants the exact pair.
    int seen(int code) const
    {
        return int(std::count_if(keys.begin(), keys.end(), [&](auto& k) { return k.first == code; }));
    }

    QLineEdit* edit;
    CommandButton* cancel;
    CommandButton* other;
    std::vector<std::pair<int, int>> keys;
    std::set<std::pair<int, int>> swallow;
    int cancelClicks = 0, otherClicks = 0, queryUnloads = 0, lastMode = -1;
};

class KeyPreview : public ::testing::Test {
protected:
    void SetUp() override
    {
        ref().KeyPreview = true;
        ref().Show();
        // Keyboard focus needs an active window, so the form is shown and activated before the
        // text box asks for focus.
        QApplication::setActiveWindow(&ref());
        ref().edit->setFocus();
        QCoreApplication::processEvents();
        // A failed assertion in SetUp keeps the test body from running, so no key test starts with
        // the focus elsewhere.
        ASSERT_EQ(QApplication::focusWidget(), ref().edit);
    }
    void TearDown() override
    {
        ref.destroy();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Goes through ref(), so calling it after an unload would load a new form.
    KeyForm& f() { return ref(); }
    FormRef<KeyForm> ref;
};

TEST_F(KeyPreview, FormHearsCodeAndShiftFirst)
{
    QTest::keyClick(f().edit, Qt::Key_A, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_TRUE(f().saw(65, vbCtrlMask | vbAltMask));
    QTest::keyClick(f().edit, Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_TRUE(f().saw(vbKeyAdd, 0));
    // Forgets the keypad press, which would otherwise be counted as vbKeyAdd in the check of the
    // main plus key (187).
    f().keys.clear();
    QTest::keyClick(f().edit, Qt::Key_Plus);
    EXPECT_EQ(f().seen(vbKeyAdd), 0);
    EXPECT_EQ(f().seen(187), 1);
}

TEST_F(KeyPreview, EachPressIsPreviewedOnce)
{
    // Delete goes through a ShortcutOverride and a KeyPress; the form hears it once per press, also
    // when the same key comes twice with the same time stamp.
    f().edit->setText(QStringLiteral("abcd"));
    f().edit->setCursorPosition(0);
    QTest::keyClick(f().edit, Qt::Key_Delete);
    QTest::keyClick(f().edit, Qt::Key_Delete);
    EXPECT_EQ(f().seen(vbKeyDelete), 2);
    // Two presses remove two characters from "abcd", so previewing neither blocks a key nor makes
    // it act twice.
    EXPECT_EQ(f().edit->text(), QStringLiteral("cd"));
    QTest::keyClick(f().edit, Qt::Key_X);
    EXPECT_EQ(f().seen(88), 1);
}

TEST_F(KeyPreview, KeyCodeZeroSwallowsTheKey)
{
    f().swallow = {{65, 0}, {vbKeyDelete, 0}, {67, vbCtrlMask}};
    f().edit->setText(QStringLiteral("xyz"));
    f().edit->setCursorPosition(0);
    QTest::keyClick(f().edit, Qt::Key_A);
    QTest::keyClick(f().edit, Qt::Key_A);
    EXPECT_EQ(f().seen(65), 2);
    EXPECT_EQ(f().edit->text(), QStringLiteral("xyz"));
    // Keys a line edit claims through ShortcutOverride.
    QTest::keyClick(f().edit, Qt::Key_Delete);
    QTest::keyClick(f().edit, Qt::Key_Delete);
    EXPECT_EQ(f().edit->text(), QStringLiteral("xyz"));
    // A known text on the clipboard exposes a copy that slips through: it would then read "xyz".
    QApplication::clipboard()->setText(QStringLiteral("before"));
    f().edit->selectAll();
    QTest::keyClick(f().edit, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("before"));
    // Shift+Delete is another key: kept, it reaches the text box.
    f().edit->setCursorPosition(0);
    QTest::keyClick(f().edit, Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_TRUE(f().saw(vbKeyDelete, vbShiftMask));
}

TEST_F(KeyPreview, KeptKeysReachTheFocusedChild)
{
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("hi"));
    EXPECT_EQ(f().edit->text(), QStringLiteral("hi"));
    EXPECT_EQ(f().seen(72), 1);
    EXPECT_EQ(f().seen(73), 1);
}

TEST_F(KeyPreview, WithoutPreviewTheFormHearsOnlyItsOwnKeys)
{
    f().KeyPreview = false;
    QTest::keyClick(f().edit, Qt::Key_B);
    EXPECT_TRUE(f().keys.empty());
    EXPECT_EQ(f().edit->text(), QStringLiteral("b"));
    // A key sent straight to the form is its own, so the handler runs even with the preview off.
    QTest::keyClick(&f(), Qt::Key_B);
    EXPECT_EQ(f().seen(66), 1);
}

TEST_F(KeyPreview, EscapeClicksTheCancelButtonUnlessSwallowed)
{
    f().CancelButton = f().cancel;
    QTest::keyClick(f().edit, Qt::Key_Escape);
    EXPECT_EQ(f().cancelClicks, 1);
    EXPECT_EQ(f().seen(vbKeyEscape), 1);
    f().swallow = {{vbKeyEscape, 0}};
    QTest::keyClick(f().edit, Qt::Key_Escape);
    EXPECT_EQ(f().cancelClicks, 1);
    f().cancel->setEnabled_(false);
    // With nothing swallowed any more, the disabled button alone must account for the missing
    // click.
    f().swallow.clear();
    QTest::keyClick(f().edit, Qt::Key_Escape);
    EXPECT_EQ(f().cancelClicks, 1);
}

TEST_F(KeyPreview, EnterClicksTheDefaultButtonOrTheFocusedOne)
{
    f().DefaultButton = f().cancel;
    QTest::keyClick(f().edit, Qt::Key_Return);
    EXPECT_EQ(f().cancelClicks, 1);
    f().other->SetFocus();
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), f().other);
    QTest::keyClick(f().other, Qt::Key_Return);
    EXPECT_EQ(f().otherClicks, 1);
    // The focused button takes Enter ahead of the default one, whose count stays at 1 from the
    // press in the text box.
    EXPECT_EQ(f().cancelClicks, 1);
    // Space presses the focused button.
    QTest::keyClick(f().other, Qt::Key_Space);
    EXPECT_EQ(f().otherClicks, 2);
}

TEST_F(KeyPreview, AltF4ClosesThroughTheUnloadSequence)
{
    // Alt+F4 closes only without further modifiers: adding Shift or Ctrl must not even ask
    // QueryUnload.
    QTest::keyClick(f().edit, Qt::Key_F4, Qt::AltModifier | Qt::ShiftModifier);
    EXPECT_EQ(f().queryUnloads, 0);
    EXPECT_TRUE(ref.IsLoaded());
    QTest::keyClick(f().edit, Qt::Key_F4, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_TRUE(ref.IsLoaded());
    // Held as a pointer because f() would load a new form after the close. The old one can still
    // be read, since its deletion is deferred until TearDown flushes it.
    KeyForm* form = &f();
    QTest::keyClick(form->edit, Qt::Key_F4, Qt::AltModifier);
    EXPECT_EQ(form->queryUnloads, 1);
    EXPECT_EQ(form->lastMode, vbFormControlMenu);
    EXPECT_FALSE(ref.IsLoaded());
}

TEST_F(KeyPreview, F1OpensTheActiveFormsHelpTopic)
{
    std::vector<int> topics;
    App().HelpHandler = [&](const QString&, int topic) { topics.push_back(topic); };
    f().HelpContextID = 103;
    QTest::keyClick(f().edit, Qt::Key_F1);
    // Topic 0 means no help, so the second F1 must not reach the handler and the list keeps just
    // 103.
    f().HelpContextID = 0;
    QTest::keyClick(f().edit, Qt::Key_F1);
    // The handler captures the local list by reference and App() outlives this test, so it is
    // removed before the list goes.
    App().HelpHandler = nullptr;
    EXPECT_EQ(topics, std::vector<int>{103});
}

TEST_F(KeyPreview, AnErrorInTheKeyHandlerDoesNotEndTheProgram)
{
    class Throwing : public Form {
    public:
        Throwing() : Form(QStringLiteral("frmThrow")) { KeyPreview = true; }
        void Form_KeyDown(int& keyCode, int) override
        {
            keys.push_back(keyCode);
            // Thrown after the key is recorded, so the list proves that the handler ran on both
            // presses.
            throw std::runtime_error("boom");
        }
        std::vector<int> keys;
    } form;
    form.show();
    // Must exist before the first key is sent in order to catch the warning that key causes.
    vedral::test::WarningLog log;
    QTest::keyClick(&form, Qt::Key_A);
    EXPECT_EQ(form.keys, std::vector<int>{65});
    EXPECT_TRUE(log.contains("boom")) << "the error is reported, not silently lost";
    QTest::keyClick(&form, Qt::Key_B);
    EXPECT_EQ(form.keys, (std::vector<int>{65, 66})) << "the form still hears keys after a handler failed";
}

} // namespace

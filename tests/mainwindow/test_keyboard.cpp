// The main window's keys, sent as real key events to the focused control: which command each key and
// shift state runs, and whether the control still sees the key.
#include "StartupFixture.h"
#include "common/Pictures.h"
#include "fakes/FakeFileDialogs.h"
#include "fakes/FakeMediaEngine.h"
#include "fakes/FakeShellFileOps.h"
#include "imagelist/frmList.h"
#include "runtime/Controls.h"
#include "runtime/Globals.h"
#include "thumbindex/frmIndex.h"

#include <QAbstractItemView>
#include <QDialog>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <type_traits>

using namespace vedral;
using namespace vedral::test;

namespace {

// Counts the key presses (other than modifiers) that reach a widget (the window's preview runs before it).
class KeySpy : public QObject {
public:
    // Qt calls the most recently installed filter on an object first, so the count is taken before
    // the widget's own key handler runs and holds even if that handler ignores the key.
    explicit KeySpy(QWidget* w) : w_(w) { w->installEventFilter(this); }
    ~KeySpy() override
    {
        if (w_)
            w_->removeEventFilter(this);
    }
    int presses = 0;

protected:
    // Returning false for each event keeps the spy passive: the widget goes on to handle the key
    // as it would without it.
    bool eventFilter(QObject*, QEvent* e) override
    {
        // The modifier keys themselves come as presses of their own.
        if (e->type() == QEvent::KeyPress) {
            // QTest sends a held Ctrl as a press of its own: Ctrl+A arrives as Key_Control and
            // then Key_A. Without this test a swallowed Ctrl+A could still count 1 and look as if
            // it had been kept.
            const int k = static_cast<QKeyEvent*>(e)->key();
            if (k != Qt::Key_Shift && k != Qt::Key_Control && k != Qt::Key_Alt && k != Qt::Key_Meta)
                ++presses;
        }
        return false;
    }

private:
    // A QPointer turns null when its widget is destroyed, so the destructor skips the removal if
    // the key's own command deleted the widget.
    QPointer<QWidget> w_;
};

// The key table runs every command for real: a box, window or dialog a command opens is closed from inside
// its own loop, as a user dismissing it would, so that no row waits for an answer.
class ModalCloser : public QObject {
protected:
    // The Show event comes before the modal loop starts, so closing here would be too early. A
    // zero timer fires once that loop runs. The form or dialog is the timer's context object, so
    // nothing is called if it is destroyed first.
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() != QEvent::Show)
            return false;
        // Forms are picked by name and a form with any other name stays open, since the windows
        // under test are shown through this same filter. The dialog branch is reached just for
        // objects that are not forms, and there it rejects each QDialog.
        if (auto* f = qobject_cast<vb::Form*>(o)) {
            const QString n = f->Name();
            if (n == QLatin1String("TechRen") || n == QLatin1String("frmMessage") || n == QLatin1String("TechCre"))
                QTimer::singleShot(0, f, [f] { f->Unload(); });
        } else if (auto* d = qobject_cast<QDialog*>(o)) {
            QTimer::singleShot(0, d, [d] { d->reject(); });
        }
        return false;
    }
};

// Runs the main window with fake media, file dialogs and file operations, so a key such as Delete
// can run its real command path. A test calls startOnPictures(), then press() for each key, and
// compares the command name recorded by the window with press()'s answer on whether the control
// saw the key.
class KeyboardTest : public StartupTest {
protected:
    void SetUp() override
    {
        StartupTest::SetUp();
        setMediaEngineFactory([] { return std::unique_ptr<MediaEngine>(std::make_unique<FakeMediaEngine>()); });
        setFileDialogs(std::make_unique<FakeFileDialogs>());
        setShellFileOps(std::make_unique<FakeShellFileOps>());
        // Installed on the application, the closer sees the Show event of windows that do not
        // exist yet, which a filter on a single widget could not.
        qApp->installEventFilter(&closer);
    }
    void TearDown() override
    {
        qApp->removeEventFilter(&closer);
        setFileDialogs(nullptr);
        setShellFileOps(nullptr);
        StartupTest::TearDown();
        setMediaEngineFactory({});
        // The pointer shape belongs to vb::Screen(), not to the fixture, so a shape left by crop
        // mode would carry over into the next test.
        vb::Screen().setMousePointer(vb::vbDefault);
    }

    ModalCloser closer;

    // The main window on a folder of three pictures (and two subfolders), shown and active.
    FrmMain& startOnPictures()
    {
        const QString folder = env.mkdir(QStringLiteral("pics"));
        env.mkdir(QStringLiteral("pics/s1"));
        env.mkdir(QStringLiteral("pics/s2"));
        for (const char* name : {"a.bmp", "b.bmp", "c.bmp"})
            writePicture(folder + QLatin1Char('/') + QLatin1String(name), {40, 30}, Qt::gray);
        // Both settings must be stored before start(), which opens the window on them. The fixed
        // language lets tests compare captions such as "Cycle".
        setSetting("UserDef", "Language", QStringLiteral("EN"));
        setSetting("UserDef", "Path", folder);
        FrmMain& m = start();
        QCoreApplication::processEvents();
        m.activateWindow();
        QApplication::setActiveWindow(&m);
        return m;
    }

    // The line edit inside the combo box is what handles typed text, so keys and selections go to
    // it and not to the combo box itself.
    static QLineEdit* edit(FrmMain& m) { return m.CboURL->lineEdit(); }

    // Focuses w and sends one key to it; true when w saw the key.
    static bool press(QWidget* w, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        // An earlier key may have opened another window and taken the activation, so it is claimed
        // again before each key.
        w->window()->activateWindow();
        w->setFocus();
        KeySpy spy(w);
        QTest::keyClick(w, key, mods);
        // Work that the command queued runs here, before the caller checks its results and while
        // the spy is still counting.
        QCoreApplication::processEvents();
        return spy.presses > 0;
    }
};

} // namespace

TEST_F(KeyboardTest, EveryRowRunsItsCommandAndSwallowsOrKeepsTheKey)
{
    FrmMain& m = startOnPictures();
    ASSERT_FALSE(G().CurFile.isEmpty());
    struct Row {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        // The window's record must be cleared by a key that runs nothing: Alt+D records
        // SFDelete_Click, and the next row, Shift+Alt+D, expects an empty name.
        const char* command; // "" = none
        bool kept;
    };
    const Qt::KeyboardModifiers none = Qt::NoModifier, alt = Qt::AltModifier, ctrl = Qt::ControlModifier,
                                shift = Qt::ShiftModifier;
    // Command and kept are independent. F8 without a movie runs nothing yet is swallowed, while
    // Alt+O runs cmdAbout_Click and still reaches the path box.
    const Row rows[] = {
        {Qt::Key_Delete, none, "SFDelete_Click", false},
        {Qt::Key_Delete, shift, "SFDelete_Click", false}, // no shift condition
        {Qt::Key_D, alt, "SFDelete_Click", false},
        {Qt::Key_D, shift | alt, "", true},
        {Qt::Key_D, none, "", true},
        {Qt::Key_F6, none, "cmdRitaglia_Click", false},
        {Qt::Key_F8, none, "", false}, // no movie: nothing, still swallowed
        {Qt::Key_A, ctrl, "", false},  // as F8
        {Qt::Key_A, alt, "cmdAdd_Click", false},
        {Qt::Key_A, ctrl | alt, "", true},
        {Qt::Key_R, alt, "mnuRemove_Click", false},
        {Qt::Key_G, alt, "mnuGlobal_Click", false},
        {Qt::Key_C, ctrl, "mnuClipboard_Click", false},
        {Qt::Key_C, alt, "cmdSave_Click", false},
        {Qt::Key_C, ctrl | shift, "", true},
        {Qt::Key_M, alt, "mnuMove_Click", false},
        {Qt::Key_P, alt, "cmdPrint_Click", false},
        {Qt::Key_T, alt, "cmdIndex_Click", false},
        {Qt::Key_W, alt, "mnuWall_Click", false},
        {Qt::Key_S, alt, "mnuWall_Click", false},
        {Qt::Key_E, alt, "mnuRemoveWall_Click", false},
        {Qt::Key_V, alt, "mnuRemoveWall_Click", false},
        {Qt::Key_N, alt, "SFRename_Click", false},
        {Qt::Key_I, alt, "SFInfo_Click", false},
        {Qt::Key_O, alt, "cmdAbout_Click", true},
        {Qt::Key_X, alt, "", true},
        {Qt::Key_Plus, none, "", true}, // the main keyboard's + is not the keypad's
        {Qt::Key_Plus, Qt::KeypadModifier, "cmdExpand_Click", false},
        {Qt::Key_Minus, Qt::KeypadModifier, "cmdReduce_Click", false},
        {Qt::Key_F, alt, "mnufit_Click", false},
        {Qt::Key_L, alt, "mnuFull_Click", false},
    };
    // The rows share one window, so whatever a command changes is still there for the rows after
    // it.
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << QKeySequence(r.key | r.mods).toString().toStdString());
        const bool seen = press(edit(m), r.key, r.mods);
        EXPECT_EQ(FrmMainProbe::lastKeyCommand(m), QString::fromLatin1(r.command));
        EXPECT_EQ(seen, r.kept) << (r.kept ? "the key should reach the path box" : "the key should be swallowed");
        // F6 leaves the window in crop mode; ending it here lets the next row start from the
        // ordinary state.
        if (G().CropMode)
            m.EndCropMode();
    }
}

TEST_F(KeyboardTest, PageUpInTheFolderListShowsThePreviousFileAndTheListStays)
{
    FrmMain& m = startOnPictures();
    ASSERT_EQ(G().FileList.size(), 3);
    ASSERT_EQ(G().CurFile, "a.bmp");
    const int highlight = m.Dir1->ListIndex();

    // The four keys walk a, b, c, b, a, so they never step past either end of the list. The folder
    // list would move its own highlight on these keys, which is why an unchanged ListIndex shows
    // they were swallowed.
    EXPECT_FALSE(press(m.Dir1, Qt::Key_Down));
    EXPECT_EQ(G().CurFile, "b.bmp");
    EXPECT_FALSE(press(m.Dir1, Qt::Key_PageDown));
    EXPECT_EQ(G().CurFile, "c.bmp");
    EXPECT_FALSE(press(m.Dir1, Qt::Key_PageUp));
    EXPECT_EQ(G().CurFile, "b.bmp");
    EXPECT_FALSE(press(m.Dir1, Qt::Key_Up));
    EXPECT_EQ(G().CurFile, "a.bmp");
    EXPECT_EQ(m.Dir1->ListIndex(), highlight) << "the folder list never saw the keys";
    EXPECT_EQ(m.Dir1->Path(), G().CurFolder);
}

TEST_F(KeyboardTest, SpaceStopsARunningSlideshowWithoutSteppingThenSteps)
{
    FrmMain& m = startOnPictures();
    // Ticking the box starts the slideshow, and the two assertions make sure it runs, or the first
    // Space would step at once.
    m.ChkCicle->setValue(1);
    ASSERT_TRUE(G().CycleOn);
    ASSERT_TRUE(m.TimerImage->isRunning());
    const QString shown = G().CurFile;
    const QString text = m.CboURL->Text();

    EXPECT_FALSE(press(edit(m), Qt::Key_Space));
    EXPECT_EQ(m.ChkCicle->Value(), 0);
    EXPECT_FALSE(G().CycleOn);
    EXPECT_FALSE(m.TimerImage->isRunning());
    EXPECT_EQ(G().CurFile, shown) << "stopping the slideshow does not step";
    EXPECT_EQ(m.CboURL->Text(), text) << "the path box never got the blank";

    EXPECT_FALSE(press(edit(m), Qt::Key_Space));
    EXPECT_NE(G().CurFile, shown);
}

TEST_F(KeyboardTest, ShiftDeleteInThePathBoxDeletesTheFileAndLeavesTheText)
{
    FrmMain& m = startOnPictures();
    const QString text = m.CboURL->Text();
    edit(m)->setFocus();
    edit(m)->selectAll();
    // A line edit would cut the selection on Shift+Delete.
    EXPECT_FALSE(press(edit(m), Qt::Key_Delete, Qt::ShiftModifier));
    EXPECT_EQ(FrmMainProbe::lastKeyCommand(m), "SFDelete_Click");
    EXPECT_EQ(m.CboURL->Text(), text);
}

TEST_F(KeyboardTest, CtrlAGrabsOnlyWhileAMovieIsShown)
{
    FrmMain& m = startOnPictures();
    edit(m)->setFocus();
    // With one character selected, a select-all by the box would raise the size from 1 to the
    // length of the path.
    edit(m)->setSelection(0, 1);
    EXPECT_FALSE(press(edit(m), Qt::Key_A, Qt::ControlModifier));
    EXPECT_EQ(FrmMainProbe::lastKeyCommand(m), "");
    EXPECT_EQ(edit(m)->selectedText().size(), 1) << "the box did not select all";

    // The flag alone makes the window take a movie as shown, so no media file is needed. It is
    // cleared again at the end because G() is shared state.
    G().MovieShown = true;
    EXPECT_FALSE(press(edit(m), Qt::Key_A, Qt::ControlModifier));
    EXPECT_EQ(FrmMainProbe::lastKeyCommand(m), "cmdGrab_Click");
    EXPECT_FALSE(press(edit(m), Qt::Key_F8, Qt::ShiftModifier));
    EXPECT_EQ(FrmMainProbe::lastKeyCommand(m), "cmdGrab_Click");
    G().MovieShown = false;
}

TEST_F(KeyboardTest, FullScreenSwallowsAltLAltFAndAltTWithoutActing)
{
    FrmMain& m = startOnPictures();
    G().FullScreenOn = true;
    for (Qt::Key k : {Qt::Key_T, Qt::Key_L, Qt::Key_F}) {
        EXPECT_FALSE(press(edit(m), k, Qt::AltModifier));
        EXPECT_EQ(FrmMainProbe::lastKeyCommand(m), "");
    }
    G().FullScreenOn = false;
    // The same Alt+T now runs its command, which shows that the flag, not the key, held it back
    // above.
    EXPECT_FALSE(press(edit(m), Qt::Key_T, Qt::AltModifier));
    EXPECT_EQ(FrmMainProbe::lastKeyCommand(m), "cmdIndex_Click");
}

TEST_F(KeyboardTest, EscapeInAnyShiftStateEndsCropModeAndResetsThePointer)
{
    FrmMain& m = startOnPictures();
    // The explicit KeyboardModifiers give the list one element type; a bare enum value beside an
    // or-ed pair would not compile.
    for (Qt::KeyboardModifiers mods : {Qt::KeyboardModifiers(Qt::NoModifier), Qt::KeyboardModifiers(Qt::ShiftModifier),
                                       Qt::KeyboardModifiers(Qt::ControlModifier | Qt::AltModifier)}) {
        m.cmdRitaglia_Click();
        ASSERT_TRUE(G().CropMode);
        EXPECT_FALSE(press(m.Dir1, Qt::Key_Escape, mods));
        EXPECT_FALSE(G().CropMode);
        EXPECT_EQ(vb::Screen().MousePointer(), vb::vbDefault);
    }
}

TEST_F(KeyboardTest, F4PutsTheFocusInThePathBoxWithoutOpeningItsList)
{
    FrmMain& m = startOnPictures();
    press(m.Dir1, Qt::Key_F4);
    EXPECT_EQ(FrmMainProbe::lastKeyCommand(m), "CboURL.SetFocus");
    QWidget* f = m.focusWidget();
    EXPECT_TRUE(f == m.CboURL || f == edit(m));
    // F4 opens the popup of a QComboBox, so a key passed on to the newly focused box would show
    // the list.
    EXPECT_FALSE(m.CboURL->view()->isVisible()) << "the key stays with the folder list it was pressed in";
}

TEST_F(KeyboardTest, EnterInThePathBoxRunsItsClickAndIsKept)
{
    FrmMain& m = startOnPictures();
    const QString folder = G().CurFolder;
    // A folder that does not exist empties the box and leaves the current folder as it was.
    edit(m)->setText(folder + QStringLiteral("/missing"));
    EXPECT_TRUE(press(edit(m), Qt::Key_Return)) << "the box sees the Enter too";
    EXPECT_EQ(FrmMainProbe::lastKeyCommand(m), "CboURL_Click");
    EXPECT_EQ(m.CboURL->Text(), "");
    EXPECT_EQ(G().CurFolder, folder);

    const QString sub = folder + QStringLiteral("/s1");
    // The Enter runs the command and also reaches the box, so the folder could be opened twice;
    // the counter must rise by exactly one.
    const int changes = FrmMainProbe::browsing(m).dirChangeCount();
    edit(m)->setText(sub);
    press(edit(m), Qt::Key_Return);
    EXPECT_EQ(G().CurFolder, sub);
    EXPECT_EQ(FrmMainProbe::browsing(m).dirChangeCount(), changes + 1) << "the box opened the folder once";
}

TEST_F(KeyboardTest, EnterOnATypedFolderDoesNotAlsoPressTheButtonThatGotTheFocus)
{
    FrmMain& m = startOnPictures();
    const QString sub = env.mkdir(QStringLiteral("pics/s2/two"));
    // Two pictures make a stray press visible: stepping on from x.bmp would leave y.bmp as the
    // current file.
    for (const char* name : {"x.bmp", "y.bmp"})
        writePicture(sub + QLatin1Char('/') + QLatin1String(name), {40, 30}, Qt::gray);
    edit(m)->setFocus();
    edit(m)->setText(sub);
    // Through the window, as the window system delivers it: the key goes to whatever has the focus by then.
    QTest::keyClick(m.windowHandle(), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(G().CurFolder, sub);
    EXPECT_EQ(G().CurFile, "x.bmp") << "the display focused cmdNext; the Enter must not press it";
}

TEST_F(KeyboardTest, BeforeTheFirstTypeEntryOnlyEnterStartsTheList)
{
    FrmMain& m = startOnPictures();
    // Events are off while the selection is cleared, so the type box's change does not act on the
    // window.
    G().EventsOn = false;
    m.CboType->setListIndex(-1);
    G().EventsOn = true;
    ASSERT_EQ(m.CboType->Text(), "");

    // Delete runs SFDelete_Click in the key table, but without a type entry it runs nothing and
    // turns EventsOn off. The Enter below turns it on again and selects entry 0.
    EXPECT_TRUE(press(edit(m), Qt::Key_Delete)) << "no command: the key goes on";
    EXPECT_FALSE(G().EventsOn);
    EXPECT_EQ(FrmMainProbe::lastKeyCommand(m), "");

    EXPECT_TRUE(press(edit(m), Qt::Key_Return));
    EXPECT_TRUE(G().EventsOn);
    EXPECT_EQ(m.CboType->ListIndex(), 0);
    EXPECT_EQ(m.ImgEgg->BorderStyle(), 1);
}

TEST_F(KeyboardTest, F2WithTheImageListClosedLocalizesOnlyTheMainAndIndexWindows)
{
    FrmMain& m = startOnPictures();
    // Controls that the localizer knows by name: the windows' own, or stand-ins while they have none.
    auto probe = [](vb::Form& w, const char* name, auto* kind) {
        using T = std::remove_pointer_t<decltype(kind)>;
        T* c = w.findChild<T*>(QLatin1String(name));
        if (!c) {
            c = new T(&w);
            c->setObjectName(QLatin1String(name));
        }
        c->setCaption(QStringLiteral("probe"));
        return c;
    };
    vb::Label* labLoad = probe(frmIndex(), "LabLoad", static_cast<vb::Label*>(nullptr));
    vb::CommandButton* listSave = probe(frmList(), "cmdSave", static_cast<vb::CommandButton*>(nullptr));
    ASSERT_FALSE(G().ListWindowOpen);
    ASSERT_EQ(m.ChkCicle->Caption(), "Cycle");

    // The answer must be set before the key, because F2 asks for the language while press() is
    // still running.
    answerLanguageWith(QStringLiteral("Italiano"));
    EXPECT_FALSE(press(edit(m), Qt::Key_F2));
    EXPECT_EQ(G().LangCode, "IT");
    EXPECT_EQ(stored("UserDef", "Language"), "IT");
    EXPECT_NE(m.ChkCicle->Caption(), "Cycle");
    EXPECT_EQ(labLoad->Caption(), "Caricamento ...");
    EXPECT_EQ(listSave->Caption(), "probe") << "the closed image list takes the language when it is next shown";

    // The flag is set without showing the window, so it is the flag that decides whether the list
    // is localized.
    G().ListWindowOpen = true;
    answerLanguageWith(QStringLiteral("English"));
    EXPECT_FALSE(press(edit(m), Qt::Key_F2));
    EXPECT_EQ(G().LangCode, "EN");
    EXPECT_EQ(m.ChkCicle->Caption(), "Cycle");
    EXPECT_EQ(labLoad->Caption(), "Loading ...");
    EXPECT_NE(listSave->Caption(), "probe");
}

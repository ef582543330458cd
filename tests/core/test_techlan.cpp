// The language window and ChooseLanguage, driven as a user drives them.
#include "common/TestEnv.h"
#include "core/Messages.h"
#include "core/State.h"
#include "core/TechLan.h"
#include "platform/SettingsStore.h"
#include "runtime/Globals.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

using namespace vedral;

namespace {

// Fixture that starts each test from reset program state, with a MemorySettingsStore in place of
// the real settings.
class TechLanTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetProgramState();
        G().AppFolder = env.appDir() + "/";
        G().MsgFile = G().AppFolder + "KTMSG";
        // The raw pointer is taken before the move, because setSettingsStore() receives the
        // unique_ptr. store may be used only until TearDown() replaces the store with nullptr.
        auto s = std::make_unique<MemorySettingsStore>();
        store = s.get();
        setSettingsStore(std::move(s));
    }
    void TearDown() override
    {
        techLanRef().destroy();
        // Deferred deletes are flushed by hand, so widgets left to deleteLater() are gone before
        // the next test starts.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        setSettingsStore(nullptr);
        vb::Screen().setMousePointer(vb::vbDefault);
        resetProgramState();
    }

    // Runs `modal` (which shows the window modally) while `user` acts on the open window. Returns false
    // when the window was still open after the user's actions and had to be closed by the watchdog.
    bool drive(const std::function<void(TechLan&)>& user, const std::function<void()>& modal = ChooseLanguage)
    {
        bool closedByWatchdog = false;
        // A zero timer fires only once an event loop runs, here the one inside modal(), so user
        // meets a window that is already open. ASSERT_NE leaves just this lambda, not drive().
        QTimer::singleShot(0, [&] {
            TechLan* f = techLanRef().get();
            ASSERT_NE(f, nullptr);
            user(*f);
        });
        QTimer watchdog;
        watchdog.setSingleShot(true);
        // Unloading the window lets modal() return, so a window that ignores the user's actions
        // fails the test after 5 seconds instead of hanging it. The timer dies with drive(), so a
        // run that ends in time never trips it.
        QObject::connect(&watchdog, &QTimer::timeout, [&] {
            if (TechLan* f = techLanRef().get()) {
                closedByWatchdog = true;
                f->Unload();
            }
        });
        watchdog.start(5000);
        modal();
        return !closedByWatchdog;
    }

    test::TestEnv env;
    MemorySettingsStore* store = nullptr;
};

// A key press and release as the platform delivers them: each press with its own time stamp.
void pressKey(QWidget* target, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    // The counter is static so that stamps keep rising across calls: the first press gets 1001,
    // its release 1002, the next press 1003.
    static quint64 stamp = 1000;
    QKeyEvent press(QEvent::KeyPress, key, mods);
    press.setTimestamp(++stamp);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods);
    release.setTimestamp(++stamp);
    QApplication::sendEvent(target, &release);
}

QString savedLanguage(MemorySettingsStore& s) { return s.GetSetting("UserDef", "Language", QStringLiteral("<none>")); }

} // namespace

TEST_F(TechLanTest, Layout)
{
    TechLan& f = techLan();
    EXPECT_EQ(f.Name(), "TechLan");
    EXPECT_EQ(f.Caption(), " Vedral");
    EXPECT_TRUE(f.KeyPreview);
    EXPECT_EQ(f.Width(), 4905);
    EXPECT_EQ(f.Height(), 1395);
    // The mask is nonzero if either button is present, so this holds only when both are absent.
    EXPECT_FALSE(f.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(f.Label1->text(), "Select the language         Selezionare la lingua ");
    EXPECT_TRUE(f.Label1->font().bold());
    EXPECT_EQ(f.Label1->parentWidget(), f.Frame1);
    EXPECT_EQ(f.Frame1->Left(), 70);
    EXPECT_EQ(f.Frame1->Width(), 4775);
    EXPECT_EQ(f.cmdEN->text(), "English");
    EXPECT_EQ(f.cmdIT->text(), "Italiano");
    EXPECT_EQ(f.cmdIT->Left(), 3240);
    EXPECT_EQ(f.cmdIT->Width(), 1100);
    // The image indexes have a gap: 0 and 3 exist, while Image(1) below must give nullptr.
    for (int i : {0, 3}) {
        ASSERT_NE(f.Image(i), nullptr);
        EXPECT_TRUE(f.Image(i)->hasScaledContents());
        EXPECT_FALSE(f.Image(i)->pixmap().isNull());
        EXPECT_EQ(f.Image(i)->Width(), 375);
    }
    EXPECT_EQ(f.Image(0)->Left(), 360);
    EXPECT_EQ(f.Image(3)->Left(), 2640);
    EXPECT_EQ(f.Image(1), nullptr);
}

TEST_F(TechLanTest, EnglishButtonChoosesEnglishAndCloses)
{
    ASSERT_TRUE(drive([](TechLan& f) { QTest::mouseClick(f.cmdEN, Qt::LeftButton); }));
    EXPECT_EQ(G().LangCode, "EN");
    EXPECT_EQ(G().MsgSection, "msgEN");
    EXPECT_FALSE(techLanRef().IsLoaded());
}

TEST_F(TechLanTest, ItalianChoiceIsSavedAndNamesTheHelpFile)
{
    // Starting from English proves that the click, not a value already there, sets Italian.
    G().LangCode = "EN";
    ASSERT_TRUE(drive([](TechLan& f) { QTest::mouseClick(f.cmdIT, Qt::LeftButton); }));
    EXPECT_EQ(G().LangCode, "IT");
    EXPECT_EQ(G().MsgSection, "msgIT");
    EXPECT_EQ(savedLanguage(*store), "IT");
    EXPECT_EQ(G().HelpFile, G().AppFolder + "KT_IT.hlp");
    EXPECT_EQ(GetMsg(10203, "Refresh"), "Aggiorna") << "texts now come in Italian";
}

// Each round plants a stale section and empties the store, so "msgIT" and the saved "IT" can only
// come from the close just made. Escape runs again last to show that an Alt+F4 close leaves
// nothing behind that blocks it.
TEST_F(TechLanTest, ClosingKeysKeepTheLanguage)
{
    struct Case {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
    };
    for (const Case& c : {Case{"Escape", Qt::Key_Escape, Qt::NoModifier}, Case{"Alt+F4", Qt::Key_F4, Qt::AltModifier},
                          Case{"Escape again", Qt::Key_Escape, Qt::NoModifier}}) {
        G().LangCode = "IT";
        G().MsgSection = "msg  ";
        store->data.clear();
        ASSERT_TRUE(drive([&](TechLan& f) { pressKey(f.cmdEN, c.key, c.mods); })) << c.name;
        EXPECT_EQ(G().LangCode, "IT") << c.name;
        EXPECT_EQ(G().MsgSection, "msgIT") << c.name << ": the section follows the language on every close";
        EXPECT_EQ(savedLanguage(*store), "IT") << c.name;
        EXPECT_FALSE(techLanRef().IsLoaded()) << c.name;
    }
}

// Only plain Alt+F4 may close: an added Shift, Ctrl instead of Alt, or no modifier must leave the
// window open. The closing Escape ends the modal run before the watchdog would.
TEST_F(TechLanTest, OtherAltF4CombinationsDoNotClose)
{
    bool stillOpen = false;
    ASSERT_TRUE(drive([&](TechLan& f) {
        pressKey(f.cmdEN, Qt::Key_F4, Qt::AltModifier | Qt::ShiftModifier);
        pressKey(f.cmdEN, Qt::Key_F4, Qt::ControlModifier);
        pressKey(f.cmdEN, Qt::Key_F4);
        // Read inside the callback, since the window is already closed when drive() returns.
        stillOpen = techLanRef().IsLoaded() && f.isVisible();
        pressKey(f.cmdEN, Qt::Key_Escape);
    }));
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(G().LangCode, "");
}

TEST_F(TechLanTest, CloseBoxWithoutChoiceAtFirstStart)
{
    ASSERT_TRUE(drive([](TechLan& f) { f.close(); }));
    EXPECT_EQ(G().LangCode, "");
    EXPECT_EQ(G().MsgSection, "msg  ");
    EXPECT_EQ(savedLanguage(*store), "");
    EXPECT_EQ(G().HelpFile, G().AppFolder + "KT_.hlp");
    EXPECT_EQ(GetMsg(10203, "Refresh"), "Refresh");
}

TEST_F(TechLanTest, FocusGoesToTheCurrentLanguage)
{
    for (const char* code : {"EN", "IT"}) {
        G().LangCode = code;
        QWidget* focused = nullptr;
        QPushButton* expected = nullptr;
        ASSERT_TRUE(drive([&](TechLan& f) {
            expected = G().LangCode == "IT" ? f.cmdIT : f.cmdEN;
            // The focus widget means little until the window is active, and the short wait lets
            // pending focus events arrive.
            EXPECT_TRUE(QTest::qWaitForWindowActive(&f));
            QTest::qWait(10);
            focused = QApplication::focusWidget();
            f.close();
        })) << code;
        // The pointers are only compared here, never dereferenced, because their window has been
        // closed.
        EXPECT_EQ(focused, expected) << code;
    }
}

TEST_F(TechLanTest, EveryChoiceGetsAFreshWindowAndFailedSaveIsHarmless)
{
    ASSERT_TRUE(drive([](TechLan& f) { QTest::mouseClick(f.cmdIT, Qt::LeftButton); }));
    EXPECT_FALSE(techLanRef().IsLoaded());
    // Makes just the next save fail. The program state must still move to English while the store
    // keeps "IT" from the first choice.
    store->failNextSaves = 1;
    ASSERT_TRUE(drive([](TechLan& f) {
        EXPECT_EQ(f.Caption(), " Vedral");
        QTest::mouseClick(f.cmdEN, Qt::LeftButton);
    }));
    EXPECT_EQ(G().LangCode, "EN");
    EXPECT_EQ(savedLanguage(*store), "IT") << "the failed save left the old value";
    EXPECT_EQ(G().HelpFile, G().AppFolder + "KT_EN.hlp");
}

TEST_F(TechLanTest, MouseMoveResetsThePointer)
{
    TechLan& f = techLan();
    for (QWidget* target : {static_cast<QWidget*>(&f), static_cast<QWidget*>(f.Label1), static_cast<QWidget*>(f.Frame1),
                            static_cast<QWidget*>(f.Image(3))}) {
        // The hourglass is set again for each target, so every widget has to reset the pointer
        // itself rather than profit from the one before.
        vb::Screen().setMousePointer(vb::vbHourglass);
        QMouseEvent move(QEvent::MouseMove, QPointF(2, 2), target->mapToGlobal(QPointF(2, 2)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(target, &move);
        EXPECT_EQ(vb::Screen().MousePointer(), vb::vbDefault) << target->objectName().toStdString();
    }
}

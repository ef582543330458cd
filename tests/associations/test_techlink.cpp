// The association dialog, driven as a user drives it, against a temporary key store and fakes.
#include "associations/RegistryStore.h"
#include "associations/TechLink.h"
#include "common/TestEnv.h"
#include "core/Messages.h"
#include "core/State.h"
#include "fakes/FakeDesktopMime.h"
#include "fakes/FakeHelpViewer.h"
#include "mainwindow/StartupFixture.h"
#include "platform/SettingsStore.h"

#include <QApplication>
#include <QFile>
#include <QTest>
#include <gtest/gtest.h>

using namespace vedral;

namespace {

// Each fake is handed over to the program through its setter, and the fixture keeps a raw pointer
// to look into it afterwards. Those pointers are for use between SetUp and TearDown only, because
// TearDown takes the fakes away again.
class TechLinkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The reset comes first: the assignments below fill in the fresh state that it leaves.
        resetProgramState();
        // The folder carries its closing slash, so file names are appended to it directly.
        G().AppFolder = env.appDir() + "/";
        G().MsgFile = G().AppFolder + "KTMSG";
        G().HelpFile = G().AppFolder + "KT_EN.hlp";
        setMsgSection("EN");
        auto r = std::make_unique<FileRegistry>(env.root() + "/hkcr/registry.json", env.root() + "/hklm/registry.json");
        // The pointer is read before the move, which leaves r null.
        reg = r.get();
        setRegistry(std::move(r));
        auto s = std::make_unique<MemorySettingsStore>();
        store = s.get();
        setSettingsStore(std::move(s));
        auto d = std::make_unique<FakeDesktopMime>();
        desktop = d.get();
        setDesktopMime(std::move(d));
        auto h = std::make_unique<FakeHelpViewer>();
        help = h.get();
        setHelpViewer(std::move(h));
    }
    void TearDown() override
    {
        // The dialog goes while the registry, settings and fakes are still in place. The deferred
        // deletes are then sent by hand, because no event loop runs between tests to deliver them.
        techLinkRef().destroy();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        setRegistry(nullptr);
        setSettingsStore(nullptr);
        setDesktopMime(nullptr);
        setHelpViewer(nullptr);
        resetProgramState();
    }

    // Goes through the program's own entry point and lets the pending show events run, so the
    // dialog is on the screen when the test gets it. With a dialog already open it gives back that
    // same one.
    TechLink& open()
    {
        openAssociationDialog();
        TechLink& f = techLink();
        QApplication::processEvents();
        return f;
    }
    QString val(RegRoot root, const QString& path) { return reg->value(root, path, "").value_or("<none>"); }
    // Covers the settings, the desktop calls and both registry roots. The registry is checked by
    // its files and not by single keys, so the test need not know which keys a stray write would
    // touch.
    bool nothingWritten()
    {
        return store->data.empty() && desktop->calls.empty() && !QFile::exists(reg->fileOf(HKEY_CLASSES_ROOT)) &&
               !QFile::exists(reg->fileOf(HKEY_LOCAL_MACHINE));
    }
    // Keeps the order of the calls, so the tests that compare this list also check the order in
    // which the rows are applied.
    QStringList calledExts(bool restore)
    {
        QStringList out;
        for (const auto& [ext, r] : desktop->calls)
            if (r == restore)
                out << ext;
        return out;
    }

    // Declared first, so the temporary folder exists before SetUp asks for its paths and is the
    // last member to go.
    test::TestEnv env;
    FileRegistry* reg = nullptr;
    MemorySettingsStore* store = nullptr;
    FakeDesktopMime* desktop = nullptr;
    FakeHelpViewer* help = nullptr;
};

TEST_F(TechLinkTest, OpensWithTheBoxesOfTheLinkedTypes)
{
    TechLink& f = open();
    EXPECT_TRUE(G().LinkWindowOpen);
    EXPECT_TRUE(f.isVisible());
    EXPECT_FALSE(f.CmdOk->isEnabled()); // nothing linked
    EXPECT_EQ(f.Caption(), " Vedral");
    EXPECT_EQ(f.Frame1->Caption(), " Set as default player for file types: ");
    EXPECT_EQ(f.CmdCancel->Caption(), "&Cancel");
    EXPECT_EQ(f.CmdOk->Caption(), "&OK");
    EXPECT_EQ(f.chkRAM->Caption(), "Real Media  (*.RA,*.RAM,*.RM,*.RMM)");
    EXPECT_FALSE(f.CheckICO->isVisible());
    for (vb::CheckBox* b : f.boxes)
        EXPECT_EQ(b->Value(), 0) << b->objectName().toStdString();
    f.CmdCancel->click();
    EXPECT_FALSE(G().LinkWindowOpen);
    EXPECT_FALSE(techLinkLoaded());

    // Each opening is built anew from the flags.
    G().LinkedRLE = true;
    G().LinkedAVI = true;
    TechLink& g = open();
    EXPECT_TRUE(g.CmdOk->isEnabled());
    EXPECT_EQ(g.CheckRLE->Value(), 1);
    EXPECT_EQ(g.chkAVI->Value(), 1);
    EXPECT_EQ(g.CheckJPG->Value(), 0);
}

// Two clicks bring the box back to its starting value, so OK must react to the click itself and
// not to a difference from the stored flags.
TEST_F(TechLinkTest, AnyBoxClickEnablesOk)
{
    TechLink& f = open();
    // Aimed near the left edge at half height, as QTest would otherwise click the centre of the
    // widget.
    QTest::mouseClick(f.CheckGIF, Qt::LeftButton, {}, QPoint(5, f.CheckGIF->height() / 2));
    EXPECT_EQ(f.CheckGIF->Value(), 1);
    QTest::mouseClick(f.CheckGIF, Qt::LeftButton, {}, QPoint(5, f.CheckGIF->height() / 2));
    EXPECT_EQ(f.CheckGIF->Value(), 0);
    EXPECT_TRUE(f.CmdOk->isEnabled());
    // Unchecked and never linked: OK writes only the choice.
    f.CmdOk->click();
    EXPECT_TRUE(desktop->calls.empty());
    EXPECT_FALSE(reg->keyExists(HKEY_CLASSES_ROOT, "GIFfile"));
    EXPECT_EQ(store->data["Linked"]["GIF"], "N");
}

TEST_F(TechLinkTest, OkAppliesAllRowsAndRecordsTheChoice)
{
    G().LinkedJPG = true; // linked before: unchecking restores it
    G().LinkedBMP = true; // linked and kept: linked again
    TechLink& f = open();
    f.CheckJPG->setValue(0);
    f.chkRAM->setValue(1);
    f.CheckRLE->setValue(1);
    f.CmdOk->click();
    EXPECT_FALSE(techLinkLoaded());
    EXPECT_FALSE(G().LinkWindowOpen);

    // The order is that of the rows, not of the user's choices: RLE comes before RAM although RAM
    // was ticked first. The one RAM box stands for four extensions.
    EXPECT_EQ(calledExts(false), (QStringList{"BMP", "RLE", "RAM", "RA", "RMM", "RM"}));
    EXPECT_EQ(calledExts(true), (QStringList{"JPG", "JPEG"}));
    for (const char* id : {"RAMfile", "RAfile", "RMMfile", "RMfile"})
        EXPECT_EQ(val(HKEY_CLASSES_ROOT, QString(id) + "\\DefaultIcon"), env.appDir() + "/KTICO.icl,3") << id;
    EXPECT_EQ(val(HKEY_CLASSES_ROOT, "RAMfile"), "RAM Real Media File");
    // Restoring still leaves the type its description, even with no earlier command to bring back.
    EXPECT_EQ(val(HKEY_CLASSES_ROOT, "JPGfile"), "JPG/JPEG File");
    EXPECT_EQ(val(HKEY_CLASSES_ROOT, "JPEGfile"), "JPG/JPEG File");
    EXPECT_EQ(val(HKEY_CLASSES_ROOT, "BMPfile\\DefaultIcon"), env.appDir() + "/KTICO.icl,1");
    EXPECT_FALSE(reg->keyExists(HKEY_CLASSES_ROOT, "JPGfile\\Shell\\Open")); // nothing saved to put back

    const auto& linked = store->data["Linked"];
    // Stops the test here when a row is missing, since the loop below looks up each key with at().
    ASSERT_EQ(linked.size(), 13u);
    for (const LinkedType& t : linkedTypes()) {
        const bool on = QString(t.key) == "BMP" || QString(t.key) == "RAM" || QString(t.key) == "RLE";
        EXPECT_EQ(linked.at(t.key), on ? "Y" : "N") << t.key;
        // The flag is a pointer to a member of the program state, so the same table row checks the
        // stored choice and the flag in memory.
        EXPECT_EQ(G().*t.flag, on) << t.key;
    }
}

TEST_F(TechLinkTest, OneTypeWithDifferentIconsPerExtension)
{
    TechLink& f = open();
    f.chkASF->setValue(1);
    // This also needs setValue() to have enabled OK: nothing was linked at the opening, and
    // click() on a disabled button does nothing.
    f.CmdOk->click();
    EXPECT_EQ(val(HKEY_CLASSES_ROOT, "ASFfile\\DefaultIcon"), env.appDir() + "/KTICO.icl,5");
    EXPECT_EQ(val(HKEY_CLASSES_ROOT, "ASXfile\\DefaultIcon"), env.appDir() + "/KTICO.icl,4");
    EXPECT_EQ(val(HKEY_CLASSES_ROOT, "ASXfile"), "ASX Windows Media Stream Redirector");
}

TEST_F(TechLinkTest, AFailingSettingsSaveDoesNotStopTheOtherRows)
{
    TechLink& f = open();
    f.CheckJPG->setValue(1);
    f.chkRAM->setValue(1);
    store->failNextSaves = 3; // the backups of JPG's first link fail, then the JPG choice
    EXPECT_NO_THROW(f.CmdOk->click());
    EXPECT_TRUE(G().LinkedJPG);
    EXPECT_TRUE(G().LinkedRAM);
    EXPECT_EQ(store->data["Linked"]["RAM"], "Y");
    // The flag in memory changed above although the save of the choice failed. Of the 13 rows only
    // JPG is missing from the store, which leaves 12.
    EXPECT_EQ(store->data["Linked"].count("JPG"), 0u);
    EXPECT_EQ(store->data["Linked"].size(), 12u);
}

TEST_F(TechLinkTest, CancelEscapeAndAltF4CloseWritingNothing)
{
    // Key_unknown marks the case that clicks the Cancel button instead of pressing a key.
    struct Case {
        const char* what;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        bool onForm; // sent to the dialog itself rather than a box
    };
    for (const Case& c :
         {Case{"Cancel button", Qt::Key_unknown, {}, false}, Case{"Escape on the dialog", Qt::Key_Escape, {}, true},
          Case{"Escape on a box", Qt::Key_Escape, {}, false},
          Case{"Alt+F4 on the dialog", Qt::Key_F4, Qt::AltModifier, true},
          Case{"Alt+F4 on a box", Qt::Key_F4, Qt::AltModifier, false}}) {
        // One linked type gets unticked and one unlinked type ticked, so an OK by mistake would
        // both restore and link, and change both flags.
        G().LinkedGIF = true;
        TechLink& f = open();
        f.CheckGIF->setValue(0);
        f.CheckJPG->setValue(1);
        if (c.key == Qt::Key_unknown)
            QTest::mouseClick(f.CmdCancel, Qt::LeftButton);
        else
            QTest::keyClick(c.onForm ? static_cast<QWidget*>(&f) : f.CheckJPG, c.key, c.mods);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(techLinkLoaded()) << c.what;
        EXPECT_FALSE(G().LinkWindowOpen) << c.what;
        EXPECT_TRUE(nothingWritten()) << c.what;
        EXPECT_TRUE(G().LinkedGIF) << c.what;
        EXPECT_FALSE(G().LinkedJPG) << c.what;
        // Clears away a dialog that a failed case left open, so the next case starts with a new
        // one.
        techLinkRef().destroy();
    }
}

// Alt+F4 closes only with Alt as the single modifier: adding Shift, using Ctrl or pressing F4
// alone must do nothing.
TEST_F(TechLinkTest, OtherKeysLeaveTheDialogOpen)
{
    TechLink& f = open();
    QTest::keyClick(&f, Qt::Key_F4, Qt::AltModifier | Qt::ShiftModifier);
    QTest::keyClick(&f, Qt::Key_F4);
    QTest::keyClick(&f, Qt::Key_F4, Qt::ControlModifier);
    EXPECT_TRUE(techLinkLoaded());
    EXPECT_TRUE(G().LinkWindowOpen);
}

TEST_F(TechLinkTest, F1OpensTheHelpContentsOfTheCurrentLanguage)
{
    TechLink& f = open();
    // Changed after the opening, so the dialog has to read the help file name when the key is
    // pressed.
    G().HelpFile = G().AppFolder + "KT_IT.hlp";
    QTest::keyClick(&f, Qt::Key_F1);
    ASSERT_EQ(help->calls.size(), 1u);
    EXPECT_EQ(help->calls[0].file, G().AppFolder + "KT_IT.hlp");
    EXPECT_EQ(help->calls[0].command, HELP_CONTENTS);
    EXPECT_TRUE(techLinkLoaded());
}

TEST_F(TechLinkTest, OpeningAgainBringsTheSameDialogForward)
{
    TechLink& f = open();
    f.CheckBMP->setValue(1);
    TechLink& g = open();
    EXPECT_EQ(&f, &g);
    // The tick was never saved, so its survival shows that the second opening does not reload the
    // boxes from the flags.
    EXPECT_EQ(g.CheckBMP->Value(), 1);
}

} // namespace

namespace {

class TechLinkMainTest : public test::StartupTest {
protected:
    void SetUp() override
    {
        StartupTest::SetUp();
        setRegistry(std::make_unique<FileRegistry>(env.root() + "/hkcr.json", env.root() + "/hklm.json"));
        setDesktopMime(std::make_unique<FakeDesktopMime>());
    }
    // The base class ends first, while the registry and desktop fakes can still be reached.
    void TearDown() override
    {
        StartupTest::TearDown();
        setRegistry(nullptr);
        setDesktopMime(nullptr);
    }
};

TEST_F(TechLinkMainTest, TheAssociationButtonOpensTheDialogWhichFollowsTheMainWindow)
{
    // Both settings have to be stored before start(), which reads them; the ticked QT box below
    // shows that the stored choice arrived.
    setSetting("UserDef", "Language", QStringLiteral("EN"));
    setSetting("Linked", "QT", QStringLiteral("Y"));
    FrmMain& m = start();
    QCoreApplication::processEvents();
    ASSERT_TRUE(m.cmdLink->isEnabled());
    QTest::mouseClick(m.cmdLink, Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_TRUE(techLinkLoaded());
    EXPECT_TRUE(techLink().isVisible());
    EXPECT_EQ(techLink().chkQT->Value(), 1);
    EXPECT_TRUE(m.isEnabled()); // modeless

    m.setWindowState_(vb::vbMinimized);
    QCoreApplication::processEvents();
    // The skip leaves the test at this point, so the checks above still count on such a platform.
    if (m.WindowState() != vb::vbMinimized)
        GTEST_SKIP() << "this platform does not minimise windows";
    EXPECT_FALSE(techLink().isVisible());
    m.setWindowState_(vb::vbNormal);
    QCoreApplication::processEvents();
    EXPECT_TRUE(techLink().isVisible());
    // Hiding along with the main window is not closing: the flag stays set throughout.
    EXPECT_TRUE(G().LinkWindowOpen);
}

} // namespace

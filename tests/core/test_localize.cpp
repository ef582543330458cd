// Captions and tooltips put on the windows by name: the real main window, and bare windows of the other names
// holding just the controls that a test looks at.
#include "common/TestEnv.h"
#include "core/Localize.h"
#include "core/Messages.h"
#include "core/State.h"
#include "fakes/FakeDrives.h"
#include "fakes/FakeHelpViewer.h"
#include "fakes/FakeMessageBoxes.h"
#include "fakes/FakeWorkArea.h"
#include "mainwindow/Program.h"
#include "mainwindow/frmMain.h"
#include "platform/SettingsStore.h"
#include "runtime/Controls.h"
#include "runtime/Form.h"
#include "runtime/Menu.h"

#include <QApplication>
#include <QTimer>
#include <gtest/gtest.h>

using namespace vedral;

// Readable failures for texts.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// The main window started against fakes, the language already chosen.
// A window the localizer sees only by its name, its children and the menu items it is given.
struct BareForm : vb::Form {
    using vb::Form::Form;
    // Not owned. It points to a popup that lives in the test body, so it must be set to null or
    // left unused once that popup is gone.
    vb::MenuItem* items = nullptr;
    vb::MenuItem* menu(const QString& name) override { return items ? items->find(name) : nullptr; }
};

// Some tests load the real main window through startMain(), others build only bare windows. The
// second kind never runs the main window's startup, so those tests set the message file and
// section themselves.
class LocalizeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetProgramState();
        auto s = std::make_unique<MemorySettingsStore>();
        settings = s.get();
        // Has to be in the store before the main window starts, since the tests compare English
        // captions and tooltips as soon as startMain() returns.
        settings->data[QStringLiteral("UserDef")][QStringLiteral("Language")] = QStringLiteral("EN");
        setSettingsStore(std::move(s));
        setWorkArea(std::make_unique<FakeWorkArea>());
        auto d = std::make_unique<FakeDrives>();
        // One fixed drive at the root keeps the window independent of the drives of the machine
        // that runs the test.
        DriveInfo root;
        root.mountPoint = QStringLiteral("/");
        root.type = DriveFixed;
        d->list << root;
        setDrives(std::move(d));
        setMessageBoxes(std::make_unique<FakeMessageBoxes>());
        setHelpViewer(std::make_unique<FakeHelpViewer>());
    }

    void TearDown() override
    {
        // The test body has ended by now, and with it the popups that the bare windows point to.
        // These windows go first, before anything else could ask them for a menu item.
        bare.clear();
        unloadAllWindows();
        // The main window's unload asks the application to quit, which would end the next modal loop at once:
        // let a short application loop take that request.
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        QCoreApplication::exec();
        // The fakes stay in place until the windows are unloaded and the loop has run, so code
        // that runs while a window closes still finds them.
        setSettingsStore(nullptr);
        setWorkArea(nullptr);
        setDrives(nullptr);
        setMessageBoxes(nullptr);
        setHelpViewer(nullptr);
        resetProgramState();
    }

    FrmMain& startMain(bool tips)
    {
        // The switch is stored as text and must be written before frmMain() is called, because the
        // tests expect the tooltips to follow it from the start.
        settings->data[QStringLiteral("UserDef")][QStringLiteral("SWTIPS")] =
            tips ? QStringLiteral("True") : QStringLiteral("False");
        return frmMain();
    }

    // A window of that name, never loaded, that the localizer only sees by its name and children.
    vb::Form& bareForm(const char* name)
    {
        // The list holds pointers, so a reference returned earlier stays valid when more windows
        // are added. Two windows may carry the same name, as happens in the image list test.
        bare.push_back(std::make_unique<BareForm>(QString::fromLatin1(name)));
        return *bare.back();
    }
    // The control is created with the form as its parent and is found by its object name. Without
    // that name neither the localizer nor tipOf() could tell it from its siblings.
    template <class T>
    T* add(vb::Form& form, const QString& name)
    {
        auto* c = new T(&form);
        c->setObjectName(name);
        return c;
    }
    // Menu items the localizer finds through the window's menu().
    void withMenu(vb::Form& form, vb::MenuItem* root) { static_cast<BareForm&>(form).items = root; }
    // Both variants cast to BareForm without a check, so they must be given only windows made by
    // bareForm(), not the main window. The root item stays the caller's and has to outlive each
    // call that looks up a menu item.
    void withMenu(vb::Form& form, vb::MenuItem& root) { withMenu(form, &root); }

    // The controls are asked type by type for their own ToolTipText(), which is not the same as
    // the widget's toolTip(). A type not tried here gives a marker text that matches no expected
    // tooltip, so the test fails with a readable reason.
    static QString tip(QWidget* w)
    {
        if (auto* b = dynamic_cast<vb::CommandButton*>(w))
            return b->ToolTipText();
        if (auto* c = dynamic_cast<vb::ComboBox*>(w))
            return c->ToolTipText();
        if (auto* t = dynamic_cast<vb::TextBox*>(w))
            return t->ToolTipText();
        if (auto* o = dynamic_cast<vb::OptionButton*>(w))
            return o->ToolTipText();
        if (auto* k = dynamic_cast<vb::CheckBox*>(w))
            return k->ToolTipText();
        if (auto* l = dynamic_cast<vb::Label*>(w))
            return l->ToolTipText();
        return QStringLiteral("<no tooltip property>");
    }
    static QString tipOf(vb::Form& form, const char* name)
    {
        // A control that isn't found also yields a marker, so a check for "" can't pass just
        // because the name is wrong.
        QWidget* w = form.findChild<QWidget*>(QString::fromLatin1(name));
        return w ? tip(w) : QStringLiteral("<missing %1>").arg(QString::fromLatin1(name));
    }

    vedral::test::TestEnv env;
    MemorySettingsStore* settings = nullptr;
    std::vector<std::unique_ptr<BareForm>> bare;
};

} // namespace

TEST_F(LocalizeTest, TipsOffFromStartupLeaveOneBlankOnFourButtonsAndNoneElsewhere)
{
    FrmMain& m = startMain(false);
    // A tooltip of one blank is not the same as an empty one: these four must come back as " ",
    // and the names in the next loop as "".
    for (const char* name : {"cmdClip", "cmdExpand", "cmdReduce", "cmdRefr"})
        EXPECT_EQ(tipOf(m, name), " ") << name;
    // Untouched ones have no tooltip in the design, cleared ones get "".
    for (const char* name : {"cmdPrint", "cmdLink", "cmdHelp", "cmdRitaglia", "cmdClear", "CboURL", "cmdIndex",
                             "CboType", "ChkCicle", "txtTime", "cmdBack", "cmdNext", "cmdSave", "cmdGrab", "cmdAdd",
                             "cmdList", "cmdAbout", "Option1_0", "Option1_1"})
        EXPECT_EQ(tipOf(m, name), "") << name;
}

TEST_F(LocalizeTest, TipsOnThenAFlagOfOneClearsAllButTheUntouchedOnes)
{
    FrmMain& m = startMain(true);
    // The message text itself has no blanks at its ends; the tooltip adds one on each side, so
    // "Current Path of files" becomes " Current Path of files ".
    EXPECT_EQ(tipOf(m, "CboURL"), " Current Path of files ");
    EXPECT_EQ(tipOf(m, "Option1_0"), " Fit picture size to window ");
    EXPECT_EQ(tipOf(m, "Option1_1"), " Full-sized picture ");
    EXPECT_EQ(tipOf(m, "txtTime"), " Show time ");
    EXPECT_EQ(tipOf(m, "cmdExpand"), " Zoom + ");
    EXPECT_EQ(tipOf(m, "cmdReduce"), " Zoom - ");
    EXPECT_EQ(tipOf(m, "cmdHelp"), " Help ");
    EXPECT_EQ(tipOf(m, "cmdRefr"), " Refresh ");
    EXPECT_TRUE(m.cmdClip->toolTip().contains("Copies this image to clipboard")) << "the widget shows the text too";

    SetToolTips(m, 1); // true in other languages, but only -1 puts the tips on
    // One call with the tips off has three outcomes: most controls here are emptied, some get a
    // single blank, and cmdPrint and cmdClear keep the text they were given at startup.
    EXPECT_EQ(tipOf(m, "CboURL"), "");
    EXPECT_EQ(tipOf(m, "cmdClip"), " ");
    EXPECT_EQ(tipOf(m, "cmdRefr"), " ");
    EXPECT_EQ(tipOf(m, "cmdPrint"), " Print image ") << "untouched when tips go off";
    EXPECT_EQ(tipOf(m, "cmdClear"), " Clear path box ");

    // Choosing another section changes no control by itself. The tooltips are read again only by
    // the SetToolTips call that follows.
    setMsgSection(QStringLiteral("IT"));
    SetToolTips(m, -1);
    EXPECT_EQ(tipOf(m, "CboURL"), " Percorso attuale dei file ");
    EXPECT_EQ(tipOf(m, "cmdExpand"), " Zoom + ");
}

TEST_F(LocalizeTest, ItalianCaptionsReachOptionsCheckBoxesAndMenuItemsOfEveryPopup)
{
    FrmMain& m = startMain(true);
    EXPECT_EQ(m.Option1[0]->Caption(), "Fit window");
    EXPECT_EQ(m.menu("mnuClipboard")->Caption, "Copy  (Ctrl+C)");
    // No message in the table of test_messages.cpp reads "&Save as" or holds "(Ctrl+C)"; such
    // parts are joined to the message text when the caption is set, and so appear in each
    // language.
    EXPECT_EQ(m.menu("mnuSave")->Caption, "&Save as");

    setMsgSection(QStringLiteral("IT"));
    // Runs a second time on a window that already has its English captions, so it must replace
    // them and not depend on the design texts.
    SetCaptions(m);
    EXPECT_EQ(m.Option1[0]->Caption(), "Adatta");
    EXPECT_EQ(m.Option1[1]->Caption(), "Originale");
    EXPECT_EQ(m.ChkCicle->Caption(), "Ciclo");
    EXPECT_EQ(m.ChkAuto->Caption(), "Avvia filmato");
    EXPECT_EQ(m.chkAnim->Caption(), "GIF Animate") << "not in the table";
    // The items come from several popups of the main window, yet all are found by name through the
    // same menu() call, so a name has to be found whichever popup it sits in.
    const std::pair<const char*, const char*> items[] = {
        {"mnuFullScreen", "Schermo intero"},
        {"mnuAdd", "&Aggiungi all'elenco"},
        {"mnuRemove", "&Rimuovi dall'elenco"},
        {"mnuMove", "&Sposta"},
        {"mnuSave", "&Salva copia"},
        {"mnuClipboard", "Copia  (Ctrl+C)"},
        {"SFDelete", "&Elimina"},
        {"mnuWall", "Imposta come &sfondo"},
        {"mnuGlobal", "Operazioni globali"},
        {"mnuDirExpl", "Esplora"},              // folder popup
        {"mnuCropSave", "Salva area con nome"}, // crop popup
        {"mnuShellEdit", "Modifica con il programma associato"},
    };
    for (auto [name, caption] : items) {
        vb::MenuItem* item = m.menu(QString::fromLatin1(name));
        // Stops the test before the next line would use a null item.
        ASSERT_NE(item, nullptr) << name;
        EXPECT_EQ(item->Caption, caption) << name;
    }
}

TEST_F(LocalizeTest, IndexAndFullScreenPopupsCopyTheMainWindowsCurrentCaptions)
{
    FrmMain& m = startMain(true);
    setMsgSection(QStringLiteral("IT"));
    SetCaptions(m);
    // A text that no message file holds. If the index popup shows it later, the caption was copied
    // from the main window's item and not looked up again.
    m.menu("mnuPrint")->Caption = QStringLiteral("Print as the main window has it");

    vb::Form& index = bareForm("frmIndex");
    auto* load = add<vb::Label>(index, "LabLoad");
    vb::MenuItem popup{QStringLiteral("SFPOPUP")};
    // Each item starts as "?", so one that SetCaptions fails to reach stands out in the checks.
    for (const char* n : {"mnuOpen", "mnuPrint", "SFDelete", "mnuClipboard", "mnuStop", "mnuShellOpen"})
        popup.add(QString::fromLatin1(n), QStringLiteral("?"));
    withMenu(index, popup);
    SetCaptions(index);
    EXPECT_EQ(load->Caption(), "Caricamento ...");
    EXPECT_EQ(popup.find("mnuOpen")->Caption, "Mostra");
    EXPECT_EQ(popup.find("mnuPrint")->Caption, "Print as the main window has it");
    EXPECT_EQ(popup.find("SFDelete")->Caption, "&Elimina");
    EXPECT_EQ(popup.find("mnuClipboard")->Caption, "Copia  (Ctrl+C)");
    EXPECT_EQ(popup.find("mnuStop")->Caption, "Stop");
    EXPECT_EQ(popup.find("mnuShellOpen")->Caption, "Apri con il programma associato");

    // The full-screen popup has items of its own, such as mnuNormal, next to ones it shares with
    // the main window, such as mnuAdd, which must read the same as there.
    vb::Form& full = bareForm("frmFull");
    vb::MenuItem fullPopup{QStringLiteral("SFPOPUP")};
    for (const char* n : {"mnuNormal", "mnuAdd", "mnufit"})
        fullPopup.add(QString::fromLatin1(n), QStringLiteral("?"));
    withMenu(full, fullPopup);
    SetCaptions(full);
    EXPECT_EQ(fullPopup.find("mnuNormal")->Caption, "Ripristina");
    EXPECT_EQ(fullPopup.find("mnuAdd")->Caption, "&Aggiungi all'elenco");
    EXPECT_EQ(fullPopup.find("mnufit")->Caption, "Adatta alla finestra");
}

TEST_F(LocalizeTest, ImageListPopupItemsReadExactlyLikeTheirButtons)
{
    // Without a message file every text is the window's own default; then the Italian section.
    for (const char* lang : {"", "IT"}) {
        // The first round names a file that doesn't exist, so every lookup falls back to the
        // default passed by the code; the second reads the Italian texts of the real file.
        G().MsgFile = *lang ? env.appDir() + "/KTMSG" : env.root() + "/no-KTMSG";
        setMsgSection(QString::fromLatin1(lang));
        // Each round gets a new window. The one from the first round stays in the list until
        // TearDown, long after its popup is gone, which is why the popup is detached at the end of
        // the round.
        vb::Form& list = bareForm("frmList");
        auto* remove = add<vb::CommandButton>(list, "cmdRemove");
        auto* all = add<vb::CommandButton>(list, "cmdAll");
        auto* save = add<vb::CommandButton>(list, "cmdSave");
        vb::MenuItem popup{QStringLiteral("SFPopup")};
        for (const char* n : {"mnuRemove", "mnuClear", "mnuSave", "SFInfo"})
            popup.add(QString::fromLatin1(n), QStringLiteral("?"));
        withMenu(list, popup);
        SetCaptions(list); // cmdMove, cmdDel and most items are missing: skipped quietly
        // Item and button are compared with each other rather than with a fixed text, so the check
        // holds in both rounds. The names need not match: mnuClear goes with cmdAll.
        EXPECT_EQ(popup.find("mnuRemove")->Caption, remove->Caption()) << lang;
        EXPECT_EQ(popup.find("mnuClear")->Caption, all->Caption()) << lang;
        SetToolTips(list, -1);
        if (!*lang) {
            EXPECT_EQ(remove->Caption(), "&Remove");
            EXPECT_EQ(all->Caption(), "Clear List");
            EXPECT_EQ(save->Caption(), "&Copy");
            // The save item differs from its button, which reads "&Copy", so it is checked against
            // a text of its own.
            EXPECT_EQ(popup.find("mnuSave")->Caption, "Copy to ..");
            EXPECT_EQ(popup.find("SFInfo")->Caption, "Properties");
            EXPECT_EQ(save->ToolTipText(), " Copy selected files .. ");
        } else {
            EXPECT_EQ(remove->Caption(), "&Rimuovi");
            EXPECT_EQ(all->Caption(), "Svuota elenco");
            EXPECT_EQ(save->Caption(), "&Salva copia");
            EXPECT_EQ(save->ToolTipText(), " Copia i file selezionati .. ");
        }
        // For this button a flag of 0 empties the tooltip, whichever language set it.
        SetToolTips(list, 0);
        EXPECT_EQ(save->ToolTipText(), "");
        withMenu(list, nullptr); // the popup ends with this round
    }
}

TEST_F(LocalizeTest, IndexTipsCoverTheSmallButtonsOfEveryCellAndLeaveTheVolumeButton)
{
    G().MsgFile = env.appDir() + "/KTMSG";
    setMsgSection(QStringLiteral("EN"));
    vb::Form& index = bareForm("frmIndex");
    auto* vol = add<vb::CommandButton>(index, "cmdVol");
    auto* dir = add<vb::CommandButton>(index, "cmdDir");
    std::vector<vb::CommandButton*> play, stop;
    // The names carry the cell number, from cmdPlaySmall_0 to cmdPlaySmall_23, in the same form as
    // Option1_0 on the main window.
    for (int i = 0; i < 24; ++i) {
        play.push_back(add<vb::CommandButton>(index, QStringLiteral("cmdPlaySmall_%1").arg(i)));
        stop.push_back(add<vb::CommandButton>(index, QStringLiteral("cmdStopSmall_%1").arg(i)));
    }
    // Switched off first, before any tooltip was set, to show that this adds no text, not even a
    // single blank.
    SetToolTips(index, 0);
    EXPECT_EQ(vol->ToolTipText(), "") << "no tooltip of its own in the design";
    // The last cell, so a loop that ends one too early is noticed.
    EXPECT_EQ(play[23]->ToolTipText(), "");

    SetToolTips(index, -1);
    EXPECT_EQ(vol->ToolTipText(), " Volume ");
    EXPECT_EQ(dir->ToolTipText(), " Explore ");
    for (int i = 0; i < 24; ++i) {
        EXPECT_EQ(play[i]->ToolTipText(), " Play ") << i;
        EXPECT_EQ(stop[i]->ToolTipText(), " Stop ") << i;
    }
    SetToolTips(index, 1);
    // Now that cmdVol has a text, switching off can be seen to skip it. The first check could not
    // tell skipping from emptying, as both gave "".
    EXPECT_EQ(vol->ToolTipText(), " Volume ") << "untouched when tips go off";
    EXPECT_EQ(play[0]->ToolTipText(), "");
    EXPECT_EQ(dir->ToolTipText(), "");
}

TEST_F(LocalizeTest, AboutAndAssociationWindowsGetTheirCaptionsAndLinkTip)
{
    G().MsgFile = env.appDir() + "/KTMSG";
    // The link label shows this value as it stands, without a scheme, and no main window is
    // started here that could supply it.
    G().WebPage = QStringLiteral("www.vedral.example/vedral.htm");
    setMsgSection(QStringLiteral("EN"));
    vb::Form& about = bareForm("TechCre");
    auto* vers = add<vb::Label>(about, "LabVers");
    auto* link = add<vb::Label>(about, "LabInt");
    auto* rights = add<vb::Label>(about, "LabRights");
    auto* ok = add<vb::CommandButton>(about, "CmdOk");
    SetCaptions(about);
    EXPECT_EQ(about.Caption(), " About Vedral");
    EXPECT_EQ(vers->Caption(), "Version 2.1");
    EXPECT_EQ(link->Caption(), "www.vedral.example/vedral.htm");
    // The expected text is looked up the same way as the label's, so the check alone would also
    // pass if both were empty; the next line rules that out.
    EXPECT_EQ(rights->Caption(), GetMsg(904, rightsLineDefault()));
    EXPECT_FALSE(rights->Caption().isEmpty());
    EXPECT_EQ(ok->Caption(), "&Exit");
    SetToolTips(about, -1);
    // Blanks count here: one at each end and three between the name and the words "Web Site".
    EXPECT_EQ(link->ToolTipText(), " Vedral   Web Site ");
    SetToolTips(about, 0);
    EXPECT_EQ(link->ToolTipText(), "");

    // Affects only the window that gets its captions after this; the about window is not filled
    // again.
    setMsgSection(QStringLiteral("IT"));
    vb::Form& assoc = bareForm("TechLink");
    auto* frame = add<vb::Frame>(assoc, "Frame1");
    auto* cancel = add<vb::CommandButton>(assoc, "CmdCancel");
    SetCaptions(assoc);
    EXPECT_EQ(assoc.Caption(), " Vedral");
    EXPECT_EQ(frame->Caption(), " Imposta come lettore predefinito per i tipi di file: ");
    EXPECT_EQ(cancel->Caption(), "&Annulla");
}

TEST_F(LocalizeTest, AWindowNotInTheTablesIsLeftAsItWas)
{
    G().MsgFile = env.appDir() + "/KTMSG";
    setMsgSection(QStringLiteral("IT"));
    // cmdSave and LabLoad do get texts on other windows, such as frmList and frmIndex. Here they
    // must stay as they are, so the window's name has to decide before the control's name counts.
    for (const char* name : {"frmRename", "frmInfo"}) {
        vb::Form& box = bareForm(name);
        box.setCaption(QStringLiteral("Box"));
        auto* save = add<vb::CommandButton>(box, "cmdSave");
        save->setCaption(QStringLiteral("Keep"));
        save->setToolTipText(QStringLiteral("own tip"));
        auto* load = add<vb::Label>(box, "LabLoad");
        load->setCaption(QStringLiteral("Keep too"));
        SetCaptions(box);
        // Both directions are tried, because switching off would empty the tooltip of a cmdSave on
        // frmList, while here it must keep "own tip".
        SetToolTips(box, -1);
        SetToolTips(box, 0);
        EXPECT_EQ(box.Caption(), "Box");
        EXPECT_EQ(save->Caption(), "Keep");
        EXPECT_EQ(save->ToolTipText(), "own tip");
        EXPECT_EQ(load->Caption(), "Keep too");
    }
}

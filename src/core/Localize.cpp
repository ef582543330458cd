/*
 * Walks per-window tables that pair control and menu names with message numbers, and writes the
 * resulting texts on the window passed in. SetCaptions and SetToolTips pick a table by the
 * window's name, build each row's text, mostly through GetMsg with a default, and look the target
 * up by name; a target that isn't found is passed over. Some captions come from frmMain's menu
 * items or from an earlier row, so the order of windows and of rows counts.
 */
#include "core/Localize.h"
#include "core/MainWindow.h"
#include "core/Messages.h"
#include "core/State.h"
#include "runtime/Controls.h"
#include "runtime/DirListBox.h"
#include "runtime/DriveListBox.h"
#include "runtime/Form.h"
#include "runtime/Globals.h"
#include "runtime/ImageBox.h"
#include "runtime/Menu.h"

#include <map>
#include <vector>

namespace vedral {

namespace {

// Where a caption comes from.
enum class Src {
    Msg,      // before + GetMsg(msg, def) + after
    MainItem, // the caption that frmMain's menu item of the same name has now
    Same,     // the text just given to the row named in def
    Version,  // GetMsg(msg, def) + " " + major + "." + minor
    WebPage,  // the product's web-page address
};

// One caption to set. The before and after texts apply to Src::Msg alone; rows with another source
// ignore them.
struct CaptionRow {
    const char* target; // control or menu item; "" is the window itself
    Src src;
    int msg = 0;
    const char* def = "";
    const char* before = "";
    const char* after = "";
};

// What a tip becomes when tips are switched off: Empty gives "", Blank gives a single space, and
// Untouched skips the row, so the control keeps the tip it had.
enum class Off { Empty, Blank, Untouched };

struct TipRow {
    const char* control;
    int msg; // 0: the fixed text in def
    const char* def;
    Off off = Off::Empty;
    bool perCell = false; // one control per index cell: Name_0 .. Name_(IndexPageSize-1)
    // Put in front of a message text only; a fixed text (msg 0) carries its own blanks, as " Zoom
    // + " does.
    const char* before = " ";
};

constexpr Src M = Src::Msg;
constexpr Src Main = Src::MainItem;

// An "&" in the before column is added to whatever text GetMsg returns, so mnuAdd keeps it in each
// language. An "&" inside def, as in "&Delete", belongs to the default alone and is lost when the
// message file supplies a text without one.
const std::vector<CaptionRow> kMainCaptions = {
    {"Option1_0", M, 304, "Fit window"},
    {"Option1_1", M, 305, "Full size"},
    {"ChkCicle", M, 306, "Cycle"},
    {"ChkAuto", M, 314, "Play Movie"},
    {"mnuFullScreen", M, 829, "Full Screen"},
    {"SFDelete", M, 820, "&Delete"},
    {"SFInfo", M, 821, "File info"},
    {"mnuAdd", M, 822, "Add to list", "&"},
    {"mnuRemove", M, 819, "Remove from list", "&"},
    {"mnuGrab", M, 830, "Grab Image"},
    {"mnuMove", M, 831, "Move", "&"},
    {"mnuSave", M, 823, "Save as", "&"},
    {"mnuClipboard", M, 826, "Copy", "", "  (Ctrl+C)"},
    {"mnuPrint", M, 313, "Print"},
    {"mnuWall", M, 827, "&Wallpaper"},
    {"mnuRemoveWall", M, 828, "Restore"},
    {"mnuFull", M, 824, "Full Size"},
    {"mnufit", M, 825, "Fit window"},
    {"SFRename", M, 811, "Rename"},
    {"mnuPlay", M, 701, "Play/Pause"},
    {"mnuStop", M, 702, "Stop"},
    {"mnuGlobal", M, 10111, "Global Operations"},
    {"mnuDirOpen", M, 809, "Show"},
    {"mnuDirExpl", M, 810, "Explore"},
    {"mnuCropSave", M, 10131, "Save Area as"},
    {"mnuCropClip", M, 10132, "Copy selected Area to clipboard"},
    {"mnuCropPrint", M, 10133, "Print  Area"},
    {"mnuShellOpen", M, 10134, "Shell Open"},
    {"mnuShellEdit", M, 10135, "Shell Edit"},
};

// Rows marked Main look up frmMain's item under the same name, so renaming such an item in one
// window means renaming it in the other.
const std::vector<CaptionRow> kIndexCaptions = {
    {"LabLoad", M, 601, "Loading ..."},
    {"mnuOpen", M, 809, "Show"},
    {"mnuPrint", Main},
    {"SFDelete", Main},
    {"SFInfo", Main},
    {"mnuAdd", Main},
    {"mnuRemove", Main},
    {"mnuGlobal", M, 10111, "Global Operations"},
    {"mnuSave", Main},
    {"mnuMove", Main},
    {"mnuClipboard", Main},
    {"mnuWall", Main},
    {"mnuRemoveWall", Main},
    {"SFRename", Main},
    {"mnuPlay", Main},
    {"mnuStop", Main},
    {"mnuShellOpen", M, 10134, "Shell Open"},
    {"mnuShellEdit", M, 10135, "Shell Edit"},
};

// A Same row copies from a row above it: mnuRemove takes cmdRemove's finished text, "&" included
// ("&Remove" by default). Placed before its source it would get an empty caption.
const std::vector<CaptionRow> kListCaptions = {
    {"cmdSave", M, 823, "Copy", "&"},     {"cmdMove", M, 831, "Move", "&"}, {"cmdRemove", M, 372, "Remove", "&"},
    {"cmdDel", M, 379, "Delete", "&"},    {"cmdAll", M, 373, "Clear List"}, {"mnuSave", M, 823, "Copy to .."},
    {"mnuMove", M, 831, "Move to .."},    {"mnuOpen", M, 809, "Show"},      {"mnuRemove", Src::Same, 0, "cmdRemove"},
    {"mnuClear", Src::Same, 0, "cmdAll"}, {"SFInfo", M, 821, "Properties"}, {"mnuRename", M, 811, "Rename"},
    {"mnuDelete", M, 820, "Delete"},
};

const std::vector<CaptionRow> kFullCaptions = {
    {"mnuNormal", M, 703, "Restore"},
    {"mnuAdd", Main},
    {"mnuSave", Main},
    {"mnuWall", Main},
    {"mnuRemoveWall", Main},
    {"mnuFull", Main},
    {"mnufit", Main},
    {"mnuPrint", Main},
    {"mnuShellOpen", M, 10134, "Shell Open"},
    {"mnuShellEdit", M, 10135, "Shell Edit"},
};

// TechCre's texts 904 and 901 have long defaults of their own, filled in when applied.
const std::vector<CaptionRow> kAboutCaptions = {
    {"", M, 1901, "About", " ", " Vedral"},
    {"LabVers", Src::Version, 903, "Version"},
    {"LabRights", M, 904, nullptr},
    {"LabHome", M, 17, "Visit the Vedral Home Page"},
    {"LabInt", Src::WebPage},
    {"LabCopyr", M, 901, nullptr},
    {"CmdOk", M, 602, "&Exit"},
};

// Number 0 in the title row bypasses the message file, so the title is the fixed text in def.
const std::vector<CaptionRow> kLinkCaptions = {
    {"", M, 0, " Vedral"},
    {"Frame1", M, 402, "Set as default player for file types:", " ", " "},
    {"CmdCancel", M, 104, "&Cancel"},
    {"CmdOk", M, 105, "&OK"},
};

const std::vector<TipRow> kMainTips = {
    {"CboURL", 10101, "Current Path of files"},
    {"cmdIndex", 10103, "Folder preview by thumbnails"},
    {"CboType", 10104, "Files type"},
    {"ChkCicle", 10105, "Enable/Disable file loop"},
    {"txtTime", 10106, "Show time"},
    {"cmdBack", 10107, "Previous picture"},
    {"cmdNext", 10108, "Next picture"},
    {"cmdSave", 10109, "Make a Copy of current file"},
    {"cmdClip", 10115, "Copies this image to clipboard", Off::Blank},
    {"cmdPrint", 10117, "Print image", Off::Untouched},
    {"cmdGrab", 10118, "Grab current image to a file"},
    {"cmdAdd", 10110, "Add to list"},
    {"cmdList", 10111, "Global Operations"},
    {"cmdLink", 10116, "Set Viewer", Off::Untouched},
    {"cmdHelp", 350, "Help", Off::Untouched},
    {"cmdRitaglia", 10129, "Crop area", Off::Untouched},
    {"cmdAbout", 10112, "Information"},
    {"cmdClear", 10119, "Clear path box", Off::Untouched},
    {"Option1_0", 10113, "Fit picture size to window"},
    {"Option1_1", 10114, "Full-sized picture"},
    {"cmdExpand", 0, " Zoom + ", Off::Blank},
    {"cmdReduce", 0, " Zoom - ", Off::Blank},
    {"cmdRefr", 10203, "Refresh", Off::Blank},
};

const std::vector<TipRow> kIndexTips = {
    {"cmdPlay", 10204, "Play all movies"},
    {"cmdPause", 10205, "Pause all movies"},
    {"cmdStop", 10206, "Stop all movies"},
    {"cmdVol", 10207, "Volume", Off::Untouched},
    {"cmdRefr", 10203, "Refresh"},
    {"cmdDir", 810, "Explore"},
    {"cmdBack", 10201, "Previous page"},
    {"cmdNext", 10202, "Next page"},
    {"cmdPlaySmall", 0, " Play ", Off::Empty, true},
    {"cmdPauseSmall", 0, " Pause ", Off::Empty, true},
    {"cmdStopSmall", 0, " Stop ", Off::Empty, true},
};

const std::vector<TipRow> kListTips = {
    {"cmdSave", 10304, "Copy selected files .."},
    {"cmdMove", 10305, "Move selected files .."},
    {"cmdDel", 10306, "Delete selected files"},
    {"cmdRemove", 10302, "Remove selected items from list"},
    {"cmdAll", 10303, "Clear list"},
};

const std::vector<TipRow> kAboutTips = {
    {"LabInt", 10901, "Web Site", Off::Empty, false, " Vedral   "},
};

const std::vector<CaptionRow>* captionTable(const QString& form)
{
    // Built on the first call and holding only addresses of the tables above. A new window needs
    // an entry here under its exact name, with case respected.
    static const std::map<QString, const std::vector<CaptionRow>*> tables = {
        {QStringLiteral("frmMain"), &kMainCaptions},  {QStringLiteral("frmIndex"), &kIndexCaptions},
        {QStringLiteral("frmList"), &kListCaptions},  {QStringLiteral("frmFull"), &kFullCaptions},
        {QStringLiteral("TechCre"), &kAboutCaptions}, {QStringLiteral("TechLink"), &kLinkCaptions},
    };
    auto it = tables.find(form);
    return it == tables.end() ? nullptr : it->second;
}

const std::vector<TipRow>* tipTable(const QString& form)
{
    static const std::map<QString, const std::vector<TipRow>*> tables = {
        {QStringLiteral("frmMain"), &kMainTips},
        {QStringLiteral("frmIndex"), &kIndexTips},
        {QStringLiteral("frmList"), &kListTips},
        {QStringLiteral("TechCre"), &kAboutTips},
    };
    auto it = tables.find(form);
    return it == tables.end() ? nullptr : it->second;
}

// The caption that the main window's item has now; null when the main window is not made or lacks it.
const QString* mainItemCaption(const QString& name)
{
    // Asking for a caption this way doesn't create the main window. The result points into the
    // live menu item, so the caller copies the text at once.
    MainWindow* main = mainWindowIfMade();
    vb::MenuItem* item = main ? main->menu(name) : nullptr;
    return item ? &item->Caption : nullptr;
}

// Sets the caption of a control of a captioned kind; false when the widget has no caption.
bool setWidgetCaption(QWidget* w, const QString& text)
{
    // The kinds are tested one by one and the first match ends the chain. A new captioned kind
    // must be added here, or SetCaptions will try its name as a menu item.
    if (auto* b = dynamic_cast<vb::CommandButton*>(w))
        b->setCaption(text);
    else if (auto* c = dynamic_cast<vb::CheckBox*>(w))
        c->setCaption(text);
    else if (auto* o = dynamic_cast<vb::OptionButton*>(w))
        o->setCaption(text);
    else if (auto* l = dynamic_cast<vb::Label*>(w))
        l->setCaption(text);
    else if (auto* f = dynamic_cast<vb::Frame*>(w))
        f->setCaption(text);
    else
        return false;
    return true;
}

template <class T>
bool tryTip(QWidget* w, const QString& text)
{
    if (auto* c = dynamic_cast<T*>(w)) {
        c->setToolTipText(text);
        return true;
    }
    return false;
}

void setWidgetTip(QWidget* w, const QString& text)
{
    // The || chain stops at the first kind that matches, so the text is set once. A widget of none
    // of these kinds gets a plain Qt tooltip below, passed through tooltipMarkup first.
    if (tryTip<vb::CommandButton>(w, text) || tryTip<vb::CheckBox>(w, text) || tryTip<vb::OptionButton>(w, text) ||
        tryTip<vb::ComboBox>(w, text) || tryTip<vb::TextBox>(w, text) || tryTip<vb::Label>(w, text) ||
        tryTip<vb::Frame>(w, text) || tryTip<vb::ListBox>(w, text) || tryTip<vb::DirListBox>(w, text) ||
        tryTip<vb::DriveListBox>(w, text) || tryTip<vb::ScrollBar>(w, text) || tryTip<vb::Control<QWidget>>(w, text))
        return;
    w->setToolTip(vb::tooltipMarkup(text));
}

// The search covers the whole tree below the window, so controls nested in frames are found too;
// it goes by object name and gives null when there is none.
QWidget* controlOf(vb::Form& window, const QString& name) { return window.findChild<QWidget*>(name); }

// Builds the text for each source but MainItem, which SetCaptions resolves itself because a
// missing item there means skipping the row, not an empty caption.
QString captionText(const CaptionRow& row, const std::map<QString, QString>& given)
{
    switch (row.src) {
    case Src::Msg: {
        QString def = row.def ? QString::fromUtf8(row.def) : QString();
        // A null def marks the long About texts: 904 takes the rights line, and any other number
        // takes the legal warning.
        if (!row.def)
            def = row.msg == 904 ? rightsLineDefault() : legalWarningDefault();
        const QString text = row.msg == 0 ? def : GetMsg(row.msg, def);
        // With the default text, " " + "About" + " Vedral" gives the About window's title " About
        // Vedral".
        return QString::fromUtf8(row.before) + text + QString::fromUtf8(row.after);
    }
    case Src::Version:
        return GetMsg(row.msg, QString::fromUtf8(row.def)) + QLatin1Char(' ') + QString::number(vb::App().Major) +
               QLatin1Char('.') + QString::number(vb::App().Minor);
    case Src::WebPage: return G().WebPage;
    case Src::Same: {
        auto it = given.find(QString::fromUtf8(row.def));
        return it == given.end() ? QString() : it->second;
    }
    case Src::MainItem: break;
    }
    return {};
}

} // namespace

void SetCaptions(vb::Form& window)
{
    const std::vector<CaptionRow>* table = captionTable(window.Name());
    if (!table)
        return;
    std::map<QString, QString> given; // texts given so far, for the rows that repeat one
    for (const CaptionRow& row : *table) {
        const QString target = QString::fromUtf8(row.target);
        QString text;
        if (row.src == Src::MainItem) {
            const QString* main = mainItemCaption(target);
            // Without a main window or such an item the row is skipped, so the caption set earlier
            // stays.
            if (!main)
                continue;
            text = *main;
        } else {
            text = captionText(row, given);
        }
        // Recorded before the target is looked up, so a later Same row can repeat this text even
        // when the window has no such control.
        given[target] = text;
        if (target.isEmpty()) {
            window.setCaption(text);
            continue;
        }
        // A control is tried first. When none has the name, or the one found takes no caption, the
        // name is tried as a menu item.
        if (QWidget* w = controlOf(window, target)) {
            if (setWidgetCaption(w, text))
                continue;
        }
        if (vb::MenuItem* item = window.menu(target))
            item->Caption = text;
    }
}

void SetToolTips(vb::Form& window, int tipsFlag)
{
    const bool on = tipsFlag == -1;
    if (const std::vector<TipRow>* table = tipTable(window.Name())) {
        for (const TipRow& row : *table) {
            if (!on && row.off == Off::Untouched)
                continue;
            QString text;
            // A message text gets the row's before text and one trailing blank: 10101 gives "
            // Current Path of files " by default. With tips off, text stays empty unless the row
            // asks for a blank.
            if (on)
                text = row.msg == 0 ? QString::fromUtf8(row.def)
                                    : QString::fromUtf8(row.before) + GetMsg(row.msg, QString::fromUtf8(row.def)) +
                                          QLatin1Char(' ');
            else if (row.off == Off::Blank)
                text = QStringLiteral(" ");
            const QString name = QString::fromUtf8(row.control);
            if (row.perCell) {
                // Cells count from 0: with a page size of 12 the names run from cmdPlaySmall_0 to
                // cmdPlaySmall_11. Numbers without a control are skipped, and controls made after
                // this call get no tip until it runs again.
                for (int i = 0; i < G().IndexPageSize; ++i)
                    if (QWidget* w = controlOf(window, name + QLatin1Char('_') + QString::number(i)))
                        setWidgetTip(w, text);
            } else if (QWidget* w = controlOf(window, name)) {
                setWidgetTip(w, text);
            }
        }
    }
    window.Refresh();
}

} // namespace vedral

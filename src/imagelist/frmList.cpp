/*
 * Runs the image list window: checkable file paths, kept between runs in the settings section
 * Favor, with batch copy, move and delete for the checked entries and a popup menu for the clicked
 * one. Inserisci_Lista adds entries, and LoadFavorList and SaveFavorList carry them from and to
 * the store. ListClickIndex ties the popup commands to the entry last clicked, and
 * ListClickEnabled silences the click handler while code sets the checks itself. Commands that
 * move, rename or delete files bring the entries in line and can refresh the main window. Closing
 * only hides the form until the program ends.
 */
#include "imagelist/frmList.h"

#include "core/FileOps.h"
#include "core/Helpers.h"
#include "core/Localize.h"
#include "core/MainWindow.h"
#include "core/Messages.h"
#include "core/State.h"
#include "core/WindowSeam.h"
#include "imaging/TypeKeyRule.h"
#include "operations/FileInfo.h"
#include "operations/TechRen.h"
#include "platform/FileDialogs.h"
#include "platform/MessageBoxes.h"
#include "platform/PopupMenus.h"
#include "platform/SettingsStore.h"
#include "runtime/FileSystem.h"
#include "runtime/Globals.h"
#include "runtime/ImageBox.h"
#include "runtime/MediaPlayer.h"
#include "runtime/Units.h"
#include "runtime/VbError.h"

#include <QFileInfo>
#include <QFontMetrics>
#include <algorithm>
#include <cmath>
#include <iterator>

namespace vedral {

namespace {
vb::FormRef<FrmList> g_frmList;
const QString kSection = QStringLiteral("Favor");
const QString kCrLf2 = QStringLiteral("\r\n\r\n");

// Asks first, so a caller can look for the main window without calling mainWindow() while none is
// loaded.
MainWindow* mainIfLoaded() { return mainWindowLoaded() ? &mainWindow() : nullptr; }

QString shownPath() { return G().CurFolder + QLatin1Char('/') + G().CurFile; }

void blankMainViewer()
{
    if (!mainWindowLoaded())
        return;
    MainWindow& m = mainWindow();
    // A control that is null is passed over.
    for (QWidget* w : std::initializer_list<QWidget*>{m.MediaPlayer1, m.ImgEgg, m.WebBrowser1, m.LabNum, m.LabFil,
                                                      m.LabSiz, m.LabPix, m.LabZoom})
        if (w)
            w->hide();
}

void refreshMain()
{
    if (mainWindowLoaded())
        mainWindow().cmdRefr_Click();
}
} // namespace

FrmList& frmList() { return g_frmList(); }
bool frmListLoaded() { return g_frmList.IsLoaded(); }

void MarkInIndex(const QString& path, bool visible) { windowSeam().markInIndex(path, visible); }

bool ImageListContains(const QString& path)
{
    // Asked before frmList(), which would load the window, and the stored list with it, just to
    // answer a question.
    if (!frmListLoaded())
        return false;
    const vb::ListBox* l = frmList().ListImage;
    for (int i = 0; i < l->ListCount(); ++i)
        if (l->List(i) == path)
            return true;
    return false;
}

FrmList::FrmList() : vb::Form(QStringLiteral("frmList"))
{
    // A tool window with a close box only, no minimise or maximise, not in the taskbar.
    setCloseBoxOnly();
    QFont dialogFont = font();
    dialogFont.setFamily(QStringLiteral("Arial"));
    dialogFont.setPointSizeF(8.25);
    setFont(dialogFont);
    HelpContextID = 103;
    createControls();
    createMenus();
}

FrmList::~FrmList() = default;

void FrmList::createControls()
{
    // The design size is the client area; a fixed tool window keeps it.
    MoveClient(0, 0, 5700, 7425);
    setFixedSize(size());
    // The buttons start disabled and are enabled by the code that fills the list or handles a
    // click in it.
    auto button = [this](const char* name, const char* caption, float left) {
        auto* b = new vb::CommandButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setCaption(QString::fromLatin1(caption));
        b->Move(left, 120, 915, 330);
        b->setEnabled_(false);
        return b;
    };
    Check1 = new vb::CheckBox(this);
    Check1->setObjectName(QStringLiteral("Check1"));
    Check1->Move(120, 195, 255, 255);
    Check1->setValue(1);
    Check1->setEnabled_(false);
    cmdSave = button("cmdSave", "Copy to ..", 480);
    cmdMove = button("cmdMove", "&Move to ..", 1470);
    cmdDel = button("cmdDel", "&Delete", 2460);
    cmdAll = button("cmdAll", "Clear", 3450);
    cmdRemove = button("cmdRemove", "Remove", 4440);
    ListImage = new vb::ListBox(true, this);
    ListImage->setObjectName(QStringLiteral("ListImage"));
    ListImage->Move(90, 600, 5520, 6360);
    LabSel = new vb::Label(this);
    LabSel->setObjectName(QStringLiteral("LabSel"));
    LabSel->Move(90, 7080, 5520, 255);
    LabSel->setBorderStyle(1);
    LabSel->setAlignment(2);

    // Attached last, so setting the values above cannot reach a handler.
    Check1->Click = [this] { Check1_Click(); };
    ListImage->Click = [this] { ListImage_Click(); };
    ListImage->MouseDown = [this](int b, int s, float x, float y) { ListImage_MouseDown(b, s, x, y); };
    ListImage->MouseMove = [this](int b, int s, float x, float y) { ListImage_MouseMove(b, s, x, y); };
    cmdRemove->Click = [this] { cmdRemove_Click(); };
    cmdAll->Click = [this] { cmdAll_Click(); };
    cmdSave->Click = [this] { cmdSave_Click(); };
    cmdMove->Click = [this] { cmdMove_Click(); };
    cmdDel->Click = [this] { cmdDel_Click(); };
}

void FrmList::createMenus()
{
    auto add = [this](const char* name, const char* caption, std::function<void()> click = {}) {
        SFPopup.add(QString::fromLatin1(name), QString::fromLatin1(caption)).Click = std::move(click);
    };
    add("mnuOpen", "Show", [this] { mnuOpen_Click(); });
    add("mnuSep1", "-");
    add("mnuSave", "Copy", [this] { mnuSave_Click(); });
    add("mnuMove", "Move", [this] { mnuMove_Click(); });
    add("mnuRename", "Rename", [this] { mnuRename_Click(); });
    add("mnuDelete", "Delete", [this] { mnuDelete_Click(); });
    add("SFInfo", "File Info", [this] { SFInfo_Click(); });
    add("mnuSep2", "-");
    // Remove and Clear List share their handlers with the buttons, so both ways behave the same.
    add("mnuRemove", "Remove", [this] { cmdRemove_Click(); });
    add("mnuClear", "Clear List", [this] { cmdAll_Click(); });
}

// Covers the commands that work on checked entries. cmdRemove acts on the clicked entry and cmdAll
// on the whole list, so they are switched separately.
void FrmList::setBatchButtons(bool on)
{
    cmdSave->setEnabled_(on);
    cmdMove->setEnabled_(on);
    cmdDel->setEnabled_(on);
}

void FrmList::disableAllForEmpty()
{
    setBatchButtons(false);
    cmdAll->setEnabled_(false);
    cmdRemove->setEnabled_(false);
    Check1->setEnabled_(false);
}

bool FrmList::hasChecked() const
{
    for (int i = 0; i < ListImage->ListCount(); ++i)
        if (ListImage->Selected(i))
            return true;
    return false;
}

// ListClickIndex can be -1 when no row is current, or too high once rows are gone. The commands on
// a single entry start with this test, and mnuMove_Click and mnuRename_Click repeat it after their
// dialog, because the list may have changed meanwhile.
bool FrmList::clickedValid() const { return ListClickIndex >= 0 && ListClickIndex < ListImage->ListCount(); }

// --- the store ---

void FrmList::Inserisci_Lista(const QString& path)
{
    // Earlier copies of the path go first, so it stands once, at the end: adding "a" to "a", "b"
    // gives "b", "a". The walk is backwards so that a removal does not shift rows still to be
    // tested.
    for (int i = ListImage->ListCount() - 1; i >= 0; --i)
        if (ListImage->List(i) == path)
            ListImage->RemoveItem(i);
    ListImage->AddItem(path);
    // The new entry starts checked, which is why the batch buttons can be enabled below without
    // counting.
    ListImage->setSelected(ListImage->ListCount() - 1, true);
    cmdAll->setEnabled_(true);
    setBatchButtons(true);
    Check1->setEnabled_(true);
    MarkInIndex(path, true);
    LabSel->setCaption(SelectedSizeText());
}

void FrmList::RemoveFromList(const QString& path)
{
    for (int i = 0; i < ListImage->ListCount(); ++i) {
        if (ListImage->List(i) == path) {
            ListImage->RemoveItem(i);
            // The row numbers have shifted, so the clicked row is read again from the list.
            ListClickIndex = ListImage->ListIndex();
            break;
        }
    }
    if (ListImage->ListCount() == 0)
        disableAllForEmpty();
    LabSel->setCaption(SelectedSizeText());
}

void FrmList::LoadFavorList()
{
    // Checking the rows below could otherwise run ListImage_Click for each entry, with a size
    // count every time.
    ListClickEnabled = false;
    int i = 0;
    // Keys run "0", "1", "2" and so on, and the first empty or unreadable one ends the list: with
    // keys 0, 1 and 3 stored, two entries are loaded.
    for (;; ++i) {
        QString value;
        try {
            value = settingsStore().GetSetting(kSection, QString::number(i), QString());
        } catch (const vb::VbError&) {
            value.clear();
        }
        if (value.isEmpty())
            break;
        ListImage->AddItem(value);
        // The key number serves as the row number too, so the list must be empty when loading
        // starts.
        ListImage->setSelected(i, true);
        if (i == 0) {
            cmdRemove->setEnabled_(true);
            cmdAll->setEnabled_(true);
            setBatchButtons(true);
            Check1->setEnabled_(true);
            if (MainWindow* m = mainIfLoaded())
                m->cmdList->setEnabled_(true);
        }
    }
    // The number of entries found, which SaveFavorList needs to know which old keys to delete.
    ListCountLoaded = i;
    LabSel->setCaption(SelectedSizeText());
    ListClickEnabled = true;
}

void FrmList::SaveFavorList()
{
    ISettingsStore& store = settingsStore();
    // Written once, whole: never a list with its old keys gone and only some new ones.
    SettingsBatch batch(store);
    // With 3 entries loaded, keys 0 to 3 are deleted, the last being the one where the load
    // stopped. An error on one key does not keep the others from being handled.
    for (int i = 0; i <= ListCountLoaded; ++i)
        vb::ignoringErrors([&] { store.DeleteSetting(kSection, QString::number(i)); });
    for (int i = 0; i < ListImage->ListCount(); ++i)
        vb::ignoringErrors([&] { store.SaveSetting(kSection, QString::number(i), ListImage->List(i)); });
    // An error here is swallowed, so the caller gets no sign of a list that was not written.
    vb::ignoringErrors([&] { batch.commit(); });
}

QString FrmList::SelectedSizeText() const
{
    double total = 0;
    for (int i = 0; i < ListImage->ListCount(); ++i) {
        if (!ListImage->Selected(i))
            continue;
        const QString file = ListImage->List(i);
        // Entries whose file is gone, or that name a folder, count as nothing.
        if (vb::isRegularFile(file))
            total += static_cast<double>(vb::FileLen(file));
    }
    // Nothing checked, or only missing and empty files: the label stays blank.
    if (total == 0)
        return QString();
    // Kilobytes cut to two decimals: 1500 bytes give 146 / 100 = 1.46, and 1000 bytes give 0.97,
    // which is below 1 and so is shown in bytes.
    const double k = std::floor(total / 10.24) / 100;
    QString size;
    if (k < 1) {
        size = QString::number(static_cast<qint64>(total)) + QLatin1Char(' ') + GetMsg(100, QStringLiteral("bytes"));
    } else {
        // Any remaining fraction counts as a full kilobyte, so 1.46 is shown as 2 K.
        const double whole = std::floor(k) < k ? std::floor(k) + 1 : k;
        QString s = QString::number(static_cast<qint64>(whole));
        // The positions count from the right and allow for the dots already put in: 1234567
        // becomes 1234.567 at 3, then 1.234.567 at 7, and is too short for 11.
        for (int n : {3, 7, 11})
            if (s.size() > n)
                s.insert(s.size() - n, QLatin1Char('.'));
        size = s + QStringLiteral(" K");
    }
    return GetMsg(50, QStringLiteral("Size of selected files :")) + QLatin1Char(' ') + size;
}

float FrmList::rowMeasure() const
{
    // The form's font at the list's font size stands in for the height of a row. The result is in
    // twips, like the mouse and control positions it is combined with.
    QFont f = font();
    f.setPointSizeF(ListImage->FontSize());
    return vb::pxToTwips(QFontMetrics(f).height());
}

// --- the window ---

void FrmList::Form_Load()
{
    setCaption(QStringLiteral(" Vedral "));
    // Placed just right of the main window; without one the form keeps its position.
    if (MainWindow* m = mainIfLoaded())
        setLeft(m->Left() + m->Width() + 150);
    SetCaptions(*this);
    // Must follow SetCaptions, since the widths are measured from the button texts.
    fitButtons();
    SetToolTips(*this, G().ShowTips ? -1 : 0);
    HelpContextID = 103;
    if (MainWindow* m = mainIfLoaded())
        setTop(m->Top() + 470);
    // Disabled before LoadFavorList, which enables them again when it finds an entry. In the other
    // order a filled list would come up with dead buttons.
    cmdRemove->setEnabled_(false);
    cmdAll->setEnabled_(false);
    cmdSave->setEnabled_(false);
    LoadFavorList();
    vb::DoEvents();
}

bool FrmList::event(QEvent* e)
{
    // A caption changed by a later localisation (F2 in the main window).
    if (e->type() == QEvent::LayoutRequest)
        fitButtons();
    // The base class still gets the event, as the fitting only adds to its work.
    return vb::Form::event(e);
}

void FrmList::fitButtons()
{
    vb::CommandButton* row[] = {cmdSave, cmdMove, cmdDel, cmdAll, cmdRemove};
    constexpr float first = 480, design = 915, gap = 75;
    float need[5], total = 0;
    bool fits = true;
    for (int i = 0; i < 5; ++i) {
        QString text = row[i]->Caption();
        // The "&" marks the access key and is not drawn, so it must not count in the width.
        text.remove(QLatin1Char('&'));
        // The 8 pixels leave a margin around the text; everything after this is in twips.
        need[i] = vb::pxToTwips(row[i]->fontMetrics().horizontalAdvance(text) + 8);
        fits = fits && need[i] <= design;
        total += need[i];
    }
    float widths[5];
    if (fits) {
        // When every text fits, the design layout results: 480 + 915 + 75 = 1470 for the second
        // button, then 2460, 3450 and 4440, as in createControls.
        std::fill(std::begin(widths), std::end(widths), design);
    } else {
        // The row may reach the list's right edge; what is left over is shared out evenly.
        const float room = (ListImage->Left() + ListImage->Width()) - first - 4 * gap;
        // With the list ending at 5610, room is 5610 - 480 - 300 = 4830. Texts needing 4330 get
        // 100 extra each; texts needing 6000 are scaled down, so one of 1200 gets 966.
        const float spare = std::max(0.0f, room - total) / 5;
        for (int i = 0; i < 5; ++i)
            widths[i] = total > room ? need[i] * room / total : need[i] + spare;
    }
    float left = first;
    for (int i = 0; i < 5; ++i) {
        // Widths are rounded down, so the sum cannot push the row past the list's right edge.
        row[i]->Move(left, row[i]->Top(), std::floor(widths[i]), row[i]->Height());
        left += std::floor(widths[i]) + gap;
    }
}

void FrmList::Form_QueryUnload(int& Cancel, int UnloadMode)
{
    (void)UnloadMode;
    hide();
    G().ListWindowOpen = false;
    // Refusing the unload keeps the entries and their checks for the next time the window is
    // shown. Only with AppClosing set may the form really go.
    if (!G().AppClosing)
        Cancel = 1;
}

void FrmList::Form_KeyDown(int& KeyCode, int Shift)
{
    if (KeyCode == 27 || (KeyCode == 115 && Shift == 4))
        hide();
}

void FrmList::Form_MouseMove(int, int, float, float) { vb::Screen().setMousePointer(0); }

void FrmList::Check1_Click()
{
    // Without this each change of a row could run ListImage_Click, which may set Check1 again in
    // the middle of the loop.
    ListClickEnabled = false;
    const bool on = Check1->Value() == 1;
    setBatchButtons(on);
    for (int i = 0; i < ListImage->ListCount(); ++i)
        ListImage->setSelected(i, on);
    LabSel->setCaption(SelectedSizeText());
    ListClickEnabled = true;
}

void FrmList::ListImage_Click()
{
    if (!ListClickEnabled)
        return;
    const float h = rowMeasure();
    // Where the clicked row lies within the form, kept for mnuRename_Click to place its box. Row 5
    // with row 2 on top counts as 4, so a measure of 200 gives 4 * 1.134 * 200 + 600 + 155 =
    // 1662.2.
    ClickedRowTop =
        static_cast<float>((ListImage->ListIndex() - ListImage->TopIndex() + 1) * 1.134 * h + ListImage->Top() + 155);
    ListClickIndex = ListImage->ListIndex();
    cmdRemove->setEnabled_(true);
    // Check1 follows only the two extremes: off with no entry checked, on with all of them. In
    // between it keeps its last value.
    const int n = ListImage->SelCount();
    if (n == 0) {
        setBatchButtons(false);
        Check1->setValue(0);
    } else {
        setBatchButtons(true);
        if (n == ListImage->ListCount())
            Check1->setValue(1);
    }
    LabSel->setCaption(SelectedSizeText());
}

void FrmList::ListImage_MouseDown(int Button, int, float, float)
{
    // Opens for the buttons other than the left one, and not while IndexLoading is -1. The popup's
    // commands act on ListClickIndex, which ListImage_Click sets, not on the pointer's position
    // here.
    if (Button > 1 && G().IndexLoading != -1)
        PopupMenu(SFPopup, menu(QStringLiteral("mnuOpen")), this);
}

void FrmList::ListImage_MouseMove(int, int, float, float Y)
{
    const int h = static_cast<int>(std::lround(rowMeasure()));
    // Guards the division below against a measure that rounds to zero.
    if (h <= 0)
        return;
    // The row within the visible part, to which the scrolled-off rows are added: Y 650 at a height
    // of 200 is row 3, and with row 10 on top it is entry 13.
    int row = static_cast<int>(std::lround(Y)) / h;
    if (ListImage->TopIndex() >= 0)
        row += ListImage->TopIndex();
    const QString p = ListImage->List(row);
    // Only paths of more than 40 characters get a tip; the empty text takes away the one left from
    // another row.
    ListImage->setToolTipText(row >= 0 && row < ListImage->ListCount() && p.size() > 40 ? p : QString());
}

void FrmList::cmdRemove_Click()
{
    if (!clickedValid())
        return;
    // Copied before the removal, because the path is still needed for the index mark.
    const QString p = ListImage->List(ListClickIndex);
    // The file on show is no longer in the list, so it can be added again.
    if (p == shownPath())
        if (MainWindow* m = mainIfLoaded())
            m->cmdAdd->setEnabled_(true);
    ListImage->RemoveItem(ListClickIndex);
    ListClickIndex = ListImage->ListIndex();
    MarkInIndex(p, false);
    if (ListImage->ListCount() == 0)
        disableAllForEmpty();
    LabSel->setCaption(SelectedSizeText());
}

void FrmList::cmdAll_Click()
{
    if (MsgBox(GetMsg(10309, QStringLiteral("Clear List ?")), 292) != vbYes)
        return;
    // The marks go first, as Clear loses the paths they are found by.
    for (int i = 0; i < ListImage->ListCount(); ++i)
        MarkInIndex(ListImage->List(i), false);
    ListImage->Clear();
    disableAllForEmpty();
    if (MainWindow* m = mainIfLoaded())
        m->cmdAdd->setEnabled_(true);
    LabSel->setCaption(QString());
}

// --- batch commands and the entry popup ---

bool FrmList::askMissing(int index, bool touchPointer)
{
    const QString p = ListImage->List(index);
    // The callers may have set the wait pointer, which should not stand over a question.
    if (touchPointer)
        vb::Screen().setMousePointer(0);
    MsgBox(GetMsg(1022, QStringLiteral("File Not Found !")) + kCrLf2 + p, 16);
    if (MsgBox(GetMsg(1026, QStringLiteral("Remove from list ?")) + kCrLf2 + p, 36) == vbYes) {
        // The next entry moves into this index. A caller looping over the list must therefore stay
        // on it when true comes back.
        ListImage->RemoveItem(index);
        return true;
    }
    return false;
}

QString FrmList::chooseFolder(int msg, const QString& def)
{
    QString folder = fileDialogs().BrowseForFolder(this, GetMsg(msg, def));
    // Empty means no folder was chosen. Otherwise the result ends in "/", so a file name can be
    // appended directly: "/a/b" becomes "/a/b/".
    if (folder.isEmpty())
        return folder;
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

void FrmList::cmdSave_Click()
{
    if (!hasChecked())
        return;
    try {
        const QString folder = chooseFolder(384, QStringLiteral("Choose the folder where to COPY selected files"));
        if (folder.isEmpty())
            return;
        vb::Screen().setMousePointer(11);
        // The count is read anew on each turn because askMissing can shorten the list. If entry 1
        // is removed, the old entry 2 takes its place and --j makes the loop look at 1 again.
        for (int j = 0; j < ListImage->ListCount(); ++j) {
            if (!ListImage->Selected(j))
                continue;
            if (FileExists(ListImage->List(j)))
                CopyThisFile(ListImage->List(j), folder);
            else if (askMissing(j, true))
                --j;
        }
        // Reached only when the loop ran through; an exception leaves the former folder in place.
        G().SaveFolder = FolderOf(folder);
    } catch (const std::exception&) {
    }
    // Also the way out after an exception, so the wait pointer never outlasts the command.
    vb::Screen().setMousePointer(0);
}

void FrmList::cmdMove_Click()
{
    if (!hasChecked())
        return;
    // Turns on once the user has agreed to a replacement. From the next entry on, an exception
    // costs only that entry; before that it ends the whole command.
    bool trapB = false;
    bool movedFromCurrent = false;
    try {
        const QString folder = chooseFolder(385, QStringLiteral("Choose the folder where to MOVE selected files"));
        if (folder.isEmpty()) {
            vb::Screen().setMousePointer(0);
            return;
        }
        vb::Screen().setMousePointer(11);
        for (int j = 0; j < ListImage->ListCount(); ++j) {
            if (!ListImage->Selected(j))
                continue;
            const QString p = ListImage->List(j);
            // A result of 3 means that the missing entry was removed, so the loop must look at
            // index j again.
            auto step = [&]() -> int { // 0 go on, 1 skip, 2 end
                if (!FileExists(p))
                    return askMissing(j, true) ? 3 : 1;
                const QString t = folder + FileNameOf(p);
                // Already there, also through a linked folder or as a link to that very file.
                if (t == p || SameFile(t, p))
                    return 1;
                bool replace = false;
                if (FileExists(t)) {
                    vb::Screen().setMousePointer(0);
                    const int a = MsgBox(QStringLiteral("file : ") + t + kCrLf2 +
                                             GetMsg(1020, QStringLiteral("ALREADY EXISTING ... REPLACE ?")),
                                         291);
                    if (a == vbCancel)
                        return 2;
                    if (a == vbNo)
                        return 1;
                    trapB = true;
                    replace = true;
                    vb::DoEvents();
                }
                // A player still holding the file has to let go before it is moved.
                ReleaseMovieFile(p);
                // The existing file goes only when the move itself replaces it; a failed move is reported
                // and its entry keeps naming the file where it still is.
                if (MoveThisFile(p, t, replace) != FileOutcome::Done)
                    return 1;
                // The entry is renamed in place, so it keeps its row.
                ListImage->setList(j, t);
                if (FolderOf(p) == G().CurFolder)
                    movedFromCurrent = true;
                return 0;
            };
            int r = 0;
            if (trapB) {
                // When step throws, r keeps its 0 and the loop goes on with the next entry.
                try {
                    r = step();
                } catch (const std::exception&) {
                }
            } else {
                r = step();
            }
            // Cancel ends the whole command. Entries moved so far keep their new paths, and the
            // pointer was set back before the question.
            if (r == 2)
                return;
            if (r == 3)
                --j;
        }
    } catch (const std::exception&) {
        vb::Screen().setMousePointer(0);
        return;
    }
    // Done once after the loop, however many files left the current folder.
    if (movedFromCurrent)
        refreshMain();
    vb::Screen().setMousePointer(0);
}

void FrmList::cmdDel_Click()
{
    if (!hasChecked())
        return;
    // The files are gathered first and recycled in one call. Whether each is really gone is
    // checked afterwards, so the entry of a file that stayed remains in the list.
    QStringList doomed;
    for (int j = 0; j < ListImage->ListCount(); ++j) {
        if (!ListImage->Selected(j))
            continue;
        const QString p = ListImage->List(j);
        if (FileExists(p)) {
            ReleaseMovieFile(p);
            doomed << p;
            vb::DoEvents();
        } else if (askMissing(j, true)) {
            --j;
        }
    }
    if (!doomed.isEmpty())
        RecycleFiles(doomed);
    bool refresh = false, shownDeleted = false;
    for (int j = 0; j < ListImage->ListCount(); ++j) {
        const QString p = ListImage->List(j);
        if (doomed.contains(p) && !FileExists(p)) {
            ListImage->RemoveItem(j);
            --j;
            if (FolderOf(p) == G().CurFolder)
                refresh = true;
            // Noted before the refresh, while shownPath() still gives the file that was on show.
            if (p == shownPath())
                shownDeleted = true;
        }
    }
    if (refresh && mainIfLoaded()) {
        refreshMain();
        // Blanking comes after the refresh, so it has the last word over whatever that put on the
        // viewer.
        if (shownDeleted)
            blankMainViewer();
    }
    if (ListImage->ListCount() == 0)
        disableAllForEmpty();
    vb::DoEvents();
    LabSel->setCaption(SelectedSizeText());
    if (G().CycleOn)
        if (MainWindow* m = mainIfLoaded()) {
            // The timer counts in milliseconds: 5 seconds become 5000.
            m->TimerImage->setInterval(G().SlideSeconds * 1000);
            m->TimerImage->setEnabled(true);
        }
    // Called only to hide the window. No unload is under way, so the answer in cancel is dropped.
    vb::ignoringErrors([&] {
        int cancel = 0;
        Form_QueryUnload(cancel, vb::vbFormCode);
    });
}

void FrmList::mnuOpen_Click()
{
    if (!clickedValid())
        return;
    const QString p = ListImage->List(ListClickIndex);
    if (FileExists(p)) {
        mainWindow().Mostra_Image(false, p, QString(), true, 0);
        vb::ignoringErrors([] { mainWindow().activateWindow(); });
    } else {
        // No wait pointer was set on this path, so the pointer is left alone.
        askMissing(ListClickIndex, false);
    }
}

void FrmList::mnuSave_Click()
{
    if (!clickedValid())
        return;
    try {
        const QString folder = chooseFolder(384, QStringLiteral("Choose the folder where to COPY selected files"));
        if (folder.isEmpty())
            return;
        vb::Screen().setMousePointer(11);
        const QString p = ListImage->List(ListClickIndex);
        if (FileExists(p)) {
            CopyThisFile(p, folder);
            G().SaveFolder = FolderOf(folder);
            // The copy has landed in the folder on show, and the main window must read it again to
            // list it.
            if (G().SaveFolder == G().CurFolder)
                refreshMain();
        } else {
            askMissing(ListClickIndex, true);
        }
    } catch (const std::exception&) {
    }
    vb::Screen().setMousePointer(0);
}

void FrmList::mnuMove_Click()
{
    if (!clickedValid())
        return;
    const QString p = ListImage->List(ListClickIndex);
    const MoveOutcome result = MoveFileTo(p, this);
    if (!result.moved() || !clickedValid())
        return;
    // Only after a completed move, so a cancelled or failed one leaves the entry naming the old
    // path.
    ListImage->setList(ListClickIndex, result.path);
    if (FolderOf(p) == G().CurFolder)
        refreshMain();
}

void FrmList::mnuRename_Click()
{
    if (!clickedValid())
        return;
    vb::DoEvents();
    setEnabled(false);
    const QString p = ListImage->List(ListClickIndex);
    // RenameText carries the value both ways: the full path goes in, and what it holds after the
    // modal box is the new name, with empty meaning no rename.
    G().RenameText = p;
    TechRen& box = techRen();
    // Lays the box over the clicked row, using the position ListImage_Click worked out.
    box.setTop(Top() + ClickedRowTop - 100);
    box.setLeft(Left() + ListImage->Left() + 300);
    box.setHeight(270);
    box.setWidth(ListImage->Width() - 270);
    box.txtFile->setFontSize(8);
    box.txtFile->setHeight(270);
    box.txtFile->setWidth(box.Width());
    box.Show(vb::vbModal);
    vb::DoEvents();
    setEnabled(true);
    const QString text = G().RenameText;
    if (text.isEmpty())
        return;
    // A plain name renames the file in its own folder.
    const QString t = text.contains(QLatin1Char('/')) ? text : vb::joinPath(vb::parentFolder(p), text);
    ReleaseMovieFile(p);
    const FileOutcome outcome = RenameThisFile(p, t);
    vb::DoEvents();
    // A refused rename leaves the entry naming its own file.
    if (outcome != FileOutcome::Done || !clickedValid())
        return;
    ListImage->setList(ListClickIndex, t);
    // The new path may already stand in another row, and that row goes. Each removal above the
    // clicked one moves it up: clicked row 4 with a duplicate at 1 becomes 3.
    for (int i = ListImage->ListCount() - 1; i >= 0; --i)
        if (i != ListClickIndex && ListImage->List(i) == t) {
            ListImage->RemoveItem(i);
            if (i < ListClickIndex)
                --ListClickIndex;
        }
    refreshMain();
}

void FrmList::mnuDelete_Click()
{
    if (!clickedValid())
        return;
    const QString p = ListImage->List(ListClickIndex);
    if (FileExists(p)) {
        ReleaseMovieFile(p);
        RecycleFiles(QStringList{p});
        // Asked again because recycling may leave the file where it is; the entry then stays too.
        if (!FileExists(p)) {
            ListImage->RemoveItem(ListClickIndex);
            if (FolderOf(p) == G().CurFolder) {
                refreshMain();
                if (p == shownPath())
                    blankMainViewer();
            }
        }
    } else {
        askMissing(ListClickIndex, true);
    }
}

void FrmList::SFInfo_Click()
{
    if (!clickedValid())
        return;
    const QString p = ListImage->List(ListClickIndex);
    // A missing file is only reported here, without the offer to remove its entry that askMissing
    // makes.
    if (!FileExists(p)) {
        vb::Screen().setMousePointer(0);
        MsgBox(GetMsg(1022, QStringLiteral("File Not Found !")) + kCrLf2 + p, 272);
        return;
    }
    ShowFileInfo(p, QString(), TypeKeyRule(p));
}

} // namespace vedral

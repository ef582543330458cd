/*
 * Runs a frameless window that covers the screen and shows either the main window's picture,
 * scaled to fit, or the current file in a browser control while animation is on. It keeps no
 * picture list of its own: the file, the modes and the slideshow timer belong to the global state
 * and the main window, so a key step asks the main window to change the picture and then draws
 * again from the result. Drawing stops the slideshow timer first and starts it again at the end if
 * the show is on. Closing goes through Unload, whose handler brings the main window back, and the
 * popup's commands act largely on the main window or its player.
 */
#include "view/frmFull.h"

#include "core/FileOps.h"
#include "core/Localize.h"
#include "core/MainWindow.h"
#include "core/Messages.h"
#include "core/State.h"
#include "core/WindowSeam.h"
#include "core/clsCommonDialog.h"
#include "platform/MessageBoxes.h"
#include "platform/PopupMenus.h"
#include "platform/ShellLauncher.h"
#include "runtime/CheckBox.h"
#include "runtime/CommandButton.h"
#include "runtime/FileSystem.h"
#include "runtime/Globals.h"
#include "runtime/ImageBox.h"
#include "runtime/Keys.h"
#include "runtime/MediaPlayer.h"
#include "runtime/Timer.h"
#include "runtime/VbError.h"
#include "runtime/WebBrowser.h"

#include <QPalette>

namespace vedral {

using vb::ignoringErrors;

namespace {
// Mouse buttons as the handlers receive them.
constexpr int RightButton = 2, MiddleButton = 4;
// The one reference behind frmFull() and frmFullLoaded(). Form_KeyDown also compares it with this,
// to notice that the window it runs in is no longer the current one.
vb::FormRef<FrmFull> g_frmFull;

// Built from the globals on each call, so it follows whatever file the main window has moved on
// to.
QString shownFile() { return vb::joinPath(G().CurFolder, G().CurFile); }
} // namespace

FrmFull& frmFull() { return g_frmFull(); }
bool frmFullLoaded() { return g_frmFull.IsLoaded(); }

FrmFull::FrmFull() : vb::Form(QStringLiteral("frmFull"))
{
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    // The form's Form_KeyDown gets the keys ahead of the child control that has the focus.
    KeyPreview = true;
    // The system's button-shadow colour, as the window was drawn behind its picture.
    setAutoFillBackground(true);
    QPalette pal = palette();
    // The Window role is the one autoFillBackground paints with, so it takes over the Dark colour
    // in this window's own copy of the palette.
    pal.setColor(QPalette::Window, pal.color(QPalette::Dark));
    setPalette(pal);

    WebBrowser1 = new WebBrowser(this);
    WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
    WebBrowser1->setToolTipText(QStringLiteral("Press Escape to Exit"));
    WebBrowser1->hide();

    ImgEgg = new vb::ImageBox(this);
    ImgEgg->setObjectName(QStringLiteral("ImgEgg"));
    ImgEgg->setStretch(true);
    ImgEgg->hide();
    // A press on the picture lands on the control, not on the form behind it, so the control needs
    // its own handlers for leaving and for the popup.
    ImgEgg->DblClick = [this] { ImgEgg_DblClick(); };
    ImgEgg->MouseDown = [this](int b, int s, float x, float y) { ImgEgg_MouseDown(b, s, x, y); };

    createMenus();
}

FrmFull::~FrmFull() = default;

// The item names are keys. The mouse handlers look items up by them and use the result unchecked,
// and several must match the main window's names, because visibility is copied and clicks are
// passed on by name.
void FrmFull::createMenus()
{
    auto add = [this](const char* name, const char* caption, std::function<void()> click = {}) -> vb::MenuItem& {
        vb::MenuItem& m = SFPOPUP.add(QString::fromLatin1(name), QString::fromLatin1(caption));
        m.Click = std::move(click);
        return m;
    };
    // The zoom, fit and full-size items leave full screen first, then act as the main window's own items.
    auto leaving = [this](const char* name) {
        // The main window's item is looked up at the click, not now. If it is missing or has no
        // handler, the click just leaves full screen.
        return [this, item = QString::fromLatin1(name)] {
            Unload();
            if (vb::MenuItem* theirs = mainWindow().menu(item); theirs && theirs->Click)
                theirs->Click();
        };
    };
    add("mnuNormal", "Restore ", [this] { mnuNormal_Click(); });
    add("mnuSepGif", "-");
    add("mnuAnim", "GIF Animate", [this] { mnuAnim_Click(); });
    add("mnuSepp", "-");
    add("mnuPlay", "Play/Pause", [this] { mnuPlay_Click(); });
    add("mnuStop", "Stop", [this] { mnuStop_Click(); });
    add("mnuSep0", "-");
    add("mnuSave", "Copy to ..", [this] { mnuSave_Click(); });
    add("mnuPrint", "Print", [this] { mnuPrint_Click(); });
    add("mnuShellOpen", "Shell Open", [this] { mnuShellOpen_Click(); });
    add("mnuShellEdit", "Shell Edit", [this] { mnuShellEdit_Click(); });
    add("mnusepX", "-");
    // Unlike the zoom items, these call the main window without unloading this one first.
    add("mnuAdd", "Add to list", [] { mainWindow().cmdAdd_Click(); });
    add("mnuRemove", "Remove from list", [] { mainWindow().mnuRemove_Click(); });
    add("mnusep", "-");
    add("mnuWall", "Set as Wallpaper", [] { mainWindow().mnuWall_Click(); });
    add("mnuRemoveWall", "Remove Wallpaper", [] { mainWindow().mnuRemoveWall_Click(); });
    add("mnusepw", "-");
    vb::MenuItem& zoom = add("mnuZoom", "Zoom");
    const std::pair<const char*, const char*> zooms[] = {
        {"mnu10", "10 %"},   {"mnu25", "25 %"},   {"mnu50", "50 %"},   {"mnu75", "75 %"},
        {"mnu100", "100 %"}, {"mnu125", "125 %"}, {"mnu150", "150 %"}, {"mnu175", "175 %"},
        {"mnu200", "200 %"}, {"mnu300", "300 %"}, {"mnu400", "400 %"}, {"mnu800", "800 %"},
    };
    // The same name serves both windows: a click on mnu150 here unloads the window and then runs
    // the click of the main window's mnu150.
    for (const auto& [name, caption] : zooms)
        zoom.add(QString::fromLatin1(name), QString::fromLatin1(caption)).Click = leaving(name);
    add("mnuFull", "Full size", leaving("mnuFull"));
    add("mnufit", "Fit window", leaving("mnufit"));
}

void FrmFull::Form_Load()
{
    // The scaling in MostraFullImage measures against this window's size, so it has to cover the
    // screen before a picture is drawn.
    Move(0, 0, vb::Screen().Width(), vb::Screen().Height());
    SetCaptions(*this);
}

void FrmFull::Form_Unload(int& /*Cancel*/)
{
    G().FullScreenOn = false;
    // While the application closes, the main window must not be shown again.
    if (!G().AppClosing) {
        MainWindow& m = mainWindow();
        m.Show();
        // An error in setting the focus is ignored, so that the index window still comes back.
        ignoringErrors([&] { m.cmdTrucco->SetFocus(); });
        if (G().IndexOpen)
            windowSeam().showIndexWindow(true);
    }
    // Lets the pending events run before the caller goes on, for instance before a zoom item
    // clicks its counterpart in the main window.
    vb::DoEvents();
}

// The interval is cleared along with the timer, so a restart has to set both again, as the end of
// MostraFullImage does.
void FrmFull::stopSlideshow()
{
    MainWindow& m = mainWindow();
    m.TimerImage->setInterval(0);
    m.TimerImage->setEnabled(false);
}

void FrmFull::MostraFullImage()
{
    // The DoEvents calls below let timer events through; with the timer off, no slide change can
    // start in the middle of the drawing.
    stopSlideshow();
    MainWindow& m = mainWindow();
    try {
        ImgEgg->hide();
        WebBrowser1->hide();
        if (G().AnimOn) {
            ImgEgg->hide();
            WebBrowser1->Move(0, 0, Width(), Height());
            WebBrowser1->NavigateTo(shownFile());
            WebBrowser1->show();
        } else {
            // Stretch is off while the picture is assigned so that the control takes the picture's
            // natural size. The factors below are computed from that size.
            ImgEgg->setStretch(false);
            ImgEgg->setPicture(m.ImgEgg->Picture());
            const vb::Picture& pic = ImgEgg->Picture();
            ImgEgg->setToolTipText(QStringLiteral(" %1  (%2 x %3)  %4 ")
                                       .arg(G().CurFile)
                                       .arg(pic.widthPx())
                                       .arg(pic.heightPx())
                                       .arg(G().CurSizeText));
            // Also keeps the divisions below from a zero size. The throw lands in the catch at the
            // end of this method, and the picture stays hidden.
            if (ImgEgg->Width() <= 0 || ImgEgg->Height() <= 0)
                throw vb::VbError(481); // invalid picture: nothing to scale
            const double fx = double(Width()) / ImgEgg->Width();
            const double fy = double(Height()) / ImgEgg->Height();
            // The smaller factor keeps the whole picture visible. A 400 by 300 picture in a 1920
            // by 1080 window gives fx 4.8 and fy 3.6, so it becomes 1440 by 1080 and is centred at
            // Left 240, Top 0.
            const double f = fy < fx ? fy : fx; // small pictures are enlarged too
            if (f > 0) {
                ImgEgg->Move(0, 0, float(ImgEgg->Width() * f), float(ImgEgg->Height() * f));
                ImgEgg->setStretch(true);
                vb::DoEvents();
                Centra_Image(ImgEgg);
            }
            ImgEgg->show();
            vb::DoEvents();
        }
    } catch (...) {
    }
    // Reached after a failed drawing too, so one bad picture neither leaves a busy pointer nor
    // ends the slideshow.
    ignoringErrors([] { vb::Screen().setMousePointer(vb::vbDefault); });
    ignoringErrors([this] { SetFocus(); });
    if (G().CycleOn) {
        // Seconds to milliseconds: 5 becomes 5000. The time starts after the drawing, so a slow
        // picture still gets its full turn.
        m.TimerImage->setInterval(G().SlideSeconds * 1000);
        m.TimerImage->setEnabled(true);
    }
}

void FrmFull::Centra_Image(vb::Control<QWidget>* Ctl)
{
    // Each axis is decided alone: a control 1000 wide and 1200 high in a window of 1600 by 900
    // goes to Left 300, Top 0.
    Ctl->setLeft(Ctl->Width() > Width() ? 0 : (Width() - Ctl->Width()) / 2);
    Ctl->setTop(Ctl->Height() > Height() ? 0 : (Height() - Ctl->Height()) / 2);
}

void FrmFull::Form_KeyDown(int& KeyCode, int /*Shift*/)
{
    if (KeyCode == vb::vbKeyEscape) {
        Unload();
        return;
    }
    if (KeyCode == vb::vbKeyPageUp || KeyCode == vb::vbKeyUp) {
        mainWindow().Mostra_Image(true, QString(), QString(), false, 0);
        // KeyCode is passed by reference; zero marks the key as used.
        KeyCode = 0;
    } else if (KeyCode == vb::vbKeySpace || KeyCode == vb::vbKeyDown || KeyCode == vb::vbKeyPageDown) {
        mainWindow().Mostra_Image(false, QString(), QString(), false, 0);
        KeyCode = 0;
    }
    // A step may have left full screen (a movie, or the window unloaded meanwhile).
    if (!G().MovieShown && frmFullLoaded() && g_frmFull.get() == this)
        MostraFullImage();
}

void FrmFull::Form_MouseDown(int Button, int /*Shift*/, float /*X*/, float /*Y*/)
{
    if (Button != RightButton && Button != MiddleButton)
        return;
    // The popup opens over a still picture. Nothing here restarts the show; that is left to a
    // later MostraFullImage while CycleOn is set.
    stopSlideshow();
    vb::Screen().setMousePointer(vb::vbDefault);
    const bool gif = G().ShownType == QLatin1String("GIF");
    menu(QStringLiteral("mnuAnim"))->Visible = gif;
    menu(QStringLiteral("mnuSepGif"))->Visible = gif;
    if (gif)
        menu(QStringLiteral("mnuAnim"))->Checked = G().AnimOn;
    PopupMenu(SFPOPUP, menu(QStringLiteral("mnuNormal")), this);
}

void FrmFull::ImgEgg_MouseDown(int Button, int /*Shift*/, float /*X*/, float /*Y*/)
{
    // With animation on, the browser control is on show in place of the picture.
    if ((Button != RightButton && Button != MiddleButton) || G().AnimOn)
        return;
    stopSlideshow();
    vb::Screen().setMousePointer(vb::vbDefault);
    MainWindow& m = mainWindow();
    // The shell items take over the visibility that the main window's items have at this moment;
    // an item absent from either menu is left as it is.
    for (const char* n : {"mnuShellEdit", "mnuShellOpen"}) {
        const QString name = QString::fromLatin1(n);
        if (vb::MenuItem* mine = menu(name))
            if (vb::MenuItem* theirs = m.menu(name))
                mine->Visible = theirs->Visible;
    }
    const bool movie = G().MovieShown;
    for (const char* n : {"mnuPlay", "mnuStop", "mnuSepp"})
        menu(QString::fromLatin1(n))->Visible = movie;
    if (movie) {
        const int state = m.MediaPlayer1->PlayerState();
        menu(QStringLiteral("mnuPlay"))->Enabled = true;
        menu(QStringLiteral("mnuStop"))->Enabled = state == 1 || state == 2;
    }
    const bool gif = G().ShownType == QLatin1String("GIF");
    menu(QStringLiteral("mnuAnim"))->Visible = gif;
    menu(QStringLiteral("mnuSepGif"))->Visible = gif;
    if (gif)
        menu(QStringLiteral("mnuAnim"))->Checked = m.chkAnim->Value() == 1;
    PopupMenu(SFPOPUP, menu(QStringLiteral("mnuNormal")), this);
}

void FrmFull::Form_DblClick() { Unload(); }
void FrmFull::ImgEgg_DblClick() { Unload(); }
void FrmFull::mnuNormal_Click() { Unload(); }

// Goes through the main window's check box; AnimOn is only read here, to choose the opposite
// value.
void FrmFull::mnuAnim_Click() { mainWindow().chkAnim->setValue(G().AnimOn ? 0 : 1); }

void FrmFull::mnuPlay_Click()
{
    MainWindow& m = mainWindow();
    ignoringErrors([&] {
        if (m.MediaPlayer1->PlayerState() == 2)
            m.MediaPlayer1->PausePlay();
        else
            m.MediaPlayer1->StartPlay();
    });
    // Stop is enabled in both menus, so that they agree whichever window opens its popup next.
    menu(QStringLiteral("mnuStop"))->Enabled = true;
    if (vb::MenuItem* s = m.menu(QStringLiteral("mnuStop")))
        s->Enabled = true;
}

void FrmFull::mnuStop_Click()
{
    MainWindow& m = mainWindow();
    ignoringErrors([&] {
        m.MediaPlayer1->StopPlay();
        // Rewinds after the stop, so that the next play starts from the beginning.
        m.MediaPlayer1->setPlayPosition(0);
    });
    for (vb::MenuItem* root : {&SFPOPUP, &m.SFPOPUP}) {
        if (vb::MenuItem* p = root->find(QStringLiteral("mnuPlay")))
            p->Enabled = true;
        if (vb::MenuItem* s = root->find(QStringLiteral("mnuStop")))
            s->Enabled = false;
    }
}

// The plain copy: its dialog belongs to this window (the main window stays behind it), opens in the browsed
// folder and proposes the name; nothing is remembered or reloaded.
void FrmFull::mnuSave_Click()
{
    auto& g = G();
    MainWindow& m = mainWindow();
    m.PauseSlideshow();
    try {
        clsCommonDialog dlg;
        dlg.setDialogTitle(GetMsg(383, QStringLiteral("Select destination path for file copy")));
        dlg.CancelError = true;
        dlg.InitDir = g.CurFolder;
        dlg.Flags = 0;
        dlg.Filter = g.OpenFilter;
        dlg.FilterIndex = 1;
        dlg.FileName = g.CurFile;
        dlg.setParent(this);
        // A cancel leaves the slideshow stopped.
        if (!dlg.ShowOpen())
            return;
        const QString target = StripNull(dlg.FileName);
        if (!target.isEmpty())
            CopyThisFile(shownFile(), target);
    } catch (const vb::VbError& e) {
        // An error without a description ends the copy silently. Either way the return skips the
        // restart, so the slideshow stays stopped.
        if (!e.description().isEmpty())
            MsgBox(e.description(), 0);
        return;
    }
    // Reached after a copy, and also when the dialog returned an empty name and nothing was
    // copied.
    m.RestartSlideshow();
}

void FrmFull::mnuShellOpen_Click()
{
    const QString path = shownFile();
    ignoringErrors([&] { shellLauncher().ShellExecute(QStringLiteral("open"), path); });
}

void FrmFull::mnuShellEdit_Click()
{
    const QString path = shownFile();
    ignoringErrors([&] { shellLauncher().ShellExecute(QStringLiteral("edit"), path); });
}

} // namespace vedral

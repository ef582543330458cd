#include "view/frmFull.h"

#include "core/FileOps.h"
#include "core/Localize.h"
#include "core/Messages.h"
#include "core/State.h"
#include "core/WindowSeam.h"
#include "core/clsCommonDialog.h"
#include "mainwindow/frmMain.h"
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
vb::FormRef<FrmFull> g_frmFull;

QString shownFile() { return vb::joinPath(G().CurFolder, G().CurFile); }
} // namespace

FrmFull& frmFull() { return g_frmFull(); }
bool frmFullLoaded() { return g_frmFull.IsLoaded(); }

FrmFull::FrmFull() : vb::Form(QStringLiteral("frmFull"))
{
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    KeyPreview = true;
    // The system's button-shadow colour, as the window was drawn behind its picture.
    setAutoFillBackground(true);
    QPalette pal = palette();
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
    ImgEgg->DblClick = [this] { ImgEgg_DblClick(); };
    ImgEgg->MouseDown = [this](int b, int s, float x, float y) { ImgEgg_MouseDown(b, s, x, y); };

    createMenus();
    registerMenuLookup(QStringLiteral("frmFull"), [this](const QString& n) { return menu(n); });
}

FrmFull::~FrmFull() = default;

void FrmFull::createMenus()
{
    auto add = [this](const char* name, const char* caption, std::function<void()> click = {}) -> vb::MenuItem& {
        vb::MenuItem& m = SFPOPUP.add(QString::fromLatin1(name), QString::fromLatin1(caption));
        m.Click = std::move(click);
        return m;
    };
    // The zoom, fit and full-size items leave full screen first, then act in the main window.
    auto leaving = [this](void (FrmMain::*handler)()) {
        return [this, handler] {
            Unload();
            (frmMain().*handler)();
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
    add("mnuAdd", "Add to list", [] { frmMain().cmdAdd_Click(); });
    add("mnuRemove", "Remove from list", [] { frmMain().mnuRemove_Click(); });
    add("mnusep", "-");
    add("mnuWall", "Set as Wallpaper", [] { frmMain().mnuWall_Click(); });
    add("mnuRemoveWall", "Remove Wallpaper", [] { frmMain().mnuRemoveWall_Click(); });
    add("mnusepw", "-");
    vb::MenuItem& zoom = add("mnuZoom", "Zoom");
    const struct {
        const char* name;
        const char* caption;
        void (FrmMain::*handler)();
    } zooms[] = {
        {"mnu10", "10 %", &FrmMain::mnu10_Click},    {"mnu25", "25 %", &FrmMain::mnu25_Click},
        {"mnu50", "50 %", &FrmMain::mnu50_Click},    {"mnu75", "75 %", &FrmMain::mnu75_Click},
        {"mnu100", "100 %", &FrmMain::mnu100_Click}, {"mnu125", "125 %", &FrmMain::mnu125_Click},
        {"mnu150", "150 %", &FrmMain::mnu150_Click}, {"mnu175", "175 %", &FrmMain::mnu175_Click},
        {"mnu200", "200 %", &FrmMain::mnu200_Click}, {"mnu300", "300 %", &FrmMain::mnu300_Click},
        {"mnu400", "400 %", &FrmMain::mnu400_Click}, {"mnu800", "800 %", &FrmMain::mnu800_Click},
    };
    for (const auto& z : zooms)
        zoom.add(QString::fromLatin1(z.name), QString::fromLatin1(z.caption)).Click = leaving(z.handler);
    add("mnuFull", "Full size", leaving(&FrmMain::mnuFull_Click));
    add("mnufit", "Fit window", leaving(&FrmMain::mnufit_Click));
}

void FrmFull::Form_Load()
{
    Move(0, 0, vb::Screen().Width(), vb::Screen().Height());
    SetCaptions(*this);
}

void FrmFull::Form_Unload(int& /*Cancel*/)
{
    G().FullScreenOn = false;
    if (!G().AppClosing) {
        FrmMain& m = frmMain();
        m.Show();
        ignoringErrors([&] { m.cmdTrucco->SetFocus(); });
        if (G().IndexOpen)
            windowSeam().showIndexWindow(true);
    }
    vb::DoEvents();
}

void FrmFull::stopSlideshow()
{
    FrmMain& m = frmMain();
    m.TimerImage->setInterval(0);
    m.TimerImage->setEnabled(false);
}

void FrmFull::MostraFullImage()
{
    stopSlideshow();
    FrmMain& m = frmMain();
    try {
        ImgEgg->hide();
        WebBrowser1->hide();
        if (G().AnimOn) {
            ImgEgg->hide();
            WebBrowser1->Move(0, 0, Width(), Height());
            WebBrowser1->NavigateTo(shownFile());
            WebBrowser1->show();
        } else {
            ImgEgg->setStretch(false);
            ImgEgg->setPicture(m.ImgEgg->Picture());
            const vb::Picture& pic = ImgEgg->Picture();
            ImgEgg->setToolTipText(QStringLiteral(" %1  (%2 x %3)  %4 ")
                                       .arg(G().CurFile)
                                       .arg(pic.widthPx())
                                       .arg(pic.heightPx())
                                       .arg(G().CurSizeText));
            if (ImgEgg->Width() <= 0 || ImgEgg->Height() <= 0)
                throw vb::VbError(481); // invalid picture: nothing to scale
            const double fx = double(Width()) / ImgEgg->Width();
            const double fy = double(Height()) / ImgEgg->Height();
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
    ignoringErrors([] { vb::Screen().setMousePointer(vb::vbDefault); });
    ignoringErrors([this] { SetFocus(); });
    if (G().CycleOn) {
        m.TimerImage->setInterval(G().SlideSeconds * 1000);
        m.TimerImage->setEnabled(true);
    }
}

void FrmFull::Centra_Image(vb::Control<QWidget>* Ctl)
{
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
        frmMain().Mostra_Image(true, QString(), QString(), false, 0);
        KeyCode = 0;
    } else if (KeyCode == vb::vbKeySpace || KeyCode == vb::vbKeyDown || KeyCode == vb::vbKeyPageDown) {
        frmMain().Mostra_Image(false, QString(), QString(), false, 0);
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
    if ((Button != RightButton && Button != MiddleButton) || G().AnimOn)
        return;
    stopSlideshow();
    vb::Screen().setMousePointer(vb::vbDefault);
    FrmMain& m = frmMain();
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

void FrmFull::mnuAnim_Click() { frmMain().chkAnim->setValue(G().AnimOn ? 0 : 1); }

void FrmFull::mnuPlay_Click()
{
    FrmMain& m = frmMain();
    ignoringErrors([&] {
        if (m.MediaPlayer1->PlayerState() == 2)
            m.MediaPlayer1->PausePlay();
        else
            m.MediaPlayer1->StartPlay();
    });
    menu(QStringLiteral("mnuStop"))->Enabled = true;
    if (vb::MenuItem* s = m.menu(QStringLiteral("mnuStop")))
        s->Enabled = true;
}

void FrmFull::mnuStop_Click()
{
    FrmMain& m = frmMain();
    ignoringErrors([&] {
        m.MediaPlayer1->StopPlay();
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
    FrmMain& m = frmMain();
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
        if (!e.description().isEmpty())
            MsgBox(e.description(), 0);
        return;
    }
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

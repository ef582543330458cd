#pragma once
// The main window: toolbar frame with the folder browsing controls, the view area and the status bar.
#include "runtime/Controls.h"
#include "runtime/DirListBox.h"
#include "runtime/DriveListBox.h"
#include "runtime/Form.h"
#include "runtime/ImageBox.h"
#include "runtime/LineOverlay.h"
#include "runtime/Menu.h"
#include "runtime/Timer.h"

#include <array>

namespace vedral {

class FrmMain : public vb::Form {
    Q_OBJECT
public:
    FrmMain();
    ~FrmMain() override;

    // Toolbar.
    vb::Frame* FraFondoTop = nullptr;
    vb::Frame* Frame1 = nullptr;
    vb::ComboBox* CboURL = nullptr;
    vb::CommandButton* cmdClear = nullptr;
    vb::DriveListBox* Drive1 = nullptr;
    vb::DirListBox* Dir1 = nullptr;
    vb::CommandButton* cmdUp = nullptr;
    vb::ComboBox* CboType = nullptr;
    std::array<vb::OptionButton*, 2> Option1{};
    vb::CheckBox* chkAnim = nullptr;
    vb::CheckBox* ChkAuto = nullptr;
    vb::CheckBox* ChkCicle = nullptr;
    vb::TextBox* txtTime = nullptr;
    vb::ScrollBar* HScroll1 = nullptr;
    vb::CommandButton* cmdBack = nullptr;
    vb::CommandButton* cmdNext = nullptr;
    vb::CommandButton* cmdRefr = nullptr;
    vb::CommandButton* cmdIndex = nullptr;
    vb::CommandButton* cmdExpand = nullptr;
    vb::CommandButton* cmdReduce = nullptr;
    vb::CommandButton* cmdRitaglia = nullptr;
    vb::CommandButton* cmdSave = nullptr;
    vb::CommandButton* cmdClip = nullptr;
    vb::CommandButton* cmdPrint = nullptr;
    vb::CommandButton* cmdGrab = nullptr;
    vb::CommandButton* cmdAdd = nullptr;
    vb::CommandButton* cmdList = nullptr;
    vb::CommandButton* cmdLink = nullptr;
    vb::CommandButton* cmdHelp = nullptr;
    vb::CommandButton* cmdAbout = nullptr;
    vb::CommandButton* cmdTrucco = nullptr;

    // View area.
    vb::ImageBox* ImgEgg = nullptr;
    vb::Control<QWidget>* WebBrowser1 = nullptr;  // browser control (animated GIFs)
    vb::Control<QWidget>* MediaPlayer1 = nullptr; // media-player control
    vb::LineOverlay* CropLines = nullptr;
    vb::Line LinOrizTop, LinOrizBot, LinVertLef, LinVertRig;
    vb::Label* LabMis = nullptr;

    // Status bar.
    vb::Frame* FraFondoBot = nullptr;
    vb::Label* LabNum = nullptr;
    vb::Label* LabFil = nullptr;
    vb::Label* LabSiz = nullptr;
    vb::Label* LabPix = nullptr;
    vb::Label* LabZoom = nullptr;
    vb::ImageBox* ImgTyp = nullptr;

    // Hidden scratch pictures and the slideshow timer.
    vb::ImageBox* ImgWall = nullptr;
    vb::PictureBox* Picture1 = nullptr;
    vb::Timer* TimerImage = nullptr;

    // Popup menus.
    vb::MenuItem SFPOPUP{QStringLiteral("SFPOPUP")};
    vb::MenuItem DIRPOPUP{QStringLiteral("DIRPOPUP")};
    vb::MenuItem SFCrop{QStringLiteral("SFCrop")};
    vb::MenuItem* menu(const QString& name);

    // Fields of the window.
    QString AppDrive;
    QString ListFolder;
    QString WorkPath;
    int UrlTypedLen = 0;
    bool UrlBusy = false;
    bool SkipResize = false;
    bool OptionClickOn = false;
    double ZoomPercent = 0;
    double FitPercent = 0;

    // Start-up.
    void Form_Load() override;
    void Form_Unload(int& Cancel) override;
    void Form_Resize() override;
    void Form_KeyDown(int& KeyCode, int Shift) override;
    void PlaceStatusBar();

    // Handlers the start-up raises or calls. Several are filled in by the browsing and view code.
    void Chkcicle_Click();
    void chkAnim_Click();
    void ChkAuto_Click();
    void Option1_Click(int Index);
    void Drive1_Change();
    void Dir1_Change();
    void HScroll1_Change();
    void CboType_Click();
    void cmdHelp_Click();
    void Carica_URL();
    bool Testa_CDRom(const QString& path);
    void Carica_ListaImages(const QString& StartFile);
    void Mostra_Image(bool Back, const QString& FileName, const QString& Source, bool FullPath, double StartPos);
    // Hides the picture, the browser and the player, letting the player's file go.
    void ClearView();
    // The file the player holds ("" when none).
    QString MovieFileOfPlayer() const;

    // --- browsing members (drives, folder change, type filter, refresh, slideshow) ---
    // --- end browsing members ---

    // --- layout members (resize, crop, path box, keyboard) ---
    // --- end layout members ---

    // --- view members (display, scaling, movie commands) ---
    // --- end view members ---

    // --- index members ---
    // --- end index members ---

    // How often a folder change did its work (tests of the start-up read it).
    int dirChangeCount = 0;
    // Counts list builds, so that a build started while another yields ends the older one.
    quint64 listGeneration = 0;

private:
    void createControls();
    void createMenus();
};

FrmMain& frmMain();
bool frmMainLoaded();
vb::FormRef<FrmMain>& frmMainRef();

} // namespace vedral

#pragma once
// The full-screen window: the shown picture scaled to the screen, or an animated GIF in a browser control.
// Movies never come here; they go to the player's own full screen.
#include "runtime/Form.h"
#include "runtime/Menu.h"

namespace vb {
class ImageBox;
template <class W>
class Control;
} // namespace vb
class QWidget;

namespace vedral {

class WebBrowser;

class FrmFull : public vb::Form {
    Q_OBJECT
public:
    FrmFull();
    ~FrmFull() override;

    WebBrowser* WebBrowser1 = nullptr;
    vb::ImageBox* ImgEgg = nullptr;
    vb::MenuItem SFPOPUP{QStringLiteral("SFPOPUP")};
    vb::MenuItem* menu(const QString& name) override { return SFPOPUP.find(name); }

    // Shows the current picture (or the current GIF animated).
    void MostraFullImage();
    // Centres Ctl in the window; a control larger than the window goes to 0.
    void Centra_Image(vb::Control<QWidget>* Ctl);

    void Form_Load() override;
    void Form_Unload(int& Cancel) override;
    void Form_KeyDown(int& KeyCode, int Shift) override;
    void Form_MouseDown(int Button, int Shift, float X, float Y) override;
    void Form_DblClick() override;
    void ImgEgg_MouseDown(int Button, int Shift, float X, float Y);
    void ImgEgg_DblClick();

    void mnuNormal_Click();
    void mnuAnim_Click();
    void mnuPlay_Click();
    void mnuStop_Click();
    void mnuSave_Click();
    void mnuPrint_Click();
    void mnuShellOpen_Click();
    void mnuShellEdit_Click();

private:
    void createMenus();
    void stopSlideshow();
};

FrmFull& frmFull();
bool frmFullLoaded();

} // namespace vedral

// The main window's view handlers: each hands the call to the view part that does it.
#include "mainwindow/frmMain.h"
#include "view/CropTool.h"
#include "view/ViewerMouse.h"

namespace vedral {

void FrmMain::cmdRitaglia_Click() { crop_->cmdRitaglia_Click(); }
void FrmMain::Clip_Punto_Inizio(float X, float Y, vb::Control<QWidget>* Ctl) { crop_->Clip_Punto_Inizio(X, Y, Ctl); }
void FrmMain::Clip_Punto_Fine(float X, float Y, vb::Control<QWidget>* Ctl) { crop_->Clip_Punto_Fine(X, Y, Ctl); }
void FrmMain::CropDragStep(float X, float Y, vb::Control<QWidget>* Ctl) { crop_->CropDragStep(X, Y, Ctl); }
void FrmMain::Misura_Area(vb::Control<QWidget>* Ctl) { crop_->Misura_Area(Ctl); }
void FrmMain::EndCropMode() { crop_->EndCropMode(); }
void FrmMain::LabMis_Click() { crop_->EndCropMode(); }
// The right button on the size label opens the crop popup, as on the picture.
void FrmMain::LabMis_MouseDown(int Button, int Shift, float X, float Y)
{
    mouse_->ImgEgg_MouseDown(Button, Shift, X, Y);
}

bool FrmMain::PictureIsPannable() const { return mouse_->PictureIsPannable(); }
void FrmMain::Img_Punto_Inizio(vb::Control<QWidget>* Ctl, float X, float Y) { mouse_->Img_Punto_Inizio(Ctl, X, Y); }
void FrmMain::Img_Punto_Fine(vb::Control<QWidget>* Ctl, float X, float Y) { mouse_->Img_Punto_Fine(Ctl, X, Y); }
void FrmMain::ImgEgg_MouseDown(int Button, int Shift, float X, float Y)
{
    mouse_->ImgEgg_MouseDown(Button, Shift, X, Y);
}
void FrmMain::ImgEgg_MouseMove(int Button, int Shift, float X, float Y)
{
    mouse_->ImgEgg_MouseMove(Button, Shift, X, Y);
}
void FrmMain::ImgEgg_MouseUp(int Button, int Shift, float X, float Y) { mouse_->ImgEgg_MouseUp(Button, Shift, X, Y); }
void FrmMain::MediaPlayer1_MouseDown(int Button, int Shift, float X, float Y)
{
    mouse_->MediaPlayer1_MouseDown(Button, Shift, X, Y);
}
void FrmMain::MediaPlayer1_MouseMove(int Button, int Shift, float X, float Y)
{
    mouse_->MediaPlayer1_MouseMove(Button, Shift, X, Y);
}
void FrmMain::MediaPlayer1_MouseUp(int Button, int Shift, float X, float Y)
{
    mouse_->MediaPlayer1_MouseUp(Button, Shift, X, Y);
}
void FrmMain::Form_MouseDown(int Button, int Shift, float X, float Y) { mouse_->Form_MouseDown(Button, Shift, X, Y); }
void FrmMain::Form_MouseUp(int Button, int Shift, float X, float Y) { mouse_->Form_MouseUp(Button, Shift, X, Y); }
void FrmMain::FraFondoTop_MouseDown(int Button, int Shift, float X, float Y)
{
    mouse_->FraFondoTop_MouseDown(Button, Shift, X, Y);
}
void FrmMain::Frame1_MouseDown(int Button, int Shift, float X, float Y)
{
    mouse_->Frame1_MouseDown(Button, Shift, X, Y);
}
void FrmMain::ImgEgg_DblClick() { mouse_->ImgEgg_DblClick(); }
void FrmMain::Form_DblClick() { mouse_->Form_DblClick(); }
void FrmMain::Form_Click() { mouse_->Form_Click(); }
void FrmMain::MediaPlayer1_KeyPress(int& KeyAscii) { mouse_->MediaPlayer1_KeyPress(KeyAscii); }
void FrmMain::MediaPlayer1_PlayStateChange(int OldState, int NewState)
{
    mouse_->MediaPlayer1_PlayStateChange(OldState, NewState);
}
void FrmMain::ShowPicturePopup() { mouse_->ShowPicturePopup(); }
void FrmMain::ShowMoviePopup() { mouse_->ShowMoviePopup(); }
void FrmMain::mnuShellOpen_Click() { mouse_->mnuShellOpen_Click(); }
void FrmMain::mnuShellEdit_Click() { mouse_->mnuShellEdit_Click(); }

} // namespace vedral

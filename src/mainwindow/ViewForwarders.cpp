// The main window's view handlers: each hands the call to the view part that does it.
#include "mainwindow/frmMain.h"
#include "view/CropTool.h"
#include "view/FullScreen.h"
#include "view/MovieCommands.h"
#include "view/PictureDisplay.h"
#include "view/ViewerMouse.h"

namespace vedral {

// The parts are made in the window's constructor and belong to it, so the forwarders here use
// their pointers without a null test. The event slots call these window methods and not the parts,
// which lets other window code call the same handlers.
void FrmMain::cmdRitaglia_Click() { crop_->cmdRitaglia_Click(); }
void FrmMain::Clip_Punto_Inizio(float X, float Y, vb::Control<QWidget>* Ctl) { crop_->Clip_Punto_Inizio(X, Y, Ctl); }
void FrmMain::Clip_Punto_Fine(float X, float Y, vb::Control<QWidget>* Ctl) { crop_->Clip_Punto_Fine(X, Y, Ctl); }
void FrmMain::CropDragStep(float X, float Y, vb::Control<QWidget>* Ctl) { crop_->CropDragStep(X, Y, Ctl); }
void FrmMain::Misura_Area(vb::Control<QWidget>* Ctl) { crop_->Misura_Area(Ctl); }
void FrmMain::EndCropMode() { crop_->EndCropMode(); }
// A click on the size label ends the crop, so it goes to EndCropMode and not to a handler of the
// label's own.
void FrmMain::LabMis_Click() { crop_->EndCropMode(); }
// The right button on the size label opens the crop popup, as on the picture.
void FrmMain::LabMis_MouseDown(int Button, int Shift, float X, float Y)
{
    mouse_->ImgEgg_MouseDown(Button, Shift, X, Y);
}

bool FrmMain::PictureIsPannable() const { return mouse_->PictureIsPannable(); }
// The control comes first here and in Img_Punto_Fine, while the crop methods above take it last.
// Keep the order when copying a call from one family to the other.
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
// Double clicks on the two toolbar frames arrive here too, through FraFondoTop_DblClick and
// Frame1_DblClick, so a change affects all three surfaces.
void FrmMain::Form_DblClick() { mouse_->Form_DblClick(); }
void FrmMain::Form_Click() { mouse_->Form_Click(); }
// KeyAscii stays a reference all the way from the player's event to the mouse part, so a change
// made there reaches the caller.
void FrmMain::MediaPlayer1_KeyPress(int& KeyAscii) { mouse_->MediaPlayer1_KeyPress(KeyAscii); }
void FrmMain::MediaPlayer1_PlayStateChange(int OldState, int NewState)
{
    mouse_->MediaPlayer1_PlayStateChange(OldState, NewState);
}
void FrmMain::ShowPicturePopup() { mouse_->ShowPicturePopup(); }
void FrmMain::ShowMoviePopup() { mouse_->ShowMoviePopup(); }
void FrmMain::mnuShellOpen_Click() { mouse_->mnuShellOpen_Click(); }
void FrmMain::mnuShellEdit_Click() { mouse_->mnuShellEdit_Click(); }

// The display and its scaling.
void FrmMain::Mostra_Image(bool Back, const QString& FileName, const QString& Source, bool FullPath, double StartPos)
{
    display_->Mostra_Image(Back, FileName, Source, FullPath, StartPos);
}
// The player's length and size events go to the display part, unlike its mouse, key and play state
// events, which go to the mouse part.
void FrmMain::MediaPlayer1_LengthChange() { display_->MediaPlayer1_LengthChange(); }
void FrmMain::MediaPlayer1_NaturalSizeChange() { display_->MediaPlayer1_NaturalSizeChange(); }
void FrmMain::ClearView() { display_->ClearView(); }
QString FrmMain::MovieFileOfPlayer() const { return display_->MovieFileOfPlayer(); }
void FrmMain::Zoom_Image(int Percent, const QString& Source) { display_->Zoom_Image(Percent, Source); }
void FrmMain::Adatta_Image(const QString& Source) { display_->Adatta_Image(Source); }
void FrmMain::Reale_Image(const QString& Source) { display_->Reale_Image(Source); }
void FrmMain::Centra_Image(vb::Control<QWidget>* Ctl) { display_->Centra_Image(Ctl); }
// Index follows the Option1 array: 0 is the "Fit window" button and 1 the "Full size" button.
void FrmMain::Option1_Click(int Index) { display_->Option1_Click(Index); }
void FrmMain::mnufit_Click() { display_->mnufit_Click(); }
void FrmMain::mnuFull_Click() { display_->mnuFull_Click(); }
// The fixed zoom steps differ only in the percentage and name the picture control as text. The 25
// % entry, for example, calls Zoom_Image(25, "ImgEgg").
void FrmMain::mnu10_Click() { display_->Zoom_Image(10, QStringLiteral("ImgEgg")); }
void FrmMain::mnu25_Click() { display_->Zoom_Image(25, QStringLiteral("ImgEgg")); }
void FrmMain::mnu50_Click() { display_->Zoom_Image(50, QStringLiteral("ImgEgg")); }
void FrmMain::mnu75_Click() { display_->Zoom_Image(75, QStringLiteral("ImgEgg")); }
// 100 % takes the route of the "Full Size" entry instead of calling Zoom_Image(100), so the two
// menu entries cannot drift apart.
void FrmMain::mnu100_Click() { mnuFull_Click(); }
void FrmMain::mnu125_Click() { display_->Zoom_Image(125, QStringLiteral("ImgEgg")); }
void FrmMain::mnu150_Click() { display_->Zoom_Image(150, QStringLiteral("ImgEgg")); }
void FrmMain::mnu175_Click() { display_->Zoom_Image(175, QStringLiteral("ImgEgg")); }
void FrmMain::mnu200_Click() { display_->Zoom_Image(200, QStringLiteral("ImgEgg")); }
void FrmMain::mnu300_Click() { display_->Zoom_Image(300, QStringLiteral("ImgEgg")); }
void FrmMain::mnu400_Click() { display_->Zoom_Image(400, QStringLiteral("ImgEgg")); }
void FrmMain::mnu800_Click() { display_->Zoom_Image(800, QStringLiteral("ImgEgg")); }
void FrmMain::cmdExpand_Click() { display_->cmdExpand_Click(); }
void FrmMain::cmdReduce_Click() { display_->cmdReduce_Click(); }
QString FrmMain::shownDimText() const { return display_->dimText(); }
// The braces fill ViewScaling by position, so zoom must stay its first member and fit its second.
// With a zoom of 50 and a fit of 80, the result handed to setViewScaling calls setScaling(50, 80).
MainWindow::ViewScaling FrmMain::viewScaling() const { return {display_->zoomPercent(), display_->fitPercent()}; }
void FrmMain::setViewScaling(const ViewScaling& scaling) { display_->setScaling(scaling.zoom, scaling.fit); }
void FrmMain::checkFitOptionQuietly() { display_->checkFitOptionQuietly(); }

// Full screen and the movie commands.
void FrmMain::FullScreenSwitch() { fullScreen_->FullScreenSwitch(); }
// Goes through the window's own FullScreenSwitch, so the menu and other callers share one entry
// point.
void FrmMain::mnuFullScreen_Click() { FullScreenSwitch(); }
void FrmMain::chkAnim_Click() { movieCommands_->chkAnim_Click(); }
void FrmMain::ChkAuto_Click() { movieCommands_->ChkAuto_Click(); }
void FrmMain::mnuAnim_Click() { movieCommands_->mnuAnim_Click(); }
void FrmMain::mnuPlay_Click() { movieCommands_->mnuPlay_Click(); }
void FrmMain::mnuStop_Click() { movieCommands_->mnuStop_Click(); }

// Ties the view entries of the popup menus to their handlers. createMenus calls it after adding
// the entries, because a name that menu() cannot find is skipped without a message and its entry
// would do nothing.
void FrmMain::wireViewMenus()
{
    // Names must match those given in createMenus exactly. The zoom names are put together there
    // from the percentage, so a new step needs an entry in that list, a handler and a row here.
    const std::pair<const char*, void (FrmMain::*)()> items[] = {
        {"mnufit", &FrmMain::mnufit_Click},   {"mnuFull", &FrmMain::mnuFull_Click},
        {"mnu10", &FrmMain::mnu10_Click},     {"mnu25", &FrmMain::mnu25_Click},
        {"mnu50", &FrmMain::mnu50_Click},     {"mnu75", &FrmMain::mnu75_Click},
        {"mnu100", &FrmMain::mnu100_Click},   {"mnu125", &FrmMain::mnu125_Click},
        {"mnu150", &FrmMain::mnu150_Click},   {"mnu175", &FrmMain::mnu175_Click},
        {"mnu200", &FrmMain::mnu200_Click},   {"mnu300", &FrmMain::mnu300_Click},
        {"mnu400", &FrmMain::mnu400_Click},   {"mnu800", &FrmMain::mnu800_Click},
        {"mnuAnim", &FrmMain::mnuAnim_Click}, {"mnuPlay", &FrmMain::mnuPlay_Click},
        {"mnuStop", &FrmMain::mnuStop_Click},
    };
    // The handler is copied into the lambda as h, because the table is local and gone when the
    // menu is clicked. Click is set without looking for an earlier handler, unlike in the loop of
    // createMenus.
    for (const auto& [name, handler] : items)
        if (vb::MenuItem* m = menu(QString::fromLatin1(name)))
            m->Click = [this, h = handler] { (this->*h)(); };
}

} // namespace vedral

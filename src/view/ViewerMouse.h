#pragma once
// The mouse of the main window's view area: panning, the relays from the background and the top frames, the
// presses that drive the crop tool, double clicks, the player's keys and play state, and the viewer popup.
#include "runtime/Control.h"

namespace vedral {

class CropTool;
class MainWindow;

class ViewerMouse {
public:
    // The presses and moves in crop mode drive crop.
    ViewerMouse(MainWindow& m, CropTool& crop) : m(m), crop(crop) {}

    // Whether a picture is larger than the view (as wide as the window, or as high as the view area).
    bool PictureIsPannable() const;
    void Img_Punto_Inizio(vb::Control<QWidget>* Ctl, float X, float Y);
    void Img_Punto_Fine(vb::Control<QWidget>* Ctl, float X, float Y);

    void ImgEgg_MouseDown(int Button, int Shift, float X, float Y);
    void ImgEgg_MouseMove(int Button, int Shift, float X, float Y);
    void ImgEgg_MouseUp(int Button, int Shift, float X, float Y);
    void MediaPlayer1_MouseDown(int Button, int Shift, float X, float Y);
    void MediaPlayer1_MouseMove(int Button, int Shift, float X, float Y);
    void MediaPlayer1_MouseUp(int Button, int Shift, float X, float Y);
    void Form_MouseDown(int Button, int Shift, float X, float Y);
    void Form_MouseUp(int Button, int Shift, float X, float Y);
    void FraFondoTop_MouseDown(int Button, int Shift, float X, float Y);
    void Frame1_MouseDown(int Button, int Shift, float X, float Y);
    void ImgEgg_DblClick();
    void Form_DblClick();
    void Form_Click();
    void MediaPlayer1_KeyPress(int& KeyAscii);
    void MediaPlayer1_PlayStateChange(int OldState, int NewState);
    void ShowPicturePopup();
    void ShowMoviePopup();
    void mnuShellOpen_Click();
    void mnuShellEdit_Click();

    // A pan is under way: from the press on a pannable picture to the release.
    bool dragging() const { return dragOn_; }
    // The press's offsets from the picture.
    float dragOffsetX() const { return dragOffsetX_; }
    float dragOffsetY() const { return dragOffsetY_; }

private:
    // A right press: the crop popup in crop mode, else the picture's or the movie's popup.
    void openViewPopup(bool movie);

    MainWindow& m;
    CropTool& crop;
    bool dragOn_ = false;
    float dragOffsetX_ = 0, dragOffsetY_ = 0;
};

} // namespace vedral

#pragma once
// The file information box. It also keeps, hidden, the small type icons that the main window's status bar
// and the index window's presentation cells take their pictures from; reading one loads the window hidden.
#include "runtime/Controls.h"
#include "runtime/Form.h"
#include "runtime/ImageBox.h"

namespace vedral {

class FrmMessage : public vb::Form {
    Q_OBJECT
public:
    FrmMessage();

    vb::Label* LabTit = nullptr;
    vb::Frame* Frame1 = nullptr;
    vb::ImageBox* ImgTyp = nullptr;
    vb::Label* labNome = nullptr;
    vb::Label* LabTipo = nullptr;
    vb::TextBox* txtFile = nullptr;
    vb::Label* LabMsg = nullptr;
    vb::CommandButton* CmdOk = nullptr;

    // Hidden type icons.
    vb::ImageBox* ImgJPG = nullptr;
    vb::ImageBox* ImgASF = nullptr;
    vb::ImageBox* ImgPPS = nullptr;
    vb::ImageBox* ImgPPT = nullptr;
    vb::ImageBox* ImgAvi = nullptr;
    vb::ImageBox* ImgMPG = nullptr;
    vb::ImageBox* ImgASX = nullptr;
    vb::ImageBox* ImgQT = nullptr;
    vb::ImageBox* ImgRAM = nullptr;

    void Form_Load() override;
    void Form_MouseMove(int Button, int Shift, float X, float Y) override;
    void cmdOK_Click();
    void txtFile_DblClick();
};

FrmMessage& frmMessage();
bool frmMessageLoaded();
// The holder itself (tests throw the window away through it).
vb::FormRef<FrmMessage>& frmMessageRef();

// The picture of a type icon: the desktop theme's icon for the type where it has one, else one drawn here
// (a page with a coloured band, so that the types stay apart). kind: "JPG", "MPG", "AVI", "ASF", "ASX", "QT",
// "RAM", "PPT" or "PPS".
vb::Picture typeIconPicture(const QString& kind);

} // namespace vedral

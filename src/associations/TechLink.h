#pragma once
// The association dialog: one box per associable file type, checked for the types the program opens now.
// OK links the checked types, restores the unchecked ones that were linked, and records the choice.
#include "core/LinkedTypes.h"
#include "runtime/Controls.h"
#include "runtime/Form.h"

#include <array>

namespace vedral {

class TechLink : public vb::Form {
    Q_OBJECT
public:
    TechLink();
    ~TechLink() override;

    vb::Frame* Frame1 = nullptr;
    vb::CheckBox* CheckJPG = nullptr;
    vb::CheckBox* CheckBMP = nullptr;
    vb::CheckBox* CheckGIF = nullptr;
    vb::CheckBox* CheckWMF = nullptr;
    vb::CheckBox* CheckEMF = nullptr;
    vb::CheckBox* CheckCUR = nullptr;
    vb::CheckBox* CheckRLE = nullptr;
    vb::CheckBox* chkMPEG = nullptr;
    vb::CheckBox* chkAVI = nullptr;
    vb::CheckBox* chkIVF = nullptr;
    vb::CheckBox* chkQT = nullptr;
    vb::CheckBox* chkASF = nullptr;
    vb::CheckBox* chkRAM = nullptr;
    vb::CheckBox* CheckICO = nullptr; // never shown, never read
    vb::CommandButton* CmdCancel = nullptr;
    vb::CommandButton* CmdOk = nullptr;

    // The boxes in table order (linkedTypes()).
    std::array<vb::CheckBox*, 13> boxes{};

    void Form_Load() override;
    void Form_Unload(int& Cancel) override;
    void Form_KeyDown(int& KeyCode, int Shift) override;
    void CmdCancel_Click();
    void cmdOK_Click();
    // Every box's click.
    void box_Click();
};

// The dialog, loaded when first reached; after it was closed the next access builds a new one.
vb::FormRef<TechLink>& techLinkRef();
TechLink& techLink();
bool techLinkLoaded();

// The main window's association button: opens the dialog modelessly (or brings the open one forward).
void openAssociationDialog();

} // namespace vedral

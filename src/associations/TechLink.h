#pragma once
// The association dialog: one box per associable file type, checked for the types the program opens now.
// OK links the checked types, restores the unchecked ones that were linked, and records the choice.
#include "core/State.h"
#include "runtime/Controls.h"
#include "runtime/Form.h"

#include <array>
#include <vector>

namespace vedral {

struct LinkedType {
    const char* box;                     // the check box's name
    const char* caption;                 // its caption
    const char* key;                     // key in the settings section Linked
    bool ProgramState::*flag;            // the program-wide flag
    std::vector<const char*> exts;       // in call order
    std::vector<const char*> linkDescs;  // one per extension
    std::vector<const char*> restoreDescs;
    std::vector<int> icons;              // icon index per extension in KTICO.icl
    float top;
    float width;
};

// The associable types in the order OK applies them.
const std::vector<LinkedType>& linkedTypes();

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

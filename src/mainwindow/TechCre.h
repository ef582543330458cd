#pragma once
// The about box: product name and version, the rights and warning texts and a link to the web page.
#include "runtime/Controls.h"
#include "runtime/Form.h"
#include "runtime/ImageBox.h"

namespace vedral {

class TechCre : public vb::Form {
    Q_OBJECT
public:
    TechCre();
    ~TechCre() override;

    vb::Frame* Frame1 = nullptr;
    vb::Frame* Frame2 = nullptr;
    vb::ImageBox* Image1 = nullptr;
    vb::Label* LabName = nullptr;
    vb::Label* LabVers = nullptr;
    vb::Label* LabPlatf = nullptr;
    vb::Label* LabCop = nullptr;
    vb::Label* LabRights = nullptr;
    vb::Label* LabHome = nullptr;
    vb::Label* LabInt = nullptr;
    vb::Label* LabCopyr = nullptr;
    vb::CommandButton* Cmdok = nullptr;

    void Form_Load() override;
    void LabInt_Click();
    void cmdOK_Click();
};

// The box, loaded when first reached; after it was closed the next access builds a new one.
vb::FormRef<TechCre>& techCreRef();
TechCre& techCre();
bool techCreLoaded();

} // namespace vedral

#pragma once
// The image list window.
#include "runtime/Form.h"

namespace vedral {

class FrmList : public vb::Form {
    Q_OBJECT
public:
    FrmList();
    void Form_Load() override;
    void Form_QueryUnload(int& Cancel, int UnloadMode) override;
};

FrmList& frmList();
bool frmListLoaded();

} // namespace vedral

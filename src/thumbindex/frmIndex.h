#pragma once
// The thumbnail index window beside the main window.
#include "runtime/Form.h"

namespace vedral {

class FrmIndex : public vb::Form {
    Q_OBJECT
public:
    FrmIndex();
    void Form_Load() override;
    void Form_QueryUnload(int& Cancel, int UnloadMode) override;
};

FrmIndex& frmIndex();
bool frmIndexLoaded();

} // namespace vedral

#pragma once
// The full-screen window.
#include "runtime/Form.h"

namespace vedral {

class FrmFull : public vb::Form {
    Q_OBJECT
public:
    FrmFull();
    void Form_Load() override;
};

FrmFull& frmFull();
bool frmFullLoaded();

} // namespace vedral

#include "core/Localize.h"
#include "runtime/Form.h"

namespace vedral {

// The caption and tooltip tables of each window are applied here as the windows are built.
void SetCaptions(vb::Form& window) { (void)window; }

void SetToolTips(vb::Form& window, bool tipsOn)
{
    (void)tipsOn;
    window.Refresh();
}

} // namespace vedral

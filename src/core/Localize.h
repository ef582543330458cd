#pragma once
// Puts the current language's captions and tooltips on a loaded window, by the window's name.
#include <QString>
#include <functional>

namespace vb {
class Form;
class MenuItem;
} // namespace vb

namespace vedral {

// Captions of the window's buttons, check boxes, options, labels, frames and menu items; windows not in the
// tables are left as they are. frmIndex and frmFull copy captions of frmMain's menu items, so localize
// frmMain first.
void SetCaptions(vb::Form& window);
// tipsFlag: -1 puts the texts on; any other value (1 too) takes them off. Every window is refreshed.
void SetToolTips(vb::Form& window, int tipsFlag);

} // namespace vedral

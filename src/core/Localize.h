#pragma once
// Puts the current language's captions and tooltips on a loaded window, by the window's name.
namespace vb {
class Form;
}

namespace vedral {

void SetCaptions(vb::Form& window);
void SetToolTips(vb::Form& window, bool tipsOn);

} // namespace vedral

#pragma once
// Virtual-key codes and shift states from Qt key events.
#include <Qt>

class QKeyEvent;

namespace vb {

constexpr int vbShiftMask = 1;
constexpr int vbCtrlMask = 2;
constexpr int vbAltMask = 4;

constexpr int vbKeyReturn = 13, vbKeyEscape = 27, vbKeySpace = 32, vbKeyPageUp = 33, vbKeyPageDown = 34, vbKeyEnd = 35,
              vbKeyHome = 36, vbKeyLeft = 37, vbKeyUp = 38, vbKeyRight = 39, vbKeyDown = 40, vbKeyInsert = 45,
              vbKeyDelete = 46, vbKeyAdd = 107, vbKeySubtract = 109, vbKeyF1 = 112, vbKeyF2 = 113, vbKeyF3 = 114,
              vbKeyF4 = 115, vbKeyF5 = 116, vbKeyF6 = 117, vbKeyF7 = 118, vbKeyF8 = 119, vbKeyF9 = 120, vbKeyF10 = 121,
              vbKeyF11 = 122, vbKeyF12 = 123, vbKeyBack = 8, vbKeyTab = 9;

// 0 when the key has no code the windows use.
int vbKeyCode(int qtKey, Qt::KeyboardModifiers mods);
int vbKeyCode(const QKeyEvent* e);
int vbShift(Qt::KeyboardModifiers mods);

int vbButton(Qt::MouseButton b);   // 1 left, 2 right, 4 middle
int vbButtons(Qt::MouseButtons b); // mask of held buttons

} // namespace vb

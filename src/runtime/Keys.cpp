/*
 * Translates Qt keys, modifiers and mouse buttons into the integer codes and bit masks that event
 * handlers receive. These are plain mappings with no shared state. A key is tried against the
 * contiguous letter, digit and function-key ranges first, then against a switch, and gives 0 when
 * neither has it.
 */
#include "runtime/Keys.h"
#include <QKeyEvent>

namespace vb {

int vbKeyCode(int k, Qt::KeyboardModifiers mods)
{
    if (k >= Qt::Key_A && k <= Qt::Key_Z)
        return 65 + (k - Qt::Key_A);
    // Keypad digits have a range of their own: Key_5 gives 101 with KeypadModifier and 53 without
    // it.
    if (k >= Qt::Key_0 && k <= Qt::Key_9)
        return (mods & Qt::KeypadModifier) ? 96 + (k - Qt::Key_0) : 48 + (k - Qt::Key_0);
    if (k >= Qt::Key_F1 && k <= Qt::Key_F24)
        return 112 + (k - Qt::Key_F1);
    switch (k) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return vbKeyReturn;
    case Qt::Key_Escape: return vbKeyEscape;
    case Qt::Key_Space: return vbKeySpace;
    case Qt::Key_PageUp: return vbKeyPageUp;
    case Qt::Key_PageDown: return vbKeyPageDown;
    case Qt::Key_End: return vbKeyEnd;
    case Qt::Key_Home: return vbKeyHome;
    case Qt::Key_Left: return vbKeyLeft;
    case Qt::Key_Up: return vbKeyUp;
    case Qt::Key_Right: return vbKeyRight;
    case Qt::Key_Down: return vbKeyDown;
    case Qt::Key_Insert: return vbKeyInsert;
    case Qt::Key_Delete: return vbKeyDelete;
    case Qt::Key_Backspace: return vbKeyBack;
    // Qt turns Shift+Tab into Key_Backtab, so both give the Tab code and the difference shows only
    // in vbShift().
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return vbKeyTab;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    // Only the numeric keypad's + and - zoom; the main keyboard's are other keys.
    case Qt::Key_Plus: return (mods & Qt::KeypadModifier) ? vbKeyAdd : 187;
    case Qt::Key_Minus: return (mods & Qt::KeypadModifier) ? vbKeySubtract : 189;
    case Qt::Key_Asterisk: return (mods & Qt::KeypadModifier) ? 106 : 0;
    case Qt::Key_Slash: return (mods & Qt::KeypadModifier) ? 111 : 191;
    case Qt::Key_Period: return (mods & Qt::KeypadModifier) ? 110 : 190;
    case Qt::Key_Comma: return 188;
    default: return 0;
    }
}

int vbKeyCode(const QKeyEvent* e) { return vbKeyCode(e->key(), e->modifiers()); }

// The bits add up: Shift and Ctrl held together give 1 | 2 = 3. Other modifiers, such as the
// keypad flag, are dropped.
int vbShift(Qt::KeyboardModifiers mods)
{
    int s = 0;
    if (mods & Qt::ShiftModifier)
        s |= vbShiftMask;
    if (mods & Qt::ControlModifier)
        s |= vbCtrlMask;
    if (mods & Qt::AltModifier)
        s |= vbAltMask;
    return s;
}

int vbButton(Qt::MouseButton b)
{
    switch (b) {
    case Qt::LeftButton: return 1;
    case Qt::RightButton: return 2;
    case Qt::MiddleButton: return 4;
    default: return 0;
    }
}

// Unlike vbButton(), which takes one button, this can combine bits: left and middle held give 1 |
// 4 = 5.
int vbButtons(Qt::MouseButtons b)
{
    int m = 0;
    if (b & Qt::LeftButton)
        m |= 1;
    if (b & Qt::RightButton)
        m |= 2;
    if (b & Qt::MiddleButton)
        m |= 4;
    return m;
}

} // namespace vb

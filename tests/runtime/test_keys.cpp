// Key codes and shift states as the windows' key handlers compare them.
#include "runtime/Keys.h"

#include <QKeyEvent>
#include <gtest/gtest.h>

using namespace vb;

namespace {

struct KeyCase {
    int key;
    Qt::KeyboardModifiers mods;
    int code;
    int shift;
};

class KeyCodes : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyCodes, MapsQtKeyAndModifiers)
{
    const KeyCase c = GetParam();
    const QKeyEvent e(QEvent::KeyPress, c.key, c.mods);
    EXPECT_EQ(vbKeyCode(&e), c.code);
    EXPECT_EQ(vbShift(e.modifiers()), c.shift);
}

INSTANTIATE_TEST_SUITE_P(
    Table, KeyCodes,
    ::testing::Values(
        // Letters are 65..90 whatever the Shift state.
        KeyCase{Qt::Key_A, Qt::NoModifier, 65, 0}, KeyCase{Qt::Key_A, Qt::ShiftModifier, 65, vbShiftMask},
        KeyCase{Qt::Key_Z, Qt::NoModifier, 90, 0},
        KeyCase{Qt::Key_A, Qt::ControlModifier | Qt::AltModifier, 65, vbCtrlMask | vbAltMask},
        KeyCase{Qt::Key_C, Qt::ControlModifier, 67, vbCtrlMask},
        // Only the numeric keypad's + and - are 107 and 109; the keypad flag is not a shift state.
        KeyCase{Qt::Key_Plus, Qt::KeypadModifier, vbKeyAdd, 0},
        KeyCase{Qt::Key_Minus, Qt::KeypadModifier, vbKeySubtract, 0}, KeyCase{Qt::Key_Plus, Qt::NoModifier, 187, 0},
        KeyCase{Qt::Key_Plus, Qt::ShiftModifier, 187, vbShiftMask}, KeyCase{Qt::Key_Minus, Qt::NoModifier, 189, 0},
        // Both Enter keys are 13.
        KeyCase{Qt::Key_Return, Qt::NoModifier, vbKeyReturn, 0},
        KeyCase{Qt::Key_Enter, Qt::KeypadModifier, vbKeyReturn, 0},
        KeyCase{Qt::Key_Escape, Qt::NoModifier, vbKeyEscape, 0}, KeyCase{Qt::Key_Space, Qt::NoModifier, vbKeySpace, 0},
        KeyCase{Qt::Key_PageUp, Qt::NoModifier, vbKeyPageUp, 0},
        KeyCase{Qt::Key_PageDown, Qt::NoModifier, vbKeyPageDown, 0}, KeyCase{Qt::Key_Up, Qt::NoModifier, vbKeyUp, 0},
        KeyCase{Qt::Key_Down, Qt::NoModifier, vbKeyDown, 0},
        KeyCase{Qt::Key_Delete, Qt::ShiftModifier, vbKeyDelete, vbShiftMask},
        KeyCase{Qt::Key_F1, Qt::NoModifier, vbKeyF1, 0}, KeyCase{Qt::Key_F4, Qt::AltModifier, vbKeyF4, vbAltMask},
        KeyCase{Qt::Key_F4, Qt::AltModifier | Qt::ShiftModifier, vbKeyF4, vbAltMask | vbShiftMask},
        KeyCase{Qt::Key_F8, Qt::NoModifier, vbKeyF8, 0}, KeyCase{Qt::Key_5, Qt::NoModifier, 53, 0},
        KeyCase{Qt::Key_5, Qt::KeypadModifier, 101, 0},
        // The modifier keys themselves (the press of Ctrl is reported with Ctrl held).
        KeyCase{Qt::Key_Control, Qt::NoModifier, 17, vbCtrlMask},
        // Keys the windows do not use.
        KeyCase{Qt::Key_AltGr, Qt::NoModifier, 0, 0}, KeyCase{Qt::Key_unknown, Qt::NoModifier, 0, 0}));

TEST(KeyCodes, AltGrIsNotCtrlAlt)
{
    EXPECT_EQ(vbShift(Qt::GroupSwitchModifier), 0);
    EXPECT_EQ(vbShift(Qt::MetaModifier), 0);
}

TEST(MouseButtons, MapToOneTwoFour)
{
    EXPECT_EQ(vbButton(Qt::LeftButton), 1);
    EXPECT_EQ(vbButton(Qt::RightButton), 2);
    EXPECT_EQ(vbButton(Qt::MiddleButton), 4);
    EXPECT_EQ(vbButton(Qt::BackButton), 0);
    EXPECT_EQ(vbButtons(Qt::LeftButton | Qt::RightButton), 3);
    EXPECT_EQ(vbButtons(Qt::MiddleButton | Qt::LeftButton), 5);
    EXPECT_EQ(vbButtons(Qt::NoButton), 0);
}

} // namespace

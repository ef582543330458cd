#pragma once
// The standard controls of the form runtime.
#include "runtime/CheckBox.h"
#include "runtime/ComboBox.h"
#include "runtime/CommandButton.h"
#include "runtime/Frame.h"
#include "runtime/Label.h"
#include "runtime/LineOverlay.h"
#include "runtime/ListBox.h"
#include "runtime/OptionButton.h"
#include "runtime/ScrollBar.h"
#include "runtime/TextBox.h"
#include "runtime/Timer.h"

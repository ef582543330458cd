#pragma once
// The file types the program can be made the viewer of, each with its association flag, its settings key
// and its row in the association dialog: the one table the dialog, start-up and the popups read.
#include "core/State.h"

#include <QString>
#include <vector>

namespace vedral {

struct LinkedType {
    const char* box;                    // the check box's name
    const char* caption;                // its caption
    const char* key;                    // key in the settings section Linked
    bool ProgramState::*flag;           // the program-wide flag
    std::vector<const char*> exts;      // in call order
    std::vector<const char*> linkDescs; // one per extension
    std::vector<const char*> restoreDescs;
    std::vector<int> icons; // icon index per extension in KTICO.icl
    float top;
    float width;
};

// The associable types in the order OK applies them.
const std::vector<LinkedType>& linkedTypes();

// The popups leave Shell Open out for the types this program is registered to view (RLE is not among them).
bool ShellOpenHiddenFor(const QString& typeKey);

} // namespace vedral

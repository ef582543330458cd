#pragma once
#include "platform/MessageBoxes.h"

#include <QString>
#include <deque>
#include <vector>

namespace vedral {

// Records every box and answers from a script (else the style's first button).
class FakeMessageBoxes : public IMessageBoxes {
public:
    struct Call {
        QString text;
        int style;
        QString title;
    };
    int MsgBox(const QString& text, int style, const QString& title) override;
    std::vector<Call> calls;
    std::deque<int> answers;
};

} // namespace vedral

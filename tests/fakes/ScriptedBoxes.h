#pragma once
#include "platform/MessageBoxes.h"

#include <QString>
#include <functional>
#include <vector>

namespace vedral {

// Message boxes answered by a function of the box (Cancel for a Retry/Cancel box and OK for any other unless
// told otherwise), so that a Retry can change the world before the handler tries again.
class ScriptedBoxes : public IMessageBoxes {
public:
    struct Call {
        QString text;
        int style;
    };
    int MsgBox(const QString& text, int style, const QString&) override
    {
        calls.push_back({text, style});
        if (answer)
            return answer(int(calls.size()), text);
        return style == 293 ? vbCancel : vbOK;
    }
    std::vector<Call> calls;
    std::function<int(int n, const QString& text)> answer;
};

} // namespace vedral

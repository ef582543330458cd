#pragma once
#include "platform/ShellLauncher.h"

#include <QString>
#include <vector>

namespace vedral {

// Records every call and answers from a script (SE_OK when the script is empty).
class FakeShellLauncher : public IShellLauncher {
public:
    struct Call {
        QString verb;
        QString target;
    };
    int ShellExecute(const QString& verb, const QString& target) override
    {
        calls.push_back({verb, target});
        if (results.empty())
            return SE_OK;
        const int r = results.front();
        results.erase(results.begin());
        return r;
    }
    std::vector<Call> calls;
    std::vector<int> results;
};

} // namespace vedral

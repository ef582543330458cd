#pragma once
#include "platform/ShellFileOps.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace vedral {

// Records every call and answers from a script (0 when empty); does no file work.
class FakeShellFileOps : public IShellFileOps {
public:
    struct Call {
        QString op; // "copy", "rename", "move" (or "move-replace") or "trash"
        QStringList paths;
        QString target;
    };
    int Copy(const QString& source, const QString& target) override;
    int Rename(const QString& source, const QString& target) override;
    int Move(const QString& source, const QString& target, bool replace) override;
    int Trash(const QStringList& paths) override;
    std::vector<Call> calls;
    std::vector<int> results;

private:
    int next();
};

} // namespace vedral

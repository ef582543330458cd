/*
 * Each operation logs its arguments and then takes its result from one queue shared by all four,
 * so scripted results must follow the order of the calls, whatever their kind.
 */
#include "fakes/FakeShellFileOps.h"

namespace vedral {

int FakeShellFileOps::next()
{
    if (results.empty())
        return 0;
    const int r = results.front();
    results.erase(results.begin());
    return r;
}

int FakeShellFileOps::Copy(const QString& source, const QString& target)
{
    calls.push_back({QStringLiteral("copy"), {source}, target});
    return next();
}

int FakeShellFileOps::Rename(const QString& source, const QString& target)
{
    calls.push_back({QStringLiteral("rename"), {source}, target});
    return next();
}

int FakeShellFileOps::Move(const QString& source, const QString& target, bool replace)
{
    // The replace flag survives only in the logged name.
    calls.push_back({replace ? QStringLiteral("move-replace") : QStringLiteral("move"), {source}, target});
    return next();
}

int FakeShellFileOps::Trash(const QStringList& paths)
{
    // All paths go into one call, with an empty target, and use up one result.
    calls.push_back({QStringLiteral("trash"), paths, {}});
    return next();
}

} // namespace vedral

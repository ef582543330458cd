/*
 * Cuts a path down to the upper-case type text that the Shell Open rule takes.
 */
#include "thumbindex/CellRules.h"
#include "core/LinkedTypes.h"

#include <utility>

namespace vedral {

QString cellExt(const QString& path)
{
    const QString last = path.right(4);
    // The first dot counts: "x.b.c" gives "B.C", "a.jpeg" gives "JPEG".
    const qsizetype dot = last.indexOf(QLatin1Char('.'));
    return (dot < 0 ? last : last.mid(dot + 1)).toUpper();
}

bool shellOpenHidden(const QString& ext) { return ShellOpenHiddenFor(ext); }

} // namespace vedral

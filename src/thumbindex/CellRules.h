#pragma once
// Rules the cell popup shares between the selection and the commands.
#include <QString>

namespace vedral {

// Upper-case text after the "." within the last four characters (all four when there is none); not folded.
QString cellExt(const QString& path);

// Shell Open is left out for the types this program is registered to view.
bool shellOpenHidden(const QString& ext);

} // namespace vedral

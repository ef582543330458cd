#pragma once
#include <QString>

namespace vedral {

// The path a command-line argument names: a file:// address becomes its local path and a relative path is
// taken from `currentFolder`; the result is cleaned ("a/./b" is "a/b"). "" stays "".
QString commandLinePath(const QString& argument, const QString& currentFolder);

} // namespace vedral

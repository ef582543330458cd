#pragma once
#include <QString>

namespace vedral {

// The path a command-line argument names: a file:// address becomes its local path and a relative path is
// taken from `currentFolder`; the result is cleaned ("a/./b" is "a/b"). "" stays "".
QString commandLinePath(const QString& argument, const QString& currentFolder);
// The first argument after the toolkit took its own; a name that is not UTF-8 keeps its bytes (Qt's own
// decoding would name another file). Further arguments are ignored.
QString commandLineArgument(int argc, char** argv);

} // namespace vedral

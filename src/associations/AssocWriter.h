#pragma once
// Makes the program the opener of one file extension in the class registrations, or undoes that, keeping the
// replaced icon, verb and command of the per-user classes in the settings (section RegBak).
#include <QString>

namespace vedral {

// ext without a dot, any case; progId "" = EXT & "file"; verb "" = message 2 & " Vedral"; iconRef "" =
// EXT & ".ico" (relative to the program folder). Registry failures and its own errors are absorbed: no
// result, no message. The desktop's MIME defaults follow the same link or restore.
void LinkFileType(const QString& ext, const QString& description, const QString& iconRef, const QString& progId,
                  const QString& verb, bool restore);

// The registered command: the quoted program path (folder, program name, ".exe") and " %1".
QString registeredCommand();

} // namespace vedral

#pragma once
// Reads one value of an INI-format profile file with the Windows profile rules: section and key
// matched ignoring case, ";" comments, surrounding blanks and one pair of matching quotes dropped,
// the default's trailing blanks dropped, at most bufferLength - 1 characters; an empty value gives
// "" and a missing file, section or key gives the default. UTF-8 with a Latin-1 fallback.
#include <QString>

namespace vedral {

QString readProfileString(const QString& section, const QString& key, const QString& def, const QString& file,
                          int bufferLength = 300);

} // namespace vedral

#pragma once
// Text helpers shared by the profile reader and the settings store.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>

namespace vedral::ini {

// A text file's bytes as text: a UTF-8 (or UTF-16) byte-order mark is honoured and dropped, valid UTF-8
// is read as UTF-8, anything else as Latin-1 (the old Windows files).
QString decodeText(const QByteArray& bytes);

// Lines split at CR LF, LF or a lone CR.
QStringList splitLines(const QString& text);

// What tells one version of a file from the next: device, inode (an atomic save makes a new one),
// size and modification time in nanoseconds.
struct FileStamp {
    bool exists = false;
    std::uint64_t dev = 0, ino = 0;
    std::int64_t size = 0, mtimeNs = 0;
    bool operator==(const FileStamp&) const = default;
};
FileStamp stampOf(const QString& path);

} // namespace vedral::ini

// The parts of the fuzz kit that the libFuzzer build also needs.
#include "Fuzz.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>

namespace vedral::fuzz {

// Supplies empty seed and token lists that a target's own strong definitions replace at link time,
// and one scratch directory shared by the whole process.
__attribute__((weak)) std::vector<QByteArray> seeds() { return {}; }
__attribute__((weak)) std::vector<QByteArray> tokens() { return {}; }

QString scratchDir()
{
    static std::unique_ptr<QTemporaryDir> dir = [] {
        const QFileInfo shm(QStringLiteral("/dev/shm"));
        const QString base = shm.isDir() && shm.isWritable() ? shm.filePath() : QDir::tempPath();
        auto d = std::make_unique<QTemporaryDir>(base + QStringLiteral("/vedral-fuzz-XXXXXX"));
        // If the chosen base refuses the directory, Qt's default template gets a try.
        if (!d->isValid())
            d = std::make_unique<QTemporaryDir>();
        return d;
    }();
    return dir->path();
}

} // namespace vedral::fuzz

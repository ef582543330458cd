/*
 * Stands in for the desktop wallpaper. The setters and Restore append to calls before looking at
 * fail, so a refused call is recorded too, and error is written only on failure.
 */
#include "fakes/FakeWallpaper.h"

#include <QFile>

namespace vedral {

bool FakeWallpaper::Set(const QString& path, QString& error)
{
    QFile f(path);
    QByteArray bytes;
    // A file that cannot be opened is recorded with empty bytes.
    if (f.open(QIODevice::ReadOnly))
        bytes = f.readAll();
    calls.push_back({QStringLiteral("set"), path, bytes, {}});
    if (fail)
        error = QStringLiteral("failed");
    return !fail;
}

bool FakeWallpaper::SetImage(const QImage& image, QString& error)
{
    calls.push_back({QStringLiteral("image"), QString(), {}, image});
    if (fail)
        error = QStringLiteral("failed");
    return !fail;
}

bool FakeWallpaper::Restore(QString& error)
{
    calls.push_back({QStringLiteral("restore"), QString(), {}, {}});
    if (fail)
        error = QStringLiteral("failed");
    return !fail;
}

} // namespace vedral

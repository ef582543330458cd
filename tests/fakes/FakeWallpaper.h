#pragma once
#include "platform/Wallpaper.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <vector>

namespace vedral {

// Records the calls; Set checks that the file exists at the moment of the call.
class FakeWallpaper : public IWallpaper {
public:
    struct Call {
        QString what;     // "set", "image", "restore"
        QString path;     // the path given (set)
        QByteArray bytes; // the file's content at the call (set), the image as BMP (image)
        QImage image;
    };
    bool Set(const QString& path, QString& error) override;
    bool SetImage(const QImage& image, QString& error) override;
    bool Restore(QString& error) override;
    std::vector<Call> calls;
    bool fail = false;
};

} // namespace vedral

/*
 * Renders part of a widget into an opaque image and writes pictures to disk as BMP files. A save
 * encodes the whole picture in memory first, then fills a temporary file beside the target and
 * renames it into place, so the target name changes only in the last step. System call failures
 * pass through raiseFor, which turns errno into a VbError.
 */
#include "core/Capture.h"
#include "runtime/FileSystem.h"

#include "runtime/VbError.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vedral {

vb::Picture CaptureWindowArea(QWidget* window, bool clientOnly, int left, int top, int width, int height)
{
    if (!window || width <= 0 || height <= 0)
        return {};
    QImage out(width, height, QImage::Format_RGB32);
    out.fill(Qt::black);
    // The frame belongs to the window manager: nothing of ours is drawn there.
    QPoint client(0, 0);
    // grab() counts from the client corner, so a rectangle given from the frame corner is shifted
    // by the frame's thickness. With an 8 pixel border and a 30 pixel title, (0, 0) becomes (-8,
    // -30), and the client picture lands at (8, 30) in out.
    if (!clientOnly && window->isWindow())
        client = window->geometry().topLeft() - window->frameGeometry().topLeft();
    const QRect wanted(left - client.x(), top - client.y(), width, height);
    const QRect part = wanted.intersected(window->rect());
    if (!part.isEmpty()) {
        QImage shot = window->grab(part).toImage();
        // On a scaled screen grab() returns device pixels: at ratio 2 a 100 x 50 part arrives as
        // 200 x 100 and is brought back to 100 x 50.
        if (shot.size() != part.size())
            shot = shot.scaled(part.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        // The image still carries the screen's ratio; without the reset drawImage would paint it
        // smaller by that factor.
        shot.setDevicePixelRatio(1);
        QPainter p(&out);
        p.drawImage(part.topLeft() - wanted.topLeft(), shot);
    }
    return PictureFromBitmap(out);
}

vb::Picture PictureFromBitmap(const QImage& bitmap) { return vb::Picture::fromImage(bitmap); }

namespace {

[[noreturn]] void raiseFor(int err)
{
    switch (err) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG: throw vb::VbError(vb::ErrDiskFull);
    case EACCES:
    case EPERM:
    case EROFS: throw vb::VbError(vb::ErrPermissionDenied);
    case ENOENT:
    case ENOTDIR: throw vb::VbError(vb::ErrPathNotFound);
    default: throw vb::VbError(vb::ErrPathFileAccess);
    }
}

QByteArray bitmapBytes(const vb::Picture& picture)
{
    if (picture.isEmpty())
        throw vb::VbError(vb::ErrInvalidPicture);
    QImage img =
        picture.kind() == vb::PictureKind::Raster ? picture.image() : picture.toImage(picture.sizePx(), Qt::white);
    // Transparent parts are laid over white, since the RGB32 image handed to the writer has no
    // alpha.
    if (img.hasAlphaChannel()) {
        QImage flat(img.size(), QImage::Format_RGB32);
        flat.fill(Qt::white);
        QPainter(&flat).drawImage(0, 0, img);
        img = flat;
    } else {
        img = img.convertToFormat(QImage::Format_RGB32);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "bmp");
    if (!writer.write(img))
        throw vb::VbError(vb::ErrOutOfMemory);
    return bytes;
}

} // namespace

void SaveBitmapWhole(const vb::Picture& picture, const QString& path)
{
    const QByteArray bytes = bitmapBytes(picture);
    if (path.isEmpty())
        throw vb::VbError(vb::ErrBadFileName);
    const QFileInfo info(path);
    if (vb::isFolder(path))
        throw vb::VbError(vb::ErrPathFileAccess);
    const QByteArray target = vb::encodeFileName(path);
    const QByteArray folder = vb::encodeFileName(info.absolutePath());
    // The same folder keeps rename() within one file system. Cutting the name to 64 bytes leaves
    // room for the added dots and suffix.
    QByteArray tmpl = folder + "/." + vb::encodeFileName(info.fileName()).left(64) + ".XXXXXX";
    const int fd = ::mkostemp(tmpl.data(), O_CLOEXEC);
    if (fd < 0)
        raiseFor(errno);
    // err is a copy of errno taken before close() and unlink() can change it.
    auto fail = [&](int err) {
        ::close(fd);
        ::unlink(tmpl.constData());
        raiseFor(err);
    };
    // The new file gets the permissions a plain create would give (mkstemp makes it private).
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    const char* p = bytes.constData();
    qint64 left = bytes.size();
    // write() may take only part of the data, so the loop advances by n; an interrupted call is
    // repeated.
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail(errno);
        }
        p += n;
        left -= n;
    }
    // Data is forced out before the rename, so a late write error still finds the old file in
    // place. EINVAL and EROFS are let through: they mean that the file does not support syncing.
    if (::fsync(fd) != 0 && errno != EINVAL && errno != EROFS)
        fail(errno);
    // fail() is not used from here on because it would close the descriptor a second time.
    if (::close(fd) != 0) {
        const int err = errno;
        ::unlink(tmpl.constData());
        raiseFor(err);
    }
    if (::rename(tmpl.constData(), target.constData()) != 0) {
        const int err = errno;
        ::unlink(tmpl.constData());
        raiseFor(err);
    }
}

} // namespace vedral

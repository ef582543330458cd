#include "runtime/WebBrowser.h"
#include "runtime/FileSystem.h"
#include "runtime/Picture.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QMovie>
#include <QPainter>
#include <QPixmap>

namespace vedral {

WebBrowser::WebBrowser(QWidget* parent) : vb::Control<QWidget>(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Keys belong to the window around it.
    setFocusPolicy(Qt::NoFocus);
}

WebBrowser::~WebBrowser() = default;

void WebBrowser::NavigateTo(const QString& path)
{
    clear();
    location_ = path;
    if (path.isEmpty() || path.compare(QLatin1String("about:blank"), Qt::CaseInsensitive) == 0)
        return;
    // Only regular files: opening a pipe or a device would wait for data that may never come.
    if (!vb::isRegularFile(path))
        return;
    QFile probeFile;
    if (!vb::openForReading(probeFile, path))
        return;
    QImageReader probe(&probeFile);
    probe.setDecideFormatFromContent(true);
    if (probe.format() != "gif" || !probe.canRead())
        return;
    QSize size = probe.size();
    if (!size.isValid() || size.isEmpty())
        return;
    // The reader gives the first frame's size; every frame is drawn on the screen the header declares.
    QFile file;
    QByteArray header;
    if (vb::openForReading(file, path))
        header = file.read(10);
    if (header.size() == 10)
        size =
            size.expandedTo(QSize(uchar(header[6]) | uchar(header[7]) << 8, uchar(header[8]) | uchar(header[9]) << 8));
    if (!vb::pictureSizeAllowed("gif", size, probeFile.size()))
        return;
    if (qint64(size.width()) * size.height() * 4 > animationCanvasLimit) {
        still_ = probe.read();
        update();
        return;
    }
    const int frames = probe.imageCount();

    movie_ = std::make_unique<QMovie>();
    // Every frame is a full canvas: keep them decoded only when that stays small.
    const qint64 bytes = qint64(size.width()) * size.height() * 4 * frames;
    movie_->setCacheMode(frames > 0 && bytes <= frameCacheLimit ? QMovie::CacheAll : QMovie::CacheNone);
    if (vb::encodeFileName(path) == QFile::encodeName(path)) {
        movie_->setFileName(path);
    } else {
        // Qt would open another name: the movie reads from the file's own bytes.
        auto* own = new QFile(movie_.get());
        vb::openForReading(*own, path);
        movie_->setDevice(own);
    }
    movie_->setFormat("gif");
    QObject::connect(movie_.get(), &QMovie::frameChanged, this, [this] { update(); });
    // A GIF that plays its loops to the end (or breaks off) stays on its last frame.
    QObject::connect(movie_.get(), &QMovie::finished, this, [this] { wantPlay_ = false; });
    wantPlay_ = true;
    syncPlayback();
    update();
}

void WebBrowser::Stop()
{
    wantPlay_ = false;
    if (movie_ && movie_->state() != QMovie::NotRunning)
        movie_->setPaused(true);
}

int WebBrowser::currentFrameNumber() const
{
    if (!still_.isNull())
        return 0;
    if (!movie_ || movie_->currentPixmap().isNull())
        return -1;
    return movie_->currentFrameNumber();
}

bool WebBrowser::isAnimating() const { return movie_ && movie_->state() == QMovie::Running; }

bool WebBrowser::cachesFrames() const { return movie_ && movie_->cacheMode() == QMovie::CacheAll; }

void WebBrowser::clear()
{
    wantPlay_ = false;
    still_ = QImage();
    if (movie_) {
        movie_->disconnect(this);
        movie_->stop();
        movie_.reset();
    }
    update();
}

void WebBrowser::syncPlayback()
{
    if (!movie_)
        return;
    const bool seen = isVisible() && !isHidden();
    if (wantPlay_ && seen) {
        if (movie_->state() == QMovie::NotRunning)
            movie_->start();
        else if (movie_->state() == QMovie::Paused)
            movie_->setPaused(false);
    } else if (movie_->state() == QMovie::Running) {
        movie_->setPaused(true);
    }
}

void WebBrowser::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    if (!still_.isNull())
        p.drawImage(0, 0, still_);
    if (!movie_)
        return;
    const QPixmap frame = movie_->currentPixmap();
    if (!frame.isNull())
        p.drawPixmap(0, 0, frame);
}

void WebBrowser::showEvent(QShowEvent* e)
{
    vb::Control<QWidget>::showEvent(e);
    syncPlayback();
}

void WebBrowser::hideEvent(QHideEvent* e)
{
    vb::Control<QWidget>::hideEvent(e);
    // Hidden, or inside a window that was hidden: hold the frame.
    if (movie_ && movie_->state() == QMovie::Running)
        movie_->setPaused(true);
}

} // namespace vedral

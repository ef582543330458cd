#pragma once
// The page that shows an animated GIF: a white page with the picture at its natural size at the top
// left, animated while the control is visible. Anything that is not a readable GIF shows a blank page, as does a
// GIF declaring more pixels than the picture budget or its bytes allow; a canvas too large to animate shows its
// first frame still.
// Drops reach OLEDragDrop once, on the drop itself (the mixin's drag handling).
#include "runtime/Control.h"

#include <QImage>
#include <QString>
#include <QWidget>
#include <memory>

class QMovie;

namespace vedral {

class WebBrowser : public vb::Control<QWidget> {
public:
    explicit WebBrowser(QWidget* parent = nullptr);
    ~WebBrowser() override;

    // Shows the GIF at path (the format is read from the content), replacing what was shown; ""
    // and "about:blank" give a blank page. Never reports an error. Navigating while hidden loads the
    // file, and the animation starts when the control is shown.
    void NavigateTo(const QString& path);
    // Stops the animation; the frame on screen stays until the next navigation.
    void Stop();
    // Exactly the text last given to NavigateTo.
    const QString& LocationURL() const { return location_; }

    // For tests: the frame on screen (-1 with none) and whether the animation runs now.
    int currentFrameNumber() const;
    bool isAnimating() const;
    // For tests: whether the frames are kept decoded (small GIFs) or decoded each time (large ones).
    bool cachesFrames() const;

    // Frames of at most this many bytes in all are kept decoded.
    static constexpr qint64 frameCacheLimit = 32LL * 1024 * 1024;
    // A canvas of more bytes than this is not animated (the player holds it several times over).
    static constexpr qint64 animationCanvasLimit = 32LL * 1024 * 1024;

protected:
    void paintEvent(QPaintEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    void clear();
    // Runs the animation exactly when one is wanted and the control can be seen.
    void syncPlayback();

    std::unique_ptr<QMovie> movie_;
    QImage still_; // the first frame of a GIF too large to animate
    QString location_;
    bool wantPlay_ = false;
};

} // namespace vedral

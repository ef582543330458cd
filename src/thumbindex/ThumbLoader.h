#pragma once
// Decodes the pictures of an index page ahead, on worker threads, while the window fills its cells in
// order. Big JPEGs are decoded at thumbnail size (the decoder's DCT scaling); formats that are decoded whole
// anyway keep the whole picture too, as long as the page's memory budget holds it. Metafiles are converted
// here too, and drawn at thumbnail size, so that a big drawing costs the window nothing.
#include "runtime/Picture.h"

#include <QSize>
#include <QSizeF>
#include <QString>
#include <atomic>
#include <memory>

class QThreadPool;

namespace vedral {

struct Thumb {
    // Not a format the workers read (no picture at all): the window loads it itself, which also gives
    // the right error.
    bool uiDecode = false;
    int error = 0; // VbError number of a failed load; 0 when it loaded
    QString description;
    vb::Picture shown;   // what the cell draws: the whole picture, or one reduced to the thumbnail box
    vb::Picture full;    // the whole picture, when the budget held it
    QSize natural;       // upright natural size in pixels
    QSizeF naturalTwips; // the same in twips (a metafile's frame need not be whole pixels)
};

class ThumbLoader {
public:
    // box: the thumbnail box in device pixels; fullBudget: bytes of whole pictures the page may keep.
    ThumbLoader(QSize box, qint64 fullBudget);
    // Cancels; decodes still running finish on their own and are thrown away (never waited for).
    ~ThumbLoader();
    ThumbLoader(const ThumbLoader&) = delete;
    ThumbLoader& operator=(const ThumbLoader&) = delete;

    // Queues a decode (once per path); the pool takes them in the order given.
    void add(const QString& path);
    bool has(const QString& path) const;
    // Takes the result for path when it is ready within timeoutMs; false when it is not (yet).
    bool take(const QString& path, int timeoutMs, Thumb& out);
    // Queued decodes are dropped; running ones end unseen.
    void cancel();

    // The decode itself, as a worker runs it (tests call it directly); a reduced decode ends early once stop is set.
    static Thumb decode(const QString& path, QSize box, std::atomic<qint64>* budgetLeft,
                        const std::atomic<bool>* stop = nullptr);
    // Workers shared by every loader.
    static QThreadPool& pool();
    // Decodes queued or running, of every loader.
    static int pending();
    // While narrowed (the main window's picture decodes beside a page started early) fewer workers take decodes.
    static void narrow(bool on);

private:
    struct Shared;
    std::shared_ptr<Shared> s_;
};

} // namespace vedral

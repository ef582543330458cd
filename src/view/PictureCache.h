#pragma once
// The view's pictures decoded ahead: the shown one and its neighbours in the list, decoded on a worker while the
// user looks at the shown one, so that a step shows the next picture at once. A cached picture is handed out only
// while its file is the one that was decoded (same size, modification and change times, same inode): a file
// replaced or touched since is decoded again.
#include "runtime/Picture.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace vedral {

// What identifies a file's content without reading it.
struct FileStamp {
    qint64 size = 0;
    qint64 mtimeNs = 0;
    qint64 ctimeNs = 0;
    quint64 inode = 0;
    quint64 device = 0;
    bool operator==(const FileStamp&) const = default;
    // Nothing for a missing file or one that is not a regular file.
    static std::optional<FileStamp> of(const QString& path);
};

class PictureCache {
public:
    // The shown picture, the next and the previous one.
    static constexpr int Capacity = 3;
    // The pictures decoded ahead besides the shown one hold at most this many bytes (two of 24 megapixels).
    static constexpr qint64 AheadBytes = qint64(200) << 20;
    using Decoder = std::function<vb::Picture(const QString& path)>;

    // decoder runs on the workers (vb::LoadPicture when none is given); aheadBytes bounds what they keep.
    explicit PictureCache(Decoder decoder = {}, qint64 aheadBytes = AheadBytes);
    // Decodes still running end unseen (never waited for).
    ~PictureCache();
    PictureCache(const PictureCache&) = delete;
    PictureCache& operator=(const PictureCache&) = delete;

    // The picture of path: the cached one when the file is unchanged since its decode (a decode of it still
    // running is waited for, the window's events other than user input going on meanwhile), else decoded now
    // by load and kept. Errors of load pass through.
    vb::Picture load(const QString& path, const std::function<vb::Picture(const QString&)>& load);
    // The cached picture only, as load would hand it out.
    std::optional<vb::Picture> take(const QString& path);

    // The pictures worth holding besides the shown one (kept when held, never decoded here), most wanted first;
    // at most Capacity in all are taken. The others are let go, the missing ones decoded on the workers.
    void want(const QStringList& paths, const QString& shown = {});
    // Everything let go (a folder change, a list reload).
    void clear();
    struct Shared;
    // While a Hold lives (an index page is built, whose decodes need the memory and the cores), want keeps only
    // the shown picture and decodes nothing ahead.
    class Hold {
    public:
        explicit Hold(PictureCache& cache);
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        std::shared_ptr<Shared> s_;
    };
    bool held() const;

    // Entries held, decoded or being decoded.
    int count() const;
    // Bytes of the decoded pictures held, the shown one left out.
    qint64 aheadBytes() const;
    // Decodes queued or running for this cache.
    int decoding() const;
    // Blocks until no decode of this cache is queued or running (tests, benchmarks).
    void waitIdle() const;

private:
    std::shared_ptr<Shared> s_;
};

// The main window's cache.
PictureCache& viewPictures();

// After a picture of the list is shown: keeps it and asks for its neighbours in the list's order (the first after
// the last when the list cycles). index is the shown entry of names in folder.
void wantAround(PictureCache& cache, const QString& folder, const QStringList& names, int index, bool cycle);

// Starts the decode of a picture that is about to be shown (the one named on the command line, the file a list
// reload shows); the others are let go.
void wantEarly(PictureCache& cache, const QString& path);

} // namespace vedral

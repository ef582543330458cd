// Pictures decoded ahead for the view: a step takes the neighbour decoded meanwhile, but never a picture of a file
// that changed since, and the cache never holds more than its bound.
#include "ViewFixture.h"

#include "common/Pictures.h"
#include "runtime/VbError.h"
#include "view/PictureCache.h"

#include <QBuffer>

#include <QTest>
#include <atomic>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>

using namespace vedral;
using namespace vedral::test;

namespace {

QRgb pixelOf(const vb::Picture& p) { return p.isEmpty() ? 0 : p.image().pixel(0, 0) & 0xFFFFFF; }

// Puts the file's modification time back, so that only a change of content, inode or change time tells.
void setMtime(const QString& path, const struct timespec& mtime)
{
    const struct timespec times[2] = {mtime, mtime};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

struct timespec mtimeOf(const QString& path)
{
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return st.st_mtim;
}

class PictureCacheTest : public ViewTest {
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        viewPictures().clear();
    }
    void TearDown() override
    {
        viewPictures().waitIdle();
        viewPictures().clear();
        ViewTest::TearDown();
    }
};

TEST_F(PictureCacheTest, AStepTakesTheNeighbourDecodedAheadAndTheFilesCurrentContentAfterItWasReplaced)
{
    FrmMain& f = main();
    sizeWindow(f, 9000, 7000);
    bitmap("a.bmp", 40, 30, Qt::red);
    const QString b = bitmap("b.bmp", 40, 30, Qt::green);
    bitmap("c.bmp", 40, 30, Qt::yellow);
    bitmap("d.bmp", 40, 30, Qt::cyan);
    useList(f, picsFolder(), {"a.bmp", "b.bmp", "c.bmp", "d.bmp"});

    show(f, "a.bmp");
    viewPictures().waitIdle();
    // The shown picture and the next are held (no previous one at the start).
    EXPECT_EQ(viewPictures().count(), 2);
    const std::optional<vb::Picture> ahead = viewPictures().take(b);
    ASSERT_TRUE(ahead);
    EXPECT_EQ(pixelOf(*ahead), QColor(Qt::green).rgb() & 0xFFFFFF);

    f.Mostra_Image(false, QString(), QString(), false, 0); // to b: the picture decoded ahead
    EXPECT_EQ(G().CurFile, "b.bmp");
    EXPECT_TRUE(f.ImgEgg->Picture().sameAs(*ahead));
    viewPictures().waitIdle();

    // c is decoded ahead now; then it is written over in place, same size, its modification time put back.
    const QString c = picsFolder() + "/c.bmp";
    ASSERT_TRUE(viewPictures().take(c));
    const struct timespec before = mtimeOf(c);
    {
        QFile out(c);
        ASSERT_TRUE(out.open(QIODevice::ReadWrite)); // the same inode, written over
        out.write(pictureBytes({40, 30}, Qt::blue));
    }
    setMtime(c, before);
    f.Mostra_Image(false, QString(), QString(), false, 0); // to c
    EXPECT_EQ(G().CurFile, "c.bmp");
    EXPECT_EQ(pixelOf(f.ImgEgg->Picture()), QColor(Qt::blue).rgb() & 0xFFFFFF);
    viewPictures().waitIdle();

    // d is replaced by another file under its name (a new inode) of the same size.
    const QString d = picsFolder() + "/d.bmp";
    ASSERT_TRUE(viewPictures().take(d));
    const QString other = bitmap("other.bmp", 40, 30, Qt::magenta);
    ASSERT_EQ(::rename(QFile::encodeName(other).constData(), QFile::encodeName(d).constData()), 0);
    f.Mostra_Image(false, QString(), QString(), false, 0); // to d
    EXPECT_EQ(G().CurFile, "d.bmp");
    EXPECT_EQ(pixelOf(f.ImgEgg->Picture()), QColor(Qt::magenta).rgb() & 0xFFFFFF);

    // Stepping back to a picture deleted meanwhile shows nothing of it.
    viewPictures().waitIdle();
    ASSERT_TRUE(viewPictures().take(c));
    ASSERT_TRUE(QFile::remove(c));
    f.Mostra_Image(true, QString(), QString(), false, 0);
    EXPECT_EQ(G().CurFile, "c.bmp");
    EXPECT_TRUE(f.ImgEgg->Picture().isEmpty());
}

TEST_F(PictureCacheTest, AFileChangedWhileItIsDecodedAheadIsNotHeld)
{
    const QString a = bitmap("a.bmp", 20, 20, Qt::red);
    std::atomic<bool> release{false};
    std::atomic<bool> started{false};
    PictureCache cache([&](const QString& p) {
        started = true;
        while (!release)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return vb::LoadPicture(p);
    });
    cache.want({a});
    QTRY_VERIFY_WITH_TIMEOUT(started.load(), 10000);
    bitmap("a.bmp", 20, 20, Qt::blue); // rewritten while the worker reads it
    release = true;
    cache.waitIdle();
    EXPECT_FALSE(cache.take(a));
    int loads = 0;
    const vb::Picture p = cache.load(a, [&](const QString& path) {
        ++loads;
        return vb::LoadPicture(path);
    });
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(pixelOf(p), QColor(Qt::blue).rgb() & 0xFFFFFF);
    // Now held: the next load is the same picture without a decode.
    EXPECT_TRUE(
        cache.load(a, [&](const QString&) -> vb::Picture { throw std::runtime_error("decoded again"); }).sameAs(p));
}

TEST_F(PictureCacheTest, NeverHoldsMoreThanItsBoundWhateverIsAskedAndDecoding)
{
    QStringList paths;
    for (int i = 0; i < 8; ++i)
        paths << bitmap(QString("p%1.bmp").arg(i), 16, 16, QColor(i * 30, 0, 0));
    std::atomic<int> maxSeen{0};
    PictureCache* self = nullptr;
    PictureCache cache([&](const QString& p) {
        if (self)
            maxSeen = std::max(maxSeen.load(), self->count());
        return vb::LoadPicture(p);
    });
    self = &cache;
    for (int round = 0; round < 6; ++round) {
        cache.want(paths.mid(round, 5), paths.value(round + 5));
        EXPECT_LE(cache.count(), PictureCache::Capacity);
        cache.load(paths.at((round * 3) % paths.size()), vb::LoadPicture);
        EXPECT_LE(cache.count(), PictureCache::Capacity);
    }
    cache.waitIdle();
    EXPECT_LE(cache.count(), PictureCache::Capacity);
    EXPECT_LE(maxSeen.load(), PictureCache::Capacity);

    // A failed decode is not handed out: the caller's own load reports the error.
    const QString bad = picsFolder() + "/bad.bmp";
    {
        QFile f(bad);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("BM not a picture");
    }
    cache.want({bad});
    cache.waitIdle();
    EXPECT_FALSE(cache.take(bad));
    EXPECT_THROW(cache.load(bad, vb::LoadPicture), vb::VbError);
}

TEST_F(PictureCacheTest, PicturesDecodedAheadStayWithinTheirBytesTheNextBeforeThePrevious)
{
    // Room for one picture of 60 x 40 besides the shown one.
    const qint64 one = 60 * 40 * 4;
    PictureCache cache({}, one + one / 2);
    QStringList p;
    for (int i = 0; i < 4; ++i)
        p << bitmap(QString("p%1.bmp").arg(i), 60, 40, QColor(i * 40, 0, 0));
    const QString small = bitmap("small.bmp", 10, 10, Qt::white);

    cache.load(p[0], vb::LoadPicture);
    cache.want({p[1], p[2]}, p[0]); // the next fits, the previous does not
    cache.waitIdle();
    EXPECT_LE(cache.aheadBytes(), one + one / 2);
    EXPECT_TRUE(cache.take(p[1]));
    EXPECT_FALSE(cache.take(p[2]));

    // A step on: the picture shown before is held, but the new next one is more wanted and takes its room.
    cache.load(p[1], vb::LoadPicture);
    cache.want({p[2], p[0]}, p[1]);
    cache.waitIdle();
    EXPECT_LE(cache.aheadBytes(), one + one / 2);
    EXPECT_TRUE(cache.take(p[2]));
    EXPECT_FALSE(cache.take(p[0]));
    // A small one fits beside it.
    cache.want({p[2], small}, p[1]);
    cache.waitIdle();
    EXPECT_TRUE(cache.take(p[2]));
    EXPECT_TRUE(cache.take(small));

    // While held, only the shown picture stays and nothing is decoded ahead.
    {
        PictureCache::Hold hold(cache);
        cache.want({p[3], p[2]}, p[1]);
        EXPECT_EQ(cache.decoding(), 0);
        EXPECT_EQ(cache.count(), 1);
        EXPECT_TRUE(cache.take(p[1]));
    }
    cache.want({p[3]}, p[1]);
    cache.waitIdle();
    EXPECT_TRUE(cache.take(p[3]));
}

TEST_F(PictureCacheTest, SteppingThroughAFolderHoldsAtMostTheShownPictureAndItsTwoNeighbours)
{
    FrmMain& f = main();
    sizeWindow(f, 9000, 7000);
    QStringList names;
    for (int i = 0; i < 7; ++i) {
        names << QString("s%1.bmp").arg(i);
        bitmap(names.last(), 30, 20, QColor(0, i * 30, 0));
    }
    useList(f, picsFolder(), names);
    G().CycleOn = true;
    show(f, names.first());
    for (int step = 0; step < 10; ++step) {
        f.Mostra_Image(step % 4 == 3, QString(), QString(), false, 0);
        EXPECT_LE(viewPictures().count(), PictureCache::Capacity);
        EXPECT_EQ(pixelOf(f.ImgEgg->Picture()), QColor(0, G().CurIndex * 30, 0).rgb() & 0xFFFFFF) << step;
    }
    G().CycleOn = false;
    // A list reload lets everything go.
    viewPictures().waitIdle();
    f.Carica_ListaImages(QString(G().CurFile));
    EXPECT_EQ(viewPictures().count(), 0);
}

} // namespace

// The GIF page: animation with the event loop, what a grab shows, blank pages for anything that is
// not a readable GIF, pausing while hidden, stopping, the frame cache choice, and drops.
#include "common/TestEnv.h"
#include "runtime/Picture.h"
#include "runtime/VbError.h"
#include "runtime/WebBrowser.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QImageWriter>
#include <QMimeData>
#include <QMovie>
#include <QTest>
#include <QUrl>
#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <vector>

using vedral::WebBrowser;

namespace {

// Palette of the test GIFs: index 0 red, 1 blue, 2 green, 3 black.
const QColor kPalette[] = {QColor(255, 0, 0), QColor(0, 0, 255), QColor(0, 255, 0), QColor(0, 0, 0)};

// Packs codes of varying width into bytes, lowest bit first, as GIF image data needs. Between
// calls fewer than 8 bits wait in acc_. Writing 4, 0 and 5 at 3 bits each gives 0x144 in 9 bits:
// put appends 0x44 and flush appends the remaining 0x01.
class BitWriter {
public:
    void put(int code, int width)
    {
        // At most 7 bits are waiting and codes are at most 12 bits wide, so 32 bits suffice. The
        // code must fit its width, or its upper bits would mix with the next code.
        acc_ |= uint32_t(code) << bits_;
        bits_ += width;
        while (bits_ >= 8) {
            out.append(char(acc_ & 0xff));
            acc_ >>= 8;
            bits_ -= 8;
        }
    }
    void flush()
    {
        // The last byte is filled up with zero bits; when nothing is waiting, no byte is added.
        if (bits_ > 0)
            out.append(char(acc_ & 0xff));
        acc_ = 0;
        bits_ = 0;
    }
    QByteArray out;

private:
    uint32_t acc_ = 0;
    int bits_ = 0;
};

// GIF's variable-width LZW over colour indices.
QByteArray lzw(const std::vector<uint8_t>& pixels, int minCode)
{
    // With minCode 2 the colours are codes 0 to 3, clear is 4, end is 5, the first free code is 6
    // and the first width is 3. The pixels must not be empty, since the first one starts the
    // prefix, and each must be below 1 << minCode.
    const int clearCode = 1 << minCode, eoi = clearCode + 1;
    // (prefix code, next index) -> code; -1 when absent.
    std::vector<int> dict(size_t(4096) << minCode, -1);
    // Gives each pair its own place in the flat table: with minCode 2, prefix 6 and index 1 land
    // at 6 * 4 + 1 = 25.
    const auto slot = [minCode](int prefix, int k) { return (size_t(prefix) << minCode) | size_t(k); };
    int next = eoi + 1, width = minCode + 1;
    BitWriter bw;
    // The stream opens with a clear code, which tells the decoder to start with an empty table.
    bw.put(clearCode, width);
    int prefix = pixels.front();
    for (size_t i = 1; i < pixels.size(); ++i) {
        const int k = pixels[i];
        // While the longer run is already known, nothing is written; the run just goes on under
        // its own code.
        if (const int code = dict[slot(prefix, k)]; code >= 0) {
            prefix = code;
            continue;
        }
        bw.put(prefix, width);
        // The decoder adds its entries one code later than this table does, so the width grows
        // only after the prefix is written and just before code 1 << width is given out. With
        // width 3, the code written while next is 8 still has 3 bits and the following one has 4.
        if (next >= (1 << width) && width < 12)
            ++width;
        if (next < 4095) {
            dict[slot(prefix, k)] = next++;
        } else {
            // Codes stop at 12 bits, so a full table is dropped on both sides. The clear code
            // still goes out at the old width; only after it do the codes start again at the first
            // one.
            bw.put(clearCode, width);
            std::fill(dict.begin(), dict.end(), -1);
            next = eoi + 1;
            width = minCode + 1;
        }
        // The index that broke the run is not in the code just written, so it has to start the
        // next run.
        prefix = k;
    }
    bw.put(prefix, width);
    bw.put(eoi, width);
    bw.flush();
    return bw.out;
}

void le16(QByteArray& b, int v)
{
    // GIF stores its numbers low byte first: 1100 is 0x044C and becomes 4C 04. Just the low 16
    // bits are kept.
    b.append(char(v & 0xff));
    b.append(char((v >> 8) & 0xff));
}

// An animated GIF89a, one solid colour (palette index) per frame, looping for ever, with the given
// delay in hundredths of a second.
QByteArray animatedGif(int w, int h, const std::vector<int>& frameColours, int delayCs = 1)
{
    QByteArray b("GIF89a");
    le16(b, w);
    le16(b, h);
    b.append(char(0x81)); // global colour table of 4 entries
    b.append(char(0));
    b.append(char(0));
    // Written in index order, three bytes a colour, so a frame's colour number means the same here
    // as in kPalette.
    for (const QColor& c : kPalette) {
        b.append(char(c.red()));
        b.append(char(c.green()));
        b.append(char(c.blue()));
    }
    b.append("\x21\xff\x0bNETSCAPE2.0\x03\x01", 16);
    le16(b, 0); // loop count 0: for ever
    b.append(char(0));
    for (int colour : frameColours) {
        // The length is passed because the literal holds a zero byte, at which a plain append
        // would stop.
        b.append("\x21\xf9\x04\x00", 4);
        le16(b, delayCs);
        b.append("\x00\x00", 2);
        b.append(char(0x2c));
        le16(b, 0);
        le16(b, 0);
        le16(b, w);
        le16(b, h);
        b.append(char(0));
        // Must agree with the minCode given to lzw below, or the decoder would read codes of the
        // wrong width.
        b.append(char(2)); // LZW minimum code size
        // Widening w first makes the product a size_t, so a large frame cannot overflow int.
        const QByteArray data = lzw(std::vector<uint8_t>(size_t(w) * h, uint8_t(colour)), 2);
        // A block's length is a single byte, so the data is cut into pieces of at most 255: 600
        // bytes become 255, 255 and 90. The zero length after the loop ends the frame's data.
        for (qsizetype i = 0; i < data.size(); i += 255) {
            const QByteArray block = data.mid(i, 255);
            b.append(char(block.size()));
            b.append(block);
        }
        b.append(char(0));
    }
    b.append(char(0x3b));
    return b;
}

// Grabbing paints the widget into a pixmap, and the fixed format makes each pixel opaque, so it
// can be compared with qRgb values.
QImage shot(QWidget& w) { return w.grab().toImage().convertToFormat(QImage::Format_RGB32); }

bool allWhite(const QImage& img)
{
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) != qRgb(255, 255, 255))
                return false;
    return true;
}

// Runs the event loop for a while, so that a running animation would surely move on.
void spin(int ms)
{
    // Waiting through qWait keeps timers and events running; a plain sleep would hold the
    // animation still and prove nothing.
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QTest::qWait(10);
}

class WebBrowserTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Skipping in SetUp also keeps the test body from running, so a Qt without the GIF plugin
        // gives no false failures.
        if (!QMovie::supportedFormats().contains("gif"))
            GTEST_SKIP() << "no GIF reader";
        // Larger than the small test GIFs, so there is white page beside and below the picture to
        // check.
        browser.resize(60, 40);
    }
    // Members are destroyed in reverse order, so the browser goes before the environment that
    // holds its files.
    vedral::test::TestEnv env{false};
    WebBrowser browser;
    QString fastGif() { return env.write("fast.gif", animatedGif(8, 6, {0, 1})); }
};

TEST_F(WebBrowserTest, TheHandMadeGifIsReadAsTwoFrames)
{
    // Checks the encoder above by itself, so that a failure elsewhere can be put down to the
    // browser.
    QBuffer buf;
    buf.setData(animatedGif(8, 6, {0, 1}));
    QImageReader r(&buf);
    ASSERT_EQ(r.format(), "gif");
    EXPECT_EQ(r.imageCount(), 2);
    const QImage first = r.read();
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(first.size(), QSize(8, 6));
    // The last pixel of an 8 x 6 frame, so the whole frame was decoded and not just its start.
    EXPECT_EQ(first.pixelColor(7, 5), kPalette[0]);
    EXPECT_EQ(r.read().pixelColor(3, 3), kPalette[1]);
}

TEST_F(WebBrowserTest, AnimatesAndLoopsWhileShown)
{
    const QString path = fastGif();
    browser.NavigateTo(path);
    EXPECT_EQ(browser.LocationURL(), path);
    browser.show();
    EXPECT_TRUE(browser.isAnimating());
    EXPECT_TRUE(browser.cachesFrames());
    // Waiting for frame 1 before frame 0 matters: the animation starts at 0, so only a 0 seen
    // after a 1 shows a new round.
    QTRY_VERIFY_WITH_TIMEOUT(browser.currentFrameNumber() == 1, 3000);
    // The loop extension makes it start over.
    QTRY_VERIFY_WITH_TIMEOUT(browser.currentFrameNumber() == 0, 3000);
    EXPECT_TRUE(browser.isAnimating());
}

TEST_F(WebBrowserTest, GrabShowsTheFrameAtTheTopLeftOnAWhitePage)
{
    // A long delay, so the first frame is still on screen when grabbed.
    browser.NavigateTo(env.write("slow.gif", animatedGif(8, 6, {0, 1}, 500)));
    browser.show();
    QImage img = shot(browser);
    ASSERT_EQ(img.size(), QSize(60, 40));
    EXPECT_EQ(img.pixelColor(0, 0), kPalette[0]);
    // An 8 x 6 picture at the corner covers x 0 to 7 and y 0 to 5. This is its last pixel; (8, 0)
    // and (0, 6) are the first ones outside.
    EXPECT_EQ(img.pixelColor(7, 5), kPalette[0]);
    EXPECT_EQ(img.pixelColor(8, 0), QColor(Qt::white));
    EXPECT_EQ(img.pixelColor(0, 6), QColor(Qt::white));
    EXPECT_EQ(img.pixelColor(59, 39), QColor(Qt::white));

    // Navigating to another file replaces the picture, size and all.
    browser.NavigateTo(env.write("green.gif", animatedGif(4, 3, {2, 3}, 500)));
    img = shot(browser);
    EXPECT_EQ(img.pixelColor(0, 0), kPalette[2]);
    EXPECT_EQ(img.pixelColor(3, 2), kPalette[2]);
    // Both this point and (7, 5) lie outside the new 4 x 3 picture but inside the old 8 x 6 one,
    // so leftovers would show up red.
    EXPECT_EQ(img.pixelColor(5, 4), QColor(Qt::white));
    EXPECT_EQ(img.pixelColor(7, 5), QColor(Qt::white));
}

TEST_F(WebBrowserTest, StopHoldsTheFrameOnScreen)
{
    browser.NavigateTo(fastGif());
    browser.show();
    // Frame 1 is awaited so that the held frame differs from the one a restart would show.
    QTRY_VERIFY_WITH_TIMEOUT(browser.currentFrameNumber() == 1, 3000);
    browser.Stop();
    EXPECT_FALSE(browser.isAnimating());
    spin(100);
    EXPECT_EQ(browser.currentFrameNumber(), 1);
    EXPECT_EQ(shot(browser).pixelColor(2, 2), kPalette[1]);
    // Showing again does not undo a stop.
    browser.hide();
    browser.show();
    spin(60);
    EXPECT_FALSE(browser.isAnimating());
    EXPECT_EQ(browser.currentFrameNumber(), 1);
    // A new navigation plays again.
    browser.NavigateTo(browser.LocationURL());
    // The address is the same as before, so it is the navigation itself that ends the stop.
    EXPECT_TRUE(browser.isAnimating());
}

TEST_F(WebBrowserTest, HidingPausesAndShowingResumes)
{
    browser.NavigateTo(fastGif());
    browser.show();
    QTRY_VERIFY_WITH_TIMEOUT(browser.currentFrameNumber() == 1, 3000);
    browser.hide();
    // Read after hiding, since hiding is what freezes the number; the wait below must not change
    // it.
    const int held = browser.currentFrameNumber();
    EXPECT_FALSE(browser.isAnimating());
    spin(100);
    EXPECT_EQ(browser.currentFrameNumber(), held);
    browser.show();
    EXPECT_TRUE(browser.isAnimating());
    // Any other frame will do: with two looping frames, the number changes as soon as the
    // animation moves.
    QTRY_VERIFY_WITH_TIMEOUT(browser.currentFrameNumber() != held, 3000);
}

TEST_F(WebBrowserTest, InsideAWindowItFollowsTheWindowAndStartsOnlyWhenSeen)
{
    QWidget window;
    window.resize(100, 80);
    // The window is the parent and deletes the browser when it goes out of scope.
    auto* inner = new WebBrowser(&window);
    inner->resize(60, 40);
    // Navigated before anything is shown: loaded, not running.
    inner->NavigateTo(fastGif());
    EXPECT_FALSE(inner->isAnimating());
    spin(60);
    // -1 means that no frame has been shown yet, unlike 0, which is the first frame.
    EXPECT_EQ(inner->currentFrameNumber(), -1);
    window.show();
    EXPECT_TRUE(inner->isAnimating());
    QTRY_VERIFY_WITH_TIMEOUT(inner->currentFrameNumber() == 1, 3000);
    window.hide();
    EXPECT_FALSE(inner->isAnimating());
    window.show();
    EXPECT_TRUE(inner->isAnimating());
    // Hidden itself, it stays paused while the window is shown again.
    inner->hide();
    window.hide();
    window.show();
    // Qt remembers an explicit hide of a child, so showing the window does not show it again, and
    // the animation must follow that.
    EXPECT_FALSE(inner->isAnimating());
}

TEST_F(WebBrowserTest, AnythingButAReadableGifIsABlankPage)
{
    QByteArray png;
    {
        QImage red(8, 8, QImage::Format_RGB32);
        red.fill(Qt::red);
        QBuffer buf(&png);
        buf.open(QIODevice::WriteOnly);
        QImageWriter(&buf, "png").write(red);
    }
    // The damaged cases are cut from this good file. The 13 bytes kept for the garbage case are
    // the signature, the size and three flag bytes, so the palette is already junk. The 12 bytes
    // from the image separator end with the length of the first data block, which is then followed
    // by none of its data.
    const QByteArray gif = animatedGif(8, 6, {0, 1});
    const struct {
        const char* what;
        QString path;
    } cases[] = {
        {"missing", env.root() + "/none.gif"},
        {"empty text", ""},
        {"about:blank", "about:blank"},
        {"a folder", env.mkdir("folder.gif")},
        {"a PNG named .gif", env.write("png.gif", png)},
        {"an empty file", env.write("empty.gif", QByteArray())},
        {"only the signature", env.write("sig.gif", "GIF89a")},
        {"truncated in the first frame", env.write("cut.gif", gif.left(gif.indexOf(char(0x2c)) + 12))},
        {"garbage after the header", env.write("junk.gif", gif.left(13) + QByteArray(200, '\x7f'))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Something is on the page first, so a failed navigation must also clear it.
        browser.NavigateTo(env.write("before.gif", animatedGif(8, 6, {0, 1}, 500)));
        browser.show();
        // Red must really be there first; otherwise a page that was white all along would pass the
        // checks below.
        ASSERT_EQ(shot(browser).pixelColor(0, 0), kPalette[0]);
        browser.NavigateTo(c.path);
        spin(30);
        EXPECT_EQ(browser.LocationURL(), c.path);
        EXPECT_FALSE(browser.isAnimating());
        // A blank page has no current frame at all, which sets it apart from a still picture,
        // where the number is 0.
        EXPECT_EQ(browser.currentFrameNumber(), -1);
        EXPECT_TRUE(allWhite(shot(browser)));
    }
}

TEST_F(WebBrowserTest, AGifNamedOtherwiseIsStillShown)
{
    browser.NavigateTo(env.write("really-a-gif.jpg", animatedGif(8, 6, {1, 0}, 500)));
    browser.show();
    // Blue is the file's first frame, so the contents and not the .jpg ending decided how it was
    // read.
    EXPECT_EQ(shot(browser).pixelColor(0, 0), kPalette[1]);
}

TEST_F(WebBrowserTest, LargeGifsAreNotKeptDecoded)
{
    // 2000 x 1100 x 4 bytes x 4 frames is beyond the cache limit.
    static_assert(2000LL * 1100 * 4 * 4 > WebBrowser::frameCacheLimit);
    browser.NavigateTo(env.write("big.gif", animatedGif(2000, 1100, {0, 1, 2, 3})));
    // Already decided by the navigation, before the page is shown. 2000 x 1100 x 4 x 4 is
    // 35,200,000 bytes for all frames.
    EXPECT_FALSE(browser.cachesFrames());
    browser.show();
    EXPECT_EQ(shot(browser).pixelColor(30, 20), kPalette[0]);
    QTRY_VERIFY_WITH_TIMEOUT(browser.currentFrameNumber() == 1, 5000);
    browser.NavigateTo(fastGif());
    // The choice is made anew for each file, so a small GIF after a large one is cached again.
    EXPECT_TRUE(browser.cachesFrames());
}

// A GIF whose header declares a w x h screen while its frames (one pixel each) hold nothing more.
QByteArray gifOnCanvas(int w, int h, int frames)
{
    QByteArray b("GIF89a");
    le16(b, w);
    le16(b, h);
    // Three flag bytes and a palette of two colours, black and white. The explicit lengths here
    // and below are needed for the zero bytes in the literals.
    b.append("\x80\x00\x00\x00\x00\x00\xff\xff\xff", 9);
    b.append("\x21\xff\x0bNETSCAPE2.0\x03\x01\x00\x00\x00", 19);
    for (int i = 0; i < frames; ++i) {
        b.append("\x21\xf9\x04\x00\x02\x00\x00\x00", 8);
        b.append(char(0x2c));
        // The pixel moves through columns 0 to 15, so with 16 frames or more the canvas must be at
        // least 16 wide.
        le16(b, i % 16);
        le16(b, 0);
        le16(b, 1);
        le16(b, 1);
        // No local palette, code size 2, then a block of two bytes, 44 01: the 3-bit codes 4, 0
        // and 5, that is clear, one pixel of colour 0, end.
        b.append("\x00\x02\x02\x44\x01\x00", 6);
    }
    b.append(char(0x3b));
    return b;
}

long peakRssMb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    // Linux reports the peak in kilobytes. It never falls, so memory that was taken and freed
    // again between two readings still shows.
    return u.ru_maxrss / 1024;
}

TEST_F(WebBrowserTest, AHugeCanvasInATinyGifIsABlankPageAndTakesNoMemory)
{
    // Within the picture budget, far beyond what 1.2 KB can hold.
    const QByteArray bomb = gifOnCanvas(11000, 11000, 60);
    // 38 bytes of header, 60 frames of 23 bytes and the trailer make 1419.
    ASSERT_LT(bomb.size(), 1500);
    static_assert(11000LL * 11000 * 4 < vb::PictureBudgetBytes);
    const QString path = env.write("gif-animated-1k-11000-square.gif", bomb);
    // The view loads the still picture first, which sets the decoders' allocation limit.
    EXPECT_THROW(vb::LoadPicture(path), vb::VbError);
    // Read after the still picture was tried, so whatever that took is not counted against the
    // browser.
    const long before = peakRssMb();
    browser.NavigateTo(path);
    browser.show();
    spin(300); // an animation would have run through several frames of a gigabyte each
    EXPECT_FALSE(browser.isAnimating());
    EXPECT_EQ(browser.currentFrameNumber(), -1);
    EXPECT_TRUE(allWhite(shot(browser)));
    // One decoded canvas of 11000 x 11000 x 4 bytes is about 461 MB, so even a single frame would
    // break this limit.
    EXPECT_LT(peakRssMb() - before, 200);
}

TEST_F(WebBrowserTest, ACanvasTooLargeToAnimateShowsItsFirstFrameStill)
{
    // The canvas takes 36,000,000 bytes, and a single frame is enough to pass this limit, however
    // many frames there are.
    static_assert(3000LL * 3000 * 4 > WebBrowser::animationCanvasLimit);
    browser.NavigateTo(env.write("big-canvas.gif", animatedGif(3000, 3000, {1, 2}, 1)));
    browser.show();
    EXPECT_FALSE(browser.isAnimating());
    // 0 and not -1: the page holds a picture, though nothing is running.
    EXPECT_EQ(browser.currentFrameNumber(), 0);
    EXPECT_EQ(shot(browser).pixelColor(30, 20), kPalette[1]);
    spin(100);
    EXPECT_EQ(browser.currentFrameNumber(), 0);
    // At a delay of a hundredth of a second the wait would have brought the green second frame;
    // blue shows that the first was held.
    EXPECT_EQ(shot(browser).pixelColor(30, 20), kPalette[1]);
    // The next navigation animates again.
    browser.NavigateTo(fastGif());
    EXPECT_TRUE(browser.isAnimating());
    QTRY_VERIFY_WITH_TIMEOUT(browser.currentFrameNumber() == 1, 3000);
}

TEST_F(WebBrowserTest, DropRaisesOLEDragDropOnceWithTheFiles)
{
    struct Call {
        QStringList files;
        QString text;
    };
    std::vector<Call> calls;
    // Asks for each format before reading it, so a drop of files records no text unless text was
    // offered as well, and the other way round.
    browser.OLEDragDrop = [&](vb::DataObject& d, int&, int, int, float, float) {
        calls.push_back({d.GetFormat(vb::vbCFFiles) ? d.Files : QStringList(),
                         d.GetFormat(vb::vbCFText) ? d.GetData(vb::vbCFText) : QString()});
    };
    browser.NavigateTo(fastGif());
    browser.show();

    const QString a = env.write("a.jpg", "x"), b = env.write("b.gif", "y");
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(a), QUrl::fromLocalFile(b)});
    // The events are sent by hand in the order Qt delivers them: enter, moves, drop. Each must be
    // accepted, since Qt sends no drop to a widget that refused the drag.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&browser, &enter);
    EXPECT_TRUE(enter.isAccepted());
    for (int x = 5; x < 30; x += 5) {
        QDragMoveEvent move(QPoint(x, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&browser, &move);
        EXPECT_TRUE(move.isAccepted());
    }
    // Entering and five moves, at x 5 to 25, must not raise the event; the drop alone does.
    EXPECT_TRUE(calls.empty());
    QDropEvent drop(QPointF(30, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&browser, &drop);
    EXPECT_TRUE(drop.isAccepted());
    ASSERT_EQ(calls.size(), 1u);
    // Both paths arrive in the order in which they were dragged.
    EXPECT_EQ(calls[0].files, QStringList({a, b}));

    // A text drop.
    QMimeData text;
    text.setText("FILE:/tmp/x.gif");
    QDragEnterEvent enterText(QPoint(5, 5), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&browser, &enterText);
    EXPECT_TRUE(enterText.isAccepted());
    QDropEvent dropText(QPointF(5, 5), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&browser, &dropText);
    ASSERT_EQ(calls.size(), 2u);
    // Text that looks like a file address still arrives as text, unchanged.
    EXPECT_EQ(calls[1].text, "FILE:/tmp/x.gif");

    // Data with neither files nor text is refused at the door.
    QMimeData other;
    other.setData("application/x-other", "z");
    QDragEnterEvent enterOther(QPoint(5, 5), Qt::CopyAction, &other, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&browser, &enterOther);
    EXPECT_FALSE(enterOther.isAccepted());
}

TEST_F(WebBrowserTest, TooltipAndGeometryComeFromTheControl)
{
    browser.setToolTipText("Press Escape to Exit");
    EXPECT_EQ(browser.ToolTipText(), "Press Escape to Exit");
    // Checks only that Qt's own tooltip is set, not its exact text, which need not equal the plain
    // text given.
    EXPECT_FALSE(browser.toolTip().isEmpty());
    browser.Move(0, 0, 900, 600);
    // The size from SetUp stays, although Move was given 900 x 600: the call does not resize the
    // widget.
    EXPECT_EQ(browser.size(), QSize(60, 40));
}

} // namespace

// The page build: what the cells hold, paging, and the flags after builds that end, stop or are stopped.
#include "IndexFixture.h"
#include "core/Helpers.h"
#include "fakes/FakeMediaEngine.h"
#include "runtime/FileSystem.h"
#include "runtime/VbError.h"
#include "thumbindex/ThumbLoader.h"
#include "view/frmMessage.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <QThread>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace vedral;
using namespace vedral::test;

namespace {

// The tests fill a folder through the fixture, let startOn build the first page, and read the
// result from the cells, the captions and the flags in G(). Further builds come from
// Carica_Preview, a folder change or the paging buttons. Carica_Preview returns when its build has
// ended or stopped, but it yields to events on the way. A test that interrupts a build therefore
// arms the action first, with inFirstYield or whenTrue, and then makes the call. How the build
// ended shows in IndexLoading, IndexAbort and the number of visible cells.
class PageBuildTest : public IndexTest {
protected:
    // Looks a cell up by its caption, so that a test need not know the sort order. Hidden cells
    // are passed over, as a caption left in one must not match. The result is -1 when no visible
    // cell has the name, so callers check it before they use it as an index.
    int cellNamed(const QString& name)
    {
        for (int k = 0; k < FrmIndex::Cells; ++k)
            if (index().Frame2[k]->Visible() && index().LabImage[k]->Caption() == name)
                return k;
        return -1;
    }
    // Encodes a colour gradient as JPEG in memory and writes it below the test folder. The pixels
    // depend on x and y alone, so the same size gives the same picture on each run. The returned
    // path is what the tests compare tags with and hand to the loader.
    QString jpeg(const QString& rel, int w, int h)
    {
        QImage img(w, h, QImage::Format_RGB32);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                img.setPixel(x, y, qRgb(x % 256, y % 256, (x + y) % 256));
        QByteArray bytes;
        QBuffer buf(&bytes);
        buf.open(QIODevice::WriteOnly);
        img.save(&buf, "JPG", 85);
        return env.write(rel, bytes);
    }
};

} // namespace

// One folder holds each kind of cell at once: pictures that fit or are shrunk, short and long
// names, presentations and movies. Nine files fit on one page, so a single build is enough for all
// the checks.
TEST_F(PageBuildTest, CellsHoldTheirFilesShrunkCentredAndTagged)
{
    const QString dir = env.mkdir("mixed");
    picture("mixed/a_small.bmp", 40, 30);      // 600 x 450 twips: kept as it is
    picture("mixed/b_wide.bmp", 200, 75);      // 3000 x 1125: the width decides
    picture("mixed/c_tall.bmp", 60, 180);      // 900 x 2700: the height decides
    picture("mixed/abcdefghijklm.bmp", 8, 8);  // 17 characters
    picture("mixed/abcdefghijklmn.bmp", 8, 8); // 18 characters
    env.write("mixed/f_show.ppt", "deck");
    env.write("mixed/g_show.pps", "deck");
    movie("mixed/h_clip.avi", 7);
    movie("mixed/i_clip.mpg", 65);
    FrmMain& m = startOn(dir);
    FrmIndex& x = index();
    auto& g = G();

    ASSERT_EQ(visibleCells().size(), 9) << visibleCells().join(",").toStdString();
    EXPECT_EQ(x.Caption(), " " + dir);
    EXPECT_TRUE(x.FraFondo->Visible());
    EXPECT_EQ(x.LabLoad->Caption(), "1-9 / " + g.FolderSummary);
    EXPECT_EQ(x.LabType->Caption(), m.CboType->Text() + " Files");
    EXPECT_EQ(g.IndexLoading, 0);
    EXPECT_TRUE(g.IndexAbort) << "a page with movies ends with the stop request set";
    EXPECT_EQ(vb::Screen().MousePointer(), vb::vbDefault);
    for (vb::CommandButton* b : {x.cmdPlay, x.cmdPause, x.cmdStop, x.cmdVol})
        EXPECT_TRUE(b->Enabled() && b->Visible()) << b->objectName().toStdString();
    for (int k = 9; k < FrmIndex::Cells; ++k)
        EXPECT_FALSE(x.Frame2[k]->Visible()) << k;

    // The expected place of a picture in its cell, in twips at 15 to the pixel. info is the
    // natural size, which the tag and the tooltip keep even when the picture is drawn smaller.
    struct Shape {
        const char* name;
        float w, h, left, top;
        bool stretch;
        const char* info;
    };
    // The rows fit an area of 1300 x 975 twips centred on (700, 602.5). For b_wide the factor is
    // 1300 / 3000, so the height is 1125 * 1300 / 3000 = 487.5 and the top 602.5 - 243.75 =
    // 358.75. For c_tall it is 975 / 2700, which gives a width of 325 and a left of 700 - 162.5 =
    // 537.5. a_small is not enlarged, so Stretch stays off.
    const Shape shapes[] = {
        {"a_small.bmp", 600, 450, 400, 377.5f, false, "600 x 450"},
        {"b_wide.bmp", 1300, 487.5f, 50, 358.75f, true, "3000 x 1125"},
        {"c_tall.bmp", 325, 975, 537.5f, 115, true, "900 x 2700"},
    };
    for (const Shape& s : shapes) {
        SCOPED_TRACE(s.name);
        const int k = cellNamed(s.name);
        // A missing cell gives -1. The ASSERT ends the test here, before that value can index the
        // control arrays.
        ASSERT_GE(k, 0);
        vb::ImageBox* img = x.Image1[k];
        const QString path = dir + "/" + s.name;
        EXPECT_TRUE(img->Visible());
        EXPECT_FALSE(x.MediaPlayer1[k]->Visible());
        EXPECT_FLOAT_EQ(img->Width(), s.w);
        EXPECT_FLOAT_EQ(img->Height(), s.h);
        EXPECT_FLOAT_EQ(img->Left(), s.left);
        EXPECT_FLOAT_EQ(img->Top(), s.top);
        EXPECT_EQ(img->Stretch(), s.stretch);
        EXPECT_EQ(img->BorderStyle(), 1);
        EXPECT_EQ(img->Tag, path + " / " + s.info);
        const QString tip = QString(" %1  (%2)  %3 ").arg(s.name, s.info, FileSizeText(path));
        EXPECT_EQ(img->ToolTipText(), tip);
        EXPECT_EQ(x.Frame2[k]->ToolTipText(), tip);
        EXPECT_EQ(x.LabImage[k]->Alignment(), 2);
    }
    // The shown file's cell takes the main window's picture.
    ASSERT_FALSE(g.CurFile.isEmpty());
    const int shownCell = cellNamed(g.CurFile);
    ASSERT_GE(shownCell, 0);
    EXPECT_TRUE(x.Image1[shownCell]->Picture().sameAs(m.ImgEgg->Picture()));

    // Names: below 18 characters centred without a tooltip, from 18 on left-aligned with one.
    const int k17 = cellNamed("abcdefghijklm.bmp"), k18 = cellNamed("abcdefghijklmn.bmp");
    ASSERT_GE(k17, 0);
    ASSERT_GE(k18, 0);
    EXPECT_EQ(x.LabImage[k17]->Alignment(), 2);
    EXPECT_EQ(x.LabImage[k17]->ToolTipText(), "");
    EXPECT_EQ(x.LabImage[k18]->Alignment(), 0);
    EXPECT_EQ(x.LabImage[k18]->ToolTipText(), " abcdefghijklmn.bmp ");

    // Presentations show their type icon without a border; they are not loaded.
    const int ppt = cellNamed("f_show.ppt"), pps = cellNamed("g_show.pps");
    ASSERT_GE(ppt, 0);
    ASSERT_GE(pps, 0);
    EXPECT_TRUE(x.Image1[ppt]->Picture().sameAs(frmMessage().ImgPPT->Picture()));
    EXPECT_TRUE(x.Image1[pps]->Picture().sameAs(frmMessage().ImgPPS->Picture()));
    EXPECT_EQ(x.Image1[ppt]->BorderStyle(), 0);
    EXPECT_TRUE(x.Image1[ppt]->Tag.startsWith(dir + "/f_show.ppt / "));
    // The text after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(boxes->calls.empty()) << boxes->calls.front().text.toStdString();

    // Movies: the player opened in the duration pass, its tag and tooltip carrying the duration.
    struct Mv {
        const char* name;
        const char* duration;
    };
    for (const Mv& mv : {Mv{"h_clip.avi", "07\""}, Mv{"i_clip.mpg", "1' 05\""}}) {
        SCOPED_TRACE(mv.name);
        const int k = cellNamed(mv.name);
        ASSERT_GE(k, 0);
        const QString path = dir + "/" + mv.name;
        MediaPlayer* p = x.MediaPlayer1[k];
        EXPECT_TRUE(p->Visible());
        EXPECT_FALSE(x.Image1[k]->Visible());
        EXPECT_EQ(p->MovieFile(), path);
        EXPECT_EQ(p->PlayerState(), MediaPlayer::Stopped);
        EXPECT_EQ(p->ViewSize(), MediaPlayer::FitToSize);
        EXPECT_FALSE(p->StartOnLoad());
        EXPECT_FALSE(p->PlayerFlag23());
        EXPECT_EQ(p->Tag, path + " / " + mv.duration);
        const QString tip = QString(" %1  (%2)  %3 ").arg(mv.name, mv.duration, FileSizeText(path));
        EXPECT_EQ(p->ToolTipText(), tip);
        EXPECT_EQ(x.Frame2[k]->ToolTipText(), tip);
        // isVisibleTo asks whether the control would show inside FraFondo, so the answer does not
        // depend on the window itself being on the screen.
        for (QWidget* w :
             std::initializer_list<QWidget*>{x.HScroll1[k], x.cmdPlaySmall[k], x.cmdPauseSmall[k], x.cmdStopSmall[k]})
            EXPECT_TRUE(w->isVisibleTo(x.FraFondo) && w->isEnabled()) << w->objectName().toStdString();
    }
}

// The length is rounded to whole seconds before it is split into minutes and seconds: 59.5 becomes
// 60 and reads 1' 00", not 60". 754 is 12 * 60 + 34. Seconds have two digits even without minutes,
// and a length of 0 gives an empty text.
TEST_F(PageBuildTest, DurationTexts)
{
    const QString dir = env.mkdir("lengths");
    const std::pair<double, const char*> rows[] = {
        {7, "07\""}, {42, "42\""}, {59.5, "1' 00\""}, {65, "1' 05\""}, {754, "12' 34\""}, {0, ""},
    };
    int n = 0;
    // The number in the name is also the row number. With m0 to m5 in name order, cell k holds row
    // k, and the loop below relies on that.
    for (const auto& [len, text] : rows)
        movie(QString("lengths/m%1.avi").arg(n++), len);
    startOn(dir);
    for (int k = 0; k < n; ++k) {
        const QString path = dir + QString("/m%1.avi").arg(k);
        EXPECT_EQ(index().MediaPlayer1[k]->Tag, path + " / " + rows[k].second);
    }
    // A movie whose length is not known: an empty duration in the tooltip.
    EXPECT_TRUE(index().MediaPlayer1[n - 1]->ToolTipText().startsWith(" m5.avi  ()  "));
}

// Follows one large JPEG and one middle-sized picture from the cell to the main window. The JPEG
// is decoded at a reduced size, so the page has no whole picture to pass on. The other is decoded
// whole and can be handed over without a second load.
TEST_F(PageBuildTest, BigJpegIsDecodedReducedAndTheMainViewLoadsItWhole)
{
    const QString dir = env.mkdir("big");
    picture("big/a.bmp", 4, 4);
    const QString big = jpeg("big/big.jpg", 3000, 2000);
    const QString mid = picture("big/mid.bmp", 400, 300);
    FrmMain& m = startOn(dir);
    FrmIndex& x = index();
    const int kb = 1, km = 2;
    ASSERT_EQ(x.LabImage[kb]->Caption(), "big.jpg");
    ASSERT_EQ(x.LabImage[km]->Caption(), "mid.bmp");

    // The tag tells the natural size; the cell draws a reduced picture.
    EXPECT_EQ(x.Image1[kb]->Tag, big + " / 45000 x 30000");
    EXPECT_FLOAT_EQ(x.Image1[kb]->Width(), 1300);
    EXPECT_NEAR(x.Image1[kb]->Height(), 866.67, 0.01);
    EXPECT_LE(x.Image1[kb]->Picture().widthPx(), 200);
    EXPECT_TRUE(x.CellFullPicture(kb).isEmpty()) << "a reduced decode keeps no whole picture";
    // A PNG is decoded whole anyway: the page keeps it while the budget holds it.
    EXPECT_EQ(x.Image1[km]->Tag, mid + " / 6000 x 4500");
    EXPECT_EQ(x.CellFullPicture(km).sizePx(), QSize(400, 300));
    EXPECT_LE(x.Image1[km]->Picture().widthPx(), 200);

    // Show: the main view always gets the whole picture at its natural size.
    int cellPictureCalls = 0;
    auto original = m.CellPicture;
    // The hook is wrapped, not replaced: it counts the calls and still returns what the original
    // gives, so the main window behaves as usual.
    m.CellPicture = [&](int c) {
        ++cellPictureCalls;
        return original(c);
    };
    x.Image1_Click(kb);
    x.mnuOpen_Click();
    EXPECT_EQ(G().CurFile, "big.jpg");
    EXPECT_EQ(m.ImgEgg->Picture().sizePx(), QSize(3000, 2000));
    EXPECT_EQ(cellPictureCalls, 0) << "nothing kept: the main window loads the file";
    x.Image1_Click(km);
    x.mnuOpen_Click();
    EXPECT_EQ(G().CurFile, "mid.bmp");
    // sameAs ties the main view to the very picture the page kept. An equal size alone would also
    // pass if the file had been loaded again.
    EXPECT_TRUE(m.ImgEgg->Picture().sameAs(x.CellFullPicture(km)));
    EXPECT_EQ(cellPictureCalls, 1);

    // Without a budget no whole picture is kept (the main window shows another file meanwhile).
    x.Image1_Click(0);
    // The cell of the shown file takes the main window's picture. With mid.bmp still shown, the
    // next build would not have to decode it, and the check on the budget would prove nothing.
    x.mnuOpen_Click();
    ASSERT_EQ(G().CurFile, "a.bmp");
    const qint64 budget = FrmIndex::FullPictureBudget;
    FrmIndex::FullPictureBudget = 0;
    x.Carica_Preview();
    // The budget is a static member shared by later builds, so it is put back right after the one
    // build that needs it at 0.
    FrmIndex::FullPictureBudget = budget;
    EXPECT_TRUE(x.CellFullPicture(km).isEmpty());
    EXPECT_EQ(x.Image1[km]->Tag, mid + " / 6000 x 4500");
}

// The lengths lie around the page size of 24: exactly one page, one file more, a partly filled
// second page and two full pages. 24 and 48 show that a full last page is not followed by an empty
// one.
TEST_F(PageBuildTest, PagingThroughListsOfSeveralLengths)
{
    struct Row {
        int files;
        std::vector<int> pageSizes; // cells shown on each page
    };
    const Row rows[] = {{24, {24}}, {25, {24, 1}}, {31, {24, 7}}, {48, {24, 24}}};
    // Starting on an empty folder makes the first list a real folder change, as each later one is.
    FrmMain& m = startOn(env.mkdir("start"));
    FrmIndex& x = index();
    auto& g = G();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.files);
        const QString dir = env.mkdir(QString("list%1").arg(r.files));
        // The numbers are padded to two digits so that name order is number order; without the
        // zero, p10 would come before p2.
        for (int i = 1; i <= r.files; ++i)
            picture(QString("list%1/p%2.bmp").arg(r.files).arg(i, 2, 10, QChar('0')), 4, 3);
        m.Dir1->setPath(dir);
        settle();
        ASSERT_EQ(g.IndexPage, 0);
        for (size_t page = 0; page < r.pageSizes.size(); ++page) {
            SCOPED_TRACE(page);
            // For 31 files the second page gives first = 1 * 24 + 1 = 25 and last = 25 + 7 - 1 =
            // 31.
            const int first = int(page) * 24 + 1, last = first + r.pageSizes[page] - 1;
            const QStringList cells = visibleCells();
            ASSERT_EQ(cells.size(), r.pageSizes[page]);
            EXPECT_EQ(cells.first(), QString("p%1.bmp").arg(first, 2, 10, QChar('0')));
            EXPECT_EQ(cells.last(), QString("p%1.bmp").arg(last, 2, 10, QChar('0')));
            EXPECT_EQ(x.LabLoad->Caption(), QString("%1-%2 / ").arg(first).arg(last) + g.FolderSummary);
            EXPECT_EQ(x.cmdBack->Enabled(), page > 0);
            EXPECT_EQ(x.cmdNext->Enabled(), page + 1 < r.pageSizes.size());
            EXPECT_EQ(g.IndexLoading, 0);
            EXPECT_FALSE(g.IndexAbort) << "no movies: the stop request stays clear";
            // This also runs on the last page, where it must do nothing. The check of IndexPage
            // after the loop depends on that extra click.
            x.cmdNext_Click();
        }
        // Past the last page nothing happens; back goes to the first page again.
        EXPECT_EQ(g.IndexPage, int(r.pageSizes.size()) - 1);
        while (g.IndexPage > 0)
            x.cmdBack_Click();
        x.cmdBack_Click();
        EXPECT_EQ(g.IndexPage, 0);
        EXPECT_EQ(visibleCells().size(), r.pageSizes[0]);
    }
    // The last page of 31 files reads 25-31.
    m.Dir1->setPath(env.root() + "/list31");
    settle();
    x.cmdNext_Click();
    EXPECT_TRUE(x.LabLoad->Caption().startsWith("25-31 / 31"));
}

// An empty list still ends as a complete build: IndexLoading is 0, the stop request is clear and
// the mouse pointer is back to normal. Only the caption and the disabled buttons tell it from a
// page with pictures.
TEST_F(PageBuildTest, AnEmptyListShowsNoCell)
{
    startOn(env.mkdir("empty"));
    FrmIndex& x = index();
    EXPECT_TRUE(visibleCells().isEmpty());
    EXPECT_EQ(x.LabLoad->Caption(), "0 Files ...");
    EXPECT_FALSE(x.cmdBack->Enabled());
    EXPECT_FALSE(x.cmdNext->Enabled());
    EXPECT_FALSE(x.cmdPlay->Enabled());
    EXPECT_EQ(G().IndexLoading, 0);
    EXPECT_FALSE(G().IndexAbort);
    EXPECT_EQ(vb::Screen().MousePointer(), vb::vbDefault);
}

// The cases run one after another on the same window, and each starts from the flags the last one
// left. IndexLoading is -1 when the build was stopped while clearing or in the file loop, and 0
// when it ended by itself, so their order matters.
TEST_F(PageBuildTest, InterruptionsLeaveTheFlagsOfTheStateTable)
{
    const QString dir = env.mkdir("ten");
    for (int i = 0; i < 10; ++i)
        picture(QString("ten/p%1.bmp").arg(i), 8, 6);
    startOn(dir);
    FrmIndex& x = index();
    auto& g = G();

    // Stopped from outside while clearing.
    inFirstYield([] { G().IndexAbort = true; });
    x.Carica_Preview();
    EXPECT_EQ(g.IndexLoading, -1);
    EXPECT_TRUE(g.IndexAbort);

    // Stopped from outside in the file loop: the page stays incomplete.
    int shown = -1;
    x.CellShown = [&](int j) { shown = j; };
    whenTrue([&] { return shown >= 3; }, [] { G().IndexAbort = true; });
    x.Carica_Preview();
    EXPECT_EQ(g.IndexLoading, -1);
    EXPECT_TRUE(g.IndexAbort);
    EXPECT_LT(visibleCells().size(), 10);
    // CellShown has reported index 3 before the stop is requested, so cells 0 to 3 are there. More
    // may follow before the build sees the request, hence a lower limit and no exact count.
    EXPECT_GE(visibleCells().size(), 4);

    // Closing the window in the middle: hidden, not open, the build stops at its next test.
    shown = -1;
    whenTrue([&] { return shown >= 2; }, [&] { x.Unload(vb::vbFormControlMenu); });
    x.Carica_Preview();
    EXPECT_TRUE(frmIndexLoaded());
    EXPECT_FALSE(x.isVisible());
    EXPECT_FALSE(g.IndexOpen);
    EXPECT_EQ(g.IndexLoading, -1);

    // A build while the window is meant closed fills the page without showing it.
    x.Carica_Preview();
    EXPECT_EQ(g.IndexLoading, 0);
    EXPECT_EQ(visibleCells().size(), 10);
    EXPECT_FALSE(x.isVisible());

    // Meant open again: the build shows it.
    g.IndexOpen = true;
    x.Carica_Preview();
    EXPECT_TRUE(x.isVisible());

    // The list became shorter than the position being built: it is emptied and the build stops itself.
    shown = -1;
    whenTrue([&] { return shown >= 1; }, [] { G().FileList = QStringList{"p0.bmp"}; });
    x.Carica_Preview();
    // The build leaves one null string in the list, not a list without entries. IndexLoading is 0
    // here although the page is not complete, unlike the -1 after a stop from outside.
    EXPECT_EQ(g.FileList, QStringList{QString()});
    EXPECT_EQ(g.IndexLoading, 0);
    EXPECT_TRUE(g.IndexAbort);
    // The callback refers to the local variable shown, so it must be gone before the test returns
    // and the window can build again.
    x.CellShown = nullptr;
}

// Movies are opened in a second pass, after the file loop has set IndexLoading to 0. A stop in
// that pass therefore leaves 0 and not -1, and IndexAbort alone does not tell it from a normal
// end, because a page with movies sets it too. The unopened player and the disabled buttons do.
TEST_F(PageBuildTest, ClosingInTheDurationPassLeavesTheLaterMoviesUnopened)
{
    const QString dir = env.mkdir("movies");
    for (int i = 0; i < 4; ++i)
        movie(QString("movies/m%1.avi").arg(i));
    FrmMain& m = startOn(dir);
    (void)m;
    FrmIndex& x = index();
    // Both parts are needed: IndexLoading at 0 says that the file loop is over, and a file in the
    // first player says that the second pass has begun.
    whenTrue([&] { return G().IndexLoading == 0 && !x.MediaPlayer1[0]->MovieFile().isEmpty(); },
             [&] { x.Unload(vb::vbFormControlMenu); });
    x.Carica_Preview();
    EXPECT_EQ(G().IndexLoading, 0);
    EXPECT_TRUE(G().IndexAbort);
    EXPECT_TRUE(x.MediaPlayer1[3]->MovieFile().isEmpty());
    EXPECT_FALSE(x.cmdPlaySmall[3]->isEnabled());
    EXPECT_FALSE(x.cmdPlay->Enabled());
}

// The folder change starts a newer build while the older one is still on the call stack. When
// control returns to the older one, it must not write to the cells again. Folder a has 12 files
// and b has 3, so a cell written late would show as an extra name or as a tag from a.
TEST_F(PageBuildTest, AFolderChangeInTheMiddleLeavesTheNewerBuildInTheCells)
{
    const QString a = env.mkdir("a"), b = env.mkdir("b");
    for (int i = 0; i < 12; ++i)
        picture(QString("a/a%1.bmp").arg(i, 2, 10, QChar('0')), 30, 20, "BMP", Qt::blue);
    for (int i = 0; i < 3; ++i)
        picture(QString("b/b%1.bmp").arg(i), 30, 20, "BMP", Qt::green);
    FrmMain& m = startOn(a);
    FrmIndex& x = index();
    whenTrue([&] { return x.Frame2[4]->Visible(); }, [&] { m.Dir1->setPath(b); });
    x.Carica_Preview();
    settle();
    EXPECT_EQ(visibleCells(), (QStringList{"b0.bmp", "b1.bmp", "b2.bmp"}));
    for (int k = 0; k < 3; ++k)
        EXPECT_TRUE(x.Image1[k]->Tag.startsWith(b + "/b")) << x.Image1[k]->Tag.toStdString();
    EXPECT_EQ(x.Caption(), " " + b);
    EXPECT_EQ(G().IndexLoading, 0);
}

TEST_F(PageBuildTest, APageGivenUpForAnotherFolderLeavesNoDecodeRunning)
{
    const QString a = env.mkdir("big"), b = env.mkdir("few");
    // Pictures big enough to be decoded reduced, each long enough to be under way when the folder changes.
    const QByteArray jpeg = vedral::test::noiseJpegBytes(QSize(2400, 1800));
    ASSERT_FALSE(jpeg.isEmpty());
    for (int i = 0; i < 24; ++i)
        env.write(QString("big/p%1.jpg").arg(i, 2, 10, QChar('0')), jpeg);
    for (int i = 0; i < 3; ++i)
        picture(QString("few/b%1.bmp").arg(i), 30, 20, "BMP", Qt::green);
    FrmMain& m = startOn(a);
    FrmIndex& x = index();
    // Waits until the decodes of the first build are over, so that the count at the end of the
    // test concerns the build that is given up.
    QTRY_COMPARE_WITH_TIMEOUT(FrmIndex::PageDecodesRunning(), 0, 30000);

    // The page is built again and given up at its second cell for the other folder.
    G().CurFile.clear();
    whenTrue([&] { return x.Frame2[1]->Visible(); }, [&] { m.Dir1->setPath(b); });
    x.Carica_Preview();
    settle();
    EXPECT_EQ(visibleCells(), (QStringList{"b0.bmp", "b1.bmp", "b2.bmp"}));
    EXPECT_EQ(G().IndexLoading, 0);
    // The first page's decodes, queued or under way, all end.
    QTRY_COMPARE_WITH_TIMEOUT(FrmIndex::PageDecodesRunning(), 0, 30000);
}

// The build waits for the thumbnail of the file it has reached. This test makes that wait endless
// and checks that a stop request still gets through, and that the stuck worker does not block the
// next build.
TEST_F(PageBuildTest, AStopRequestDoesNotWaitForADecodeThatHangs)
{
    const QString dir = env.mkdir("hang");
    picture("hang/a.bmp", 8, 8);
    picture("hang/c.bmp", 8, 8);
    startOn(dir);
    FrmIndex& x = index();
    // A named pipe nobody writes to: its decode blocks until the test lets it go.
    const QByteArray pipe = QFile::encodeName(dir + "/pipe.jpg");
    ASSERT_EQ(mkfifo(pipe.constData(), 0600), 0);
    // The list is set by hand to put the pipe between two good pictures. ThumbFailed is indexed by
    // the position in the list, so it gets the same length.
    G().FileList = QStringList{"a.bmp", "pipe.jpg", "c.bmp"};
    G().ThumbFailed.assign(3, false);
    G().CurFile.clear();

    QElapsedTimer t;
    t.start();
    // After 300 ms the build should have shown a.bmp and be waiting at the pipe. The limit of 3000
    // ms below leaves room for a slow machine but not for a wait without end.
    whenTrue([&] { return t.elapsed() > 300; }, [] { G().IndexAbort = true; });
    x.Carica_Preview();
    EXPECT_LT(t.elapsed(), 3000);
    EXPECT_EQ(G().IndexLoading, -1);
    EXPECT_TRUE(x.Frame2[0]->Visible());
    EXPECT_FALSE(x.Frame2[2]->Visible()) << "the build ended at the hanging file";

    // Lets the worker go (it is blocked opening the pipe).
    for (int i = 0; i < 200; ++i) {
        // Opening a pipe for writing with O_NONBLOCK fails while nobody has it open for reading.
        // Success means that the worker has reached its open; closing the descriptor at once then
        // gives it an end of file, and its decode can finish. The loop tries for about 2 seconds,
        // 200 times 10 ms.
        const int fd = ::open(pipe.constData(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) {
            ::close(fd);
            break;
        }
        QThread::msleep(10);
    }
    // A new build is not held up by the old one.
    G().FileList = QStringList{"a.bmp", "c.bmp"};
    G().ThumbFailed.assign(2, false);
    x.Carica_Preview();
    EXPECT_EQ(visibleCells(), (QStringList{"a.bmp", "c.bmp"}));
}

// Two kinds of broken file stand between two good ones: a text named .jpg and a JPEG cut in half.
// Both must give error 481, and the good file after them shows that the build goes on.
TEST_F(PageBuildTest, FailedThumbnailsAreReportedMarkedAndNeverHandedToTheMainWindow)
{
    const QString dir = env.mkdir("bad");
    picture("bad/a_good.bmp", 20, 10);
    const QString text = env.write("bad/b_text.jpg", "this is no picture");
    QByteArray whole;
    {
        QImage img(64, 64, QImage::Format_RGB32);
        img.fill(Qt::gray);
        QBuffer buf(&whole);
        buf.open(QIODevice::WriteOnly);
        img.save(&buf, "JPG");
    }
    const QString cut = env.write("bad/c_cut.jpg", whole.left(whole.size() / 2));
    picture("bad/d_good.bmp", 20, 10);
    FrmMain& m = startOn(dir);
    FrmIndex& x = index();
    auto& g = G();

    QStringList texts;
    for (const auto& c : boxes->calls)
        texts << c.text;
    const QString desc = vb::errorDescription(vb::ErrInvalidPicture);
    EXPECT_TRUE(texts.contains("file " + text + "\r\nError : 481 " + desc)) << texts.join("|").toStdString();
    EXPECT_TRUE(texts.contains("file " + cut + "\r\nError : 481 " + desc)) << texts.join("|").toStdString();
    for (const auto& c : boxes->calls)
        EXPECT_EQ(c.style, 0);
    ASSERT_EQ(g.ThumbFailed.size(), 4u);
    // The marks follow the order of the list, so the two broken files are entries 1 and 2.
    EXPECT_EQ(g.ThumbFailed, (std::vector<bool>{false, true, true, false}));
    // The build went on: the later file has its cell, the failed ones an empty thumbnail and a size text.
    EXPECT_EQ(visibleCells().size(), 4);
    EXPECT_FALSE(x.Image1[3]->Picture().isEmpty());
    EXPECT_TRUE(x.Image1[1]->Picture().isEmpty());
    EXPECT_TRUE(x.Image1[1]->Tag.startsWith(text + " / "));
    EXPECT_EQ(g.IndexLoading, 0);

    // "Show" on a failed cell lets the main window load (and report) the file itself.
    int cellPictureCalls = 0;
    auto original = m.CellPicture;
    m.CellPicture = [&](int c) {
        ++cellPictureCalls;
        return original(c);
    };
    x.Image1_Click(1);
    QString cell = "1";
    x.Mostra_Main("b_text.jpg", cell, 0);
    // A marked cell has no picture to offer, so the main window must not ask for it. CurFile
    // changes all the same, which shows that the file was passed on by name.
    EXPECT_EQ(cellPictureCalls, 0);
    EXPECT_EQ(G().CurFile, "b_text.jpg");
}

// The 200 broken files and the good one make 201, that is 8 pages of 24 and a ninth with 9 files.
// The time limit covers the start and all the page changes.
TEST_F(PageBuildTest, TwoHundredBrokenFilesBuildEveryPageWithoutHanging)
{
    const QString dir = env.mkdir("broken");
    QByteArray jpegHead;
    {
        QImage img(200, 150, QImage::Format_RGB32);
        img.fill(Qt::darkCyan);
        QBuffer buf(&jpegHead);
        buf.open(QIODevice::WriteOnly);
        img.save(&buf, "JPG");
    }
    // A good picture first, so that the file the main window shows is not one of the broken ones.
    picture("broken/000_good.bmp", 8, 8);
    const char* exts[] = {"jpg", "bmp", "gif", "avi", "mpg"};
    int pictures = 0;
    for (int i = 0; i < 200; ++i) {
        // The type repeats every 5 files and the content every 2, so each picture type gets both
        // kinds of content. File 0 is a .jpg with plain text; file 5 is a .jpg with the first 5 %
        // 97 + 3 = 8 bytes of a JPEG.
        const char* ext = exts[i % 5];
        const QString rel = QString("broken/f%1.%2").arg(i, 3, 10, QChar('0')).arg(ext);
        if (QByteArray(ext) == "avi" || QByteArray(ext) == "mpg") {
            const QString path = env.write(rel, "garbage");
            FakeMovie bad;
            bad.ok = false;
            engines.catalog().movies.insert(path, bad);
        } else {
            ++pictures;
            env.write(rel, i % 2 ? jpegHead.left(i % 97 + 3) : QByteArray("not a picture at all"));
        }
    }
    QElapsedTimer t;
    t.start();
    FrmMain& m = startOn(dir);
    (void)m;
    FrmIndex& x = index();
    int pages = 1;
    while (x.cmdNext->Enabled()) {
        x.cmdNext_Click();
        ++pages;
    }
    EXPECT_EQ(pages, 9);
    EXPECT_LT(t.elapsed(), 60000);
    int failed = 0;
    for (bool f : G().ThumbFailed)
        failed += f;
    // ThumbFailed covers the whole list and keeps its marks from page to page. Three of the five
    // types are pictures, so 120 marks are expected; the movies that fail to open add none.
    EXPECT_EQ(failed, pictures);
    EXPECT_EQ(G().IndexLoading, 0);
    EXPECT_EQ(visibleCells().size(), 201 - 8 * 24);
}

// The worker's decode on its own.
TEST_F(PageBuildTest, WorkerDecodeKeepsWholePicturesOnlyWithinTheBudget)
{
    // The area of a cell in pixels: 1300 / 15 is 86.67, rounded up to 87, and 975 / 15 is 65.
    const QSize box(87, 65);
    const QString big = jpeg("w/big.jpg", 2400, 1600);
    const QString png = picture("w/p.bmp", 400, 300);
    const QString tiny = picture("w/t.bmp", 50, 20);
    const QString junk = env.write("w/junk.bmp", "junk");
    QFile bigFile(big);
    ASSERT_TRUE(bigFile.open(QIODevice::ReadOnly));
    const QString trunc = env.write("w/trunc.jpg", bigFile.readAll().left(5000));

    // decode takes what it keeps off this counter, so the value left shows whether a whole picture
    // was kept. The large JPEG is decoded reduced and costs nothing.
    std::atomic<qint64> budget{qint64(100) << 20};
    Thumb t = ThumbLoader::decode(big, box, &budget);
    EXPECT_EQ(t.error, 0);
    EXPECT_EQ(t.natural, QSize(2400, 1600));
    EXPECT_EQ(t.shown.sizePx(), QSize(87, 58));
    EXPECT_TRUE(t.full.isEmpty());
    EXPECT_EQ(budget.load(), qint64(100) << 20);

    t = ThumbLoader::decode(png, box, &budget);
    EXPECT_EQ(t.natural, QSize(400, 300));
    EXPECT_EQ(t.full.sizePx(), QSize(400, 300));
    // The height decides: 65 * 400 / 300 = 86.67, cut to 86. The whole picture costs 4 bytes a
    // pixel, here 480000.
    EXPECT_EQ(t.shown.sizePx(), QSize(86, 65));
    EXPECT_EQ(budget.load(), (qint64(100) << 20) - 400 * 300 * 4);

    std::atomic<qint64> none{0};
    t = ThumbLoader::decode(png, box, &none);
    EXPECT_TRUE(t.full.isEmpty());
    EXPECT_EQ(t.shown.sizePx(), QSize(86, 65));
    EXPECT_EQ(t.natural, QSize(400, 300));

    t = ThumbLoader::decode(tiny, box, &none);
    EXPECT_EQ(t.full.sizePx(), QSize(50, 20)) << "a picture that fits is whole anyway";

    t = ThumbLoader::decode(junk, box, &budget);
    EXPECT_TRUE(t.uiDecode) << "not a format the workers read: the window loads it and reports";
    t = ThumbLoader::decode(env.root() + "/w/missing.bmp", box, &budget);
    EXPECT_TRUE(t.uiDecode);
    t = ThumbLoader::decode(trunc, box, &budget);
    // The start of this file is a valid JPEG, so the worker recognises the format and reports the
    // damage itself. Junk and missing files are left to the window through uiDecode.
    EXPECT_EQ(t.error, vb::ErrInvalidPicture);

    // The loader hands results out by path, in any order, and drops them once cancelled.
    ThumbLoader loader(box, qint64(64) << 20);
    loader.add(png);
    loader.add(big);
    Thumb r;
    // The file added last is asked for first, so take has to match by path and wait for that
    // result, up to 10000 ms.
    ASSERT_TRUE(loader.take(big, 10000, r));
    EXPECT_EQ(r.natural, QSize(2400, 1600));
    ASSERT_TRUE(loader.take(png, 10000, r));
    EXPECT_EQ(r.natural, QSize(400, 300));
    EXPECT_FALSE(loader.has(png)) << "taken once";
    loader.add(tiny);
    loader.cancel();
    EXPECT_FALSE(loader.take(tiny, 10, r));
    EXPECT_FALSE(loader.has(tiny));
}

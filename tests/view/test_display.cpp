// The display operation: every file type shown the way the view promises, with the status bar, the caption and
// the buttons; stepping, names, full paths, movies on the scripted engine, and bad input handled quietly.
#include "ViewFixture.h"

#include "core/Helpers.h"
#include "core/Icons.h"
#include "fakes/FakeMediaEngine.h"
#include "fakes/FakeShellLauncher.h"
#include "imaging/TypeKeyRule.h"
#include "mainwindow/TypeFilter.h"
#include "platform/VlcEngine.h"
#include "view/frmMessage.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <QTimer>

using namespace vedral;
using namespace vedral::test;

namespace {

// Checks what the main window shows for a file: first how a name becomes a type key and a length
// becomes text, then Mostra_Image() itself, read back through the controls, G() and FrmMainProbe.
// A display test calls main() to start the window with the slideshow off, useList() to set list
// and folder with no current entry, then show() for a name, or Mostra_Image() with an empty name
// to step. G() carries state from one display to the next, so the order of calls matters. Movies
// run on a scripted engine except in the last tests, which need libvlc.
TEST(TypeKeyRule, FoldsAliasesAndTakesTheTextAfterTheLastDotOfTheLastFourCharacters)
{
    // The key is cut from the last four characters, upper-cased and then folded. "Photo.jpeg"
    // leaves "jpeg", which becomes JPG; "song.ra" leaves "g.ra" and becomes RAM; "README" has no
    // dot, so the whole tail ADME is the key. In "a.b.c" the tail is ".b.c" and the key is what
    // follows its first dot, B.C.
    const std::pair<const char*, const char*> cases[] = {
        {"Photo.jpeg", "JPG"},
        {"a.JPG", "JPG"},
        {"clip.a.mpg", "MPEG"},
        {"x.mpeg", "MPEG"},
        {"song.ra", "RAM"},
        {"s.rm", "RAM"},
        {"s.rmm", "RAM"},
        {"s.ram", "RAM"},
        {"m.mov", "QT"},
        {"m.qt", "QT"},
        {"a.asf", "ASF"},
        {"a.asx", "ASF"},
        {"a.lsf", "ASF"},
        {"a.lsx", "ASF"},
        {"p.pps", "PPT"},
        {"p.ppt", "PPT"},
        {"x.m1v", "MPEG"},
        {"README", "ADME"},
        {"v.ifo", "IFO"},
        {"a.bmp", "BMP"},
        {"a.rle", "RLE"},
        {"c.cur", "CUR"},
        {"ab", "AB"},
        {"a.b.c", "B.C"},
        {".gif", "GIF"},
        {"", ""},
        {"x.mpv2", "MPEG"},
        {"name.", ""},
        // Every MPEG extension that the type filters list as a movie.
        {"a.mpe", "MPEG"},
        {"a.MPV", "MPEG"},
        {"a.mp2", "MPEG"},
        {"a.mpa", "MPEG"},
    };
    for (auto [name, key] : cases)
        EXPECT_EQ(TypeKeyRule(QString::fromLatin1(name)), QString::fromLatin1(key)) << name;
    // These are folded keys, not extensions: "mov" reaches isMovieKey() as QT and "mpg" as MPEG.
    for (const char* k : {"MPEG", "AVI", "QT", "IVF", "ASF", "RAM", "IFO"})
        EXPECT_TRUE(isMovieKey(QString::fromLatin1(k))) << k;
    // The empty key, which names such as "name." give, must not count as a movie either.
    for (const char* k : {"JPG", "GIF", "PPT", "RLE", "M1", ""})
        EXPECT_FALSE(isMovieKey(QString::fromLatin1(k))) << k;
    EXPECT_TRUE(isPowerPointKey(QStringLiteral("PPT")));
}

// What the type filters offer as a movie is shown as one, never opened as a picture.
TEST(TypeKeyRule, EveryListedMovieExtensionIsAMovie)
{
    // The filter text is cut at both separators, and empty pieces are dropped so that no nameless
    // pattern is tested.
    const QStringList patterns =
        QString::fromLatin1(AllMovPatterns).split(QRegularExpression("[|;]"), Qt::SkipEmptyParts);
    // Without a lower limit an empty or wrongly split list would let the loop below pass without
    // checking anything.
    ASSERT_GE(patterns.size(), 20);
    for (const QString& p : patterns) {
        // mid(1) drops the first character, the star of the pattern, so "*.avi" gives "clip.avi".
        const QString name = QStringLiteral("clip") + p.mid(1);
        EXPECT_TRUE(isMovieKey(TypeKeyRule(name))) << name.toStdString();
        EXPECT_TRUE(isMovieKey(TypeKeyRule(name.toUpper()))) << name.toStdString();
    }
}

TEST(DurationText, WholeSecondsHalvesToEvenMinutesWithTwoDigitSeconds)
{
    // Rounding comes before the split into minutes: 59.5 becomes 60 and so 1' 00", not 60". Halves
    // go to the even number, so 9.5 and 10.5 both give 10. Below a minute there is no minute part,
    // and hours stay in minutes, as 3600 shows.
    const std::pair<double, const char*> cases[] = {
        {7, "07\""},    {0.4, "00\""},     {9.4, "09\""},   {9.5, "10\""},    {10.5, "10\""},   {42, "42\""},
        {59.4, "59\""}, {59.5, "1' 00\""}, {60, "1' 00\""}, {185, "3' 05\""}, {205, "3' 25\""}, {3600, "60' 00\""},
    };
    for (auto [s, text] : cases)
        EXPECT_EQ(FrmMain::DurationText(s), QString::fromUtf8(text)) << s;
}

class DisplayTest : public ViewTest {
protected:
    // What the status bar says, in one text.
    static QString statusText(FrmMain& f)
    {
        return f.LabNum->Caption() + "|" + f.LabFil->Caption() + "|" + f.LabSiz->Caption() + "|" + f.LabPix->Caption() +
               "|" + f.LabZoom->Caption();
    }
};

// ---- every type of the folder -----------------------------------------------------------------------------------

enum class Shown { Picture, Gif, Movie, Shell };

// One row is one test of EveryType: the file, relative to the fixture folder, and what the window
// must show for it.
struct TypeCase {
    const char* file;
    // Expected value of G().ShownType, after aliases are folded.
    const char* key;
    Shown shown;
    const char* dim;  // picture size text (before the pixels/cm part), or the movie's duration text
    const char* icon; // status icon: a frmMessage icon, "self" (the file) or "window" (the program's own)
};

// WithParamInterface is used rather than TestWithParam because DisplayTest already derives from
// the gtest base class.
class EveryType : public DisplayTest, public ::testing::WithParamInterface<TypeCase> {};

// Finds a type icon by its member name. A name that is not listed gives an empty picture, so the
// callers pass only names from this list.
vb::Picture iconOf(const QString& which)
{
    FrmMessage& m = frmMessage();
    for (auto [name, box] : std::initializer_list<std::pair<const char*, vb::ImageBox*>>{{"ImgJPG", m.ImgJPG},
                                                                                         {"ImgMPG", m.ImgMPG},
                                                                                         {"ImgAvi", m.ImgAvi},
                                                                                         {"ImgASF", m.ImgASF},
                                                                                         {"ImgQT", m.ImgQT},
                                                                                         {"ImgRAM", m.ImgRAM},
                                                                                         {"ImgPPT", m.ImgPPT}})
        if (which == QLatin1String(name))
            return box->Picture();
    return {};
}

TEST_P(EveryType, IsShownWithItsStatusBarCaptionAndButtons)
{
    // The script that makes the fixtures may not run on a machine; the test is then skipped with
    // the script's error text instead of failing.
    QString why;
    const QString folder = fixtureFolder(&why);
    if (folder.isEmpty())
        GTEST_SKIP() << "fixtures could not be made: " << why.toStdString();
    const TypeCase c = GetParam();
    const QString rel = QString::fromLatin1(c.file);
    const QString name = FileNameOf(rel);
    // A case may lie in a subfolder: "DVD/VIDEO_TS/VIDEO_TS.IFO" is shown as VIDEO_TS.IFO with
    // DVD/VIDEO_TS as the list folder.
    const QString dir = vb::joinPath(folder, FolderOf(rel));
    const QString path = vb::joinPath(dir, name);

    FrmMain& f = main();
    // Checked before the display, so that GIFs go to the browser; otherwise the first frame would
    // show in ImgEgg.
    f.chkAnim->setValue(1);
    // The neighbours are names only and are never opened. They put the file at index 1 of 3, which
    // gives the text 2/3 and enables both step buttons.
    useList(f, dir, {QStringLiteral("first.jpg"), name, QStringLiteral("last.jpg")});
    show(f, name);

    auto& g = G();
    EXPECT_EQ(g.CurFile, name);
    EXPECT_EQ(g.CurIndex, 1);
    EXPECT_EQ(g.ShownType, QString::fromLatin1(c.key));
    EXPECT_EQ(f.Caption(), " " + name + "  - Vedral ");
    EXPECT_EQ(g.CurSizeText, FileSizeText(path));
    EXPECT_EQ(g.MovieShown, c.shown == Shown::Movie);
    EXPECT_EQ(g.AnimOn, c.shown == Shown::Gif);

    // At full size an animated GIF shows only in the browser; ImgEgg keeps its first frame.
    EXPECT_EQ(f.ImgEgg->isVisible(), c.shown == Shown::Picture);
    EXPECT_EQ(f.WebBrowser1->isVisible(), c.shown == Shown::Gif);
    EXPECT_EQ(f.MediaPlayer1->isVisible(), c.shown == Shown::Movie);
    // For other types the player must hold no file at all, not just be hidden.
    EXPECT_EQ(f.MediaPlayer1->MovieFile(), c.shown == Shown::Movie ? path : QString());
    if (c.shown == Shown::Gif) {
        EXPECT_EQ(f.WebBrowser1->LocationURL(), path);
    }
    if (c.shown == Shown::Picture || c.shown == Shown::Gif) {
        EXPECT_FALSE(f.ImgEgg->Picture().isEmpty());
        // 96 pixels to 2.54 cm are 37.8 pixels per centimetre, shown as 38.
        EXPECT_EQ(FrmMainProbe::DimText(f), QString::fromLatin1(c.dim) + " (38 pixels/cm)");
        EXPECT_TRUE(f.ImgEgg->Enabled());
        // The tooltip is written before the pixels/cm part.
        EXPECT_EQ(f.ImgEgg->ToolTipText(), " " + name + "  (" + c.dim + ")  " + g.CurSizeText + " ");
    } else if (c.shown == Shown::Movie) {
        EXPECT_EQ(FrmMainProbe::DimText(f), QString::fromUtf8(c.dim));
        EXPECT_EQ(f.MediaPlayer1->ToolTipText(),
                  " " + name + "  (" + FrmMainProbe::DimText(f) + ")  " + g.CurSizeText + " ");
    }
    // The shell is called because main() switched the cycle off; during a slideshow a presentation
    // is not opened.
    if (c.shown == Shown::Shell) {
        ASSERT_EQ(shell->calls.size(), 1u);
        EXPECT_EQ(shell->calls[0].verb, "Open");
        EXPECT_EQ(shell->calls[0].target, path);
        EXPECT_EQ(FrmMainProbe::PptShellResult(f), SE_OK);
    } else {
        EXPECT_TRUE(shell->calls.empty());
    }

    // Status bar.
    EXPECT_EQ(f.LabNum->Caption(), " 2/3 ");
    EXPECT_EQ(f.LabFil->Caption(), "      " + name + " ");
    EXPECT_EQ(f.LabSiz->Caption(), " " + g.CurSizeText + " ");
    EXPECT_EQ(f.LabPix->Caption(), " " + FrmMainProbe::DimText(f) + " ");
    EXPECT_EQ(f.LabZoom->Caption(), " 100% ");
    for (QWidget* w : std::initializer_list<QWidget*>{f.LabNum, f.LabFil, f.LabSiz, f.LabPix, f.LabZoom, f.ImgTyp})
        EXPECT_TRUE(w->isVisible()) << w->objectName().toStdString();
    const QString icon = QString::fromLatin1(c.icon);
    if (icon == "self") {
        // The status icon and this picture are loaded separately, so size and kind are compared
        // rather than identity.
        EXPECT_EQ(f.ImgTyp->Picture().sizePx(), vb::LoadPicture(path).sizePx());
        EXPECT_EQ(f.ImgTyp->Picture().kind(), vb::PictureKind::Icon);
    } else if (icon == "window") {
        EXPECT_FALSE(f.ImgTyp->Picture().isEmpty());
        // The program's own icon cannot be named here, so the test checks that there is an icon
        // and that it is none of the seven type icons.
        for (const char* other : {"ImgJPG", "ImgMPG", "ImgAvi", "ImgASF", "ImgQT", "ImgRAM", "ImgPPT"})
            EXPECT_FALSE(f.ImgTyp->Picture().sameAs(iconOf(QString::fromLatin1(other)))) << other;
    } else {
        EXPECT_TRUE(f.ImgTyp->Picture().sameAs(iconOf(icon)));
    }

    // Buttons.
    for (vb::CommandButton* b : {f.cmdPrint, f.cmdSave, f.cmdClip, f.cmdAdd, f.cmdExpand, f.cmdReduce})
        EXPECT_TRUE(b->Enabled()) << b->objectName().toStdString();
    // Grabbing a frame makes sense only for a movie, so this button follows the type while the
    // ones above stay enabled.
    EXPECT_EQ(f.cmdGrab->Enabled(), c.shown == Shown::Movie);
    EXPECT_TRUE(f.cmdNext->Enabled());
    EXPECT_TRUE(f.cmdBack->Enabled());
    EXPECT_TRUE(f.Option1[1]->Value());
}

// The movie rows need no entry in the engine's catalog: without one the scripted length is 10
// seconds, hence the same duration throughout. Both GIF rows expect the browser, the one with a
// still image too.
const TypeCase everyType[] = {
    {"picture.bmp", "BMP", Shown::Picture, "64 x 48", "window"},
    {"rle8.bmp", "BMP", Shown::Picture, "8 x 2", "window"},
    {"rle4.bmp", "BMP", Shown::Picture, "8 x 2", "window"},
    {"picture.rle", "RLE", Shown::Picture, "8 x 2", "window"},
    {"photo.jpg", "JPG", Shown::Picture, "320 x 240", "ImgJPG"},
    {"still.gif", "GIF", Shown::Gif, "48 x 32", "window"},
    {"animated.gif", "GIF", Shown::Gif, "32 x 32", "window"},
    {"icon.ico", "ICO", Shown::Picture, "32 x 32", "self"},
    {"pointer.cur", "CUR", Shown::Picture, "32 x 32", "window"},
    {"drawing.wmf", "WMF", Shown::Picture, "192 x 96", "window"},
    {"drawing.emf", "EMF", Shown::Picture, "200 x 100", "window"},
    {"clip.avi", "AVI", Shown::Movie, "10\"", "ImgAvi"},
    {"clip.mpg", "MPEG", Shown::Movie, "10\"", "ImgMPG"},
    {"clip.mov", "QT", Shown::Movie, "10\"", "ImgQT"},
    {"clip.asf", "ASF", Shown::Movie, "10\"", "ImgASF"},
    {"list.asx", "ASF", Shown::Movie, "10\"", "ImgASF"},
    {"clip.rm", "RAM", Shown::Movie, "10\"", "ImgRAM"},
    {"list.ram", "RAM", Shown::Movie, "10\"", "ImgRAM"},
    {"clip.ivf", "IVF", Shown::Movie, "10\"", "window"},
    {"DVD/VIDEO_TS/VIDEO_TS.IFO", "IFO", Shown::Movie, "10\"", "window"},
    {"slides.ppt", "PPT", Shown::Shell, "", "ImgPPT"},
};

// gtest accepts only letters, digits and underscores in these names, so "clip.avi" becomes
// clip_avi. The results must stay unique: two files that differ only in punctuation would clash.
INSTANTIATE_TEST_SUITE_P(Fixtures, EveryType, ::testing::ValuesIn(everyType), [](const auto& info) {
    QString n = QString::fromLatin1(info.param.file);
    n.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")), QStringLiteral("_"));
    return n.toStdString();
});

// ---- where the picture goes, stepping, names, full paths --------------------------------------------------------

TEST_F(DisplayTest, FullSizePictureIsCentredAndMeasured)
{
    FrmMain& f = main();
    // Sized before the first display, because the position is worked out from the window size at
    // that moment.
    sizeWindow(f, 9000, 9000);
    bitmap("small.bmp", 320, 240);
    bitmap("large.bmp", 1000, 800);
    useList(f, picsFolder(), {"small.bmp", "large.bmp"});

    show(f, "small.bmp");
    EXPECT_FALSE(f.ImgEgg->Stretch());
    // 320 x 240 pixels at 15 twips each are 4800 x 3600.
    EXPECT_EQ(f.ImgEgg->Width(), 4800);
    EXPECT_EQ(f.ImgEgg->Height(), 3600);
    // Centred and moved 50 to the left: 4200 / 2 - 50 = 2050.
    EXPECT_EQ(f.ImgEgg->Left(), (9000 - 4800) / 2 - 50);
    // The view area starts at 2850 and is 9000 - 3560 = 5440 high, so the free 1840 is split in
    // two and the top is 3770.
    EXPECT_EQ(f.ImgEgg->Top(), 2850 + (9000 - 3560 - 3600) / 2);
    EXPECT_EQ(FrmMainProbe::DimText(f), "320 x 240 (38 pixels/cm)");
    EXPECT_EQ(FrmMainProbe::NaturalWidthPx(f), 320);
    // Full size is stored as 0, while the label shows 100%.
    EXPECT_EQ(FrmMainProbe::ZoomPercent(f), 0);
    EXPECT_EQ(f.LabZoom->Caption(), " 100% ");

    // Larger than the view area: at the top left of it.
    show(f, "large.bmp");
    // 1000 x 800 pixels are 15000 x 12000 twips, more than the view in both directions. Centring
    // would give negative offsets, so the picture starts at the corner of the view.
    EXPECT_EQ(f.ImgEgg->Left(), 0);
    EXPECT_EQ(f.ImgEgg->Top(), 2850);
    EXPECT_EQ(FrmMainProbe::DimText(f), "1000 x 800 (38 pixels/cm)");
}

TEST_F(DisplayTest, StatusBarLabelsEndAtTheRightEdgeAndTheFileLabelFillsTheGap)
{
    FrmMain& f = main();
    sizeWindow(f, 12000, 9000);
    f.FraFondoBot->setWidth(12000); // as the layout leaves it
    bitmap("a.bmp", 40, 30);
    useList(f, picsFolder(), {"a.bmp"});
    show(f, "a.bmp");
    // The labels are placed from this edge leftwards: zoom, then picture size, then file size. The
    // number label stays at the left, and the file label gets whatever lies between.
    const float right = f.FraFondoBot->Width() - 120 - f.LabNum->Left();
    EXPECT_FLOAT_EQ(f.LabZoom->Left() + f.LabZoom->Width(), right);
    EXPECT_FLOAT_EQ(f.LabPix->Left() + f.LabPix->Width(), f.LabZoom->Left());
    EXPECT_FLOAT_EQ(f.LabSiz->Left() + f.LabSiz->Width(), f.LabPix->Left());
    EXPECT_FLOAT_EQ(f.LabFil->Left(), f.LabNum->Left() + f.LabNum->Width());
    EXPECT_FLOAT_EQ(f.LabFil->Left() + f.LabFil->Width(), f.LabSiz->Left());
    EXPECT_FLOAT_EQ(f.ImgTyp->Left(), f.LabFil->Left() + 50);
    EXPECT_EQ(f.LabNum->Caption(), " 1/1 ");

    // Too narrow for the texts: the file label shrinks to nothing and the others follow it.
    f.FraFondoBot->setWidth(3000);
    show(f, "a.bmp");
    // The width stops at 0 instead of going negative. The file size label then starts where the
    // file label does, and the labels after it run on to the right.
    EXPECT_EQ(f.LabFil->Width(), 0);
    EXPECT_FLOAT_EQ(f.LabSiz->Left(), f.LabFil->Left());
    EXPECT_TRUE(f.LabZoom->isVisible());
}

TEST_F(DisplayTest, SteppingStopsAtTheEndsUnlessCycling)
{
    FrmMain& f = main();
    for (const char* n : {"a.bmp", "b.bmp", "c.bmp"})
        bitmap(n, 20, 10);
    // useList() leaves CurIndex at -1, so the first step forward lands on entry 0.
    useList(f, picsFolder(), {"a.bmp", "b.bmp", "c.bmp"});
    auto& g = G();

    // Next right after a list build shows the first entry.
    f.Mostra_Image(false, {}, {}, false, 0);
    EXPECT_EQ(g.CurFile, "a.bmp");
    EXPECT_EQ(g.CurIndex, 0);
    EXPECT_FALSE(f.cmdBack->Enabled());
    EXPECT_TRUE(f.cmdNext->Enabled());

    // Previous at the first entry: nothing changes, not even the view.
    const vb::Picture shownA = f.ImgEgg->Picture();
    // The first argument true means backwards. The picture is compared by identity, so loading the
    // same file again would also be noticed.
    f.Mostra_Image(true, {}, {}, false, 0);
    EXPECT_EQ(g.CurIndex, 0);
    EXPECT_TRUE(f.ImgEgg->Picture().sameAs(shownA));
    EXPECT_TRUE(f.ImgEgg->isVisible());

    f.Mostra_Image(false, {}, {}, false, 0);
    EXPECT_EQ(g.CurFile, "b.bmp");
    EXPECT_TRUE(f.cmdBack->Enabled());
    f.Mostra_Image(false, {}, {}, false, 0);
    EXPECT_EQ(g.CurFile, "c.bmp");
    EXPECT_FALSE(f.cmdNext->Enabled());
    EXPECT_EQ(f.LabNum->Caption(), " 3/3 ");

    // Next at the last entry without the cycle: nothing changes.
    f.Mostra_Image(false, {}, {}, false, 0);
    EXPECT_EQ(g.CurIndex, 2);
    EXPECT_EQ(g.CurFile, "c.bmp");
    EXPECT_FALSE(f.TimerImage->isRunning());

    // With it: the first entry again, and the slideshow runs on.
    g.CycleOn = true;
    // The timer interval is in milliseconds, so 3 seconds must appear as 3000 below.
    g.SlideSeconds = 3;
    f.Mostra_Image(false, {}, {}, false, 0);
    EXPECT_EQ(g.CurIndex, 0);
    EXPECT_EQ(g.CurFile, "a.bmp");
    EXPECT_TRUE(f.TimerImage->isRunning());
    EXPECT_EQ(f.TimerImage->Interval(), 3000);
    f.Mostra_Image(true, {}, {}, false, 0); // previous at 0 still stops
    EXPECT_EQ(g.CurIndex, 0);
}

TEST_F(DisplayTest, AListOfOneEntryLeavesTheSlideshowStoppedAndTheStepButtonsAlone)
{
    FrmMain& f = main();
    bitmap("only.bmp", 20, 10);
    useList(f, picsFolder(), {"only.bmp"});
    // The slideshow is asked for with a valid time, so the stopped timer is due to the length of
    // the list alone.
    G().CycleOn = true;
    G().SlideSeconds = 2;
    // Both are switched on by hand. At index 0 of a longer list Back would be disabled, and at the
    // last index Next would be, so finding both enabled shows that the display left them alone.
    f.cmdNext->setEnabled_(true);
    f.cmdBack->setEnabled_(true);
    show(f, "only.bmp");
    EXPECT_FALSE(f.TimerImage->isRunning());
    EXPECT_TRUE(f.cmdNext->Enabled());
    EXPECT_TRUE(f.cmdBack->Enabled());
    EXPECT_TRUE(f.ImgEgg->isVisible());
}

TEST_F(DisplayTest, AnEmptyEntryWhenSteppingShowsNothing)
{
    FrmMain& f = main();
    bitmap("a.bmp", 20, 10);
    // The empty name stands for a list entry without a file. A picture is shown first so that
    // there is something to clear.
    useList(f, picsFolder(), {"a.bmp", ""});
    show(f, "a.bmp");
    f.Mostra_Image(false, {}, {}, false, 0);
    // The position moves on to the empty entry all the same, so a further step starts from there.
    EXPECT_EQ(G().CurIndex, 1);
    EXPECT_FALSE(f.ImgEgg->isVisible());
    EXPECT_TRUE(f.ImgEgg->Picture().isEmpty());
    EXPECT_EQ(vb::Screen().MousePointer(), vb::vbDefault);
}

TEST_F(DisplayTest, TheExactNameWinsThenANameInAnotherCaseMatches)
{
    FrmMain& f = main();
    // The two names differ only in case, which needs a case-sensitive file system. The widths 10
    // and 20 tell which file was loaded.
    bitmap("Photo.bmp", 10, 10);
    bitmap("photo.bmp", 20, 20);
    useList(f, picsFolder(), {"a.bmp", "Photo.bmp", "photo.bmp"});

    show(f, "photo.bmp");
    EXPECT_EQ(G().CurIndex, 2);
    EXPECT_EQ(f.ImgEgg->Picture().widthPx(), 20);

    // Another case: the first entry equal ignoring case; the name stays as the caller wrote it.
    show(f, "PHOTO.BMP");
    // "PHOTO.BMP" equals entries 1 and 2 when case is ignored, and the first of them is taken.
    EXPECT_EQ(G().CurIndex, 1);
    EXPECT_EQ(G().CurFile, "PHOTO.BMP");
    EXPECT_EQ(f.Caption(), " PHOTO.BMP  - Vedral ");
    EXPECT_EQ(f.LabFil->Caption(), "      PHOTO.BMP ");
    EXPECT_EQ(f.LabNum->Caption(), " 2/3 ");
}

TEST_F(DisplayTest, ANameNotInTheListShowsNothingAndKeepsThePosition)
{
    FrmMain& f = main();
    bitmap("a.bmp", 20, 10);
    bitmap("b.bmp", 20, 10);
    // The file exists in the folder, so the empty view below comes from the missing list entry and
    // not from a missing file.
    bitmap("elsewhere.bmp", 20, 10);
    useList(f, picsFolder(), {"a.bmp", "b.bmp", "c.bmp"});
    show(f, "b.bmp");
    show(f, "elsewhere.bmp");
    // The index stays at "b.bmp" while CurFile is emptied, so number and name in the status bar no
    // longer speak of the same file.
    EXPECT_EQ(G().CurIndex, 1);
    EXPECT_EQ(G().CurFile, "");
    EXPECT_FALSE(f.ImgEgg->isVisible());
    EXPECT_TRUE(f.ImgEgg->Picture().isEmpty());
    EXPECT_EQ(f.Caption(), "   - Vedral ");
    EXPECT_EQ(f.LabNum->Caption(), " 2/3 ");
    EXPECT_EQ(f.LabFil->Caption(), "       ");
    EXPECT_TRUE(f.LabNum->isVisible());
    // No message box opened: an unknown name is not reported to the user.
    EXPECT_TRUE(boxes->calls.empty());
}

TEST_F(DisplayTest, AFullPathKeepsTheListFolderForTheNextStep)
{
    FrmMain& f = main();
    const QString list = picsFolder();
    bitmap("a.bmp", 20, 10);
    bitmap("b.bmp", 20, 10);
    const QString other1 = env.mkdir("other1"), other2 = env.mkdir("other2");
    // Only the sizes matter: 30, 40 and 20 pixels wide identify the folder a picture came from, so
    // the pixels are left unset.
    QImage(30, 30, QImage::Format_RGB32).save(other1 + "/x.bmp", "BMP");
    QImage(40, 40, QImage::Format_RGB32).save(other2 + "/y.bmp", "BMP");
    useList(f, list, {"a.bmp", "b.bmp"});
    show(f, "a.bmp");

    // The fourth argument says that the name is a full path. Its folder becomes CurFolder, but the
    // list folder and the index stay.
    f.Mostra_Image(false, other1 + "/x.bmp", {}, true, 0);
    EXPECT_EQ(G().CurFolder, other1);
    EXPECT_EQ(G().CurFile, "x.bmp");
    EXPECT_EQ(G().CurIndex, 0);
    EXPECT_EQ(f.ImgEgg->Picture().widthPx(), 30);
    // A second full path in a row is the critical case: CurFolder is now other1, and taking that
    // as the list folder would send the next step to the wrong place.
    f.Mostra_Image(false, other2 + "/y.bmp", {}, true, 0);
    EXPECT_EQ(G().CurFolder, other2);
    EXPECT_EQ(FrmMainProbe::ListFolder(f), list); // not the first full path's folder

    // Steps from index 0 to 1 and goes back to the list folder, where b.bmp is 20 pixels wide.
    f.Mostra_Image(false, {}, {}, false, 0);
    EXPECT_EQ(G().CurFolder, list);
    EXPECT_EQ(G().CurFile, "b.bmp");
    EXPECT_EQ(f.ImgEgg->Picture().widthPx(), 20);
}

TEST_F(DisplayTest, AThumbnailCellsPictureIsTakenInsteadOfTheFile)
{
    FrmMain& f = main();
    QImage img(50, 40, QImage::Format_RGB32);
    img.fill(Qt::red);
    const vb::Picture cell = vb::Picture::fromImage(img);
    // A value that no cell has, so a callback that was never called is noticed.
    int asked = -1;
    f.CellPicture = [&](int index) {
        asked = index;
        return cell;
    };
    // The file is not even there: the cell's picture is all that is shown.
    useList(f, picsFolder(), {"gone.jpg"});
    // The third argument is the cell's index as text; "7" must reach CellPicture as the number 7.
    f.Mostra_Image(false, "gone.jpg", "7", false, 0);
    EXPECT_EQ(asked, 7);
    EXPECT_TRUE(f.ImgEgg->Picture().sameAs(cell));
    EXPECT_TRUE(f.ImgEgg->isVisible());
    EXPECT_EQ(FrmMainProbe::DimText(f), "50 x 40 (38 pixels/cm)");

    // Reset, so that the second display has to ask again and cannot pass on the first answer.
    asked = -1;
    // Fitting takes another way through the display than full size, so the cell's picture is
    // checked there as well.
    f.Option1[0]->setValue(true); // fit
    f.Mostra_Image(false, "gone.jpg", "3", false, 0);
    EXPECT_EQ(asked, 3);
    EXPECT_TRUE(f.ImgEgg->Picture().sameAs(cell));
}

// ---- presentations --------------------------------------------------------------------------------------------

TEST_F(DisplayTest, APresentationGoesToTheShellOnlyWhileTheSlideshowIsOff)
{
    FrmMain& f = main();
    const QString dir = picsFolder();
    env.write("pics/talk.pps", "slides");
    bitmap("a.bmp", 20, 10);
    useList(f, dir, {"a.bmp", "talk.pps"});
    show(f, "a.bmp");

    // Scripts a failure for the next launch, which also gives a result that differs from the
    // default SE_OK.
    shell->results = {SE_ERR_NOASSOC};
    show(f, "talk.pps");
    ASSERT_EQ(shell->calls.size(), 1u);
    EXPECT_EQ(shell->calls[0].target, dir + "/talk.pps");
    EXPECT_EQ(FrmMainProbe::PptShellResult(f), SE_ERR_NOASSOC);
    EXPECT_TRUE(boxes->calls.empty()); // a failure is quiet

    // Slideshow on: nothing is opened, the view is empty, the status bar has the presentation icon.
    G().CycleOn = true;
    G().SlideSeconds = 5;
    // Shows a picture first, so that the empty view afterwards proves the presentation cleared it.
    show(f, "a.bmp");
    show(f, "talk.pps");
    EXPECT_EQ(shell->calls.size(), 1u);
    // Still the result of the earlier launch: a presentation passed over by the slideshow does not
    // touch it.
    EXPECT_EQ(FrmMainProbe::PptShellResult(f), SE_ERR_NOASSOC);
    EXPECT_EQ(G().ShownType, "PPT");
    EXPECT_FALSE(G().MovieShown);
    EXPECT_FALSE(f.ImgEgg->isVisible());
    EXPECT_FALSE(f.MediaPlayer1->isVisible());
    EXPECT_FALSE(f.WebBrowser1->isVisible());
    EXPECT_TRUE(f.ImgTyp->Picture().sameAs(frmMessage().ImgPPT->Picture()));
    EXPECT_FALSE(f.cmdGrab->Enabled());
    // The timer keeps running, so the slideshow goes on to the next entry by itself.
    EXPECT_TRUE(f.TimerImage->isRunning());
}

// ---- movies on the scripted engine ------------------------------------------------------------------------------

class MovieDisplayTest : public DisplayTest {
protected:
    // Writes a small file and registers a script for the same path. Both are needed: the display
    // loads nothing for a file that does not exist, and the catalog tells the engine how that path
    // behaves.
    QString movie(const char* name, FakeMovie m = {})
    {
        const QString path = env.write(QStringLiteral("movies/") + name, "movie");
        engines.catalog().movies[path] = m;
        return path;
    }
    // The cast holds only while the player runs on a fake engine, which the engines member of the
    // fixture provides.
    FakeMediaEngine* engine(FrmMain& f) { return static_cast<FakeMediaEngine*>(&f.MediaPlayer1->engine()); }
};

TEST_F(MovieDisplayTest, AMovieIsLoadedPositionedAndTimed)
{
    FrmMain& f = main();
    FakeMovie m;
    // The fraction is rounded away: 185 seconds are 3 minutes and 5 seconds.
    m.length = 185.4;
    movie("a.avi", m);
    movie("b.mpg");
    useList(f, env.mkdir("movies"), {"a.avi", "b.mpg"});
    // Set before the display, because it decides whether the movie starts when it is loaded.
    G().AutoPlay = false;

    show(f, "a.avi", 12.5);
    MediaPlayer& mp = *f.MediaPlayer1;
    EXPECT_TRUE(G().MovieShown);
    EXPECT_TRUE(mp.isVisible());
    EXPECT_EQ(G().MoviePosition, 12.5);
    EXPECT_NEAR(mp.PlayPosition(), 12.5, 1e-6);
    // The fake records its calls as text, so this shows that the position reached the engine and
    // not just the control.
    EXPECT_TRUE(engine(f)->calls.contains("seek 12.5"));
    EXPECT_EQ(mp.PlayerState(), MediaPlayer::Stopped);
    EXPECT_FALSE(mp.StartOnLoad());
    EXPECT_EQ(FrmMainProbe::DimText(f), "3' 05\"");
    EXPECT_EQ(f.LabPix->Caption(), " 3' 05\" ");
    EXPECT_TRUE(f.cmdGrab->Enabled());
    // The flags the display sets, in the values it gives them.
    for (int on : {1056, 23, 26, 24, 1018, 1025, 1014, 1015, 1013, 1020})
        EXPECT_TRUE(mp.PlayerFlag(on)) << on;
    // The two lists together fix the flags as they stand after a display, so a change to one of
    // them has to be made here too.
    for (int off : {1084, 1021, 1107})
        EXPECT_FALSE(mp.PlayerFlag(off)) << off;

    // The next movie starts at 0 and plays by itself with "Play movies".
    G().AutoPlay = true;
    // No start position is given, so the 12.5 of the previous movie must not carry over.
    show(f, "b.mpg");
    EXPECT_EQ(G().MoviePosition, 0);
    EXPECT_EQ(mp.MovieFile(), env.root() + "/movies/b.mpg");
    EXPECT_EQ(mp.PlayerState(), MediaPlayer::Playing);
    EXPECT_EQ(FrmMainProbe::DimText(f), "10\"");
}

TEST_F(MovieDisplayTest, AReloadThatKeepsTheMovieTakesItsPosition)
{
    FrmMain& f = main();
    movie("a.avi");
    useList(f, env.mkdir("movies"), {"a.avi"});
    // show() passes a start position of 0. With KeepMovie set the stored 4 is used instead, so a
    // reload goes on where the movie was.
    G().KeepMovie = true;
    G().MoviePosition = 4;
    show(f, "a.avi");
    EXPECT_NEAR(f.MediaPlayer1->PlayPosition(), 4, 1e-6);
    EXPECT_EQ(G().MoviePosition, 4);
}

TEST_F(MovieDisplayTest, ALengthNotToldLeavesTheDurationEmpty)
{
    FrmMain& f = main();
    FakeMovie m;
    // The engine reports no length on loading and would tell 30 seconds only once the movie plays,
    // which does not happen here because AutoPlay is off.
    m.length = 0;
    m.lengthOnPlay = 30;
    movie("noindex.mpg", m);
    useList(f, env.mkdir("movies"), {"noindex.mpg"});
    G().AutoPlay = false;
    show(f, "noindex.mpg");
    EXPECT_EQ(FrmMainProbe::DimText(f), "");
    // The label puts a space on either side of the text, so an empty duration leaves two spaces.
    EXPECT_EQ(f.LabPix->Caption(), "  ");
    EXPECT_EQ(f.MediaPlayer1->ToolTipText(), " noindex.mpg  ()  " + G().CurSizeText + " ");
}

TEST_F(MovieDisplayTest, AMissingMovieFileLoadsNothingAndLeavesTheSlideshowStopped)
{
    FrmMain& f = main();
    movie("here.avi");
    // "gone.avi" is in the list but has no file, so the name is found and the loading is what
    // fails.
    useList(f, env.mkdir("movies"), {"here.avi", "gone.avi"});
    show(f, "here.avi");
    G().CycleOn = true;
    G().SlideSeconds = 4;
    // Drops the calls made for the first movie, so that a load found below would belong to the
    // missing one.
    engine(f)->calls.clear();
    show(f, "gone.avi");
    // This follows from the type of the name, not from a successful load.
    EXPECT_TRUE(G().MovieShown);
    EXPECT_TRUE(engine(f)->calls.filter(QRegularExpression("^load ")).isEmpty());
    EXPECT_EQ(f.MediaPlayer1->MovieFile(), "");
    EXPECT_FALSE(f.MediaPlayer1->isVisible());
    EXPECT_FALSE(f.cmdPrint->Enabled());
    EXPECT_FALSE(f.cmdClip->Enabled());
    // The cycle is on and the list has two entries, so the timer would run here if the movie had
    // loaded.
    EXPECT_FALSE(f.TimerImage->isRunning());
    EXPECT_TRUE(f.LabFil->isVisible());
    EXPECT_EQ(f.LabFil->Caption(), "      gone.avi ");
    EXPECT_EQ(G().CurSizeText, "");
}

TEST_F(MovieDisplayTest, PlayMoviesPlaysAndPausesTheShownMovie)
{
    FrmMain& f = main();
    movie("a.avi");
    useList(f, env.mkdir("movies"), {"a.avi"});
    // Off before the display, so the movie is loaded but waits in the stopped state.
    f.ChkAuto->setValue(0);
    show(f, "a.avi");
    MediaPlayer& mp = *f.MediaPlayer1;
    EXPECT_EQ(mp.PlayerState(), MediaPlayer::Stopped);
    f.ChkAuto->setValue(1);
    EXPECT_TRUE(G().AutoPlay);
    EXPECT_EQ(mp.PlayerState(), MediaPlayer::Playing);
    // Taking the check away pauses and does not stop, so the position is kept.
    f.ChkAuto->setValue(0);
    EXPECT_EQ(mp.PlayerState(), MediaPlayer::Paused);

    // Play/Pause and Stop of the popup.
    f.mnuPlay_Click();
    // Play goes on from the pause left by the box. Stop, unlike pause, goes back to position 0 and
    // disables its own menu item.
    EXPECT_EQ(mp.PlayerState(), MediaPlayer::Playing);
    f.mnuStop_Click();
    EXPECT_EQ(mp.PlayerState(), MediaPlayer::Stopped);
    EXPECT_EQ(mp.PlayPosition(), 0);
    EXPECT_FALSE(f.menu("mnuStop")->Enabled);
    EXPECT_TRUE(f.menu("mnuPlay")->Enabled);

    // No file in the player: nothing happens.
    mp.setMovieFile({});
    // The box goes from 0 to 1, so its handler does run; with no file in the player it must leave
    // the state alone.
    f.ChkAuto->setValue(1);
    EXPECT_EQ(mp.PlayerState(), MediaPlayer::Stopped);
}

TEST_F(MovieDisplayTest, BrokenMoviesAreShownQuietly)
{
    FrmMain& f = main();
    FakeMovie broken;
    // Two kinds of failure: this one is refused when it is loaded, the other one loads and reports
    // its error only when it plays.
    broken.ok = false;
    FakeMovie failsOnPlay;
    failsOnPlay.errorOnPlay = true;
    movie("empty.avi", broken);
    movie("missing.asx", broken);
    movie("cut.mpg", failsOnPlay);
    useList(f, env.mkdir("movies"), {"empty.avi", "missing.asx", "cut.mpg"});
    // Needed for "cut.mpg", whose error appears only once playing has begun.
    G().AutoPlay = true;
    for (const char* n : {"empty.avi", "missing.asx", "cut.mpg"}) {
        show(f, n);
        // Runs the event loop for a moment, so that an error reported later arrives before the
        // checks.
        QTest::qWait(20);
        EXPECT_TRUE(G().MovieShown) << n;
        EXPECT_EQ(G().CurFile, n);
        EXPECT_TRUE(f.LabFil->isVisible()) << n;
        EXPECT_EQ(f.Caption(), QStringLiteral(" %1  - Vedral ").arg(n));
    }
    // Checked after the loop, so a message box opened for one of the three would be found.
    EXPECT_TRUE(boxes->calls.empty());
}

// A display that a handler starts during another one's yield wins; the older one stops where it is.
TEST_F(MovieDisplayTest, ADisplayStartedDuringAYieldWins)
{
    FrmMain& f = main();
    movie("a.avi");
    bitmap("b.bmp", 20, 10);
    env.write("movies/b.bmp", QByteArray());
    // QFile::copy() does not overwrite, so the empty file written above has to go before the real
    // bitmap is copied in.
    QFile::remove(env.root() + "/movies/b.bmp");
    QFile::copy(picsFolder() + "/b.bmp", env.root() + "/movies/b.bmp");
    useList(f, env.mkdir("movies"), {"a.avi", "b.bmp"});
    bool fired = false;
    // A timer of 0 fires when events are next processed, which is inside the show() below. The
    // second display therefore runs nested in the first one.
    QTimer::singleShot(0, &f, [&] {
        fired = true;
        show(f, "b.bmp");
    });
    show(f, "a.avi");
    // Had the first display never yielded, the timer would still be waiting and the checks below
    // would prove nothing.
    EXPECT_TRUE(fired);
    EXPECT_EQ(G().CurFile, "b.bmp");
    EXPECT_FALSE(G().MovieShown);
    // The older display must not go on after the nested one returns, or it would put its movie
    // back over the bitmap.
    EXPECT_EQ(f.MediaPlayer1->MovieFile(), "");
    EXPECT_FALSE(f.MediaPlayer1->isVisible());
    EXPECT_TRUE(f.ImgEgg->isVisible());
    EXPECT_EQ(f.ImgEgg->Picture().widthPx(), 20);
    EXPECT_EQ(f.Caption(), " b.bmp  - Vedral ");
}

// ---- GIFs and the animation box ---------------------------------------------------------------------------------

TEST_F(DisplayTest, GifAnimateSwitchesBetweenTheFirstFrameAndTheBrowser)
{
    FrmMain& f = main();
    QString why;
    const QString fixtures = fixtureFolder(&why);
    if (fixtures.isEmpty())
        GTEST_SKIP() << "fixtures could not be made: " << why.toStdString();
    const QString dir = picsFolder();
    // The GIF is copied next to the bitmap so that both belong to one list folder.
    QFile::copy(fixtures + "/animated.gif", dir + "/g.gif");
    bitmap("j.bmp", 16, 16);
    useList(f, dir, {"g.gif", "j.bmp"});
    f.Option1[0]->setValue(true); // fit: the first frame stays under the browser

    // With the box unchecked the GIF is a still picture in ImgEgg and the browser is hidden.
    f.chkAnim->setValue(0);
    show(f, "g.gif");
    EXPECT_FALSE(G().AnimOn);
    EXPECT_TRUE(f.ImgEgg->isVisible());
    EXPECT_FALSE(f.WebBrowser1->isVisible());
    EXPECT_EQ(f.WebBrowser1->LocationURL(), dir + "/g.gif"); // navigated whatever the box says

    // No new display is made: changing the box alone swaps the two controls. This works at once
    // because the browser has already loaded the file.
    f.chkAnim->setValue(1);
    EXPECT_TRUE(G().AnimOn);
    EXPECT_FALSE(f.ImgEgg->isVisible());
    EXPECT_TRUE(f.WebBrowser1->isVisible());
    f.mnuAnim_Click(); // the popup item only changes the box
    // The box was 1, so the menu item turns it to 0, and the box's own handler then brings the
    // first frame back.
    EXPECT_EQ(f.chkAnim->Value(), 0);
    EXPECT_FALSE(G().AnimOn);
    EXPECT_TRUE(f.ImgEgg->isVisible());
    EXPECT_FALSE(f.WebBrowser1->isVisible());

    // Checked while another picture is shown: nothing changes there; the next GIF is animated.
    show(f, "j.bmp");
    // A real change from 0 to 1, so the handler runs while a bitmap is shown. The setting is kept
    // for the next GIF.
    f.chkAnim->setValue(1);
    EXPECT_FALSE(G().AnimOn);
    EXPECT_FALSE(f.WebBrowser1->isVisible());
    show(f, "g.gif");
    EXPECT_TRUE(G().AnimOn);
    EXPECT_TRUE(f.WebBrowser1->isVisible());
}

// ---- bad pictures ----------------------------------------------------------------------------------------------

TEST_F(DisplayTest, APictureThatCannotBeReadIsQuietAtFullSizeAndEmptyWhenFitted)
{
    FrmMain& f = main();
    const QString dir = picsFolder();
    bitmap("good.bmp", 64, 32);
    QFile::copy(dir + "/good.bmp", dir + "/cut.jpg");
    {
        // A valid JPEG is written, and the first half of its bytes is stored as cut.jpg: the
        // header is good but the image data ends early. The inner block closes the files, so the
        // bytes are on disk before the display reads them.
        QImage big(400, 300, QImage::Format_RGB32);
        big.fill(Qt::darkCyan);
        big.save(dir + "/whole.jpg", "JPEG");
        QFile in(dir + "/whole.jpg");
        in.open(QIODevice::ReadOnly);
        QFile out(dir + "/cut.jpg");
        out.open(QIODevice::WriteOnly | QIODevice::Truncate);
        out.write(in.readAll().left(in.size() / 2));
    }
    // The other kind of bad file: it has the right extension and no image data at all.
    env.write("pics/text.jpg", "not a picture at all\n");
    useList(f, dir, {"good.bmp", "cut.jpg", "text.jpg", "a.bmp"});
    // The slideshow is on, so whether the timer runs tells if the display went through to its end.
    G().CycleOn = true;
    G().SlideSeconds = 5;

    for (const char* bad : {"cut.jpg", "text.jpg"}) {
        SCOPED_TRACE(bad);
        // A good picture comes first, so that anything left over from it, its size text or a
        // running timer, would be seen.
        show(f, "good.bmp");
        // Back to full size, because the previous round ended with the fitted view.
        f.Option1[1]->setValue(true);
        show(f, bad);
        // At full size the display gives up on the picture: it is hidden, printing and copying are
        // disabled and the slideshow does not run on. The status bar still names the file and its
        // size.
        EXPECT_FALSE(f.ImgEgg->isVisible());
        EXPECT_FALSE(f.ImgEgg->Enabled());
        EXPECT_FALSE(f.cmdPrint->Enabled());
        EXPECT_FALSE(f.cmdClip->Enabled());
        EXPECT_TRUE(f.cmdSave->Enabled());
        EXPECT_FALSE(f.TimerImage->isRunning());
        EXPECT_EQ(vb::Screen().MousePointer(), vb::vbDefault);
        EXPECT_EQ(f.LabFil->Caption(), QStringLiteral("      %1 ").arg(bad));
        EXPECT_EQ(f.LabSiz->Caption(), " " + FileSizeText(dir + "/" + bad) + " ");
        EXPECT_EQ(f.LabPix->Caption(), "  "); // not the good picture's size

        // Fitted: the display goes on with an empty picture.
        f.Option1[0]->setValue(true);
        show(f, bad);
        EXPECT_TRUE(f.ImgEgg->Picture().isEmpty());
        EXPECT_TRUE(f.cmdPrint->Enabled());
        // Unlike at full size, the slideshow goes on here, past the empty picture.
        EXPECT_TRUE(f.TimerImage->isRunning());
    }
    EXPECT_TRUE(boxes->calls.empty());
}

TEST(FrmMessageIcons, NineHiddenIconsLoadTheWindowHidden)
{
    TestEnv env;
    FrmMessage& m = frmMessage();
    EXPECT_TRUE(frmMessageLoaded());
    EXPECT_FALSE(m.isVisible());
    std::vector<vb::Picture> seen;
    for (vb::ImageBox* i : {m.ImgJPG, m.ImgASF, m.ImgPPS, m.ImgPPT, m.ImgAvi, m.ImgMPG, m.ImgASX, m.ImgQT, m.ImgRAM}) {
        // isVisibleTo() asks for the icon's own state. isVisible() would be false in any case,
        // because the window itself is hidden.
        EXPECT_FALSE(i->isVisibleTo(&m)) << i->objectName().toStdString();
        ASSERT_FALSE(i->Picture().isEmpty()) << i->objectName().toStdString();
        EXPECT_EQ(i->Picture().kind(), vb::PictureKind::Icon);
        // Each icon is compared with those seen before it, so every pair is covered once. The
        // images are compared by content, which finds one picture used for two types.
        for (const vb::Picture& p : seen)
            EXPECT_NE(p.image(), i->Picture().image()) << i->objectName().toStdString();
        seen.push_back(i->Picture());
    }
    // frmMessage() hands out a shared window, so it is unloaded here while the environment of this
    // test still exists.
    m.Unload();
}

// ---- movies on libvlc -------------------------------------------------------------------------------------------

const bool quietAudio = [] {
    // Runs while the constants of the program are initialised, so the variable is set before a
    // test starts the engine.
    qputenv("VEDRAL_NO_AUDIO", "1");
    return true;
}();

// Real clips through the real engine: the length is read, broken files come back at once and quietly.
class RealMovieDisplay : public StartupTest {
protected:
    // The fake shell launcher is set up as in the other display tests, but no media engine is
    // replaced, so the player uses the real one.
    void SetUp() override
    {
        StartupTest::SetUp();
        setShellLauncher(std::make_unique<FakeShellLauncher>());
        setSetting("UserDef", "Language", "EN");
        QString why;
        folder = fixtureFolder(&why);
        // A skip in SetUp leaves out the test body, while TearDown still runs and removes the
        // launcher.
        if (folder.isEmpty())
            GTEST_SKIP() << "fixtures could not be made: " << why.toStdString();
        // A null instance means that the library could not be started on this machine.
        if (!VlcEngine::instance())
            GTEST_SKIP() << "libvlc does not start here";
    }
    void TearDown() override
    {
        // The window goes before the launcher, so that nothing closing down reaches a real shell.
        StartupTest::TearDown();
        setShellLauncher(nullptr);
    }
    QString folder;
};

TEST_F(RealMovieDisplay, ClipsPlayWithTheirLengthAndBrokenOnesDoNotHang)
{
    (void)quietAudio;
    FrmMain& f = start();
    G().CycleOn = false;
    // The broken files are listed by name although they are shown by full path from another
    // folder.
    G().FileList = QStringList{"clip.avi", "clip.asf", "clip.rm", "empty.avi", "truncated.mpg", "missing.asx"};
    FrmMainProbe::ListFolder(f) = folder;
    G().AutoPlay = true;
    MediaPlayer& mp = *f.MediaPlayer1;
    for (const char* n : {"clip.avi", "clip.asf", "clip.rm"}) {
        SCOPED_TRACE(n);
        f.Mostra_Image(false, n, {}, false, 0);
        EXPECT_EQ(mp.MovieFile(), folder + "/" + n);
        // The fixture clips last about 2 seconds. The text is there as soon as the display
        // returns, so the real length was read before playing began.
        EXPECT_EQ(FrmMainProbe::DimText(f), "02\"");
        EXPECT_EQ(mp.PlayerState(), MediaPlayer::Playing);
        EXPECT_TRUE(mp.isVisible());
    }
    // The broken ones live in bad/: shown by full path, each must come back within a few seconds.
    for (const char* n : {"empty.avi", "truncated.mpg", "missing.asx"}) {
        SCOPED_TRACE(n);
        QElapsedTimer t;
        t.start();
        // A full path, so the folder in the name is used and not the list folder.
        f.Mostra_Image(false, folder + "/bad/" + n, {}, true, 0);
        // Gives late errors from the engine time to arrive. The 300 ms count towards the 8 seconds
        // allowed below.
        QTest::qWait(300);
        EXPECT_LT(t.elapsed(), 8000);
        EXPECT_TRUE(G().MovieShown);
        EXPECT_EQ(G().CurFile, n);
        EXPECT_TRUE(f.LabFil->isVisible());
    }
    EXPECT_TRUE(boxes->calls.empty());
}

// With "Play movies" a RealMedia movie starts by itself and plays on: the display's start position does
// not end it.
TEST_F(RealMovieDisplay, RealMediaStartsPlayingWithPlayMovies)
{
    FrmMain& f = start();
    G().CycleOn = false;
    G().FileList = QStringList{"clip.rm", "clip_rv20.rm"};
    FrmMainProbe::ListFolder(f) = folder;
    G().AutoPlay = true;
    MediaPlayer& mp = *f.MediaPlayer1;
    for (const char* n : {"clip.rm", "clip_rv20.rm"}) {
        SCOPED_TRACE(n);
        f.Mostra_Image(false, n, {}, false, 0);
        // Each wait ends on the wanted event or as soon as the state is no longer 2, so a movie
        // that ends early fails at once and not after the full time. ASSERT is used because the
        // later checks need this first step.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !mp.CurrentFrame().isNull() || mp.PlayerState() != 2; }, 4000));
        // A position beyond 0.8 seconds shows that the movie really moves on and did not just
        // deliver its first frame.
        EXPECT_TRUE(QTest::qWaitFor([&] { return mp.PlayPosition() > 0.8 || mp.PlayerState() != 2; }, 3000));
        EXPECT_EQ(mp.PlayerState(), MediaPlayer::Playing);
        EXPECT_FALSE(mp.CurrentFrame().isNull());
    }
}

} // namespace

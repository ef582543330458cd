// The file information box: what it shows for a file, and its showing as the user closes it.
#include "common/ModalDriver.h"
#include "common/TestEnv.h"
#include "core/Icons.h"
#include "core/State.h"
#include "operations/FileInfo.h"
#include "runtime/Globals.h"
#include "view/frmMessage.h"

#include <QApplication>
#include <QFile>
#include <QImageWriter>
#include <QKeyEvent>
#include <QLocale>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

using namespace vedral;

namespace {

// Exercises the file information box in two ways: FillFileInfo loads and fills it without showing
// it, so that captions and pictures can be read directly, and ShowFileInfo runs it as a modal box
// while a scripted user acts on it. The box is one global form behind frmMessageRef(), so whatever
// a fill leaves in it would carry over to the next. Tests that need a second box therefore destroy
// the first one, and TearDown destroys the last. The files the box describes are made under the
// test environment's own folder, with a chosen size and write time.
class FileInfoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetProgramState();
        // The expected dates are built with the C locale, so the default locale has to match it;
        // otherwise the outcome would depend on the machine's settings.
        QLocale::setDefault(QLocale::c());
    }
    void TearDown() override
    {
        frmMessageRef().destroy();
        // Deletions posted with deleteLater wait for an event loop, and none is running at this
        // point, so they are delivered by hand before the next test begins.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QLocale::setDefault(QLocale::system());
        // The pointer belongs to the whole process, and the modal test sets it to an hourglass.
        vb::Screen().setMousePointer(vb::vbDefault);
        resetProgramState();
    }

    // A file of `bytes` bytes last written at `when`.
    QString file(const QString& name, int bytes = 100, const QDateTime& when = {})
    {
        const QString path = env.write(name, QByteArray(bytes, 'x'));
        // The default `when` is invalid and leaves the file with the time of its writing.
        if (when.isValid()) {
            // Setting a file time needs an open file, and ReadWrite opens it without truncating,
            // so the size stays at `bytes`.
            QFile f(path);
            EXPECT_TRUE(f.open(QIODevice::ReadWrite));
            EXPECT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
        }
        return path;
    }

    // Opens the box through ShowFileInfo and lets `user` act on it while it is modal. The first
    // function finds the form, the second hands it to `user`, the third makes the call that opens
    // it. Each `user` has to close the box itself.
    bool showing(const std::function<void(FrmMessage&)>& user, const QString& path, const QString& dim,
                 const QString& kind)
    {
        return test::driveModal([] { return frmMessageRef().get(); },
                                [&] {
                                    FrmMessage* f = frmMessageRef().get();
                                    // ASSERT_NE returns from this lambda only, which is enough to
                                    // keep `user` from getting a null form.
                                    ASSERT_NE(f, nullptr);
                                    user(*f);
                                },
                                [&] { ShowFileInfo(path, dim, kind); });
    }

    test::TestEnv env;
};

TEST_F(FileInfoTest, ExtensionIsTheTextAfterTheFirstDotOfTheLastFourCharacters)
{
    // The dot is looked for in the last four characters, and the rest is put in upper case.
    // "/pics/x.b.c" ends in ".b.c", which gives "B.C"; "/pics/a.jpeg" ends in "jpeg", without a
    // dot, so all four count; "/pics/a." has nothing after its dot.
    const struct {
        const char* path;
        const char* ext;
    } cases[] = {
        {"/pics/a.jpg", "JPG"},    {"/pics/a.jpeg", "JPEG"}, {"/pics/e.qt", "QT"}, {"/pics/x.b.c", "B.C"},
        {"/pics/Show.pps", "PPS"}, {"/pics/noext", "OEXT"},  {"/pics/a.", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FileInfoExt(QString::fromLatin1(c.path)), QString::fromLatin1(c.ext)) << c.path;
}

// The type row: which picture and which fixed English name, by name and type key.
TEST_F(FileInfoTest, TypeIconAndNameFollowTheFirstMatchingRow)
{
    // The first nine values index icons[] below, so both have to stay in the same order. Own and
    // None have no entry there and must come last.
    enum Pic { Jpg, Mpg, Avi, Asf, Asx, Qt, Ram, Ppt, Pps, Own, None };
    // Where two rows share a key, the name decides: d.asf and d.asx both have the key ASF but get
    // different pictures and captions. A key without a fixed name, such as GIF, is itself the
    // caption.
    const struct {
        const char* name;
        const char* kind;
        Pic pic;
        const char* caption;
    } cases[] = {
        {"a.jpg", "JPG", Jpg, "JPEG"},
        {"a.jpeg", "JPG", Own, "JPG"}, // no dot in the last four characters
        {"b.mpg", "MPEG", Mpg, "MPEG Movie"},
        {"c.avi", "AVI", Avi, "AVI Movie"},
        {"d.asf", "ASF", Asf, "ASF Streaming Media"},
        {"d.asx", "ASF", Asx, "ASF Stream Locator"},
        {"e.ram", "RAM", Ram, "Real Media"},
        {"e.qt", "QT", Qt, "QuickTime Movie"},
        {"f.mov", "QT", Qt, "QuickTime Movie"},
        {"g.ppt", "PPT", Ppt, "PowerPoint"},
        {"g.pps", "PPT", Pps, "PowerPoint"},
        {"h.bmp", "BMP", Own, "Bitmap"},
        {"VTS_01_0.IFO", "IFO", None, "DVD IFO"},
        {"i.gif", "GIF", Own, "GIF"},
        {"j.mpg", "AVI", Avi, "AVI Movie"}, // the key wins over the name
    };
    // Rows marked Own expect the program's icon. It is rendered here instead of being read from an
    // image box, so the comparison goes by pixels.
    const QImage own = appIcon().pixmap(32, 32).toImage();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FillFileInfo(file(QString::fromLatin1(c.name)), QString(), QString::fromLatin1(c.kind));
        FrmMessage& f = frmMessage();
        EXPECT_EQ(f.LabTipo->Caption(), QString::fromLatin1(c.caption));
        const vb::Picture& p = f.ImgTyp->Picture();
        const vb::ImageBox* icons[] = {f.ImgJPG, f.ImgMPG, f.ImgAvi, f.ImgASF, f.ImgASX,
                                       f.ImgQT,  f.ImgRAM, f.ImgPPT, f.ImgPPS};
        if (c.pic == None) {
            EXPECT_TRUE(p.isEmpty());
        } else if (c.pic == Own) {
            ASSERT_FALSE(p.isEmpty());
            EXPECT_EQ(p.image(), own);
        } else {
            EXPECT_TRUE(p.sameAs(icons[c.pic]->Picture()));
        }
        frmMessageRef().destroy(); // each box from the design state
    }
}

TEST_F(FileInfoTest, IconFileShowsItselfAndAWithoutKindBoxKeepsTheDesignState)
{
    // Whether Qt can write icon files depends on its installed image plugins.
    if (!QImageWriter::supportedImageFormats().contains("ico"))
        GTEST_SKIP() << "no icon writer";
    QImage img(16, 16, QImage::Format_ARGB32);
    img.fill(QColor(200, 10, 10));
    const QString ico = env.root() + "/red.ico";
    ASSERT_TRUE(img.save(ico, "ICO"));
    FillFileInfo(ico, QString(), QStringLiteral("ICO"));
    EXPECT_EQ(frmMessage().LabTipo->Caption(), "Icon");
    ASSERT_FALSE(frmMessage().ImgTyp->Picture().isEmpty());
    // The red of the file just written shows that the picture was read from it and is not the
    // program's icon.
    EXPECT_EQ(frmMessage().ImgTyp->Picture().image().pixelColor(8, 8), QColor(200, 10, 10));
    frmMessageRef().destroy();

    // A damaged icon gives no picture, and no error.
    const QString bad = env.write("bad.ico", "not an icon");
    EXPECT_NO_THROW(FillFileInfo(bad, QString(), QStringLiteral("ICO")));
    EXPECT_TRUE(frmMessage().ImgTyp->Picture().isEmpty());
    frmMessageRef().destroy();

    // The name alone would suit a JPEG; without a type key neither caption nor picture is touched.
    FillFileInfo(file("k.jpg"), QString(), QString());
    EXPECT_EQ(frmMessage().LabTipo->Caption(), "Icon");
    EXPECT_TRUE(frmMessage().ImgTyp->Picture().isEmpty());
}

TEST_F(FileInfoTest, MessageHoldsDimensionsSizeAndDate)
{
    // Local time, because the box shows the file's time as local time; a time zone conversion
    // would move the hour away from 13.
    const QDateTime when(QDate(2024, 3, 9), QTime(13, 45, 7), Qt::LocalTime);
    const QString path = file("a.jpg", 100, when);
    const QString date = QLocale::c().toString(when.date(), QLocale::ShortFormat) + " 13:45:07";

    FillFileInfo(path, "640 x 480", "JPG");
    EXPECT_EQ(frmMessage().LabMsg->Caption(), " (640 x 480)\r\n\r\n100 bytes\r\n\r\n" + date);
    EXPECT_EQ(frmMessage().labNome->Caption(), "a.jpg");
    EXPECT_EQ(frmMessage().txtFile->Text(), path);
    frmMessageRef().destroy();

    // The image list knows no dimensions: the text starts with the size.
    FillFileInfo(path, QString(), QString());
    EXPECT_EQ(frmMessage().LabMsg->Caption(), "100 bytes\r\n\r\n" + date);
}

TEST_F(FileInfoTest, DateAtMidnightHasNoTime)
{
    // A time of exactly 00:00:00 is left out together with the blank before it, so the text ends
    // with the date.
    const QDateTime midnight(QDate(2023, 12, 31), QTime(0, 0), Qt::LocalTime);
    FillFileInfo(file("m.jpg", 2000, midnight), QString(), QString());
    EXPECT_EQ(frmMessage().LabMsg->Caption(),
              "2 K\r\n\r\n" + QLocale::c().toString(midnight.date(), QLocale::ShortFormat));
    frmMessageRef().destroy();

    // One second later the time is there.
    FillFileInfo(file("n.jpg", 2000, midnight.addSecs(1)), QString(), QString());
    EXPECT_TRUE(frmMessage().LabMsg->Caption().endsWith(" 00:00:01")) << frmMessage().LabMsg->Caption().toStdString();
}

TEST_F(FileInfoTest, VanishedFileStillShowsNameAndPath)
{
    // The file is never created. The dimensions come from the caller and are still shown; the
    // error text takes the place of size and date.
    const QString path = env.root() + "/gone.jpg";
    EXPECT_NO_THROW(FillFileInfo(path, "10 x 10", "JPG"));
    EXPECT_EQ(frmMessage().labNome->Caption(), "gone.jpg");
    EXPECT_EQ(frmMessage().txtFile->Text(), path);
    EXPECT_EQ(frmMessage().LabMsg->Caption(), " (10 x 10)\r\n\r\nFile Not Found !");
}

TEST_F(FileInfoTest, EmptyPathShowsNothing)
{
    // Called without the modal driver, since an empty path must return before any box opens; a
    // modal box would wait here for a user.
    ShowFileInfo(QString(), "1 x 1", "JPG");
    // Asked through frmMessageLoaded(), because calling frmMessage() would itself load the box.
    EXPECT_FALSE(frmMessageLoaded());
}

TEST_F(FileInfoTest, ReadingAnIconLoadsTheBoxHidden)
{
    ASSERT_FALSE(frmMessageLoaded());
    EXPECT_FALSE(frmMessage().ImgPPT->Picture().isEmpty());
    EXPECT_TRUE(frmMessageLoaded());
    EXPECT_FALSE(frmMessage().isVisible());
    EXPECT_EQ(frmMessage().LabTit->Caption(), "Properties");
}

// Enter, Escape and the OK button each close the modal box and unload it; the next box starts afresh.
TEST_F(FileInfoTest, ModalBoxClosesOnOkEnterAndEscape)
{
    const QString jpg = file("a.jpg");
    const QString other = file("b.dat");
    for (const char* how : {"click", "enter", "escape"}) {
        SCOPED_TRACE(how);
        bool sawBox = false;
        // Set before each round so that the check inside the box can tell that opening it brought
        // the default pointer back.
        vb::Screen().setMousePointer(vb::vbHourglass);
        EXPECT_TRUE(showing(
            [&](FrmMessage& f) {
                // Noted while the box is open, since it is unloaded by the time the call returns.
                // The flag also proves that the user function ran at all.
                sawBox = f.isVisible() && f.isModal() && f.LabTipo->Caption() == "JPEG" &&
                         f.LabTit->Caption() == "Properties";
                EXPECT_EQ(vb::Screen().MousePointer(), vb::vbDefault);
                const QString h = QString::fromLatin1(how);
                if (h == "click")
                    QTest::mouseClick(f.CmdOk, Qt::LeftButton);
                else
                    test::pressKey(&f, h == "enter" ? Qt::Key_Return : Qt::Key_Escape);
            },
            jpg, "1 x 1", "JPG"));
        EXPECT_TRUE(sawBox);
        EXPECT_FALSE(frmMessageLoaded());
    }
    // A box without a type key: design state, not the previous JPEG.
    EXPECT_TRUE(showing(
        [&](FrmMessage& f) {
            EXPECT_EQ(f.LabTipo->Caption(), "Icon");
            EXPECT_TRUE(f.ImgTyp->Picture().isEmpty());
            test::pressKey(&f, Qt::Key_Escape);
        },
        other, QString(), QString()));
}

TEST_F(FileInfoTest, PathCanBeSelectedWholeButNotEdited)
{
    // The blank in the name matters: an ordinary double-click would select a single word, while
    // this box has to select the whole path.
    const QString path = file("some name.jpg");
    EXPECT_TRUE(showing(
        [&](FrmMessage& f) {
            QTest::mouseDClick(f.txtFile, Qt::LeftButton, Qt::NoModifier, QPoint(5, f.txtFile->height() / 2));
            EXPECT_EQ(f.txtFile->SelStart(), 0);
            EXPECT_EQ(f.txtFile->SelLength(), path.size());
            f.txtFile->setFocus();
            // Typed over a selection that spans everything, so an editable field would lose the
            // whole path.
            QTest::keyClicks(f.txtFile, "zz");
            EXPECT_EQ(f.txtFile->Text(), path);
            test::pressKey(&f, Qt::Key_Escape);
        },
        path, QString(), "JPG"));
}

TEST_F(FileInfoTest, DesignGeometryInTwips)
{
    // Sizes are in twips, 15 to the pixel, so a width of 6330 is 422 pixels. Values such as 98 are
    // no multiple of 15, so the controls must return the design value without rounding it to
    // pixels.
    FrmMessage& f = frmMessage();
    EXPECT_EQ(f.Width(), 6330);
    EXPECT_EQ(f.Height(), 3450);
    auto rect = [](auto* c) { return QRectF(c->Left(), c->Top(), c->Width(), c->Height()); };
    EXPECT_EQ(rect(f.LabTit), QRectF(285, 100, 5775, 255));
    EXPECT_EQ(rect(f.Frame1), QRectF(98, 360, 6135, 2500));
    EXPECT_EQ(rect(f.ImgTyp), QRectF(160, 200, 320, 320));
    EXPECT_EQ(rect(f.labNome), QRectF(1020, 300, 4095, 255));
    EXPECT_EQ(rect(f.LabTipo), QRectF(160, 580, 2055, 255));
    EXPECT_EQ(rect(f.txtFile), QRectF(165, 900, 5775, 285));
    EXPECT_EQ(rect(f.LabMsg), QRectF(165, 1330, 5775, 1005));
    EXPECT_EQ(rect(f.CmdOk), QRectF(2615, 3000, 1100, 330));
    // The position of ImgTyp is therefore relative to Frame1, not to the form.
    EXPECT_EQ(f.ImgTyp->parentWidget(), f.Frame1);
    EXPECT_TRUE(f.txtFile->Locked());
}

} // namespace

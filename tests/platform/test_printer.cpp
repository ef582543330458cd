// The Printer object: the recording fake's contract and one real job into a PDF rendered back.
#include "common/TestEnv.h"
#include "platform/FileDialogs.h"
#include "platform/Printer.h"
#include "runtime/VbError.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

using namespace vedral;

TEST(PrinterObject, OneJobPerPictureAndAFailureLeavesNoOpenJob)
{
    auto rec = std::make_unique<RecordingPrinter>();
    RecordingPrinter* p = rec.get();
    setPrinter(std::move(rec));
    QImage img(30, 20, QImage::Format_RGB32);
    img.fill(Qt::red);
    PrintPicture(vb::Picture::fromImage(img));
    PrintPicture(vb::Picture::fromImage(img));
    ASSERT_EQ(p->jobs.size(), 2u);
    EXPECT_EQ(p->jobs[0].drawings.size(), 1u);
    EXPECT_EQ(p->jobs[0].drawings[0].sizePx, QSize(30, 20));
    EXPECT_EQ(p->jobs[0].drawings[0].x, 0);

    // A corrupt picture file sends nothing.
    test::TestEnv env;
    const QString bad = env.write("bad.jpg", "\xff\xd8\xff not a jpeg");
    EXPECT_THROW(PrintPictureFile(bad), vb::VbError);
    p->failToOpen = true;
    EXPECT_THROW(PrintPicture(vb::Picture::fromImage(img)), vb::VbError);
    EXPECT_EQ(p->jobs.size(), 2u);
    EXPECT_TRUE(p->open.drawings.empty());
    setPrinter(nullptr);
}

TEST(PrinterObject, ARealJobIntoAPdfHoldsThePictureAtItsOwnSize)
{
    if (QStandardPaths::findExecutable("pdftoppm").isEmpty())
        GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
    test::TestEnv env;
    setPrinterSettings(nullptr);
    setPrinter(nullptr);
    const QString pdf = env.root() + "/out.pdf";
    printerSettings().setOutputFile(pdf);
    // 192 x 96 pixels: two inches by one at 96 pixels to the inch.
    QImage img(192, 96, QImage::Format_RGB32);
    img.fill(QColor(0, 0, 255));
    PrintPicture(vb::Picture::fromImage(img));
    ASSERT_TRUE(QFile::exists(pdf));

    QProcess r;
    r.start("pdftoppm", {"-r", "96", "-png", "-singlefile", pdf, env.root() + "/page"});
    ASSERT_TRUE(r.waitForFinished(60000));
    QImage page(env.root() + "/page.png");
    ASSERT_FALSE(page.isNull());
    // The blue area, wherever the printable area's corner is.
    QRect blue;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QColor c = page.pixelColor(x, y);
            if (c.blue() > 200 && c.red() < 60 && c.green() < 60)
                blue |= QRect(x, y, 1, 1);
        }
    EXPECT_NEAR(blue.width(), 192, 2);
    EXPECT_NEAR(blue.height(), 96, 2);
    EXPECT_LT(blue.left(), 100); // near the top-left corner, not centred
    EXPECT_LT(blue.top(), 100);
    setPrinter(nullptr);
    setPrinterSettings(nullptr);
}

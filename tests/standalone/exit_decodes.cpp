// The program's end with thumbnail decodes still under way: once the application object is gone, no decode
// runs any more (a decode left running would use statics that are being destroyed). Its own program, because
// the test binaries keep one application object for all their cases.
#include "common/Pictures.h"
#include "thumbindex/ThumbLoader.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>
#include <cstdio>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir dir;
    auto* app = new QApplication(argc, argv);

    // Enough big pictures that the workers are busy for a while.
    const QByteArray jpeg = vedral::test::noiseJpegBytes(QSize(3000, 2000));
    auto loader = std::make_unique<vedral::ThumbLoader>(QSize(100, 75), 0);
    for (int i = 0; i < 96; ++i) {
        const QString path = dir.filePath(QString("p%1.jpg").arg(i));
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(jpeg) != jpeg.size()) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 2;
        }
        f.close();
        loader->add(path);
    }
    QElapsedTimer waited;
    waited.start();
    while (vedral::ThumbLoader::pool().activeThreadCount() == 0 && waited.elapsed() < 30000)
        QThread::msleep(1);
    if (vedral::ThumbLoader::pool().activeThreadCount() == 0) {
        std::fprintf(stderr, "no decode started\n");
        return 2;
    }

    delete app;
    const int running = vedral::ThumbLoader::pool().activeThreadCount();
    if (running != 0) {
        std::fprintf(stderr, "%d decodes still run after the application ended\n", running);
        return 1;
    }
    std::printf("no decode runs after the application ended\n");
    loader.reset();
    return 0;
}

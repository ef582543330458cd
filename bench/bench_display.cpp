// A 6000 x 4000 JPEG: a plain decode of the file, the display from Mostra_Image to the picture on screen, and one
// zoom step on the shown picture (painted). A zoom step must cost under a tenth of the decode: scaling never
// decodes or resamples the file again.
#include "BenchServices.h"
#include "common/TestEnv.h"
#include "core/State.h"
#include "fakes/FakeHelpViewer.h"
#include "fakes/FakeMessageBoxes.h"
#include "fakes/FakeWorkArea.h"
#include "mainwindow/FrmMainProbe.h"
#include "mainwindow/Program.h"
#include "mainwindow/Registrations.h"
#include "mainwindow/frmMain.h"
#include "platform/SettingsStore.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImageReader>
#include <QPainter>
#include <benchmark/benchmark.h>

using namespace vedral;

namespace {

vedral::test::TestEnv* env = nullptr;
QString folder;
const QString name = QStringLiteral("big.jpg");
double decodeMs = 0; // the plain decode's mean, for the zoom's share

// A photo-like picture (gradients, edges and noise), so that the JPEG has an ordinary size.
void makePicture()
{
    folder = env->mkdir("photos");
    QImage img(6000, 4000, QImage::Format_RGB32);
    quint32 seed = 12345;
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int n = int(seed >> 28);
            line[x] =
                qRgb((x / 24 + n) & 255, (y / 16 + n) & 255, ((x + y) / 40 + ((x / 300 + y / 200) % 2) * 90) & 255);
        }
    }
    img.save(folder + "/" + name, "JPEG", 90);
}

FrmMain& startMain()
{
    vedral::bench::installHeadlessServices();
    FrmMain& f = frmMain();
    FrmMainProbe::SkipResize(f) = true;
    f.Move(f.Left(), f.Top(), 12000, 9000);
    FrmMainProbe::SkipResize(f) = false;
    G().CycleOn = false;
    G().FileList = QStringList{name};
    FrmMainProbe::ListFolder(f) = folder;
    G().CurFolder = folder;
    return f;
}

// Paints the main window as the screen would, so that "shown" includes drawing the picture.
void paint(FrmMain& f)
{
    QCoreApplication::sendPostedEvents();
    f.repaint();
}

double meanMs(const std::function<void()>& step, int runs)
{
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < runs; ++i)
        step();
    return double(t.nsecsElapsed()) / 1e6 / runs;
}

void decodeOnce()
{
    QImageReader r(folder + "/" + name);
    r.setAutoTransform(true);
    QImage img = r.read();
    benchmark::DoNotOptimize(img.constBits());
}

void BM_PlainDecode(benchmark::State& state)
{
    for (auto _ : state)
        decodeOnce();
}
BENCHMARK(BM_PlainDecode)->Unit(benchmark::kMillisecond);

void BM_DisplayToShown(benchmark::State& state)
{
    FrmMain& f = frmMain();
    f.Option1[0]->setValue(true); // "Fit win", as a large photo is usually seen
    for (auto _ : state) {
        f.Mostra_Image(false, name, QString(), false, 0);
        paint(f);
    }
    state.counters["fit_percent"] = FrmMainProbe::ZoomPercent(f);
}
BENCHMARK(BM_DisplayToShown)->Unit(benchmark::kMillisecond);

void BM_ZoomStep(benchmark::State& state)
{
    FrmMain& f = frmMain();
    f.Option1[0]->setValue(true);
    f.Mostra_Image(false, name, QString(), false, 0);
    paint(f);
    bool up = true;
    auto step = [&] {
        up ? f.cmdExpand_Click() : f.cmdReduce_Click();
        up = !up;
        paint(f);
    };
    for (auto _ : state)
        step();
    const double zoomMs = meanMs(step, 20);
    state.counters["zoom_ms"] = zoomMs;
    state.counters["decode_ms"] = decodeMs;
    state.counters["share_of_decode"] = zoomMs / decodeMs;
    if (zoomMs >= decodeMs / 10)
        state.SkipWithError("a zoom step costs a tenth of a decode or more");
}
BENCHMARK(BM_ZoomStep)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    vedral::registerLayers();
    vedral::test::TestEnv e;
    env = &e;
    makePicture();
    FrmMain& f = startMain();
    f.Show();
    decodeMs = meanMs(decodeOnce, 5);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    unloadAllWindows();
    return 0;
}

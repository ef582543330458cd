// An index page of 24 JPEGs of 6000 x 4000 (the fixtures of bench/make_fixtures.sh): the time to fill the page and to
// show its first cell, and the page's peak memory; beside vipsthumbnail making 24 thumbnails of the same files (when
// installed) and a sequential single-thread scaled decode. Targets: the page in under half of vipsthumbnail's time, the
// first cell within 60 ms, peak memory under 600 MB.
#include "BenchFixtures.h"
#include "common/TestEnv.h"
#include "core/State.h"
#include "fakes/FakeHelpViewer.h"
#include "fakes/FakeMessageBoxes.h"
#include "fakes/FakeWorkArea.h"
#include "mainwindow/Program.h"
#include "mainwindow/Registrations.h"
#include "mainwindow/frmMain.h"
#include "platform/SettingsStore.h"
#include "runtime/Picture.h"
#include "thumbindex/frmIndex.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <benchmark/benchmark.h>
#include <thread>
#include <vector>

using namespace vedral;

namespace {

vedral::test::TestEnv* env = nullptr;
QString folder;
QStringList files;
constexpr int Files = 24;
const QSize ThumbBox(87, 65); // the cell's thumbnail box, 1300 x 975 twips

// Photo-like pictures: smooth gradients and shapes with mild noise, each file its own colours.
void makePictures()
{
    // By default the camera-sized fixtures; VEDRAL_BENCH_SYNTHETIC=1 makes smoother pictures here instead.
    if (!qEnvironmentVariableIntValue("VEDRAL_BENCH_SYNTHETIC")) {
        files = bench::photos().mid(0, Files);
        folder = QFileInfo(files.value(0)).path();
        if (files.size() == Files)
            return;
        std::fprintf(stderr, "the fixtures hold fewer than %d photos\n", Files);
        std::exit(1);
    }
    folder = env->mkdir("photos");
    // VEDRAL_BENCH_NOISY=1: twice the noise, about twice the bytes (harder to decode).
    const int shift = qEnvironmentVariableIntValue("VEDRAL_BENCH_NOISY") ? 29 : 30;
    std::vector<std::thread> workers;
    const int threads = std::max(2, int(std::thread::hardware_concurrency()));
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([t, threads, shift] {
            for (int f = t; f < Files; f += threads) {
                QImage img(6000, 4000, QImage::Format_RGB32);
                quint32 seed = 977u * quint32(f + 1);
                for (int y = 0; y < img.height(); ++y) {
                    auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
                    for (int x = 0; x < img.width(); ++x) {
                        seed = seed * 1664525u + 1013904223u;
                        const int n = int(seed >> shift);
                        const bool disc = ((x - 3000) * (x - 3000) + (y - 2000) * (y - 2000)) < (900 + 40 * f) * 900;
                        line[x] = qRgb((x / 24 + f * 11 + n) & 255, (y / 16 + n) & 255,
                                       (disc ? 200 : (x + y) / 40 + f * 7) & 255);
                    }
                }
                img.save(folder + QString("/photo%1.jpg").arg(f, 2, 10, QChar('0')), "JPEG", 90);
            }
        });
    }
    for (auto& w : workers)
        w.join();
    files = QDir(folder).entryList({"*.jpg"}, QDir::Files, QDir::Name);
    for (QString& f : files)
        f = folder + "/" + f;
}

// Peak resident memory since the last reset, in MB.
double peakRssMb()
{
    QFile f("/proc/self/status");
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    return 0;
}
double rssMb()
{
    QFile f("/proc/self/status");
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    return 0;
}
void resetPeakRss()
{
    QFile f("/proc/self/clear_refs");
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

void startMain()
{
    auto s = std::make_unique<MemorySettingsStore>();
    s->data[QStringLiteral("UserDef")][QStringLiteral("Language")] = QStringLiteral("EN");
    s->data[QStringLiteral("UserDef")][QStringLiteral("Path")] = env->mkdir("start");
    setSettingsStore(std::move(s));
    setWorkArea(std::make_unique<FakeWorkArea>());
    setMessageBoxes(std::make_unique<FakeMessageBoxes>());
    setHelpViewer(std::make_unique<FakeHelpViewer>());
    FrmMain& m = frmMain();
    // Opening the folder shows its first file in the main window and builds the first page once.
    m.Dir1->setPath(folder);
    QCoreApplication::processEvents();
}

void BM_IndexPage(benchmark::State& state)
{
    FrmIndex& x = frmIndex();
    double firstCellMs = 0, peak = 0, base = 0;
    int runs = 0;
    QElapsedTimer t;
    bool firstSeen = false;
    x.CellShown = [&](int) {
        if (!firstSeen) {
            firstSeen = true;
            firstCellMs += double(t.nsecsElapsed()) / 1e6;
        }
    };
    for (auto _ : state) {
        state.PauseTiming();
        // Every file decoded: none is the main window's shown picture.
        G().CurFile.clear();
        G().IndexPage = 0;
        QCoreApplication::processEvents();
        base = rssMb();
        resetPeakRss();
        firstSeen = false;
        state.ResumeTiming();
        t.start();
        x.Carica_Preview();
        state.PauseTiming();
        peak = std::max(peak, peakRssMb());
        ++runs;
        if (G().IndexLoading != 0 || !x.Frame2[Files - 1]->Visible())
            state.SkipWithError("the page did not fill");
        state.ResumeTiming();
    }
    x.CellShown = nullptr;
    state.counters["first_cell_ms"] = runs ? firstCellMs / runs : 0;
    state.counters["peak_rss_MB"] = peak;
    state.counters["rss_before_MB"] = base;
    state.counters["peak_over_base_MB"] = peak - base;
}
BENCHMARK(BM_IndexPage)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void BM_VipsThumbnail(benchmark::State& state)
{
    const QString vips = QStandardPaths::findExecutable("vipsthumbnail");
    const QString out = env->mkdir("vips");
    QStringList args = files;
    args << "-s" << QString("%1x%2").arg(ThumbBox.width()).arg(ThumbBox.height()) << "-o" << out + "/%s_t.jpg";
    for (auto _ : state) {
        QProcess p;
        p.start(vips, args);
        if (!p.waitForFinished(120000) || p.exitCode() != 0)
            state.SkipWithError("vipsthumbnail failed");
    }
}

void BM_SequentialScaledDecode(benchmark::State& state)
{
    for (auto _ : state)
        for (const QString& f : files) {
            vb::ScaledPicture p = vb::LoadPictureScaled(f, ThumbBox);
            benchmark::DoNotOptimize(p.naturalSize);
        }
}
// One file alone: the floor under the first cell's time.
void BM_OneScaledDecode(benchmark::State& state)
{
    for (auto _ : state) {
        vb::ScaledPicture p = vb::LoadPictureScaled(files.first(), ThumbBox);
        benchmark::DoNotOptimize(p.naturalSize);
    }
}
BENCHMARK(BM_OneScaledDecode)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

BENCHMARK(BM_SequentialScaledDecode)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("VEDRAL_NO_AUDIO", "1");
    QApplication app(argc, argv);
    vedral::registerLayers();
    vedral::test::TestEnv e;
    env = &e;
    makePictures();
    qint64 bytes = 0;
    for (const QString& f : files)
        bytes += QFileInfo(f).size();
    std::fprintf(stderr, "%d JPEGs of 6000 x 4000, %.1f MB on average\n", int(files.size()),
                 double(bytes) / files.size() / (1 << 20));
    // A row for vipsthumbnail only when it is installed (Debian package libvips-tools).
    if (!QStandardPaths::findExecutable("vipsthumbnail").isEmpty())
        benchmark::RegisterBenchmark("BM_VipsThumbnail", BM_VipsThumbnail)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->MinTime(2.0);
    else
        std::fprintf(stderr, "vipsthumbnail not installed (libvips-tools): its row is left out\n");
    startMain();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    unloadAllWindows();
    return 0;
}

// What users wait for, on camera-sized fixtures (bench/make_fixtures.sh): a step to the next picture of a folder
// of 24 MP JPEGs, settled on screen (between steps the user looks at the picture, as long as the decode ahead
// takes); the first picture shown on opening a file in a folder of 100,000 entries (both lists and the display);
// and one 6000 x 4000 JPEG shown and painted with nothing decoded ahead.
#include "BenchFixtures.h"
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
#include "platform/Drives.h"
#include "platform/SettingsStore.h"
#include "view/PictureCache.h"

#include <QApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>

using namespace vedral;

namespace {

vedral::test::TestEnv* env = nullptr;

FrmMain& startMain()
{
    vedral::bench::installHeadlessServices();
    FrmMain& f = frmMain();
    FrmMainProbe::SkipResize(f) = true;
    f.Move(f.Left(), f.Top(), 15000, 11000);
    FrmMainProbe::SkipResize(f) = false;
    f.Show();
    G().CycleOn = false;
    G().IndexLoading = 0;
    return f;
}

void paint(FrmMain& f)
{
    QCoreApplication::sendPostedEvents();
    f.repaint();
}

void useFolder(FrmMain& f, const QString& folder, const QStringList& names)
{
    G().FileList = names;
    FrmMainProbe::ListFolder(f) = folder;
    G().CurFolder = folder;
    G().CurIndex = -1;
}

void BM_StepToNextSettled(benchmark::State& state)
{
    FrmMain& f = frmMain();
    f.Option1[0]->setValue(true); // "Fit win", as a photo is usually seen
    QStringList names;
    for (const QString& p : bench::photos())
        names << QFileInfo(p).fileName();
    useFolder(f, bench::fixtures() + "/photos", names);
    viewPictures().clear();
    f.Mostra_Image(false, names.first(), QString(), false, 0);
    paint(f);
    for (auto _ : state) {
        state.PauseTiming();
        viewPictures().waitIdle(); // the user looks at the picture meanwhile
        if (G().CurIndex >= names.size() - 1) {
            f.Mostra_Image(false, names.first(), QString(), false, 0);
            paint(f);
            viewPictures().waitIdle();
        }
        state.ResumeTiming();
        f.Mostra_Image(false, QString(), QString(), false, 0);
        paint(f);
    }
}
BENCHMARK(BM_StepToNextSettled)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(46)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->ComputeStatistics("median", [](const std::vector<double>& v) {
        std::vector<double> s = v;
        std::sort(s.begin(), s.end());
        return s[s.size() / 2];
    });

// Opening a file of a folder of 100,000 entries: the folder list, the file list and the picture shown.
void BM_FirstPictureIn100kFolder(benchmark::State& state)
{
    FrmMain& f = frmMain();
    f.Option1[0]->setValue(true);
    const QString folder = bench::fixtures() + "/folder100000";
    for (auto _ : state) {
        state.PauseTiming();
        viewPictures().waitIdle();
        viewPictures().clear();
        G().EventsOn = false;
        f.Dir1->setPath(bench::fixtures());
        G().EventsOn = true;
        G().FileList = QStringList{QString()};
        state.ResumeTiming();
        G().EventsOn = false;
        f.Dir1->setPath(folder);
        G().EventsOn = true;
        G().CurFolder = folder;
        FrmMainProbe::ListFolder(f) = folder;
        G().TypeKey = QStringLiteral("ALLSUP");
        G().PendingFile = QStringLiteral("img50000.jpg");
        f.Carica_ListaImages(QString());
        paint(f);
        if (G().CurFile != QLatin1String("img50000.jpg") || f.ImgEgg->Picture().isEmpty())
            state.SkipWithError("the picture was not shown");
    }
    state.counters["entries"] = 100000;
    state.counters["files_listed"] = double(G().FileList.size());
}
BENCHMARK(BM_FirstPictureIn100kFolder)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

// A 24 MP JPEG shown and painted at full size with nothing decoded ahead (as on the command line).
void BM_PicturePaintedCold(benchmark::State& state)
{
    FrmMain& f = frmMain();
    f.Option1[1]->setValue(true);
    const QString path = bench::photos().first();
    useFolder(f, QFileInfo(path).path(), {QFileInfo(path).fileName()});
    for (auto _ : state) {
        state.PauseTiming();
        viewPictures().waitIdle();
        viewPictures().clear();
        f.ClearView();
        state.ResumeTiming();
        f.Mostra_Image(false, QFileInfo(path).fileName(), QString(), false, 0);
        paint(f);
    }
}
BENCHMARK(BM_PicturePaintedCold)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("VEDRAL_NO_AUDIO", "1");
    QApplication app(argc, argv);
    vedral::registerLayers();
    vedral::test::TestEnv e;
    env = &e;
    bench::fixtures();
    startMain();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    viewPictures().waitIdle();
    unloadAllWindows();
    return 0;
}

// The folder file list on a folder of 20,000 files of which 2,000 match, beside a plain read of the
// same folder. The list build should stay within 5x of the read.
#include "BenchServices.h"
#include "common/TestEnv.h"
#include "core/State.h"
#include "fakes/FakeHelpViewer.h"
#include "fakes/FakeMessageBoxes.h"
#include "fakes/FakeWorkArea.h"
#include "mainwindow/FileList.h"
#include "mainwindow/Program.h"
#include "mainwindow/Registrations.h"
#include "mainwindow/TypeFilter.h"
#include "mainwindow/frmMain.h"
#include "platform/Drives.h"
#include "platform/SettingsStore.h"

#include <QApplication>
#include <QFile>
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <sys/stat.h>

using namespace vedral;

namespace {

vedral::test::TestEnv* env = nullptr;
QString folder;

void makeFolder()
{
    folder = env->mkdir("big");
    for (int i = 0; i < 20000; ++i) {
        // One name in ten is a picture the filter takes.
        const QString name =
            (i % 10 == 0) ? QStringLiteral("photo_%1.jpg").arg(i) : QStringLiteral("note_%1.txt").arg(i);
        QFile f(folder + "/" + name);
        f.open(QIODevice::WriteOnly);
        f.write("x", 1);
    }
}

void startMain()
{
    vedral::bench::installHeadlessServices();
    frmMain();
}

// What a plain directory read costs: names and their lengths.
void BM_PlainDirectoryRead(benchmark::State& state)
{
    const QByteArray path = QFile::encodeName(folder);
    for (auto _ : state) {
        DIR* d = opendir(path.constData());
        long long total = 0;
        int n = 0;
        while (dirent* e = readdir(d)) {
            if (e->d_name[0] == '.')
                continue;
            struct stat st;
            if (fstatat(dirfd(d), e->d_name, &st, 0) == 0)
                total += st.st_size;
            ++n;
        }
        closedir(d);
        benchmark::DoNotOptimize(total);
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_PlainDirectoryRead)->Unit(benchmark::kMillisecond);

void BM_CaricaListaImages(benchmark::State& state)
{
    FrmMain& m = frmMain();
    for (auto _ : state) {
        G().CurFolder = folder;
        G().TypeKey = QStringLiteral("ALLSUP");
        m.Carica_ListaImages(G().CurFile); // a rebuild that shows nothing again
        benchmark::DoNotOptimize(G().FileList.size());
    }
    state.counters["files"] = static_cast<double>(G().FileList.size());
}
BENCHMARK(BM_CaricaListaImages)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    vedral::registerLayers();
    vedral::test::TestEnv e;
    env = &e;
    makeFolder();
    startMain();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    unloadAllWindows();
    return 0;
}

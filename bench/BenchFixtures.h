#pragma once
// The benchmarks' pictures and folders: camera-sized JPEGs (24 MP, about 8 MB, plasma with noise at quality 90)
// and folders of 1k / 20k / 100k entries, made once by bench/make_fixtures.sh into VEDRAL_BENCH_DIR (by default a
// folder under the system's temporary folder, kept between runs).
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <cstdio>

namespace vedral::bench {

inline QString fixtures()
{
    QString dir = qEnvironmentVariable("VEDRAL_BENCH_DIR");
    if (dir.isEmpty())
        dir = QDir::tempPath() + QStringLiteral("/vedral-bench-fixtures");
    if (QFileInfo::exists(dir + QStringLiteral("/folder100000/.done")))
        return dir;
    std::fprintf(stderr, "making the fixtures in %s (a few minutes, once)\n", qPrintable(dir));
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start(QStringLiteral("bash"), {QStringLiteral(VEDRAL_SOURCE_DIR "/bench/make_fixtures.sh"), dir});
    if (!p.waitForFinished(60 * 60 * 1000) || p.exitCode() != 0) {
        std::fprintf(stderr, "bench/make_fixtures.sh failed\n");
        std::exit(1);
    }
    return dir;
}

inline QStringList photos()
{
    const QString dir = fixtures() + QStringLiteral("/photos");
    QStringList out;
    for (const QString& n : QDir(dir).entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name))
        out << dir + QLatin1Char('/') + n;
    return out;
}

} // namespace vedral::bench

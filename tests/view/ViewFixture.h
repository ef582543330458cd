#pragma once
// The main window started against fakes (scripted media engines and shell launcher included), with helpers to
// give it a file list, a window size and pictures of a chosen size.
#include "common/Pictures.h"
#include "fakes/FakeMediaEngine.h"
#include "fakes/FakeShellLauncher.h"
#include "mainwindow/StartupFixture.h"
#include "runtime/FileSystem.h"
#include "runtime/Globals.h"

#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

namespace vedral::test {

class ViewTest : public StartupTest {
protected:
    void SetUp() override
    {
        StartupTest::SetUp();
        auto s = std::make_unique<FakeShellLauncher>();
        shell = s.get();
        setShellLauncher(std::move(s));
        setSetting("UserDef", "Language", "EN");
    }
    void TearDown() override
    {
        StartupTest::TearDown();
        setShellLauncher(nullptr);
    }

    FrmMain& main()
    {
        FrmMain& f = start();
        G().CycleOn = false;
        f.TimerImage->setInterval(0);
        return f;
    }

    // The list the display steps through and looks names up in, as a folder change leaves it.
    void useList(FrmMain& f, const QString& folder, const QStringList& names)
    {
        G().FileList = names.isEmpty() ? QStringList{QString()} : names;
        FrmMainProbe::ListFolder(f) = folder;
        G().CurFolder = folder;
        G().CurIndex = -1;
    }

    // Resizes without the layout, so that a test knows W and H exactly.
    static void sizeWindow(FrmMain& f, float w, float h)
    {
        FrmMainProbe::SkipResize(f) = true;
        f.Move(f.Left(), f.Top(), w, h);
        FrmMainProbe::SkipResize(f) = false;
    }

    // A bitmap of w x h pixels in the test's folder "pics".
    QString bitmap(const QString& name, int w, int h, QColor c = QColor(30, 120, 200))
    {
        return writePicture(env.mkdir(QStringLiteral("pics")) + QLatin1Char('/') + name, {w, h}, c);
    }
    QString picsFolder() { return env.mkdir(QStringLiteral("pics")); }

    static void show(FrmMain& f, const QString& name, double startPos = 0)
    {
        f.Mostra_Image(false, name, QString(), false, startPos);
    }

    FakeMediaEngines engines;
    FakeShellLauncher* shell = nullptr;
};

// The folder of every type, made once for the test binary by tests/fixtures/make_fixtures.sh.
inline const QString& fixtureFolder(QString* error = nullptr)
{
    static QTemporaryDir dir;
    static QString made, why;
    static bool tried = false;
    if (!tried) {
        tried = true;
        QProcess p;
        p.start(QStringLiteral("bash"),
                {QStringLiteral(VEDRAL_SOURCE_DIR "/tests/fixtures/make_fixtures.sh"), dir.path()});
        if (p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
            made = dir.path();
        else
            why = QString::fromLocal8Bit(p.readAllStandardError());
    }
    if (error)
        *error = why;
    return made;
}

} // namespace vedral::test

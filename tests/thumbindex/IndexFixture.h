#pragma once
// The index window on the started main window, against fakes: scripted movies, message boxes, popups, the
// shell and the volume control. Pictures are written by the tests into temporary folders.
#include "common/Pictures.h"
#include "fakes/FakeMediaEngine.h"
#include "fakes/FakePopupMenus.h"
#include "fakes/FakeShellLauncher.h"
#include "fakes/FakeVolumeLauncher.h"
#include "mainwindow/StartupFixture.h"
#include "runtime/Globals.h"
#include "thumbindex/frmIndex.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QMouseEvent>
#include <QTimer>
#include <functional>

namespace vedral::test {

class IndexTest : public StartupTest {
protected:
    void SetUp() override
    {
        StartupTest::SetUp();
        auto p = std::make_unique<FakePopupMenus>();
        popups = p.get();
        setPopupMenus(std::move(p));
        auto s = std::make_unique<FakeShellLauncher>();
        shell = s.get();
        setShellLauncher(std::move(s));
        auto v = std::make_unique<FakeVolumeLauncher>();
        volume = v.get();
        setVolumeLauncher(std::move(v));
        setSetting("UserDef", "Language", "EN");
        engines.catalog().defaultMovie.length = 10;
    }
    void TearDown() override
    {
        StartupTest::TearDown();
        setPopupMenus(nullptr);
        setShellLauncher(nullptr);
        setVolumeLauncher(nullptr);
        FrmMain::noteShellOpen(FrmMain::ShellOpenKind::None);
    }

    // A picture of w x h pixels in a format ("BMP", "JPG", "BMP", "ICO").
    QString picture(const QString& rel, int w = 40, int h = 30, const char* format = "BMP", QColor c = Qt::red)
    {
        return writePicture(env.root() + "/" + rel, {w, h}, c, format);
    }
    // A movie file: any bytes, the fake engine decides what it holds.
    QString movie(const QString& rel, double length = 10)
    {
        const QString path = env.write(rel, "movie");
        FakeMovie m;
        m.length = length;
        engines.catalog().movies.insert(path, m);
        return path;
    }

    // Starts the program on a folder; the index builds its first page on the way.
    FrmMain& startOn(const QString& folder)
    {
        setSetting("UserDef", "Path", folder);
        FrmMain& m = start();
        settle();
        return m;
    }
    FrmIndex& index() { return frmIndex(); }
    // Lets queued events (play-state changes, posted timers) run.
    static void settle(int rounds = 3)
    {
        for (int i = 0; i < rounds; ++i)
            QCoreApplication::processEvents();
    }
    // Runs f in the first yield of whatever runs next.
    void inFirstYield(std::function<void()> f)
    {
        auto* t = new QTimer(qApp);
        t->setSingleShot(true);
        t->setInterval(0);
        QObject::connect(t, &QTimer::timeout, t, [t, f] {
            t->deleteLater();
            f();
        });
        t->start();
        timers << t;
    }
    // Runs f once, in the first yield after cond() became true.
    void whenTrue(std::function<bool()> cond, std::function<void()> f)
    {
        auto* t = new QTimer(qApp);
        t->setInterval(0);
        QObject::connect(t, &QTimer::timeout, t, [t, cond, f] {
            if (!cond())
                return;
            t->stop();
            t->deleteLater();
            f();
        });
        t->start();
        timers << t;
    }
    // The pointer moving over a control, without buttons (whatever the pointer's last position was).
    static void hover(QWidget* w, QPoint at = QPoint(5, 5))
    {
        QMouseEvent e(QEvent::MouseMove, QPointF(at), w->mapToGlobal(QPointF(at)), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
        QCoreApplication::sendEvent(w, &e);
    }
    QStringList visibleCells()
    {
        QStringList out;
        for (int k = 0; k < FrmIndex::Cells; ++k)
            if (index().Frame2[k]->Visible())
                out << index().LabImage[k]->Caption();
        return out;
    }

    FakeMediaEngines engines;
    FakePopupMenus* popups = nullptr;
    FakeShellLauncher* shell = nullptr;
    FakeVolumeLauncher* volume = nullptr;
};

} // namespace vedral::test

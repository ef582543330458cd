/*
 * Builds a complete set of fake services before each test and takes it down afterwards, so that
 * the main window can run unattended. SetUp hands each fake to its global setter and keeps a plain
 * pointer to those the tests inspect. A test then prepares drives, settings or the language
 * answer, and only after that calls start(), which brings up the window. TearDown unloads the
 * windows while the fakes are still installed, then removes the fakes and resets the global state
 * again.
 */
#pragma once
// Starts the main window against fakes: a work area, drives, message boxes, help viewer and an
// in-memory settings store, each test in its own program folder.
#include "common/TestEnv.h"
#include "core/State.h"
#include "fakes/FakeDrives.h"
#include "fakes/FakeFileDialogs.h"
#include "fakes/FakeHelpViewer.h"
#include "fakes/FakeMessageBoxes.h"
#include "fakes/FakeWallpaper.h"
#include "fakes/FakeWorkArea.h"
#include "mainwindow/FrmMainProbe.h"
#include "mainwindow/Program.h"
#include "mainwindow/TestSeam.h"
#include "mainwindow/frmMain.h"
#include "platform/Printer.h"
#include "platform/SettingsStore.h"

#include <QApplication>
#include <QList>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace vedral::test {

class StartupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetProgramState();
        auto s = std::make_unique<MemorySettingsStore>();
        // The pointer is taken before the move, because the unique_ptr is empty afterwards; the
        // same order holds for the fakes below.
        settings = s.get();
        setSettingsStore(std::move(s));
        auto w = std::make_unique<FakeWorkArea>();
        work = w.get();
        setWorkArea(std::move(w));
        auto d = std::make_unique<FakeDrives>();
        drivesFake = d.get();
        DriveInfo root;
        root.mountPoint = QStringLiteral("/");
        root.type = DriveFixed;
        drivesFake->list << root;
        setDrives(std::move(d));
        auto m = std::make_unique<FakeMessageBoxes>();
        boxes = m.get();
        setMessageBoxes(std::move(m));
        setHelpViewer(std::make_unique<FakeHelpViewer>());
        // No test reaches a real dialog, printer or desktop setting.
        setFileDialogs(std::make_unique<FakeFileDialogs>());
        auto pr = std::make_unique<RecordingPrinter>();
        printerRecord = pr.get();
        setPrinter(std::move(pr));
        auto wp = std::make_unique<FakeWallpaper>();
        wallpaperRecord = wp.get();
        setWallpaper(std::move(wp));
    }

    void TearDown() override
    {
        // A timer that has already answered deleted itself, which leaves its QPointer null, and
        // deleting null does nothing. The others are children of qApp and would go on polling into
        // the next test.
        for (auto& t : timers)
            delete t.data();
        timers.clear();
        // Unloading the main window stores its preferences, so this has to come before the
        // settings store and the other fakes are taken away.
        unloadAllWindows();
        setWindowSeam(nullptr);
        seam_ = nullptr;
        setSettingsStore(nullptr);
        setWorkArea(nullptr);
        setDrives(nullptr);
        setMessageBoxes(nullptr);
        setHelpViewer(nullptr);
        setFileDialogs(nullptr);
        setPrinter(nullptr);
        setWallpaper(nullptr);
        resetProgramState();
    }

    // The test's own window seam, installed at the first call (the program answers what it leaves unset).
    TestSeam& testSeam()
    {
        // Later calls return the same seam, so handlers set earlier in the test stay in place.
        if (!seam_)
            seam_ = &installTestSeam();
        return *seam_;
    }

    void addDrive(const QString& mount, int type, bool ready = true)
    {
        DriveInfo d;
        d.mountPoint = mount;
        d.type = type;
        d.ready = ready;
        // Appends after the "/" drive from SetUp: one call leaves two drives in the list, the new
        // one at index 1.
        drivesFake->list << d;
    }

    void setSetting(const char* section, const char* key, const QString& value)
    {
        settings->data[QString::fromLatin1(section)][QString::fromLatin1(key)] = value;
    }
    QString stored(const char* section, const char* key)
    {
        auto s = settings->data.find(QString::fromLatin1(section));
        // Looks up with find, since operator[] would insert an empty entry. The marker keeps an
        // absent key apart from one stored as an empty string.
        if (s == settings->data.end())
            return QStringLiteral("<missing>");
        auto k = s->second.find(QString::fromLatin1(key));
        return k == s->second.end() ? QStringLiteral("<missing>") : k->second;
    }

    // Answers the language window, when it comes, with the button of that text.
    void answerLanguageWith(const QString& buttonText)
    {
        // Polls every 10 ms from the event loop, because the window may appear inside a call that
        // blocks the test. Without a button of that text the timer keeps running until TearDown.
        auto* poll = new QTimer(qApp);
        poll->setInterval(10);
        QObject::connect(poll, &QTimer::timeout, poll, [this, poll, buttonText] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (w->objectName() == QLatin1String("TechLan") && w->isVisible()) {
                    languageWindowSeen = true;
                    // The loaded check comes first so that merely asking does not bring up the
                    // main window through frmMain().
                    mainVisibleWhenAsked = frmMainLoaded() && frmMain().isVisible();
                    for (QPushButton* b : w->findChildren<QPushButton*>())
                        if (b->text() == buttonText) {
                            // Stopped before the click, so that an event loop run by the click
                            // cannot answer a second time.
                            poll->stop();
                            poll->deleteLater();
                            b->click();
                            return;
                        }
                }
            }
        });
        poll->start();
        timers << poll;
    }

    FrmMain& start(const QString& commandLine = {})
    {
        // Set before frmMain(), so that the window finds the command line when it starts.
        G().CommandLine = commandLine;
        return frmMain();
    }

    TestEnv env;
    // Borrowed pointers: the fakes belong to the global setters, and TearDown ends their use.
    MemorySettingsStore* settings = nullptr;
    FakeWorkArea* work = nullptr;
    FakeDrives* drivesFake = nullptr;
    FakeMessageBoxes* boxes = nullptr;
    RecordingPrinter* printerRecord = nullptr;
    FakeWallpaper* wallpaperRecord = nullptr;
    QList<QPointer<QTimer>> timers;
    bool languageWindowSeen = false;
    bool mainVisibleWhenAsked = false;

private:
    TestSeam* seam_ = nullptr;
};

} // namespace vedral::test

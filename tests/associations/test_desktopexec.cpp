// The desktop entry's Exec line, read by the openers themselves: gio's launcher and xdg-open in its plain
// window-manager mode, for program folders whose names need quoting or escaping.
#include "associations/DesktopMime.h"
#include "common/TestEnv.h"
#include "platform/SettingsStore.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <gtest/gtest.h>

using namespace vedral;

TEST(DesktopExecLineTest, QuotesAndEscapesByTheDesktopEntryRules)
{
    struct Case {
        const char* program;
        const char* line;
    };
    const Case cases[] = {
        {"/opt/vedral/vedral", "Exec=/opt/vedral/vedral %f"},
        {"/opt/per%cent/vedral", "Exec=/opt/per%%cent/vedral %f"},
        {"/opt/a b/vedral", "Exec=\"/opt/a b/vedral\" %f"},
        {"/opt/$HOME/vedral", "Exec=\"/opt/\\\\$HOME/vedral\" %f"},
        {"/opt/a`b/vedral", "Exec=\"/opt/a\\\\`b/vedral\" %f"},
        {"/opt/a\"b/vedral", "Exec=\"/opt/a\\\\\"b/vedral\" %f"},
        {"/opt/a\\b/vedral", "Exec=\"/opt/a\\\\\\\\b/vedral\" %f"},
        {"/opt/it's 100%/vedral", "Exec=\"/opt/it's 100%%/vedral\" %f"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(desktopExecLine(QString::fromUtf8(c.program)).toStdString(), c.line) << c.program;
}

namespace {

class DesktopExecTest : public ::testing::Test {
protected:
    void SetUp() override { setSettingsStore(makeIniSettingsStore(env.root() + "/Vedral.ini")); }
    void TearDown() override
    {
        setDesktopEntryProgram(QString());
        setSettingsStore(nullptr);
    }

    // A stand-in program in FOLDER/vedral that records the arguments it was started with.
    QString program(const QString& folder)
    {
        QDir().mkpath(folder);
        const QString path = folder + "/vedral";
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + launched().toUtf8() + ".new'\nmv '" + launched().toUtf8() +
                ".new' '" + launched().toUtf8() + "'\n");
        f.close();
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        return path;
    }
    QString launched() const { return env.root() + "/launched"; }
    // What the stand-in was given, waiting a while for it.
    QString arguments()
    {
        QDeadlineTimer deadline(10000);
        while (!QFile::exists(launched()) && !deadline.hasExpired())
            QThread::msleep(20);
        QFile f(launched());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).trimmed() : QStringLiteral("<not started>");
    }
    // Runs an opener as a plain window-manager session would (no desktop named), with a time limit.
    static int run(const QString& program, const QStringList& args)
    {
        QProcess p;
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        for (const char* var : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION",
                                "GNOME_DESKTOP_SESSION_ID", "XDG_SESSION_DESKTOP", "WAYLAND_DISPLAY", "BROWSER"})
            e.remove(QString::fromLatin1(var));
        // xdg-open only looks whether there is a display; nothing here connects to it.
        if (!e.contains(QStringLiteral("DISPLAY")))
            e.insert(QStringLiteral("DISPLAY"), QStringLiteral(":0"));
        p.setProcessEnvironment(e);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(program, args);
        if (!p.waitForFinished(20000)) {
            p.kill();
            p.waitForFinished();
            return -1;
        }
        return p.exitCode();
    }

    test::TestEnv env{false};
    std::unique_ptr<IDesktopMime> mime = makeRealDesktopMime();
};

} // namespace

TEST_F(DesktopExecTest, GioAndXdgOpenStartTheProgramWhateverItsFolderIsCalled)
{
    const QString xdgOpen = QStandardPaths::findExecutable("xdg-open");
    const QString gio = QStandardPaths::findExecutable("gio");
    if (xdgOpen.isEmpty() || gio.isEmpty())
        GTEST_SKIP() << "xdg-utils or gio missing";
    const QString picture = env.root() + "/pic ture.jpg";
    QImage img(8, 8, QImage::Format_RGB32);
    img.fill(Qt::red);
    ASSERT_TRUE(img.save(picture, "JPEG"));

    for (const char* name :
         {"plain", "per%cent", "a b", "dollar$HOME", "back`tick", "quo\"te", "back\\slash", "it's"}) {
        const QString exe = program(env.root() + "/" + QString::fromUtf8(name));
        setDesktopEntryProgram(exe);
        mime->link("JPG");

        QFile::remove(launched());
        EXPECT_EQ(run(gio, {"launch", desktopEntryFile(), picture}), 0) << name;
        EXPECT_EQ(arguments(), picture) << name;

        QFile::remove(launched());
        EXPECT_EQ(run(xdgOpen, {picture}), 0) << name;
        EXPECT_EQ(arguments(), picture) << name;

        // The quoted and escaped line itself, as gio reads it without the link. GLib looks for the program
        // before it undoes "%%", so a "%" in its path is reached only through the link.
        if (QString::fromUtf8(name).contains('%'))
            continue;
        const QString entry = env.write("direct.desktop", "[Desktop Entry]\nType=Application\nName=Direct\n" +
                                                              desktopExecLine(exe).toUtf8() + "\n");
        QFile::remove(launched());
        EXPECT_EQ(run(gio, {"launch", entry, picture}), 0) << name;
        EXPECT_EQ(arguments(), picture) << name;
    }
}

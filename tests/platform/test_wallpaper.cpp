// The wallpaper service against stand-in desktop setters first on PATH, which keep the desktop's setting in
// files and record every call.
#include "common/Pictures.h"
#include "common/TestEnv.h"
#include "core/State.h"
#include "fakes/FakeMessageBoxes.h"
#include "platform/Wallpaper.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QUrl>
#include <gtest/gtest.h>

using namespace vedral;

namespace {

using Call = QStringList;

// Each test puts generated bash scripts in a folder that is the whole of PATH, picks a desktop
// through XDG_CURRENT_DESKTOP, and calls the wallpaper functions. The scripts keep the desktop's
// settings as files in the state folder and append each call to one log, so a test can seed a
// setting, let the service change it, and read back both the setting and the exact arguments.
// SetUp has to run before any setter is started, since it narrows PATH; TearDown puts back the
// environment, the timeout and the message boxes, which are shared by the whole process.
class WallpaperTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        bin = env.mkdir("fakebin");
        state = env.mkdir("desktop");
        log = env.root() + "/calls.log";
        oldPath = qgetenv("PATH");
        oldDesktop = qgetenv("XDG_CURRENT_DESKTOP");
        // Only our stand-ins: a real setter of the machine must never be reached.
        qputenv("PATH", bin.toUtf8());
        // The raw pointer has to be taken before the move, because m gives up the object there.
        // Tests read the recorded messages through boxes, which owns nothing.
        auto m = std::make_unique<FakeMessageBoxes>();
        boxes = m.get();
        setMessageBoxes(std::move(m));
        setWallpaper(nullptr);
    }
    void TearDown() override
    {
        qputenv("PATH", oldPath);
        qputenv("XDG_CURRENT_DESKTOP", oldDesktop);
        // One test lowers the limit to 300 ms; without this line the tests after it would run
        // under that short limit.
        setWallpaperCommandTimeout(5000);
        setMessageBoxes(nullptr);
        resetProgramState();
    }

    // A setter: records its arguments, then runs body (bash).
    void tool(const QString& name, const QString& body)
    {
        // Opening with WriteOnly truncates, so a second call with the same name replaces the
        // script. The ASSERT inside is the reason the helper returns void.
        QFile f(bin + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The script sets its own PATH because it inherits the narrowed one and needs basename,
        // cat and sed. Each argument is written with a NUL after it and each call ends with octal
        // 036, so newlines, blanks and quotes in an argument survive in the log. The state and log
        // paths stand between single quotes, so neither may contain one.
        f.write("#!/bin/bash\nPATH=/usr/bin:/bin\nstate='" + state.toUtf8() +
                "'\n"
                "{ printf '%s\\0' \"$(basename \"$0\")\"; for a in \"$@\"; do printf '%s\\0' \"$a\"; done; "
                "printf '\\036'; } >> '" +
                log.toUtf8() + "'\n" + body.toUtf8() + "\n");
        f.close();
        // Without the execute bit the script could not be started through PATH.
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    // gsettings keeping "schema key" files.
    void fakeGsettings()
    {
        // For "set SCHEMA KEY VALUE" the file is named "SCHEMA KEY", with a blank between. A get
        // of a missing file exits with 1, like a key that does not exist, and otherwise adds a
        // newline after the value; set stores the value without one, so tests can compare the
        // bytes exactly.
        tool("gsettings", "f=\"$state/$2 $3\"\n"
                          "case \"$1\" in\n"
                          " get) [ -f \"$f\" ] || exit 1; cat \"$f\"; echo;;\n"
                          " set) printf '%s' \"$4\" > \"$f\";;\n"
                          "esac");
    }
    // Writes the file directly, so seeding a setting adds no call to the log.
    void desktopValue(const QString& file, const QByteArray& value)
    {
        QFile f(state + "/" + file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(value);
    }
    QByteArray desktopValueOf(const QString& file)
    {
        QFile f(state + "/" + file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
    }

    std::vector<Call> calls()
    {
        std::vector<Call> out;
        QFile f(log);
        // The log appears with the first call, so no file means that no setter has run.
        if (!f.open(QIODevice::ReadOnly))
            return out;
        // The log ends with a separator, so the last piece of the split is empty and is skipped.
        for (const QByteArray& rec : f.readAll().split('\036')) {
            if (rec.isEmpty())
                continue;
            Call c;
            for (const QByteArray& a : rec.split('\0'))
                c << QString::fromUtf8(a);
            // Every argument ends with a NUL, so the split leaves one empty piece too many: "feh",
            // NUL, "--bg-fill", NUL becomes "feh", "--bg-fill" and "". Removing just the last
            // keeps arguments that are really empty.
            c.removeLast();
            out.push_back(c);
        }
        return out;
    }
    std::vector<Call> callsWith(const QString& first, const QString& second)
    {
        std::vector<Call> out;
        // Item 0 is the script's name and item 1 its first argument. value() gives an empty string
        // past the end, so a call without arguments is simply no match.
        for (const Call& c : calls())
            if (c.value(0) == first && c.value(1) == second)
                out.push_back(c);
        return out;
    }

    QString bitmap(const QString& name, QColor colour = Qt::red)
    {
        return test::writePicture(env.mkdir("pics") + "/" + name, {8, 6}, colour);
    }
    static QByteArray bytesOf(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Our copies in the data folder.
    QStringList copies() { return QDir(wallpaperFolder()).entryList({"wallpaper-*"}, QDir::Files); }

    // The path inside a GVariant text of a file URI, as gsettings would read it.
    static QString pathOfGvariantUri(QString v)
    {
        // Malformed input comes back as text in angle brackets instead of a path, so the caller's
        // check fails and its message shows what was found.
        if (!v.startsWith('\'') || !v.endsWith('\''))
            return "<not quoted: " + v + ">";
        v = v.mid(1, v.size() - 2);
        QString plain;
        for (qsizetype i = 0; i < v.size(); ++i) {
            // An escaped quote never gets here, since the step over its backslash also moves past
            // it. A quote that does would have ended the GVariant string early.
            if (v[i] == '\'')
                return "<bare quote>";
            if (v[i] == '\\' && i + 1 < v.size())
                ++i;
            plain += v[i];
        }
        if (!plain.startsWith("file://"))
            return "<not a file uri>";
        return QUrl::fromPercentEncoding(plain.mid(7).toLatin1());
    }

    test::TestEnv env;
    QString bin, state, log;
    QByteArray oldPath, oldDesktop;
    FakeMessageBoxes* boxes = nullptr;
};

} // namespace

TEST_F(WallpaperTest, GnomeGetsOurOwnCopyAndRestoreGivesBackTheSettingFromBeforeTheFirstSet)
{
    qputenv("XDG_CURRENT_DESKTOP", "ubuntu:GNOME");
    fakeGsettings();
    desktopValue("org.gnome.desktop.background picture-uri", "'file:///usr/share/backgrounds/old.jpg'");
    desktopValue("org.gnome.desktop.background picture-uri-dark", "'file:///usr/share/backgrounds/old-dark.jpg'");
    desktopValue("org.gnome.desktop.background picture-options", "'zoom'");

    const QString first = bitmap("a.bmp", Qt::red);
    SetWallpaper(first);
    const QString uri1 = QString::fromUtf8(desktopValueOf("org.gnome.desktop.background picture-uri"));
    const QString copy1 = pathOfGvariantUri(uri1);
    EXPECT_TRUE(copy1.startsWith(wallpaperFolder() + "/")) << copy1.toStdString();
    EXPECT_EQ(bytesOf(copy1), bytesOf(first)); // a BMP is handed as it is
    // The dark variant must follow, or a desktop in dark mode would keep showing the old picture.
    EXPECT_EQ(desktopValueOf("org.gnome.desktop.background picture-uri-dark"), uri1.toUtf8());
    // The caller may delete its own file: the desktop reads ours.
    QFile::remove(first);
    EXPECT_TRUE(QFile::exists(copy1));

    SetWallpaper(bitmap("b.bmp", Qt::blue));
    const QString copy2 = pathOfGvariantUri(desktopValueOf("org.gnome.desktop.background picture-uri"));
    EXPECT_NE(copy1, copy2); // a new name, so a desktop that caches by name reloads
    EXPECT_FALSE(QFile::exists(copy1));
    EXPECT_EQ(copies().size(), 1);

    // Two pictures were set, yet the value expected is the seeded one: the second set must not
    // overwrite what was saved before the first.
    RemoveWallpaper();
    EXPECT_EQ(desktopValueOf("org.gnome.desktop.background picture-uri"), "'file:///usr/share/backgrounds/old.jpg'");
    EXPECT_EQ(desktopValueOf("org.gnome.desktop.background picture-uri-dark"),
              "'file:///usr/share/backgrounds/old-dark.jpg'");
    EXPECT_TRUE(copies().isEmpty());
    EXPECT_TRUE(boxes->calls.empty());

    // A second restore has nothing to put back and tells the desktop nothing.
    const size_t before = calls().size();
    RemoveWallpaper();
    // Comparing the number of logged calls also catches a call that would leave the setting
    // unchanged.
    EXPECT_EQ(calls().size(), before);
}

TEST_F(WallpaperTest, NamesThatCouldChangeWhatRunsReachTheSettersOnlyQuoted)
{
    // The data folder's path with quotes, a newline, a leading dash and "%".
    const QString odd = env.root() + "/-d'a\"t\na %41 $(x)";
    ASSERT_TRUE(QDir().mkpath(odd));
    // Kept so that the last line of the test can point the data folder back to where it was.
    const QByteArray oldData = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", odd.toUtf8());

    qputenv("XDG_CURRENT_DESKTOP", "GNOME");
    fakeGsettings();
    desktopValue("org.gnome.desktop.background picture-uri", "'file:///old.jpg'");
    // The picture's own name is hostile too, with a leading dash, a quote, a newline and a percent
    // sign.
    SetWallpaper(bitmap("-x'y\n%z.bmp"));
    const QString copy = pathOfGvariantUri(desktopValueOf("org.gnome.desktop.background picture-uri"));
    EXPECT_TRUE(copy.startsWith(odd + "/Vedral/")) << copy.toStdString();
    EXPECT_TRUE(QFile::exists(copy));
    // The generated name holds none of the shown file's characters.
    EXPECT_FALSE(copy.mid(odd.size()).contains('\''));

    // Xfce gets the path as the value of --set=, never as an argument of its own.
    tool("xfconf-query", "for a in \"$@\"; do case \"$a\" in --list) echo "
                         "/backdrop/screen0/monitor0/workspace0/last-image;; esac; done");
    qputenv("XDG_CURRENT_DESKTOP", "XFCE");
    SetWallpaper(bitmap("c.bmp"));
    bool sawSet = false;
    for (const Call& c : calls())
        for (const QString& a : c)
            if (a.startsWith("--set=")) {
                sawSet = true;
                // Dropping the 6 characters of "--set=" must leave the name of an existing file,
                // which shows that the odd path arrived whole in one argument.
                EXPECT_TRUE(QFile::exists(a.mid(6))) << a.toStdString();
            }
    EXPECT_TRUE(sawSet);

    // KDE gets a script in which the path is one string literal of escapes.
    tool("qdbus", "");
    qputenv("XDG_CURRENT_DESKTOP", "KDE");
    SetWallpaper(bitmap("d.bmp"));
    const auto scripts = callsWith("qdbus", "org.kde.plasmashell");
    ASSERT_FALSE(scripts.empty());
    // Item 0 is the tool's name, so item 4 is its fourth argument, the script text. back() takes
    // the latest call.
    const QString script = scripts.back().value(4);
    ASSERT_EQ(copies().size(), 1);
    EXPECT_TRUE(script.contains(scriptString(fileUri(wallpaperFolder() + "/" + copies()[0])))) << script.toStdString();
    EXPECT_FALSE(script.contains('\'')) << script.toStdString();
    EXPECT_FALSE(script.contains("$(x)"));
    qputenv("XDG_DATA_HOME", oldData);
}

TEST_F(WallpaperTest, XfceSetsEveryMonitorAndRestoresEach)
{
    qputenv("XDG_CURRENT_DESKTOP", "XFCE");
    // Properties are kept as files with "_" in place of "/", and --list turns them back:
    // "_backdrop_screen0" is listed as "/backdrop/screen0". A property whose name holds an
    // underscore would not survive this.
    tool("xfconf-query",
         "prop=; val=; mode=get\n"
         "for a in \"$@\"; do case \"$a\" in\n"
         " --list) ls \"$state\" | sed 's#_#/#g'; exit 0;;\n"
         " --property=*) prop=\"${a#--property=}\";;\n"
         " --set=*) val=\"${a#--set=}\"; mode=set;;\n"
         " --reset) mode=reset;;\n"
         "esac; done\n"
         "f=\"$state/$(echo \"$prop\" | sed 's#/#_#g')\"\n"
         "case $mode in get) cat \"$f\";; set) printf '%s' \"$val\" > \"$f\";; reset) rm -f \"$f\";; esac");
    desktopValue("_backdrop_screen0_monitorHDMI-1_workspace0_last-image", "/old/one.png");
    desktopValue("_backdrop_screen0_monitorDP-2_workspace0_last-image", "/old/two.png");
    desktopValue("_backdrop_screen0_monitorDP-2_workspace0_image-style", "5");

    SetWallpaper(bitmap("a.bmp"));
    const QByteArray one = desktopValueOf("_backdrop_screen0_monitorHDMI-1_workspace0_last-image");
    EXPECT_TRUE(one.startsWith(wallpaperFolder().toUtf8()));
    EXPECT_EQ(desktopValueOf("_backdrop_screen0_monitorDP-2_workspace0_last-image"), one);
    // The style is listed along with the pictures, so this shows that only the last-image
    // properties are written.
    EXPECT_EQ(desktopValueOf("_backdrop_screen0_monitorDP-2_workspace0_image-style"), "5");

    RemoveWallpaper();
    EXPECT_EQ(desktopValueOf("_backdrop_screen0_monitorHDMI-1_workspace0_last-image"), "/old/one.png");
    EXPECT_EQ(desktopValueOf("_backdrop_screen0_monitorDP-2_workspace0_last-image"), "/old/two.png");
}

TEST_F(WallpaperTest, AnUnknownDesktopIsToldPlainlyAndLeavesNoFile)
{
    qputenv("XDG_CURRENT_DESKTOP", "SomethingElse");
    SetWallpaper(bitmap("a.bmp"));
    ASSERT_EQ(boxes->calls.size(), 1u);
    EXPECT_EQ(boxes->calls[0].text, "This desktop has no known wallpaper setting.");
    EXPECT_TRUE(copies().isEmpty());
    // Nothing was set, so nothing is put back.
    boxes->calls.clear();
    RemoveWallpaper();
    EXPECT_TRUE(boxes->calls.empty());
}

TEST_F(WallpaperTest, TheUnknownDesktopTextFollowsTheUsersLanguage)
{
    qputenv("XDG_CURRENT_DESKTOP", "SomethingElse");
    const QString before = G().LangCode;
    G().LangCode = QStringLiteral("IT");
    SetWallpaper(bitmap("a.bmp"));
    // Put back before the checks, so a failing ASSERT cannot leave the language changed for later
    // tests.
    G().LangCode = before;
    ASSERT_EQ(boxes->calls.size(), 1u);
    EXPECT_EQ(boxes->calls[0].text, "Questo desktop non ha un'impostazione nota dello sfondo.");
}

TEST_F(WallpaperTest, WithoutADesktopSettingFehPaintsTheRootWindow)
{
    qputenv("XDG_CURRENT_DESKTOP", "");
    tool("feh", "");
    SetWallpaper(bitmap("a.bmp"));
    const auto fehCalls = callsWith("feh", "--bg-fill");
    ASSERT_EQ(fehCalls.size(), 1u);
    // The "--" ends the options, so whatever follows is taken as a file name.
    EXPECT_EQ(fehCalls[0].value(2), "--");
    EXPECT_TRUE(QFile::exists(fehCalls[0].value(3)));
}

TEST_F(WallpaperTest, ASetterThatHangsIsStoppedAndReported)
{
    qputenv("XDG_CURRENT_DESKTOP", "GNOME");
    // exec replaces bash by sleep, so stopping the started process stops the sleep itself and
    // leaves no child behind.
    tool("gsettings", "exec sleep 60");
    setWallpaperCommandTimeout(300);
    QString error;
    // Set is called directly because it hands back the error text, which the test can then
    // examine.
    EXPECT_FALSE(wallpaper().Set(bitmap("a.bmp"), error));
    EXPECT_TRUE(error.contains("did not answer")) << error.toStdString();
    EXPECT_TRUE(copies().isEmpty());
}

TEST_F(WallpaperTest, AnImageIsWrittenAsABitmapForTheDesktop)
{
    qputenv("XDG_CURRENT_DESKTOP", "GNOME");
    fakeGsettings();
    desktopValue("org.gnome.desktop.background picture-uri", "'file:///old.jpg'");
    QImage img(40, 30, QImage::Format_RGB32);
    img.fill(QColor(10, 20, 30));
    SetWallpaperImage(img);
    const QString copy = pathOfGvariantUri(desktopValueOf("org.gnome.desktop.background picture-uri"));
    // Naming the format makes the reader expect a bitmap; a file of another kind would give a null
    // image and fail the size check. The bitmap loses nothing, so the colour can be compared
    // exactly.
    QImage back(copy, "BMP");
    EXPECT_EQ(back.size(), QSize(40, 30));
    EXPECT_EQ(back.pixelColor(5, 5), QColor(10, 20, 30));
}

TEST(WallpaperQuoting, EachSyntaxGetsItsOwnEscapes)
{
    // In GVariant text the quote gets a backslash and the backslash is doubled; a newline, in the
    // next line, becomes a four-digit hex escape.
    EXPECT_EQ(gvariantString("a'b\\c"), "'a\\'b\\\\c'");
    EXPECT_EQ(gvariantString("x\ny"), "'x\\u000ay'");
    // The double quote, the apostrophe and the blank become the escapes 0022, 0027 and 0020, while
    // letters pass unchanged.
    EXPECT_EQ(scriptString("a\"b'c d"), "\"a\\u0022b\\u0027c\\u0020d\"");
    // The percent sign itself becomes %25, so decoding gives back the original path; slashes, the
    // dash and the dot stay.
    EXPECT_EQ(fileUri("/a b/%'\n-c.bmp"), "file:///a%20b/%25%27%0A-c.bmp");
}

// The real shell and volume launchers against stand-in desktop tools put first on PATH.
#include "common/TestEnv.h"
#include "platform/ShellLauncher.h"
#include "platform/VolumeLauncher.h"
#include "runtime/FileSystem.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

using namespace vedral;

namespace {

// A folder of stand-in tools first on PATH; each records its arguments, NUL-separated, in <name>.args.
class FakeTools {
public:
    explicit FakeTools(const vedral::test::TestEnv& env)
        : dir_(env.mkdir(QStringLiteral("fakebin"))), oldPath_(qgetenv("PATH"))
    {
        // The old PATH stays behind the new folder, so sh, mv, sleep and the like are still found.
        // The destructor puts the old value back.
        qputenv("PATH", dir_.toUtf8() + ":" + oldPath_);
    }
    ~FakeTools() { qputenv("PATH", oldPath_); }

    // A tool that writes its arguments and then runs `more` (shell text).
    void add(const QString& name, const QString& more = {})
    {
        const QString path = dir_ + "/" + name;
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The arguments go to a file named after the process and are then renamed, so a test that
        // is waiting never sees half a list. This happens before `more` runs, so the list is there
        // even if that part exits or loops. Adding a tool again replaces its script.
        f.write("#!/bin/sh\n"
                "out='" +
                argsFile(name).toUtf8() +
                "'\n"
                "for a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"$out.$$\"\n"
                "mv \"$out.$$\" \"$out\"\n" +
                more.toUtf8() + "\n");
        f.close();
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    QString argsFile(const QString& name) const { return dir_ + "/" + name + ".args"; }
    bool called(const QString& name) const { return QFile::exists(argsFile(name)); }

    // The arguments of the last run, waiting a while for a detached tool to write them.
    QStringList args(const QString& name, int waitMs = 5000) const
    {
        // The launchers may return before the tool has run, hence the polling. A tool that was not
        // started gives the marker "<not called>" after the wait, not an empty list, which would
        // mean a call without arguments.
        QDeadlineTimer deadline(waitMs);
        while (!QFile::exists(argsFile(name)) && !deadline.hasExpired())
            QThread::msleep(10);
        QFile f(argsFile(name));
        if (!f.open(QIODevice::ReadOnly))
            return {QStringLiteral("<not called>")};
        QStringList out;
        for (const QByteArray& a : f.readAll().split('\0'))
            out << QString::fromUtf8(a);
        // Each argument ends with a NUL, so "a\0b\0" splits into "a", "b" and an empty piece that
        // is no argument.
        out.removeLast(); // after the last NUL
        return out;
    }
    // Needed between two runs of the same tool: args returns as soon as a file exists, and that
    // could be the one from the earlier run.
    void forget(const QString& name) const { QFile::remove(argsFile(name)); }

private:
    QString dir_;
    QByteArray oldPath_;
};

class RealShellTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        tools.add(QStringLiteral("xdg-open"));
        // Every type has a default application unless a test says otherwise.
        tools.add(QStringLiteral("xdg-mime"), QStringLiteral("echo fake-viewer.desktop"));
    }

    // The order matters: tools is built from env and is destroyed before it, while the folder
    // still exists.
    vedral::test::TestEnv env{false};
    FakeTools tools{env};
    std::unique_ptr<IShellLauncher> shell = makeRealShellLauncher();
};

} // namespace

TEST_F(RealShellTest, OpenHandsAFileWithBlanksAndQuotesToTheOpenerAsOneArgument)
{
    // Passed through a shell, this name would be split at the blanks and have $HOME and `x`
    // expanded. One unchanged argument shows that no shell is involved.
    const QString file = env.write(QStringLiteral("pics/my \"best\" 'shot' $HOME; & `x`.jpg"), "jpeg?");
    // Results above 32 mean success, as with the Windows function of the same name; the SE_ERR_
    // values are failures.
    EXPECT_GT(shell->ShellExecute(QStringLiteral("open"), file), 32);
    EXPECT_EQ(tools.args(QStringLiteral("xdg-open")), QStringList{file});
}

TEST_F(RealShellTest, ANameThatLooksLikeAnOptionArrivesAsAnAbsolutePath)
{
    const QString file = env.write(QStringLiteral("-rf.txt"), "x");
    const QString oldDir = QDir::currentPath();
    // The file is named relative to the current folder, so that "-rf.txt" would reach the opener
    // as an option if it were passed on unchanged.
    QDir::setCurrent(env.root());
    const int r = shell->ShellExecute(QStringLiteral("Open"), QStringLiteral("-rf.txt"));
    // The folder is restored before the checks, because it is shared by the whole process.
    QDir::setCurrent(oldDir);
    EXPECT_GT(r, 32);
    EXPECT_EQ(tools.args(QStringLiteral("xdg-open")), QStringList{file});
}

TEST_F(RealShellTest, LocalTargetsAreCheckedBeforeAnythingStarts)
{
    const QString dir = env.mkdir(QStringLiteral("docs"));
    EXPECT_EQ(shell->ShellExecute(QStringLiteral("Open"), dir + "/missing.jpg"), SE_ERR_FNF);
    // A missing folder on the way gives a different code from a missing file in an existing
    // folder.
    EXPECT_EQ(shell->ShellExecute(QStringLiteral("Open"), dir + "/nofolder/a.jpg"), SE_ERR_PNF);
    EXPECT_EQ(shell->ShellExecute(QStringLiteral("edit"), dir + "/missing.jpg"), SE_ERR_FNF);
    EXPECT_EQ(shell->ShellExecute(QStringLiteral("Print"), dir + "/missing.jpg"), SE_ERR_FNF);
    EXPECT_EQ(shell->ShellExecute(QStringLiteral("Open"), QString()), SE_ERR_FNF);
    if (::geteuid() != 0) { // root reads everything
        const QString locked = env.write(QStringLiteral("docs/locked.jpg"), "x");
        // The owner may write but not read, which is enough for the launcher to refuse.
        QFile::setPermissions(locked, QFileDevice::WriteOwner);
        EXPECT_EQ(shell->ShellExecute(QStringLiteral("Open"), locked), SE_ERR_ACCESSDENIED);
    }
    // Tools run in processes of their own, so a wrong start gets a moment to leave its trace
    // before the check.
    QThread::msleep(100);
    EXPECT_FALSE(tools.called(QStringLiteral("xdg-open")));
}

TEST_F(RealShellTest, AFileWithoutDefaultApplicationGives31)
{
    tools.add(QStringLiteral("xdg-mime"), QStringLiteral("echo")); // knows no application
    const QString file = env.write(QStringLiteral("a.jpg"), "x");
    EXPECT_EQ(shell->ShellExecute(QStringLiteral("Open"), file), SE_ERR_NOASSOC);
    const QStringList query = tools.args(QStringLiteral("xdg-mime"));
    ASSERT_GE(query.size(), 3);
    EXPECT_EQ(query.mid(0, 2), (QStringList{"query", "default"}));
    QThread::msleep(100);
    EXPECT_FALSE(tools.called(QStringLiteral("xdg-open")));
}

TEST_F(RealShellTest, AddressesOpenWithoutFileChecks)
{
    // With no application known for any type, a local file would get 31 here. The address opens
    // all the same, and xdg-mime is not even asked.
    tools.add(QStringLiteral("xdg-mime"), QStringLiteral("echo"));
    EXPECT_GT(shell->ShellExecute(QStringLiteral("Open"), QStringLiteral("https://www.vedral.example/vedral.htm")), 32);
    EXPECT_EQ(tools.args(QStringLiteral("xdg-open")), QStringList{"https://www.vedral.example/vedral.htm"});
    EXPECT_FALSE(tools.called(QStringLiteral("xdg-mime")));
}

TEST_F(RealShellTest, ExploreOpensTheFolderOfAFile)
{
    const QString file = env.write(QStringLiteral("pics/a b.jpg"), "x");
    EXPECT_GT(shell->ShellExecute(QStringLiteral("Explore"), file), 32);
    EXPECT_EQ(tools.args(QStringLiteral("xdg-open")), QStringList{env.root() + "/pics"});
    // Without this, the second check would be met by the arguments of the first run, which are the
    // same.
    tools.forget(QStringLiteral("xdg-open"));
    EXPECT_GT(shell->ShellExecute(QStringLiteral("Explore"), env.root() + "/pics"), 32);
    EXPECT_EQ(tools.args(QStringLiteral("xdg-open")), QStringList{env.root() + "/pics"});
}

TEST_F(RealShellTest, EditUsesTheDefaultApplicationsEditActionElseTheConfiguredEditorElseOpens)
{
    tools.add(QStringLiteral("fake-editor"));
    const QString file = env.write(QStringLiteral("pics/a b.jpg"), "x");

    // No edit action, no editor: the same as open.
    qunsetenv("VEDRAL_EDITOR");
    EXPECT_GT(shell->ShellExecute(QStringLiteral("edit"), file), 32);
    EXPECT_EQ(tools.args(QStringLiteral("xdg-open")), QStringList{file});

    // The setting is a command line: its first word is the program, the others come before the
    // file name.
    qputenv("VEDRAL_EDITOR", "fake-editor --new-window");
    EXPECT_GT(shell->ShellExecute(QStringLiteral("edit"), file), 32);
    EXPECT_EQ(tools.args(QStringLiteral("fake-editor")), (QStringList{"--new-window", file}));
    tools.forget(QStringLiteral("fake-editor"));

    env.write(QStringLiteral("data/applications/fake-viewer.desktop"),
              "[Desktop Entry]\nType=Application\nName=Viewer\nExec=fake-editor %U\nActions=edit;\n\n"
              "[Desktop Action edit]\nName=Edit\nExec=fake-editor --edit=%f --icon %i\n");
    EXPECT_GT(shell->ShellExecute(QStringLiteral("edit"), file), 32);
    // %f is replaced even inside a longer word, and %i vanishes because the entry names no icon.
    // The Exec line of the action is used, not the main one.
    EXPECT_EQ(tools.args(QStringLiteral("fake-editor")), (QStringList{"--edit=" + file, "--icon"}));
    qunsetenv("VEDRAL_EDITOR");
}

TEST_F(RealShellTest, PrintSendsPrintableTypesToLpAndOthersGet31)
{
    tools.add(QStringLiteral("lp"));
    const QString text = env.write(QStringLiteral("notes.txt"), "hello\n");
    EXPECT_GT(shell->ShellExecute(QStringLiteral("Print"), text), 32);
    EXPECT_EQ(tools.args(QStringLiteral("lp")), QStringList{text});

    // Neither the ending nor the 64 zero bytes point to a printable type, so the file is refused
    // with 31.
    const QString odd = env.write(QStringLiteral("blob.zzqq"), QByteArray(64, '\0'));
    EXPECT_EQ(shell->ShellExecute(QStringLiteral("Print"), odd), SE_ERR_NOASSOC);
}

namespace {

class RealVolumeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        log = env.root() + "/mixer.log";
        // A mixer that notes each start and runs until stopped.
        tools.add(QStringLiteral("fake-mixer"), "echo started >> '" + log + "'\nwhile :; do sleep 0.1; done");
        tools.add(QStringLiteral("xdotool"));
        tools.add(QStringLiteral("wmctrl"));
        qputenv("VEDRAL_MIXER", "fake-mixer --tab 3");
    }
    void TearDown() override
    {
        if (mixer.pid() > 0)
            ::kill(static_cast<pid_t>(mixer.pid()), SIGKILL);
        qunsetenv("VEDRAL_MIXER");
    }

    int starts(int expected) const
    {
        // Waits up to five seconds for the expected number of starts, then returns the number
        // found, which can be higher. Once the number is reached it returns at once, so a caller
        // looking for an extra start has to pause first.
        QDeadlineTimer deadline(5000);
        int n = 0;
        do {
            QFile f(log);
            n = f.open(QIODevice::ReadOnly) ? f.readAll().count("started") : 0;
            if (n >= expected)
                break;
            QThread::msleep(10);
        } while (!deadline.hasExpired());
        return n;
    }

    vedral::test::TestEnv env{false};
    FakeTools tools{env};
    QString log;
    RealVolumeLauncher mixer;
};

} // namespace

TEST_F(RealVolumeTest, SecondPressRaisesTheRunningMixerAndAClosedOneStartsAgain)
{
    mixer.open();
    ASSERT_EQ(starts(1), 1);
    EXPECT_EQ(tools.args(QStringLiteral("fake-mixer")), (QStringList{"--tab", "3"}));
    const qint64 first = mixer.pid();
    EXPECT_TRUE(mixer.running());

    mixer.open();
    // The running mixer's window is looked up by process id and activated, so no second mixer is
    // started.
    EXPECT_EQ(tools.args(QStringLiteral("xdotool")),
              (QStringList{"search", "--pid", QString::number(first), "windowactivate"}));
    QThread::msleep(200);
    EXPECT_EQ(starts(1), 1) << "no second mixer while the first runs";
    EXPECT_EQ(mixer.pid(), first);

    // The user closes the mixer: the next press starts a new one.
    ::kill(static_cast<pid_t>(first), SIGTERM);
    // The end of the process is noticed with some delay, so running() is polled before the next
    // press.
    QDeadlineTimer deadline(5000);
    while (mixer.running() && !deadline.hasExpired())
        QThread::msleep(10);
    ASSERT_FALSE(mixer.running());
    mixer.open();
    EXPECT_EQ(starts(2), 2);
    EXPECT_NE(mixer.pid(), first);
}

TEST_F(RealVolumeTest, AMissingMixerProgramIsSilent)
{
    qputenv("VEDRAL_MIXER", "no-such-mixer-program");
    EXPECT_NO_THROW(mixer.open());
    // A failed start leaves no process id behind, and no error reaches the caller.
    EXPECT_EQ(mixer.pid(), 0);
}

TEST_F(RealShellTest, TheOpenersExitStatusIsTheResultAndOneStillRunningHasLaunched)
{
    const QString page = QStringLiteral("https://www.vedral.example/vedral.htm");
    struct Case {
        int exitCode;
        int result;
    };
    for (const Case& c : {Case{0, SE_OK}, Case{1, SE_ERR_NOASSOC}, Case{2, SE_ERR_FNF}, Case{3, SE_ERR_NOASSOC},
                          Case{4, SE_ERR_NOASSOC}}) {
        // The script is written anew for each code. Codes without a meaning of their own here,
        // such as 1, 3 and 4, all come out as SE_ERR_NOASSOC.
        tools.add(QStringLiteral("xdg-open"), QStringLiteral("exit %1").arg(c.exitCode));
        EXPECT_EQ(shell->ShellExecute(QStringLiteral("Open"), page), c.result) << c.exitCode;
    }
    // As under a plain window manager: the opener runs the browser and stays until it ends. It is not
    // killed when the wait is over.
    setOpenerWait(200);
    // The opener sleeps for a second, five times the 200 ms wait, so the call returns while it
    // still runs. The file it creates at the end proves that it was left alone.
    const QString done = env.root() + "/browser-ended";
    tools.add(QStringLiteral("xdg-open"), QStringLiteral("sleep 1; touch '%1'").arg(done));
    EXPECT_EQ(shell->ShellExecute(QStringLiteral("Open"), page), SE_OK);
    // The wait applies beyond this one call, so it is set to three seconds again for later tests.
    setOpenerWait(3000);
    QDeadlineTimer deadline(10000);
    while (!QFile::exists(done) && !deadline.hasExpired())
        QThread::msleep(20);
    EXPECT_TRUE(QFile::exists(done));
}

// A name that is not UTF-8 reaches the opener as a file URL of its own bytes and lp by its own bytes; a
// Qt-encoded name would be another file, or none.
TEST_F(RealShellTest, ANameThatIsNotUtf8IsHandedOnByItsOwnBytes)
{
    tools.add(QStringLiteral("lp"));
    // E9 followed by a blank is not valid UTF-8. The percent sign in the name must itself be
    // encoded in the URL, or decoding would not give the same name back.
    const QByteArray raw = QFile::encodeName(env.root()) + "/caf\xE9 100%.jpg";
    // The file is created with the system call, because QFile would encode the name and could
    // create a different one.
    const int fd = ::open(raw.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "\xFF\xD8\xFF", 3), 3);
    ::close(fd);
    // The name as the program holds it in a QString; the launcher must be able to get the original
    // bytes back from it.
    const QString name = vb::decodeFileName(raw);

    ASSERT_GT(shell->ShellExecute(QStringLiteral("open"), name), 32);
    const QStringList opened = tools.args(QStringLiteral("xdg-open"));
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened[0].startsWith("file://")) << opened[0].toStdString();
    EXPECT_EQ(QByteArray::fromPercentEncoding(opened[0].mid(7).toLatin1()), raw);

    ASSERT_GT(shell->ShellExecute(QStringLiteral("print"), name), 32);
    // The wait is written out here because tools.args reads its text as UTF-8 and would lose the
    // E9 byte.
    QDeadlineTimer deadline(5000);
    while (!QFile::exists(tools.argsFile(QStringLiteral("lp"))) && !deadline.hasExpired())
        QThread::msleep(10);
    QFile args(tools.argsFile(QStringLiteral("lp")));
    ASSERT_TRUE(args.open(QIODevice::ReadOnly));
    // The raw name and one NUL show that lp got a single argument, byte for byte.
    EXPECT_EQ(args.readAll(), raw + '\0');
}

/*
 * Opens the desktop's mixer on request without starting a second copy while the one it started is
 * still alive. open() asks running() whether the remembered process id still belongs to that
 * mixer; if so, raise() leaves the window to an outside tool, otherwise a detached process is
 * started and its id and path are remembered together. Callers share one launcher, held in a slot.
 */
#include "platform/VolumeLauncher.h"

#include "platform/ServiceSlot.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <csignal>
#include <sys/types.h>

namespace vedral {

namespace {

QStringList mixerCommand()
{
    // An unset or blank variable splits into an empty list, so the default below keeps
    // command.first() in open() valid.
    QStringList c = QProcess::splitCommand(qEnvironmentVariable("VEDRAL_MIXER"));
    if (c.isEmpty())
        c << QStringLiteral("pavucontrol");
    return c;
}

ServiceSlot<IVolumeLauncher>& slot()
{
    static ServiceSlot<IVolumeLauncher> s(makeRealVolumeLauncher);
    return s;
}

} // namespace

bool RealVolumeLauncher::running() const
{
    // Signal 0 is not delivered; it only tests that the process exists and may be signalled. Ids
    // of 0 or below would address process groups, so they are ruled out first.
    if (pid_ <= 0 || ::kill(static_cast<pid_t>(pid_), 0) != 0)
        return false;
    // A finished process that nobody reaped yet, or a new process that got the same id, does not count.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid_));
    if (stat.open(QIODevice::ReadOnly)) {
        const QByteArray s = stat.readAll();
        // The process name stands in parentheses and may itself hold a ')', so the last one is
        // sought: in "42 (a) b) Z 1" the state letter is two places behind it.
        const qsizetype close = s.lastIndexOf(')');
        if (close >= 0 && close + 2 < s.size() && (s[close + 2] == 'Z' || s[close + 2] == 'X'))
            return false;
    }
    QFile cmd(QStringLiteral("/proc/%1/cmdline").arg(pid_));
    if (cmd.open(QIODevice::ReadOnly)) {
        // The program itself, or the interpreter of a script with the script next.
        const QList<QByteArray> argv = cmd.readAll().split('\0');
        const QString name = QFileInfo(program_).fileName();
        bool same = argv.isEmpty() || argv[0].isEmpty();
        for (int i = 0; i < 2 && i < argv.size(); ++i)
            same = same || QFileInfo(QString::fromLocal8Bit(argv[i])).fileName() == name;
        if (!same)
            return false;
    }
    return true;
}

void RealVolumeLauncher::raise()
{
    const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    if (!xdotool.isEmpty()) {
        QProcess::startDetached(xdotool, {QStringLiteral("search"), QStringLiteral("--pid"), QString::number(pid_),
                                          QStringLiteral("windowactivate")});
        return;
    }
    const QString wmctrl = QStandardPaths::findExecutable(QStringLiteral("wmctrl"));
    if (!wmctrl.isEmpty())
        QProcess::startDetached(wmctrl, {QStringLiteral("-a"), QStringLiteral("Volume Control")});
}

void RealVolumeLauncher::open()
{
    if (running()) {
        raise();
        return;
    }
    pid_ = 0;
    const QStringList command = mixerCommand();
    const QString program = QStandardPaths::findExecutable(command.first());
    if (program.isEmpty())
        return;
    qint64 pid = 0;
    if (QProcess::startDetached(program, command.mid(1), QString(), &pid)) {
        pid_ = pid;
        program_ = program;
    }
}

IVolumeLauncher& volumeLauncher() { return slot().get(); }
void setVolumeLauncher(std::unique_ptr<IVolumeLauncher> impl) { slot().set(std::move(impl)); }
std::unique_ptr<IVolumeLauncher> makeRealVolumeLauncher() { return std::make_unique<RealVolumeLauncher>(); }

} // namespace vedral

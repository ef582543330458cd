#include "platform/ShellLauncher.h"

#include "platform/ServiceSlot.h"
#include "runtime/FileSystem.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTextStream>
#include <QTimer>
#include <QUrl>
#include <optional>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace vedral {

namespace {

bool isAddress(const QString& target)
{
    static const QRegularExpression re(QStringLiteral("^(https?|ftp)://|^mailto:"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re.match(target).hasMatch();
}

// Runs a short query and gives its trimmed output; nullopt when the program could not run.
std::optional<QString> query(const QString& program, const QStringList& args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.start(program, args, QIODevice::ReadOnly);
    if (!p.waitForStarted(3000))
        return std::nullopt;
    if (!p.waitForFinished(5000)) {
        p.kill();
        p.waitForFinished(1000);
        return std::nullopt;
    }
    return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
}

// The desktop id of the default application of one MIME type: "" none, nullopt when nobody can tell.
std::optional<QString> defaultAppOfType(const QString& mime)
{
    const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (!xdgMime.isEmpty()) {
        if (auto out = query(xdgMime, {QStringLiteral("query"), QStringLiteral("default"), mime}))
            return out->section(QLatin1Char('\n'), 0, 0).trimmed();
    }
    const QString gio = QStandardPaths::findExecutable(QStringLiteral("gio"));
    if (!gio.isEmpty()) {
        if (auto out = query(gio, {QStringLiteral("mime"), mime})) {
            // "Default application for “type”: id.desktop"
            for (const QString& line : out->split(QLatin1Char('\n')))
                if (line.startsWith(QLatin1String("Default application")))
                    return line.section(QLatin1Char(':'), -1).trimmed();
            return QString();
        }
    }
    return std::nullopt;
}

// The default application of a file, its type's parents counting too (a C source opens as plain text).
std::optional<QString> defaultAppOfFile(const QString& path)
{
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path);
    QStringList names{type.name()};
    names += type.allAncestors();
    bool anyAnswer = false;
    for (const QString& n : names) {
        const auto app = defaultAppOfType(n);
        if (!app)
            return std::nullopt;
        anyAnswer = true;
        if (!app->isEmpty())
            return app;
    }
    if (anyAnswer)
        return QString();
    return std::nullopt;
}

// The path's own bytes: a name that is not UTF-8 keeps them (Qt's file classes would open another name).
QByteArray bytesOf(const QString& path) { return vb::encodeFileName(path); }

bool isFolder(const QString& path)
{
    struct stat st;
    return ::stat(bytesOf(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

// 0 when the local path can be used; else the code of what is wrong.
int checkLocal(const QString& path)
{
    struct stat st;
    if (::stat(bytesOf(path).constData(), &st) != 0)
        return isFolder(QFileInfo(path).absolutePath()) ? SE_ERR_FNF : SE_ERR_PNF;
    if (::access(bytesOf(path).constData(), R_OK) != 0)
        return SE_ERR_ACCESSDENIED;
    return 0;
}

// What an opener is given for a local path: the path itself, or for a name that is not UTF-8 a file URL of
// its bytes, as an argument can carry only text.
QString openerTarget(const QString& path)
{
    const QByteArray bytes = bytesOf(path);
    if (bytes == path.toUtf8())
        return path;
    return QLatin1String("file://") + QString::fromLatin1(bytes.toPercentEncoding("/"));
}

// Starts the program on its own (it outlives us, and no child is left to reap), each argument passed by its own
// bytes. Between fork and exec only async-signal-safe calls: we have other threads.
int startDetached(const QString& program, const QStringList& args)
{
    std::vector<QByteArray> words{bytesOf(program)};
    for (const QString& a : args)
        words.push_back(bytesOf(a));
    std::vector<char*> argv;
    for (QByteArray& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);

    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0)
        return SE_ERR_ACCESSDENIED;
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(report[0]);
        ::close(report[1]);
        return SE_ERR_ACCESSDENIED;
    }
    if (child == 0) {
        const pid_t grandchild = ::fork();
        if (grandchild == 0) {
            ::setsid();
            const int devnull = ::open("/dev/null", O_RDONLY);
            if (devnull >= 0)
                ::dup2(devnull, 0);
            ::execv(argv[0], argv.data());
            const int e = errno;
            (void)!::write(report[1], &e, sizeof e);
            ::_exit(127);
        }
        ::_exit(grandchild < 0 ? 1 : 0);
    }
    ::close(report[1]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    int execError = 0;
    ssize_t n;
    while ((n = ::read(report[0], &execError, sizeof execError)) < 0 && errno == EINTR) {
    }
    ::close(report[0]);
    const bool forked = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return forked && n == 0 ? SE_OK : SE_ERR_ACCESSDENIED;
}

int g_openerWaitMs = 3000;

// The classic code of an opener's exit status (xdg-open: 1 bad arguments, 2 no such file, 3 no tool for it,
// 4 the action failed; gio open: 1 for every failure).
int openerResult(int exitCode)
{
    if (exitCode == 0)
        return SE_OK;
    if (exitCode == 2)
        return SE_ERR_FNF;
    return SE_ERR_NOASSOC;
}

// Runs the opener and waits a while for its verdict. Under a plain window manager xdg-open runs the application
// itself and returns only when it ends, so an opener still running after the wait has launched it: it is let
// run on its own. User input waits meanwhile; windows still repaint.
int runOpener(const QString& program, const QStringList& args)
{
    auto* p = new QProcess;
    p->setProgram(program);
    p->setArguments(args);
    p->setStandardInputFile(QProcess::nullDevice());
    p->setProcessChannelMode(QProcess::ForwardedChannels);
    QEventLoop loop;
    bool done = false;
    QObject::connect(p, &QProcess::finished, &loop, [&] {
        done = true;
        loop.quit();
    });
    QObject::connect(p, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart) {
            done = true;
            loop.quit();
        }
    });
    QTimer::singleShot(g_openerWaitMs, &loop, &QEventLoop::quit);
    p->start();
    if (!done)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (!done) {
        // Never killed: the application it started belongs to the user now.
        QObject::connect(p, &QProcess::finished, p, &QObject::deleteLater);
        return SE_OK;
    }
    const bool started = p->error() != QProcess::FailedToStart;
    const bool normal = p->exitStatus() == QProcess::NormalExit;
    const int code = p->exitCode();
    p->deleteLater();
    if (!started)
        return SE_ERR_ACCESSDENIED;
    return normal ? openerResult(code) : SE_ERR_NOASSOC;
}

// Hands the target to the desktop's opener.
int desktopOpen(const QString& local)
{
    const QString target = openerTarget(local);
    const QString xdgOpen = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (!xdgOpen.isEmpty())
        return runOpener(xdgOpen, {target});
    const QString gio = QStandardPaths::findExecutable(QStringLiteral("gio"));
    if (!gio.isEmpty())
        return runOpener(gio, {QStringLiteral("open"), target});
    return SE_ERR_NOASSOC;
}

// Replaces the field codes of a desktop-entry command with the file; without one the file goes last.
QStringList commandWithFile(const QStringList& args, const QString& file)
{
    bool placed = false;
    QStringList out;
    for (const QString& a : args) {
        QString word;
        for (qsizetype i = 0; i < a.size(); ++i) {
            if (a[i] != QLatin1Char('%') || i + 1 == a.size()) {
                word += a[i];
                continue;
            }
            const QChar code = a[++i];
            if (QStringLiteral("fFuU").contains(code)) {
                word += file;
                placed = true;
            } else if (code == QLatin1Char('%')) {
                word += code;
            } // other codes (icon, name, entry) have no meaning here
        }
        if (!word.isEmpty())
            out << word;
    }
    if (!placed)
        out << file;
    return out;
}

int startCommand(const QStringList& command, const QString& file)
{
    if (command.isEmpty())
        return SE_ERR_NOASSOC;
    QStringList args = commandWithFile(command.mid(1), file);
    const QString program = QStandardPaths::findExecutable(command.first());
    if (program.isEmpty())
        return SE_ERR_NOASSOC;
    return startDetached(program, args);
}

// The Exec line of the "edit" action of a desktop entry, split into its words.
QStringList editActionOf(const QString& desktopId)
{
    const QString file = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, desktopId);
    if (file.isEmpty())
        return {};
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QTextStream in(&f);
    bool inEdit = false;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inEdit = line.compare(QLatin1String("[Desktop Action edit]"), Qt::CaseInsensitive) == 0;
            continue;
        }
        if (inEdit && line.startsWith(QLatin1String("Exec"))) {
            const QString key = line.section(QLatin1Char('='), 0, 0).trimmed();
            if (key == QLatin1String("Exec"))
                return QProcess::splitCommand(line.section(QLatin1Char('='), 1));
        }
    }
    return {};
}

bool isPrintableByLp(const QMimeType& type)
{
    const QString n = type.name();
    return n == QLatin1String("application/pdf") || n == QLatin1String("application/postscript") ||
           n.startsWith(QLatin1String("image/")) || type.inherits(QStringLiteral("text/plain"));
}

bool isOfficeDocument(const QMimeType& type)
{
    for (const char* prefix :
         {"application/vnd.oasis.opendocument", "application/vnd.openxmlformats-officedocument",
          "application/vnd.ms-powerpoint", "application/vnd.ms-excel", "application/msword", "application/rtf"})
        if (type.name().startsWith(QLatin1String(prefix)))
            return true;
    return false;
}

class RealShellLauncher : public IShellLauncher {
public:
    int ShellExecute(const QString& verb, const QString& rawTarget) override
    {
        if (rawTarget.isEmpty())
            return SE_ERR_FNF;
        const QString v = verb.toLower();
        if (isAddress(rawTarget)) {
            if (v == QLatin1String("open") || v == QLatin1String("edit") || v == QLatin1String("explore"))
                return desktopOpen(rawTarget);
            return SE_ERR_NOASSOC;
        }
        QString path = rawTarget;
        if (path.startsWith(QLatin1String("file:"), Qt::CaseInsensitive))
            path = QUrl(path).toLocalFile();
        // Absolute, so that a name beginning with "-" is never read as an option.
        path = QFileInfo(path).absoluteFilePath();
        if (const int bad = checkLocal(path))
            return bad;

        if (v == QLatin1String("open"))
            return open(path);
        if (v == QLatin1String("explore"))
            return desktopOpen(isFolder(path) ? path : QFileInfo(path).absolutePath());
        if (v == QLatin1String("edit"))
            return edit(path);
        if (v == QLatin1String("print"))
            return print(path);
        return SE_ERR_NOASSOC;
    }

private:
    int open(const QString& path)
    {
        if (!isFolder(path)) {
            const auto app = defaultAppOfFile(path);
            if (app && app->isEmpty())
                return SE_ERR_NOASSOC;
        }
        return desktopOpen(path);
    }

    int edit(const QString& path)
    {
        if (!isFolder(path)) {
            const auto app = defaultAppOfFile(path);
            if (app && !app->isEmpty()) {
                const QStringList action = editActionOf(*app);
                if (!action.isEmpty())
                    return startCommand(action, path);
            }
        }
        const QStringList editor = QProcess::splitCommand(qEnvironmentVariable("VEDRAL_EDITOR"));
        if (!editor.isEmpty())
            return startCommand(editor, path);
        return open(path);
    }

    int print(const QString& path)
    {
        const QMimeType type = QMimeDatabase().mimeTypeForFile(path);
        if (isPrintableByLp(type)) {
            const QString lp = QStandardPaths::findExecutable(QStringLiteral("lp"));
            if (!lp.isEmpty())
                return startDetached(lp, {path});
        }
        if (isOfficeDocument(type)) {
            QString office = QStandardPaths::findExecutable(QStringLiteral("libreoffice"));
            if (office.isEmpty())
                office = QStandardPaths::findExecutable(QStringLiteral("soffice"));
            if (!office.isEmpty())
                return startDetached(office, {QStringLiteral("--headless"), QStringLiteral("-p"), path});
        }
        return SE_ERR_NOASSOC;
    }
};

ServiceSlot<IShellLauncher>& slot()
{
    static ServiceSlot<IShellLauncher> s(makeRealShellLauncher);
    return s;
}

} // namespace

IShellLauncher& shellLauncher() { return slot().get(); }
void setShellLauncher(std::unique_ptr<IShellLauncher> impl) { slot().set(std::move(impl)); }
std::unique_ptr<IShellLauncher> makeRealShellLauncher() { return std::make_unique<RealShellLauncher>(); }
void setOpenerWait(int ms) { g_openerWaitMs = ms; }

} // namespace vedral

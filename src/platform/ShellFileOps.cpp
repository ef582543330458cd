#include "platform/ShellFileOps.h"

#include "platform/MessageBoxes.h"
#include "platform/ServiceSlot.h"
#include "runtime/FileSystem.h"
#include "runtime/VbError.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QProgressDialog>
#include <QSaveFile>
#include <fcntl.h>
#include <sys/stat.h>

namespace vedral {

namespace {

QString& language()
{
    static QString lang;
    return lang;
}

bool italian() { return language().compare(QLatin1String("IT"), Qt::CaseInsensitive) == 0; }

QString tr2(const char* en, const char* it) { return italian() ? QString::fromUtf8(it) : QString::fromUtf8(en); }

QString baseName(const QString& path) { return QFileInfo(path).fileName(); }

bool statOf(const QString& path, struct stat& st, bool follow = true)
{
    const QByteArray p = QFile::encodeName(path);
    return (follow ? ::stat(p.constData(), &st) : ::lstat(p.constData(), &st)) == 0;
}

bool sameFile(const QString& a, const QString& b)
{
    struct stat sa, sb;
    return statOf(a, sa) && statOf(b, sb) && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// Larger copies show a progress window (after half a second) that can cancel them.
constexpr qint64 ProgressFrom = qint64(4) << 20;
constexpr qint64 Chunk = qint64(1) << 20;

class RealShellFileOps : public IShellFileOps {
public:
    int Copy(const QString& source, const QString& targetIn) override
    {
        QString target = targetIn;
        if (target.endsWith(QLatin1Char('/')) || vb::isFolder(target))
            target = vb::joinPath(target, baseName(source));
        const QString name = baseName(source);
        struct stat src;
        if (!statOf(source, src) || !S_ISREG(src.st_mode))
            return fail(shelltext::copyErrorTitle(), shelltext::cannotCopy(name, vb::errorDescription(53)), 53);
        if (!vb::isFolder(vb::parentFolder(target)))
            return fail(shelltext::copyErrorTitle(), shelltext::cannotCopy(name, vb::errorDescription(76)), 76);
        if (sameFile(source, target))
            return fail(shelltext::copyErrorTitle(), shelltext::cannotCopy(name, shelltext::sameFile()), 75);
        struct stat dst;
        if (statOf(target, dst, false)) {
            if (S_ISDIR(dst.st_mode))
                return fail(shelltext::copyErrorTitle(), shelltext::cannotCopy(name, shelltext::targetExists()), 58);
            if (MsgBox(shelltext::replaceQuestion(target, source), 292, shelltext::replaceTitle()) != vbYes)
                return OpCancelled;
        }
        return copyData(source, target, src);
    }

    int Rename(const QString& source, const QString& target) override
    {
        const QString name = baseName(source);
        struct stat src, dst;
        if (!statOf(source, src, false))
            return fail(shelltext::renameErrorTitle(), shelltext::cannotRename(name, vb::errorDescription(53)), 53);
        try {
            if (statOf(target, dst, false)) {
                // A case-insensitive volume sees a new letter case as the same entry: go through a free name.
                if (source != target && dst.st_dev == src.st_dev && dst.st_ino == src.st_ino) {
                    const QString tmp = freeName(source);
                    vb::Name(source, tmp);
                    try {
                        vb::Name(tmp, target);
                    } catch (const vb::VbError&) {
                        vb::ignoringErrors([&] { vb::Name(tmp, source); });
                        throw;
                    }
                    return 0;
                }
                return fail(shelltext::renameErrorTitle(), shelltext::cannotRename(name, shelltext::targetExists()),
                            58);
            }
            vb::Name(source, target);
            return 0;
        } catch (const vb::VbError& e) {
            const QString why = e.number() == 58 ? shelltext::targetExists() : e.description();
            return fail(shelltext::renameErrorTitle(), shelltext::cannotRename(name, why), e.number());
        }
    }

    int Trash(const QStringList& paths) override
    {
        if (paths.isEmpty())
            return 0;
        if (MsgBox(shelltext::trashQuestion(paths), 36, shelltext::trashTitle(int(paths.size()))) != vbYes)
            return OpCancelled;
        QStringList failed;
        for (const QString& p : paths) {
            struct stat st;
            if (!statOf(p, st, false)) {
                failed << shelltext::cannotTrash(baseName(p), vb::errorDescription(53));
                continue;
            }
            QFile f(p);
            if (!f.moveToTrash())
                failed << shelltext::cannotTrash(baseName(p), f.errorString());
        }
        if (failed.isEmpty())
            return 0;
        return fail(shelltext::trashErrorTitle(), failed.join(QLatin1Char('\n')), 75);
    }

private:
    static int fail(const QString& title, const QString& text, int number)
    {
        MsgBox(text, 16, title);
        return number;
    }

    static QString freeName(const QString& path)
    {
        for (int i = 0;; ++i) {
            const QString p = vb::joinPath(vb::parentFolder(path), QStringLiteral(".~vedral-rename-%1").arg(i));
            struct stat st;
            if (!statOf(p, st, false))
                return p;
        }
    }

    // Writes into a temporary file beside the target and puts it in place only when complete, so a failed or
    // cancelled copy leaves the old target (or nothing) behind.
    static int copyData(const QString& source, const QString& target, const struct stat& src)
    {
        const QString name = baseName(source);
        QFile in(source);
        if (!in.open(QIODevice::ReadOnly))
            return fail(shelltext::copyErrorTitle(), shelltext::cannotCopy(name, in.errorString()), 75);
        QSaveFile out(target);
        if (!out.open(QIODevice::WriteOnly))
            return fail(shelltext::copyErrorTitle(), shelltext::cannotCopy(name, out.errorString()), 75);

        std::unique_ptr<QProgressDialog> progress;
        if (src.st_size >= ProgressFrom && qobject_cast<QApplication*>(QCoreApplication::instance())) {
            progress = std::make_unique<QProgressDialog>(shelltext::copyingProgress(name),
                                                          tr2("Cancel", "Annulla"), 0, 1000);
            progress->setWindowModality(Qt::ApplicationModal);
            progress->setMinimumDuration(500);
            progress->setAutoClose(false);
            progress->setAutoReset(false);
        }
        qint64 done = 0;
        QByteArray buf;
        for (;;) {
            buf = in.read(Chunk);
            if (buf.isEmpty()) {
                if (in.error() != QFileDevice::NoError) {
                    out.cancelWriting();
                    return fail(shelltext::copyErrorTitle(), shelltext::cannotCopy(name, in.errorString()), 75);
                }
                break;
            }
            if (out.write(buf) != buf.size()) {
                const QString why = out.errorString();
                out.cancelWriting();
                return fail(shelltext::copyErrorTitle(), shelltext::cannotCopy(name, why), 61);
            }
            done += buf.size();
            if (progress) {
                progress->setValue(int(done * 1000 / std::max<qint64>(1, src.st_size)));
                if (progress->wasCanceled()) {
                    out.cancelWriting();
                    return OpCancelled;
                }
            }
        }
        if (done != src.st_size) {
            out.cancelWriting();
            return fail(shelltext::copyErrorTitle(), shelltext::cannotCopy(name, vb::errorDescription(75)), 75);
        }
        out.setPermissions(QFile::permissions(source));
        if (!out.commit())
            return fail(shelltext::copyErrorTitle(), shelltext::cannotCopy(name, out.errorString()), 75);
        // A copy keeps the source's last-written time, as file managers do.
        const struct timespec times[2] = {src.st_atim, src.st_mtim};
        ::utimensat(AT_FDCWD, QFile::encodeName(target).constData(), times, 0);
        return 0;
    }
};

ServiceSlot<IShellFileOps>& slot()
{
    static ServiceSlot<IShellFileOps> s([] { return makeRealShellFileOps(); });
    return s;
}

} // namespace

IShellFileOps& shellFileOps() { return slot().get(); }
void setShellFileOps(std::unique_ptr<IShellFileOps> impl) { slot().set(std::move(impl)); }
std::unique_ptr<IShellFileOps> makeRealShellFileOps() { return std::make_unique<RealShellFileOps>(); }
void setShellFileOpsLanguage(const QString& langCode) { language() = langCode; }

namespace shelltext {

QString replaceTitle() { return tr2("Confirm File Replace", "Conferma sostituzione file"); }

QString replaceQuestion(const QString& target, const QString& source)
{
    return tr2("This folder already contains a file named \"%1\".\n\nReplace the existing file\n%2\n\nwith this one?\n%3",
               "Questa cartella contiene già un file denominato \"%1\".\n\nSostituire il file esistente\n%2\n\ncon "
               "questo?\n%3")
        .arg(baseName(target), target, source);
}

QString trashTitle(int count)
{
    return count == 1 ? tr2("Confirm File Delete", "Conferma eliminazione file")
                      : tr2("Confirm Multiple File Delete", "Conferma eliminazione di più file");
}

QString trashQuestion(const QStringList& paths)
{
    if (paths.size() == 1)
        return tr2("Are you sure you want to move \"%1\" to the Trash?",
                   "Spostare \"%1\" nel Cestino?")
            .arg(baseName(paths.front()));
    return tr2("Are you sure you want to move these %1 items to the Trash?",
               "Spostare questi %1 elementi nel Cestino?")
        .arg(paths.size());
}

QString copyErrorTitle() { return tr2("Error Copying File", "Errore durante la copia del file"); }
QString renameErrorTitle() { return tr2("Error Renaming File", "Errore durante la ridenominazione del file"); }
QString trashErrorTitle() { return tr2("Error Deleting File", "Errore durante l'eliminazione del file"); }

QString cannotCopy(const QString& name, const QString& reason)
{
    return tr2("Cannot copy %1: %2", "Impossibile copiare %1: %2").arg(name, reason);
}

QString cannotRename(const QString& name, const QString& reason)
{
    return tr2("Cannot rename %1: %2", "Impossibile rinominare %1: %2").arg(name, reason);
}

QString cannotTrash(const QString& name, const QString& reason)
{
    return tr2("Cannot move %1 to the Trash: %2", "Impossibile spostare %1 nel Cestino: %2").arg(name, reason);
}

QString sameFile()
{
    return tr2("The source and destination file names are the same.",
               "Il nome del file di origine e quello di destinazione coincidono.");
}

QString targetExists()
{
    return tr2("A file with the name you specified already exists. Specify a different file name.",
               "Esiste già un file con il nome specificato. Specificare un nome diverso.");
}

QString copyingProgress(const QString& name) { return tr2("Copying %1 ...", "Copia di %1 in corso...").arg(name); }

} // namespace shelltext

int FakeShellFileOps::next()
{
    if (results.empty())
        return 0;
    const int r = results.front();
    results.erase(results.begin());
    return r;
}

int FakeShellFileOps::Copy(const QString& source, const QString& target)
{
    calls.push_back({QStringLiteral("copy"), {source}, target});
    return next();
}

int FakeShellFileOps::Rename(const QString& source, const QString& target)
{
    calls.push_back({QStringLiteral("rename"), {source}, target});
    return next();
}

int FakeShellFileOps::Trash(const QStringList& paths)
{
    calls.push_back({QStringLiteral("trash"), paths, {}});
    return next();
}

} // namespace vedral

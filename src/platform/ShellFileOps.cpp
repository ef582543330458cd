/*
 * Copies, renames, moves and trashes files for the user, asking before a replace or a trash and
 * showing failures in a message box. Methods return 0, OpCancelled or an error number whose
 * message has already been shown. Copies, and moves between file systems, fill a temporary file
 * beside the target and rename it into place once complete, so the target is either the old file
 * or the whole new one. Paths are mostly handled as the bytes of vb::encodeFileName. The texts
 * come in English or Italian by one language setting that is read at each call.
 */
#include "platform/ShellFileOps.h"

#include "platform/MessageBoxes.h"
#include "platform/ServiceSlot.h"
#include "runtime/FileSystem.h"
#include "runtime/VbError.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QProgressDialog>
#include <QSaveFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vedral {

namespace {

// One setting for the whole process, set by setShellFileOpsLanguage. Being a local static, it is
// ready whenever the first text is asked for.
QString& language()
{
    static QString lang;
    return lang;
}

// Any code other than "IT", in either letter case, selects English.
bool italian() { return language().compare(QLatin1String("IT"), Qt::CaseInsensitive) == 0; }

QString tr2(const char* en, const char* it) { return italian() ? QString::fromUtf8(it) : QString::fromUtf8(en); }

QString baseName(const QString& path) { return QFileInfo(path).fileName(); }

// With follow false a symbolic link is examined itself, so a link whose target is gone still
// counts as an entry.
bool statOf(const QString& path, struct stat& st, bool follow = true)
{
    const QByteArray p = vb::encodeFileName(path);
    return (follow ? ::stat(p.constData(), &st) : ::lstat(p.constData(), &st)) == 0;
}

// Device and inode together identify a file, so links and differently written paths to it are
// recognised. False when either path cannot be examined.
bool sameFile(const QString& a, const QString& b)
{
    struct stat sa, sb;
    return statOf(a, sa) && statOf(b, sb) && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

QString reasonOf(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

// Puts from at to without replacing anything there; false with errno set.
bool renameNoReplace(const QByteArray& from, const QByteArray& to)
{
    // The kernel checks and renames in one step, so a file that appears after the caller's own
    // check is still not overwritten.
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return true;
    // Only these two codes mean that the flag is unsupported. Others, such as EEXIST or EXDEV, go
    // back to the caller, which chooses its message or its next step by errno.
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system without the flag: a hard link refuses an existing name just as well.
    if (::link(from.constData(), to.constData()) != 0)
        return false;
    ::unlink(from.constData());
    return true;
}

// Makes a finished rename or removal in the folder durable. It is best effort: the change has been
// made already, so failures are not reported.
void syncFolder(const QString& folder)
{
    const int fd = ::open(vb::encodeFileName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// 0 when the entry at path can be removed from its folder as far as can be told beforehand (permission,
// read-only file system, immutable or append-only flags), else the errno that removing it would give.
int removalRefused(const QString& path)
{
    // Removing an entry changes its folder, so the write permission that matters is the folder's
    // and not the file's.
    const QString folder = vb::parentFolder(path);
    if (::access(vb::encodeFileName(folder).constData(), W_OK) != 0)
        return errno;
    for (const QString& p : {path, folder}) {
        // O_NONBLOCK keeps the open from waiting on a pipe, and O_NOFOLLOW keeps it from examining
        // a link's target. An entry that cannot be opened tells nothing and is passed over.
        const int fd = ::open(vb::encodeFileName(p).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0)
            continue;
        int flags = 0;
        const bool known = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        ::close(fd);
        // A file system without these flags fails the ioctl; that counts as unknown, not as
        // refused.
        if (known && (flags & (FS_IMMUTABLE_FL | FS_APPEND_FL)))
            return EPERM;
    }
    return 0;
}

// EEXIST counts as success, so the same calls serve for the first use of a trash and for later
// ones.
bool makeFolder(const QByteArray& path, mode_t mode) { return ::mkdir(path.constData(), mode) == 0 || errno == EEXIST; }

// The freedesktop.org trash for a file on device dev: the home trash on its own device, else the
// per-user trash at the top of the file's mount. Empty when none can be made.
QByteArray trashFolderFor(const QByteArray& file, dev_t dev)
{
    // XDG_DATA_HOME counts only when absolute; otherwise the usual ~/.local/share is taken.
    QByteArray data = qgetenv("XDG_DATA_HOME");
    if (data.isEmpty() || !data.startsWith('/'))
        data = qgetenv("HOME") + "/.local/share";
    struct stat st;
    // A file enters the trash by a rename, which cannot cross devices, so the home trash serves
    // only files on its own device.
    if (::stat(data.constData(), &st) == 0 && st.st_dev == dev) {
        const QByteArray home = data + "/Trash";
        if (makeFolder(home, 0700) && makeFolder(home + "/files", 0700) && makeFolder(home + "/info", 0700))
            return home;
    }
    // The mount's top: the last folder upwards still on the file's device.
    QByteArray top = file.left(file.lastIndexOf('/'));
    // For /mnt/usb/a/b.txt with a mount at /mnt/usb, top goes from /mnt/usb/a to /mnt/usb and
    // stops there, because /mnt is on another device. On the root file system top ends up empty,
    // which gives "/.Trash-" plus the user id.
    while (!top.isEmpty()) {
        const QByteArray up = top.left(top.lastIndexOf('/'));
        if (::stat(up.isEmpty() ? "/" : up.constData(), &st) != 0 || st.st_dev != dev)
            break;
        top = up;
    }
    const QByteArray own = top + "/.Trash-" + QByteArray::number(uint(::getuid()));
    // lstat does not follow links, so a link or a plain file under this name is refused instead of
    // being used as the trash.
    if (::lstat(own.constData(), &st) == 0 && !S_ISDIR(st.st_mode))
        return {};
    if (makeFolder(own, 0700) && makeFolder(own + "/files", 0700) && makeFolder(own + "/info", 0700))
        return own;
    return {};
}

// 0 when path went to the trash, else an errno.
int trashByBytes(const QString& path, const struct stat& st)
{
    // The trash information must hold a full path, so a relative name is completed with the
    // current folder.
    QByteArray file = vb::encodeFileName(path);
    if (!file.startsWith('/'))
        file = vb::encodeFileName(vb::CurDir()) + '/' + file;
    const QByteArray trash = trashFolderFor(file, st.st_dev);
    if (trash.isEmpty())
        return EACCES;
    const QByteArray base = file.mid(file.lastIndexOf('/') + 1);
    // Percent-encoding keeps the slashes and turns other special bytes into ASCII, so a name that
    // is not valid UTF-8 or holds a line break still fits on the Path line.
    const QByteArray info = "[Trash Info]\nPath=" + file.toPercentEncoding("/") +
                            "\nDeletionDate=" + QDateTime::currentDateTime().toString(Qt::ISODate).toLatin1() + "\n";
    for (int i = 0; i < 10000; ++i) {
        // Tries "a.txt", then "a.txt.1", "a.txt.2" and so on; when all 10000 names are taken the
        // result is EEXIST.
        const QByteArray name = i == 0 ? base : base + '.' + QByteArray::number(i);
        const QByteArray infoPath = trash + "/info/" + name + ".trashinfo";
        // The info file claims the name; the file follows it only if that worked.
        const int fd = ::open(infoPath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            // O_EXCL makes the creation fail when the name is taken, so two processes cannot claim
            // the same one.
            if (errno == EEXIST)
                continue;
            return errno;
        }
        const bool written = ::write(fd, info.constData(), size_t(info.size())) == info.size();
        const int err = written ? 0 : errno;
        ::close(fd);
        if (!written) {
            ::unlink(infoPath.constData());
            return err ? err : EIO;
        }
        if (renameNoReplace(file, trash + "/files/" + name))
            return 0;
        const int moveErr = errno;
        ::unlink(infoPath.constData());
        // EEXIST means that the files folder holds this name without an info file. The claim has
        // been withdrawn, and the next number is tried.
        if (moveErr != EEXIST)
            return moveErr;
    }
    return EEXIST;
}

// A file written under a temporary name beside target and put in place only when complete (what QSaveFile does,
// but on the name's own bytes).
class TempBeside {
public:
    explicit TempBeside(const QString& target) : target_(vb::encodeFileName(target)) {}
    // Unless commit has run, leaving the scope removes the temporary file, so early returns need
    // no cleanup of their own.
    ~TempBeside() { cancelWriting(); }
    bool open()
    {
        const qsizetype slash = target_.lastIndexOf('/');
        // Only the first 64 bytes of the name are used: with the dot and the 14-byte suffix that
        // is at most 79, so a target name near the file system's length limit still gets a
        // temporary one.
        tmp_ = target_.left(slash + 1) + "." + target_.mid(slash + 1).left(64) + ".vedral-XXXXXX";
        const int fd = ::mkostemp(tmp_.data(), O_CLOEXEC);
        if (fd < 0)
            return false;
        // From here file_ owns the descriptor and closes it; only when this open fails must it be
        // closed by hand.
        if (!file_.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
            ::close(fd);
            ::unlink(tmp_.constData());
            errno = EIO;
            return false;
        }
        open_ = true;
        return true;
    }
    int handle() const { return file_.handle(); }
    qint64 write(const QByteArray& data) { return file_.write(data); }
    QString errorString() const { return error_.isEmpty() ? file_.errorString() : error_; }
    void cancelWriting()
    {
        // Makes a second call harmless, also the one from the destructor after a commit.
        if (!open_)
            return;
        file_.close();
        ::unlink(tmp_.constData());
        open_ = false;
    }
    bool commit()
    {
        // QFile buffers writes, so a full disk may show only at the flush. The fsync then puts the
        // data on disk before the name points to it.
        if (!file_.flush() || ::fsync(file_.handle()) != 0) {
            // The reason is saved before cancelWriting, which closes the file and may reset its
            // error.
            error_ = file_.error() != QFileDevice::NoError ? file_.errorString() : reasonOf(errno);
            cancelWriting();
            return false;
        }
        file_.close();
        open_ = false;
        if (::rename(tmp_.constData(), target_.constData()) != 0) {
            error_ = reasonOf(errno);
            ::unlink(tmp_.constData());
            return false;
        }
        return true;
    }

private:
    QByteArray target_, tmp_;
    QFile file_;
    QString error_;
    bool open_ = false;
};

// Larger copies show a progress window (after half a second) that can cancel them.
constexpr qint64 ProgressFrom = qint64(4) << 20;
// Also the step between two looks at the Cancel button.
constexpr qint64 Chunk = qint64(1) << 20;

class RealShellFileOps : public IShellFileOps {
public:
    int Copy(const QString& source, const QString& targetIn) override
    {
        QString target = targetIn;
        // A target that is a folder, or is written with a trailing slash, means "into it, under
        // the same name".
        if (target.endsWith(QLatin1Char('/')) || vb::isFolder(target))
            target = vb::joinPath(target, baseName(source));
        const QString name = baseName(source);
        struct stat src;
        if (!statOf(source, src) || !S_ISREG(src.st_mode))
            return fail(shelltext::copyErrorTitle(), shelltext::cannotCopy(name, vb::errorDescription(53)), 53);
        if (!vb::isFolder(vb::parentFolder(target)))
            return fail(shelltext::copyErrorTitle(), shelltext::cannotCopy(name, vb::errorDescription(76)), 76);
        // Must come before the replace question: a yes there would put a copy of the file over
        // itself.
        if (sameFile(source, target))
            return fail(shelltext::copyErrorTitle(), shelltext::cannotCopy(name, shelltext::sameFile()), 75);
        struct stat dst;
        // The link itself is examined, so a dangling link in the target's place also leads to the
        // question.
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
        // A symbolic link is renamed as an entry of its own, even when its target is gone.
        if (!statOf(source, src, false))
            return fail(shelltext::renameErrorTitle(), shelltext::cannotRename(name, vb::errorDescription(53)), 53);
        try {
            if (statOf(target, dst, false)) {
                // A case-insensitive volume sees a new letter case as the same entry: go through a free name.
                if (source != target && dst.st_dev == src.st_dev && dst.st_ino == src.st_ino) {
                    // An unchanged name does not get here; it is answered with 58 like any other
                    // existing target. The free name lies in the source's folder, so the first
                    // step stays on the same volume.
                    const QString tmp = freeName(source);
                    vb::Name(source, tmp);
                    try {
                        vb::Name(tmp, target);
                    } catch (const vb::VbError&) {
                        // If the second step fails, the file gets its old name back. An error of
                        // this attempt is swallowed, so that the user sees the first one.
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
            // For 58 the dialog's own wording replaces the general description, so the message is
            // the same whether the check above or vb::Name found the target.
            const QString why = e.number() == 58 ? shelltext::targetExists() : e.description();
            return fail(shelltext::renameErrorTitle(), shelltext::cannotRename(name, why), e.number());
        }
    }

    int Move(const QString& source, const QString& target, bool replace) override
    {
        const QString name = baseName(source);
        auto failWith = [&](const QString& why, int number) {
            return fail(shelltext::moveErrorTitle(), shelltext::cannotMove(name, why), number);
        };
        struct stat src, dst;
        // Because the link is not followed, a link to a folder passes the folder test below and is
        // moved as a link.
        if (!statOf(source, src, false))
            return failWith(vb::errorDescription(53), 53);
        if (S_ISDIR(src.st_mode))
            return failWith(vb::errorDescription(75), 75);
        if (!vb::isFolder(vb::parentFolder(target)))
            return failWith(vb::errorDescription(76), 76);
        if (statOf(target, dst, false)) {
            if (S_ISDIR(dst.st_mode))
                return failWith(shelltext::targetExists(), 58);
            // The same file under another name (a link to it, a hard link, a linked folder): a replace
            // would remove the only copy.
            if (sameFile(source, target) || (src.st_dev == dst.st_dev && src.st_ino == dst.st_ino))
                return failWith(shelltext::sameFile(), 75);
            if (!replace)
                return failWith(shelltext::targetExists(), 58);
        }
        const QByteArray from = vb::encodeFileName(source), to = vb::encodeFileName(target);
        // rename(2) replaces the target atomically: when it fails, both files are as they were.
        if (replace ? ::rename(from.constData(), to.constData()) == 0 : renameNoReplace(from, to)) {
            syncFolder(vb::parentFolder(target));
            return 0;
        }
        // Saved at once, since the calls that follow may change errno.
        const int err = errno;
        if (err == EEXIST)
            return failWith(shelltext::targetExists(), 58);
        // EXDEV means that source and target lie on different file systems, the one case in which
        // copying helps. Everything else is reported as it is.
        if (err != EXDEV)
            return failWith(reasonOf(err), vb::errnoToVb(err));
        // Only regular files are copied across; a link, a pipe or a device is refused with 74.
        if (!S_ISREG(src.st_mode))
            return failWith(vb::errorDescription(74), 74);
        return moveAcross(source, target, replace, src);
    }

    int Trash(const QStringList& paths) override
    {
        if (paths.isEmpty())
            return 0;
        // One question covers the whole list, and any answer but vbYes leaves every file where it
        // is.
        if (MsgBox(shelltext::trashQuestion(paths), 36, shelltext::trashTitle(int(paths.size()))) != vbYes)
            return OpCancelled;
        // A failure does not stop the rest. The reasons are gathered and shown in one message, and
        // the result is 75 even when other files did reach the trash.
        QStringList failed;
        for (const QString& p : paths) {
            struct stat st;
            if (!statOf(p, st, false)) {
                failed << shelltext::cannotTrash(baseName(p), vb::errorDescription(53));
                continue;
            }
            if (vb::encodeFileName(p) != QFile::encodeName(p)) {
                // Qt would trash another name: the same trash, by the name's own bytes.
                if (const int err = trashByBytes(p, st))
                    failed << shelltext::cannotTrash(baseName(p), reasonOf(err));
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
    // Shows the message and hands the number back, so that a caller can report and return in one
    // statement. Callers must not show the error again.
    static int fail(const QString& title, const QString& text, int number)
    {
        MsgBox(text, 16, title);
        return number;
    }

    static QString freeName(const QString& path)
    {
        // Counts up until no entry has the name; a dangling link counts as an entry too.
        for (int i = 0;; ++i) {
            const QString p = vb::joinPath(vb::parentFolder(path), QStringLiteral(".~vedral-rename-%1").arg(i));
            struct stat st;
            if (!statOf(p, st, false))
                return p;
        }
    }

    // Another file system: a complete, synced copy under a temporary name beside the target is renamed over
    // the target, and only then is the source removed.
    static int moveAcross(const QString& source, const QString& target, bool replace, const struct stat& src)
    {
        const QString name = baseName(source);
        auto failWith = [&](int err) {
            return fail(shelltext::moveErrorTitle(), shelltext::cannotMove(name, reasonOf(err)), vb::errnoToVb(err));
        };
        // Asked before copying, so that a source that cannot be removed is refused early and does
        // not end up in both places.
        if (const int refused = removalRefused(source))
            return failWith(refused);
        const QString folder = vb::parentFolder(target);
        QByteArray tmp =
            vb::encodeFileName(vb::joinPath(folder, QLatin1Char('.') + baseName(target))) + ".vedral-XXXXXX";
        const int out = ::mkostemp(tmp.data(), O_CLOEXEC);
        if (out < 0)
            return failWith(errno);
        const int in = ::open(vb::encodeFileName(source).constData(), O_RDONLY | O_CLOEXEC);
        // Undoes everything so far. The source is untouched up to this point, so an abandoned move
        // changes nothing the user can see.
        auto abandon = [&](int err) {
            if (in >= 0)
                ::close(in);
            ::close(out);
            ::unlink(tmp.constData());
            return failWith(err);
        };
        if (in < 0)
            return abandon(errno);
        std::vector<char> buf(static_cast<size_t>(Chunk));
        qint64 done = 0;
        for (;;) {
            const ssize_t n = ::read(in, buf.data(), buf.size());
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                return abandon(errno);
            if (n == 0)
                break;
            for (ssize_t off = 0; off < n;) {
                const ssize_t w = ::write(out, buf.data() + off, size_t(n - off));
                if (w < 0 && errno == EINTR)
                    continue;
                if (w < 0)
                    return abandon(errno);
                off += w;
            }
            done += n;
        }
        // A different byte count means that the source changed size since it was examined. Such a
        // copy must not lead to the removal of the source.
        if (done != src.st_size)
            return abandon(EIO);
        ::fchmod(out, src.st_mode & 07777);
        // Set after the last write, which would otherwise move the modification time to now.
        const struct timespec times[2] = {src.st_atim, src.st_mtim};
        ::futimens(out, times);
        if (::fsync(out) != 0)
            return abandon(errno);
        ::close(in);
        // Some file systems report a failed write only at close, so this result decides too
        // whether the copy may be used.
        if (::close(out) != 0) {
            const int err = errno;
            ::unlink(tmp.constData());
            return failWith(err);
        }
        const QByteArray to = vb::encodeFileName(target);
        // Without replace, a target that appeared during the copy is kept and reported as
        // existing.
        if (!(replace ? ::rename(tmp.constData(), to.constData()) == 0 : renameNoReplace(tmp, to))) {
            const int err = errno;
            ::unlink(tmp.constData());
            if (err == EEXIST)
                return fail(shelltext::moveErrorTitle(), shelltext::cannotMove(name, shelltext::targetExists()), 58);
            return failWith(err);
        }
        // The new name is synced before the source is unlinked, so that a crash in between does
        // not lose both.
        syncFolder(folder);
        if (::unlink(vb::encodeFileName(source).constData()) != 0) {
            const int err = errno;
            // The copy stays in place here. The message says that both files now exist, and the
            // result is not 0 although the target is complete.
            return fail(shelltext::moveErrorTitle(), shelltext::sourceKept(name, target, reasonOf(err)),
                        vb::errnoToVb(err));
        }
        syncFolder(vb::parentFolder(source));
        return 0;
    }

    // Writes into a temporary file beside the target and puts it in place only when complete, so a failed or
    // cancelled copy leaves the old target (or nothing) behind.
    static int copyData(const QString& source, const QString& target, const struct stat& src)
    {
        const QString name = baseName(source);
        QFile in;
        if (!vb::openForReading(in, source))
            return fail(shelltext::copyErrorTitle(), shelltext::cannotCopy(name, reasonOf(errno)), 75);
        TempBeside out(target);
        if (!out.open())
            return fail(shelltext::copyErrorTitle(), shelltext::cannotCopy(name, reasonOf(errno)), 75);

        std::unique_ptr<QProgressDialog> progress;
        // Without a QApplication there can be no widgets, so the copy then runs without a window
        // and cannot be cancelled.
        if (src.st_size >= ProgressFrom && qobject_cast<QApplication*>(QCoreApplication::instance())) {
            progress =
                std::make_unique<QProgressDialog>(shelltext::copyingProgress(name), tr2("Cancel", "Annulla"), 0, 1000);
            progress->setWindowModality(Qt::ApplicationModal);
            progress->setMinimumDuration(500);
            // Keeps the window from closing or resetting itself at 1000, since the loop has yet to
            // see the end of the file and the commit is still to come.
            progress->setAutoClose(false);
            progress->setAutoReset(false);
        }
        qint64 done = 0;
        QByteArray buf;
        for (;;) {
            buf = in.read(Chunk);
            // An empty read means either the end of the file or an error; only error() tells them
            // apart.
            if (buf.isEmpty()) {
                if (in.error() != QFileDevice::NoError) {
                    out.cancelWriting();
                    return fail(shelltext::copyErrorTitle(), shelltext::cannotCopy(name, in.errorString()), 75);
                }
                break;
            }
            if (out.write(buf) != buf.size()) {
                // Fetched before cancelWriting, because closing the file may reset its error text.
                const QString why = out.errorString();
                out.cancelWriting();
                return fail(shelltext::copyErrorTitle(), shelltext::cannotCopy(name, why), 61);
            }
            done += buf.size();
            if (progress) {
                // Progress in thousandths: for a file of 4 MiB the first chunk of 1 MiB gives 250.
                // On a modal dialog setValue also handles pending events, which is how a click on
                // Cancel is noticed by the next line.
                progress->setValue(int(done * 1000 / std::max<qint64>(1, src.st_size)));
                if (progress->wasCanceled()) {
                    out.cancelWriting();
                    return OpCancelled;
                }
            }
        }
        // A file that grew or shrank while it was read would give a mixed copy, so nothing is put
        // in place.
        if (done != src.st_size) {
            out.cancelWriting();
            return fail(shelltext::copyErrorTitle(), shelltext::cannotCopy(name, vb::errorDescription(75)), 75);
        }
        ::fchmod(out.handle(), src.st_mode & 07777);
        // The mode was set just before, so the file never appears under its final name with the
        // private mode of the temporary one.
        if (!out.commit())
            return fail(shelltext::copyErrorTitle(), shelltext::cannotCopy(name, out.errorString()), 75);
        // A copy keeps the source's last-written time, as file managers do.
        const struct timespec times[2] = {src.st_atim, src.st_mtim};
        ::utimensat(AT_FDCWD, vb::encodeFileName(target).constData(), times, 0);
        return 0;
    }
};

ServiceSlot<IShellFileOps>& slot()
{
    // The real implementation is made at the first use, or again after setShellFileOps(nullptr).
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
    // The three texts go in through one arg call, which replaces all markers in a single pass.
    // With chained calls, a file named "a%2.txt" would have its own "%2" filled in by the next
    // one.
    return tr2("This folder already contains a file named \"%1\".\n\nReplace the existing file\n%2\n\nwith this "
               "one?\n%3",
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
        return tr2("Are you sure you want to move \"%1\" to the Trash?", "Spostare \"%1\" nel Cestino?")
            .arg(baseName(paths.front()));
    return tr2("Are you sure you want to move these %1 items to the Trash?", "Spostare questi %1 elementi nel Cestino?")
        .arg(paths.size());
}

QString copyErrorTitle() { return tr2("Error Copying File", "Errore durante la copia del file"); }
QString renameErrorTitle() { return tr2("Error Renaming File", "Errore durante la ridenominazione del file"); }
QString moveErrorTitle() { return tr2("Error Moving File", "Errore durante lo spostamento del file"); }
QString trashErrorTitle() { return tr2("Error Deleting File", "Errore durante l'eliminazione del file"); }

QString cannotCopy(const QString& name, const QString& reason)
{
    return tr2("Cannot copy %1: %2", "Impossibile copiare %1: %2").arg(name, reason);
}

QString cannotRename(const QString& name, const QString& reason)
{
    return tr2("Cannot rename %1: %2", "Impossibile rinominare %1: %2").arg(name, reason);
}

QString cannotMove(const QString& name, const QString& reason)
{
    return tr2("Cannot move %1: %2", "Impossibile spostare %1: %2").arg(name, reason);
}

QString sourceKept(const QString& name, const QString& target, const QString& reason)
{
    // %1 is the bare name and %2 the full target path, so the user can find the copy.
    return tr2("%1 was copied to %2, but the original cannot be removed: %3",
               "%1 è stato copiato in %2, ma l'originale non può essere rimosso: %3")
        .arg(name, target, reason);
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

} // namespace vedral

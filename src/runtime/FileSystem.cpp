/*
 * Wraps the system's file calls for paths held as QString and turns their failures into VbError.
 * Every path passes through encodeFileName() on its way to the system, and listed names come back
 * through decodeFileName(); the two must stay exact inverses for such names, or a listed file
 * could not be opened again. Dir() and SubfolderNames() share readFolder(), which remembers its
 * last reading under a mutex. Name(), Kill() and the read and write functions work on raw
 * descriptors owned by Fd, and errno is saved or passed on before any clean-up call can change it.
 */
#include "runtime/FileSystem.h"
#include "runtime/VbError.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace vb {

namespace {

QByteArray enc(const QString& path) { return encodeFileName(path); }

constexpr char16_t EscapeBase = 0xDC00; // + the byte, for bytes 0x80..0xFF

// The length of the UTF-8 sequence at p (1..4), or 0 when it is not a valid one (overlong, a surrogate, past
// U+10FFFF, cut short).
int utf8Length(const unsigned char* p, const unsigned char* end, char32_t& cp)
{
    const unsigned char b = p[0];
    int n;
    // The smallest code point that needs n bytes. The bytes C0 AF give 0x2F, which is below 0x80
    // and so is refused as overlong, while C3 A9 give (3 << 6) | 0x29 = 0xE9 and pass.
    char32_t min;
    if (b < 0x80) {
        cp = b;
        return 1;
    } else if ((b & 0xE0) == 0xC0) {
        n = 2, cp = b & 0x1F, min = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
        n = 3, cp = b & 0x0F, min = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
        n = 4, cp = b & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    if (end - p < n)
        return 0;
    for (int i = 1; i < n; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (p[i] & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return n;
}

bool statPath(const QString& path, struct stat& st) { return ::stat(enc(path).constData(), &st) == 0; }
bool lstatPath(const QString& path, struct stat& st) { return ::lstat(enc(path).constData(), &st) == 0; }

// ENOENT means 76 when the folder itself is missing, else 53.
[[noreturn]] void raiseMissingOr(int err, const QString& path)
{
    // The error comes in as an argument because isFolder() makes a stat call of its own, which can
    // overwrite errno.
    if (err == ENOENT)
        throw VbError(isFolder(parentFolder(path)) ? ErrFileNotFound : ErrPathNotFound);
    raiseErrno(err);
}

// Sole owner of a descriptor, with -1 for none. It can be moved but not copied, so no descriptor
// is closed twice. close() may be called again without effect, and it returns the system's result
// because a failed write can first show up there.
class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() { close(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    Fd(Fd&& o) noexcept : fd_(o.fd_) { o.fd_ = -1; }
    Fd& operator=(Fd&& o) noexcept
    {
        if (this != &o) {
            close();
            fd_ = o.fd_;
            o.fd_ = -1;
        }
        return *this;
    }
    int get() const { return fd_; }
    bool ok() const { return fd_ >= 0; }
    int release()
    {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }
    int close()
    {
        int r = 0;
        if (fd_ >= 0)
            r = ::close(fd_);
        fd_ = -1;
        return r;
    }

private:
    int fd_;
};

bool writeAll(int fd, const char* data, qint64 size)
{
    while (size > 0) {
        // A write may take fewer bytes than offered, so the loop moves on by what was taken. Each
        // call offers at most 1 MiB.
        const ssize_t n = ::write(fd, data, static_cast<size_t>(std::min<qint64>(size, 1 << 20)));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

// Natural order ignoring case. The C locale's collator compares code points only, so it borrows English rules.
QCollator nameCollator()
{
    QLocale loc;
    if (loc.language() == QLocale::C)
        loc = QLocale(QLocale::English, QLocale::UnitedStates);
    QCollator c(loc);
    c.setNumericMode(true);
    c.setCaseSensitivity(Qt::CaseInsensitive);
    return c;
}

bool hasWildcards(const QString& s) { return s.contains(QLatin1Char('*')) || s.contains(QLatin1Char('?')); }

bool qualifies(const QString& name, const struct stat& st, int attributes)
{
    // Reads nothing of st but st_mode, and Dir() relies on that by filling in no other field.
    // Folders need vbDirectory; pipes, sockets and devices are refused whatever the attributes.
    if (name.startsWith(QLatin1Char('.')) && !(attributes & vbHidden))
        return false;
    if (S_ISDIR(st.st_mode))
        return (attributes & vbDirectory) != 0;
    return S_ISREG(st.st_mode);
}

// Copies a regular file to a new target (never replacing), keeping its mode and dates; removes a partial copy.
void copyFileNew(const QString& from, const QString& to, const struct stat& srcSt)
{
    Fd in(::open(enc(from).constData(), O_RDONLY | O_CLOEXEC));
    if (!in.ok())
        raiseErrno(errno);
    // O_EXCL makes the open fail when the target exists, even as a dangling link. From here on the
    // target is therefore a file this call created, and fail() may delete it.
    Fd out(::open(enc(to).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, srcSt.st_mode & 07777));
    if (!out.ok())
        raiseErrno(errno, errno == ENOENT);
    // Takes the error by value, since the close and unlink calls here can change errno before it
    // is raised.
    auto fail = [&](int err) {
        out.close();
        ::unlink(enc(to).constData());
        raiseErrno(err);
    };
    std::vector<char> buf(1 << 20);
    for (;;) {
        const ssize_t n = ::read(in.get(), buf.data(), buf.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail(errno);
        }
        if (n == 0)
            break;
        if (!writeAll(out.get(), buf.data(), n))
            fail(errno);
    }
    // Forces the data out, so that a full or failing disk is noticed before Name() deletes the
    // source. EINVAL and EROFS only say that this file cannot be synced, so they do not spoil the
    // copy.
    if (::fsync(out.get()) != 0 && errno != EINVAL && errno != EROFS)
        fail(errno);
    struct stat outSt;
    if (::fstat(out.get(), &outSt) != 0)
        fail(errno);
    // Catches a source that grew or shrank since the caller looked at it.
    if (outSt.st_size != srcSt.st_size)
        fail(EIO);
    // Set after the last write, which would move the modification time again. The mode is repeated
    // because open() applied the umask to it: 0666 under a umask of 022 arrives as 0644. Failures
    // of these two calls are ignored, so a target that cannot hold dates or modes still gets the
    // file.
    const struct timespec times[2] = {srcSt.st_atim, srcSt.st_mtim};
    ::futimens(out.get(), times);
    ::fchmod(out.get(), srcSt.st_mode & 07777);
    if (out.close() != 0)
        fail(errno);
}

// One reading of a folder: names and the types the folder gives for them (links and unknown types are looked up
// at each listing). The folder list and the file list read the same folder one after the other; the second takes
// the first's reading while the folder is unchanged: same inode, same modification and change times, last changed
// well before the reading (a change within the clock's step would leave the times as they were), and read lately.
// The names are kept end to end in one buffer (a folder of 100,000 entries is one allocation, not 100,000), each
// ended by a NUL so that it can be handed to the system as it is.
struct FolderEntries {
    struct Entry {
        // Position of the name's first byte in the buffer. Size leaves out the closing NUL, so
        // "ab" and then "c" are stored as offset 0, size 2 and offset 3, size 1.
        qsizetype offset;
        qsizetype size;
        unsigned char type;
    };
    // Shared and constant, so copying the entries to or from the remembered reading does not copy
    // the names. What name() and bytes() return points into this buffer and is valid only while
    // some copy of the entries lives.
    std::shared_ptr<const QByteArray> names;
    std::vector<Entry> list;
    const char* name(const Entry& e) const { return names->constData() + e.offset; }
    QByteArray bytes(const Entry& e) const { return QByteArray::fromRawData(name(e), e.size); }
};

struct FolderReading {
    QString folder;
    struct stat st {};
    qint64 readAtMs = 0;
    FolderEntries entries;
};

// Must be held for every use of lastReading(), including the copying of its entries.
std::mutex& readingMutex()
{
    static std::mutex m;
    return m;
}
FolderReading& lastReading()
{
    static FolderReading r;
    return r;
}

qint64 nowMs() { return QDateTime::currentMSecsSinceEpoch(); }
qint64 nsOf(const struct timespec& t) { return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec; }

bool sameFolderState(const struct stat& a, const struct stat& b)
{
    // Inode numbers are unique within one file system only, hence the device as well.
    return a.st_ino == b.st_ino && a.st_dev == b.st_dev && nsOf(a.st_mtim) == nsOf(b.st_mtim) &&
           nsOf(a.st_ctim) == nsOf(b.st_ctim);
}

// The entries of folder ("." and ".." left out), with a descriptor kept open on it for the lookups; false when
// it cannot be read.
bool readFolder(const QString& folder, FolderEntries& entries, Fd& dirFd)
{
    constexpr qint64 ReuseMs = 2000, SettledNs = 2'000'000'000;
    Fd fd(::open(enc(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd.ok())
        return false;
    struct stat st;
    // Taken from the open descriptor and not from the path, so the state belongs to the folder
    // that is read even if the path is changed meanwhile.
    if (::fstat(fd.get(), &st) != 0)
        return false;
    {
        std::lock_guard<std::mutex> lock(readingMutex());
        const FolderReading& r = lastReading();
        // The text of the folder is compared too, so another spelling of the same folder is read
        // anew.
        if (r.folder == folder && sameFolderState(r.st, st) && nowMs() - r.readAtMs < ReuseMs) {
            entries = r.entries;
            dirFd = Fd(::dup(fd.get()));
            return dirFd.ok();
        }
    }
    // Taken before the first entry is read, so the age of the reading is counted from its start.
    const qint64 readAt = nowMs();
    DIR* d = ::fdopendir(::dup(fd.get()));
    if (!d)
        return false;
    auto names = std::make_shared<QByteArray>();
    entries.list.clear();
    while (dirent* e = ::readdir(d)) {
        const char* n = e->d_name;
        if (n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0)))
            continue;
        const qsizetype len = qsizetype(std::strlen(n));
        entries.list.push_back({names->size(), len, e->d_type});
        names->append(n, len + 1);
    }
    ::closedir(d);
    entries.names = std::move(names);
    struct stat after;
    // A reading is remembered only if the folder did not change during it and had been quiet for
    // over two seconds before. A folder modified at 10.0 s and read at 11.5 s is not kept, since
    // 1.5 s is too short. The clock value is in milliseconds, hence the factor of 1,000,000. The
    // caller gets the entries either way.
    if (::fstat(fd.get(), &after) == 0 && sameFolderState(st, after) &&
        readAt * 1'000'000 - nsOf(st.st_mtim) > SettledNs && readAt * 1'000'000 - nsOf(st.st_ctim) > SettledNs) {
        std::lock_guard<std::mutex> lock(readingMutex());
        FolderReading& r = lastReading();
        r.folder = folder;
        r.st = st;
        r.readAtMs = readAt;
        r.entries = entries;
    }
    // The descriptor goes to the caller, which looks entries up relative to it by name alone,
    // without building full paths.
    dirFd = std::move(fd);
    return true;
}

} // namespace

// A byte that belongs to no valid UTF-8 sequence becomes a lone low surrogate: the bytes 61 FF
// give "a" and U+DCFF. Valid UTF-8 cannot contain surrogates, so encodeFileName() can tell such a
// character from real text and give back the byte FF.
QString decodeFileName(const QByteArray& bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    const auto* end = p + bytes.size();
    // Nearly every name is valid UTF-8 (most of them ASCII): decoded whole, without a look at each character.
    bool ascii = true, valid = true;
    for (const unsigned char* q = p; q < end;) {
        if (*q < 0x80) {
            ++q;
            continue;
        }
        ascii = false;
        char32_t cp = 0;
        const int n = utf8Length(q, end, cp);
        if (n == 0) {
            valid = false;
            break;
        }
        q += n;
    }
    if (ascii)
        return QString::fromLatin1(bytes);
    if (valid)
        return QString::fromUtf8(bytes);
    QString out;
    out.reserve(bytes.size());
    while (p < end) {
        char32_t cp = 0;
        const int n = utf8Length(p, end, cp);
        if (n == 0) {
            out += QChar(char16_t(EscapeBase + *p));
            ++p;
            continue;
        }
        const char32_t ucs4[1] = {cp};
        out += QString::fromUcs4(ucs4, 1);
        p += n;
    }
    return out;
}

QByteArray encodeFileName(const QString& name)
{
    // Without surrogates (kept bytes are lone ones) the name is plain UTF-16: encoded whole.
    bool plain = true;
    for (const QChar c : name)
        if (c.isSurrogate()) {
            plain = false;
            break;
        }
    if (plain)
        return name.toUtf8();
    QByteArray out;
    out.reserve(name.size());
    const qsizetype n = name.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = name.at(i).unicode();
        char32_t cp = c;
        // The pair test has to come first: the low half of a real pair can lie in the range used
        // for kept bytes, and it would be written as a single byte. A lone surrogate outside that
        // range stands for no byte and becomes U+FFFD.
        if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(name.at(i + 1).unicode())) {
            cp = QChar::surrogateToUcs4(c, name.at(i + 1).unicode());
            ++i;
        } else if (c >= EscapeBase + 0x80 && c <= EscapeBase + 0xFF) {
            out += char(c - EscapeBase); // a byte kept from the listing
            continue;
        } else if (QChar::isSurrogate(c)) {
            cp = 0xFFFD;
        }
        // Standard UTF-8, with the length chosen by size. U+20AC falls in the three-byte case and
        // gives E2 82 AC.
        if (cp < 0x80) {
            out += char(cp);
        } else if (cp < 0x800) {
            out += char(0xC0 | (cp >> 6));
            out += char(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += char(0xE0 | (cp >> 12));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        } else {
            out += char(0xF0 | (cp >> 18));
            out += char(0x80 | ((cp >> 12) & 0x3F));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

// Compares the whole name, ignoring case. The table takes (n + 1) * (m + 1) cells, and each cell
// needs only cells with a larger i or j, which is why both loops run downwards. "*.*" matches
// "readme": the star takes all six letters, and the "." left at the end of the name is followed by
// stars only. "*." does not match "a.b", because its star may not pass the dot.
bool wildcardMatch(const QString& pattern, const QString& name)
{
    const qsizetype m = pattern.size(), n = name.size();
    // ok[i][j]: name from i matches pattern from j; filled from the ends backwards.
    std::vector<char> ok(static_cast<size_t>((n + 1) * (m + 1)), 0);
    auto at = [&](qsizetype i, qsizetype j) -> char& { return ok[static_cast<size_t>(i * (m + 1) + j)]; };
    // At the end of the name, a "." followed only by "*" (or nothing) still matches.
    auto restIsStars = [&](qsizetype j) {
        for (qsizetype k = j; k < m; ++k)
            if (pattern[k] != QLatin1Char('*'))
                return false;
        return true;
    };
    for (qsizetype i = n; i >= 0; --i) {
        for (qsizetype j = m; j >= 0; --j) {
            char r;
            if (j == m) {
                // A used-up pattern matches only a used-up name.
                r = i == n;
            } else {
                const QChar p = pattern[j];
                if (p == QLatin1Char('*'))
                    // A star just before a final "." stops at dots: "*." matches the names without one.
                    r = at(i, j + 1) ||
                        (i < n && !(j == m - 2 && pattern[m - 1] == QLatin1Char('.') && name[i] == QLatin1Char('.')) &&
                         at(i + 1, j));
                else if (i == n)
                    r = p == QLatin1Char('.') && restIsStars(j + 1);
                else if (p == QLatin1Char('?'))
                    r = at(i + 1, j + 1);
                else
                    r = p.toCaseFolded() == name[i].toCaseFolded() && at(i + 1, j + 1);
            }
            at(i, j) = r;
        }
    }
    return at(0, 0);
}

QStringList Dir(const QString& pathPattern, int attributes, const std::function<bool(const QString&)>& accept)
{
    if (pathPattern.isEmpty() || attributes == vbVolume)
        return {};
    const qsizetype slash = pathPattern.lastIndexOf(QLatin1Char('/'));
    const QString folder = slash < 0 ? QStringLiteral(".") : slash == 0 ? QStringLiteral("/") : pathPattern.left(slash);
    QString wildcard = pathPattern.mid(slash + 1);

    // A plain name needs one lookup and no reading of the folder. The result is the name as the
    // caller spelled it.
    if (!wildcard.isEmpty() && !hasWildcards(wildcard)) {
        struct stat st;
        if (!statPath(pathPattern, st) || !qualifies(wildcard, st, attributes) || (accept && !accept(wildcard)))
            return {};
        return {wildcard};
    }
    if (wildcard.isEmpty())
        wildcard = QStringLiteral("*");
    // "*" and "*.*" match every name: no need to try each one.
    const bool everyName = wildcard == QLatin1String("*") || wildcard == QLatin1String("*.*");

    FolderEntries entries;
    Fd dirFd(-1);
    if (!readFolder(folder, entries, dirFd))
        return {};
    QStringList names;
    for (const FolderEntries::Entry& entry : entries.list) {
        const char* raw = entries.name(entry);
        const unsigned char type = entry.type;
        const QString name = decodeFileName(entries.bytes(entry));
        // The cheap tests first: in a big folder most names fall at the caller's filter.
        if (accept && !accept(name))
            continue;
        if (!everyName && !wildcardMatch(wildcard, name))
            continue;
        // For plain files and folders the listing already tells the type, which saves a system
        // call per entry. Links and unknown types are looked up with flag 0, so a link counts as
        // what it points to.
        struct stat st;
        if (type == DT_REG) {
            st.st_mode = S_IFREG;
        } else if (type == DT_DIR) {
            st.st_mode = S_IFDIR;
        } else if (::fstatat(dirFd.get(), raw, &st, 0) != 0) {
            continue; // a dangling link or an entry that vanished
        }
        if (qualifies(name, st, attributes))
            names.append(name);
    }

    sortNatural(names);
    return names;
}

QStringList SubfolderNames(const QString& folder)
{
    FolderEntries entries;
    Fd dirFd(-1);
    if (folder.isEmpty() || !readFolder(folder, entries, dirFd))
        return {};
    QStringList names;
    for (const FolderEntries::Entry& entry : entries.list) {
        const char* raw = entries.name(entry);
        // Hidden names and plain files are dropped before any lookup, so only links, special
        // entries and unknown types cost a system call.
        if (raw[0] == '.' || entry.type == DT_REG)
            continue;
        struct stat st;
        if (entry.type == DT_DIR)
            st.st_mode = S_IFDIR;
        else if (::fstatat(dirFd.get(), raw, &st, 0) != 0)
            continue;
        if (S_ISDIR(st.st_mode))
            names.append(decodeFileName(entries.bytes(entry)));
    }
    sortNatural(names);
    return names;
}

void sortNatural(QStringList& names)
{
    // Made at the first call and kept, so a later change of the default locale does not alter the
    // order.
    static const QCollator collator = nameCollator();
    if (names.size() < 2)
        return;
    // Each name's collation key is made once, not at every comparison.
    std::vector<std::pair<QCollatorSortKey, qsizetype>> keys;
    keys.reserve(size_t(names.size()));
    for (qsizetype i = 0; i < names.size(); ++i)
        keys.emplace_back(collator.sortKey(names.at(i)), i);
    std::sort(keys.begin(), keys.end(), [&](const auto& a, const auto& b) {
        const int c = a.first.compare(b.first);
        // Names that the collator holds equal, such as "a" and "A", are ordered by their
        // characters; std::sort would otherwise leave them in no fixed order. The comparison reads
        // the original list, so the result is built in a second one.
        return c != 0 ? c < 0 : names.at(a.second) < names.at(b.second);
    });
    QStringList sorted;
    sorted.reserve(names.size());
    for (const auto& k : keys)
        sorted.append(names.at(k.second));
    names = std::move(sorted);
}

qint64 FileLen(const QString& path)
{
    struct stat st;
    if (!statPath(path, st)) {
        if (errno == ENOENT || errno == ENOTDIR)
            throw VbError(ErrFileNotFound);
        raiseErrno(errno);
    }
    // A folder is reported like a missing file. Links are followed, so the length is that of the
    // target.
    if (S_ISDIR(st.st_mode))
        throw VbError(ErrFileNotFound);
    return st.st_size;
}

QDateTime FileDateTime(const QString& path)
{
    struct stat st;
    if (!statPath(path, st)) {
        if (errno == ENOENT || errno == ENOTDIR)
            throw VbError(ErrFileNotFound);
        raiseErrno(errno);
    }
    // The fraction of a second is dropped.
    return QDateTime::fromSecsSinceEpoch(st.st_mtim.tv_sec, Qt::LocalTime);
}

QString FileDateText(const QDateTime& dt)
{
    const QLocale loc;
    QString text = loc.toString(dt.date(), QLocale::ShortFormat);
    // A time of exactly midnight gives the date alone.
    if (dt.time() == QTime(0, 0))
        return text;
    // The long time format has the seconds; its time-zone part ("t") is left out.
    const QString format = loc.timeFormat(QLocale::LongFormat);
    // A "t" inside quotes is literal text and stays. "HH:mm:ss (t)" first becomes "HH:mm:ss ()",
    // then loses the empty brackets, and simplified() removes the blank left at the end.
    QString timeFormat;
    bool quoted = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        if (!quoted && c == QLatin1Char('t'))
            continue;
        timeFormat += c;
    }
    timeFormat.replace(QLatin1String("()"), QString());
    timeFormat = timeFormat.simplified();
    return text + QLatin1Char(' ') + loc.toString(dt.time(), timeFormat);
}

void Kill(const QString& path)
{
    struct stat st;
    // Looks at the entry itself, so a link is deleted and not its target, and a dangling link can
    // be deleted too.
    if (!lstatPath(path, st))
        raiseMissingOr(errno, path);
    if (S_ISDIR(st.st_mode))
        throw VbError(ErrFileNotFound);
    if (::unlink(enc(path).constData()) != 0)
        raiseMissingOr(errno, path);
}

// Tries the strictest way first: a rename that refuses an existing target, then a hard link plus
// unlink, then a plain rename, and across file systems a copy plus unlink. The later ways are
// reached only when the error shows that the earlier one cannot work here.
void Name(const QString& oldPath, const QString& newPath)
{
    struct stat src, dst;
    if (!lstatPath(oldPath, src)) {
        if (errno == ENOENT || errno == ENOTDIR)
            throw VbError(ErrFileNotFound);
        raiseErrno(errno);
    }
    // lstat also finds a dangling link, so a new name taken by one counts as existing.
    if (lstatPath(newPath, dst))
        throw VbError(ErrFileExists);
    if (!isFolder(parentFolder(newPath)))
        throw VbError(ErrPathNotFound);

    const QByteArray from = enc(oldPath), to = enc(newPath);
    // The kernel refuses to replace an existing target, so a file that appears meanwhile is kept too.
    int r = ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE);
    if (r != 0 && (errno == EINVAL || errno == ENOSYS || errno == ENOTSUP)) {
        // File systems without no-replace renames: a hard link also refuses an existing target.
        if (!S_ISDIR(src.st_mode) && ::link(from.constData(), to.constData()) == 0) {
            if (::unlink(from.constData()) != 0) {
                // Saved because removing the new link can change errno. With that link gone, the
                // file is back under its old name alone.
                const int err = errno;
                ::unlink(to.constData());
                raiseErrno(err);
            }
            return;
        }
        if (errno == EEXIST)
            throw VbError(ErrFileExists);
        // A plain rename would replace an existing file silently, so the target is looked up once
        // more just before it.
        if (lstatPath(newPath, dst))
            throw VbError(ErrFileExists);
        r = ::rename(from.constData(), to.constData());
    }
    if (r == 0)
        return;
    const int err = errno;
    // The two paths lie on different file systems. Only a regular file is moved by copying;
    // folders, links and special files raise an error and stay where they are.
    if (err == EXDEV) {
        if (!S_ISREG(src.st_mode))
            throw VbError(ErrRenameDifferentDrive);
        copyFileNew(oldPath, newPath, src);
        // If the source cannot be deleted, the copy is removed, so a failed move does not leave
        // the file in both places.
        if (::unlink(from.constData()) != 0) {
            const int e2 = errno;
            ::unlink(to.constData());
            raiseErrno(e2);
        }
        return;
    }
    if (err == EEXIST || err == ENOTEMPTY)
        throw VbError(ErrFileExists);
    raiseErrno(err, err == ENOENT);
}

void ChDir(const QString& path)
{
    if (path.isEmpty())
        throw VbError(ErrPathNotFound);
    // The current folder belongs to the whole process: relative paths given to the other functions
    // here are resolved against it from now on.
    if (::chdir(enc(path).constData()) != 0)
        raiseErrno(errno, true);
}

QString CurDir()
{
    // Read as bytes: a folder whose name is not UTF-8 must come back as the same folder.
    std::vector<char> buf(4096);
    while (!::getcwd(buf.data(), buf.size())) {
        // ERANGE means the buffer is too small, so it doubles from 4096 bytes up to 2 MiB. Any
        // other error, or a path too long even for that, falls back to Qt's answer.
        if (errno != ERANGE || buf.size() > (1u << 20))
            return QDir::currentPath();
        buf.resize(buf.size() * 2);
    }
    return decodeFileName(QByteArray(buf.data()));
}

bool isFolder(const QString& path)
{
    struct stat st;
    return !path.isEmpty() && statPath(path, st) && S_ISDIR(st.st_mode);
}

bool fileExists(const QString& path)
{
    struct stat st;
    // True for devices and pipes as well; isRegularFile() is the stricter test.
    return !path.isEmpty() && statPath(path, st) && !S_ISDIR(st.st_mode);
}

QString joinPath(const QString& folder, const QString& name)
{
    if (folder.isEmpty())
        return name;
    // Leaves exactly one "/" at the joint: "a//" and "/b" give "a/b". For the root nothing is left
    // of the folder, and "/" with "b" gives "/b". An empty name leaves a "/" at the end.
    qsizetype end = folder.size();
    while (end > 0 && folder[end - 1] == QLatin1Char('/'))
        --end;
    qsizetype start = 0;
    while (start < name.size() && name[start] == QLatin1Char('/'))
        ++start;
    return folder.left(end) + QLatin1Char('/') + name.mid(start);
}

QString parentFolder(const QString& path)
{
    // Slashes at the end are skipped, as are repeated ones before the last part: "/a/b/" gives
    // "/a", "a//b" gives "a", "/a" and "/" give "/", and a bare "a" gives ".".
    qsizetype end = path.size();
    while (end > 1 && path[end - 1] == QLatin1Char('/'))
        --end;
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'), end - 1);
    if (slash < 0)
        return QStringLiteral(".");
    qsizetype cut = slash;
    while (cut > 0 && path[cut - 1] == QLatin1Char('/'))
        --cut;
    return cut == 0 ? QStringLiteral("/") : path.left(cut);
}

int openFileForReading(const QString& path, qint64& size, qint64 maxBytes)
{
    Fd fd(::open(enc(path).constData(), O_RDONLY | O_CLOEXEC));
    if (!fd.ok())
        raiseMissingOr(errno, path);
    struct stat st;
    if (::fstat(fd.get(), &st) != 0)
        raiseErrno(errno);
    if (S_ISDIR(st.st_mode))
        throw VbError(ErrPathFileAccess);
    if (st.st_size > maxBytes)
        throw VbError(ErrOutOfMemory);
    // -1 tells the caller that the size is unknown, as for a pipe or a device; the limit is then
    // enforced by readOpenFile() while it reads.
    size = S_ISREG(st.st_mode) ? qint64(st.st_size) : -1;
    // The descriptor now belongs to the caller, who must close it. On the error paths above, Fd
    // has closed it already.
    return fd.release();
}

QByteArray readFileBytes(const QString& path, qint64 maxBytes)
{
    qint64 size = -1;
    Fd fd(openFileForReading(path, size, maxBytes));
    return readOpenFile(fd.get(), size, maxBytes);
}

// Reads from the descriptor's current position to the end and leaves it open. The size only
// reserves memory; the loop trusts what read() returns, so a file that shrank or grew is still
// read to its real end.
QByteArray readOpenFile(int fd, qint64 size, qint64 maxBytes)
{
    QByteArray data;
    if (size >= 0)
        data.reserve(size);
    std::vector<char> buf(1 << 16);
    for (;;) {
        const ssize_t n = ::read(fd, buf.data(), buf.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            raiseErrno(errno);
        }
        if (n == 0)
            break;
        if (data.size() + n > maxBytes) // a special file without a size, or one that grew meanwhile
            throw VbError(ErrOutOfMemory);
        data.append(buf.data(), n);
    }
    return data;
}

void writeFileBytes(const QString& path, const QByteArray& data)
{
    if (path.isEmpty())
        throw VbError(ErrBadFileName);
    struct stat st;
    const bool existed = statPath(path, st);
    if (existed && S_ISDIR(st.st_mode))
        throw VbError(ErrPathFileAccess);
    if (!existed && !isFolder(parentFolder(path)))
        throw VbError(ErrPathNotFound);
    Fd fd(::open(enc(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (!fd.ok())
        raiseErrno(errno, errno == ENOENT);
    struct stat opened;
    // Asked of the opened descriptor, because the first lookup tells nothing about a file that did
    // not exist yet.
    const bool regular = ::fstat(fd.get(), &opened) == 0 && S_ISREG(opened.st_mode);
    auto fail = [&](int err) {
        fd.close();
        if (regular) // never remove a device or anything else that is not a plain file
            ::unlink(enc(path).constData());
        raiseErrno(err);
    };
    if (!writeAll(fd.get(), data.constData(), data.size()))
        fail(errno);
    // Closed by hand because the destructor would swallow the result. After a failure Fd holds -1,
    // so the second close in fail() does nothing.
    if (fd.close() != 0)
        fail(errno);
}

bool openForReading(QFile& f, const QString& path)
{
    const int fd = ::open(enc(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // The file is opened here and handed over as a descriptor, so the path goes through
    // encodeFileName() and names that are not UTF-8 work. On success the QFile closes the
    // descriptor.
    if (!f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        // Set after the close, which could overwrite it, so that errno describes the failure
        // whenever this function returns false.
        errno = EIO;
        return false;
    }
    return true;
}

bool isRegularFile(const QString& path)
{
    struct stat st;
    return statPath(path, st) && S_ISREG(st.st_mode);
}

} // namespace vb

/*
 * Keeps per-user settings as texts by section and key, in an INI file or in memory. Outside a
 * batch, a call on the file store locks one mutex, brings its cached copy up to date if the file's
 * stamp has changed, and looks names up ignoring case. A save or delete edits a second copy,
 * writes it beside the target and renames it into place; the cache takes it over only after that
 * succeeded. During a batch the changes gather in a pending copy until the outermost commit. The
 * process-wide store sits in a slot that tests can refill.
 */
#include "platform/SettingsStore.h"

#include "platform/IniText.h"
#include "platform/ServiceSlot.h"
#include "runtime/VbError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vedral {

// The file is our own small INI dialect rather than QSettings', whose escaping turns commas into lists,
// mangles "%" and "\" and matches keys by case. Lines: "[section]" and "key=value", the value being
// everything after the first unescaped "="; "\" escapes a line break ("\n", "\r"), NUL ("\0"), "\" itself,
// and in names "=", "]" and a leading "[", ";" or "#". Blank lines and ";"/"#" lines are skipped, and so is
// any line that is none of these, so a damaged file is read as far as it makes sense.

namespace {

// Ignores case without regard to the locale, so "Folder" and "FOLDER" are one name on every
// system.
bool same(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

struct Section {
    QString name;
    // The vector keeps the order of the file, which GetAllKeys returns and serialize writes back.
    std::vector<std::pair<QString, QString>> keys;

    // Null when the key is absent. The pointer leads into the vector, so it is invalid once a key
    // is added or erased.
    std::pair<QString, QString>* find(const QString& key)
    {
        for (auto& kv : keys)
            if (same(kv.first, key))
                return &kv;
        return nullptr;
    }
};

struct IniData {
    std::vector<Section> sections;

    // As with keys, the pointer lasts only until a section is added to the vector.
    Section* find(const QString& name)
    {
        for (Section& s : sections)
            if (same(s.name, name))
                return &s;
        return nullptr;
    }
};

// Makes any text fit on one line. With special '=', the key "a=b" becomes "a\=b", so the first
// bare "=" still ends the name. Values need no such care, because everything after that sign
// belongs to them. A section name passes ']' instead. The default special is the null character,
// which an earlier branch has already dealt with.
QString escaped(const QString& s, bool isName, QChar special = {})
{
    QString out;
    out.reserve(s.size() + 8);
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (c == u'\\')
            out += QLatin1String("\\\\");
        else if (c == u'\n')
            out += QLatin1String("\\n");
        else if (c == u'\r')
            out += QLatin1String("\\r");
        else if (c.unicode() == 0)
            out += QLatin1String("\\0");
        else if (isName && (c == special || (i == 0 && (c == u'[' || c == u';' || c == u'#'))))
            out += QLatin1Char('\\') + c;
        else
            out += c;
    }
    return out;
}

// Undoes escaped in one pass from the left, so an escaped backslash followed by "n" comes back as
// those two characters and not as a line break.
QString unescaped(QStringView s)
{
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        // A lone backslash at the very end has nothing to escape and is kept as it is.
        if (c != u'\\' || i + 1 == s.size()) {
            out += c;
            continue;
        }
        const QChar n = s.at(++i);
        if (n == u'n')
            out += QLatin1Char('\n');
        else if (n == u'r')
            out += QLatin1Char('\r');
        else if (n == u'0')
            out += QChar(0);
        else
            out += n;
    }
    return out;
}

// Steps over the character after each backslash: in "a\=b=c" the sign at index 2 is skipped and 4
// is returned. Gives -1 when the line has no bare "=".
qsizetype unescapedEquals(const QString& line)
{
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line.at(i) == u'\\')
            ++i;
        else if (line.at(i) == u'=')
            return i;
    }
    return -1;
}

// "[...]" whose final "]" is not escaped.
bool closesSection(const QString& line)
{
    if (line.size() < 2 || !line.endsWith(u']'))
        return false;
    qsizetype backslashes = 0;
    // An even run of backslashes before the "]" is made of escaped backslashes and leaves the
    // bracket bare; an odd run escapes it. So "[a\]" does not close and "[a\\]" does, with the
    // name "a\". The loop stops before the opening bracket.
    for (qsizetype i = line.size() - 2; i >= 1 && line.at(i) == u'\\'; --i)
        ++backslashes;
    return backslashes % 2 == 0;
}

// Comment lines and lines that make no sense leave no trace in the result, so the next write drops
// them from the file.
IniData parse(const QString& text)
{
    IniData data;
    Section* current = nullptr;
    for (const QString& line : ini::splitLines(text)) {
        if (line.trimmed().isEmpty() || line.startsWith(u';') || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[')) {
            current = nullptr;
            if (!closesSection(line))
                continue; // a damaged section line: its keys are skipped too
            const QString name = unescaped(QStringView(line).mid(1, line.size() - 2));
            // A section that appears twice is continued, not doubled: its later keys join the
            // first one.
            current = data.find(name);
            if (!current) {
                // The push may move the whole vector, so current is taken afresh from back() right
                // after it.
                data.sections.push_back({name, {}});
                current = &data.sections.back();
            }
            continue;
        }
        const qsizetype eq = unescapedEquals(line);
        if (eq < 0 || !current)
            continue;
        const QString key = unescaped(QStringView(line).left(eq));
        // The first occurrence of a key wins; a later duplicate, also one in another letter case,
        // is ignored.
        if (!current->find(key))
            current->keys.emplace_back(key, unescaped(QStringView(line).mid(eq + 1)));
    }
    return data;
}

// The inverse of parse: sections and keys in their stored order, with an empty line between
// sections, as UTF-8.
QByteArray serialize(const IniData& data)
{
    QString text;
    bool first = true;
    for (const Section& s : data.sections) {
        if (!first)
            text += QLatin1Char('\n');
        first = false;
        text += QLatin1Char('[') + escaped(s.name, true, u']') + QLatin1String("]\n");
        for (const auto& [k, v] : s.keys)
            text += escaped(k, true, u'=') + QLatin1Char('=') + escaped(v, false) + QLatin1Char('\n');
    }
    return text.toUtf8();
}

[[noreturn]] void fail(int err, const QString& path, bool isFolder = false)
{
    throw vb::VbError(vb::errnoToVb(err, isFolder), {}, path);
}

// Reads a whole file; false with errno set when it cannot (a folder counts as unreadable).
bool readWhole(const QString& path, QByteArray& out)
{
    // Plain system calls are used here so that errno tells the caller why the file could not be
    // read; it becomes the store's readError_.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st;
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        const int e = S_ISDIR(st.st_mode) ? EISDIR : errno;
        ::close(fd);
        errno = e;
        return false;
    }
    out.clear();
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int e = errno;
            ::close(fd);
            // close may change errno, so the cause of the failed read is put back after it.
            errno = e;
            return false;
        }
        if (n == 0)
            break;
        out.append(buf, n);
    }
    ::close(fd);
    return true;
}

// Creates the folder and its parents (mode 0700, as the desktop's config folders); throws when it cannot.
void makeFolders(const QString& folder)
{
    // Builds the path up from the root one part at a time, "/a", then "/a/b", so it expects an
    // absolute folder.
    const QStringList parts = QDir::cleanPath(folder).split(u'/', Qt::SkipEmptyParts);
    QString path;
    for (const QString& part : parts) {
        path += QLatin1Char('/') + part;
        const QByteArray p = QFile::encodeName(path);
        struct stat st;
        if (::stat(p.constData(), &st) == 0) {
            if (!S_ISDIR(st.st_mode))
                fail(ENOTDIR, folder, true);
            continue;
        }
        if (errno != ENOENT)
            fail(errno, folder, true);
        // EEXIST is no failure: another process may have made the folder between the stat and the
        // mkdir.
        if (::mkdir(p.constData(), 0700) != 0 && errno != EEXIST)
            fail(errno, folder, true);
    }
}

// The temporary files of a write are named "." + file name + "." + the writer's process id + "." + 6
// characters; one whose writer no longer runs was left by a write that was killed, and is removed.
void removeStrayTemporaries(const QString& folder, const QString& fileName)
{
    const QString prefix = QLatin1Char('.') + fileName + QLatin1Char('.');
    const QStringList names =
        QDir(folder).entryList({prefix + QLatin1String("*.??????")}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        bool ok = false;
        // For the file "V.ini" the prefix is ".V.ini."; from ".V.ini.4711.aB3xYz" that leaves
        // "4711.aB3xYz", whose first part is the process id 4711.
        const qint64 pid = name.mid(prefix.size()).section(QLatin1Char('.'), 0, 0).toLongLong(&ok);
        if (!ok || pid <= 0 || pid == qint64(::getpid()))
            continue;
        // Signal 0 sends nothing and only asks whether the process exists. Only ESRCH proves it
        // gone; a process of another user gives EPERM, and its file stays.
        if (::kill(pid_t(pid), 0) != 0 && errno == ESRCH)
            ::unlink(QFile::encodeName(folder + QLatin1Char('/') + name).constData());
    }
}

// Writes a temporary file beside the target and renames it over the target, so that a write that fails or
// is killed half-way leaves the previous file whole. A file the user made read-only is kept as it is.
void writeAtomically(QString path, const QByteArray& bytes)
{
    // A rename onto a symbolic link would replace the link itself, so the write goes to the file
    // it names, and the temporary file is made in that file's folder.
    const QFileInfo info(path);
    if (info.isSymLink())
        path = info.symLinkTarget();
    const QString folder = QFileInfo(path).absolutePath();
    makeFolders(folder);

    struct stat old;
    const bool exists = ::stat(QFile::encodeName(path).constData(), &old) == 0 && S_ISREG(old.st_mode);
    // The rename would replace it even so (and root may write anything): the mode is the user's word.
    if (exists) {
        if ((old.st_mode & 0222) == 0)
            fail(EACCES, path);
        if (::access(QFile::encodeName(path).constData(), W_OK) != 0)
            fail(errno, path);
    }
    removeStrayTemporaries(folder, QFileInfo(path).fileName());

    // The temporary file must lie in the target's folder, because rename works only within one
    // file system. mkostemp fills in the six X in place, so tmpl then holds the real name.
    QByteArray tmpl = QFile::encodeName(folder + QLatin1String("/.") + QFileInfo(path).fileName() + QLatin1Char('.') +
                                        QString::number(::getpid()) + QLatin1String(".XXXXXX"));
    const int fd = ::mkostemp(tmpl.data(), O_CLOEXEC);
    if (fd < 0)
        fail(errno, path);
    // Gives up after the file was created: closes and removes it, then throws through fail, so
    // code after a call to it is not reached.
    auto abandon = [&](int err) {
        ::close(fd);
        ::unlink(tmpl.constData());
        fail(err, path);
    };
    // mkostemp creates the file with mode 0600. An existing target passes its own mode on; a new
    // settings file stays readable by its owner alone.
    if (exists)
        ::fchmod(fd, old.st_mode & 07777);

    const char* p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        // write may take fewer bytes than asked, so p and left advance by what it really took.
        const ssize_t n = ::write(fd, p, size_t(std::min<qsizetype>(left, 65536)));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            abandon(errno);
        p += n;
        left -= n;
    }
    // The data must be on disk before the rename; otherwise a crash could leave the new name with
    // missing contents.
    if (::fsync(fd) != 0)
        abandon(errno);
    if (::close(fd) != 0) {
        const int e = errno;
        ::unlink(tmpl.constData());
        fail(e, path);
    }
    if (::rename(tmpl.constData(), QFile::encodeName(path).constData()) != 0) {
        const int e = errno;
        ::unlink(tmpl.constData());
        fail(e, path);
    }
    // Syncing the folder makes the rename itself durable. The new file is already in place, so a
    // failure here is not reported.
    const int dfd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
}

// The private helpers expect mutex_ to be held already. It is not recursive, so a helper that
// locked it again would hang.
class IniSettingsStore : public ISettingsStore {
public:
    explicit IniSettingsStore(QString file) : file_(std::move(file)) {}

    QString GetSetting(const QString& section, const QString& key, const QString& def) override
    {
        QMutexLocker lock(&mutex_);
        // A file that cannot be read leaves empty data, so the caller gets the default here, while
        // a save or delete throws.
        IniData& data = current();
        Section* s = data.find(section);
        auto* kv = s ? s->find(key) : nullptr;
        return kv ? kv->second : def;
    }

    void SaveSetting(const QString& section, const QString& key, const QString& value) override
    {
        QMutexLocker lock(&mutex_);
        const QString path = batchDepth_ ? batchPath_ : load();
        if (readError_) // never replace a file that we could not read with one that lacks its values
            fail(readError_, path);
        // Outside a batch this is a copy, so a failed write leaves data_ equal to the file. Inside
        // a batch the pending data is moved out and store puts it back.
        IniData next = batchDepth_ ? std::move(pending_) : data_;
        Section* s = next.find(section);
        if (!s) {
            next.sections.push_back({section, {}});
            s = &next.sections.back();
        }
        // An existing key keeps its first spelling and its place; only the value changes.
        if (auto* kv = s->find(key))
            kv->second = value;
        else
            s->keys.emplace_back(key, value);
        store(path, std::move(next));
    }

    void DeleteSetting(const QString& section, const QString& key) override
    {
        QMutexLocker lock(&mutex_);
        const QString path = batchDepth_ ? batchPath_ : load();
        if (readError_)
            fail(readError_, path);
        {
            // Checked before the pending data is moved out: a throw after the move would lose
            // everything the batch had gathered.
            Section* s = (batchDepth_ ? pending_ : data_).find(section);
            if (!s || !s->find(key))
                throw vb::VbError(vb::ErrInvalidCall);
        }
        IniData next = batchDepth_ ? std::move(pending_) : data_;
        Section* s = next.find(section);
        auto* kv = s->find(key);
        // find gives a pointer, erase needs an iterator; the distance from data() turns one into
        // the other.
        s->keys.erase(s->keys.begin() + (kv - s->keys.data()));
        store(path, std::move(next));
    }

    QStringList GetAllKeys(const QString& section) override
    {
        QMutexLocker lock(&mutex_);
        IniData& data = current();
        QStringList keys;
        if (Section* s = data.find(section))
            for (const auto& kv : s->keys)
                keys.append(kv.first);
        return keys;
    }

    void BeginBatch() override
    {
        QMutexLocker lock(&mutex_);
        // Only the outermost begin takes a snapshot and fixes the path. Until the end of the batch
        // neither reads nor saves look at the disk.
        if (batchDepth_++ == 0) {
            batchPath_ = load();
            pending_ = data_;
            batchDirty_ = false;
            batchAbandoned_ = false;
        }
    }

    void CommitBatch() override
    {
        QMutexLocker lock(&mutex_);
        // A commit without a batch does nothing, and an inner one only lowers the depth.
        if (batchDepth_ == 0 || --batchDepth_ > 0)
            return;
        // The batch is closed before the write, so if that throws, the gathered changes are gone
        // and the store again answers from data_.
        IniData next = std::move(pending_);
        pending_ = {};
        if (batchDirty_ && !batchAbandoned_)
            write(batchPath_, std::move(next));
    }

    void AbandonBatch() override
    {
        QMutexLocker lock(&mutex_);
        if (batchDepth_ == 0)
            return;
        // The mark outlives the inner batch: once any level is abandoned, the outermost commit
        // writes nothing at all.
        batchAbandoned_ = true;
        if (--batchDepth_ == 0)
            pending_ = {};
    }

private:
    // What reads see: the gathered values during a batch, else the file.
    IniData& current()
    {
        if (batchDepth_)
            return pending_;
        load();
        return data_;
    }

    // Inside a batch the change waits for the commit.
    void store(const QString& path, IniData next)
    {
        if (batchDepth_) {
            pending_ = std::move(next);
            batchDirty_ = true;
            return;
        }
        write(path, std::move(next));
    }

    // Brings data_ up to the file on disk (read again only when it changed) and returns the file's path.
    QString load()
    {
        // Looked up at each load, so with an empty file_ a changed XDG_CONFIG_HOME takes effect at
        // the next call outside a batch.
        const QString path = file_.isEmpty() ? defaultSettingsFile() : file_;
        // The stamp is taken before reading, so a change made during the read differs from it and
        // causes another read next time.
        const ini::FileStamp stamp = ini::stampOf(path);
        // After a read error the file is tried again at each call even with the same stamp.
        if (path == loadedPath_ && stamp == stamp_ && stamp.exists && !readError_)
            return path;
        loadedPath_ = path;
        stamp_ = stamp;
        data_ = {};
        readError_ = 0;
        if (!stamp.exists)
            return path;
        QByteArray bytes;
        if (!readWhole(path, bytes)) {
            readError_ = errno ? errno : EIO;
            return path;
        }
        data_ = parse(ini::decodeText(bytes));
        return path;
    }

    void write(const QString& path, IniData next)
    {
        // May throw; data_ and stamp_ are touched only afterwards and so still describe the old
        // file.
        writeAtomically(path, serialize(next));
        data_ = std::move(next);
        // With the new stamp the store does not read back its own write.
        stamp_ = ini::stampOf(path);
    }

    QMutex mutex_;
    QString file_, loadedPath_;
    ini::FileStamp stamp_;
    IniData data_;
    // An errno from the last load, 0 when the file was read or does not exist. Saves and deletes
    // refuse to work while it is set.
    int readError_ = 0;
    int batchDepth_ = 0;
    QString batchPath_;
    IniData pending_;
    bool batchDirty_ = false, batchAbandoned_ = false;
};

ServiceSlot<ISettingsStore>& slot()
{
    // The lambda is needed because makeIniSettingsStore takes a parameter, and its default value
    // is not part of the function's type.
    static ServiceSlot<ISettingsStore> s([] { return makeIniSettingsStore(); });
    return s;
}

// The stored spelling of a name that matches ignoring case, else the name itself.
template <class Map>
typename Map::iterator findIgnoringCase(Map& m, const QString& name)
{
    // An exact match wins over one that differs in case. Without either the result is end(), which
    // callers must test.
    auto it = m.find(name);
    if (it != m.end())
        return it;
    for (it = m.begin(); it != m.end(); ++it)
        if (same(it->first, name))
            return it;
    return m.end();
}

} // namespace

ISettingsStore& settingsStore() { return slot().get(); }
void setSettingsStore(std::unique_ptr<ISettingsStore> impl) { slot().set(std::move(impl)); }

std::unique_ptr<ISettingsStore> makeIniSettingsStore(const QString& file)
{
    return std::make_unique<IniSettingsStore>(file);
}

QString defaultSettingsFile()
{
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME counts as unset, as the XDG base directory rules require.
    if (config.isEmpty() || !QDir::isAbsolutePath(config))
        config = QDir::homePath() + QLatin1String("/.config");
    return QDir::cleanPath(config) + QLatin1String("/Vedral/Vedral.ini");
}

QString MemorySettingsStore::GetSetting(const QString& section, const QString& key, const QString& def)
{
    auto s = findIgnoringCase(data, section);
    if (s == data.end())
        return def;
    auto k = findIgnoringCase(s->second, key);
    return k == s->second.end() ? def : k->second;
}

void MemorySettingsStore::SaveSetting(const QString& section, const QString& key, const QString& value)
{
    // Counted down before anything is stored, so a save that fails this way changes nothing.
    if (failNextSaves > 0) {
        --failNextSaves;
        throw vb::VbError(vb::ErrPathFileAccess);
    }
    auto s = findIgnoringCase(data, section);
    if (s == data.end())
        s = data.emplace(section, std::map<QString, QString>{}).first;
    auto k = findIgnoringCase(s->second, key);
    if (k != s->second.end()) {
        k->second = value;
        return;
    }
    s->second.emplace(key, value);
    // Filed under the section's stored spelling, so "Main" and "MAIN" share one list. An
    // overwritten key returned earlier and keeps its place.
    order_[s->first].append(key);
}

void MemorySettingsStore::DeleteSetting(const QString& section, const QString& key)
{
    auto s = findIgnoringCase(data, section);
    if (s == data.end())
        throw vb::VbError(vb::ErrInvalidCall);
    auto k = findIgnoringCase(s->second, key);
    if (k == s->second.end())
        throw vb::VbError(vb::ErrInvalidCall);
    // Goes first, because k->first no longer exists after the erase.
    order_[s->first].removeAll(k->first);
    s->second.erase(k);
}

QStringList MemorySettingsStore::GetAllKeys(const QString& section)
{
    QStringList keys;
    auto s = findIgnoringCase(data, section);
    if (s == data.end())
        return keys;
    // Saved keys in their order, then any that a test put straight into `data`.
    for (const QString& k : order_[s->first])
        if (s->second.count(k) && !keys.contains(k))
            keys.append(k);
    for (const auto& kv : s->second)
        if (!keys.contains(kv.first))
            keys.append(kv.first);
    return keys;
}

} // namespace vedral

/*
 * Makes the program the default for an extension's MIME types by editing two text files, the
 * user's mimeapps.list and the program's desktop entry. Each is read into a list of lines, changed
 * in memory and written back whole. Linking adds the types to the desktop entry, notes every
 * default it replaces in the settings and then puts the program in its place. Restoring reverses
 * this, but only for types whose default is still ours. The path in the Exec line may be that of a
 * symbolic link, when the real path has characters that would need quoting.
 */
#include "associations/DesktopMime.h"
#include "platform/ServiceSlot.h"
#include "platform/SettingsStore.h"
#include "runtime/VbError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QSaveFile>
#include <cstdio>
#include <map>
#include <optional>

namespace vedral {

namespace {

const QString kSection = QStringLiteral("Default Applications");

// An empty variable counts as unset: with no XDG_CONFIG_HOME and the home folder /home/u, the
// result is /home/u/.config.
QString xdgHome(const char* var, const char* fallback)
{
    QString base = qEnvironmentVariable(var);
    if (base.isEmpty())
        base = QDir::homePath() + QLatin1Char('/') + QLatin1String(fallback);
    return base;
}

QStringList readLines(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromUtf8(f.readAll());
    // The final newline ends the last line and starts no new one: "a\nb\n" gives two lines, not
    // three. writeLines puts it back.
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text.isEmpty() ? QStringList{} : text.split(QLatin1Char('\n'));
}

bool writeLines(const QString& file, const QStringList& lines)
{
    if (!QDir().mkpath(QFileInfo(file).path()))
        return false;
    // The text goes to a temporary file that commit renames over the old one, so a failed write
    // leaves the old file whole. commit also reports an earlier write error, which is why the
    // result of write is not tested.
    QSaveFile f(file);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write((lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
    return f.commit();
}

bool isHeader(const QString& line) { return line.trimmed().startsWith(QLatin1Char('[')); }

// The lines of one section of a desktop-style key file, from its header (exclusive) to the next header.
std::pair<int, int> sectionRange(const QStringList& lines, const QString& section)
{
    // The name must match exactly, case included, and only the first section of that name is used.
    const QString header = QLatin1Char('[') + section + QLatin1Char(']');
    for (int i = 0; i < lines.size(); ++i)
        if (lines[i].trimmed() == header) {
            // For the lines "[A]", "x=1", "", "[B]", section A gives {1, 3}: the blank line
            // belongs to it, the next header does not.
            int end = i + 1;
            while (end < lines.size() && !isHeader(lines[end]))
                ++end;
            return {i + 1, end};
        }
    // Tells findKey and setEntry that the section is missing.
    return {-1, -1};
}

int findKey(const QStringList& lines, std::pair<int, int> range, const QString& key)
{
    // The test i >= 0 ends the loop at once for the {-1, -1} of a missing section.
    for (int i = range.first; i >= 0 && i < range.second; ++i) {
        const int eq = lines[i].indexOf(QLatin1Char('='));
        // Lines without "=" or with nothing before it are passed over, and the first match wins. A
        // commented "#k=v" has the key "#k", so it does not match "k".
        if (eq > 0 && lines[i].left(eq).trimmed() == key)
            return i;
    }
    return -1;
}

QString entry(const QStringList& lines, const QString& section, const QString& key)
{
    const int i = findKey(lines, sectionRange(lines, section), key);
    // Cut at the first "=", so the value may hold more of them. A missing entry and an empty one
    // both give "".
    return i < 0 ? QString() : lines[i].mid(lines[i].indexOf(QLatin1Char('=')) + 1).trimmed();
}

// Sets the entry, or removes it when value is nullopt; the section is added when missing.
void setEntry(QStringList& lines, const QString& section, const QString& key, const std::optional<QString>& value)
{
    auto range = sectionRange(lines, section);
    const int i = findKey(lines, range, key);
    if (!value) {
        if (i >= 0)
            lines.removeAt(i);
        return;
    }
    const QString line = key + QLatin1Char('=') + *value;
    if (i >= 0) {
        lines[i] = line;
        return;
    }
    // A new section at the end of the file gets a blank line before it, unless the file is empty
    // or already ends in one.
    if (range.first < 0) {
        if (!lines.isEmpty() && !lines.last().trimmed().isEmpty())
            lines << QString();
        lines << QLatin1Char('[') + section + QLatin1Char(']');
        // An empty range just behind the new header, so that the insert below lands there.
        range = {lines.size(), lines.size()};
    }
    // After the section's last entry, before any blank lines that separate it from the next one.
    int at = range.second;
    // With "[A]", "x=1", "", "[B]" the range is {1, 3}; the position moves from 3 back to 2, and
    // the new line goes between "x=1" and the blank one.
    while (at > range.first && lines[at - 1].trimmed().isEmpty())
        --at;
    lines.insert(at, line);
}

// Only the first program in the list counts: "vedral.desktop;a.desktop;" is ours,
// "a.desktop;vedral.desktop;" is not.
bool isOurs(const QString& value)
{
    return value.split(QLatin1Char(';'), Qt::SkipEmptyParts).value(0).trimmed() == QLatin1String(DesktopEntryId);
}

// Backups as "type=previous|type=previous".
std::map<QString, QString> parseBackup(const QString& text)
{
    std::map<QString, QString> m;
    for (const QString& pair : text.split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
        const int eq = pair.indexOf(QLatin1Char('='));
        // A pair with nothing after "=" is kept: "image/png=" records that the type had no default
        // before.
        if (eq > 0)
            m[pair.left(eq)] = pair.mid(eq + 1);
    }
    return m;
}

QString joinBackup(const std::map<QString, QString>& m)
{
    QStringList out;
    for (const auto& [type, prev] : m)
        out << type + QLatin1Char('=') + prev;
    return out.join(QLatin1Char('|'));
}

// Characters that make an Exec argument need quotes (desktop-entry rules); "%" is a field code's start.
bool isReservedInExec(QChar c) { return QStringLiteral(" \t\n\"'\\><~|&;$*?#()`").contains(c); }

// "%" counts here although it needs no quotes, because it would have to be written doubled.
bool needsEscaping(const QString& program)
{
    for (QChar c : program)
        if (isReservedInExec(c) || c == QLatin1Char('%') || c < QLatin1Char(' '))
            return true;
    return false;
}

// The key file's own escapes, applied after the quoting rules.
QString escapedValue(const QString& v)
{
    QString out;
    for (QChar c : v) {
        // This also doubles the backslashes that the quoting added: \$ becomes \\$ in the file.
        if (c == QLatin1Char('\\'))
            out += QLatin1String("\\\\");
        else if (c == QLatin1Char('\n'))
            out += QLatin1String("\\n");
        else if (c == QLatin1Char('\t'))
            out += QLatin1String("\\t");
        else if (c == QLatin1Char('\r'))
            out += QLatin1String("\\r");
        else
            out += c;
    }
    return out;
}

// Empty until setDesktopEntryProgram is called; the running executable is then used.
QString g_entryProgram;

QString entryProgram() { return g_entryProgram.isEmpty() ? QCoreApplication::applicationFilePath() : g_entryProgram; }

// xdg-open under a plain window manager takes the Exec line's first word as it stands (no quotes removed, no
// "%%" undone): a program path that needs either is reached through a link of our own in the data folder.
QString launcherOf(const QString& program)
{
    if (!needsEscaping(program))
        return program;
    const QString folder = xdgHome("XDG_DATA_HOME", ".local/share") + QStringLiteral("/Vedral");
    const QString link = folder + QStringLiteral("/vedral");
    // The link is of no use if its own path needs quoting, as with a space in the home folder. The
    // program's path is then returned and desktopExecLine quotes it.
    if (needsEscaping(link) || !QDir().mkpath(folder))
        return program;
    // A link that already points to the program is reused as it is.
    if (QFileInfo(link).symLinkTarget() == program)
        return link;
    // Made beside it and renamed over it, so that an earlier link is replaced whole.
    const QString temp = link + QStringLiteral(".new");
    // QFile::link fails when the name is taken, so a leftover of an interrupted run has to go
    // first.
    QFile::remove(temp);
    if (!QFile::link(program, temp))
        return program;
    // The system's rename replaces an existing link in one step, whereas QFile::rename refuses
    // when the target exists.
    if (::rename(QFile::encodeName(temp).constData(), QFile::encodeName(link).constData()) != 0) {
        QFile::remove(temp);
        return program;
    }
    return link;
}

QString execLine() { return desktopExecLine(launcherOf(entryProgram())); }

// The desktop entry, with the MIME types it is the default for changed by `add` and `remove`.
void updateDesktopEntry(const QStringList& add, const QStringList& remove)
{
    const QString file = desktopEntryFile();
    // Only the MimeType list is carried over from the existing entry; the other lines are written
    // anew each time, so a changed program path reaches the Exec line as well.
    const QStringList old = readLines(file);
    QStringList types = entry(old, QStringLiteral("Desktop Entry"), QStringLiteral("MimeType"))
                            .split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString& t : add)
        if (!types.contains(t))
            types << t;
    for (const QString& t : remove)
        types.removeAll(t);
    QStringList lines = {
        QStringLiteral("[Desktop Entry]"),
        QStringLiteral("Type=Application"),
        QStringLiteral("Name=Vedral"),
        QStringLiteral("GenericName=Image viewer and movie player"),
        QStringLiteral("Comment=View pictures and play movies"),
        execLine(),
        QStringLiteral("Icon=vedral"),
        QStringLiteral("Terminal=false"),
        QStringLiteral("Categories=Graphics;AudioVideo;Viewer;"),
    };
    // The key is left out when no type remains. Otherwise each type ends in a semicolon, as in
    // "MimeType=image/png;image/gif;".
    if (!types.isEmpty())
        lines << QStringLiteral("MimeType=") + types.join(QLatin1Char(';')) + QLatin1Char(';');
    writeLines(file, lines);
}

// Upper case makes "jpg" and "JPG" share the one backup MimeJPG.
QString backupKey(const QString& ext) { return QStringLiteral("Mime") + ext.toUpper(); }

// Holds no state: each call reads the files and the settings again, so changes made by other
// programs in between are seen.
class RealDesktopMime : public IDesktopMime {
public:
    void link(const QString& ext) override
    {
        const QStringList types = mimeTypesForExtension(ext);
        // An extension without a known type leaves both files and the backup untouched.
        if (types.isEmpty())
            return;
        updateDesktopEntry(types, {});
        QStringList lines = readLines(mimeAppsListFile());
        std::map<QString, QString> backup = readBackup(ext);
        bool backupChanged = false;
        for (const QString& t : types) {
            const QString current = entry(lines, kSection, t);
            // A default of our own is the earlier link's: the backup of that link stays.
            if (!isOurs(current) && (!backup.count(t) || backup[t] != current)) {
                // An empty current default is recorded too. A restore does not clear the backup,
                // so one left from an earlier link is replaced here when the default has changed
                // since.
                backup[t] = current;
                backupChanged = true;
            }
            setEntry(lines, kSection, t, QString::fromLatin1(DesktopEntryId));
        }
        // Saved before the list is written: a stop between the two steps still leaves the old
        // default in the list.
        if (backupChanged)
            saveBackup(ext, backup);
        writeLines(mimeAppsListFile(), lines);
    }

    void restore(const QString& ext) override
    {
        const QStringList types = mimeTypesForExtension(ext);
        if (types.isEmpty())
            return;
        QStringList lines = readLines(mimeAppsListFile());
        std::map<QString, QString> backup = readBackup(ext);
        bool changed = false;
        for (const QString& t : types) {
            // A default that the user has since given to another program is left alone.
            if (!isOurs(entry(lines, kSection, t)))
                continue;
            const QString prev = backup.count(t) ? backup[t] : QString();
            // With no earlier default, recorded as empty or not recorded, nullopt makes setEntry
            // drop the line.
            setEntry(lines, kSection, t, prev.isEmpty() ? std::nullopt : std::optional<QString>(prev));
            changed = true;
        }
        if (changed)
            writeLines(mimeAppsListFile(), lines);
        // Runs even when no default was ours, so the desktop entry stops offering these types in
        // any case.
        updateDesktopEntry({}, types);
    }

private:
    static std::map<QString, QString> readBackup(const QString& ext)
    {
        return parseBackup(settingsStore().GetSetting(QStringLiteral("RegBak"), backupKey(ext), QString()));
    }
    static void saveBackup(const QString& ext, const std::map<QString, QString>& backup)
    {
        try {
            settingsStore().SaveSetting(QStringLiteral("RegBak"), backupKey(ext), joinBackup(backup));
        } catch (const vb::VbError&) {
            // Without its backup the restore removes our default instead of putting the old one back.
        }
    }
};

ServiceSlot<IDesktopMime>& slot()
{
    static ServiceSlot<IDesktopMime> s([] { return makeRealDesktopMime(); });
    return s;
}

} // namespace

IDesktopMime& desktopMime() { return slot().get(); }
void setDesktopMime(std::unique_ptr<IDesktopMime> impl) { slot().set(std::move(impl)); }
std::unique_ptr<IDesktopMime> makeRealDesktopMime() { return std::make_unique<RealDesktopMime>(); }

QStringList mimeTypesForExtension(const QString& ext)
{
    QStringList out;
    const QMimeDatabase db;
    // The made-up name is matched by its pattern alone and no such file has to exist: "JPG" asks
    // for "x.jpg" and finds image/jpeg. The default type, which stands for unknown data, is left
    // out.
    for (const QMimeType& t : db.mimeTypesForFileName(QStringLiteral("x.") + ext.toLower()))
        if (t.isValid() && !t.isDefault() && !out.contains(t.name()))
            out << t.name();
    return out;
}

QString desktopExecLine(const QString& program)
{
    QString arg;
    bool quote = false;
    // The whole path is scanned first, since one reserved character anywhere puts the entire
    // argument in quotes. "%" alone does not: /a%b becomes Exec=/a%%b %f.
    for (QChar c : program)
        quote = quote || isReservedInExec(c) || c < QLatin1Char(' ');
    for (QChar c : program) {
        if (c == QLatin1Char('%'))
            arg += QLatin1String("%%");
        else if (quote &&
                 (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\')))
            arg += QLatin1Char('\\') + c;
        else
            arg += c;
    }
    if (quote)
        arg = QLatin1Char('"') + arg + QLatin1Char('"');
    // The path /a b/$c is quoted as "/a b/\$c", and the key file's escapes then make the line
    // Exec="/a b/\\$c" %f. The field code stays outside the quotes so that it is still replaced by
    // the file.
    return QStringLiteral("Exec=") + escapedValue(arg) + QStringLiteral(" %f");
}

// Writes nothing itself; the path reaches the desktop entry the next time a link or restore
// rewrites it.
void setDesktopEntryProgram(const QString& path) { g_entryProgram = path; }

QString mimeAppsListFile() { return xdgHome("XDG_CONFIG_HOME", ".config") + QStringLiteral("/mimeapps.list"); }

QString desktopEntryFile()
{
    return xdgHome("XDG_DATA_HOME", ".local/share") + QStringLiteral("/applications/") +
           QString::fromLatin1(DesktopEntryId);
}

} // namespace vedral

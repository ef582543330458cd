/*
 * Sets the desktop's picture through whichever outside command the running desktop understands,
 * and can put the old one back. A set copies the picture into the program's own folder, records
 * the desktop's previous values once, hands the copy to the chosen backend and then clears older
 * copies. Restore rebuilds the backend by the name in the record, so it does not depend on the
 * desktop running now. Backends turn their settings into key and value pairs that their own
 * restore() understands, and they run their commands through one helper with a time limit.
 */
#include "platform/Wallpaper.h"

#include "platform/MessageBoxes.h"
#include "platform/ServiceSlot.h"
#include "runtime/FileSystem.h"
#include "runtime/Picture.h"
#include "runtime/VbError.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>

namespace vedral {

namespace {

// run() grants this once for the start and again for the finish, so at 5000 ms one command can
// hold its caller for about 10 seconds, plus up to a second after a kill.
int commandTimeoutMs = 5000;

// The function may be empty when no language was set, so a caller has to test it before calling
// it.
std::function<QString()>& wallpaperLanguage()
{
    static std::function<QString()> f;
    return f;
}

// The prefix is also how our own pictures are recognised: removeCopiesExcept() deletes by it and
// remember() refuses to record a value that contains it. The record's name must not begin with it,
// or the cleanup would delete the record.
const QString CopyPrefix = QStringLiteral("wallpaper-");
const QString RecordName = QStringLiteral("previous-wallpaper.ini");

struct RunResult {
    bool ok = false;
    QString out;
    QString error;
};

// One outside command as an argument list, never through a shell, killed when it overstays.
RunResult run(const QString& program, const QStringList& args)
{
    RunResult r;
    const QString exe = QStandardPaths::findExecutable(program);
    if (exe.isEmpty()) {
        r.error = program + QStringLiteral(" was not found");
        return r;
    }
    QProcess p;
    p.setProgram(exe);
    p.setArguments(args);
    // A command that reads its input meets the end of file at once instead of waiting for the time
    // limit.
    p.setStandardInputFile(QProcess::nullDevice());
    p.start();
    if (!p.waitForStarted(commandTimeoutMs)) {
        r.error = program + QStringLiteral(" could not be started");
        return r;
    }
    if (!p.waitForFinished(commandTimeoutMs)) {
        p.kill();
        // Gives the killed process up to a second to end and be collected before p is destroyed.
        p.waitForFinished(1000);
        r.error = program + QStringLiteral(" did not answer in time");
        return r;
    }
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    // The exit code means something only after a normal exit, so a crash is tested for first.
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        const QString why = QString::fromUtf8(p.readAllStandardError()).trimmed();
        r.error = program + QStringLiteral(" failed") + (why.isEmpty() ? QString() : QStringLiteral(": ") + why);
        return r;
    }
    r.ok = true;
    return r;
}

// Touches error only on failure and *out only on success, so a caller can pass the same error
// string to a row of commands.
bool runOk(const QString& program, const QStringList& args, QString& error, QString* out = nullptr)
{
    const RunResult r = run(program, args);
    if (!r.ok) {
        error = r.error;
        return false;
    }
    if (out)
        *out = r.out;
    return true;
}

QString configHome()
{
    const QString x = qEnvironmentVariable("XDG_CONFIG_HOME");
    return x.isEmpty() ? QDir::homePath() + QStringLiteral("/.config") : x;
}

// --- GNOME and its relatives, Cinnamon, MATE: gsettings ---

class GsettingsBackend : public IWallpaperBackend {
public:
    // uriKeys take a file URI, fileKeys a plain path.
    GsettingsBackend(QString name, QString schema, QStringList uriKeys, QStringList fileKeys)
        : name_(std::move(name)), schema_(std::move(schema)), uriKeys_(std::move(uriKeys)),
          fileKeys_(std::move(fileKeys))
    {
    }
    QString name() const override { return name_; }

    bool read(WallpaperValues& values, QString& error) override
    {
        // The order matters: index 0 is the key that must exist. That is picture-uri where there
        // are URI keys, and the first file key where there are none, as for MATE.
        const QStringList keys = uriKeys_ + fileKeys_ + QStringList{QStringLiteral("picture-options")};
        for (int i = 0; i < keys.size(); ++i) {
            QString out;
            QString why;
            if (!runOk(QStringLiteral("gsettings"), {QStringLiteral("get"), schema_, keys[i]}, why, &out)) {
                // Only the first key must be there (older GNOME has no dark picture).
                if (i == 0) {
                    error = why;
                    return false;
                }
                continue;
            }
            // Trimming takes off the line end but leaves the GVariant quotes, as in 'zoom', so
            // restore() can hand the text back unchanged.
            values.append({keys[i], out.trimmed()});
        }
        return true;
    }

    bool set(const QString& file, QString& error) override
    {
        // Only the first URI key decides the result: on GNOME picture-uri must succeed, while a
        // failing picture-uri-dark is passed over.
        for (int i = 0; i < uriKeys_.size(); ++i) {
            QString why;
            const bool ok = runOk(QStringLiteral("gsettings"),
                                  {QStringLiteral("set"), schema_, uriKeys_[i], gvariantString(fileUri(file))}, why);
            if (!ok && i == 0) {
                error = why;
                return false;
            }
        }
        // Unlike the later URI keys, a plain path key that fails ends the set with its error.
        for (const QString& key : fileKeys_)
            if (!runOk(QStringLiteral("gsettings"), {QStringLiteral("set"), schema_, key, gvariantString(file)}, error))
                return false;
        // A desktop told to show no picture would not show ours.
        QString options, why;
        // The text is compared with its quotes because gsettings prints strings that way. The
        // picture is already set here, so a failure of either command is ignored.
        if (runOk(QStringLiteral("gsettings"), {QStringLiteral("get"), schema_, QStringLiteral("picture-options")}, why,
                  &options) &&
            options.trimmed() == QLatin1String("'none'"))
            runOk(QStringLiteral("gsettings"),
                  {QStringLiteral("set"), schema_, QStringLiteral("picture-options"), QStringLiteral("'zoom'")}, why);
        return true;
    }

    bool restore(const WallpaperValues& values, QString& error) override
    {
        // One failing key does not stop the others from being put back. The error kept is that of
        // the last failure, and the false result makes Restore() keep its record for another try.
        bool ok = true;
        for (const auto& [key, value] : values) {
            // The values are gsettings' own output: GVariant text of the key's type.
            QString why;
            if (!runOk(QStringLiteral("gsettings"), {QStringLiteral("set"), schema_, key, value}, why)) {
                ok = false;
                error = why;
            }
        }
        return ok;
    }

private:
    QString name_, schema_;
    QStringList uriKeys_, fileKeys_;
};

// --- Xfce: xfconf, every monitor and workspace ---

class XfceBackend : public IWallpaperBackend {
public:
    QString name() const override { return QStringLiteral("xfce"); }

    bool read(WallpaperValues& values, QString& error) override
    {
        QStringList props;
        if (!listProps(props, error))
            return false;
        // A property that cannot be read fails the whole read, and remember() then writes no
        // record rather than a partial one.
        for (const QString& p : props) {
            QString out;
            if (!runOk(QStringLiteral("xfconf-query"), {channel(), QStringLiteral("--property=") + p}, error, &out))
                return false;
            // Only the line end is cut, not every blank as trimmed() would do, because a path may
            // begin or end with a space.
            if (out.endsWith(QLatin1Char('\n')))
                out.chop(1);
            values.append({p, out});
        }
        if (props.isEmpty()) // nothing there yet: a restore resets what the set creates
            values.append({fallbackProp(), QString()});
        return true;
    }

    bool set(const QString& file, QString& error) override
    {
        QStringList props;
        if (!listProps(props, error))
            return false;
        // With no picture property yet there is nothing to overwrite, so one is created, and
        // creating needs the value's type. It is the same property that read() lists with an empty
        // value in this case.
        if (props.isEmpty())
            return runOk(QStringLiteral("xfconf-query"),
                         {channel(), QStringLiteral("--property=") + fallbackProp(), QStringLiteral("--create"),
                          QStringLiteral("--type=string"), QStringLiteral("--set=") + file},
                         error);
        // The monitors and workspaces are set one after another, and the first failure ends the
        // loop.
        for (const QString& p : props)
            if (!runOk(QStringLiteral("xfconf-query"),
                       {channel(), QStringLiteral("--property=") + p, QStringLiteral("--set=") + file}, error))
                return false;
        return true;
    }

    bool restore(const WallpaperValues& values, QString& error) override
    {
        bool ok = true;
        for (const auto& [prop, value] : values) {
            QString why;
            // An empty value stands for a property that had no picture, so it is reset instead of
            // being set to an empty path.
            const QStringList args =
                value.isEmpty()
                    ? QStringList{channel(), QStringLiteral("--property=") + prop, QStringLiteral("--reset")}
                    : QStringList{channel(), QStringLiteral("--property=") + prop, QStringLiteral("--set=") + value};
            if (!runOk(QStringLiteral("xfconf-query"), args, why)) {
                ok = false;
                error = why;
            }
        }
        return ok;
    }

private:
    static QString channel() { return QStringLiteral("--channel=xfce4-desktop"); }
    static QString fallbackProp() { return QStringLiteral("/backdrop/screen0/monitor0/workspace0/last-image"); }
    // Finds the picture properties among everything in the channel. For example
    // /backdrop/screen0/monitor0/workspace0/last-image is kept, while a name ending in
    // /image-style is not. An empty list with a true result means that no picture was set yet,
    // which both callers treat as a case of its own.
    static bool listProps(QStringList& props, QString& error)
    {
        QString out;
        if (!runOk(QStringLiteral("xfconf-query"), {channel(), QStringLiteral("--list")}, error, &out))
            return false;
        for (const QString& line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            const QString p = line.trimmed();
            if (p.startsWith(QLatin1String("/backdrop/")) &&
                (p.endsWith(QLatin1String("/last-image")) || p.endsWith(QLatin1String("/image-path"))))
                props << p;
        }
        return true;
    }
};

// --- KDE Plasma: the shell's scripting interface over D-Bus ---

class KdeBackend : public IWallpaperBackend {
public:
    QString name() const override { return QStringLiteral("kde"); }

    bool read(WallpaperValues& values, QString& error) override
    {
        // Prints one line per desktop: the plugin and its image, both percent-encoded and parted
        // by a space. A path such as "/a b.png" comes out as "%2Fa%20b.png", so blanks or line
        // ends in a value cannot upset the splitting below. The config group has to be chosen
        // before readConfig(), which reads from the current group.
        const QString script = QStringLiteral(
            "var all = desktops(); var out = [];"
            "for (var i = 0; i < all.length; i++) { var d = all[i];"
            " d.currentConfigGroup = [\"Wallpaper\", \"org.kde.image\", \"General\"];"
            " out.push(encodeURIComponent(d.wallpaperPlugin) + \" \" + encodeURIComponent(d.readConfig(\"Image\"))); }"
            "print(out.join(\"\\n\"));");
        QString out;
        if (!evaluate(script, error, &out))
            return false;
        for (const QString& line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            const QStringList parts = line.trimmed().split(QLatin1Char(' '));
            // value() gives an empty string for a missing part, so a line without an image still
            // makes a pair and keeps its place in the list, on which restore() relies.
            values.append({QUrl::fromPercentEncoding(parts.value(0).toUtf8()),
                           QUrl::fromPercentEncoding(parts.value(1).toUtf8())});
        }
        return true;
    }

    bool set(const QString& file, QString& error) override
    {
        // The plugin is switched first, because a desktop showing a slide show or a plain colour
        // would not use the Image entry of org.kde.image. scriptString() supplies the quotes
        // around the address, so %1 stands bare.
        const QString script = QStringLiteral("var all = desktops();"
                                              "for (var i = 0; i < all.length; i++) { var d = all[i];"
                                              " d.wallpaperPlugin = \"org.kde.image\";"
                                              " d.currentConfigGroup = [\"Wallpaper\", \"org.kde.image\", \"General\"];"
                                              " d.writeConfig(\"Image\", %1); }")
                                   .arg(scriptString(fileUri(file)));
        return evaluate(script, error);
    }

    bool restore(const WallpaperValues& values, QString& error) override
    {
        // Builds two script arrays in the recorded order, since the pairs are matched to the
        // desktops by position and not by an id.
        QString plugins, images;
        for (const auto& [plugin, image] : values) {
            plugins += (plugins.isEmpty() ? QString() : QStringLiteral(", ")) + scriptString(plugin);
            images += (images.isEmpty() ? QString() : QStringLiteral(", ")) + scriptString(image);
        }
        // The loop stops at the shorter list: with three recorded pairs and two desktops the third
        // pair is unused, and a desktop added since keeps its present picture. Both arrays go in
        // with one arg() call, so text put in for %1 is not searched for %2.
        const QString script =
            QStringLiteral("var plugins = [%1]; var images = [%2]; var all = desktops();"
                           "for (var i = 0; i < all.length && i < plugins.length; i++) { var d = all[i];"
                           " d.wallpaperPlugin = plugins[i];"
                           " d.currentConfigGroup = [\"Wallpaper\", \"org.kde.image\", \"General\"];"
                           " d.writeConfig(\"Image\", images[i]); }")
                .arg(plugins, images);
        return evaluate(script, error);
    }

private:
    // Takes the first name that is installed. The names are the same four that
    // chooseWallpaperBackend() tests, so the two lists must stay in step. With none installed the
    // plain name is returned, and run() then reports it as not found.
    static QString qdbus()
    {
        for (const char* n : {"qdbus6", "qdbus", "qdbus-qt6", "qdbus-qt5"})
            if (!QStandardPaths::findExecutable(QString::fromLatin1(n)).isEmpty())
                return QString::fromLatin1(n);
        return QStringLiteral("qdbus");
    }
    static bool evaluate(const QString& script, QString& error, QString* out = nullptr)
    {
        return runOk(qdbus(),
                     {QStringLiteral("org.kde.plasmashell"), QStringLiteral("/PlasmaShell"),
                      QStringLiteral("org.kde.PlasmaShell.evaluateScript"), script},
                     error, out);
    }
};

// --- LXDE and LXQt: the desktop's file manager ---

class PcmanfmBackend : public IWallpaperBackend {
public:
    // configRel is a path below configHome(). The key is compared with its case, which differs
    // between the two managers: "wallpaper" for pcmanfm and "Wallpaper" for pcmanfm-qt.
    PcmanfmBackend(QString name, QString program, QString configRel, QString key)
        : name_(std::move(name)), program_(std::move(program)), configRel_(std::move(configRel)), key_(std::move(key))
    {
    }
    QString name() const override { return name_; }

    bool read(WallpaperValues& values, QString&) override
    {
        // The manager keeps the picture in its own configuration; a missing file means none.
        QFile f(configHome() + QLatin1Char('/') + configRel_);
        QString value;
        if (f.open(QIODevice::ReadOnly))
            for (const QByteArray& raw : f.readAll().split('\n')) {
                const QString line = QString::fromUtf8(raw).trimmed();
                // The value is everything after the first '=', so "wallpaper=/a=b.png" gives
                // "/a=b.png". Section headings are not looked at, and when the key occurs more
                // than once the last line wins.
                if (line.section(QLatin1Char('='), 0, 0).trimmed() == key_)
                    value = line.section(QLatin1Char('='), 1).trimmed();
            }
        values.append({key_, value});
        return true;
    }
    bool set(const QString& file, QString& error) override
    {
        return runOk(program_, {QStringLiteral("--set-wallpaper=") + file}, error);
    }
    bool restore(const WallpaperValues& values, QString& error) override
    {
        // An empty value means that no earlier picture was found, so there is nothing to hand to
        // the manager and the restore still counts as done.
        for (const auto& [key, value] : values)
            if (!value.isEmpty() && !runOk(program_, {QStringLiteral("--set-wallpaper=") + value}, error))
                return false;
        return true;
    }

private:
    QString name_, program_, configRel_, key_;
};

// --- No desktop of its own: feh or xwallpaper on the root window ---

class RootWindowBackend : public IWallpaperBackend {
public:
    // The one string is both the command to run and the name stored in the record, so
    // wallpaperBackendNamed() has to accept it.
    explicit RootWindowBackend(QString program) : program_(std::move(program)) {}
    QString name() const override { return program_; }

    bool read(WallpaperValues& values, QString&) override
    {
        // feh writes the command it last ran to ~/.fehbg; its last quoted word is the picture.
        QString previous;
        if (program_ == QLatin1String("feh")) {
            QFile f(QDir::homePath() + QStringLiteral("/.fehbg"));
            if (f.open(QIODevice::ReadOnly)) {
                const QString text = QString::fromUtf8(f.readAll());
                const qsizetype end = text.lastIndexOf(QLatin1Char('\''));
                // The search for the opening quote starts left of the closing one: in "feh
                // --bg-fill '/p/a.png'" it yields /p/a.png. A closing quote at position 0 is left
                // out because end - 1 would be -1, which Qt takes as a search from the end of the
                // text.
                const qsizetype begin = end > 0 ? text.lastIndexOf(QLatin1Char('\''), end - 1) : -1;
                if (begin >= 0)
                    previous = text.mid(begin + 1, end - begin - 1);
            }
        }
        values.append({QStringLiteral("file"), previous});
        return true;
    }
    bool set(const QString& file, QString& error) override { return runOk(program_, args(file), error); }
    bool restore(const WallpaperValues& values, QString& error) override
    {
        // Only an absolute path is put back. The empty value that read() gives for xwallpaper, or
        // for feh without a usable ~/.fehbg, is skipped and counts as success.
        for (const auto& [key, value] : values)
            if (value.startsWith(QLatin1Char('/')) && !runOk(program_, args(value), error))
                return false;
        return true;
    }

private:
    // The "--" ends feh's options, so the file is taken as a file whatever its first character is.
    QStringList args(const QString& file) const
    {
        if (program_ == QLatin1String("feh"))
            return {QStringLiteral("--bg-fill"), QStringLiteral("--"), file};
        return {QStringLiteral("--zoom"), file};
    }
    QString program_;
};

bool hasProgram(const char* name) { return !QStandardPaths::findExecutable(QString::fromLatin1(name)).isEmpty(); }

// Time and a random number make a name such as wallpaper-1700000000000-9f3a01c2.png, so a new copy
// does not land on the one the desktop is showing. The suffix comes without its dot.
QString newCopyName(const QString& suffix)
{
    return CopyPrefix + QString::number(QDateTime::currentMSecsSinceEpoch()) + QLatin1Char('-') +
           QString::number(QRandomGenerator::global()->generate(), 16) + QLatin1Char('.') + suffix;
}

// Writes through a temporary file renamed into place: a full disk leaves no partial file.
bool writeWhole(const QString& path, const QByteArray& bytes, QString& error)
{
    QSaveFile f(path);
    // The steps run left to right and stop at the first failure. Without a successful commit() the
    // temporary file is dropped and a file already at the path stays as it was.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        error = f.errorString();
        return false;
    }
    return true;
}

class RealWallpaper : public IWallpaper {
public:
    bool Set(const QString& path, QString& error) override
    {
        QByteArray bytes;
        try {
            // The whole file is read before anything on the desktop changes, so an unreadable
            // picture leaves the setting alone. Only the bytes go on to apply(), and the user's
            // file may later be moved or deleted.
            bytes = vb::readFileBytes(path);
        } catch (const vb::VbError& e) {
            error = e.description();
            return false;
        }
        // Our copy keeps a plain picture suffix; the desktop decides the format by content anyway.
        QString suffix = QFileInfo(path).suffix().toLower();
        static const QStringList known{QStringLiteral("bmp"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
                                       QStringLiteral("png"), QStringLiteral("gif")};
        // A file called photo.webp, or one without a suffix, is thus stored as .bmp with its bytes
        // unchanged.
        if (!known.contains(suffix))
            suffix = QStringLiteral("bmp");
        return apply(bytes, suffix, error);
    }

    bool SetImage(const QImage& image, QString& error) override
    {
        QByteArray bytes;
        QBuffer buf(&bytes);
        buf.open(QIODevice::WriteOnly);
        // The null test comes first so that an empty picture is refused before any conversion.
        // RGB32 has no alpha channel, so transparency is not carried into the BMP.
        if (image.isNull() || !image.convertToFormat(QImage::Format_RGB32).save(&buf, "BMP")) {
            error = QStringLiteral("Invalid picture");
            return false;
        }
        return apply(bytes, QStringLiteral("bmp"), error);
    }

    bool Restore(QString& error) override
    {
        const QString record = wallpaperFolder() + QLatin1Char('/') + RecordName;
        // No record means that there is nothing to put back, which counts as success, so calling
        // this twice does no harm.
        if (!QFile::exists(record))
            return true;
        QSettings s(record, QSettings::IniFormat);
        // The backend comes from the record and not from the present desktop, because the stored
        // keys and values make sense only to the backend that read them.
        auto backend = wallpaperBackendNamed(s.value(QStringLiteral("desktop")).toString());
        if (!backend) {
            error = noDesktopText();
            return false;
        }
        WallpaperValues values;
        const int n = s.beginReadArray(QStringLiteral("values"));
        for (int i = 0; i < n; ++i) {
            s.setArrayIndex(i);
            values.append({s.value(QStringLiteral("key")).toString(), s.value(QStringLiteral("value")).toString()});
        }
        s.endArray();
        // Leaving here keeps both the record and the copies, so the restore can be tried again
        // later.
        if (!backend->restore(values, error))
            return false;
        // With the record gone, the next set reads the desktop's values afresh. The empty name
        // matches no path, so every copy goes.
        QFile::remove(record);
        removeCopiesExcept(QString());
        return true;
    }

private:
    static QString noDesktopText()
    {
        const bool italian = wallpaperLanguage() && wallpaperLanguage()() == QLatin1String("IT");
        return italian ? QStringLiteral("Questo desktop non ha un'impostazione nota dello sfondo.")
                       : QStringLiteral("This desktop has no known wallpaper setting.");
    }

    // Both Set() and SetImage() end here. The order protects the present picture: the backend and
    // folder are checked and the copy is written whole before the desktop is touched.
    bool apply(const QByteArray& bytes, const QString& suffix, QString& error)
    {
        auto backend = chooseWallpaperBackend();
        if (!backend) {
            error = noDesktopText();
            return false;
        }
        const QString folder = wallpaperFolder();
        if (folder.isEmpty() || !QDir().mkpath(folder)) {
            error = QStringLiteral("The folder ") + folder + QStringLiteral(" cannot be made");
            return false;
        }
        const QString copy = folder + QLatin1Char('/') + newCopyName(suffix);
        if (!writeWhole(copy, bytes, error))
            return false;
        // This has to come before set(), since afterwards the desktop would report our copy as its
        // own picture. It returns no result, so a desktop whose values cannot be read still gets
        // the new picture, only without a record.
        remember(*backend, folder);
        if (!backend->set(copy, error)) {
            QFile::remove(copy);
            return false;
        }
        // The older copies wait until now because the desktop may be showing one of them until
        // set() succeeds.
        removeCopiesExcept(copy);
        return true;
    }

    // The desktop's own setting, kept once: later sets must not remember our own pictures.
    static void remember(IWallpaperBackend& backend, const QString& folder)
    {
        const QString record = folder + QLatin1Char('/') + RecordName;
        if (QFile::exists(record))
            return;
        WallpaperValues values;
        QString why;
        if (!backend.read(values, why))
            return;
        const QString encoded = fileUri(folder).mid(7);
        for (const auto& kv : values)
            if (kv.second.contains(folder + QLatin1Char('/') + CopyPrefix) ||
                kv.second.contains(encoded + QLatin1Char('/') + CopyPrefix))
                return;
        QSettings s(record, QSettings::IniFormat);
        s.setValue(QStringLiteral("desktop"), backend.name());
        s.beginWriteArray(QStringLiteral("values"), int(values.size()));
        for (int i = 0; i < values.size(); ++i) {
            s.setArrayIndex(i);
            s.setValue(QStringLiteral("key"), values[i].first);
            s.setValue(QStringLiteral("value"), values[i].second);
        }
        s.endArray();
        // Writes the record out before apply() goes on to change the desktop.
        s.sync();
    }

    // Deletes the files with our prefix in the folder, apart from keep. The paths are compared as
    // text, so keep must be spelled as apply() builds it: folder, slash, name. An empty keep
    // spares none.
    static void removeCopiesExcept(const QString& keep)
    {
        QDir dir(wallpaperFolder());
        for (const QString& name : dir.entryList({CopyPrefix + QLatin1Char('*')}, QDir::Files | QDir::Hidden)) {
            const QString path = dir.filePath(name);
            if (path != keep)
                QFile::remove(path);
        }
    }
};

ServiceSlot<IWallpaper>& wallpaperSlot()
{
    static ServiceSlot<IWallpaper> s([] { return makeRealWallpaper(); });
    return s;
}

// A failure that brings no text is passed over in silence.
void report(const QString& error)
{
    if (!error.isEmpty())
        MsgBox(error, 0);
}

} // namespace

void setWallpaperLanguage(std::function<QString()> langCode) { wallpaperLanguage() = std::move(langCode); }

// The value is shared by all backends and holds for the commands run after this call.
void setWallpaperCommandTimeout(int ms) { commandTimeoutMs = ms; }

QString gvariantString(const QString& text)
{
    QString out = QStringLiteral("'");
    for (const QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('\''))
            out += QLatin1Char('\\') + QString(c);
        else if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out + QLatin1Char('\'');
}

QString scriptString(const QString& text)
{
    QString out = QStringLiteral("\"");
    for (const QChar c : text) {
        const ushort u = c.unicode();
        const bool plain = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '/' ||
                           u == '.' || u == '_' || u == '-';
        out += plain ? QString(c) : QStringLiteral("\\u%1").arg(u, 4, 16, QLatin1Char('0'));
    }
    return out + QLatin1Char('"');
}

QString fileUri(const QString& path)
{
    return QStringLiteral("file://") + QString::fromLatin1(path.toUtf8().toPercentEncoding("/"));
}

// These names are written into the record, so renaming one would leave existing records without a
// backend. Case does not matter, and an unknown or empty name gives nullptr, which callers must
// test for.
std::unique_ptr<IWallpaperBackend> wallpaperBackendNamed(const QString& name)
{
    const QString n = name.toLower();
    if (n == QLatin1String("gnome"))
        return std::make_unique<GsettingsBackend>(
            n, QStringLiteral("org.gnome.desktop.background"),
            QStringList{QStringLiteral("picture-uri"), QStringLiteral("picture-uri-dark")}, QStringList{});
    if (n == QLatin1String("cinnamon"))
        return std::make_unique<GsettingsBackend>(n, QStringLiteral("org.cinnamon.desktop.background"),
                                                  QStringList{QStringLiteral("picture-uri")}, QStringList{});
    if (n == QLatin1String("mate"))
        return std::make_unique<GsettingsBackend>(n, QStringLiteral("org.mate.background"), QStringList{},
                                                  QStringList{QStringLiteral("picture-filename")});
    if (n == QLatin1String("xfce"))
        return std::make_unique<XfceBackend>();
    if (n == QLatin1String("kde"))
        return std::make_unique<KdeBackend>();
    if (n == QLatin1String("lxde"))
        return std::make_unique<PcmanfmBackend>(n, QStringLiteral("pcmanfm"),
                                                QStringLiteral("pcmanfm/LXDE/desktop-items-0.conf"),
                                                QStringLiteral("wallpaper"));
    if (n == QLatin1String("lxqt"))
        return std::make_unique<PcmanfmBackend>(n, QStringLiteral("pcmanfm-qt"),
                                                QStringLiteral("pcmanfm-qt/lxqt/settings.conf"),
                                                QStringLiteral("Wallpaper"));
    if (n == QLatin1String("feh") || n == QLatin1String("xwallpaper"))
        return std::make_unique<RootWindowBackend>(n);
    return nullptr;
}

std::unique_ptr<IWallpaperBackend> chooseWallpaperBackend()
{
    // The desktop's own setting first, when its setter is there.
    for (const QString& raw : qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        // The entries are tried in their order and compared in lower case. For "ubuntu:GNOME" the
        // first entry already leads to the gnome backend.
        const QString d = raw.trimmed().toLower();
        QString name;
        if (d == QLatin1String("gnome") || d == QLatin1String("unity") || d == QLatin1String("budgie") ||
            d == QLatin1String("pantheon") || d == QLatin1String("gnome-flashback") ||
            d == QLatin1String("gnome-classic") || d == QLatin1String("ubuntu") || d == QLatin1String("pop"))
            name = QStringLiteral("gnome");
        else if (d == QLatin1String("x-cinnamon") || d == QLatin1String("cinnamon"))
            name = QStringLiteral("cinnamon");
        else if (d == QLatin1String("mate"))
            name = QStringLiteral("mate");
        else if (d == QLatin1String("xfce"))
            name = QStringLiteral("xfce");
        else if (d == QLatin1String("kde"))
            name = QStringLiteral("kde");
        else if (d == QLatin1String("lxde"))
            name = QStringLiteral("lxde");
        else if (d == QLatin1String("lxqt"))
            name = QStringLiteral("lxqt");
        // An unknown entry is passed over, so a list such as "Other:KDE" still reaches kde.
        if (name.isEmpty())
            continue;
        // A known desktop whose setter is not installed is not chosen. The loop goes on to the
        // next entry and in the end to the root window programs below.
        const bool present = name == QLatin1String("xfce")   ? hasProgram("xfconf-query")
                             : name == QLatin1String("kde")  ? (hasProgram("qdbus6") || hasProgram("qdbus") ||
                                                               hasProgram("qdbus-qt6") || hasProgram("qdbus-qt5"))
                             : name == QLatin1String("lxde") ? hasProgram("pcmanfm")
                             : name == QLatin1String("lxqt") ? hasProgram("pcmanfm-qt")
                                                             : hasProgram("gsettings");
        if (present)
            return wallpaperBackendNamed(name);
    }
    // Reached when no entry gave a usable backend, as in a bare window manager session; feh is
    // preferred over xwallpaper when both are installed.
    if (hasProgram("feh"))
        return wallpaperBackendNamed(QStringLiteral("feh"));
    if (hasProgram("xwallpaper"))
        return wallpaperBackendNamed(QStringLiteral("xwallpaper"));
    return nullptr;
}

// A relative XDG_DATA_HOME is ignored just like an empty one, since the desktop needs a full path
// to our copy. With the home /home/u the result is /home/u/.local/share/Vedral. The folder itself
// is made in apply(), not here.
QString wallpaperFolder()
{
    QString data = qEnvironmentVariable("XDG_DATA_HOME");
    if (data.isEmpty() || !QDir::isAbsolutePath(data))
        data = QDir::homePath() + QStringLiteral("/.local/share");
    return data + QStringLiteral("/Vedral");
}

IWallpaper& wallpaper() { return wallpaperSlot().get(); }
void setWallpaper(std::unique_ptr<IWallpaper> impl) { wallpaperSlot().set(std::move(impl)); }
std::unique_ptr<IWallpaper> makeRealWallpaper() { return std::make_unique<RealWallpaper>(); }

// Failure reaches the user as a message box; the caller gets neither a result nor an error from
// the set.
void SetWallpaper(const QString& path)
{
    QString error;
    if (!wallpaper().Set(path, error))
        report(error);
}

void SetWallpaperImage(const QImage& image)
{
    QString error;
    if (!wallpaper().SetImage(image, error))
        report(error);
}

void RemoveWallpaper()
{
    QString error;
    if (!wallpaper().Restore(error))
        report(error);
}

} // namespace vedral

/*
 * Registers the program as the opener of one extension by writing default values of class keys,
 * first under the per-user root and then under the machine-wide one, or writes the earlier values
 * back. When linking, the per-user half saves each icon, verb and command it replaces to the
 * settings before overwriting it. When restoring, it reads them back into locals that the
 * machine-wide half then reuses, so the two halves must run in this order. The desktop's MIME
 * defaults come last in a try block of their own, so they are handled even when the registry part
 * throws.
 */
#include "associations/AssocWriter.h"
#include "associations/DesktopMime.h"
#include "associations/RegistryStore.h"
#include "core/Messages.h"
#include "core/State.h"
#include "platform/SettingsStore.h"
#include "runtime/Globals.h"

#include <exception>

namespace vedral {

namespace {

const QString kBak = QStringLiteral("RegBak");

// Names are appended straight to the result, so the slash is added when it is lacking: "/opt/v"
// gives "/opt/v/", while "/" stays as it is.
QString programFolder()
{
    QString folder = G().AppFolder;
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

// An empty result means either that nothing was saved or that the replaced value was itself empty;
// the restore treats both alike.
QString backup(const QString& key) { return settingsStore().GetSetting(kBak, key, QString()); }

void saveBackup(const QString& key, const QString& value) { settingsStore().SaveSetting(kBak, key, value); }

// Opens root\path (creating it), lets `use` work on the key and closes it again; a key that cannot be
// opened is skipped.
template <class F>
void withKey(RegRoot root, const QString& path, const QString& subKey, F&& use)
{
    RegKey key;
    if (!CreateRegKey(root, path, subKey, key))
        return;
    // The key is closed on the throwing path too, and the exception goes on to the catch in
    // LinkFileType.
    try {
        use(key);
    } catch (...) {
        CloseRegKey(key);
        throw;
    }
    CloseRegKey(key);
}

// The default value of an existing key, "" when the key or its value is missing; creates nothing.
QString existingDefault(RegRoot root, const QString& path)
{
    if (!registry().keyExists(root, path))
        return {};
    // The key is built by hand because CreateRegKey would add a missing one. It needs no closing,
    // as CloseRegKey only resets the struct.
    return GetRegDefault(RegKey{root, path, true});
}

void writeDefault(RegRoot root, const QString& path, const QString& value)
{
    // The empty value name stands for the key's default value.
    withKey(root, path, QString(), [&](const RegKey& k) { SetRegString(k, QString(), value); });
}

} // namespace

QString registeredCommand()
{
    // Folder /opt/v and name prog give "/opt/v/prog.exe" %1, where the quotes keep a path with
    // spaces in one piece.
    return QLatin1Char('"') + programFolder() + vb::App().EXEName() + QStringLiteral(".exe\" %1");
}

void LinkFileType(const QString& ext, const QString& description, const QString& iconRef, const QString& progId,
                  const QString& verb, bool restore)
{
    try {
        QString EXT = ext.toUpper();
        if (EXT.startsWith(QLatin1Char('.')))
            EXT.remove(0, 1);
        // For ".jpg", EXT is "JPG", the id defaults to "JPGfile", the icon to "JPG.ico", and the
        // backups go under IconJPG, CommJPG and CmdJPG.
        const QString id = progId.isEmpty() ? EXT + QStringLiteral("file") : progId;
        const QString theVerb =
            verb.isEmpty() ? GetMsg(2, QStringLiteral("View with")) + QStringLiteral(" Vedral") : verb;
        const QString openText = QLatin1Char('&') + theVerb;
        const QString folder = programFolder();
        const QString command = registeredCommand();
        const QString icon = folder + (iconRef.isEmpty() ? EXT + QStringLiteral(".ico") : iconRef);
        const QString open = id + QStringLiteral("\\Shell\\Open");

        // Per-user classes, with the replaced values kept.
        writeDefault(HKEY_CLASSES_ROOT, QLatin1Char('.') + EXT, id);
        // Written on a restore as well, like the line before; only the icon, verb and command have
        // backups.
        writeDefault(HKEY_CLASSES_ROOT, id, description);
        // Icon, verb and command as read back by a restore. They stay empty when linking or when
        // no backup exists.
        QString b, f, h;
        withKey(HKEY_CLASSES_ROOT, id + QStringLiteral("\\DefaultIcon"), QString(), [&](const RegKey& k) {
            if (!restore) {
                // Only a value that differs from ours is saved. A second link finds our own icon
                // here, and saving that would destroy the backup of the earlier one.
                if (GetRegDefault(k) != icon)
                    saveBackup(QStringLiteral("Icon") + EXT, GetRegDefault(k));
                SetRegString(k, QString(), icon);
            } else {
                b = backup(QStringLiteral("Icon") + EXT);
                // Without a backup the current per-user icon stays.
                if (!b.isEmpty())
                    SetRegString(k, QString(), b);
            }
        });
        writeDefault(HKEY_CLASSES_ROOT, id + QStringLiteral("\\Shell"), QString());
        QString oldVerb, oldCmd;
        if (!restore) {
            // Both must be read before the delete below, which takes the command subkey along with
            // the verb.
            oldVerb = existingDefault(HKEY_CLASSES_ROOT, open);
            oldCmd = existingDefault(HKEY_CLASSES_ROOT, open + QStringLiteral("\\command"));
        }
        DeleteRegKey(HKEY_CLASSES_ROOT, open);
        withKey(HKEY_CLASSES_ROOT, open, QString(), [&](const RegKey& k) {
            if (!restore) {
                if (oldVerb != openText)
                    saveBackup(QStringLiteral("Comm") + EXT, oldVerb);
                SetRegString(k, QString(), openText);
            } else {
                f = backup(QStringLiteral("Comm") + EXT);
                if (!f.isEmpty())
                    SetRegString(k, QString(), f);
            }
        });
        if (!restore) {
            withKey(HKEY_CLASSES_ROOT, open + QStringLiteral("\\command"), QString(), [&](const RegKey& k) {
                // The same guard as for the icon: a repeated link leaves the first backup alone.
                if (oldCmd != command)
                    saveBackup(QStringLiteral("Cmd") + EXT, oldCmd);
                SetRegString(k, QString(), command);
            });
        } else {
            h = backup(QStringLiteral("Cmd") + EXT);
            if (!h.isEmpty())
                writeDefault(HKEY_CLASSES_ROOT, open + QStringLiteral("\\command"), h);
            else
                DeleteRegKey(HKEY_CLASSES_ROOT, open); // the verb goes with the command
        }

        // Machine-wide classes: the same entries, nothing backed up; the restore writes the saved values
        // as they are, empty ones included.
        const QString classes = QStringLiteral("SOFTWARE\\Classes\\");
        const QString lmOpen = classes + open;
        // The extension is in lower case here and in upper case in the per-user part; the file
        // registry matches key names without regard to case.
        writeDefault(HKEY_LOCAL_MACHINE, classes + QLatin1Char('.') + EXT.toLower(), id);
        writeDefault(HKEY_LOCAL_MACHINE, classes + id, description);
        writeDefault(HKEY_LOCAL_MACHINE, classes + id + QStringLiteral("\\DefaultIcon"), restore ? b : icon);
        writeDefault(HKEY_LOCAL_MACHINE, classes + id + QStringLiteral("\\Shell"), QString());
        DeleteRegKey(HKEY_LOCAL_MACHINE, lmOpen);
        writeDefault(HKEY_LOCAL_MACHINE, lmOpen, restore ? f : openText);
        // A restore that found no saved command removes the verb key it has just written, as the
        // per-user half does.
        if (restore && h.isEmpty())
            DeleteRegKey(HKEY_LOCAL_MACHINE, lmOpen);
        else
            withKey(HKEY_LOCAL_MACHINE, lmOpen, QStringLiteral("command"),
                    [&](const RegKey& k) { SetRegString(k, QString(), restore ? h : command); });
    } catch (const std::exception&) {
        // Nothing is reported: the caller goes on with the next extension.
    } catch (...) {
    }

    // The desktop's own defaults follow the registration.
    try {
        if (restore)
            desktopMime().restore(ext.toUpper());
        else
            desktopMime().link(ext.toUpper());
    } catch (...) {
    }
}

} // namespace vedral

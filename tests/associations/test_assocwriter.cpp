// Linking and restoring one extension in both class trees, its backups, and the desktop's MIME defaults.
#include "associations/AssocWriter.h"
#include "associations/RegistryStore.h"
#include "common/TestEnv.h"
#include "core/Messages.h"
#include "core/State.h"
#include "fakes/FakeDesktopMime.h"
#include "platform/SettingsStore.h"
#include "runtime/Globals.h"

#include <QCoreApplication>
#include <QFile>
#include <gtest/gtest.h>

using namespace vedral;

namespace {

// The verb's key below the class root. Tests on the machine-wide tree put kLm in front, which is
// why kLm ends in a backslash.
const QString kOpen = QStringLiteral("JPGfile\\Shell\\Open");
const QString kLm = QStringLiteral("SOFTWARE\\Classes\\");

// Each test gets a fresh file-backed registry, settings kept in memory and a fake desktop that
// records its calls. The setters take ownership of them; the raw pointers only borrow, for looking
// inside.
class AssocWriterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Comes first, since the lines below write into the state it resets.
        resetProgramState();
        G().AppFolder = env.appDir() + "/";
        G().MsgFile = G().AppFolder + "KTMSG";
        // The verb texts expected below are the English ones; the language test switches to "IT"
        // itself.
        setMsgSection("EN");
        auto r = std::make_unique<FileRegistry>(env.root() + "/hkcr/registry.json", env.root() + "/hklm/registry.json");
        // The pointer is taken before the move, which leaves r empty.
        reg = r.get();
        setRegistry(std::move(r));
        auto s = std::make_unique<MemorySettingsStore>();
        store = s.get();
        setSettingsStore(std::move(s));
        auto d = std::make_unique<FakeDesktopMime>();
        desktop = d.get();
        setDesktopMime(std::move(d));
    }
    void TearDown() override
    {
        // From here on reg, store and desktop must not be used.
        setRegistry(nullptr);
        setSettingsStore(nullptr);
        setDesktopMime(nullptr);
        resetProgramState();
    }

    QString val(RegRoot root, const QString& path) { return reg->value(root, path, "").value_or("<none>"); }
    // ASSERT_TRUE needs a void function, and on failure it leaves only this helper, not the test
    // that called it.
    void put(RegRoot root, const QString& path, const QString& v)
    {
        ASSERT_TRUE(reg->createKey(root, path));
        ASSERT_TRUE(reg->setValue(root, path, "", v));
    }
    // "<missing>" means that no backup was written, while "" is a backup of an empty or absent
    // value. Several tests depend on that difference.
    QString bak(const QString& key)
    {
        auto& sec = store->data["RegBak"];
        auto it = sec.find(key);
        return it == sec.end() ? QStringLiteral("<missing>") : it->second;
    }
    // The empty ProgID and verb select the defaults, JPGfile and the text in the current language.
    // Restoring goes through the same function with the last argument true.
    void linkJpg(bool restore = false) { LinkFileType("jpg", "JPG File", "KTICO.icl,2", "", "", restore); }
    QString icon() const { return env.appDir() + "/KTICO.icl,2"; }
    // The quotes enclose the program path alone, so a folder name with spaces stays one argument;
    // %1 follows outside them.
    QString command() const { return "\"" + env.appDir() + "/" + vb::App().EXEName() + ".exe\" %1"; }

    test::TestEnv env;
    FileRegistry* reg = nullptr;
    MemorySettingsStore* store = nullptr;
    FakeDesktopMime* desktop = nullptr;
};

TEST_F(AssocWriterTest, LinkWritesTheClassInBothTrees)
{
    linkJpg();
    for (RegRoot root : {HKEY_CLASSES_ROOT, HKEY_LOCAL_MACHINE}) {
        const QString pre = root == HKEY_CLASSES_ROOT ? QString() : kLm;
        // Names the tree in a failure message, as both rounds run the same checks.
        SCOPED_TRACE(root);
        EXPECT_EQ(val(root, pre + ".JPG"), "JPGfile");
        EXPECT_EQ(val(root, pre + "JPGfile"), "JPG File");
        EXPECT_EQ(val(root, pre + "JPGfile\\DefaultIcon"), icon());
        EXPECT_EQ(val(root, pre + "JPGfile\\Shell"), "");
        EXPECT_EQ(val(root, pre + kOpen), "&View with Vedral");
        EXPECT_EQ(val(root, pre + kOpen + "\\command"), command());
    }
    // Upper-case extension key per user, lower-case machine-wide.
    QFile cr(reg->fileOf(HKEY_CLASSES_ROOT)), lm(reg->fileOf(HKEY_LOCAL_MACHINE));
    ASSERT_TRUE(cr.open(QIODevice::ReadOnly) && lm.open(QIODevice::ReadOnly));
    const QByteArray crText = cr.readAll(), lmText = lm.readAll();
    // Lookups ignore case, so the checks above cannot tell ".JPG" from ".jpg". Only the raw file
    // text shows the spelling.
    EXPECT_TRUE(crText.contains("\".JPG\"") && !crText.contains("\".jpg\""));
    EXPECT_TRUE(lmText.contains("\".jpg\"") && !lmText.contains("\".JPG\""));
    // Nothing was there before: each backup holds "".
    EXPECT_EQ(bak("IconJPG"), "");
    EXPECT_EQ(bak("CommJPG"), "");
    EXPECT_EQ(bak("CmdJPG"), "");
    ASSERT_EQ(desktop->calls.size(), 1u);
    // The extension arrives in upper case although "jpg" was passed. The flag is false for a link
    // and true for a restore.
    EXPECT_EQ(desktop->calls[0], std::make_pair(QStringLiteral("JPG"), false));
}

// The old class is set up in the per-user tree only, yet the restore writes the saved values into
// both trees.
TEST_F(AssocWriterTest, RegisterThenUnregisterPutsThePreviousClassBack)
{
    put(HKEY_CLASSES_ROOT, "JPGfile\\DefaultIcon", "/usr/share/old.ico");
    put(HKEY_CLASSES_ROOT, kOpen, "&Open");
    put(HKEY_CLASSES_ROOT, kOpen + "\\command", "oldviewer %1");
    put(HKEY_CLASSES_ROOT, kOpen + "\\ddeexec", "[open]");

    linkJpg();
    EXPECT_EQ(bak("IconJPG"), "/usr/share/old.ico");
    EXPECT_EQ(bak("CommJPG"), "&Open");
    EXPECT_EQ(bak("CmdJPG"), "oldviewer %1");
    EXPECT_FALSE(reg->keyExists(HKEY_CLASSES_ROOT, kOpen + "\\ddeexec")); // the verb is rebuilt whole

    // Linking again finds our own values: the first link's backups stay.
    linkJpg();
    // Were our own values saved here, "oldviewer %1" would be lost and a restore would bring back
    // Vedral's command.
    EXPECT_EQ(bak("IconJPG"), "/usr/share/old.ico");
    EXPECT_EQ(bak("CommJPG"), "&Open");
    EXPECT_EQ(bak("CmdJPG"), "oldviewer %1");

    // The extension is spelled differently and the description is new: the same backups are found,
    // and the description of this call is the one written.
    LinkFileType("JPG", "JPG/JPEG File", "KTICO.icl,2", "", "", true);
    for (RegRoot root : {HKEY_CLASSES_ROOT, HKEY_LOCAL_MACHINE}) {
        const QString pre = root == HKEY_CLASSES_ROOT ? QString() : kLm;
        SCOPED_TRACE(root);
        EXPECT_EQ(val(root, pre + "JPGfile\\DefaultIcon"), "/usr/share/old.ico");
        EXPECT_EQ(val(root, pre + kOpen), "&Open");
        EXPECT_EQ(val(root, pre + kOpen + "\\command"), "oldviewer %1");
        // The extension key and the description stay.
        EXPECT_EQ(val(root, pre + ".JPG"), "JPGfile");
        EXPECT_EQ(val(root, pre + "JPGfile"), "JPG/JPEG File");
    }
    // Backups are never deleted.
    EXPECT_EQ(bak("CmdJPG"), "oldviewer %1");
    EXPECT_EQ(desktop->calls.back(), std::make_pair(QStringLiteral("JPG"), true));
}

// All three backups hold "" here. With no saved command there is no verb to go back to, so the
// Open key goes from both trees.
TEST_F(AssocWriterTest, RestoreWithoutAnEarlierClassRemovesTheVerb)
{
    linkJpg();
    linkJpg(true);
    // The program's icon stays per user; machine-wide the saved "" is written.
    EXPECT_EQ(val(HKEY_CLASSES_ROOT, "JPGfile\\DefaultIcon"), icon());
    EXPECT_EQ(val(HKEY_LOCAL_MACHINE, kLm + "JPGfile\\DefaultIcon"), "");
    EXPECT_FALSE(reg->keyExists(HKEY_CLASSES_ROOT, kOpen));
    EXPECT_FALSE(reg->keyExists(HKEY_LOCAL_MACHINE, kLm + kOpen));
    // Only the verb's own key is deleted; its parent remains.
    EXPECT_TRUE(reg->keyExists(HKEY_CLASSES_ROOT, "JPGfile\\Shell"));
}

// Unlike the test before, a command was saved, so the verb key survives the restore. Its saved
// text "" is handled differently by the two trees.
TEST_F(AssocWriterTest, AnEmptySavedVerbIsWrittenOnlyMachineWide)
{
    put(HKEY_CLASSES_ROOT, kOpen + "\\command", "oldviewer %1"); // a command under a verb without text
    linkJpg();
    // The absent verb text is saved as "", just like an empty one.
    EXPECT_EQ(bak("CommJPG"), "");
    linkJpg(true);
    EXPECT_EQ(val(HKEY_CLASSES_ROOT, kOpen + "\\command"), "oldviewer %1");
    EXPECT_EQ(val(HKEY_CLASSES_ROOT, kOpen), "<none>"); // "" is not written per user
    EXPECT_EQ(val(HKEY_LOCAL_MACHINE, kLm + kOpen), "");
    EXPECT_EQ(val(HKEY_LOCAL_MACHINE, kLm + kOpen + "\\command"), "oldviewer %1");
}

// Icon and verb text already equal what linking would write, so they get no backup at all; only
// the foreign command is saved.
TEST_F(AssocWriterTest, ABackupIsWrittenOnlyWhenTheFoundValueDiffers)
{
    put(HKEY_CLASSES_ROOT, "JPGfile\\DefaultIcon", icon());
    put(HKEY_CLASSES_ROOT, kOpen, "&View with Vedral");
    put(HKEY_CLASSES_ROOT, kOpen + "\\command", "other %1");
    linkJpg();
    EXPECT_EQ(bak("IconJPG"), "<missing>");
    EXPECT_EQ(bak("CommJPG"), "<missing>");
    EXPECT_EQ(bak("CmdJPG"), "other %1");
}

// A found value is compared with the text of the current language. After the switch the English
// verb no longer matches, so it replaces the "" saved by the first link. Icon and command do not
// depend on the language and still count as ours.
TEST_F(AssocWriterTest, ALanguageChangeSavesOurOldVerbAndKeepsTheOtherBackups)
{
    put(HKEY_CLASSES_ROOT, "JPGfile\\DefaultIcon", "old.ico");
    put(HKEY_CLASSES_ROOT, kOpen + "\\command", "oldviewer %1");
    linkJpg();
    setMsgSection("IT");
    linkJpg();
    EXPECT_EQ(val(HKEY_CLASSES_ROOT, kOpen), "&Visualizza con Vedral");
    EXPECT_EQ(bak("CommJPG"), "&View with Vedral");
    EXPECT_EQ(bak("IconJPG"), "old.ico");
    EXPECT_EQ(bak("CmdJPG"), "oldviewer %1");
}

// "/" must give "/KTICO.icl,2" and not "//KTICO.icl,2", while "/opt/vedral" needs a slash added.
// The second round simply overwrites the values of the first.
TEST_F(AssocWriterTest, ProgramFolderAtTheRootGetsNoSecondSeparator)
{
    for (const QString& folder : {QStringLiteral("/"), QStringLiteral("/opt/vedral")}) {
        G().AppFolder = folder;
        linkJpg();
        const QString f = folder.endsWith('/') ? folder : folder + "/";
        EXPECT_EQ(val(HKEY_CLASSES_ROOT, "JPGfile\\DefaultIcon"), f + "KTICO.icl,2");
        EXPECT_EQ(val(HKEY_CLASSES_ROOT, kOpen + "\\command"), "\"" + f + vb::App().EXEName() + ".exe\" %1");
    }
}

TEST_F(AssocWriterTest, DefaultsForProgIdVerbAndIcon)
{
    // The leading dot is dropped and the rest put in upper case, giving ".BMP" and "BMPfile". An
    // empty icon name becomes BMP.ico in the program folder.
    LinkFileType(".bmp", "Bitmap File", "", "", "", false);
    EXPECT_EQ(val(HKEY_CLASSES_ROOT, ".BMP"), "BMPfile");
    EXPECT_EQ(val(HKEY_CLASSES_ROOT, "BMPfile\\DefaultIcon"), env.appDir() + "/BMP.ico");
    // Given names are used as they are, except that the verb gets an "&" in front: "Show" becomes
    // "&Show".
    LinkFileType("gif", "GIF File", "g.ico", "MyGif", "Show", false);
    EXPECT_EQ(val(HKEY_CLASSES_ROOT, ".GIF"), "MyGif");
    EXPECT_EQ(val(HKEY_CLASSES_ROOT, "MyGif\\Shell\\Open"), "&Show");
}

// The two trees are written independently: a refusal in the machine-wide one must stop neither the
// link nor the restore per user.
TEST_F(AssocWriterTest, MachineWideTreeNotWritableStillLinksPerUser)
{
    reg->setReadOnly(HKEY_LOCAL_MACHINE, true);
    linkJpg();
    EXPECT_EQ(val(HKEY_CLASSES_ROOT, kOpen + "\\command"), command());
    EXPECT_FALSE(reg->keyExists(HKEY_LOCAL_MACHINE, kLm + "JPGfile"));
    // The refused write leaves no file behind, not even an empty one.
    EXPECT_FALSE(QFile::exists(reg->fileOf(HKEY_LOCAL_MACHINE)));
    linkJpg(true);
    EXPECT_FALSE(reg->keyExists(HKEY_CLASSES_ROOT, kOpen));
}

// A default value of more than 254 characters reads as "", so the backup of these 300 holds ""
// too.
TEST_F(AssocWriterTest, AnOverlongValueReadsEmptyAndIsBackedUpAsEmpty)
{
    put(HKEY_CLASSES_ROOT, kOpen + "\\command", QString(300, 'x'));
    linkJpg();
    EXPECT_EQ(bak("CmdJPG"), "");
}

TEST_F(AssocWriterTest, AFailingBackupEndsQuietly)
{
    put(HKEY_CLASSES_ROOT, "JPGfile\\DefaultIcon", "old.ico");
    // Makes one save fail. The icon's backup is the first save of a link, so that is the one hit.
    store->failNextSaves = 1;
    // The backup is saved before the new value is written. That order is why the old icon is still
    // in place after the failure.
    EXPECT_NO_THROW(linkJpg());
    // It ended before writing the icon; the next call works normally.
    EXPECT_EQ(val(HKEY_CLASSES_ROOT, "JPGfile\\DefaultIcon"), "old.ico");
    linkJpg();
    EXPECT_EQ(bak("IconJPG"), "old.ico");
    EXPECT_EQ(val(HKEY_CLASSES_ROOT, "JPGfile\\DefaultIcon"), icon());
}

// The desktop's MIME defaults, against temporary XDG folders and the real settings file.
class DesktopMimeTest : public ::testing::Test {
protected:
    void SetUp() override { setSettingsStore(makeIniSettingsStore(env.root() + "/Vedral.ini")); }
    void TearDown() override { setSettingsStore(nullptr); }

    QString read(const QString& file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QStringLiteral("<none>");
    }
    void writeList(const QByteArray& text) { env.write("config/mimeapps.list", text); }

    // Declared before mime, so the temporary folders exist when mime is made. Both are built
    // before SetUp installs the settings store.
    test::TestEnv env{false};
    std::unique_ptr<IDesktopMime> mime = makeRealDesktopMime();
};

TEST_F(DesktopMimeTest, ExtensionsMapToTheirTypes)
{
    EXPECT_TRUE(mimeTypesForExtension("JPG").contains("image/jpeg"));
    EXPECT_TRUE(mimeTypesForExtension("avi").contains("video/x-msvideo"));
    // Qt reports application/octet-stream for names it does not know. Passing it on would make
    // Vedral the default for arbitrary files, so an unknown extension gives an empty list.
    EXPECT_FALSE(mimeTypesForExtension("JPG").contains("application/octet-stream"));
    EXPECT_TRUE(mimeTypesForExtension("nosuchext").isEmpty());
}

TEST_F(DesktopMimeTest, LinkThenRestoreGivesThePreviousDefaultBack)
{
    const QByteArray before = "[Added Associations]\nimage/jpeg=gimp.desktop;\n\n"
                              "[Default Applications]\nimage/jpeg=eog.desktop;\ntext/plain=gedit.desktop\n";
    writeList(before);
    // The texts below expect exactly one type for JPG; with another MIME database they could not
    // match, so the test stops here.
    ASSERT_EQ(mimeTypesForExtension("JPG"), QStringList{"image/jpeg"});

    mime->link("JPG");
    const QString linked = read(mimeAppsListFile());
    EXPECT_TRUE(linked.contains("[Default Applications]\nimage/jpeg=vedral.desktop\n")) << linked.toStdString();
    // The same key image/jpeg also stands in this section. Only the line under [Default
    // Applications] may change.
    EXPECT_TRUE(linked.contains("[Added Associations]\nimage/jpeg=gimp.desktop;\n"));
    EXPECT_TRUE(linked.contains("text/plain=gedit.desktop"));
    const QString entry = read(desktopEntryFile());
    EXPECT_TRUE(entry.startsWith("[Desktop Entry]\n"));
    EXPECT_TRUE(entry.contains(desktopExecLine(QCoreApplication::applicationFilePath()) + "\n"));
    EXPECT_TRUE(entry.contains("MimeType=image/jpeg;\n"));
    // The backup keeps the type and the old value with its trailing semicolon, which lets the
    // restore reproduce the line exactly.
    EXPECT_EQ(settingsStore().GetSetting("RegBak", "MimeJPG"), "image/jpeg=eog.desktop;");

    // A second link finds our own default and keeps the first backup.
    mime->link("JPG");
    EXPECT_EQ(settingsStore().GetSetting("RegBak", "MimeJPG"), "image/jpeg=eog.desktop;");

    mime->restore("JPG");
    // The whole file is compared, so the other section, the blank line and the order must survive
    // too.
    EXPECT_EQ(read(mimeAppsListFile()), QString::fromUtf8(before));
    EXPECT_FALSE(read(desktopEntryFile()).contains("MimeType="));
}

TEST_F(DesktopMimeTest, RestoreWithoutAnEarlierDefaultRemovesOurs)
{
    mime->link("avi"); // no mimeapps.list yet
    EXPECT_TRUE(read(mimeAppsListFile()).contains("[Default Applications]\nvideo/x-msvideo=vedral.desktop"));
    // A second linked type shows that restoring AVI takes out its own entries and nothing of
    // GIF's.
    mime->link("GIF");
    mime->restore("AVI");
    const QString after = read(mimeAppsListFile());
    EXPECT_FALSE(after.contains("video/x-msvideo"));
    EXPECT_TRUE(after.contains("image/gif=vedral.desktop"));
    const QString entry = read(desktopEntryFile());
    EXPECT_TRUE(entry.contains("image/gif;") && !entry.contains("video/x-msvideo"));
}

TEST_F(DesktopMimeTest, ADefaultTheUserChangedSinceIsLeftAlone)
{
    writeList("[Default Applications]\nimage/gif=eog.desktop\n");
    mime->link("GIF");
    // Stands for the user choosing another program after the link.
    writeList("[Default Applications]\nimage/gif=firefox.desktop\n");
    // The current default is no longer vedral.desktop, so the restore neither removes it nor puts
    // the saved eog.desktop back.
    mime->restore("GIF");
    EXPECT_EQ(read(mimeAppsListFile()), "[Default Applications]\nimage/gif=firefox.desktop\n");
}

} // namespace

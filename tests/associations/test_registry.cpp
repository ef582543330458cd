// The class-registration key store: two file-backed trees with registry rules.
#include "associations/RegistryStore.h"
#include "common/TestEnv.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace vedral;

namespace {

// The registry is installed globally because CreateRegKey, DeleteRegKey and the like work on the
// installed one. reg points to the same object for direct checks and is valid until TearDown.
class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto r = std::make_unique<FileRegistry>(env.root() + "/hkcr/registry.json", env.root() + "/hklm/registry.json");
        reg = r.get();
        setRegistry(std::move(r));
    }
    void TearDown() override { setRegistry(nullptr); }

    // Returns the raw file, or an empty array if there is none, to check what lookups hide, such
    // as the stored spelling.
    QByteArray fileText(RegRoot root)
    {
        QFile f(reg->fileOf(root));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    test::TestEnv env{false};
    FileRegistry* reg = nullptr;
};

TEST_F(RegistryTest, KeysMatchIgnoringCaseAndKeepTheirFirstSpelling)
{
    RegKey k;
    ASSERT_TRUE(CreateRegKey(HKEY_CLASSES_ROOT, "JPGfile", "Shell\\Open", k));
    EXPECT_EQ(k.path, "JPGfile\\Shell\\Open");
    ASSERT_TRUE(SetRegString(k, "", "&View"));
    CloseRegKey(k);

    RegKey again;
    // CreateRegKey opens a key that already exists, here found in spite of the different case, and
    // leaves its values alone.
    ASSERT_TRUE(CreateRegKey(HKEY_CLASSES_ROOT, "jpgFILE\\shell\\OPEN", "", again));
    EXPECT_EQ(GetRegDefault(again), "&View");
    ASSERT_TRUE(SetRegString(again, "", "&Other"));
    EXPECT_EQ(reg->value(HKEY_CLASSES_ROOT, "JpgFile\\Shell\\Open", "").value_or("<none>"), "&Other");

    const QByteArray text = fileText(HKEY_CLASSES_ROOT);
    EXPECT_TRUE(text.contains("\"JPGfile\"")) << text.constData();
    // The second spelling was only used to find the key; writing through it must not rename
    // anything in the file.
    EXPECT_FALSE(text.contains("jpgFILE"));
    EXPECT_FALSE(text.contains("\"OPEN\""));
    // The other tree is a store of its own.
    EXPECT_FALSE(reg->keyExists(HKEY_LOCAL_MACHINE, "JPGfile"));
}

TEST_F(RegistryTest, DeleteTakesTheWholeSubtreeAndNothingBeside)
{
    // Creating a key also creates its missing parents: X\Shell\Open is never created by itself,
    // yet it can be deleted below.
    for (const char* p :
         {"X\\Shell\\Open\\command", "X\\Shell\\Open\\ddeexec\\topic", "X\\Shell\\Edit", "X\\DefaultIcon"})
        ASSERT_TRUE(reg->createKey(HKEY_CLASSES_ROOT, p));
    ASSERT_TRUE(reg->setValue(HKEY_CLASSES_ROOT, "X\\Shell\\Open\\command", "", "old %1"));
    ASSERT_TRUE(reg->setValue(HKEY_CLASSES_ROOT, "X\\Shell\\Edit", "", "edit"));

    EXPECT_TRUE(DeleteRegKey(HKEY_CLASSES_ROOT, "x\\shell\\open"));
    EXPECT_FALSE(reg->keyExists(HKEY_CLASSES_ROOT, "X\\Shell\\Open"));
    EXPECT_FALSE(reg->keyExists(HKEY_CLASSES_ROOT, "X\\Shell\\Open\\command"));
    EXPECT_FALSE(reg->keyExists(HKEY_CLASSES_ROOT, "X\\Shell\\Open\\ddeexec\\topic"));
    EXPECT_TRUE(reg->keyExists(HKEY_CLASSES_ROOT, "X\\Shell"));
    // The sibling verb keeps both its key and its value.
    EXPECT_EQ(reg->value(HKEY_CLASSES_ROOT, "X\\Shell\\Edit", "").value_or("<none>"), "edit");
    EXPECT_TRUE(reg->keyExists(HKEY_CLASSES_ROOT, "X\\DefaultIcon"));
    // A key that is not there cannot be deleted; a created key starts without values.
    EXPECT_FALSE(DeleteRegKey(HKEY_CLASSES_ROOT, "X\\Shell\\Open"));
    ASSERT_TRUE(reg->createKey(HKEY_CLASSES_ROOT, "X\\Shell\\Open\\command"));
    // The old "old %1" must not reappear when a deleted key is created again.
    EXPECT_FALSE(reg->value(HKEY_CLASSES_ROOT, "X\\Shell\\Open\\command", "").has_value());
}

TEST_F(RegistryTest, CreateRegKeyArguments)
{
    RegKey k;
    // An empty main key is refused even with a subkey given. The handle stays closed, and later
    // calls on it fail or read "" without raising an error.
    EXPECT_FALSE(CreateRegKey(HKEY_CLASSES_ROOT, "", "Sub", k));
    EXPECT_FALSE(k.open);
    EXPECT_FALSE(SetRegString(k, "", "x")); // no key
    EXPECT_EQ(GetRegDefault(k), "");

    // The subkey's leading backslash is not doubled: the path becomes Y\command.
    ASSERT_TRUE(CreateRegKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\Classes\\Y", "\\command", k));
    EXPECT_EQ(k.path, "SOFTWARE\\Classes\\Y\\command");
    EXPECT_TRUE(reg->keyExists(HKEY_LOCAL_MACHINE, "SOFTWARE\\Classes\\Y\\command"));
    EXPECT_TRUE(CloseRegKey(k));
    EXPECT_FALSE(k.open);
}

TEST_F(RegistryTest, DefaultValueReadRules)
{
    struct Case {
        const char* what;
        QString stored;
        QString read;
    };
    const QString fits(254, 'a');
    const QString tooLong(255, 'b');
    // The limit lies between 254 and 255 characters. The NUL is added as a QChar because a plain
    // literal would already end there.
    for (const Case& c : {Case{"short", "abc", "abc"}, Case{"254 characters fit the buffer", fits, fits},
                          Case{"255 characters do not", tooLong, ""},
                          Case{"cut at the first NUL", QString("ab") + QChar(0) + "cd", "ab"}, Case{"empty", "", ""}}) {
        RegKey k;
        ASSERT_TRUE(CreateRegKey(HKEY_CLASSES_ROOT, "K", "", k));
        // Storing succeeds at any of these lengths; the limit applies only to reading. Each round
        // overwrites the value of the same key K.
        ASSERT_TRUE(SetRegString(k, "", c.stored));
        EXPECT_EQ(GetRegDefault(k), c.read) << c.what;
        CloseRegKey(k);
    }
    // A missing value and a named value are not the default value.
    RegKey k;
    ASSERT_TRUE(CreateRegKey(HKEY_CLASSES_ROOT, "Named", "", k));
    ASSERT_TRUE(SetRegString(k, "EditFlags", "1"));
    EXPECT_EQ(GetRegDefault(k), "");
    // Value names ignore case as well, like key names.
    EXPECT_EQ(reg->value(HKEY_CLASSES_ROOT, "named", "editflags").value_or("<none>"), "1");
}

TEST_F(RegistryTest, ReadOnlyTreeRefusesWritesQuietly)
{
    // The key has to be made before the tree is locked, so that there is something to refuse
    // changes to.
    ASSERT_TRUE(reg->createKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\Classes\\Old"));
    reg->setReadOnly(HKEY_LOCAL_MACHINE, true);
    const QByteArray before = fileText(HKEY_LOCAL_MACHINE);
    RegKey k;
    EXPECT_FALSE(CreateRegKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\Classes\\New", "", k));
    EXPECT_FALSE(reg->setValue(HKEY_LOCAL_MACHINE, "SOFTWARE\\Classes\\Old", "", "x"));
    EXPECT_FALSE(DeleteRegKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\Classes\\Old"));
    EXPECT_EQ(fileText(HKEY_LOCAL_MACHINE), before);
    // An existing key still opens for reading.
    EXPECT_TRUE(CreateRegKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\Classes\\Old", "", k));
    EXPECT_EQ(GetRegDefault(k), "");
    // The lock belongs to one tree; the per-user one still takes new keys.
    EXPECT_TRUE(CreateRegKey(HKEY_CLASSES_ROOT, "New", "", k));
}

TEST_F(RegistryTest, ACorruptTreeIsNeverOverwritten)
{
    // The broken file appears after the registry object was made, so the tree has to be read when
    // it is used.
    const QString file = env.write("hkcr/registry.json", "{ not json");
    RegKey k;
    EXPECT_FALSE(CreateRegKey(HKEY_CLASSES_ROOT, "A", "", k));
    EXPECT_FALSE(DeleteRegKey(HKEY_CLASSES_ROOT, "A"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Starting from an empty tree instead would wipe the user's file at the next save; refusing
    // keeps its content.
    EXPECT_EQ(f.readAll(), "{ not json");
}

TEST_F(RegistryTest, TreesPersistAcrossInstances)
{
    ASSERT_TRUE(reg->createKey(HKEY_CLASSES_ROOT, ".JPG"));
    ASSERT_TRUE(reg->setValue(HKEY_CLASSES_ROOT, ".JPG", "", "JPGfile"));
    // The first instance is still open and was never told to save, so each write must be in the
    // file when the call returns.
    FileRegistry other(reg->fileOf(HKEY_CLASSES_ROOT), reg->fileOf(HKEY_LOCAL_MACHINE));
    EXPECT_EQ(other.value(HKEY_CLASSES_ROOT, ".jpg", "").value_or("<none>"), "JPGfile");
}

TEST(RegistryFiles, DefaultLocations)
{
    test::TestEnv env(false);
    // A null result means the variable was not set, which differs from set but empty; the end of
    // the test depends on it.
    const QByteArray oldDirs = qgetenv("XDG_CONFIG_DIRS");
    EXPECT_EQ(defaultClassesRootFile(), env.configHome() + "/Vedral/registry.json");
    // With several folders in the list, the first one is used.
    qputenv("XDG_CONFIG_DIRS", (env.root() + "/sys1:" + env.root() + "/sys2").toUtf8());
    EXPECT_EQ(defaultLocalMachineFile(), env.root() + "/sys1/Vedral/registry.json");
    qunsetenv("XDG_CONFIG_DIRS");
    EXPECT_EQ(defaultLocalMachineFile(), "/etc/xdg/Vedral/registry.json");
    // Puts the variable back for later tests in the same process. If it was not set before, the
    // qunsetenv above has already restored that state.
    if (!oldDirs.isNull())
        qputenv("XDG_CONFIG_DIRS", oldDirs);
}

} // namespace

/*
 * Checks the settings stores: values saved by section and key must come back exactly, and a failed
 * save must leave the earlier file as it was. Most tests create a store on a path inside a
 * TestEnv, save through it, then read through a second store on the same path, so that the answer
 * comes from the disk and not from the first object. Failures are provoked with permissions, size
 * limits and killed child processes, and are recognised by the number of the VbError thrown.
 * SettingsBatch groups several changes into one write, and MemorySettingsStore is held to the same
 * basic behaviour without a file.
 */
#include "common/TestEnv.h"
#include "platform/SettingsStore.h"
#include "runtime/VbError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace vedral;

namespace {

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    // The marker text keeps a file that cannot be opened from comparing equal to an empty one.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// Turns a thrown VbError into its number, with 0 for a call that returned normally. Other
// exception types pass through and fail the test.
int errorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const vb::VbError& e) {
        return e.number();
    }
    return 0;
}

// Files in the folder other than the settings file itself (left-over temporary files).
QStringList strayFiles(const QString& folder)
{
    // Hidden is needed because the temporary files of a save have names that begin with a dot.
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    names.removeAll(QStringLiteral("Vedral.ini"));
    return names;
}

// Runs f in a child process and returns its exit status (the child exits with f's result).
int inChild(const std::function<int()>& f)
{
    // The child leaves through _exit, so it neither runs destructors of objects it shares with the
    // parent nor goes on with the remaining tests. An exit status holds only eight bits, so f must
    // return 0 to 255; -1 means that the child was ended by a signal.
    const pid_t pid = fork();
    if (pid == 0)
        _exit(f());
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

TEST(IniSettingsStore, AwkwardValuesComeBackExactlyInAnotherInstance)
{
    test::TestEnv env;
    const QString file = env.root() + "/cfg/Vedral.ini";
    const std::vector<std::pair<QString, QString>> values = {
        {"empty", ""},
        {"blanks", "  both ends  "},
        {"only blanks", "   "},
        {"equals", "a=b=c"},
        {"leading equals", "=x"},
        {"semicolon", ";not a comment"},
        {"hash", "#not a comment"},
        {"commas", "/home/u/My Pictures, 2020/a, b.jpg"},
        {"quotes", "\"quoted\" and 'single'"},
        {"backslashes", "C:\\Dir\\sub\\"},
        {"unc", "\\\\server\\share"},
        {"escape-like", "\\n is not a line break"},
        {"percent", "100% %PATH% %20"},
        {"section-like", "[UserDef]"},
        {"non-ASCII", QString::fromUtf8("perché è così – 日本 😀")},
        {"line breaks", "one\r\ntwo\nthree\rfour"},
        {"tab", "a\tb\t"},
        {"nul", QString("a") + QChar(0) + "b"},
    };
    {
        // The inner block destroys this store before the second one is made, so nothing but the
        // file can carry the values over.
        auto store = makeIniSettingsStore(file);
        for (const auto& [k, v] : values)
            store->SaveSetting("UserDef", k, v);
    }
    auto again = makeIniSettingsStore(file);
    for (const auto& [k, v] : values)
        EXPECT_EQ(again->GetSetting("UserDef", k, "DEFAULT"), v) << qPrintable(k);
    QStringList keys;
    for (const auto& kv : values)
        keys.append(kv.first);
    // The keys must come back in the order they were saved, with none lost or split by the awkward
    // values.
    EXPECT_EQ(again->GetAllKeys("UserDef"), keys);
}

TEST(IniSettingsStore, AwkwardSectionAndKeyNamesRoundTrip)
{
    test::TestEnv env;
    const QString file = env.root() + "/Vedral.ini";
    // These names contain characters that have a meaning in the file itself: "]" would end a
    // section header early, "=" would end a key, and ";" or "#" would turn the line into a
    // comment. Outer blanks and a final backslash have to survive as well.
    const std::vector<std::pair<QString, QString>> names = {{"a]b", "k=ey"}, {"[x", "[k"},          {"s", ";k"},
                                                            {"s", "#k"},     {"s", " spaced key "}, {"back\\", "k\\"}};
    {
        auto store = makeIniSettingsStore(file);
        for (const auto& [s, k] : names)
            store->SaveSetting(s, k, s + "|" + k);
    }
    auto again = makeIniSettingsStore(file);
    for (const auto& [s, k] : names)
        EXPECT_EQ(again->GetSetting(s, k, "DEFAULT"), s + "|" + k) << qPrintable(s + "/" + k);
}

TEST(IniSettingsStore, MissingFileSectionOrKeyGivesTheDefault)
{
    test::TestEnv env;
    const QString file = env.root() + "/none/Vedral.ini";
    auto store = makeIniSettingsStore(file);
    EXPECT_EQ(store->GetSetting("UserDef", "xTime", "5"), "5");
    EXPECT_TRUE(store->GetAllKeys("URL").isEmpty());
    EXPECT_FALSE(QFileInfo::exists(file)) << "reading must not create the file";

    // The folder "none" does not exist yet, so this save has to create it along with the file.
    store->SaveSetting("UserDef", "Language", "IT");
    EXPECT_EQ(store->GetSetting("UserDef", "xTime", "5"), "5");
    EXPECT_EQ(store->GetSetting("Linked", "JPG", "N"), "N");
    EXPECT_EQ(store->GetSetting("UserDef", "Language", "EN"), "IT");
}

TEST(IniSettingsStore, NamesMatchIgnoringCaseAndKeepTheirFirstSpelling)
{
    test::TestEnv env;
    const QString file = env.root() + "/Vedral.ini";
    auto store = makeIniSettingsStore(file);
    store->SaveSetting("UserDef", "savDir", "/a");
    // This overwrites the entry made above instead of adding a second one, and both names keep the
    // spelling of the first save.
    store->SaveSetting("USERDEF", "SAVDIR", "/b");
    EXPECT_EQ(store->GetSetting("userdef", "savdir"), "/b");
    EXPECT_EQ(store->GetAllKeys("UserDef"), QStringList{"savDir"});
    const QByteArray text = bytesOf(file);
    EXPECT_TRUE(text.contains("[UserDef]"));
    EXPECT_TRUE(text.contains("savDir=/b"));
    EXPECT_FALSE(text.contains("SAVDIR"));
}

TEST(IniSettingsStore, SaveReplacesAndKeysKeepTheirStoredOrder)
{
    test::TestEnv env;
    auto store = makeIniSettingsStore(env.root() + "/Vedral.ini");
    QStringList expected;
    // 42 numbered keys are enough for text order and stored order to differ: sorted as text, "10"
    // would come before "2".
    for (int i = 0; i <= 41; ++i) {
        store->SaveSetting("URL", QString::number(i), QString("/f%1").arg(i));
        expected.append(QString::number(i));
    }
    // Saving an existing key changes its value in place; "0" must stay first and not move to the
    // end.
    store->SaveSetting("URL", "0", "/newest");
    EXPECT_EQ(store->GetAllKeys("URL"), expected); // not sorted as text ("10" before "2")
    EXPECT_EQ(store->GetSetting("URL", "0"), "/newest");
    EXPECT_EQ(store->GetSetting("URL", "41"), "/f41");
}

TEST(IniSettingsStore, DeleteRemovesAKeyAndAMissingKeyIsError5ThatChangesNothing)
{
    test::TestEnv env;
    const QString file = env.root() + "/Vedral.ini";
    auto store = makeIniSettingsStore(file);
    store->SaveSetting("UserDef", "Path", "/pictures");
    store->SaveSetting("UserDef", "iTyp", "0");
    store->DeleteSetting("UserDef", "Path");
    EXPECT_EQ(store->GetSetting("UserDef", "Path", "gone"), "gone");
    // A fresh store shows that the deletion reached the file and not just the first object.
    EXPECT_EQ(makeIniSettingsStore(file)->GetSetting("UserDef", "Path", "gone"), "gone");

    const QByteArray before = bytesOf(file);
    EXPECT_EQ(errorOf([&] { store->DeleteSetting("UserDef", "Path"); }), 5);
    // Here the whole section is missing, which gives the same error as a missing key; a missing
    // file does too, as the last check shows.
    EXPECT_EQ(errorOf([&] { store->DeleteSetting("Favor", "0"); }), 5);
    EXPECT_EQ(bytesOf(file), before);
    EXPECT_EQ(store->GetSetting("UserDef", "iTyp"), "0");

    EXPECT_EQ(errorOf([&] { makeIniSettingsStore(env.root() + "/absent.ini")->DeleteSetting("UserDef", "Path"); }), 5);
}

TEST(IniSettingsStore, InstancesOnTheSameFileSeeEachOthersWrites)
{
    test::TestEnv env;
    const QString file = env.root() + "/Vedral.ini";
    auto a = makeIniSettingsStore(file);
    auto b = makeIniSettingsStore(file);
    EXPECT_EQ(b->GetSetting("UserDef", "xTime", "5"), "5"); // b has read the (missing) file once
    a->SaveSetting("UserDef", "xTime", "7");
    EXPECT_EQ(b->GetSetting("UserDef", "xTime", "5"), "7");
    b->SaveSetting("Favor", "0", "/x.jpg");
    // a last wrote before b added its key. To keep that key, a save has to start from what the
    // file holds now and not from what this store saw earlier.
    a->SaveSetting("UserDef", "swAnim", "False"); // must not drop b's key
    auto c = makeIniSettingsStore(file);
    EXPECT_EQ(c->GetSetting("Favor", "0"), "/x.jpg");
    EXPECT_EQ(c->GetSetting("UserDef", "xTime"), "7");
    EXPECT_EQ(c->GetSetting("UserDef", "swAnim"), "False");
}

TEST(IniSettingsStore, DamagedOrBinaryFileIsReadAsFarAsItGoesAndCanBeSavedOver)
{
    test::TestEnv env;
    QByteArray junk;
    // The multiplier is odd, so each run of 256 steps covers every byte value, which gives
    // repeatable junk with NULs, line breaks and brackets.
    for (int i = 0; i < 4096; ++i)
        junk.append(char((i * 7919 + 13) % 256));
    // The first xTime stands before any header and belongs to no section, so the 9 under [UserDef]
    // is the answer.
    QByteArray withNul("xTime=before any section\n[UserDef]\nxTime=9\n");
    // The NUL is appended on its own, because a QByteArray made from a plain literal stops at the
    // first NUL.
    withNul.append('\0').append("\x01\x02=\xff\xfe\n");
    const std::vector<std::pair<QByteArray, QString>> files = {
        {junk, "5"},
        {QByteArray("[UserDef]\nxTime=9\n") + junk + "\n[Linked\nJPG=Y\n", "9"},
        {QByteArray("\xEF\xBB\xBF[UserDef]\r\nxTime=9\r\nno equals sign here\r\n=\r\n[]\r\n[\r\n"), "9"},
        {withNul, "9"},
        {QByteArray(), "5"},
    };
    for (size_t i = 0; i < files.size(); ++i) {
        const QString file = env.write(QString("damaged%1/Vedral.ini").arg(i), files[i].first);
        auto store = makeIniSettingsStore(file);
        const QString xTime = store->GetSetting("UserDef", "xTime", "5");
        EXPECT_EQ(xTime, files[i].second) << i;
        EXPECT_EQ(store->GetSetting("Linked", "JPG", "N"), "N") << i; // inside a broken section
        EXPECT_EQ(store->GetSetting("UserDef", "Language", "EN"), "EN") << i;

        // Saving must work on a damaged file too, and whatever could be read before must still be
        // readable afterwards.
        store->SaveSetting("UserDef", "Language", "IT");
        auto again = makeIniSettingsStore(file);
        EXPECT_EQ(again->GetSetting("UserDef", "Language"), "IT") << i;
        EXPECT_EQ(again->GetSetting("UserDef", "xTime", "5"), xTime) << i;
    }
}

TEST(IniSettingsStore, FolderInPlaceOfTheFileGivesDefaultsAndIsNeverReplaced)
{
    test::TestEnv env;
    // A folder where the file should be: unreadable for root as well.
    const QString asFolder = env.mkdir("cfg1/Vedral.ini");
    auto store = makeIniSettingsStore(asFolder);
    EXPECT_EQ(store->GetSetting("UserDef", "xTime", "5"), "5");
    // The exact number is left open here; what counts is that the save reports an error, keeps the
    // folder and leaves no temporary file in it.
    EXPECT_NE(errorOf([&] { store->SaveSetting("UserDef", "xTime", "6"); }), 0);
    EXPECT_TRUE(QFileInfo(asFolder).isDir());
    EXPECT_TRUE(strayFiles(env.root() + "/cfg1").isEmpty());
}

TEST(IniSettingsStore, FileWithoutReadPermissionGivesDefaultsAndIsNeverReplaced)
{
    test::TestEnv env;
    // Root can read a file whatever its mode, so the situation cannot be produced for that user.
    if (geteuid() == 0)
        GTEST_SKIP() << "permissions do not stop root from reading";
    const QString file = env.write("cfg2/Vedral.ini", "[UserDef]\nxTime=9\n");
    ASSERT_EQ(chmod(QFile::encodeName(file).constData(), 0), 0);
    auto locked = makeIniSettingsStore(file);
    EXPECT_EQ(locked->GetSetting("UserDef", "xTime", "5"), "5");
    // A save keeps the other keys by reading them first. If an unreadable file were taken for an
    // empty one, xTime=9 would be lost, so the save is refused with 70.
    EXPECT_EQ(errorOf([&] { locked->SaveSetting("UserDef", "Language", "IT"); }), 70);
    // Reading has to be allowed again before the contents can be compared.
    chmod(QFile::encodeName(file).constData(), 0600);
    EXPECT_EQ(bytesOf(file), QByteArray("[UserDef]\nxTime=9\n"));
}

TEST(IniSettingsStore, SaveWhereTheFolderIsAFileThrowsPathNotFound)
{
    test::TestEnv env;
    const QString notAFolder = env.write("plain", "data");
    // "plain" is a file, so no folder can be created beneath it. Reading still gives the default,
    // while saving reports 76.
    auto store = makeIniSettingsStore(notAFolder + "/Vedral/Vedral.ini");
    EXPECT_EQ(store->GetSetting("UserDef", "xTime", "5"), "5");
    EXPECT_EQ(errorOf([&] { store->SaveSetting("UserDef", "xTime", "6"); }), 76);
    EXPECT_EQ(bytesOf(notAFolder), QByteArray("data"));
}

TEST(IniSettingsStore, AFailingWriteLeavesThePreviousFileWhole)
{
    test::TestEnv env;
    const QString folder = env.mkdir("cfg");
    const QString file = folder + "/Vedral.ini";
    makeIniSettingsStore(file)->SaveSetting("UserDef", "xTime", "7");
    const QByteArray before = bytesOf(file);

    // A file-size limit makes the write fail half-way, for root too.
    const int err = inChild([&] {
        // Going over the size limit normally kills the process with SIGXFSZ. With the signal
        // ignored, the write call fails instead and the store can report it.
        signal(SIGXFSZ, SIG_IGN);
        // The hard limit is lowered as well, and an ordinary process cannot raise that again,
        // which is why this runs in a child. 100000 characters are far beyond the 4096 bytes
        // allowed.
        rlimit lim{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &lim);
        return errorOf([&] { makeIniSettingsStore(file)->SaveSetting("UserDef", "big", QString(100000, 'x')); });
    });
    EXPECT_EQ(err, 75);
    EXPECT_EQ(bytesOf(file), before);
    EXPECT_TRUE(strayFiles(folder).isEmpty()) << qPrintable(strayFiles(folder).join(' '));

    // Without write permission on the folder no new file can be created in it, so the save fails
    // with 70 although the settings file itself is writable. Root is not stopped by this and is
    // left out.
    if (geteuid() != 0) {
        chmod(QFile::encodeName(folder).constData(), 0500);
        EXPECT_EQ(errorOf([&] { makeIniSettingsStore(file)->SaveSetting("UserDef", "xTime", "8"); }), 70);
        // The permission is given back so that the folder can be used and removed again.
        chmod(QFile::encodeName(folder).constData(), 0700);
        EXPECT_EQ(bytesOf(file), before);
    }
}

TEST(IniSettingsStore, SaveNeverWritesIntoTheExistingFile)
{
    test::TestEnv env;
    const QString file = env.root() + "/Vedral.ini";
    auto store = makeIniSettingsStore(file);
    store->SaveSetting("UserDef", "xTime", "7");
    const QByteArray before = bytesOf(file);

    // Whoever holds the old file keeps reading it whole; the new text arrives as a new file.
    const int fd = open(QFile::encodeName(file).constData(), O_RDONLY);
    ASSERT_GE(fd, 0);
    struct stat oldSt, newSt;
    // Holding the old file open also keeps its inode number from being reused, so the comparison
    // further down cannot match by accident.
    fstat(fd, &oldSt);
    store->SaveSetting("UserDef", "Path", QString(20000, 'p'));
    // The buffer has 100 bytes to spare, so text added to the old file would show up as well as
    // text changed in it.
    QByteArray old(before.size() + 100, '\0');
    const ssize_t n = pread(fd, old.data(), old.size(), 0);
    close(fd);
    old.resize(n);
    EXPECT_EQ(old, before);
    ASSERT_EQ(stat(QFile::encodeName(file).constData(), &newSt), 0);
    EXPECT_NE(newSt.st_ino, oldSt.st_ino);
    EXPECT_EQ(makeIniSettingsStore(file)->GetSetting("UserDef", "Path").size(), 20000);
}

TEST(IniSettingsStore, ASaveKilledHalfWayLeavesThePreviousFile)
{
    test::TestEnv env;
    const QString folder = env.mkdir("cfg");
    const QString file = folder + "/Vedral.ini";
    makeIniSettingsStore(file)->SaveSetting("UserDef", "xTime", "7");
    const QByteArray before = bytesOf(file);
    // Four million characters make the write last long enough for the parent to notice it under
    // way.
    const QString huge(4 * 1024 * 1024, 'h');

    bool killedMidway = false;
    // Whether the kill lands in the middle is a matter of timing, so up to eight attempts are
    // made.
    for (int attempt = 0; attempt < 8 && !killedMidway; ++attempt) {
        const pid_t pid = fork();
        if (pid == 0) {
            makeIniSettingsStore(file)->SaveSetting("UserDef", "huge", huge);
            _exit(0);
        }
        // Kill the child as soon as its temporary file has some bytes in it.
        for (;;) {
            bool started = false;
            // The temporary file is hidden and sits next to the settings file. Waiting for a size
            // above zero makes sure that writing has begun.
            for (const QFileInfo& fi : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden))
                if (fi.fileName() != "Vedral.ini" && fi.size() > 0)
                    started = true;
            if (started) {
                kill(pid, SIGKILL);
                killedMidway = true;
                break;
            }
            if (waitpid(pid, nullptr, WNOHANG) == pid)
                break; // finished before we caught it: try again
        }
        // This collects the killed child. If the loop above has already collected it, the call
        // fails at once and does no harm.
        waitpid(pid, nullptr, 0);
        const QByteArray now = bytesOf(file);
        // Only two outcomes are allowed: the old file byte for byte, or the complete new one.
        if (now != before) { // the child got as far as the rename: the file must be the new one, whole
            EXPECT_EQ(makeIniSettingsStore(file)->GetSetting("UserDef", "huge").size(), huge.size());
            // This attempt did not interrupt the write, so it does not count. Deleting the key
            // must bring back exactly the old bytes, which then serve as the start of the next
            // attempt.
            killedMidway = false;
            makeIniSettingsStore(file)->DeleteSetting("UserDef", "huge");
            ASSERT_EQ(bytesOf(file), before);
        }
        // A left-over file would look like the start of the next child's write and trigger the
        // kill too early.
        for (const QString& stray : strayFiles(folder))
            QFile::remove(folder + "/" + stray);
    }
    if (!killedMidway)
        GTEST_SKIP() << "could not catch a save half-way";
    EXPECT_EQ(bytesOf(file), before);
    EXPECT_EQ(makeIniSettingsStore(file)->GetSetting("UserDef", "xTime"), "7");
}

TEST(IniSettingsStore, ABatchWritesItsChangesOnceAtTheCommitAndAnAbandonedOneNothing)
{
    test::TestEnv env;
    const QString file = env.root() + "/cfg/Vedral.ini";
    auto store = makeIniSettingsStore(file);
    for (int i = 0; i < 3; ++i)
        store->SaveSetting("Favor", QString::number(i), "/old/" + QString::number(i));
    const QByteArray before = bytesOf(file);
    struct stat st0, st1;
    ASSERT_EQ(stat(QFile::encodeName(file).constData(), &st0), 0);

    {
        // While a batch is open, changes made through the store are gathered in memory. Reads
        // through this store see them; the file and other stores do not.
        SettingsBatch batch(*store);
        for (int i = 0; i < 3; ++i)
            store->DeleteSetting("Favor", QString::number(i));
        // Key 3 was never saved, so the delete fails as it would outside a batch, and the batch
        // carries on with its earlier changes.
        EXPECT_EQ(errorOf([&] { store->DeleteSetting("Favor", "3"); }), 5);
        for (int i = 0; i < 1000; ++i)
            store->SaveSetting("Favor", QString::number(i), "/new/" + QString::number(i));
        {
            // An inner batch hands its changes to the outer one when committed; its commit writes
            // nothing by itself.
            SettingsBatch inner(*store);
            store->SaveSetting("UserDef", "xTime", "9");
            inner.commit();
        }
        EXPECT_EQ(store->GetSetting("Favor", "999"), "/new/999") << "reads see the gathered values";
        EXPECT_EQ(store->GetAllKeys("Favor").size(), 1000);
        EXPECT_EQ(bytesOf(file), before) << "nothing is written before the outermost commit";
        EXPECT_EQ(makeIniSettingsStore(file)->GetSetting("Favor", "0"), "/old/0");
        batch.commit();
    }
    ASSERT_EQ(stat(QFile::encodeName(file).constData(), &st1), 0);
    // A replacement exists beside the old file before it takes its place, so the two inode numbers
    // must differ.
    EXPECT_NE(st1.st_ino, st0.st_ino);
    auto other = makeIniSettingsStore(file);
    EXPECT_EQ(other->GetAllKeys("Favor").size(), 1000);
    EXPECT_EQ(other->GetSetting("Favor", "999"), "/new/999");
    EXPECT_EQ(other->GetSetting("UserDef", "xTime"), "9");
    EXPECT_TRUE(strayFiles(env.root() + "/cfg").isEmpty());

    const QByteArray committed = bytesOf(file);
    {
        // This batch ends without commit, so its change is dropped from the store's memory too and
        // reads go back to the committed "/new/0".
        SettingsBatch batch(*store);
        store->SaveSetting("Favor", "0", "/dropped");
    }
    EXPECT_EQ(bytesOf(file), committed);
    EXPECT_EQ(store->GetSetting("Favor", "0"), "/new/0");
}

TEST(IniSettingsStore, AReadOnlySettingsFileIsKept)
{
    test::TestEnv env;
    const QString file = env.write("cfg/Vedral.ini", "[UserDef]\nxTime=9\n");
    // Replacing a file by a rename needs write permission on the folder only, so the system would
    // not stop the save. The store has to respect the file's own mode, both for a single save and
    // for a batch. Root is not skipped here, so the refusal is expected for it too.
    ASSERT_EQ(chmod(QFile::encodeName(file).constData(), 0444), 0);
    auto store = makeIniSettingsStore(file);
    EXPECT_EQ(store->GetSetting("UserDef", "xTime"), "9");
    EXPECT_EQ(errorOf([&] { store->SaveSetting("UserDef", "xTime", "5"); }), 70);
    EXPECT_EQ(errorOf([&] {
                  SettingsBatch batch(*store);
                  store->SaveSetting("UserDef", "Path", "/x");
                  batch.commit();
              }),
              70);
    EXPECT_EQ(bytesOf(file), QByteArray("[UserDef]\nxTime=9\n"));
    struct stat st;
    ASSERT_EQ(stat(QFile::encodeName(file).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0444u);
    EXPECT_TRUE(strayFiles(env.root() + "/cfg").isEmpty());
}

TEST(IniSettingsStore, TemporaryFilesOfAKilledWriteAreRemovedByTheNextSave)
{
    test::TestEnv env;
    const QString folder = env.mkdir("cfg");
    const QString file = folder + "/Vedral.ini";
    makeIniSettingsStore(file)->SaveSetting("UserDef", "xTime", "7");
    // A writer that is gone (a child that has ended) and one that still runs (this test's parent).
    const pid_t gone = fork();
    if (gone == 0)
        _exit(0);
    // Once the child has been collected its process id is free, so the id in the stray file's name
    // belongs to no running process.
    waitpid(gone, nullptr, 0);
    // Temporary names carry the id of the writing process, which is how a later save tells an
    // abandoned file from one in use.
    const QString stray = folder + QStringLiteral("/.Vedral.ini.%1.AbC123").arg(gone);
    const QString live = folder + QStringLiteral("/.Vedral.ini.%1.XyZ789").arg(getppid());
    const QString foreign = folder + "/.Other.ini.1.AbC123";
    for (const QString& p : {stray, live, foreign})
        env.write(p.mid(env.root().size() + 1), "half");
    // The clean-up is part of a save. It may remove only files that belong to this settings file
    // and whose writer has ended.
    makeIniSettingsStore(file)->SaveSetting("UserDef", "xTime", "8");
    EXPECT_FALSE(QFile::exists(stray));
    EXPECT_TRUE(QFile::exists(live)) << "a write still running keeps its file";
    EXPECT_TRUE(QFile::exists(foreign));
}

TEST(IniSettingsStore, DefaultFileFollowsXdgConfigHome)
{
    test::TestEnv env;
    EXPECT_EQ(defaultSettingsFile(), env.configHome() + "/Vedral/Vedral.ini");
    // Dropping the current store makes settingsStore() create a new one on the default file, now
    // inside the test's own folder.
    setSettingsStore(nullptr);
    settingsStore().SaveSetting("UserDef", "Language", "EN");
    EXPECT_TRUE(bytesOf(env.configHome() + "/Vedral/Vedral.ini").contains("Language=EN"));

    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    qunsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(defaultSettingsFile(), env.home() + "/.config/Vedral/Vedral.ini");
    // The XDG rules accept absolute paths only, so a relative value is treated as if the variable
    // were not set.
    qputenv("XDG_CONFIG_HOME", "relative/ignored");
    EXPECT_EQ(defaultSettingsFile(), env.home() + "/.config/Vedral/Vedral.ini");
    // The environment is shared by the whole process, so the value is put back for what follows.
    qputenv("XDG_CONFIG_HOME", saved);
}

TEST(MemorySettingsStore, BehavesAsTheFileStore)
{
    MemorySettingsStore store;
    EXPECT_EQ(store.GetSetting("UserDef", "xTime", "5"), "5");
    for (const char* k : {"0", "1", "2", "10", "11"})
        store.SaveSetting("URL", k, QString("/") + k);
    // A different case finds the same section, and "0" keeps its place at the front.
    store.SaveSetting("url", "0", "/new");
    EXPECT_EQ(store.GetAllKeys("URL"), QStringList({"0", "1", "2", "10", "11"}));
    EXPECT_EQ(store.GetSetting("URL", "0"), "/new");
    EXPECT_EQ(errorOf([&] { store.DeleteSetting("URL", "12"); }), 5);
    store.DeleteSetting("URL", "1");
    EXPECT_EQ(store.GetAllKeys("URL"), QStringList({"0", "2", "10", "11"}));

    // The counter makes the next save fail with 75 and store nothing; the one after it works
    // again.
    store.failNextSaves = 1;
    EXPECT_EQ(errorOf([&] { store.SaveSetting("UserDef", "xTime", "3"); }), 75);
    EXPECT_EQ(store.GetSetting("UserDef", "xTime", "5"), "5");
    store.SaveSetting("UserDef", "xTime", "3");
    EXPECT_EQ(store.GetSetting("UserDef", "xTime", "5"), "3");
}

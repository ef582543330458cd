/*
 * Exercises wildcard matching, folder listing, file facts, deleting, renaming, path handling,
 * whole-file reading and writing, and file name encoding on real temporary folders. Failures are
 * expected as error numbers taken from VbError, and many are followed by a look at the disk to see
 * that nothing was lost. File contents are often read back directly through Qt, so a fault in the
 * code being tested cannot hide itself. Tests that change the current folder or the default locale
 * put it back, because both belong to the whole process.
 */
#include "common/TestEnv.h"
#include "runtime/FileSystem.h"
#include "runtime/VbError.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QMap>
#include <QSet>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

using namespace vb;
using vedral::test::TestEnv;

namespace {

// Gives the number of a thrown VbError, or 0 when f returns normally, so an expected error also
// fails the test if nothing is thrown.
int errorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const VbError& e) {
        return e.number();
    }
    return 0;
}

// The marker text keeps a file that cannot be opened apart from an empty one.
QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// utime() works in whole seconds, so a time without milliseconds can be compared exactly
// afterwards. A failed assertion here leaves only this helper, and the calling test goes on.
void setMtime(const QString& path, const QDateTime& dt)
{
    struct utimbuf t {};
    t.actime = t.modtime = dt.toSecsSinceEpoch();
    ASSERT_EQ(::utime(QFile::encodeName(path).constData(), &t), 0);
}

} // namespace

TEST(WildcardMatch, WindowsRules)
{
    struct Case {
        const char* pattern;
        const char* name;
        bool match;
    };
    // Letter case is ignored, "?" takes exactly one character, and brackets stand for themselves.
    // A final ".*" may match nothing, so "read*.*" finds "readme", but the dot in "*.ICO" is
    // required and "ico" fails. A pattern ending in "." finds names without a dot: "a*." takes
    // "abc" and not "abc.d".
    const Case cases[] = {
        {"*.ICO", "a.ico", true},
        {"*.ICO", "B.ICO", true},
        {"*.ICO", "a.icon", false},
        {"*.ICO", "ico", false},
        {"*.ico", "a.b.ico", true},
        {"*.*", "README", true},
        {"*.*", "a.b", true},
        {"*.*", ".hidden", true},
        {"*", "anything.at.all", true},
        {"read*.*", "readme", true},
        {"*.", "README", true},
        {"*.", "a.txt", false},
        {"a*.", "abc", true},
        {"a*.", "abc.d", false},
        {"photo_[*.bmp", "photo_[a1].bmp", true},
        {"photo_[*.bmp", "photo_a.bmp", false},
        {"[ab].bmp", "a.bmp", false},
        {"[ab].bmp", "[AB].BMP", true},
        {"clip_(*.bmp", "clip_(7).bmp", true},
        {"clip_(*.bmp", "clip_7.bmp", false},
        {"a?.jpg", "ab.jpg", true},
        {"a?.jpg", "a.jpg", false},
        {"a?.jpg", "abc.jpg", false},
        {"???", "abc", true},
        {"???", "ab", false},
        {"*a*b*", "xxaYYbzz", true},
        {"*a*b*", "xxbYYazz", false},
        {"IMG_É*.jpg", "img_é1.JPG", true},
        {"", "", true},
        {"", "a", false},
    };
    // Both texts are decoded from UTF-8, so É and é each arrive as one character and can match
    // without regard to case.
    for (const Case& c : cases)
        EXPECT_EQ(wildcardMatch(QString::fromUtf8(c.pattern), QString::fromUtf8(c.name)), c.match)
            << c.pattern << " vs " << c.name;
}

// Builds a folder in which names ending in ".jpg" belong to files, a folder, a good link, a
// dangling link and a fifo. A listing that went by name alone would return too many.
class DirTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = env.mkdir("pics");
        for (const char* n : {"b.jpg", "A.JPG", "img10.jpg", "img2.jpg", "img1.jpg", ".hidden.jpg", "notes.txt",
                              "photo_[a1].bmp", "README"})
            env.write(QString("pics/") + n, "x");
        QDir(dir).mkdir("sub.jpg");
        QDir(dir).mkdir("folder");
        QFile::link(dir + "/b.jpg", dir + "/link.jpg");
        QFile::link(dir + "/gone.jpg", dir + "/dead.jpg");
        QFile::link(dir + "/folder", dir + "/folderlink");
        ::mkfifo(QFile::encodeName(dir + "/pipe.jpg").constData(), 0644);
    }
    TestEnv env;
    QString dir;
};

TEST_F(DirTest, NormalFilesInNaturalOrderIgnoringCase)
{
    // Hidden names, folders, the fifo and the dangling link are left out; the link counts as its file.
    EXPECT_EQ(Dir(dir + "/*.jpg"), QStringList({"A.JPG", "b.jpg", "img1.jpg", "img2.jpg", "img10.jpg", "link.jpg"}));
    EXPECT_EQ(Dir(dir + "/*.JPG"), Dir(dir + "/*.jpg"));
    // These are the six pictures of the first check plus notes.txt, photo_[a1].bmp and README,
    // which matches although it has no dot.
    EXPECT_EQ(Dir(dir + "/*.*").size(), 9);
    EXPECT_TRUE(Dir(dir + "/*.*").contains("README"));
    EXPECT_EQ(Dir(dir + "/photo_[*.bmp"), QStringList({"photo_[a1].bmp"}));
}

TEST_F(DirTest, AttributesAddHiddenNamesAndFolders)
{
    // Attributes widen the result instead of filtering it, and each adds its own kind: vbHidden
    // brings in hidden files but no folders, and vbDirectory brings in folders but no hidden
    // names.
    EXPECT_TRUE(Dir(dir + "/*.jpg", vbHidden).contains(".hidden.jpg"));
    EXPECT_FALSE(Dir(dir + "/*.jpg", vbHidden).contains("sub.jpg"));
    const QStringList withFolders = Dir(dir + "/*", vbDirectory);
    EXPECT_TRUE(withFolders.contains("sub.jpg"));
    EXPECT_TRUE(withFolders.contains("folder"));
    EXPECT_TRUE(withFolders.contains("folderlink"));
    EXPECT_TRUE(withFolders.contains("b.jpg")); // the directory attribute also finds files
    EXPECT_FALSE(withFolders.contains("."));
    EXPECT_FALSE(withFolders.contains(".."));
    EXPECT_FALSE(withFolders.contains(".hidden.jpg"));
    EXPECT_TRUE(Dir(dir + "/*", vbVolume).isEmpty());
}

TEST_F(DirTest, PlainPathIsAnExistenceTest)
{
    EXPECT_EQ(Dir(dir + "/b.jpg"), QStringList({"b.jpg"}));
    EXPECT_EQ(Dir(dir + "/link.jpg"), QStringList({"link.jpg"}));
    // A pattern ignores letter case but a plain name does not: "*.JPG" finds b.jpg, while "B.jpg"
    // finds nothing.
    EXPECT_TRUE(Dir(dir + "/B.jpg").isEmpty()); // names decide identity exactly
    EXPECT_TRUE(Dir(dir + "/dead.jpg").isEmpty());
    EXPECT_TRUE(Dir(dir + "/folder").isEmpty());
    // The attribute rules hold for a plain name too, so a folder or a hidden file is reported only
    // when its attribute is asked for.
    EXPECT_EQ(Dir(dir + "/folder", vbDirectory), QStringList({"folder"}));
    EXPECT_EQ(Dir(dir + "/b.jpg", vbDirectory), QStringList({"b.jpg"}));
    EXPECT_TRUE(Dir(dir + "/.hidden.jpg").isEmpty());
    EXPECT_EQ(Dir(dir + "/.hidden.jpg", vbHidden), QStringList({".hidden.jpg"}));
    EXPECT_TRUE(Dir(dir + "/pipe.jpg").isEmpty());
}

TEST_F(DirTest, MissingOrUnreadableFolderGivesNothing)
{
    EXPECT_TRUE(Dir(dir + "/nothere/*.jpg").isEmpty());
    // Here a file stands where a folder is needed. That gives an empty list like a missing folder,
    // not an error.
    EXPECT_TRUE(Dir(dir + "/b.jpg/*.jpg").isEmpty());
    EXPECT_TRUE(Dir(dir + "/nothere/a.jpg").isEmpty());
    EXPECT_TRUE(Dir("").isEmpty());
    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not apply to root";
    // The folder does hold a match, so an empty result can only come from the missing permissions.
    // They are restored at the end so that the folder can be emptied again.
    const QString locked = env.mkdir("locked");
    env.write("locked/a.jpg", "x");
    ::chmod(QFile::encodeName(locked).constData(), 0);
    EXPECT_TRUE(Dir(locked + "/*.jpg").isEmpty());
    ::chmod(QFile::encodeName(locked).constData(), 0755);
}

TEST_F(DirTest, FolderPartOnlyListsEverything)
{
    // A trailing "/" lists the folder as "*" would.
    EXPECT_EQ(Dir(dir + "/"), Dir(dir + "/*"));
}

TEST(FileLen, SparseFileBeyond4GiB)
{
    TestEnv env;
    const QString p = env.write("big.bin", {});
    QFile f(p);
    // Five GiB is 5368709120 bytes, more than 32 bits can hold; cut to 32 bits it would read as
    // 1073741824. The cast comes before the shift because 5 << 30 overflows an int. Growing the
    // file by resize leaves a hole on file systems that support it, so the data takes up no space.
    ASSERT_TRUE(f.resize(qint64(5) << 30));
    EXPECT_EQ(FileLen(p), 5368709120LL);
    EXPECT_EQ(FileLen(env.write("empty.bin", {})), 0);
    EXPECT_EQ(errorOf([&] { FileLen(env.root() + "/missing.bin"); }), 53);
    // A missing folder gives 53 here as well, whereas Kill and readFileBytes report 76 for it.
    EXPECT_EQ(errorOf([&] { FileLen(env.root() + "/nofolder/missing.bin"); }), 53);
    EXPECT_EQ(errorOf([&] { FileLen(env.root()); }), 53);
}

TEST(FileDateTime, ReadsModificationTimeInWholeSeconds)
{
    TestEnv env;
    const QString p = env.write("a.jpg", "x");
    // Has no milliseconds, so the time read back can be equal to it.
    const QDateTime when(QDate(2026, 12, 19), QTime(14, 5, 9));
    setMtime(p, when);
    EXPECT_EQ(FileDateTime(p), when);
    EXPECT_EQ(errorOf([&] { FileDateTime(env.root() + "/missing"); }), 53);
}

TEST(FileDateText, ShortDateAndTimeWithSecondsExceptAtMidnight)
{
    // A default-constructed QLocale takes on the current default, which makes this the copy to
    // restore.
    const QLocale saved;
    struct Case {
        QLocale locale;
        QDateTime dt;
        const char* text;
    };
    // The time is dropped only at exactly 0:00:00: one second later it is printed in full. The
    // first and last cases show that seconds appear in both locales and that order, padding and
    // AM/PM follow the locale.
    const Case cases[] = {
        {QLocale(QLocale::Italian, QLocale::Italy), QDateTime(QDate(2026, 12, 19), QTime(14, 5, 9)),
         "19/12/26 14:05:09"},
        {QLocale(QLocale::Italian, QLocale::Italy), QDateTime(QDate(2026, 12, 19), QTime(0, 0)), "19/12/26"},
        {QLocale(QLocale::Italian, QLocale::Italy), QDateTime(QDate(2026, 12, 19), QTime(0, 0, 1)),
         "19/12/26 00:00:01"},
        {QLocale(QLocale::English, QLocale::UnitedStates), QDateTime(QDate(2026, 1, 2), QTime(14, 5, 9)),
         "1/2/26 2:05:09 PM"},
    };
    for (const Case& c : cases) {
        // FileDateText takes no locale, so the default one is switched for each case. The check
        // does not stop the test on failure, so the default is restored in either case.
        QLocale::setDefault(c.locale);
        EXPECT_EQ(FileDateText(c.dt), QString::fromUtf8(c.text)) << c.locale.name().toStdString();
    }
    QLocale::setDefault(saved);
}

TEST(Kill, DeletesOneFileAndReportsWhatIsMissing)
{
    TestEnv env;
    const QString target = env.write("t.jpg", "keep");
    const QString link = env.root() + "/l.jpg";
    QFile::link(target, link);
    Kill(link);
    EXPECT_FALSE(QFileInfo::exists(link));
    EXPECT_EQ(contents(target), "keep"); // a link goes, never its target
    Kill(target);
    EXPECT_FALSE(QFileInfo::exists(target));
    // A missing file gives 53 and a missing folder on the way gives 76. A folder as the target
    // counts as a file not found and stays where it is.
    EXPECT_EQ(errorOf([&] { Kill(target); }), 53);
    EXPECT_EQ(errorOf([&] { Kill(env.root() + "/nofolder/a.jpg"); }), 76);
    EXPECT_EQ(errorOf([&] { Kill(env.mkdir("folder")); }), 53);
    EXPECT_TRUE(QFileInfo(env.root() + "/folder").isDir());
    // No wildcards: a pattern is a name like any other.
    env.write("a1.jpg", "x");
    // As a pattern "a?.jpg" would match a1.jpg, so the error and the surviving file together show
    // that it was taken literally.
    EXPECT_EQ(errorOf([&] { Kill(env.root() + "/a?.jpg"); }), 53);
    EXPECT_TRUE(QFileInfo::exists(env.root() + "/a1.jpg"));
}

TEST(Name, NeverReplacesAnExistingTarget)
{
    TestEnv env;
    const QString a = env.write("a.jpg", "first"), b = env.write("b.jpg", "second");
    // A plain POSIX rename silently replaces an existing file, so the refusal has to be made
    // explicitly. Both contents are compared to show that neither file was touched.
    EXPECT_EQ(errorOf([&] { Name(a, b); }), 58);
    EXPECT_EQ(contents(a), "first");
    EXPECT_EQ(contents(b), "second");
    // A dangling link is an existing name too.
    QFile::link(env.root() + "/gone", env.root() + "/dead.jpg");
    // An existence check that follows links would call this name free, and the rename would then
    // overwrite the link.
    EXPECT_EQ(errorOf([&] { Name(a, env.root() + "/dead.jpg"); }), 58);
    // Renaming a file to its own name is refused in the same way, not treated as a success that
    // does nothing.
    EXPECT_EQ(errorOf([&] { Name(a, a); }), 58);
    EXPECT_EQ(contents(a), "first");
}

TEST(Name, RenamesAndMovesFilesAndFolders)
{
    TestEnv env;
    const QString a = env.write("a.jpg", "data");
    const QDateTime when(QDate(2020, 5, 6), QTime(7, 8, 9));
    setMtime(a, when);
    const QString sub = env.mkdir("sub");
    Name(a, sub + "/moved.jpg");
    EXPECT_FALSE(QFileInfo::exists(a));
    EXPECT_EQ(contents(sub + "/moved.jpg"), "data");
    // A move keeps the modification time, here one from 2020 that a freshly written copy would not
    // have.
    EXPECT_EQ(FileDateTime(sub + "/moved.jpg"), when);
    Name(sub, env.root() + "/renamed");
    EXPECT_EQ(contents(env.root() + "/renamed/moved.jpg"), "data");
}

TEST(Name, ReportsMissingSourceAndTargetFolder)
{
    TestEnv env;
    const QString a = env.write("a.jpg", "data");
    // The number tells which side is at fault: 53 for a missing source, 76 for a missing target
    // folder. The source survives the second case.
    EXPECT_EQ(errorOf([&] { Name(env.root() + "/none.jpg", env.root() + "/x.jpg"); }), 53);
    EXPECT_EQ(errorOf([&] { Name(a, env.root() + "/nofolder/x.jpg"); }), 76);
    EXPECT_EQ(contents(a), "data");
}

TEST(Name, MovesAFileToAnotherFileSystem)
{
    TestEnv env;
    struct stat here, shm;
    // A different st_dev means a different file system, where rename() fails and the data has to
    // be copied. If /dev/shm is missing, not writable or on the same file system, that path cannot
    // be tested.
    if (::stat(QFile::encodeName(env.root()).constData(), &here) != 0 || ::stat("/dev/shm", &shm) != 0 ||
        here.st_dev == shm.st_dev || ::access("/dev/shm", W_OK) != 0)
        GTEST_SKIP() << "no second file system to move to";
    QTemporaryDir other("/dev/shm/vedral-test-XXXXXX");
    ASSERT_TRUE(other.isValid());
    // Three MiB are more than a copy is likely to handle in one piece, and the single odd byte
    // shows up a block that was lost or put in the wrong place.
    QByteArray data(3 << 20, 'v');
    data[12345] = 'w';
    const QString a = env.write("a.bin", data);
    const QDateTime when(QDate(2021, 3, 4), QTime(5, 6, 7));
    setMtime(a, when);
    ::chmod(QFile::encodeName(a).constData(), 0640);
    const QString target = other.path() + "/a.bin";
    Name(a, target);
    EXPECT_FALSE(QFileInfo::exists(a));
    EXPECT_EQ(contents(target), data);
    EXPECT_EQ(FileDateTime(target), when);
    // Qt keeps the user, group and other bits in one hex digit each, so mode 0640 reads as 0x0640.
    // The mask leaves out the separate owner bits above them.
    EXPECT_EQ(QFileInfo(target).permissions() & 0x0777, QFile::ReadUser | QFile::WriteUser | QFile::ReadGroup);

    // Back again, onto an existing name: refused, both kept.
    const QString there = env.write("a.bin", "other");
    // Across file systems the copy must refuse an existing name just as a rename does. The source
    // must also survive, since it would otherwise be deleted after the copy.
    EXPECT_EQ(errorOf([&] { Name(target, there); }), 58);
    EXPECT_EQ(contents(there), "other");
    EXPECT_EQ(contents(target), data);
    // A folder does not move across file systems.
    const QString folder = env.mkdir("folder");
    // Only files are carried over by copying. A folder is refused with 74 and stays in place.
    EXPECT_EQ(errorOf([&] { Name(folder, other.path() + "/folder"); }), 74);
    EXPECT_TRUE(QFileInfo(folder).isDir());
}

TEST(ChDir, ChangesTheCurrentFolderOrRaises76)
{
    TestEnv env;
    // The current folder is shared by the whole process, so it is noted here for the end of the
    // test.
    const QString before = CurDir();
    const QString sub = env.mkdir("sub");
    ChDir(sub);
    // The system reports the current folder with links resolved, so the expected path is resolved
    // too, in case the temporary folder lies behind a link.
    EXPECT_EQ(CurDir(), QDir(sub).canonicalPath());
    EXPECT_EQ(errorOf([&] { ChDir(env.root() + "/missing"); }), 76);
    EXPECT_EQ(errorOf([&] { ChDir(env.write("file", "x")); }), 76);
    EXPECT_EQ(errorOf([] { ChDir(""); }), 76);
    // None of the three failed calls has moved the process.
    EXPECT_EQ(CurDir(), QDir(sub).canonicalPath());
    ChDir("/");
    EXPECT_EQ(CurDir(), "/");
    // Back where the test started, unless that folder is gone meanwhile (the temporary folder of another test).
    if (isFolder(before))
        ChDir(before);
}

TEST(Paths, JoinAndParentNeverDoubleTheSeparator)
{
    // Exactly one separator ends up between the parts, whether the left side, the right side or
    // neither brings one. With an empty left side none is added, so "a.jpg" stays relative and
    // does not become "/a.jpg".
    const std::pair<std::pair<const char*, const char*>, const char*> joins[] = {
        {{"/", "a"}, "/a"},
        {{"/home", "a.jpg"}, "/home/a.jpg"},
        {{"/home/", "a.jpg"}, "/home/a.jpg"},
        {{"/home", "/a.jpg"}, "/home/a.jpg"},
        {{"", "a.jpg"}, "a.jpg"},
        {{"/home", "*.*"}, "/home/*.*"},
        {{"rel", "a"}, "rel/a"},
    };
    for (const auto& [in, out] : joins)
        EXPECT_EQ(joinPath(in.first, in.second), out) << in.first << " + " << in.second;
    // A trailing "/" does not count as a level, so the parent of "/home/sub/" is "/home". A bare
    // name has the parent ".", and the root is its own parent, so a loop that climbs upwards must
    // stop when the path no longer changes.
    const std::pair<const char*, const char*> parents[] = {
        {"/a.jpg", "/"}, {"/home/a.jpg", "/home"}, {"/home/sub/", "/home"}, {"a.jpg", "."}, {"/", "/"}, {"//x", "/"},
    };
    for (const auto& [in, out] : parents)
        EXPECT_EQ(parentFolder(in), out) << in;
    TestEnv env;
    EXPECT_TRUE(isFolder(env.root()));
    EXPECT_FALSE(isFolder(env.write("f", "x")));
    EXPECT_TRUE(fileExists(env.root() + "/f"));
    // fileExists and isFolder exclude each other: a folder is not a file that exists.
    EXPECT_FALSE(fileExists(env.root()));
    EXPECT_FALSE(isFolder(""));
}

TEST(FileBytes, ReadAndWriteWithClassicErrors)
{
    TestEnv env;
    const QString p = env.root() + "/out.bin";
    writeFileBytes(p, "hello");
    EXPECT_EQ(readFileBytes(p), "hello");
    // The second text is shorter on purpose. If the old content were not cut off, the file would
    // read "hillo".
    writeFileBytes(p, "hi");
    EXPECT_EQ(readFileBytes(p), "hi");
    // The second argument is a size limit: the file holds 2 bytes and only 1 is allowed.
    EXPECT_EQ(errorOf([&] { readFileBytes(p, 1); }), 7);
    // A missing file, a missing folder and a folder in place of a file give 53, 76 and 75. Writing
    // reports the last two in the same way.
    EXPECT_EQ(errorOf([&] { readFileBytes(env.root() + "/none"); }), 53);
    EXPECT_EQ(errorOf([&] { readFileBytes(env.root() + "/nofolder/none"); }), 76);
    EXPECT_EQ(errorOf([&] { readFileBytes(env.root()); }), 75);
    EXPECT_EQ(errorOf([&] { writeFileBytes(env.root() + "/nofolder/x", "x"); }), 76);
    EXPECT_EQ(errorOf([&] { writeFileBytes(env.root(), "x"); }), 75);
    if (QFileInfo::exists("/dev/full")) {
        // Writes to /dev/full fail as if the disk were full. Such an error may only appear when
        // buffered data is flushed, so success cannot be reported before that.
        EXPECT_EQ(errorOf([] { writeFileBytes("/dev/full", QByteArray(1 << 16, 'x')); }), 61);
        EXPECT_TRUE(QFileInfo::exists("/dev/full")); // a device is never removed after a failed write
    }
}

TEST(FilePermissions, ReadOnlyFolderRefusesChangesWith70)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not apply to root";
    TestEnv env;
    const QString ro = env.mkdir("ro"), other = env.mkdir("other");
    const QString a = env.write("ro/a.jpg", "data");
    ::chmod(QFile::encodeName(ro).constData(), 0555);
    // Removing or renaming an entry needs write permission on its folder, not on the file, so
    // these calls fail although a.jpg itself is writable.
    EXPECT_EQ(errorOf([&] { Kill(a); }), 70);
    EXPECT_EQ(errorOf([&] { Name(a, ro + "/b.jpg"); }), 70);
    EXPECT_EQ(errorOf([&] { Name(a, other + "/a.jpg"); }), 70);
    EXPECT_EQ(errorOf([&] { writeFileBytes(ro + "/new.bmp", "x"); }), 70);
    EXPECT_EQ(contents(a), "data");
    // The move failed on the source side, so no second copy may be left in the writable folder.
    EXPECT_FALSE(QFileInfo::exists(other + "/a.jpg"));
    ::chmod(QFile::encodeName(ro).constData(), 0755);
}

TEST(FileNameBytes, EveryNameComesBackAsItsOwnBytes)
{
    // Covers valid UTF-8 and several kinds of invalid bytes. Qt's own decoding turns 0xff and 0xfe
    // both into U+FFFD, after which the two names could not be told apart or turned back into
    // their bytes.
    const QByteArray names[] = {
        "plain.jpg",
        "caf\xc3\xa9.jpg",      // UTF-8
        "\xf0\x9f\x98\x80.jpg", // outside the first plane
        "a\xff.jpg",            // Latin-1 leftovers
        "a\xfe.jpg",
        "a\xef\xbf\xbd.jpg",    // a real U+FFFD, which Qt's decoding gives for both above
        "\xc3(.jpg",            // a cut sequence
        "\xed\xa0\x80.jpg",     // an encoded surrogate
        "\xc0\xaf.jpg",         // overlong
        "\xf4\x90\x80\x80.jpg", // past U+10FFFF
    };
    QSet<QString> decoded;
    for (const QByteArray& n : names) {
        const QString d = decodeFileName(n);
        EXPECT_EQ(encodeFileName(d), n) << n.toHex().constData();
        decoded.insert(d);
    }
    // A correct round trip for each name is joined by a check on the whole set: no two names may
    // decode to the same string, including the real U+FFFD.
    EXPECT_EQ(decoded.size(), qsizetype(std::size(names)));
    // Valid UTF-8 decodes as usual, so ordinary names look the same as elsewhere in Qt.
    EXPECT_EQ(decodeFileName("caf\xc3\xa9"), QString::fromUtf8("caf\xc3\xa9"));
}

TEST(FileNameBytes, ListedNamesThatAreNotUtf8OpenTheirOwnFiles)
{
    TestEnv env(false);
    const QString dir = env.mkdir("odd");
    const QByteArray base = QFile::encodeName(dir) + "/";
    // Creates files by raw system calls because the names are bytes that Qt's own encoding could
    // not produce. O_EXCL makes a clash of names fail instead of reusing a file.
    auto make = [&](const QByteArray& name, const QByteArray& data) {
        QFile f;
        const int fd = ::open((base + name).constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, data.constData(), data.size()), data.size());
        ::close(fd);
    };
    make("a\xff.jpg", "first");
    make("a\xfe.jpg", "second!");
    make("a\xef\xbf\xbd.jpg", "third file");
    ASSERT_EQ(::mkdir((base + "sub\xe9").constData(), 0755), 0);

    const QStringList listed = Dir(dir + "/*.jpg");
    ASSERT_EQ(listed.size(), 3);
    // The three contents are 5, 7 and 10 bytes long, so a length identifies a file whatever its
    // name looks like. If two listed names opened the same file, one key would be missing below.
    QMap<qint64, QString> bySize;
    for (const QString& n : listed) {
        const QString path = joinPath(dir, n);
        EXPECT_TRUE(fileExists(path));
        EXPECT_EQ(Dir(path), QStringList{n});
        bySize[FileLen(path)] = n;
        EXPECT_EQ(readFileBytes(path).size(), FileLen(path));
    }
    EXPECT_EQ(bySize.keys(), (QList<qint64>{5, 7, 10}));

    // Renamed and deleted as themselves, the look-alikes untouched.
    const QString second = joinPath(dir, bySize[7]);
    Name(second, second + ".bak");
    EXPECT_EQ(readFileBytes(second + ".bak"), "second!");
    Kill(second + ".bak");
    EXPECT_EQ(Dir(dir + "/*.jpg").size(), 2);
    // The plain Qt helper can open this one because its name is valid UTF-8 with a real U+FFFD in
    // it.
    EXPECT_EQ(contents(dir + "/a" + QChar(0xFFFD) + ".jpg"), "third file");

    // A folder of such a name is a subfolder that can be entered and comes back the same.
    const QStringList subs = SubfolderNames(dir);
    ASSERT_EQ(subs.size(), 1);
    const QString sub = joinPath(dir, subs[0]);
    EXPECT_TRUE(isFolder(sub));
    const QString before = CurDir();
    ChDir(sub);
    EXPECT_EQ(CurDir(), sub);
    // Leaves the temporary folder before env is destroyed, so the process does not stay in a
    // folder that may be removed.
    ChDir(before);
}

/*
 * Checks the path helpers, the file size text, the opening of files and web addresses, and the
 * call that opens the volume control. The path tests are plain tables, while the size and shell
 * tests use fixtures, because the code under test reads the program state behind G(), such as the
 * message file and the current message section. Those fixtures reset that state before and after a
 * test, so no language or text leaks into the next one. The fakes are handed over by ownership; a
 * test keeps a raw pointer to read what was recorded, and must not use it once the fake is
 * replaced.
 */
#include "common/TestEnv.h"
#include "core/Helpers.h"
#include "core/Messages.h"
#include "core/State.h"
#include "fakes/FakeMessageBoxes.h"
#include "fakes/FakeShellLauncher.h"
#include "fakes/FakeVolumeLauncher.h"
#include "runtime/VbError.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace vedral;

TEST(FolderOf, SplitsAtTheLastSeparatorOfTheKindThePathUses)
{
    struct Case {
        QString path, expected;
    };
    // A marker that no case could produce, so "left untouched" can be told from "set to an empty
    // folder": "\a.jpg" must give "", while "a.jpg" must leave this text standing.
    const QString keep = QStringLiteral("<caller's value>");
    const Case cases[] = {
        {"D:\\Pictures\\a.jpg", "D:\\Pictures"},
        {"D:\\a.jpg", "D:"},
        {"D:\\Pictures\\", "D:\\Pictures"},
        {"\\a.jpg", ""},
        {"D:\\dir/sub\\a.jpg", "D:\\dir/sub"}, // a "\" anywhere makes it the separator
        {"dir/sub/a.jpg", "dir/sub"},
        {"/home/u/a.jpg", "/home/u"},
        {"/home/u/", "/home/u"},
        {"/a.jpg", "/"}, // the root keeps its "/"
        {"/", "/"},
        {"a.jpg", keep}, // no separator: result untouched
        {"", keep},
    };
    for (const Case& c : cases) {
        // Set afresh for each case; otherwise a call that leaves the result alone would show the
        // folder of the case before.
        QString result = keep;
        FolderOf(c.path, result);
        EXPECT_EQ(result, c.expected) << c.path.toStdString();
    }
    EXPECT_EQ(FolderOf(QStringLiteral("a.jpg")), "") << "the returning form starts from no folder";
}

TEST(FileNameOf, TakesTheNameAfterTheLastBackslashElseAfterTheLastSlash)
{
    struct Case {
        QString path, expected;
    };
    // In "D:\dir/a.jpg" the last backslash stands at index 2, so all that follows it, "dir/a.jpg",
    // is the name. Slashes are looked at only when the path holds no backslash.
    const Case cases[] = {
        {"D:\\Pictures\\a.jpg", "a.jpg"},
        {"a.jpg", "a.jpg"},
        {"\\\\a.jpg", "a.jpg"},
        {"D:\\Pictures\\", ""},
        {"D:\\dir/sub\\a.jpg", "a.jpg"},
        {"D:\\dir/a.jpg", "dir/a.jpg"}, // the backslash pass wins; slashes stay in the name
        {"/home/u/a.jpg", "a.jpg"},
        {"/a.jpg", "a.jpg"},
        {"//a.jpg", "a.jpg"},
        {"dir/sub/", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        // Unlike FolderOf, this helper must overwrite the old value even when there is no name to
        // give: a path ending in a separator and an empty path both turn "<old>" into "".
        QString result = QStringLiteral("<old>");
        FileNameOf(c.path, result);
        EXPECT_EQ(result, c.expected) << c.path.toStdString();
    }
}

class FileSizeTextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetProgramState();
        // The word after the number is looked up in the message file, so the file and the section
        // have to be set before FileSizeText is called.
        G().MsgFile = env.appDir() + "/KTMSG";
        setMsgSection(QStringLiteral("EN"));
    }
    void TearDown() override { resetProgramState(); }

    // A sparse file of that length.
    QString sized(qint64 bytes)
    {
        // The length is part of the file name, so each case gets a file of its own. The file
        // starts empty and is then stretched without writing data, which keeps the cases of many
        // gigabytes cheap.
        const QString p = env.write(QStringLiteral("sizes/%1.bin").arg(bytes), {});
        QFile f(p);
        EXPECT_TRUE(f.resize(bytes)) << bytes;
        return p;
    }

    vedral::test::TestEnv env;
};

TEST_F(FileSizeTextTest, BytesBelowOneKiloThenWholeKilosRoundedUpAndGrouped)
{
    struct Case {
        qint64 bytes;
        const char* expected;
    };
    // The kilobytes are cut to two decimals and then rounded up. 1035 / 1024 = 1.0107 is cut to
    // 1.01 and gives 2, while 1500000 / 1024 = 1464.84 gives 1465, shown with a dot between groups
    // as "1.465".
    const Case cases[] = {
        {0, "0 bytes"},
        {1000, "1000 bytes"},
        {1023, "1023 bytes"},
        {1024, "1 K"},
        {1025, "1 K"}, // 1.0009 KB is cut to 1.00 before rounding up
        {1035, "2 K"},
        {1536000, "1.500 K"},
        {1500000, "1.465 K"},
        {2147483647, "2.097.152 K"},
        {2147483659LL, "2.097.153 K"}, // beyond single precision: 2097152.01 KB still rounds up
        {5LL * 1024 * 1024 * 1024, "5.242.880 K"},
        {(1LL << 40) + 20, "1.073.741.825 K"}, // more groups for big numbers
    };
    for (const Case& c : cases)
        EXPECT_EQ(FileSizeText(sized(c.bytes)), c.expected) << c.bytes;
}

TEST_F(FileSizeTextTest, ByteWordComesFromTheMessageFileAndEmptyPathGivesNothing)
{
    setMsgSection(QStringLiteral("IT"));
    EXPECT_EQ(FileSizeText(sized(1023)), "1023 byte");
    // An empty path is not treated as a missing file: it gives an empty text, where a wrong path
    // raises error 53.
    EXPECT_EQ(FileSizeText(QString()), "");
}

TEST_F(FileSizeTextTest, MissingFileOrFolderReachesTheCallerAsError53)
{
    // The second path does exist, but as a folder, and must fail with the same number as a file
    // that isn't there.
    for (const QString& p : {env.root() + "/missing.jpg", env.mkdir("afolder")}) {
        try {
            FileSizeText(p);
            ADD_FAILURE() << "no error for " << p.toStdString();
        } catch (const vb::VbError& e) {
            EXPECT_EQ(e.number(), 53);
        }
    }
}

class ShellOpenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetProgramState();
        G().MsgFile = env.appDir() + "/KTMSG";
        setMsgSection(QStringLiteral("EN"));
        G().WebPage = QStringLiteral("www.vedral.example/vedral.htm");
        auto s = std::make_unique<FakeShellLauncher>();
        // The raw pointer is taken before the move, as s is empty afterwards.
        shell = s.get();
        setShellLauncher(std::move(s));
        auto b = std::make_unique<FakeMessageBoxes>();
        boxes = b.get();
        setMessageBoxes(std::move(b));
    }
    void TearDown() override
    {
        setShellLauncher(nullptr);
        setMessageBoxes(nullptr);
        resetProgramState();
    }

    vedral::test::TestEnv env;
    FakeShellLauncher* shell = nullptr;
    FakeMessageBoxes* boxes = nullptr;
};

TEST_F(ShellOpenTest, ResultsOneTo32AreReportedInAnOkBoxOthersShowNothing)
{
    struct Case {
        int result;
        const char* message; // nullptr: no box
    };
    // Codes from 1 to 32 without a text of their own, here 1, 4 and 25, fall back to "Unknown
    // error". The values 0 and 33 sit just outside that range and must show nothing.
    const Case cases[] = {
        {32, "DLL not found"},
        {4, "Unknown error"},
        {1, "Unknown error"},
        {25, "Unknown error"},
        {31, "No association for file extension"},
        {2, "File not found"},
        {3, "Path not found"},
        {5, "Access denied"},
        {8, "Out of memory"},
        {11, "Invalid EXE file or error in EXE image"},
        {26, "A sharing violation occurred"},
        {30, "DDE busy"},
        {0, nullptr},
        {33, nullptr},
        {42, nullptr},
    };
    for (const Case& c : cases) {
        // The fake keeps adding to its list, so without this the check for exactly one box would
        // fail from the second message on.
        boxes->calls.clear();
        // The message is also left in G().MsgText; the marker shows that a result without a box
        // doesn't touch it.
        G().MsgText = QStringLiteral("<before>");
        shell->results = {c.result};
        ShellOpen(QStringLiteral("/some/file.pdf"), 0);
        if (!c.message) {
            EXPECT_TRUE(boxes->calls.empty()) << c.result;
            EXPECT_EQ(G().MsgText, "<before>") << c.result;
            continue;
        }
        ASSERT_EQ(boxes->calls.size(), 1u) << c.result;
        EXPECT_EQ(boxes->calls[0].text, c.message) << c.result;
        EXPECT_EQ(boxes->calls[0].style, 0);
        EXPECT_EQ(G().MsgText, c.message);
    }
}

TEST_F(ShellOpenTest, MessagesFollowTheLanguage)
{
    setMsgSection(QStringLiteral("IT"));
    shell->results = {32};
    ShellOpen(QStringLiteral("/x.pdf"), 1);
    ASSERT_EQ(boxes->calls.size(), 1u);
    EXPECT_EQ(boxes->calls[0].text, "Libreria non trovata");
}

TEST_F(ShellOpenTest, OpensWithVerbOpenAndGivesTheWebPageAScheme)
{
    ShellOpen(QString(), 0);
    ShellOpen(G().WebPage, 0);
    ShellOpen(QStringLiteral("http://other.example/a"), 0);
    ShellOpen(QStringLiteral("/home/u/my file.pdf"), 0);
    ASSERT_EQ(shell->calls.size(), 4u);
    for (const auto& c : shell->calls)
        EXPECT_EQ(c.verb, "Open");
    EXPECT_EQ(shell->calls[0].target, "https://www.vedral.example/vedral.htm");
    EXPECT_EQ(shell->calls[1].target, "https://www.vedral.example/vedral.htm");
    EXPECT_EQ(shell->calls[2].target, "http://other.example/a");
    EXPECT_EQ(shell->calls[3].target, "/home/u/my file.pdf");
    EXPECT_TRUE(boxes->calls.empty());
}

namespace {
class ThrowingVolumeLauncher : public IVolumeLauncher {
public:
    void open() override { throw vb::VbError(5); }
};
} // namespace

TEST(OpenVolumeControl, GoesThroughTheLauncherAndSwallowsItsErrors)
{
    auto f = std::make_unique<FakeVolumeLauncher>();
    FakeVolumeLauncher* fake = f.get();
    setVolumeLauncher(std::move(f));
    OpenVolumeControl();
    OpenVolumeControl();
    EXPECT_EQ(fake->opens, 2);

    setVolumeLauncher(std::make_unique<ThrowingVolumeLauncher>());
    EXPECT_NO_THROW(OpenVolumeControl());
    // There is no fixture here to clean up, so the test itself takes the throwing launcher out
    // again.
    setVolumeLauncher(nullptr);
}

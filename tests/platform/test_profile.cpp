/*
 * Checks how readProfileString finds a key in an INI-style text file, and when the caller's
 * default comes back instead. The tests write their files through a TestEnv, pass the path to the
 * reader with a section, key and default, and compare the returned text. The first test runs a
 * table of lookups against one shared file; the others cover encodings, damaged input and a file
 * that changes between calls.
 */
#include "common/TestEnv.h"
#include "platform/ProfileReader.h"

#include <QFile>
#include <QThread>

#include <gtest/gtest.h>

using namespace vedral;

namespace {

struct Case {
    const char* what;
    QString section, key, def;
    QString expected;
    // The length counts one place for a terminator, so at most bufferLength - 1 characters come
    // back: 300 gives 299, and 10 gives the nine characters "Current P".
    int bufferLength = 300;
};

} // namespace

TEST(ProfileReader, FollowsTheProfileRules)
{
    test::TestEnv env(false);
    const QString long350(350, 'L');
    QByteArray text = "; a comment line\n"
                      "[msgEN]\n"
                      "10101=Current Path of files\n"
                      "  1 =   spaced value   \n"
                      "2=\"  quoted  \"\n"
                      "3='single'\n"
                      "4=\"mismatched'\n"
                      "5=\n"
                      "6=\"\"\n"
                      "7=a \"b\" c\n"
                      ";8=commented out\n"
                      "DUP=first\n"
                      "dup=second\n"
                      "a line without an equals sign\n"
                      "9=x=y;z # not a comment\n"
                      "long=" +
                      long350.toUtf8() +
                      "\n"
                      "[ msgIT ]\n"
                      "10101=Percorso dei file\n"
                      "[MSGen]\n"
                      "11=from the repeated section\n"
                      "10101=not this one\n";
    const QString file = env.write("app/KTMSG", text);
    // 320 letters are still over the limit once the three blanks are gone, so this one default
    // exercises both the trimming and the cut to 299.
    const QString longDef = QString(320, 'd') + "   ";

    const std::vector<Case> cases = {
        {"plain value", "msgEN", "10101", "def", "Current Path of files"},
        {"section ignoring case", "MSGEN", "10101", "def", "Current Path of files"},
        {"section name trimmed in the file", "msgIT", "10101", "def", "Percorso dei file"},
        {"key ignoring case, first key wins", "msgEN", "Dup", "def", "first"},
        {"blanks around key and value", "msgEN", "1", "def", "spaced value"},
        {"double quotes dropped, inner blanks kept", "msgEN", "2", "def", "  quoted  "},
        {"single quotes dropped", "msgEN", "3", "def", "single"},
        {"mismatched quotes kept", "msgEN", "4", "def", "\"mismatched'"},
        {"inner quotes kept", "msgEN", "7", "def", "a \"b\" c"},
        {"empty value is empty, not the default", "msgEN", "5", "def", ""},
        {"empty quotes are empty", "msgEN", "6", "def", ""},
        {"commented key is missing", "msgEN", "8", "def", "def"},
        {"=, ; and # inside a value", "msgEN", "9", "def", "x=y;z # not a comment"},
        {"350 characters cut to 299", "msgEN", "long", "def", long350.left(299)},
        {"smaller buffer", "msgEN", "10101", "def", "Current P", 10},
        {"repeated section counts as one", "msgEN", "11", "def", "from the repeated section"},
        {"missing key", "msgEN", "12345", "Current Path of files", "Current Path of files"},
        {"missing section", "msgFR", "10101", "def", "def"},
        {"no language: msg and two blanks", "msg  ", "10101", "English default", "English default"},
        {"default loses trailing blanks", "msgEN", "12345", "  text  ", "  text"},
        {"long default cut to 299", "msgEN", "12345", longDef, longDef.left(299)},
    };
    // The row's description is printed on failure, because all rows share this one line.
    for (const Case& c : cases)
        EXPECT_EQ(readProfileString(c.section, c.key, c.def, file, c.bufferLength), c.expected) << c.what;

    // A file that does not exist and a path that is a folder both count as "key not found": the
    // default comes back and no error is raised.
    EXPECT_EQ(readProfileString("msgEN", "10101", "Current Path of files", env.root() + "/app/none"),
              "Current Path of files");
    EXPECT_EQ(readProfileString("msgEN", "10101", "def", env.root()), "def") << "a folder";
}

TEST(ProfileReader, ReadsUtf8WithBomAndCrLfAndFallsBackToLatin1)
{
    test::TestEnv env(false);
    const QString utf8 = env.write("utf8", "\xEF\xBB\xBF[msgIT]\r\n10101=Perch\xC3\xA9 cos\xC3\xAC\r\n2=x\r\n");
    EXPECT_EQ(readProfileString("msgIT", "10101", "d", utf8), QString::fromUtf8("Perché così"));
    EXPECT_EQ(readProfileString("msgIT", "2", "d", utf8), "x");

    // A lone E9 byte followed by a blank is not valid UTF-8, which is what makes the reader take
    // the whole text as Latin-1.
    const QString latin1 = env.write("latin1", "[msgIT]\n10101=Perch\xE9 cos\xEC\n");
    EXPECT_EQ(readProfileString("msgIT", "10101", "d", latin1), QString::fromUtf8("Perché così"));

    // The limit counts characters: 350 two-byte letters still give 299 of them.
    QString accents(350, QChar(0xE8));
    // The value takes 700 bytes in the file, so a limit applied to bytes would cut it after about
    // 149 letters.
    const QString wide = env.write("wide", "[msgIT]\n1=" + accents.toUtf8() + "\n");
    EXPECT_EQ(readProfileString("msgIT", "1", "d", wide), accents.left(299));
}

TEST(ProfileReader, SkipsOddLinesAndBinaryGarbage)
{
    test::TestEnv env(false);
    QByteArray bytes("[msgEN]\n");
    // 131 is odd, so every run of 256 steps yields each byte value once, line breaks, NUL and
    // brackets included.
    for (int i = 0; i < 2000; ++i)
        bytes.append(char((i * 131 + 7) % 256));
    // The section is opened again after the broken lines, so the key is found whatever section the
    // garbage left the reader in.
    bytes.append("\n\x01\x02\x03\n[broken\n===\n[msgEN]\n10101=after the garbage\n");
    const QString file = env.write("garbage", bytes);
    EXPECT_EQ(readProfileString("msgEN", "10101", "def", file), "after the garbage");
    EXPECT_EQ(readProfileString("msgEN", "999", "def", file), "def");

    QByteArray binary;
    // Sixteen runs of all byte values in order; no line among them is a [msgEN] header, so the
    // lookup must end in the default.
    for (int i = 0; i < 4096; ++i)
        binary.append(char(i % 256));
    EXPECT_EQ(readProfileString("msgEN", "1", "def", env.write("binary", binary)), "def");
}

TEST(ProfileReader, SeesTheFileWhenItChanges)
{
    test::TestEnv env(false);
    const QString file = env.write("KTMSG", "[msgEN]\n1=one\n");
    EXPECT_EQ(readProfileString("msgEN", "1", "d", file), "one");
    // Reading twice before the change gives a reader that remembers the file the chance to do so;
    // the next write must still be noticed.
    EXPECT_EQ(readProfileString("msgEN", "1", "d", file), "one");
    // The new text is longer than the old, so the change shows in the file size even if both
    // writes share a timestamp.
    env.write("KTMSG", "[msgEN]\n1=changed\n");
    EXPECT_EQ(readProfileString("msgEN", "1", "d", file), "changed");
    QFile::remove(file);
    EXPECT_EQ(readProfileString("msgEN", "1", "d", file), "d");
}

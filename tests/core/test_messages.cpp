// Message lookup, the message file we ship, the help files and ShowHelp.
#include "common/TestEnv.h"
#include "core/Messages.h"
#include "core/State.h"
#include "fakes/FakeHelpViewer.h"

#include <QFile>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextDocument>
#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

using namespace vedral;

namespace {

// Points the program state at the message file in the test's application folder. A test that needs
// other contents writes its own file and changes G().MsgFile, and the reset in TearDown undoes
// that.
class MessagesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetProgramState();
        // The folder ends with a slash because file names are joined straight onto it, as in the
        // next line.
        G().AppFolder = env.appDir() + "/";
        G().MsgFile = G().AppFolder + "KTMSG";
    }
    void TearDown() override
    {
        setHelpViewer(nullptr);
        resetProgramState();
    }
    // A message file of our own under the test folder (a new name each time).
    QString writeMsgFile(const QByteArray& text)
    {
        static int n = 0;
        return env.write(QStringLiteral("msg%1/KTMSG").arg(++n), text);
    }
    test::TestEnv env;
};

// Every message number the program looks up, with the English text its callers pass. Where callers pass
// different texts for one number, the main window's text is the one the file holds.
const std::vector<std::pair<int, QString>>& englishDefaults()
{
    // Built once, on the first call. The number of entries is compared with the English section of
    // the file, so a new message has to be added here and in both language sections, and a number
    // may appear only once: a duplicate would count twice here but once in the file.
    static const std::vector<std::pair<int, QString>> table = {
        {2, "View with"},
        {17, "Visit the Vedral Home Page"},
        {50, "Size of selected files :"},
        {100, "bytes"},
        {104, "&Cancel"},
        {105, "&OK"},
        {304, "Fit window"},
        {305, "Full size"},
        {306, "Cycle"},
        {311, "A&bout"},
        {313, "Print"},
        {314, "Play Movie"},
        {350, "Help"},
        {372, "Remove"},
        {373, "Clear List"},
        {379, "Delete"},
        {381, "All Supported"},
        {382, "All Files"},
        {383, "Select destination path for file copy"},
        {384, "Choose the folder where to COPY selected files"},
        {385, "Choose the folder where to MOVE selected files"},
        {386, "Image Files"},
        {387, "Movies, Stream Media"},
        {388, "Choose the folder where MOVE the file"},
        {402, "Set as default player for file types:"},
        {601, "Loading ..."},
        {602, "&Exit"},
        {701, "Play/Pause"},
        {702, "Stop"},
        {703, "Restore"},
        {809, "Show"},
        {810, "Explore"},
        {811, "Rename"},
        {819, "Remove from list"},
        {820, "&Delete"},
        {821, "File info"},
        {822, "Add to list"},
        {823, "Save as"},
        {824, "Full Size"},
        {825, "Fit window"},
        {826, "Copy"},
        {827, "&Wallpaper"},
        {828, "Restore"},
        {829, "Full Screen"},
        {830, "Grab Image"},
        {831, "Move"},
        {840, "Properties"},
        {901, legalWarningDefault()},
        {903, "Version"},
        {904, rightsLineDefault()},
        {1002, "Not Ready ..."},
        {1003, "Error reading Drive"},
        {1020, "ALREADY EXISTING ... REPLACE ?"},
        {1022, "File Not Found !"},
        {1026, "Remove from list ?"},
        {1101, "File not found"},
        {1102, "Path not found"},
        {1103, "Access denied"},
        {1104, "Out of memory"},
        {1105, "DLL not found"},
        {1106, "A sharing violation occurred"},
        {1107, "Incomplete or invalid file association"},
        {1108, "DDE Time out"},
        {1109, "DDE transaction failed"},
        {1110, "DDE busy"},
        {1111, "No association for file extension"},
        {1112, "Invalid EXE file or error in EXE image"},
        {1113, "Unknown error"},
        {1901, "About"},
        {10101, "Current Path of files"},
        {10103, "Folder preview by thumbnails"},
        {10104, "Files type"},
        {10105, "Enable/Disable file loop"},
        {10106, "Show time"},
        {10107, "Previous picture"},
        {10108, "Next picture"},
        {10109, "Make a Copy of current file"},
        {10110, "Add to list"},
        {10111, "Global Operations"},
        {10112, "Information"},
        {10113, "Fit picture size to window"},
        {10114, "Full-sized picture"},
        {10115, "Copies this image to clipboard"},
        {10116, "Set Viewer"},
        {10117, "Print image"},
        {10118, "Grab current image to a file"},
        {10119, "Clear path box"},
        {10120, "Save selected area to a file"},
        {10121, "Copy of"},
        {10129, "Crop area"},
        {10131, "Save Area as"},
        {10132, "Copy selected Area to clipboard"},
        {10133, "Print  Area"},
        {10134, "Shell Open"},
        {10135, "Shell Edit"},
        {10201, "Previous page"},
        {10202, "Next page"},
        {10203, "Refresh"},
        {10204, "Play all movies"},
        {10205, "Pause all movies"},
        {10206, "Stop all movies"},
        {10207, "Volume"},
        {10302, "Remove selected items from list"},
        {10303, "Clear list"},
        {10304, "Copy selected files .."},
        {10305, "Move selected files .."},
        {10306, "Delete selected files"},
        {10309, "Clear List ?"},
        {10310, "Clear Path box ?"},
        {10901, "Web Site"},
        {10902, "Type new name and press Enter / Escape to exit"},
    };
    return table;
}

// The raw key=value lines of each section of a file, as written (no trimming or unquoting).
std::map<QString, std::map<QString, QString>> rawSections(const QString& file)
{
    // A file that can't be opened gives an empty map, which the size check of the calling test
    // then reports.
    std::map<QString, std::map<QString, QString>> out;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return out;
    QString section;
    // Only "\n" ends a line, so a file with "\r\n" would keep "\r" at the end of its values and
    // fail the later comparison with the trimmed text.
    for (const QString& line : QString::fromUtf8(f.readAll()).split(u'\n')) {
        if (line.startsWith(u';') || line.trimmed().isEmpty())
            continue;
        if (line.startsWith(u'[')) {
            // For "[msgEN]" the bracket closes at index 6, so 5 characters are taken from index 1:
            // "msgEN". Blanks inside the brackets are kept.
            section = line.mid(1, line.indexOf(u']') - 1);
            continue;
        }
        // The first "=" divides the line, so a value may hold more of them. Lines without one, or
        // with nothing before it, are skipped, and a repeated key keeps its last value.
        const qsizetype eq = line.indexOf(u'=');
        if (eq > 0)
            out[section][line.left(eq)] = line.mid(eq + 1);
    }
    return out;
}

// Passed as the default to tell an absent key from an empty value. The control character in front
// keeps it apart from real message texts; the "m" after it is no hex digit, so the escape ends
// where it should.
const QString Missing = QStringLiteral("\x01missing");

} // namespace

TEST_F(MessagesTest, WithoutMessageFileTheDefaultComesBack)
{
    G().MsgFile = env.root() + "/no/such/KTMSG";
    setMsgSection("EN");
    EXPECT_EQ(GetMsg(10101, "Current Path of files"), "Current Path of files");
    // The profile rule drops the default's trailing blanks.
    EXPECT_EQ(GetMsg(10101, "Size  "), "Size");
}

TEST_F(MessagesTest, ValuesFromTheFile)
{
    // Longer than the 299 characters that GetMsg gives back, so the cut can be seen.
    const QString longValue(350, QLatin1Char('x'));
    // The Italian section holds only key 1. Key 2 is therefore present but empty in one section
    // and absent in the other, and only the absent one may bring back the default.
    G().MsgFile = writeMsgFile("[msgEN]\n"
                               "1=" +
                               longValue.toUtf8() +
                               "\n"
                               "2=\n"
                               "3=\"  quoted keeps blanks \"\n"
                               "4=Città\n"
                               "[msgIT]\n"
                               "1=uno\n");
    setMsgSection("EN");
    EXPECT_EQ(GetMsg(1, "d"), longValue.left(299));
    EXPECT_EQ(GetMsg(2, "default"), "") << "an empty value is not the default";
    // The quotes are taken off, while the blanks inside them stay; that is the way to keep blanks
    // at the ends of a text.
    EXPECT_EQ(GetMsg(3, "d"), "  quoted keeps blanks ");
    EXPECT_EQ(GetMsg(4, "d"), QString::fromUtf8("Città"));
    EXPECT_EQ(GetMsg(5, "not there"), "not there");
    setMsgSection("IT");
    EXPECT_EQ(GetMsg(1, "d"), "uno");
    EXPECT_EQ(GetMsg(2, "default"), "default") << "a key of another section";
}

TEST_F(MessagesTest, NoLanguageSearchesSectionMsgWithTwoBlanks)
{
    // The file does have a section [msg], but the section searched is "msg" with two blanks. The
    // two must not be taken as equal, or "Wrong" would come back in place of the default.
    G().MsgFile = writeMsgFile("[msgEN]\n10101=Other\n[msgIT]\n10101=Altro\n[msg]\n10101=Wrong\n");
    G().LangCode = "";
    setMsgSection(G().LangCode);
    EXPECT_EQ(G().MsgSection, "msg  ");
    EXPECT_EQ(GetMsg(10101, "Current Path of files"), "Current Path of files");
    // The section given to the reader is always 5 characters, whatever was stored.
    G().MsgSection = "msgENxyz";
    EXPECT_EQ(GetMsg(10101, "d"), "Other");
}

TEST_F(MessagesTest, SetMsgSectionPadsOrCutsToFive)
{
    // The result is "msg" plus the code, brought to 5 characters: "E" gets one blank, "ENG" loses
    // its last letter. Upper and lower case stay as given.
    const std::vector<std::pair<QString, QString>> cases = {{"", "msg  "},  {"EN", "msgEN"},  {"IT", "msgIT"},
                                                            {"E", "msgE "}, {"ENG", "msgEN"}, {"en", "msgen"}};
    for (const auto& [code, section] : cases) {
        setMsgSection(code);
        EXPECT_EQ(G().MsgSection, section) << code.toStdString();
    }
}

TEST_F(MessagesTest, StripNull)
{
    // The null characters are added as QChar(0), because a plain literal would end at the first
    // one when turned into a QString. In a list of names divided by nulls only the first name is
    // kept.
    const std::vector<std::pair<QString, QString>> cases = {
        {"C:/pics/a.jpg", "C:/pics/a.jpg"},
        {QString(QChar(0)) + "rest", ""},
        {"/a/b.jpg" + QString(QChar(0)) + "/c/d.jpg" + QString(QChar(0)), "/a/b.jpg"},
        {"", ""},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(StripNull(in), out) << in.toStdString();
}

TEST_F(MessagesTest, ShippedFileHoldsEveryEnglishDefault)
{
    const QString file = test::resourcesDir() + "/KTMSG";
    ASSERT_TRUE(QFile::exists(file));
    for (const auto& [number, text] : englishDefaults()) {
        // Text at either end could not come back from the file unquoted.
        ASSERT_EQ(text, text.trimmed()) << number;
        // With the marker as the default, a key that is absent from the file can't pass by handing
        // back the expected text.
        EXPECT_EQ(ReadIniString("msgEN", QString::number(number), Missing, file), text) << number;
    }
    // GetMsg reads the same through the program's state.
    G().MsgFile = file;
    setMsgSection("EN");
    // The two blanks inside the text must survive, and the default "x" proves that the text was
    // read from the file.
    EXPECT_EQ(GetMsg(10133, "x"), "Print  Area");
}

TEST_F(MessagesTest, ShippedFileItalianSectionMatchesEnglish)
{
    const QString file = test::resourcesDir() + "/KTMSG";
    auto sections = rawSections(file);
    // Both references stay valid, even if looking up the second section adds an entry, since a
    // std::map doesn't move its elements.
    const auto& en = sections["msgEN"];
    const auto& it = sections["msgIT"];
    // The test before finds each number of the table in the file. With equal counts as well, the
    // file can't hold a number that the table lacks.
    ASSERT_EQ(en.size(), englishDefaults().size()) << "no number more or less than the program uses";
    for (const auto& [key, enValue] : en) {
        const QString itValue = ReadIniString("msgIT", key, Missing, file);
        // Absent and empty are checked apart: the marker means that the key is missing, while an
        // empty value would show a blank caption.
        EXPECT_NE(itValue, Missing) << key.toStdString();
        EXPECT_FALSE(itValue.isEmpty()) << key.toStdString();
        // Captions keep their access key.
        EXPECT_EQ(itValue.count(u'&'), enValue.count(u'&')) << key.toStdString();
    }
    // Each English key was found in the Italian section above, so equal sizes mean that both hold
    // the same keys.
    EXPECT_EQ(it.size(), en.size());
    for (const auto* section : {&en, &it}) {
        for (const auto& [key, value] : *section) {
            // GetMsg cuts a text after 299 characters, so a longer one would lose its end on
            // screen.
            EXPECT_LE(value.size(), 299) << key.toStdString();
            EXPECT_EQ(value, value.trimmed()) << key.toStdString();
        }
    }
    // Through the program's state, after a language switch.
    G().MsgFile = file;
    setMsgSection("IT");
    EXPECT_EQ(GetMsg(10203, "Refresh"), "Aggiorna");
    EXPECT_EQ(GetMsg(840, "Properties"), QString::fromUtf8("Proprietà"));
}

TEST_F(MessagesTest, HelpFilesHaveTheTopicsAndNoBrokenLinks)
{
    for (const char* name : {"KT_EN.hlp", "KT_IT.hlp"}) {
        QFile f(test::resourcesDir() + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name;
        const QString html = QString::fromUtf8(f.readAll());
        EXPECT_TRUE(html.contains("<title>")) << name;
        for (const char* topic : {"contents", "101", "102", "103", "126"})
            EXPECT_TRUE(html.contains(QStringLiteral("name=\"%1\"").arg(QLatin1String(topic)))) << name << " " << topic;
        // The anchors survive Qt's HTML reader, which the help window uses.
        QTextDocument doc;
        doc.setHtml(html);
        QStringList anchors;
        // Qt keeps anchor names in the character format of text fragments, so every fragment of
        // every block is visited. An anchor that the reader dropped would be in the raw HTML
        // checked above but not in this list.
        for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
            for (auto it = b.begin(); !it.atEnd(); ++it)
                anchors += it.fragment().charFormat().anchorNames();
        for (const char* topic : {"contents", "101", "102", "103", "126"})
            EXPECT_TRUE(anchors.contains(QLatin1String(topic))) << name << " " << topic;
        // Takes in only links within the page, those that start with "#". Each target needs a
        // matching name attribute in the same file.
        QRegularExpression href("href=\"#([^\"]+)\"");
        for (auto m = href.globalMatch(html); m.hasNext();) {
            const QString target = m.next().captured(1);
            EXPECT_TRUE(html.contains("name=\"" + target + "\"")) << name << " #" << target.toStdString();
        }
    }
}

TEST_F(MessagesTest, ShowHelpOpensTheCurrentHelpFile)
{
    auto fake = std::make_unique<FakeHelpViewer>();
    // Kept to read the recorded calls after ownership has passed on; the viewer stays installed
    // until TearDown removes it.
    FakeHelpViewer* viewer = fake.get();
    setHelpViewer(std::move(fake));
    // The viewer must receive the file named in the state at the time of the call, here the
    // Italian one, though no language was chosen.
    G().HelpFile = G().AppFolder + "KT_IT.hlp";
    // A command of 0 has to arrive as HELP_CONTENTS, while HELP_CONTEXT passes through together
    // with its topic number. Topic 102 is among the anchors that the help files are checked for
    // above.
    ShowHelp(0, 0);
    ShowHelp(HELP_CONTEXT, 102);
    ASSERT_EQ(viewer->calls.size(), 2u);
    EXPECT_EQ(viewer->calls[0].file, G().AppFolder + "KT_IT.hlp");
    EXPECT_EQ(viewer->calls[0].command, HELP_CONTENTS);
    EXPECT_EQ(viewer->calls[0].data, 0);
    EXPECT_EQ(viewer->calls[1].command, HELP_CONTEXT);
    EXPECT_EQ(viewer->calls[1].data, 102);
}

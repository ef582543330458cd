/*
 * Starts the main window on a fake work area, fake drives and a private settings store, then reads
 * back the program-wide state in G() and the window's controls. Most tests store settings first,
 * script the language window if it will appear, and call start() last, because the settings, the
 * command line and the drives are read during that call. Tests that walk a table run SetUp and
 * TearDown around each case so that no state leaks from one start to the next. The command line
 * helpers are also tested alone, without a window.
 */
#include "StartupFixture.h"
#include "common/Pictures.h"
#include "core/Messages.h"
#include "fakes/FakeMessageBoxes.h"
#include "fakes/FakeWorkArea.h"
#include "mainwindow/CommandLine.h"
#include "runtime/FileSystem.h"
#include "runtime/Globals.h"
#include "thumbindex/frmIndex.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>
#include <fcntl.h>
#include <unistd.h>

using namespace vedral;
using namespace vedral::test;

// With no stored language the start has to stop and ask, so the scripted answer is installed
// before start(). The answer must reach the store, G() and the help file name together, since all
// three are derived from the same two-letter code.
TEST_F(StartupTest, FirstStartAsksTheLanguageThenOpensCentredOnTheProgramFolder)
{
    // The fake area is in pixels while the windows are placed in units of 15 to the pixel. 1280
    // pixels give 19200 units; less 5870 and 6090 for the two windows, half of the rest puts the
    // left edge at 3620. The top is (15360 - 8600) / 2 = 3380.
    work->rect = QRect(0, 0, 1280, 1024);
    answerLanguageWith(QStringLiteral("English"));
    FrmMain& m = start();

    EXPECT_TRUE(languageWindowSeen);
    EXPECT_FALSE(mainVisibleWhenAsked) << "the language is asked before the main window shows";
    EXPECT_EQ(stored("UserDef", "Language"), "EN");
    EXPECT_EQ(G().LangCode, "EN");
    EXPECT_EQ(G().MsgSection, "msgEN");
    EXPECT_EQ(G().HelpFile, env.appDir() + "/KT_EN.hlp");
    EXPECT_EQ(vb::App().HelpFile, G().HelpFile);

    // The pair of windows is centred on the work area.
    EXPECT_FLOAT_EQ(m.Left(), (1280 * 15 - 5870 - 6090) / 2.0f);
    EXPECT_FLOAT_EQ(m.Top(), (1024 * 15 - 8600) / 2.0f);
    EXPECT_FLOAT_EQ(m.Width(), 5870);
    EXPECT_FLOAT_EQ(m.Height(), 8600);
    ASSERT_TRUE(frmIndexLoaded());
    // The index window overlaps the main one by 5 units: 3620 + 5870 - 5 = 9485.
    EXPECT_FLOAT_EQ(frmIndex().Left(), m.Left() + 5870 - 5);
    EXPECT_FLOAT_EQ(frmIndex().Top(), m.Top());
    EXPECT_TRUE(m.isVisible());
    EXPECT_TRUE(frmIndex().isVisible());
    EXPECT_EQ(m.Caption(), " Vedral");

    EXPECT_EQ(G().CurFolder, env.appDir());
    EXPECT_EQ(FrmMainProbe::ListFolder(m), env.appDir());
    EXPECT_EQ(m.CboURL->Text(), env.appDir());
    EXPECT_EQ(m.CboType->ListCount(), 19);
    EXPECT_EQ(m.CboType->ListIndex(), 0);
    // An entry carries its visible name, 58 blanks, and then the key with its patterns, so the
    // type key can be cut out of the entry's own text. Changing the padding or the bar changes
    // what is read as TypeKey.
    EXPECT_TRUE(m.CboType->Text().startsWith("All Supported" + QString(58, ' ') + "ALLSUP|*.BMP;"));
    EXPECT_EQ(G().TypeKey, "ALLSUP");
    EXPECT_TRUE(m.Option1[1]->Value());
    EXPECT_FALSE(m.Option1[0]->Value());
    EXPECT_EQ(m.chkAnim->Value(), 1);
    EXPECT_TRUE(G().AnimOn);
    EXPECT_EQ(m.ChkCicle->Value(), 0);
    EXPECT_FALSE(G().CycleOn);
    EXPECT_EQ(G().SlideSeconds, 5);
    EXPECT_EQ(m.txtTime->Text(), "5");
    EXPECT_EQ(m.HScroll1->Value(), 5);
    EXPECT_TRUE(G().ShowTips);
    EXPECT_EQ(G().SaveFolder, env.appDir());
    EXPECT_TRUE(G().EventsOn);
    EXPECT_TRUE(G().IndexOpen);
    EXPECT_TRUE(m.cmdLink->Enabled());
    EXPECT_EQ(m.cmdAbout->Caption(), "A&bout");
    EXPECT_EQ(m.HelpContextID, 101);
    EXPECT_EQ(vb::Screen().MousePointer(), 0);
    for (bool f : {G().LinkedJPG, G().LinkedBMP, G().LinkedRAM})
        EXPECT_FALSE(f);
    // While the program runs the store holds no Path.
    EXPECT_EQ(stored("UserDef", "Path"), "<missing>");
}

// Closing the window without an answer is not an error: the language code stays empty, the texts
// still come out in English, and the empty code is what gets stored.
TEST_F(StartupTest, LanguageWindowClosedWithoutChoiceGivesEnglishDefaults)
{
    answerLanguageWith(QString()); // never matches: close it with Escape instead
    // The timer has to run before start() is called, because the window can only be closed from
    // the event loop that turns while start() is still waiting for it.
    auto* esc = new QTimer(qApp);
    esc->setInterval(10);
    QObject::connect(esc, &QTimer::timeout, esc, [esc] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("TechLan") && w->isVisible()) {
                // Stopped before the close, so that no further tick can reach a window that is
                // already going away.
                esc->stop();
                esc->deleteLater();
                w->close();
            }
    });
    esc->start();
    timers << esc;
    start();
    EXPECT_EQ(G().LangCode, "");
    // The code is padded to two characters in the section name: "EN" gives "msgEN", and an empty
    // code gives "msg" followed by two blanks. The help file name uses the code unpadded, hence
    // "KT_.hlp".
    EXPECT_EQ(G().MsgSection, "msg  ");
    EXPECT_EQ(stored("UserDef", "Language"), "");
    EXPECT_EQ(G().HelpFile, env.appDir() + "/KT_.hlp");
    EXPECT_EQ(frmMain().cmdAbout->Caption(), "A&bout");
}

// The scripted answer is English while the store says Italian, so if the window did open, the
// result would differ in the section, the help file and the web page.
TEST_F(StartupTest, StoredLanguageSkipsTheLanguageWindow)
{
    setSetting("UserDef", "Language", "IT");
    answerLanguageWith(QStringLiteral("English"));
    start();
    EXPECT_FALSE(languageWindowSeen);
    EXPECT_EQ(G().MsgSection, "msgIT");
    EXPECT_EQ(G().HelpFile, env.appDir() + "/KT_IT.hlp");
    EXPECT_TRUE(G().WebPage.endsWith("/vedral_IT.htm"));
}

// A number outside the range is moved to the nearest end, so "-3" becomes 1 and "600" becomes 60.
// Text that is no number, or no text, gives the default 5 instead of the lower limit. The scroll
// bar and the text box must agree with the stored value in each case.
TEST_F(StartupTest, SlideshowIntervalIsAWholeNumberFrom1To60)
{
    const std::pair<const char*, int> cases[] = {{"0", 1},   {"-3", 1},  {"61", 60}, {"600", 60},
                                                 {"12", 12}, {"abc", 5}, {"", 5}};
    for (const auto& [text, expected] : cases) {
        // The test framework has already run SetUp once and will run TearDown once more after the
        // body, so both must stand being run twice in a row. The same holds for the other tests
        // that loop this way.
        SetUp();
        setSetting("UserDef", "Language", "EN");
        setSetting("UserDef", "xTime", QString::fromLatin1(text));
        FrmMain& m = start();
        EXPECT_EQ(G().SlideSeconds, expected) << "xTime " << text;
        EXPECT_EQ(m.HScroll1->Value(), expected) << "xTime " << text;
        EXPECT_EQ(m.txtTime->Text(), QString::number(expected));
        TearDown();
    }
}

// The stored Path is read and then removed, so it is missing while the program runs. The folder
// reaches the global state, the folder list and the process's current directory, and both history
// entries are loaded.
TEST_F(StartupTest, StoredFolderIsOpenedAndItsHistoryLoaded)
{
    const QString pics = env.mkdir("Pictures");
    setSetting("UserDef", "Language", "EN");
    setSetting("UserDef", "Path", pics);
    setSetting("URL", "0", pics);
    setSetting("URL", "1", env.root());
    FrmMain& m = start();
    EXPECT_EQ(G().CurFolder, pics);
    EXPECT_EQ(m.Dir1->Path(), pics);
    EXPECT_EQ(m.CboURL->ListCount(), 2);
    EXPECT_EQ(vb::CurDir(), pics);
    EXPECT_EQ(stored("UserDef", "Path"), "<missing>");
}

// A stored folder on a disc or a network share is not reopened even if it exists, but the address
// history survives. A folder that is missing also loses the history, so the box ends with 0
// entries instead of 1.
TEST_F(StartupTest, StoredFolderOnOpticalNetworkOrMissingGivesTheProgramFolder)
{
    const QString cd = env.mkdir("media/cd");
    const QString net = env.mkdir("mnt/share");
    struct Case {
        QString path;
        bool historyKept;
    };
    const Case cases[] = {{cd + "/photos", true}, {net + "/x", true}, {env.root() + "/gone", false}};
    for (const Case& c : cases) {
        SetUp();
        addDrive(cd, DriveCDRom);
        addDrive(net, DriveNetwork);
        // These two folders really exist, which leaves the type of the drive as the only reason to
        // turn them down.
        env.mkdir("media/cd/photos");
        env.mkdir("mnt/share/x");
        setSetting("UserDef", "Language", "EN");
        setSetting("UserDef", "Path", c.path);
        setSetting("URL", "0", env.root());
        FrmMain& m = start();
        EXPECT_EQ(G().CurFolder, env.appDir()) << c.path.toStdString();
        EXPECT_EQ(FrmMainProbe::ListFolder(m), env.appDir());
        EXPECT_EQ(m.CboURL->ListCount(), c.historyKept ? 1 : 0) << c.path.toStdString();
        TearDown();
    }
}

// The comparison is exact in case and length: "y" and "Yes" both count as not associated, and so
// does a key that is absent, as AVI is here.
TEST_F(StartupTest, OnlyExactlyYCountsAsAssociated)
{
    setSetting("UserDef", "Language", "EN");
    setSetting("Linked", "JPG", "Y");
    setSetting("Linked", "BMP", "y");
    setSetting("Linked", "GIF", "Yes");
    setSetting("Linked", "RAM", "Y");
    start();
    EXPECT_TRUE(G().LinkedJPG);
    EXPECT_FALSE(G().LinkedBMP);
    EXPECT_FALSE(G().LinkedGIF);
    EXPECT_TRUE(G().LinkedRAM);
    EXPECT_FALSE(G().LinkedAVI);
}

// Each of the 13 keys is stored alone and all 13 flags are read after the start, which makes 169
// checks. A key wired to a neighbour's flag fails twice: once for the flag that is missing and
// once for the one set in its place.
TEST_F(StartupTest, EachAssociationKeySetsItsOwnFlagOnly)
{
    using P = ProgramState;
    const std::pair<const char*, bool P::*> keys[] = {
        {"JPG", &P::LinkedJPG}, {"BMP", &P::LinkedBMP}, {"GIF", &P::LinkedGIF}, {"WMF", &P::LinkedWMF},
        {"EMF", &P::LinkedEMF}, {"CUR", &P::LinkedCUR}, {"RLE", &P::LinkedRLE}, {"MPEG", &P::LinkedMPEG},
        {"AVI", &P::LinkedAVI}, {"IVF", &P::LinkedIVF}, {"QT", &P::LinkedQT},   {"ASF", &P::LinkedASF},
        {"RAM", &P::LinkedRAM},
    };
    for (const auto& [key, flag] : keys) {
        SetUp();
        setSetting("UserDef", "Language", "EN");
        setSetting("Linked", key, "Y");
        start();
        // Both names come from the same table, so comparing the pointers is enough: they are equal
        // just when both loops stand on the same row.
        for (const auto& [other, otherFlag] : keys)
            EXPECT_EQ(G().*otherFlag, other == key) << key << " set, " << other << " read";
        TearDown();
    }
}

// The origin of the work area is added after centring: 100 pixels are 1500 units, so the left edge
// moves from 3620 to 5120, and 40 pixels are 600, so the top moves from 3380 to 3980.
TEST_F(StartupTest, WorkAreaOffsetCentresWithinTheWorkArea)
{
    setSetting("UserDef", "Language", "EN");
    work->rect = QRect(100, 40, 1280, 1024);
    FrmMain& m = start();
    EXPECT_FLOAT_EQ(m.Left(), (1280 * 15 - 5870 - 6090) / 2.0f + 1500);
    EXPECT_FLOAT_EQ(m.Top(), (1024 * 15 - 8600) / 2.0f + 600);
}

// A failed query must not stop the start. Its message has to be the first one shown, and the
// window then goes to 0, 0 because there is no area to centre it in.
TEST_F(StartupTest, WorkAreaFailureShowsItsMessageAndPlacesAtTheOrigin)
{
    setSetting("UserDef", "Language", "EN");
    work->ok = false;
    FrmMain& m = start();
    ASSERT_FALSE(boxes->calls.empty());
    EXPECT_EQ(boxes->calls.front().text, "Call to SystemParametersInfo failed.");
    EXPECT_FLOAT_EQ(m.Left(), 0);
    EXPECT_FLOAT_EQ(m.Top(), 0);
}

// The name holds blanks and quotes, and the argument must still be taken as one whole path. The
// folder part is opened through one single folder change; a second one would find the pending file
// already used up.
TEST_F(StartupTest, CommandLineFileOpensItsFolderWithTheFilePending)
{
    setSetting("UserDef", "Language", "EN");
    const QString folder = env.mkdir("shots");
    const QString file = env.write("shots/a b 'c'.jpg", "x");
    FrmMain& m = start(file);
    // The folder change consumed both the folder to open and the pending file.
    EXPECT_EQ(FrmMainProbe::WorkPath(m), "");
    EXPECT_EQ(G().PendingFile, "");
    EXPECT_EQ(m.ChkAuto->Value(), 1);
    EXPECT_TRUE(G().AutoPlay);
    EXPECT_EQ(FrmMainProbe::browsing(m).dirChangeCount(), 1);
    EXPECT_EQ(G().CurFolder, folder);
    EXPECT_EQ(G().LastTypeText, "");
    EXPECT_EQ(m.CboType->ListIndex(), 0);
}

// Cutting "/vedral-no-such-file.jpg" at its last slash leaves nothing in front of it, yet the
// folder to open must be "/" and not an empty path. The file does not exist, and its folder is
// opened all the same.
TEST_F(StartupTest, CommandLineFileInTheRootFolder)
{
    setSetting("UserDef", "Language", "EN");
    FrmMain& m = start(QStringLiteral("/vedral-no-such-file.jpg"));
    EXPECT_EQ(FrmMainProbe::WorkPath(m), "");
    EXPECT_EQ(FrmMainProbe::browsing(m).dirChangeCount(), 1);
    EXPECT_EQ(G().CurFolder, "/");
    EXPECT_EQ(m.Dir1->Path(), "/");
}

// Without a stored Path the folder list starts on the program folder, so setting it to that folder
// again would raise no change event. The count of 1 shows that the folder change ran anyway, and
// only once.
TEST_F(StartupTest, CommandLineFileInTheFolderAlreadyOpenRunsTheFolderChangeInFull)
{
    setSetting("UserDef", "Language", "EN");
    const QString file = env.appDir() + "/x.jpg";
    // Opening for writing creates the empty file, and the temporary object closes it at the end of
    // the statement.
    QFile(file).open(QIODevice::WriteOnly);
    FrmMain& m = start(file);
    // Dir1 already showed the folder: the change is called directly with CurFolder emptied.
    EXPECT_EQ(FrmMainProbe::browsing(m).dirChangeCount(), 1);
    EXPECT_EQ(G().CurFolder, env.appDir());
}

// Relative names are joined to the given working folder and cleaned: "./sub/../a.jpg" becomes
// "/home/me/pics/a.jpg", and a trailing slash is dropped. An empty argument stays empty and does
// not turn into the working folder. A leading dash is part of a name, not an option. File
// addresses are known by their scheme in either case, and their percent codes are decoded, so
// "%25" gives a plain "%".
TEST(CommandLinePathTest, RelativePathsAndFileAddressesBecomePaths)
{
    struct Case {
        const char* argument;
        const char* path;
    };
    const Case cases[] = {
        {"", ""},
        {"04 green.bmp", "/home/me/pics/04 green.bmp"},
        {"./sub/../a.jpg", "/home/me/pics/a.jpg"},
        {"../other/", "/home/me/other"},
        {"/abs/x.jpg", "/abs/x.jpg"},
        {"/abs//y/./x.jpg", "/abs/y/x.jpg"},
        {"file:///abs/a%20b%25.jpg", "/abs/a b%.jpg"},
        {"FILE:///abs/x.jpg", "/abs/x.jpg"},
        {"-x.jpg", "/home/me/pics/-x.jpg"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(commandLinePath(QString::fromUtf8(c.argument), "/home/me/pics").toStdString(), c.path) << c.argument;
}

// The byte E9 alone is not valid UTF-8, so an ordinary conversion would lose it and the file could
// not be opened. The test goes back to bytes to prove that the round trip is exact. A count of 1
// means only the program name is there, which gives an empty argument.
TEST(CommandLine, ANameThatIsNotUtf8KeepsItsBytesAsArgumentAndAsFileAddress)
{
    char prog[] = "vedral", raw[] = "/pics/caf\xe9.jpg";
    char* argv[] = {prog, raw, nullptr};
    EXPECT_EQ(vb::encodeFileName(commandLineArgument(2, argv)), QByteArray(raw));
    EXPECT_EQ(commandLineArgument(1, argv), QString());
    const QString fromAddress = commandLinePath(QStringLiteral("file:///pics/caf%E9.jpg"), QStringLiteral("/"));
    EXPECT_EQ(vb::encodeFileName(fromAddress), QByteArray(raw));
    // C3 A9 is valid UTF-8 and must decode to the ordinary letter, so the special handling applies
    // only to bytes that cannot be decoded.
    EXPECT_EQ(commandLinePath(QStringLiteral("file:///pics/caf%C3%A9.jpg"), QStringLiteral("/")),
              QString::fromUtf8("/pics/caf\xc3\xa9.jpg"));
}

// A file argument opens the folder that holds it and shows that file, not the first one: "04
// green.bmp" appears although "01 red.bmp" sorts before it. A folder argument opens the folder
// itself and shows its first picture, here "z.bmp".
TEST_F(StartupTest, CommandLineRelativeFileFolderOrFileAddress)
{
    const QString pics = env.mkdir("pics");
    const QString inner = env.mkdir("pics/inner");
    QImage img(4, 3, QImage::Format_RGB32);
    img.fill(Qt::green);
    for (const char* name : {"01 red.bmp", "04 green.bmp", "inner/z.bmp"})
        ASSERT_TRUE(img.save(pics + "/" + name, "BMP"));
    struct Case {
        QString argument;
        QString folder;
        QString shown;
    };
    const Case cases[] = {
        {"04 green.bmp", pics, "04 green.bmp"},
        {"inner", inner, "z.bmp"},
        {pics + "/inner/", inner, "z.bmp"},
        {QUrl::fromLocalFile(pics + "/04 green.bmp").toString(), pics, "04 green.bmp"},
    };
    for (const Case& c : cases) {
        SetUp();
        setSetting("UserDef", "Language", "EN");
        // Relative arguments are resolved against the process's current folder, so it must be set
        // before start().
        QDir::setCurrent(pics);
        FrmMain& m = start(c.argument);
        EXPECT_EQ(G().CurFolder.toStdString(), c.folder.toStdString()) << c.argument.toStdString();
        EXPECT_EQ(m.Dir1->Path().toStdString(), c.folder.toStdString()) << c.argument.toStdString();
        EXPECT_EQ(FrmMainProbe::browsing(m).dirChangeCount(), 1) << c.argument.toStdString();
        EXPECT_TRUE(G().PendingFile.isEmpty()) << c.argument.toStdString();
        EXPECT_EQ(G().CurFile.toStdString(), c.shown.toStdString()) << c.argument.toStdString();
        // The current folder belongs to the whole process and not to the fixture, so it is moved
        // out of the picture folder before the case is torn down.
        QDir::setCurrent(env.root());
        TearDown();
    }
}

// Covers quotes left in the argument, a folder that does not exist, a bare name that matches no
// file, and blanks alone. The test asks only for a visible window and some open folder, and leaves
// open which folder that is.
TEST_F(StartupTest, CommandLineNamingNothingUsableStillStarts)
{
    setSetting("UserDef", "Language", "EN");
    for (const QString& cmd : {QStringLiteral("\"/tmp/quoted name.jpg\""), env.root() + "/no/such/dir/a.jpg",
                               QStringLiteral("plainname.jpg"), QStringLiteral("   ")}) {
        SetUp();
        setSetting("UserDef", "Language", "EN");
        FrmMain& m = start(cmd);
        EXPECT_TRUE(m.isVisible()) << cmd.toStdString();
        EXPECT_FALSE(G().CurFolder.isEmpty()) << cmd.toStdString();
        TearDown();
    }
}

// No fixture is used here, so the settings store, work area and message boxes are installed by
// hand before the window is made and must be taken out again at the end, or the next test would
// inherit them.
TEST(StartupIniTest, MalformedSettingsFileStillStarts)
{
    // Real INI store on a file full of garbage.
    TestEnv env;
    resetProgramState();
    QDir().mkpath(env.configHome() + "/Vedral");
    QFile f(env.configHome() + "/Vedral/Vedral.ini");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The length is passed explicitly because the very first byte is zero, where a plain C string
    // would end.
    f.write("\x00\x01[UserDef\nLanguage\n=EN\n[[[\xff\xfe garbage\nxTime=ab=c\n", 40);
    f.close();
    setSettingsStore(makeIniSettingsStore(env.configHome() + "/Vedral/Vedral.ini"));
    auto w = std::make_unique<FakeWorkArea>();
    setWorkArea(std::move(w));
    setMessageBoxes(std::make_unique<FakeMessageBoxes>());
    // It is left open whether a language can be read from such a file. If the language window
    // comes up it is closed, as otherwise the start would wait for an answer for good.
    auto* poll = new QTimer(qApp);
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, poll, [poll] {
        for (QWidget* t : QApplication::topLevelWidgets())
            if (t->objectName() == QLatin1String("TechLan") && t->isVisible()) {
                poll->stop();
                poll->deleteLater();
                t->close();
            }
    });
    poll->start();
    G().CommandLine.clear();
    FrmMain& m = frmMain();
    EXPECT_TRUE(m.isVisible());
    EXPECT_GE(G().SlideSeconds, 1);
    // The windows go first, while the settings store is still in place, because closing the main
    // window saves preferences.
    unloadAllWindows();
    setSettingsStore(nullptr);
    setWorkArea(nullptr);
    setMessageBoxes(nullptr);
    resetProgramState();
}

TEST_F(StartupTest, ClosedWhileStartingTheStartStopsAndTheWindowOutlivesItsLoad)
{
    // A normal start and a start on a file named on the command line, each closed by the user as soon as
    // the window shows, while the first list is still being built.
    for (const bool commandLine : {false, true}) {
        SetUp();
        setSetting("UserDef", "Language", "EN");
        const QString folder = env.mkdir("many");
        QImage img(64, 48, QImage::Format_RGB32);
        img.fill(Qt::blue);
        for (int i = 0; i < 8; ++i)
            ASSERT_TRUE(img.save(folder + QStringLiteral("/p%1.bmp").arg(i), "BMP"));
        setSetting("UserDef", "Path", folder);

        // Read by the destroyed handler below to tell a deletion in the middle of start() from one
        // after it.
        bool starting = true;
        bool destroyedWhileStarting = false;
        QPointer<FrmMain> closedOne;
        auto* poll = new QTimer(qApp);
        // An interval of zero fires on each turn of the event loop, so the close comes at the
        // first chance after the window shows.
        poll->setInterval(0);
        QObject::connect(poll, &QTimer::timeout, poll, [&, poll] {
            // Looks at the reference and not at frmMain(), because frmMain() creates the window
            // when there is none.
            FrmMain* m = frmMainRef().get();
            if (!m || !m->isVisible())
                return;
            poll->stop();
            closedOne = m;
            QObject::connect(m, &QObject::destroyed, [&] { destroyedWhileStarting = starting; });
            m->close();
        });
        poll->start();
        timers << poll;

        start(commandLine ? folder + "/p3.bmp" : QString());
        starting = false;
        // The pointer clears itself when the window is deleted, so this proves both that the close
        // took place and that the object was still alive when start() returned.
        ASSERT_TRUE(closedOne) << commandLine;
        EXPECT_FALSE(destroyedWhileStarting) << commandLine;
        // Closed the window's way: the preferences are saved, and no window is left behind or made again.
        EXPECT_TRUE(G().AppClosing) << commandLine;
        EXPECT_EQ(stored("UserDef", "Path"), folder) << commandLine;
        EXPECT_TRUE(vb::Form::loadedForms().empty()) << commandLine;
        EXPECT_FALSE(frmMainLoaded()) << commandLine;
        for (QWidget* w : QApplication::topLevelWidgets())
            EXPECT_FALSE(qobject_cast<vb::Form*>(w) && w->isVisible()) << w->objectName().toStdString();
        // A deletion put off with deleteLater waits for an event loop, and none runs here, so it
        // is delivered by hand. It must happen inside this pass, since the destroyed handler
        // refers to variables local to it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(closedOne) << commandLine;
        TearDown();
    }
}

TEST_F(StartupTest, MessageBoxButtonsSpeakTheLanguageFromTheStartAndAfterASwitch)
{
    // The button texts come from Qt's own translation file, so without it there is no Italian text
    // to compare with.
    if (!QFileInfo::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + "/qtbase_it.qm"))
        GTEST_SKIP() << "qt6-translations-l10n is not installed";
    // The ampersand marks the shortcut letter and is removed so that only the word is compared.
    auto yesText = [] { return buildMessageBox("q", 292, "Vedral")->button(QMessageBox::Yes)->text().remove('&'); };
    // Set to English first, so that Italian buttons can only come from the start that follows.
    setMessageBoxLanguage("EN");
    setSetting("UserDef", "Language", "IT");
    start();
    EXPECT_EQ(yesText(), QString::fromUtf8("Sì"));
    TearDown();

    // First start: the language window's answer sets the buttons too.
    SetUp();
    answerLanguageWith(QStringLiteral("English"));
    start();
    EXPECT_EQ(yesText(), "Yes");
    answerLanguageWith(QStringLiteral("Italiano"));
    ChooseLanguage();
    EXPECT_EQ(yesText(), QString::fromUtf8("Sì"));
    // The button language is program-wide and would otherwise stay Italian for later tests.
    setMessageBoxLanguage("EN");
}

// The names must stay two different strings after decoding, and each must still lead back to its
// own file. The widths 30 and 50 tell which of the two was really loaded.
TEST_F(StartupTest, PicturesWhoseNamesAreNotUtf8AreListedApartAndShown)
{
    setSetting("UserDef", "Language", "EN");
    const QString folder = env.mkdir("latin1");
    const QByteArray base = QFile::encodeName(folder) + "/";
    // Two names that Qt's own decoding would both read as "?.bmp".
    struct Case {
        QByteArray name;
        int width;
    };
    const Case cases[] = {{"\xe9t\xe9.bmp", 30}, {"\xe8t\xe8.bmp", 50}};
    for (const Case& c : cases) {
        const QByteArray bytes = pictureBytes({c.width, 20}, Qt::red);
        // The system call takes the raw bytes, while a Qt file object would encode the name first.
        // O_EXCL makes the call fail if the file already exists, so two successes mean two
        // separate files.
        const int fd = ::open((base + c.name).constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, bytes.constData(), bytes.size()), bytes.size());
        ::close(fd);
    }
    setSetting("UserDef", "Path", folder);
    FrmMain& m = start();
    ASSERT_EQ(G().FileList.size(), 2);
    EXPECT_NE(G().FileList[0], G().FileList[1]);
    for (const Case& c : cases) {
        const QString name = vb::decodeFileName(c.name);
        ASSERT_TRUE(G().FileList.contains(name));
        m.Mostra_Image(false, name, QString(), false, 0);
        EXPECT_EQ(G().CurFile, name);
        EXPECT_EQ(m.ImgEgg->Picture().widthPx(), c.width) << c.name.toHex().constData();
        EXPECT_TRUE(m.ImgEgg->isVisibleTo(&m));
    }
    // The streamed part is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(boxes->calls.empty()) << boxes->calls.front().text.toStdString();
}

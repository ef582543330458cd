// The main window's load: brings the whole system up.
#include "core/Helpers.h"
#include "core/LinkedTypes.h"
#include "core/Localize.h"
#include "core/Messages.h"
#include "core/State.h"
#include "imagelist/frmList.h"
#include "mainwindow/CommandLine.h"
#include "mainwindow/TypeFilter.h"
#include "mainwindow/frmMain.h"
#include "platform/Drives.h"
#include "platform/MessageBoxes.h"
#include "platform/SettingsStore.h"
#include "runtime/FileSystem.h"
#include "runtime/Globals.h"
#include "runtime/Units.h"
#include "runtime/VbError.h"
#include "thumbindex/frmIndex.h"
#include "view/PictureCache.h"
#include "view/PictureDisplay.h"
#include "view/frmFull.h"

#include <QDir>
#include <QUrl>

namespace vedral {

namespace {

// The product's web host, put in front of the page path.
const QString kWebHost = QStringLiteral("www.vedral.example");

QString setting(const QString& key, const QString& def)
{
    return settingsStore().GetSetting(QStringLiteral("UserDef"), key, def);
}

// The program folder as the platform reports it: no trailing "/" except at the root.
QString programFolder() { return vb::App().Path(); }

QString withoutTrailingSlash(QString p)
{
    while (p.size() > 1 && p.endsWith(QLatin1Char('/')))
        p.chop(1);
    return p;
}

} // namespace

QString commandLineArgument(int argc, char** argv)
{
    return argc > 1 && argv[1] ? vb::decodeFileName(QByteArray(argv[1])) : QString();
}

QString commandLinePath(const QString& argument, const QString& currentFolder)
{
    if (argument.isEmpty())
        return argument;
    QString path = argument;
    // What a file manager or a browser hands over: "file:///home/me/a%20b.jpg".
    if (path.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
        // Decoded to bytes first: an escaped name that is not UTF-8 keeps its own bytes.
        const QUrl url(path);
        if (url.isValid() && url.isLocalFile())
            path = vb::decodeFileName(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()));
    }
    if (path.isEmpty())
        return path;
    if (!path.startsWith(QLatin1Char('/')))
        path = QDir(currentFolder).filePath(path);
    return QDir::cleanPath(path);
}

void FrmMain::Form_Load()
{
    auto& g = G();
    // Before anything changes the current folder, a relative argument is read against it.
    g.CommandLine = commandLinePath(g.CommandLine, QDir::currentPath());
    // A folder named on the command line is opened with nothing pending.
    const bool folderArgument = !g.CommandLine.isEmpty() && vb::isFolder(g.CommandLine);
    // The named picture decodes on a worker from now on, while the windows are built.
    if (!folderArgument)
        wantEarly(viewPictures(), g.CommandLine);
    // A yield can run the window's own close (the user's, or the session's end): the start-up stops there,
    // as the windows it would go on with are gone.
    auto closed = [this] { return !IsLoaded(); };

    // 1-2. Centre this window and the index window beside it on the work area.
    GetWorkArea(g.WorkLeft, g.WorkTop, g.WorkWidth, g.WorkHeight);
    float left = (g.WorkWidth - 5870 - 6090) / 2 + g.WorkLeft;
    if (left < g.WorkLeft)
        left = g.WorkLeft;
    float top = (g.WorkHeight - 8600) / 2 + g.WorkTop;
    if (top < g.WorkTop)
        top = g.WorkTop;
    setLeft(left);
    setTop(top);
    setWidth(5870);
    setHeight(8600);

    // 3-4.
    setCaption(QStringLiteral(" Vedral"));
    ImgWall->Move(ImgWall->Left(), 0, vb::Screen().Width(), vb::Screen().Height());

    // 5. Program folder.
    g.AppFolder = programFolder();
    if (!g.AppFolder.endsWith(QLatin1Char('/')))
        g.AppFolder += QLatin1Char('/');
    AppDrive = driveOf(g.AppFolder).mountPoint;

    // 6. Language and help.
    g.LangCode = setting(QStringLiteral("Language"), QString());
    if (!g.LangCode.isEmpty())
        g.HelpFile = g.AppFolder + QStringLiteral("KT_") + g.LangCode + QStringLiteral(".hlp");
    else
        ChooseLanguage();
    if (closed())
        return;
    vb::App().HelpFile = g.HelpFile;
    HelpContextID = 101;

    // 7. Web page.
    if (g.LangCode == QLatin1String("EN"))
        g.WebPage = kWebHost + QStringLiteral("/vedral.htm");
    else
        g.WebPage = kWebHost + QStringLiteral("/vedral_") + g.LangCode + QStringLiteral(".htm");

    // 8. Message file.
    setMsgSection(g.LangCode);
    setMessageBoxLanguage(g.LangCode);
    g.MsgFile = g.AppFolder + QStringLiteral("KTMSG");

    // 9. View geometry.
    ImgEgg->setTop(2850);
    WebBrowser1->hide();
    WebBrowser1->Move(40, 2890, Width() - 200, Height() - 2850 - 710);
    ImgEgg->setHeight(WebBrowser1->Height());
    ImgEgg->setWidth(WebBrowser1->Width());
    ImgEgg->setLeft((Width() - ImgEgg->Width()) / 2);

    // 10-11.
    cmdAdd->setEnabled_(false);
    SetCaptions(*this);
    vb::Screen().setMousePointer(vb::vbHourglass);

    // 12. Type-filter entries.
    BuildTypeFilters();
    for (const QString& t : TypeFilterTexts())
        CboType->AddItem(t);

    // 13-14. Start folder.
    const bool commandLineStart = !g.CommandLine.isEmpty();
    if (!commandLineStart) {
        g.CurFolder = setting(QStringLiteral("Path"), programFolder());
        try {
            settingsStore().DeleteSetting(QStringLiteral("UserDef"), QStringLiteral("Path"));
        } catch (const vb::VbError&) {
        }
        // A folder on an optical or network volume may be gone at the next start.
        if (Testa_CDRom(g.CurFolder) || isNetworkPath(g.CurFolder))
            g.CurFolder = programFolder();
        g.CurFolder = withoutTrailingSlash(g.CurFolder);
        if (g.CurFolder.isEmpty())
            g.CurFolder = programFolder();
        ListFolder = g.CurFolder;
        vb::DoEvents();
        if (closed())
            return;
    } else if (folderArgument) {
        g.CurFile.clear();
        g.CurFolder = g.CommandLine;
    } else {
        g.CurFile = g.CommandLine;
        FolderOf(g.CurFile, g.CurFolder);
    }

    // 15. Slideshow off.
    ChkCicle->setValue(0);

    // 16. Interval: a whole number, at least 1 and at most 60.
    {
        bool ok = false;
        long long secs = vb::leadingNumber(setting(QStringLiteral("xTime"), QStringLiteral("5")), &ok);
        if (!ok)
            secs = 5;
        g.SlideSeconds = static_cast<int>(std::clamp<long long>(secs, 1, 60));
        txtTime->setText(QString::number(g.SlideSeconds));
    }

    // 17. Tooltips.
    g.ShowTips = vb::textToFlag(setting(QStringLiteral("SWTIPS"), QStringLiteral("True")), true);
    SetToolTips(*this, g.ShowTips ? -1 : 0);

    // 18. Current directory and history; a folder that cannot be entered gives the program folder.
    try {
        if (g.CurFolder != programFolder())
            vb::ChDir(g.CurFolder);
        Carica_URL();
    } catch (const vb::VbError&) {
        g.CurFolder = withoutTrailingSlash(programFolder());
        ListFolder = g.CurFolder;
        CboURL->Clear();
    }

    // 19. Path box.
    UrlTypedLen = g.CurFolder.size();
    UrlBusy = true;
    CboURL->setText(g.CurFolder);
    UrlBusy = false;

    // 20-22.
    cmdAbout->setCaption(GetMsg(311, QStringLiteral("A&bout")));
    g.SaveFolder = setting(QStringLiteral("savDir"), g.CurFolder);
    g.AnimOn = vb::textToFlag(setting(QStringLiteral("swAnim"), QStringLiteral("True")), true);
    if (g.AnimOn)
        chkAnim->setValue(1);

    // 23. "Full size" selected while its click is still ignored.
    Option1[1]->setValue(true);
    display_->setOptionClicksOn(true);

    // 24-25.
    MediaPlayer1->Move(ImgEgg->Left(), 2850, ImgEgg->Width(), ImgEgg->Height());
    g.IndexOpen = true;

    // 26. Both lists on the start folder; their handlers stay quiet while events are off.
    try {
        Drive1->setDrive(g.CurFolder);
    } catch (const vb::VbError&) {
    }
    try {
        Dir1->setPath(g.CurFolder);
    } catch (const vb::VbError&) {
    }

    // 27. Show this window, then the index window.
    SkipResize = true;
    vb::DoEvents();
    if (closed())
        return;
    PlaceStatusBar();
    Show();
    SkipResize = false;
    frmIndex().Show();

    // 28.
    g.TypeKey = QStringLiteral("ALLSUP");
    g.TypeIndex = 0;

    if (commandLineStart) {
        // 29. First list on the folder of the command-line file, which is shown first.
        if (folderArgument) {
            WorkPath = g.CommandLine;
            g.CurFile.clear();
        } else {
            g.CurFile = g.CommandLine;
            WorkPath = FolderOf(g.CurFile);
            g.CurFile = FileNameOf(g.CurFile);
        }
        g.PendingFile = g.CurFile;
        ChkAuto->setValue(1);
        g.EventsOn = false;
        CboType->setListIndex(0);
        g.EventsOn = true;
        if (WorkPath.isEmpty())
            WorkPath = g.CurFolder;
        bool changed = false;
        if (Dir1->Path() != WorkPath) {
            try {
                Dir1->setPath(WorkPath); // raises Dir1_Change
                changed = true;
            } catch (const vb::VbError&) {
                // Nothing usable named: open the folder the list is on, with nothing pending.
                g.PendingFile.clear();
            }
        }
        if (!changed) {
            g.CurFolder.clear();
            Dir1_Change();
        }
        if (closed())
            return;
    } else {
        // 30. First list on the start folder through the first type-filter entry.
        g.EventsOn = false;
        try {
            Dir1->setPath(g.CurFolder);
        } catch (const vb::VbError&) {
        }
        g.EventsOn = true;
        CboType->setListIndex(g.TypeIndex);
        vb::DoEvents();
        if (closed())
            return;
        if (g.FileList.size() > 1 || (!g.FileList.isEmpty() && !g.FileList[0].isEmpty())) {
            cmdAdd->setEnabled_(true);
        } else {
            cmdAdd->setEnabled_(false);
            CboType->setListIndex(0);
        }
    }

    // 31.
    vb::DoEvents();
    if (closed())
        return;
    if (!g.IndexHiddenByMinimize && !g.FullScreenOn && frmIndexLoaded())
        frmIndex().show();
    vb::Screen().setMousePointer(vb::vbDefault);

    // 32.
    g.EventsOn = false;
    if (ChkCicle->Value() == 1)
        g.CycleOn = true;
    HScroll1->setValue(g.SlideSeconds);
    txtTime->setText(QString::number(g.SlideSeconds));
    g.EventsOn = true;

    // 33. The full-screen window and the image list, loaded hidden.
    frmFull();
    frmList();
    vb::DoEvents();
    if (closed())
        return;

    // 34. Association flags: only exactly "Y" counts.
    for (const LinkedType& t : linkedTypes())
        if (settingsStore().GetSetting(QStringLiteral("Linked"), QString::fromLatin1(t.key), QStringLiteral("N")) ==
            QLatin1String("Y"))
            g.*t.flag = true;

    // 35-36.
    cmdLink->setEnabled_(true);
    SetFocus();
}

} // namespace vedral

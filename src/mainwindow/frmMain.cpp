/*
 * Builds the main window in code and routes its events. The constructor makes the part objects
 * first, then the controls, then the menus, and connects each event to a method of the window.
 * Those methods mostly pass the call on to the part that does the work, such as the slideshow or
 * the folder browsing, and the parts reach the controls through the window reference they were
 * given. Requests that concern the index window leave through the window seam instead.
 */
#include "mainwindow/frmMain.h"
#include "associations/TechLink.h"
#include "core/Icons.h"
#include "core/LinkedTypes.h"
#include "core/State.h"
#include "core/WindowSeam.h"
#include "imaging/PictureDecoders.h"
#include "mainwindow/FolderBrowsing.h"
#include "mainwindow/ProgramWindows.h"
#include "mainwindow/Slideshow.h"
#include "view/CropTool.h"
#include "view/FullScreen.h"
#include "view/MovieCommands.h"
#include "view/PictureDisplay.h"
#include "view/ViewerMouse.h"

#include <QApplication>
#include <QFont>

namespace vedral {

namespace {
// The one holder of the main window, private to this file. Other code reaches it through the three
// functions below.
vb::FormRef<FrmMain> g_frmMain;
}

vb::FormRef<FrmMain>& frmMainRef() { return g_frmMain; }
FrmMain& frmMain() { return g_frmMain(); }
// Asks the holder itself and takes no window from it, so code can test for the main window before
// using frmMain().
bool frmMainLoaded() { return g_frmMain.IsLoaded(); }

// mouse_ is built from *crop_, so crop_ must exist first. C++ initialises members in the order the
// class declares them, whatever the order of this list, so crop_ must also be declared before
// mouse_. No control exists yet while the parts are constructed, so their constructors must not
// use one.
FrmMain::FrmMain()
    : MainWindow(QStringLiteral("frmMain")), crop_(std::make_unique<CropTool>(*this)),
      mouse_(std::make_unique<ViewerMouse>(*this, *crop_)), slideshow_(std::make_unique<Slideshow>(*this)),
      browsing_(std::make_unique<FolderBrowsing>(*this)), display_(std::make_unique<PictureDisplay>(*this)),
      fullScreen_(std::make_unique<FullScreen>(*this)), movieCommands_(std::make_unique<MovieCommands>(*this))
{
    // The windows answer one another through the program's seam, unless one is installed already (a test's).
    if (!hasWindowSeam())
        setWindowSeam(std::make_unique<ProgramWindows>());
    setWindowIcon(appIcon());
    // Runs before createControls, so the decoders are installed by the time the picture controls
    // are made.
    installPictureDecoders();
    // The window's places are fixed in twips for an 8-point sans font; Arial maps to Liberation Sans.
    QFont font(QStringLiteral("Arial"));
    // The size is fractional, so it needs setPointSizeF; setPointSize takes whole points and would
    // lose the quarter.
    font.setPointSizeF(8.25);
    // Must come before createControls: child widgets inherit the font, and the status bar row is
    // laid out from label widths that depend on it.
    setFont(font);
    KeyPreview = true;
    createControls();
    createMenus();
}

// Defined here, where the headers of the parts are included, because unique_ptr needs the complete
// type to delete its object. A default in the header would not compile with parts that are only
// forward declared there.
FrmMain::~FrmMain() = default;

namespace {

// Creates a control, names it and places it by left, top, width and height in twips, relative to
// its parent. Extra arguments go to the constructor ahead of the parent, so the call for CboType
// becomes ComboBox(2, f). The parent owns the new control in the usual Qt way, which is why the
// plain pointers are not deleted anywhere here.
template <class T, class... A>
T* make(QWidget* parent, const char* name, float l, float t, float w, float h, A&&... a)
{
    auto* c = new T(std::forward<A>(a)..., parent);
    c->setObjectName(QString::fromLatin1(name));
    c->Move(l, t, w, h);
    return c;
}

// Makes a toolbar button that shows an icon. With TabFocus it can be reached with the Tab key, but
// a mouse click does not take the focus from the control that has it.
vb::CommandButton* picButton(QWidget* parent, const char* name, float l, float t, float w, float h, const QIcon& icon)
{
    auto* b = make<vb::CommandButton>(parent, name, l, t, w, h);
    b->setPicture(icon);
    b->setFocusPolicy(Qt::TabFocus);
    return b;
}

} // namespace

// Creates the controls area by area, then sets their stacking order, then attaches the handlers.
// Every control must exist before the event section, which uses the member pointers directly.
void FrmMain::createControls()
{
    // Background frame behind the toolbar, then the toolbar frame with every command.
    FraFondoTop = make<vb::Frame>(this, "FraFondoTop", 0, 0, 5870, 2850);
    FraFondoTop->setBorderStyle(0);
    Frame1 = make<vb::Frame>(this, "Frame1", 0, 0, 5730, 2850);
    Frame1->setBorderStyle(0);
    // The toolbar controls are children of Frame1, so their coordinates count from its corner and
    // they move and hide along with it.
    QWidget* f = Frame1;

    CboURL = make<vb::ComboBox>(f, "CboURL", 60, 90, 5160, 315, 0);
    cmdClear = picButton(f, "cmdClear", 5250, 90, 420, 315, themeIcon("edit-clear", QStyle::SP_LineEditClearButton));
    Dir1 = make<vb::DirListBox>(f, "Dir1", 60, 450, 2700, 1935);
    Drive1 = make<vb::DriveListBox>(f, "Drive1", 2820, 450, 2850, 315);
    CboType = make<vb::ComboBox>(f, "CboType", 2820, 810, 2850, 315, 2);
    // The two options share the width of CboType: 2820 + 1425 = 4245, where the second starts, and
    // 4245 + 1425 = 5670, the right edge of the box above.
    Option1[0] = make<vb::OptionButton>(f, "Option1_0", 2820, 1170, 1425, 270);
    Option1[0]->setCaption(QStringLiteral("Fit window"));
    Option1[1] = make<vb::OptionButton>(f, "Option1_1", 4245, 1170, 1425, 270);
    Option1[1]->setCaption(QStringLiteral("Full size"));
    chkAnim = make<vb::CheckBox>(f, "chkAnim", 2820, 1470, 1425, 270);
    chkAnim->setCaption(QStringLiteral("GIF Animate"));
    ChkAuto = make<vb::CheckBox>(f, "ChkAuto", 4245, 1470, 1425, 270);
    ChkAuto->setCaption(QStringLiteral("Play Movie"));
    ChkCicle = make<vb::CheckBox>(f, "ChkCicle", 2820, 1785, 900, 270);
    ChkCicle->setCaption(QStringLiteral("Cycle"));
    txtTime = make<vb::TextBox>(f, "txtTime", 3720, 1770, 420, 300);
    // The text cannot be typed in. The scroll bar next to it reports its changes to the slideshow
    // through HScroll1_Change.
    txtTime->setLocked(true);
    txtTime->setAlignment(2);
    // The bar is vertical in spite of its name.
    HScroll1 = make<vb::ScrollBar>(f, "HScroll1", 4155, 1740, 240, 360, Qt::Vertical);
    // Min is larger than Max, which a Visual Basic scroll bar allows. The top end is 60 and the
    // bottom end 1, so moving up raises the value; exchanging the two would turn the arrows round.
    HScroll1->setMin(60);
    HScroll1->setMax(1);
    HScroll1->setSmallChange(1);
    HScroll1->setLargeChange(5);
    cmdExpand = picButton(f, "cmdExpand", 4440, 1770, 600, 300, themeIcon("zoom-in"));
    cmdReduce = picButton(f, "cmdReduce", 5070, 1770, 600, 300, themeIcon("zoom-out"));

    // Buttons in this row are 15 twips apart: 2820 + 420 + 15 = 3255, and so on. cmdHelp is wider,
    // so that the row ends at 4995 + 675 = 5670 like the rows above.
    cmdUp = picButton(f, "cmdUp", 2820, 2115, 420, 300, themeIcon("go-up", QStyle::SP_FileDialogToParent));
    cmdRefr = picButton(f, "cmdRefr", 3255, 2115, 420, 300, themeIcon("view-refresh", QStyle::SP_BrowserReload));
    cmdIndex =
        picButton(f, "cmdIndex", 3690, 2115, 420, 300, themeIcon("view-list-icons", QStyle::SP_FileDialogContentsView));
    cmdRitaglia =
        picButton(f, "cmdRitaglia", 4125, 2115, 420, 300, themeIcon("transform-crop", QStyle::SP_TitleBarNormalButton));
    cmdLink = picButton(f, "cmdLink", 4560, 2115, 420, 300,
                        themeIcon("preferences-desktop", QStyle::SP_FileDialogDetailedView));
    cmdLink->setEnabled_(false);
    cmdHelp = picButton(f, "cmdHelp", 4995, 2115, 675, 300, themeIcon("help-contents", QStyle::SP_DialogHelpButton));

    cmdBack = picButton(f, "cmdBack", 60, 2460, 600, 330, themeIcon("go-previous", QStyle::SP_ArrowBack));
    cmdNext = picButton(f, "cmdNext", 675, 2460, 600, 330, themeIcon("go-next", QStyle::SP_ArrowForward));
    cmdSave = picButton(f, "cmdSave", 1350, 2460, 420, 330, themeIcon("document-save-as", QStyle::SP_DialogSaveButton));
    cmdClip = picButton(f, "cmdClip", 1785, 2460, 420, 330, themeIcon("edit-copy", QStyle::SP_FileLinkIcon));
    cmdPrint = picButton(f, "cmdPrint", 2220, 2460, 420, 330, themeIcon("document-print", QStyle::SP_DriveFDIcon));
    cmdGrab = picButton(f, "cmdGrab", 2655, 2460, 420, 330, themeIcon("camera-photo", QStyle::SP_DesktopIcon));
    cmdAdd = picButton(f, "cmdAdd", 3090, 2460, 420, 330, themeIcon("list-add", QStyle::SP_FileDialogNewFolder));
    cmdList =
        picButton(f, "cmdList", 3525, 2460, 420, 330, themeIcon("view-list-details", QStyle::SP_FileDialogListView));
    // Made without picButton because it shows a caption and no icon; it therefore also keeps its
    // own focus policy.
    cmdAbout = make<vb::CommandButton>(f, "cmdAbout", 4560, 2460, 1110, 330);
    cmdAbout->setCaption(QStringLiteral("About"));

    // Focus sink: visible to Qt, out of sight above the client area.
    cmdTrucco = make<vb::CommandButton>(this, "cmdTrucco", 120, -240, 75, 195);

    // View area.
    ImgEgg = make<vb::ImageBox>(this, "ImgEgg", 100, 2850, 5670, 5040);
    // The browser and the player cover nearly the same area as ImgEgg and start hidden, so the
    // picture control is the one that shows at first. The browser reaches down to 2890 + 5040 =
    // 7930, 20 twips into the status bar, which is raised above it further down.
    WebBrowser1 = make<WebBrowser>(this, "WebBrowser1", 40, 2890, 5670, 5040);
    WebBrowser1->hide();
    MediaPlayer1 = make<MediaPlayer>(this, "MediaPlayer1", 100, 2850, 5670, 5040);
    MediaPlayer1->hide();

    // Crop rectangle: four dotted lines on an overlay, the size label above them.
    CropLines = new vb::LineOverlay(this);
    CropLines->setObjectName(QStringLiteral("CropLines"));
    // The lines are members of the window, not widgets, so the overlay gets their addresses and
    // they must not be deleted separately. They stay invisible until a crop needs them.
    for (vb::Line* l : {&LinOrizTop, &LinOrizBot, &LinVertLef, &LinVertRig}) {
        l->BorderStyle = 3;
        l->Visible = false;
        CropLines->add(l);
    }
    LinOrizTop.BorderColor = palette().color(QPalette::Shadow);
    // The size label is a child of the window and not of the overlay, so it can be raised above
    // the lines on its own.
    LabMis = make<vb::Label>(this, "LabMis", 0, 0, 600, 240);
    LabMis->setAutoSize(true);
    LabMis->setBorderStyle(1);
    LabMis->hide();

    // Status bar.
    FraFondoBot = make<vb::Frame>(this, "FraFondoBot", 0, 7910, 5870, 290);
    FraFondoBot->setBorderStyle(0);
    QWidget* s = FraFondoBot;
    LabNum = make<vb::Label>(s, "LabNum", 0, 10, 600, 255);
    LabFil = make<vb::Label>(s, "LabFil", 600, 10, 2100, 255);
    LabSiz = make<vb::Label>(s, "LabSiz", 2700, 10, 600, 255);
    LabPix = make<vb::Label>(s, "LabPix", 3300, 10, 900, 255);
    LabZoom = make<vb::Label>(s, "LabZoom", 4200, 10, 600, 255);
    // LabFil is left out on purpose: its width is calculated below to fill the rest of the row,
    // and automatic sizing would work against that.
    for (vb::Label* l : {LabNum, LabSiz, LabPix, LabZoom}) {
        l->setAutoSize(true);
        l->setBorderStyle(1);
    }
    LabFil->setBorderStyle(1);
    // Design texts of typical width, and a file label filling the rest, so that the start-up's
    // centring leaves the file label room at the window's smallest width.
    LabNum->setCaption(QStringLiteral(" 1/1 "));
    LabSiz->setCaption(QStringLiteral(" 0 K "));
    LabPix->setCaption(QStringLiteral(" 0 x 0 (0 pixels/cm) "));
    LabZoom->setCaption(QStringLiteral(" 100% "));
    // The four captions must be set before this, as their automatic widths are subtracted here. If
    // they add up to 2400, the file label gets 5870 - 240 - 2400 = 3230. If they add up to 5200,
    // only 430 would remain, so the lower limit of 600 applies.
    LabFil->setWidth(
        std::max(600.0f, 5870 - 240 - (LabNum->Width() + LabSiz->Width() + LabPix->Width() + LabZoom->Width())));
    // In a row, as the centring will place them: the first fit right-aligns the labels to where the
    // zoom label ends, and a row ending short of the bar would take that room from the file label.
    LabNum->setLeft(60);
    // Each position is read from the label before it, so the order of these lines matters. Unless
    // the 600 limit applied, the row ends at 60 + 5630 = 5690 whatever the four captions measure,
    // 180 twips before the end of the bar.
    LabFil->setLeft(LabNum->Left() + LabNum->Width());
    LabSiz->setLeft(LabFil->Left() + LabFil->Width());
    LabPix->setLeft(LabSiz->Left() + LabSiz->Width());
    LabZoom->setLeft(LabPix->Left() + LabPix->Width());
    // Made after the labels, so Qt stacks it above any of them that it overlaps.
    ImgTyp = make<vb::ImageBox>(s, "ImgTyp", 650, 40, 195, 195);
    // The picture is scaled to the 195 by 195 box; without this the box would take the size of the
    // picture.
    ImgTyp->setStretch(true);
    // Hidden only now that the row has been measured and placed. The casts give the list one
    // element type, which it needs because labels and image boxes are different classes.
    for (QWidget* w : {static_cast<QWidget*>(LabNum), static_cast<QWidget*>(LabFil), static_cast<QWidget*>(LabSiz),
                       static_cast<QWidget*>(LabPix), static_cast<QWidget*>(LabZoom), static_cast<QWidget*>(ImgTyp)})
        w->hide();

    // Hidden scratch pictures.
    ImgWall = make<vb::ImageBox>(this, "ImgWall", 0, 0, 600, 600);
    ImgWall->hide();
    Picture1 = make<vb::PictureBox>(this, "Picture1", 0, 0, 600, 600);
    // The box follows the size of whatever picture is put in it.
    Picture1->setAutoSize(true);
    Picture1->hide();

    // No interval is set here. Its ticks go to the slideshow through TimerImage_Timer, attached
    // below.
    TimerImage = new vb::Timer(this);
    TimerImage->setObjectName(QStringLiteral("TimerImage"));

    // raise() puts a widget above all its siblings, so these calls read from bottom to top: the
    // crop lines, their label, then the frames.
    CropLines->raise();
    LabMis->raise();
    // A picture panned or zoomed past the view area goes under the toolbar and the status bar, never
    // over them: they keep their clicks.
    FraFondoTop->raise();
    // Frame1 is a sibling of FraFondoTop and lies on it, so it must be raised after it. The other
    // way round, the background would cover every command.
    Frame1->raise();
    FraFondoBot->raise();

    // Set before Click is assigned, so ticking the box here cannot reach Chkcicle_Click while the
    // window is still being built.
    ChkCicle->setValue(1); // checked in the window's design

    // Events.
    ChkCicle->Click = [this] { Chkcicle_Click(); };
    chkAnim->Click = [this] { chkAnim_Click(); };
    ChkAuto->Click = [this] { ChkAuto_Click(); };
    Option1[0]->Click = [this] { Option1_Click(0); };
    Option1[1]->Click = [this] { Option1_Click(1); };
    Drive1->Change = [this] { Drive1_Change(); };
    Dir1->Change = [this] { Dir1_Change(); };
    HScroll1->Change = [this] { HScroll1_Change(); };
    CboType->Click = [this] { CboType_Click(); };
    cmdHelp->Click = [this] { cmdHelp_Click(); };

    // browsing events
    Drive1->Scroll = [this] { Drive1_Scroll(); };
    Dir1->MouseDown = [this](int b, int s, float x, float y) { Dir1_MouseDown(b, s, x, y); };
    cmdUp->Click = [this] { cmdUp_Click(); };
    cmdRefr->Click = [this] { cmdRefr_Click(); };
    cmdNext->Click = [this] { cmdNext_Click(); };
    cmdBack->Click = [this] { cmdBack_Click(); };
    // A click on the bare toolbar restarts the slideshow.
    Frame1->Click = [this] { Frame1_Click(); };
    TimerImage->OnTimer = [this] { TimerImage_Timer(); };

    // layout events
    CboURL->Change = [this] { CboURL_Change(); };
    CboURL->Click = [this] { CboURL_Click(); };
    CboURL->DropDown = [this] { CboURL_DropDown(); };
    CboURL->Scroll = [this] { CboURL_Scroll(); };
    cmdClear->Click = [this] { cmdClear_Click(); };
    cmdClear->setEnabled_(false); // until the history holds an entry
    cmdRitaglia->Click = [this] { cmdRitaglia_Click(); };
    ImgEgg->MouseDown = [this](int b, int s, float x, float y) { ImgEgg_MouseDown(b, s, x, y); };
    ImgEgg->MouseMove = [this](int b, int s, float x, float y) { ImgEgg_MouseMove(b, s, x, y); };
    ImgEgg->MouseUp = [this](int b, int s, float x, float y) { ImgEgg_MouseUp(b, s, x, y); };
    MediaPlayer1->MouseDown = [this](int b, int s, float x, float y) { MediaPlayer1_MouseDown(b, s, x, y); };
    MediaPlayer1->MouseMove = [this](int b, int s, float x, float y) { MediaPlayer1_MouseMove(b, s, x, y); };
    MediaPlayer1->MouseUp = [this](int b, int s, float x, float y) { MediaPlayer1_MouseUp(b, s, x, y); };
    // A click ends the crop, while the press is treated like one on the picture, so both events of
    // the label are needed.
    LabMis->Click = [this] { LabMis_Click(); };
    LabMis->MouseDown = [this](int b, int s, float x, float y) { LabMis_MouseDown(b, s, x, y); };
    LabMis->setBackColor(palette().color(QPalette::ToolTipBase)); // the info colours
    LabMis->setForeColor(palette().color(QPalette::WindowText));

    // view events
    cmdExpand->Click = [this] { cmdExpand_Click(); };
    cmdReduce->Click = [this] { cmdReduce_Click(); };

    // drops events
    wireDrops();

    // popups events
    ImgEgg->DblClick = [this] { ImgEgg_DblClick(); };
    FraFondoTop->MouseDown = [this](int b, int s, float x, float y) { FraFondoTop_MouseDown(b, s, x, y); };
    Frame1->MouseDown = [this](int b, int s, float x, float y) { Frame1_MouseDown(b, s, x, y); };
    // The key is taken by reference, so the handler can change it for the player.
    MediaPlayer1->KeyPress = [this](int& k) { MediaPlayer1_KeyPress(k); };
    MediaPlayer1->PlayStateChange = [this](int o, int n) { MediaPlayer1_PlayStateChange(o, n); };
    MediaPlayer1->LengthChange = [this] { MediaPlayer1_LengthChange(); };
    MediaPlayer1->NaturalSizeChange = [this] { MediaPlayer1_NaturalSizeChange(); };

    // shutdown events
    cmdAbout->Click = [this] { cmdAbout_Click(); };
    cmdIndex->Click = [this] { cmdIndex_Click(); };
    cmdLink->Click = [this] { cmdLink_Click(); };
    cmdAdd->Click = [this] { cmdAdd_Click(); };
    FraFondoTop->DblClick = [this] { FraFondoTop_DblClick(); };
    Frame1->DblClick = [this] { Frame1_DblClick(); };
    // The pointer family.
    const vb::MouseHandler resetPointer = [this](int, int, float, float) { ResetPointer(); };
    // The pointer belongs to the whole screen, so a shape set over one control would stay when the
    // mouse moves to another. These controls put it back to the default, except in crop mode,
    // where ResetPointer leaves it alone. cmdRitaglia is not in the list.
    for (auto* c : std::initializer_list<vb::Control<QPushButton>*>{
             cmdBack, cmdNext, cmdSave, cmdClip, cmdPrint, cmdAdd, cmdList, cmdIndex, cmdReduce, cmdExpand, cmdUp,
             cmdLink, cmdHelp, cmdAbout, cmdGrab, cmdRefr, cmdClear})
        c->MouseMove = resetPointer;
    // The remaining controls are not push buttons and have no common type with them, so they are
    // set one by one.
    Frame1->MouseMove = resetPointer;
    FraFondoTop->MouseMove = resetPointer;
    chkAnim->MouseMove = resetPointer;
    ChkAuto->MouseMove = resetPointer;
    ChkCicle->MouseMove = resetPointer;
    Option1[0]->MouseMove = resetPointer;
    Option1[1]->MouseMove = resetPointer;
    txtTime->MouseMove = resetPointer;
    Dir1->MouseMove = resetPointer;
    // The drop family: every drop goes to the one drop handler (none on cmdClear and cmdRitaglia).
    const vb::DropHandler drop = [this](vb::DataObject& d, int&, int, int, float, float) { HandleDrop(d); };
    // Only the data object is passed on; the effect, buttons and position of the drop are ignored.
    // The result is therefore the same on whichever control the files land.
    for (auto* c : std::initializer_list<vb::Control<QPushButton>*>{
             cmdBack, cmdNext, cmdSave, cmdClip, cmdPrint, cmdAdd, cmdList, cmdIndex, cmdReduce, cmdExpand, cmdUp,
             cmdLink, cmdHelp, cmdAbout, cmdGrab, cmdRefr})
        c->OLEDragDrop = drop;
    Frame1->OLEDragDrop = drop;
    FraFondoTop->OLEDragDrop = drop;
    chkAnim->OLEDragDrop = drop;
    ChkAuto->OLEDragDrop = drop;
    ChkCicle->OLEDragDrop = drop;
    Option1[0]->OLEDragDrop = drop;
    Option1[1]->OLEDragDrop = drop;
    txtTime->OLEDragDrop = drop;
    Dir1->OLEDragDrop = drop;
    // These last four take drops but have no part in the pointer family. ImgEgg has a mouse move
    // handler of its own.
    Drive1->OLEDragDrop = drop;
    CboURL->OLEDragDrop = drop;
    CboType->OLEDragDrop = drop;
    ImgEgg->OLEDragDrop = drop;

    // ops events
    cmdSave->Click = [this] { cmdSave_Click(); };
    cmdClip->Click = [this] { cmdClip_Click(); };
    cmdPrint->Click = [this] { cmdPrint_Click(); };
    cmdGrab->Click = [this] { cmdGrab_Click(); };

    // imagelist events
    wireImageList();
}

// Fills the three popup menus, then attaches the handlers by looking the entries up by name. The
// entries must therefore all be added before the first lookup.
void FrmMain::createMenus()
{
    auto& p = SFPOPUP;
    // The order of this list is the order in the menu. The first text is the name used for lookups
    // and the second the caption shown, so a caption can change freely but a name cannot.
    for (auto [name, caption] : std::initializer_list<std::pair<const char*, const char*>>{
             {"mnuFullScreen", "Full Screen"},
             {"mnusepGif", "-"},
             {"mnuAnim", "GIF Animate"},
             {"mnusep0", "-"},
             {"mnuPlay", "Play/Pause"},
             {"mnuStop", "Stop"},
             {"mnuGrab", "Grab Image"},
             {"mnusepp", "-"},
             {"mnuMove", "&Move"},
             {"mnuSave", "&Save as"},
             {"mnuPrint", "Print"},
             {"mnuClipboard", "Copy  (Ctrl+C)"},
             {"mnuShellOpen", "Shell Open"},
             {"mnuShellEdit", "Shell Edit"},
             {"mnusepx", "-"},
             {"mnuAdd", "&Add to list"},
             {"mnuRemove", "&Remove from list"},
             {"mnuGlobal", "Global Operations"},
             {"mnusep", "-"},
             {"mnuWall", "&Wallpaper"},
             {"mnuRemoveWall", "Restore"},
             {"mnusepw", "-"},
             {"mnuZoom", "Zoom"},
             {"mnuFull", "Full Size"},
             {"mnufit", "Fit window"},
             {"mnusep99", "-"},
             {"SFRename", "Rename"},
             {"SFDelete", "&Delete"},
             {"SFInfo", "File info"},
         })
        p.add(QString::fromLatin1(name), QString::fromLatin1(caption));
    // Gives names such as mnu25 with the caption "25 %". wireViewMenus lists the same twelve
    // names, and a step added only here would appear in the menu without doing anything.
    if (vb::MenuItem* zoom = p.find(QStringLiteral("mnuZoom")))
        for (int pc : {10, 25, 50, 75, 100, 125, 150, 175, 200, 300, 400, 800})
            zoom->add(QStringLiteral("mnu%1").arg(pc), QStringLiteral("%1 %").arg(pc));
    if (vb::MenuItem* anim = p.find(QStringLiteral("mnuAnim")))
        anim->Checked = true;

    DIRPOPUP.add(QStringLiteral("mnuDirOpen"), QStringLiteral("Show"));
    DIRPOPUP.add(QStringLiteral("mnuDirExpl"), QStringLiteral("Explore"));

    // These names are looked up again below and the result is used without a test, so a rename
    // must be made in both places. The same holds for the two folder entries above.
    SFCrop.add(QStringLiteral("mnuCropSave"), QStringLiteral("Save Area as"));
    SFCrop.add(QStringLiteral("mnuCropClip"), QStringLiteral("Copy selected Area to clipboard"));
    SFCrop.add(QStringLiteral("mnuCropPrint"), QStringLiteral("Print  Area"));

    // layout events
    SFCrop.find(QStringLiteral("mnuCropClip"))->Click = [this] { mnuCropClip_Click(); };
    SFCrop.find(QStringLiteral("mnuCropPrint"))->Click = [this] { mnuCropPrint_Click(); };
    SFCrop.find(QStringLiteral("mnuCropSave"))->Click = [this] { mnuCropSave_Click(); };

    // browsing events
    DIRPOPUP.find(QStringLiteral("mnuDirOpen"))->Click = [this] { mnuDirOpen_Click(); };
    DIRPOPUP.find(QStringLiteral("mnuDirExpl"))->Click = [this] { mnuDirExpl_Click(); };

    // Comes after all entries are added and before the loop below, which leaves alone any entry
    // that already has a handler.
    wireViewMenus();

    // popups events
    const std::pair<const char*, void (FrmMain::*)()> popupItems[] = {
        {"mnuFullScreen", &FrmMain::mnuFullScreen_Click},
        {"mnuGrab", &FrmMain::cmdGrab_Click},
        {"mnuMove", &FrmMain::mnuMove_Click},
        {"mnuSave", &FrmMain::cmdSave_Click},
        {"mnuPrint", &FrmMain::cmdPrint_Click},
        {"mnuClipboard", &FrmMain::mnuClipboard_Click},
        {"mnuShellOpen", &FrmMain::mnuShellOpen_Click},
        {"mnuShellEdit", &FrmMain::mnuShellEdit_Click},
        {"mnuAdd", &FrmMain::cmdAdd_Click},
        {"mnuRemove", &FrmMain::mnuRemove_Click},
        {"mnuGlobal", &FrmMain::mnuGlobal_Click},
        {"mnuWall", &FrmMain::mnuWall_Click},
        {"mnuRemoveWall", &FrmMain::mnuRemoveWall_Click},
        {"SFRename", &FrmMain::SFRename_Click},
        {"SFDelete", &FrmMain::SFDelete_Click},
        {"SFInfo", &FrmMain::SFInfo_Click},
    };
    // Entries that are missing or already have a Click are passed over, so a handler attached
    // earlier wins. Several rows reuse the handler of a toolbar button, such as cmdSave_Click for
    // mnuSave, so menu and button behave alike.
    for (const auto& [name, handler] : popupItems)
        if (vb::MenuItem* m = SFPOPUP.find(QString::fromLatin1(name)); m && !m->Click)
            m->Click = [this, h = handler] { (this->*h)(); };
}

// Searches the three popups in this order and returns the first match, so a name used in two of
// them would only be found in the first.
vb::MenuItem* FrmMain::menu(const QString& name)
{
    for (vb::MenuItem* m : {&SFPOPUP, &DIRPOPUP, &SFCrop})
        if (vb::MenuItem* f = m->find(name))
            return f;
    // An unknown name gives null, which callers must test for, as wireViewMenus does.
    return nullptr;
}

// The handlers of the parts.

void FrmMain::cmdNext_Click() { slideshow_->cmdNext_Click(); }
void FrmMain::cmdBack_Click() { slideshow_->cmdBack_Click(); }
void FrmMain::Chkcicle_Click() { slideshow_->Chkcicle_Click(); }
void FrmMain::HScroll1_Change() { slideshow_->HScroll1_Change(); }
void FrmMain::TimerImage_Timer() { slideshow_->TimerImage_Timer(); }
// The slideshow part has no click handler for the frame; the call goes straight to
// RestartSlideshow.
void FrmMain::Frame1_Click() { slideshow_->RestartSlideshow(); }
void FrmMain::PauseSlideshow() { slideshow_->PauseSlideshow(); }
void FrmMain::RestartSlideshow() { slideshow_->RestartSlideshow(); }
bool FrmMain::SlideTickSkipped() const { return slideshow_->SlideTickSkipped(); }

// From here to noteExplored the calls go to the folder browsing part. The two tests,
// DriveListReady and DrivePrompt pass its answer back unchanged.
bool FrmMain::Testa_CDPronto(const QString& DriveText) { return browsing_->Testa_CDPronto(DriveText); }
bool FrmMain::Testa_CDRom(const QString& path) { return browsing_->Testa_CDRom(path); }
QString FrmMain::DriveOfList() const { return browsing_->DriveOfList(); }
bool FrmMain::DriveListReady() { return browsing_->DriveListReady(); }
bool FrmMain::DrivePrompt(int error, const QString& drive) { return browsing_->DrivePrompt(error, drive); }
void FrmMain::RestoreDriveList(const QString& drive) { browsing_->RestoreDriveList(drive); }
void FrmMain::Drive1_Change() { browsing_->Drive1_Change(); }
void FrmMain::Drive1_Scroll() { browsing_->Drive1_Scroll(); }
void FrmMain::Dir1_Change() { browsing_->Dir1_Change(); }
void FrmMain::cmdUp_Click() { browsing_->cmdUp_Click(); }
void FrmMain::Dir1_MouseDown(int Button, int Shift, float X, float Y)
{
    browsing_->Dir1_MouseDown(Button, Shift, X, Y);
}
void FrmMain::mnuDirOpen_Click() { browsing_->mnuDirOpen_Click(); }
void FrmMain::mnuDirExpl_Click() { browsing_->mnuDirExpl_Click(); }
void FrmMain::noteExplored(int shellResult) { browsing_->noteExplored(shellResult); }

// Goes through the seam and not to the index window directly, so an installed replacement receives
// the request as well.
void FrmMain::hideIndexGrid() { windowSeam().hideIndexGrid(); }

// Asks for the index page to be built, and does nothing once the program is closing or this window
// is no longer loaded.
void FrmMain::requestIndexPage()
{
    // Closed by a yield of the change that asks: the index window is gone and must not be made anew.
    if (G().AppClosing || !IsLoaded())
        return;
    // Reached only after both checks, since the request could otherwise bring a window back during
    // shutdown.
    windowSeam().buildIndexPage();
}

} // namespace vedral

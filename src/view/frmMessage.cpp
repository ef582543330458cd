/*
 * Builds the file information dialog in code and supplies the small pictures that stand for file
 * types. The form holder owns the window, and the three free functions at the end of the setup
 * code all reach it through that holder. The constructor lays out the visible controls and then
 * the hidden icon boxes, whose pictures come from typeIconPicture(): it looks the kind up in a
 * fixed table, tries the desktop theme and otherwise paints the icon. Form_Load puts the
 * translated title in place; OK, Enter and Escape all end in cmdOK_Click(), which unloads the
 * form.
 */
#include "view/frmMessage.h"
#include "core/Messages.h"
#include "runtime/Globals.h"

#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <algorithm>

namespace vedral {

namespace {

vb::FormRef<FrmMessage> g_frmMessage;

// Pixels of the icon pictures; the controls show them stretched.
constexpr int IconPx = 32;

// An initializer_list does not own its elements; the names live as long as the table entry they
// are written in. Keep entries in static storage and pass them on by pointer.
struct TypeIcon {
    const char* kind;
    // Theme names, the most specific first; a generic name is not enough, since it would make the types alike.
    std::initializer_list<const char*> themeNames;
    // The text painted on the band. It may differ from kind: "QT" shows MOV and "RAM" shows RM.
    const char* label;
    QRgb band;
    bool movie; // film strip marks, else a page
};

// The match is exact and case-sensitive, so "jpg" finds nothing and gives nullptr. A pointer that
// is returned stays valid, since the table is static.
const TypeIcon* typeIcon(const QString& kind)
{
    static const TypeIcon icons[] = {
        {"JPG", {"image-jpeg"}, "JPG", qRgb(0x2e, 0x8b, 0x57), false},
        {"MPG", {"video-mpeg"}, "MPG", qRgb(0x1f, 0x5f, 0xbf), true},
        {"AVI", {"video-x-msvideo", "video-avi"}, "AVI", qRgb(0x8a, 0x2b, 0xe2), true},
        {"ASF", {"video-x-ms-asf"}, "ASF", qRgb(0xd2, 0x69, 0x1e), true},
        {"ASX", {"video-x-ms-asf-plugin", "audio-x-ms-asx"}, "ASX", qRgb(0xb8, 0x86, 0x0b), false},
        {"QT", {"video-quicktime"}, "MOV", qRgb(0x00, 0x80, 0x80), true},
        {"RAM", {"application-vnd.rn-realmedia", "audio-x-pn-realaudio"}, "RM", qRgb(0xb2, 0x22, 0x22), true},
        {"PPT", {"application-vnd.ms-powerpoint"}, "PPT", qRgb(0xd2, 0x4a, 0x26), false},
        {"PPS",
         {"application-vnd.ms-powerpoint.slideshow.macroenabled.12", "application-vnd.ms-powerpoint"},
         "PPS",
         qRgb(0xc0, 0x39, 0x2b),
         false},
    };
    for (const TypeIcon& i : icons)
        if (kind == QLatin1String(i.kind))
            return &i;
    return nullptr;
}

QImage drawnIcon(const TypeIcon& t)
{
    QImage img(IconPx, IconPx, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so it is cleared first; whatever the page and band leave
    // uncovered stays transparent.
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // A page with a folded corner.
    QPainterPath page;
    // Half-pixel coordinates put the one-pixel outline on a single pixel column: the line at x 5.5
    // covers 5 to 6. On whole numbers antialiasing would smear it over two.
    page.moveTo(5.5, 1.5);
    page.lineTo(20.5, 1.5);
    page.lineTo(27.5, 8.5);
    page.lineTo(27.5, 30.5);
    page.lineTo(5.5, 30.5);
    page.closeSubpath();
    p.setPen(QPen(QColor(0x60, 0x60, 0x60), 1));
    p.setBrush(Qt::white);
    p.drawPath(page);
    p.setBrush(QColor(0xd8, 0xd8, 0xd8));
    QPainterPath fold;
    fold.moveTo(20.5, 1.5);
    fold.lineTo(20.5, 8.5);
    fold.lineTo(27.5, 8.5);
    fold.closeSubpath();
    p.drawPath(fold);
    // The type's band with its name.
    const QRectF band(2, 15, 28, 11);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(t.band));
    p.drawRoundedRect(band, 2, 2);
    if (t.movie) { // sprocket holes along the band
        p.setBrush(Qt::white);
        // The rows cover 15.8 to 17.2 and 23.8 to 25.2, near the edges of the band's 15 to 26, so
        // the middle stays free for the label.
        for (int x = 4; x < 30; x += 5) {
            p.drawRect(QRectF(x, 15.8, 2, 1.4));
            p.drawRect(QRectF(x, 23.8, 2, 1.4));
        }
    }
    QFont f(QStringLiteral("Liberation Sans"));
    // Set in pixels, not points, so the label fits the 11-pixel band at any screen resolution.
    f.setPixelSize(8);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(band, Qt::AlignCenter, QString::fromLatin1(t.label));
    p.end();
    return img;
}

vb::ImageBox* hiddenIcon(FrmMessage* form, const char* name, const char* kind, float left, float size)
{
    auto* box = new vb::ImageBox(form);
    box->setObjectName(QString::fromLatin1(name));
    box->setStretch(true);
    // 3450 repeats the form height set in the constructor. Both icon sizes end on the same line:
    // 2865 + 285 and 2910 + 240 are both 3150.
    box->Move(left, 3450 - 300 - size, size, size);
    box->setPicture(typeIconPicture(QString::fromLatin1(kind)));
    box->hide();
    return box;
}

} // namespace

// An unknown kind gives an empty picture. For a known one the first theme name that yields a real
// image wins, and the painted icon is the last resort, so the result does not depend on the theme
// being complete.
vb::Picture typeIconPicture(const QString& kind)
{
    const TypeIcon* t = typeIcon(kind);
    if (!t)
        return {};
    for (const char* name : t->themeNames) {
        const QIcon icon = QIcon::fromTheme(QString::fromLatin1(name));
        if (!icon.isNull()) {
            const QImage img = icon.pixmap(IconPx, IconPx).toImage();
            // A theme icon can exist and still deliver no pixels; the loop then goes on to the
            // next name.
            if (!img.isNull())
                return vb::Picture::fromImage(img, vb::PictureKind::Icon);
        }
    }
    return vb::Picture::fromImage(drawnIcon(*t), vb::PictureKind::Icon);
}

FrmMessage& frmMessage() { return g_frmMessage(); }
bool frmMessageLoaded() { return g_frmMessage.IsLoaded(); }
vb::FormRef<FrmMessage>& frmMessageRef() { return g_frmMessage; }

FrmMessage::FrmMessage() : vb::Form(QStringLiteral("frmMessage"))
{
    constexpr float FormWidth = 6330, FormHeight = 3450;
    // Fixed dialog border, no control box, not in the task bar.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedDialog();
    QFont dialogFont = font();
    dialogFont.setFamily(QStringLiteral("Arial"));
    dialogFont.setPointSizeF(8.25);
    setFont(dialogFont);
    // Frame1 and CmdOk receive the mouse moves over themselves, so Form_MouseMove does not cover
    // them; both share this handler to put the default pointer back.
    const auto resetPointer = [](int, int, float, float) { vb::Screen().setMousePointer(vb::vbDefault); };

    LabTit = new vb::Label(this);
    LabTit->setObjectName(QStringLiteral("LabTit"));
    LabTit->Move(285, 100, 5775, 255);
    LabTit->setAlignment(2);
    LabTit->setFontSpec(QStringLiteral("Arial"), 8.25, true);
    LabTit->setCaption(QStringLiteral("File Informations"));

    Frame1 = new vb::Frame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->Move(98, 360, 6135, 2500);
    Frame1->MouseMove = resetPointer;

    // From here to LabMsg the parent is Frame1, so positions count from the frame's corner and not
    // from the form's.
    ImgTyp = new vb::ImageBox(Frame1);
    ImgTyp->setObjectName(QStringLiteral("ImgTyp"));
    ImgTyp->setStretch(true);
    ImgTyp->Move(160, 200, 320, 320);

    labNome = new vb::Label(Frame1);
    labNome->setObjectName(QStringLiteral("labNome"));
    labNome->Move(1020, 300, 4095, 255);
    labNome->setAlignment(2);
    labNome->setWordWrap(true);

    LabTipo = new vb::Label(Frame1);
    LabTipo->setObjectName(QStringLiteral("LabTipo"));
    LabTipo->Move(160, 580, 2055, 255);
    LabTipo->setCaption(QStringLiteral("Icon"));

    txtFile = new vb::TextBox(Frame1);
    txtFile->setObjectName(QStringLiteral("txtFile"));
    txtFile->Move(165, 900, 5775, 285);
    // Locked text can still be selected and copied. Without a border and in the button colour the
    // box looks like a label.
    txtFile->setLocked(true);
    txtFile->setBorderStyle(0);
    txtFile->setAlignment(2);
    txtFile->setBackColor(palette().color(QPalette::Button));
    txtFile->DblClick = [this] { txtFile_DblClick(); };

    LabMsg = new vb::Label(Frame1);
    LabMsg->setObjectName(QStringLiteral("LabMsg"));
    LabMsg->Move(165, 1330, 5775, 1005);
    LabMsg->setAlignment(2);
    LabMsg->setWordWrap(true);

    CmdOk = new vb::CommandButton(this);
    CmdOk->setObjectName(QStringLiteral("CmdOk"));
    CmdOk->setCaption(QStringLiteral("OK"));
    // Centred: 2615 + 1100 / 2 = 3165, half the form width of 6330.
    CmdOk->Move(2615, 3000, 1100, 330);
    // Enter on the focused button presses it; elsewhere the form's default and cancel button do.
    CmdOk->setAutoDefault(true);
    CmdOk->MouseMove = resetPointer;
    DefaultButton = CmdOk;
    CancelButton = CmdOk;
    connect(CmdOk, &QPushButton::clicked, this, [this] { cmdOK_Click(); });

    // Each icon starts 60 after the end of the one before, as in 60 + 285 + 60 = 405 and 1440 +
    // 240 + 60 = 1740.
    ImgJPG = hiddenIcon(this, "ImgJPG", "JPG", 60, 285);
    ImgASF = hiddenIcon(this, "ImgASF", "ASF", 405, 285);
    ImgPPS = hiddenIcon(this, "ImgPPS", "PPS", 750, 285);
    ImgPPT = hiddenIcon(this, "ImgPPT", "PPT", 1095, 285);
    ImgAvi = hiddenIcon(this, "ImgAvi", "AVI", 1440, 240);
    ImgMPG = hiddenIcon(this, "ImgMPG", "MPG", 1740, 240);
    ImgASX = hiddenIcon(this, "ImgASX", "ASX", 2040, 240);
    ImgQT = hiddenIcon(this, "ImgQT", "QT", 2340, 240);
    ImgRAM = hiddenIcon(this, "ImgRAM", "RAM", 2640, 240);

    // Centred on the screen.
    const float left = std::max(0.0f, (vb::Screen().Width() - FormWidth) / 2);
    // On a screen lower than the form the difference is negative; a height of 3000 would give
    // -225. The limit of 0 keeps the top edge visible.
    const float top = std::max(0.0f, (vb::Screen().Height() - FormHeight) / 2);
    // The design size is the client area; the fixed border keeps it.
    MoveClient(left, top, FormWidth, FormHeight);
    // Has to follow MoveClient, because it freezes whatever size the window has at this moment.
    setFixedSize(size());
    CmdOk->setFocus();
}

void FrmMessage::Form_Load() { LabTit->setCaption(GetMsg(840, QStringLiteral("Properties"))); }

void FrmMessage::Form_MouseMove(int, int, float, float) { vb::Screen().setMousePointer(vb::vbDefault); }

void FrmMessage::cmdOK_Click() { Unload(); }

// Selects the whole path, ready for copying. The length counts from the start position, so that is
// set first; an empty text selects nothing.
void FrmMessage::txtFile_DblClick()
{
    txtFile->setSelStart(0);
    txtFile->setSelLength(static_cast<int>(txtFile->Text().size()));
}

} // namespace vedral

#include "view/frmMessage.h"

#include <QIcon>
#include <QPainter>
#include <QPainterPath>

namespace vedral {

namespace {

vb::FormRef<FrmMessage> g_frmMessage;

// Pixels of the icon pictures; the controls show them stretched.
constexpr int IconPx = 32;

struct TypeIcon {
    const char* kind;
    // Theme names, the most specific first; a generic name is not enough, since it would make the types alike.
    std::initializer_list<const char*> themeNames;
    const char* label;
    QRgb band;
    bool movie; // film strip marks, else a page
};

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
        {"PPS", {"application-vnd.ms-powerpoint.slideshow.macroenabled.12", "application-vnd.ms-powerpoint"}, "PPS",
         qRgb(0xc0, 0x39, 0x2b), false},
    };
    for (const TypeIcon& i : icons)
        if (kind == QLatin1String(i.kind))
            return &i;
    return nullptr;
}

QImage drawnIcon(const TypeIcon& t)
{
    QImage img(IconPx, IconPx, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // A page with a folded corner.
    QPainterPath page;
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
        for (int x = 4; x < 30; x += 5) {
            p.drawRect(QRectF(x, 15.8, 2, 1.4));
            p.drawRect(QRectF(x, 23.8, 2, 1.4));
        }
    }
    QFont f(QStringLiteral("Liberation Sans"));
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
    box->Move(left, 3450 - 300 - size, size, size);
    box->setPicture(typeIconPicture(QString::fromLatin1(kind)));
    box->hide();
    return box;
}

} // namespace

vb::Picture typeIconPicture(const QString& kind)
{
    const TypeIcon* t = typeIcon(kind);
    if (!t)
        return {};
    for (const char* name : t->themeNames) {
        const QIcon icon = QIcon::fromTheme(QString::fromLatin1(name));
        if (!icon.isNull()) {
            const QImage img = icon.pixmap(IconPx, IconPx).toImage();
            if (!img.isNull())
                return vb::Picture::fromImage(img, vb::PictureKind::Icon);
        }
    }
    return vb::Picture::fromImage(drawnIcon(*t), vb::PictureKind::Icon);
}

FrmMessage& frmMessage() { return g_frmMessage(); }
bool frmMessageLoaded() { return g_frmMessage.IsLoaded(); }

FrmMessage::FrmMessage() : vb::Form(QStringLiteral("frmMessage"))
{
    // Fixed dialog border, no control box, not in the task bar.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
    Move(Left(), Top(), 6330, 3450);
    ImgJPG = hiddenIcon(this, "ImgJPG", "JPG", 60, 285);
    ImgASF = hiddenIcon(this, "ImgASF", "ASF", 405, 285);
    ImgPPS = hiddenIcon(this, "ImgPPS", "PPS", 750, 285);
    ImgPPT = hiddenIcon(this, "ImgPPT", "PPT", 1095, 285);
    ImgAvi = hiddenIcon(this, "ImgAvi", "AVI", 1440, 240);
    ImgMPG = hiddenIcon(this, "ImgMPG", "MPG", 1740, 240);
    ImgASX = hiddenIcon(this, "ImgASX", "ASX", 2040, 240);
    ImgQT = hiddenIcon(this, "ImgQT", "QT", 2340, 240);
    ImgRAM = hiddenIcon(this, "ImgRAM", "RAM", 2640, 240);
}

} // namespace vedral

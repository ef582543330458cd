#include "operations/FileInfo.h"
#include "core/Helpers.h"
#include "core/Icons.h"
#include "core/Messages.h"
#include "runtime/FileSystem.h"
#include "runtime/Globals.h"
#include "runtime/Picture.h"
#include "runtime/VbError.h"
#include "view/frmMessage.h"

namespace vedral {

namespace {

vb::Picture ownIcon() { return vb::Picture::fromImage(appIcon().pixmap(32, 32).toImage(), vb::PictureKind::Icon); }

// The type icon and its fixed English name; the first matching row wins.
void setType(FrmMessage& f, const QString& path, const QString& kind)
{
    const QString ext = FileInfoExt(path);
    auto set = [&f](const vb::Picture& picture, const char* name) {
        f.ImgTyp->setPicture(picture);
        f.LabTipo->setCaption(QString::fromLatin1(name));
    };
    if (kind == QLatin1String("MPEG"))
        set(f.ImgMPG->Picture(), "MPEG Movie");
    else if (kind == QLatin1String("AVI"))
        set(f.ImgAvi->Picture(), "AVI Movie");
    else if (ext == QLatin1String("ASF"))
        set(f.ImgASF->Picture(), "ASF Streaming Media");
    else if (ext == QLatin1String("ASX"))
        set(f.ImgASX->Picture(), "ASF Stream Locator");
    else if (kind == QLatin1String("RAM"))
        set(f.ImgRAM->Picture(), "Real Media");
    else if (kind == QLatin1String("QT"))
        set(f.ImgQT->Picture(), "QuickTime Movie");
    else if (ext == QLatin1String("PPT"))
        set(f.ImgPPT->Picture(), "PowerPoint");
    else if (ext == QLatin1String("PPS"))
        set(f.ImgPPS->Picture(), "PowerPoint");
    else if (ext == QLatin1String("BMP"))
        set(ownIcon(), "Bitmap");
    else if (ext == QLatin1String("ICO")) {
        // A damaged icon file leaves the box without a picture.
        vb::Picture icon;
        vb::ignoringErrors([&] { icon = vb::LoadPicture(path); });
        set(icon, "Icon");
    } else if (ext == QLatin1String("JPG"))
        set(f.ImgJPG->Picture(), "JPEG");
    else if (ext == QLatin1String("IFO"))
        f.LabTipo->setCaption(QStringLiteral("DVD IFO"));
    else {
        f.ImgTyp->setPicture(ownIcon());
        f.LabTipo->setCaption(kind);
    }
}

} // namespace

QString FileInfoExt(const QString& path)
{
    QString ext = path.right(4).toUpper();
    const qsizetype dot = ext.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        ext = ext.right(4 - (dot + 1));
    return ext;
}

void FillFileInfo(const QString& path, const QString& dimText, const QString& kind)
{
    FrmMessage& f = frmMessage();
    const QString crlf = QStringLiteral("\r\n");
    // Size and date come from the file itself; one that vanished in between gets a plain notice.
    QString sizeAndDate;
    try {
        const QString sizeText = FileSizeText(path);
        sizeAndDate = sizeText + crlf + crlf + vb::FileDateText(vb::FileDateTime(path));
    } catch (const std::exception&) {
        sizeAndDate = GetMsg(1022, QStringLiteral("File Not Found !"));
    }
    f.labNome->setCaption(FileNameOf(path));
    f.txtFile->setText(path);
    if (!kind.isEmpty())
        setType(f, path, kind);
    const QString text = dimText.isEmpty()
                             ? sizeAndDate
                             : QStringLiteral(" (") + dimText + QStringLiteral(")") + crlf + crlf + sizeAndDate;
    f.LabMsg->setCaption(text);
    // The caption keeps its CR LF; the label shows plain line breaks.
    f.LabMsg->setText(QString(text).remove(QLatin1Char('\r')));
}

void ShowFileInfo(const QString& path, const QString& dimText, const QString& kind)
{
    if (path.isEmpty())
        return;
    FillFileInfo(path, dimText, kind);
    vb::DoEvents();
    vb::Screen().setMousePointer(vb::vbDefault);
    // Another window's icon reading may have unloaded it during the yield: a fresh box would be blank.
    if (!frmMessageLoaded())
        FillFileInfo(path, dimText, kind);
    frmMessage().Show(vb::vbModal);
}

} // namespace vedral

/*
 * Prints pictures as jobs: the first PaintPicture opens a job, later calls draw into it and EndDoc
 * closes it. PrintPicture runs that whole cycle for one picture, and RecordingPrinter keeps the
 * drawings in lists instead of sending them to a device.
 */
#include "platform/Printer.h"

#include "platform/FileDialogs.h"
#include "platform/ServiceSlot.h"
#include "runtime/VbError.h"

#include <QPainter>
#include <QPrinter>

namespace vedral {

namespace {

constexpr double TwipsPerInch = 1440.0;

class RealPrinter : public IPrinter {
public:
    ~RealPrinter() override
    {
        // Closes a job that was left open without EndDoc.
        if (painter_.isActive())
            painter_.end();
    }
    // The position stays at 0, so PrintPicture draws from the corner of the printable area.
    float CurrentX() override { return 0; }
    float CurrentY() override { return 0; }

    void PaintPicture(const vb::Picture& picture, float x, float y) override
    {
        // Checked before the painter begins, so an empty picture opens no job.
        if (picture.isEmpty())
            throw vb::VbError(vb::ErrInvalidPicture);
        QPrinter* printer = printerSettings().printer();
        if (!printer)
            throw vb::VbError(vb::ErrPrinter);
        if (!painter_.isActive()) {
            // The painter's origin is the printable area's corner (not full page).
            printer->setFullPage(false);
            if (!painter_.begin(printer))
                throw vb::VbError(vb::ErrPrinter);
            // Kept for the rest of the job: later pictures are scaled for the device the painter
            // began on.
            device_ = printer;
        }
        const double dpiX = device_->logicalDpiX(), dpiY = device_->logicalDpiY();
        // Twips become device dots by way of inches: at 600 dpi, 720 twips are half an inch, or
        // 300 dots. The two directions may differ in resolution.
        const QRectF target(x / TwipsPerInch * dpiX, y / TwipsPerInch * dpiY,
                            picture.WidthTwips() / TwipsPerInch * dpiX, picture.HeightTwips() / TwipsPerInch * dpiY);
        painter_.setRenderHint(QPainter::SmoothPixmapTransform, false);
        picture.render(painter_, target);
    }

    void EndDoc() override
    {
        // Without an open job there is nothing to close, and this is not an error.
        if (!painter_.isActive())
            return;
        const bool ok = painter_.end();
        // Cleared before the throw, so a failed end does not leave the old device behind.
        device_ = nullptr;
        if (!ok)
            throw vb::VbError(vb::ErrPrinter);
    }

private:
    QPainter painter_;
    QPaintDevice* device_ = nullptr;
};

ServiceSlot<IPrinter>& printerObjectSlot()
{
    static ServiceSlot<IPrinter> s([] { return makeRealPrinter(); });
    return s;
}

} // namespace

IPrinter& Printer() { return printerObjectSlot().get(); }
void setPrinter(std::unique_ptr<IPrinter> impl) { printerObjectSlot().set(std::move(impl)); }
std::unique_ptr<IPrinter> makeRealPrinter() { return std::make_unique<RealPrinter>(); }

void PrintPicture(const vb::Picture& picture)
{
    IPrinter& p = Printer();
    try {
        p.PaintPicture(picture, p.CurrentX(), p.CurrentY());
    } catch (...) {
        // A half-drawn job is still closed, so the next one starts on a new page.
        try {
            // An error from closing is dropped, so that the caller gets the one that stopped the
            // drawing.
            p.EndDoc();
        } catch (...) {
        }
        throw;
    }
    p.EndDoc();
}

void PrintPictureFile(const QString& path) { PrintPicture(vb::LoadPicture(path)); }

void RecordingPrinter::PaintPicture(const vb::Picture& picture, float x, float y)
{
    // The same order of checks as the real printer: the picture first, then the device.
    if (picture.isEmpty())
        throw vb::VbError(vb::ErrInvalidPicture);
    if (failToOpen)
        throw vb::VbError(vb::ErrPrinter);
    open.drawings.push_back({picture.image(), picture.sizePx(), x, y});
}

void RecordingPrinter::EndDoc()
{
    // A job without drawings is not recorded, just as the real printer closes nothing when no job
    // is open.
    if (open.drawings.empty())
        return;
    jobs.push_back(std::move(open));
    // A moved-from object has no promised contents, so the next job starts from a fresh one.
    open = {};
}

} // namespace vedral

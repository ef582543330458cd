#pragma once
// The Printer object: pictures drawn at their own physical size at a position on the page, one print job
// from the first drawing to EndDoc. The real one paints on the current printer (IPrinterSettings: CUPS, or a
// PDF file when the Print dialog chose "print to file"); tests install a recording fake.
#include "runtime/Picture.h"

#include <QImage>
#include <QSize>
#include <memory>
#include <vector>

namespace vedral {

class IPrinter {
public:
    virtual ~IPrinter() = default;
    // The current position in twips from the printable area's corner; a new page starts at (0, 0).
    virtual float CurrentX() = 0;
    virtual float CurrentY() = 0;
    // Draws the picture at its own size (15 twips to a screen pixel, a metafile by its frame) with its
    // top-left corner at (x, y) twips; the first drawing opens the job. VbError 481 for an empty picture,
    // 482 when the printer cannot be opened.
    virtual void PaintPicture(const vb::Picture& picture, float x, float y) = 0;
    // Ends the job and hands it to the printer; without a drawing nothing is sent.
    virtual void EndDoc() = 0;
};

IPrinter& Printer();
void setPrinter(std::unique_ptr<IPrinter> impl);
std::unique_ptr<IPrinter> makeRealPrinter();

// One job of one page: the picture at the printer's current position at its own size. Errors reach the caller
// and no job is left open.
void PrintPicture(const vb::Picture& picture);
// The same for a picture file (LoadPicture's errors: nothing is sent for a file that is not a picture).
void PrintPictureFile(const QString& path);

// Records every job: what was drawn where, at which size.
class RecordingPrinter : public IPrinter {
public:
    struct Drawing {
        QImage image;       // the picture at its natural size
        QSize sizePx;       // natural size in screen pixels
        float x = 0, y = 0; // twips
    };
    struct Job {
        std::vector<Drawing> drawings;
    };
    float CurrentX() override { return 0; }
    float CurrentY() override { return 0; }
    void PaintPicture(const vb::Picture& picture, float x, float y) override;
    void EndDoc() override;

    std::vector<Job> jobs;   // ended jobs, oldest first
    Job open;                // drawings of the job not yet ended
    bool failToOpen = false; // PaintPicture raises 482
};

} // namespace vedral

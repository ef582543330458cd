#pragma once
// The main window's display: shows a file in the view area by its type, scales, zooms and centres it, and
// writes the status bar and the caption that go with it.
#include "runtime/Control.h"
#include "runtime/Picture.h"

#include <QString>

namespace vedral {

class MainWindow;

class PictureDisplay {
public:
    explicit PictureDisplay(MainWindow& m) : m(m) {}

    // Shows the next (Back false) or previous file, or FileName; Source "" the file, else a cell's picture.
    void Mostra_Image(bool Back, const QString& FileName, const QString& Source, bool FullPath, double StartPos);
    void MediaPlayer1_LengthChange();
    void MediaPlayer1_NaturalSizeChange();
    // Hides the picture, the browser and the player, letting the player's file go.
    void ClearView();
    // The file the player holds ("" when none).
    QString MovieFileOfPlayer() const;

    void Zoom_Image(int Percent, const QString& Source);
    void Adatta_Image(const QString& Source);
    void Reale_Image(const QString& Source);
    void Centra_Image(vb::Control<QWidget>* Ctl);
    void Option1_Click(int Index);
    void mnufit_Click();
    void mnuFull_Click();
    void cmdExpand_Click();
    void cmdReduce_Click();
    // The resize's re-fit of what no fit has just sized: without stretching the picture takes its natural size
    // first, then the window less the margins.
    void RefitAfterResize(float marginX, float marginY);

    // The zoom and the fit percent (0: none).
    double zoomPercent() const { return ZoomPercent; }
    double fitPercent() const { return FitPercent; }
    void setScaling(double zoom, double fit)
    {
        ZoomPercent = zoom;
        FitPercent = fit;
    }
    // The shown file's dimensions (or duration) text.
    const QString& dimText() const { return DimText; }
    // While off, checking a scaling option does not scale (the start-up turns it on once the window stands).
    void setOptionClicksOn(bool on) { OptionClickOn = on; }
    // "Fit win" checked without its click handler running.
    void checkFitOptionQuietly();

private:
    friend struct FrmMainProbe;

    QString ShownPath() const;
    // Puts the picture of Source into ImgEgg: "" loads the shown file, "ImgEgg" keeps it, else a cell's.
    void LoadViewPicture(const QString& Source);
    // Natural size (pixels) into NaturalWidthPx, DimText and the tooltip; then the pixels/cm part.
    void NoteNaturalSize();
    void AppendPixelsPerCm();
    void RightAlignLabels();
    void LayoutStatusBar();
    vb::Picture StatusIcon();

    MainWindow& m;
    bool shownByFullPath_ = false;
    bool OptionClickOn = false;
    double ZoomPercent = 0;
    double FitPercent = 0;
    // The fit factors of the last fit and the view area it filled.
    float FitFactor = 0, FitFactorX = 0, FitFactorY = 0;
    float AreaHeight = 0, AreaWidth = 0;
    // The shown file: caption text, dimensions (or duration) text, natural width in pixels.
    QString CaptionText;
    QString DimText;
    float NaturalWidthPx = 0;
    // Right edge of LabZoom taken before a scaling; LabZoom, LabPix and LabSiz are right-aligned to it.
    float LabZoomRight = 0;
    // What the shell answered when it last opened a presentation.
    int PptShellResult = 0;
    // Counts displays, so that one that yields stops when another has started meanwhile.
    quint64 displayGeneration = 0;
};

} // namespace vedral

/*
 * Hands out references into a live FrmMain, so a test works on the window's own state and not on a
 * copy. Its parts come back const, for reading only, while the plain fields come back writable,
 * and an assignment through them takes effect in the window at once. A reference is good only
 * while that window, or the part behind it, exists.
 */
#pragma once
// What the tests read and set inside the main window: its parts and the fields kept private to it.
#include "mainwindow/FolderBrowsing.h"
#include "mainwindow/Slideshow.h"
#include "mainwindow/frmMain.h"
#include "view/CropTool.h"
#include "view/PictureDisplay.h"
#include "view/ViewerMouse.h"

namespace vedral {

struct FrmMainProbe {
    // The part pointers are dereferenced unchecked, so the window must have created its parts
    // before a test asks for them.
    static const CropTool& crop(const FrmMain& m) { return *m.crop_; }
    static const ViewerMouse& mouse(const FrmMain& m) { return *m.mouse_; }
    static const FolderBrowsing& browsing(const FrmMain& m) { return *m.browsing_; }

    // Fields of the window.
    static QString& AppDrive(FrmMain& m) { return m.AppDrive; }
    // DimText and the other picture values live in the display part, not in the window itself,
    // hence the step through display_.
    static QString& DimText(FrmMain& m) { return m.display_->DimText; }
    static double& FitPercent(FrmMain& m) { return m.display_->FitPercent; }
    static QString& lastKeyCommand(FrmMain& m) { return m.lastKeyCommand; }
    static int& layoutCount(FrmMain& m) { return m.layoutCount; }
    static QString& ListFolder(FrmMain& m) { return m.ListFolder; }
    static quint64& listGeneration(FrmMain& m) { return m.listGeneration; }
    static float& NaturalWidthPx(FrmMain& m) { return m.display_->NaturalWidthPx; }
    static bool& OptionClickOn(FrmMain& m) { return m.display_->OptionClickOn; }
    static int& PptShellResult(FrmMain& m) { return m.display_->PptShellResult; }
    static bool& SkipResize(FrmMain& m) { return m.SkipResize; }
    static bool& UrlBusy(FrmMain& m) { return m.UrlBusy; }
    static int& UrlTypedLen(FrmMain& m) { return m.UrlTypedLen; }
    static QString& WorkPath(FrmMain& m) { return m.WorkPath; }
    static double& ZoomPercent(FrmMain& m) { return m.display_->ZoomPercent; }
};

} // namespace vedral

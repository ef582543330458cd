#pragma once
// What the tests read and set inside the main window: its parts and the fields kept private to it.
#include "mainwindow/FolderBrowsing.h"
#include "mainwindow/Slideshow.h"
#include "mainwindow/frmMain.h"
#include "view/CropTool.h"
#include "view/ViewerMouse.h"

namespace vedral {

struct FrmMainProbe {
    static const CropTool& crop(const FrmMain& m) { return *m.crop_; }
    static const ViewerMouse& mouse(const FrmMain& m) { return *m.mouse_; }
    static const FolderBrowsing& browsing(const FrmMain& m) { return *m.browsing_; }
};

} // namespace vedral

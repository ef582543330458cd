#pragma once
// The crop tool of the main window: a dotted rectangle dragged over the shown picture or movie, its size in
// millimetres, and the way back to normal viewing.
#include "runtime/Control.h"

#include <QString>

namespace vedral {

class MainWindow;

class CropTool {
public:
    explicit CropTool(MainWindow& m) : m(m) {}

    // Arms the tool (the crosshair) unless an animated GIF plays.
    void cmdRitaglia_Click();
    // The press that anchors the rectangle, relative to Ctl; saves Ctl's tooltip.
    void Clip_Punto_Inizio(float X, float Y, vb::Control<QWidget>* Ctl);
    // The release: a rectangle too thin to hold anything ends the tool.
    void Clip_Punto_Fine(float X, float Y, vb::Control<QWidget>* Ctl);
    void CropDragStep(float X, float Y, vb::Control<QWidget>* Ctl);
    // The rectangle's size in whole millimetres, shown by its moving corner.
    void Misura_Area(vb::Control<QWidget>* Ctl);
    void EndCropMode();

    // A rectangle is being dragged (between the press and the release).
    bool drawing() const { return drawing_; }
    // The tooltip the press took away, given back when the tool ends.
    const QString& savedTip() const { return savedTip_; }

private:
    MainWindow& m;
    bool drawing_ = false;
    QString savedTip_;
};

} // namespace vedral

#pragma once
// Line shapes, drawn by one transparent widget laid over their container: it covers the container's
// client area, lets every mouse event through to what lies below, and is raised by its owner above the
// controls the lines must cross. The owner changes a line's fields and then calls Refresh().
#include <QColor>
#include <QWidget>
#include <vector>

namespace vb {

struct Line {
    // Ends in twips of the container's client area.
    float X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
    bool Visible = true;
    int BorderStyle = 1; // 1 solid, 3 dotted
    QColor BorderColor = Qt::black;
    int BorderWidth = 1;
};

class LineOverlay : public QWidget {
public:
    explicit LineOverlay(QWidget* parent);

    // The line is not owned and must outlive the overlay (or be removed).
    void add(Line* line);
    void remove(Line* line);
    void Refresh() { update(); }

protected:
    void paintEvent(QPaintEvent* e) override;
    bool eventFilter(QObject* obj, QEvent* ev) override;

private:
    std::vector<Line*> lines_;
};

} // namespace vb

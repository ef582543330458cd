/*
 * Keeps the installed seam and falls back to a base object with default answers while there is
 * none.
 */
#include "core/WindowSeam.h"

#include <QGuiApplication>

namespace vedral {

namespace {

std::unique_ptr<WindowSeam> g_seam;

} // namespace

bool WindowSeam::imageListContains(const QString&) { return false; }

void WindowSeam::handleDrop(vb::DataObject&) {}

bool WindowSeam::appActive() { return QGuiApplication::applicationState() == Qt::ApplicationActive; }

WindowSeam& windowSeam()
{
    static WindowSeam none;
    return g_seam ? *g_seam : none;
}

bool hasWindowSeam() { return g_seam != nullptr; }

// A reference from windowSeam() holds only until the next call.
void setWindowSeam(std::unique_ptr<WindowSeam> seam) { g_seam = std::move(seam); }

} // namespace vedral

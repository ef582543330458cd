#pragma once
// The rename box: a one-line editor that the rename commands place over the thing being renamed. It edits
// RenameText and leaves its answer there: the trimmed new text, or "" for no change.
#include "runtime/Form.h"
#include "runtime/TextBox.h"

namespace vedral {

class TechRen : public vb::Form {
    Q_OBJECT
public:
    TechRen();

    vb::TextBox* txtFile = nullptr;

    void Form_Load() override;
    void Form_KeyDown(int& KeyCode, int Shift) override;
    void Form_MouseMove(int Button, int Shift, float X, float Y) override;
};

// The box, loaded (from RenameText) on first access, so setting its geometry loads it; after Enter or Escape
// the next access builds a fresh one. Callers: RenameText = value; place and size techRen() and its txtFile,
// set txtFile's font size; techRen().Show(vb::vbModal); then read RenameText.
TechRen& techRen();
// What the box's answer names: a text with a '/' is a whole path (the name its last part), any other a name in
// folder.
struct RenameTarget {
    QString path, folder, name;
};
RenameTarget renameTarget(const QString& text, const QString& folder);
bool techRenLoaded();
vb::FormRef<TechRen>& techRenRef();

} // namespace vedral

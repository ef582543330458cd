#pragma once
// The image list window: the user's collection of full paths, kept in settings section Favor, with batch
// copy, move and delete of the checked entries and a popup on the clicked entry.
#include "runtime/CheckBox.h"
#include "runtime/CommandButton.h"
#include "runtime/Form.h"
#include "runtime/Label.h"
#include "runtime/ListBox.h"
#include "runtime/Menu.h"

namespace vedral {

class FrmList : public vb::Form {
    Q_OBJECT
public:
    FrmList();
    ~FrmList() override;

    vb::CheckBox* Check1 = nullptr;
    vb::CommandButton* cmdSave = nullptr;
    vb::CommandButton* cmdMove = nullptr;
    vb::CommandButton* cmdDel = nullptr;
    vb::CommandButton* cmdAll = nullptr;
    vb::CommandButton* cmdRemove = nullptr;
    vb::ListBox* ListImage = nullptr;
    vb::Label* LabSel = nullptr;
    vb::MenuItem SFPopup{QStringLiteral("SFPopup")};
    vb::MenuItem* menu(const QString& name) override { return SFPopup.find(name); }

    // Index of the entry last clicked: the target of Remove and of the popup commands.
    int ListClickIndex = 0;
    // ListImage_Click reacts only while this is true (false while marks are set in bulk).
    bool ListClickEnabled = true;
    // Entries read at start-up; the save deletes that many keys plus one.
    int ListCountLoaded = 0;
    // Vertical place (twips) of the last clicked row, for the rename box.
    float ClickedRowTop = 0;

    // Adds a path at the end, checked, after removing any equal entry (exact: case counts).
    void Inserisci_Lista(const QString& path);
    // Removes the first entry equal to path (exact).
    void RemoveFromList(const QString& path);
    void LoadFavorList();
    void SaveFavorList();
    QString SelectedSizeText() const;
    // Height of one row in twips.
    float rowMeasure() const;

    void Form_Load() override;
    void Form_QueryUnload(int& Cancel, int UnloadMode) override;
    void Form_KeyDown(int& KeyCode, int Shift) override;
    void Form_MouseMove(int Button, int Shift, float X, float Y) override;
    void Check1_Click();
    void ListImage_Click();
    void ListImage_MouseDown(int Button, int Shift, float X, float Y);
    void ListImage_MouseMove(int Button, int Shift, float X, float Y);
    void cmdRemove_Click();
    void cmdAll_Click();

    void cmdSave_Click();
    void cmdMove_Click();
    void cmdDel_Click();
    void mnuOpen_Click();
    void mnuSave_Click();
    void mnuMove_Click();
    void mnuRename_Click();
    void mnuDelete_Click();
    void SFInfo_Click();

protected:
    bool event(QEvent* e) override;

private:
    // The five buttons keep their design places while their captions fit; a longer caption (Italian)
    // takes room from the others along the same row.
    void fitButtons();
    void createControls();
    void createMenus();
    void setBatchButtons(bool on);
    void disableAllForEmpty();
    bool hasChecked() const;
    bool clickedValid() const;
    // The two missing-file questions; true when the user removed the entry at index.
    bool askMissing(int index, bool touchPointer);
    QString chooseFolder(int msg, const QString& def);
};

FrmList& frmList();
bool frmListLoaded();

// Shows or hides the in-list mark of the index cell that holds exactly path.
void MarkInIndex(const QString& path, bool visible);
// Exact comparison with the entries, as the index page build marks its cells.
bool ImageListContains(const QString& path);

} // namespace vedral

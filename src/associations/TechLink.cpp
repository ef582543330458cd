#include "associations/TechLink.h"
#include "associations/AssocWriter.h"
#include "core/Localize.h"
#include "core/Messages.h"
#include "platform/SettingsStore.h"
#include "runtime/Globals.h"
#include "runtime/Keys.h"
#include "runtime/Units.h"

#include <QApplication>
#include <QWindow>
#include <algorithm>

namespace vedral {

namespace {
vb::FormRef<TechLink> g_techLink;

constexpr float FormWidth = 4800, FormHeight = 6315;

} // namespace

vb::FormRef<TechLink>& techLinkRef() { return g_techLink; }
TechLink& techLink() { return g_techLink(); }
bool techLinkLoaded() { return g_techLink.IsLoaded(); }

TechLink::TechLink() : vb::Form(QStringLiteral("TechLink"))
{
    // Fixed dialog frame without minimise and maximise buttons, kept off the task bar.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedDialog();
    QFont dialogFont = font();
    dialogFont.setFamily(QStringLiteral("Arial"));
    dialogFont.setPointSizeF(8.25);
    setFont(dialogFont);

    Frame1 = new vb::Frame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->Move(70, 150, 4650, 5565);
    QFont bold = dialogFont;
    bold.setBold(true);
    Frame1->setCaptionFont(bold);

    vb::CheckBox** members[] = {&CheckJPG, &CheckBMP, &CheckGIF, &CheckWMF, &CheckEMF, &CheckCUR, &CheckRLE,
                                &chkMPEG,  &chkAVI,   &chkIVF,   &chkQT,    &chkASF,   &chkRAM};
    const auto& types = linkedTypes();
    for (size_t i = 0; i < types.size(); ++i) {
        auto* c = new vb::CheckBox(Frame1);
        c->setObjectName(QString::fromLatin1(types[i].box));
        c->setCaption(QString::fromLatin1(types[i].caption));
        c->Move(420, types[i].top, types[i].width, 375);
        // Wide enough for its whole text in this font: the last ")" of a long type list stays.
        c->setWidth(std::max(c->Width(), vb::pxToTwips(c->sizeHint().width())));
        c->Click = [this] { box_Click(); };
        *members[i] = c;
        boxes[i] = c;
    }
    CheckICO = new vb::CheckBox(Frame1);
    CheckICO->setObjectName(QStringLiteral("CheckICO"));
    CheckICO->setCaption(QStringLiteral("Icons file  (*.ICO)"));
    CheckICO->Move(3240, 720, 2055, 195);
    CheckICO->setVisible_(false);
    CheckICO->Click = [this] { box_Click(); };

    CmdCancel = new vb::CommandButton(this);
    CmdCancel->setObjectName(QStringLiteral("CmdCancel"));
    CmdCancel->Move(2400, 5880, 1100, 330);
    CmdOk = new vb::CommandButton(this);
    CmdOk->setObjectName(QStringLiteral("CmdOk"));
    CmdOk->Move(3615, 5880, 1100, 330);
    CancelButton = CmdCancel;
    CmdCancel->Click = [this] { CmdCancel_Click(); };
    CmdOk->Click = [this] { cmdOK_Click(); };

    // Centred on the screen.
    const float left = std::max(0.0f, (vb::Screen().Width() - FormWidth) / 2);
    const float top = std::max(0.0f, (vb::Screen().Height() - FormHeight) / 2);
    // The design size is the client area; the fixed border keeps it.
    MoveClient(left, top, FormWidth, FormHeight);
    setFixedSize(size());
}

TechLink::~TechLink() = default;

void TechLink::Form_Load()
{
    G().LinkWindowOpen = true;
    SetCaptions(*this);
    CmdOk->setEnabled_(false);
    // Checking a box runs its click, so OK is enabled at once when any type is linked.
    const auto& types = linkedTypes();
    for (size_t i = 0; i < types.size(); ++i)
        if (G().*types[i].flag)
            boxes[i]->setValue(1);
    // A dialog of the main window: no task bar entry of its own.
    if (QWidget* owner = QApplication::activeWindow(); owner && owner != this && owner->windowHandle()) {
        winId();
        if (windowHandle())
            windowHandle()->setTransientParent(owner->windowHandle());
    }
}

void TechLink::Form_Unload(int& /*Cancel*/) { G().LinkWindowOpen = false; }

void TechLink::box_Click() { CmdOk->setEnabled_(true); }

void TechLink::CmdCancel_Click() { Unload(); }

void TechLink::cmdOK_Click()
{
    const auto& types = linkedTypes();
    for (size_t i = 0; i < types.size(); ++i) {
        const LinkedType& t = types[i];
        const bool checked = boxes[i]->Value() == 1;
        bool& flag = G().*t.flag;
        if (checked || flag) {
            for (size_t e = 0; e < t.exts.size(); ++e) {
                const QString icon = QStringLiteral("KTICO.icl,%1").arg(t.icons[e]);
                const QString desc = QString::fromLatin1(checked ? t.linkDescs[e] : t.restoreDescs[e]);
                LinkFileType(QString::fromLatin1(t.exts[e]), desc, icon, QString(), QString(), !checked);
            }
        }
        try {
            settingsStore().SaveSetting(QStringLiteral("Linked"), QString::fromLatin1(t.key),
                                        checked ? QStringLiteral("Y") : QStringLiteral("N"));
        } catch (...) {
            // The choice still holds for this run; the next rows go on.
        }
        flag = checked;
    }
    Unload();
}

void TechLink::Form_KeyDown(int& KeyCode, int Shift)
{
    if (KeyCode == vb::vbKeyEscape || (KeyCode == vb::vbKeyF4 && Shift == vb::vbAltMask)) {
        KeyCode = 0; // handled here: the window is gone
        Unload();
    } else if (KeyCode == vb::vbKeyF1) {
        KeyCode = 0;
        ShowHelp(0, 0);
    }
}

void openAssociationDialog()
{
    try {
        TechLink& f = techLink();
        f.Show();
        f.raise();
        f.activateWindow();
    } catch (const std::exception& e) {
        qWarning("Association dialog: %s", e.what());
    }
}

} // namespace vedral

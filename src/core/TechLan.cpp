#include "core/TechLan.h"
#include "core/Flags.h"
#include "core/Messages.h"
#include "core/State.h"
#include "platform/MessageBoxes.h"
#include "runtime/Globals.h"
#include "runtime/Keys.h"

#include <QApplication>
#include <QWindow>
#include <algorithm>

namespace vedral {

namespace {
vb::FormRef<TechLan> g_techLan;

constexpr float FormWidth = 4905, FormHeight = 1395;

void resetPointer(int, int, float, float) { vb::Screen().setMousePointer(vb::vbDefault); }

vb::Control<QLabel>* flagImage(QWidget* parent, const char* name, Flag flag, float left, float top)
{
    auto* img = new vb::Control<QLabel>(parent);
    img->setObjectName(QString::fromLatin1(name));
    img->Move(left, top, 375, 375);
    img->setScaledContents(true); // stretched
    const qreal dpr = img->devicePixelRatioF();
    QPixmap pm = flagIconPixmap(flag, std::max(1, static_cast<int>(img->width() * dpr)));
    pm.setDevicePixelRatio(dpr);
    img->setPixmap(pm);
    img->MouseMove = resetPointer;
    return img;
}

vb::Control<QPushButton>* button(QWidget* parent, const char* name, const QString& caption, float left, float top)
{
    auto* b = new vb::Control<QPushButton>(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->Move(left, top, 1100, 330);
    b->setAutoDefault(false);
    b->MouseMove = resetPointer;
    return b;
}

} // namespace

vb::FormRef<TechLan>& techLanRef() { return g_techLan; }
TechLan& techLan() { return g_techLan(); }

TechLan::TechLan() : vb::Form(QStringLiteral("TechLan"))
{
    // Fixed dialog frame, no minimise or maximise button.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedDialog();
    KeyPreview = true;
    // The classic dialog font: 8.25 point sans serif, of Arial's metrics.
    QFont dialogFont = font();
    dialogFont.setFamily(QStringLiteral("Arial"));
    dialogFont.setPointSizeF(8.25);
    setFont(dialogFont);

    Frame1 = new vb::Control<QGroupBox>(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->Move(70, 0, 4775, 1335);
    Frame1->MouseMove = resetPointer;

    Label1 = new vb::Control<QLabel>(Frame1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setTextFormat(Qt::PlainText);
    Label1->setText(QStringLiteral("Select the language         Selezionare la lingua "));
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    Label1->Move(360, 240, 4095, 375);
    Label1->MouseMove = resetPointer;

    image0_ = flagImage(Frame1, "Image0", Flag::UK, 360, 698);
    image3_ = flagImage(Frame1, "Image3", Flag::Italy, 2640, 698);

    cmdEN = button(Frame1, "cmdEN", QStringLiteral("English"), 840, 720);
    cmdIT = button(Frame1, "cmdIT", QStringLiteral("Italiano"), 3240, 720);
    // A button is clicked only by the user (mouse, Space), so its signal is the user action.
    connect(cmdEN, &QPushButton::clicked, this, [this] { cmdEN_Click(); });
    connect(cmdIT, &QPushButton::clicked, this, [this] { cmdIt_Click(); });

    // Centred on the screen.
    const float left = std::max(0.0f, (vb::Screen().Width() - FormWidth) / 2);
    const float top = std::max(0.0f, (vb::Screen().Height() - FormHeight) / 2);
    // The design size is the client area; the fixed border keeps it.
    MoveClient(left, top, FormWidth, FormHeight);
    setFixedSize(size());
}

TechLan::~TechLan() = default;

vb::Control<QLabel>* TechLan::Image(int index) const
{
    if (index == 0)
        return image0_;
    if (index == 3)
        return image3_;
    return nullptr;
}

void TechLan::Form_Load()
{
    setCaption(QStringLiteral(" Vedral"));
    // Kept off the task bar: a dialog that belongs to the window the user is in.
    if (QWidget* owner = QApplication::activeWindow(); owner && owner != this && owner->windowHandle()) {
        winId();
        if (windowHandle())
            windowHandle()->setTransientParent(owner->windowHandle());
    }
}

void TechLan::Form_Activate()
{
    if (G().LangCode == QLatin1String("EN"))
        cmdEN->SetFocus();
    else if (G().LangCode == QLatin1String("IT"))
        cmdIT->SetFocus();
}

void TechLan::Form_KeyDown(int& KeyCode, int Shift)
{
    if (KeyCode == vb::vbKeyEscape || (KeyCode == vb::vbKeyF4 && Shift == vb::vbAltMask)) {
        KeyCode = 0;
        Unload();
    }
}

void TechLan::Form_MouseMove(int, int, float, float) { vb::Screen().setMousePointer(vb::vbDefault); }

void TechLan::Form_Unload(int&)
{
    // Whatever closed the window: from now on the texts, and the message boxes' buttons, come in the chosen
    // language.
    setMsgSection(G().LangCode);
    setMessageBoxLanguage(G().LangCode);
}

void TechLan::cmdEN_Click()
{
    G().LangCode = QStringLiteral("EN");
    Unload();
}

void TechLan::cmdIt_Click()
{
    G().LangCode = QStringLiteral("IT");
    Unload();
}

} // namespace vedral

/*
 * Builds a fixed-size dialog in code and shows product, platform and rights texts with a clickable
 * web link. The constructor creates and places the controls and wires the two click handlers;
 * Form_Load then fills in captions and tooltips and ties the dialog to the active window. One
 * file-level reference holds the form, and the accessor functions go through it.
 */
#include "mainwindow/TechCre.h"
#include "core/Helpers.h"
#include "core/Icons.h"
#include "core/Localize.h"
#include "core/State.h"
#include "runtime/Globals.h"

#include <QApplication>
#include <QPalette>
#include <QWindow>
#include <algorithm>

namespace vedral {

namespace {
vb::FormRef<TechCre> g_techCre;

constexpr float FormWidth = 5730, FormHeight = 4350;

// Makes a label with the settings the box's labels share; callers override what differs, as
// LabCopyr does with its alignment. The parent widget owns the result. The object name matters
// because the localizer finds controls by it.
vb::Label* label(QWidget* parent, const char* name, float l, float t, float w, float h)
{
    auto* c = new vb::Label(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->Move(l, t, w, h);
    c->setAlignment(2);
    return c;
}

} // namespace

vb::FormRef<TechCre>& techCreRef() { return g_techCre; }
TechCre& techCre() { return g_techCre(); }
bool techCreLoaded() { return g_techCre.IsLoaded(); }

TechCre::TechCre() : vb::Form(QStringLiteral("TechCre"))
{
    // Fixed dialog frame, no minimise or maximise button.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedDialog();
    KeyPreview = true;
    QFont dialogFont = font();
    dialogFont.setFamily(QStringLiteral("Arial"));
    dialogFont.setPointSizeF(8.25);
    setFont(dialogFont);

    Frame1 = new vb::Frame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setBorderStyle(0);
    Frame1->Move(0, -120, 6495, 5115);
    Frame2 = new vb::Frame(this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    Frame2->Move(0, 3015, 5835, 135);
    QWidget* f = Frame1;

    Image1 = new vb::ImageBox(f);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->Move(360, 270, 480, 480);
    Image1->setStretch(true);
    Image1->setPicture(vb::Picture::fromImage(appIcon().pixmap(64, 64).toImage(), vb::PictureKind::Icon));

    // Frame1 starts 120 twips above the client area: its controls sit 120 lower inside it.
    LabName = label(f, "LabName", 638, 270 + 120, 4455, 255);
    LabName->setFontSpec(QStringLiteral("Arial"), 9.75, true);
    LabVers = label(f, "LabVers", 638, 570 + 120, 4455, 255);
    LabPlatf = label(f, "LabPlatf", 255, 870 + 120, 5235, 195);
    LabPlatf->setCaption(QStringLiteral("Linux"));
    LabCop = label(f, "LabCop", 645, 1140 + 120, 4455, 195);
    LabCop->setFontSpec(QStringLiteral("Arial"), 8.25, true);
    LabCop->setCaption(QStringLiteral("Copyright (C) The Vedral authors"));
    LabRights = label(f, "LabRights", 645, 1425 + 120, 4455, 555);
    LabRights->setWordWrap(true);
    LabHome = label(f, "LabHome", 600, 2025 + 120, 4575, 255);
    LabInt = label(f, "LabInt", 645, 2295 + 120, 4485, 450);
    LabInt->setWordWrap(true);
    LabInt->setBackStyle(0);
    LabInt->setFontSpec(QStringLiteral("Arial"), 8.25, false, true);
    LabInt->setForeColor(palette().color(QPalette::Highlight));
    LabInt->setCursor(Qt::PointingHandCursor);
    LabCopyr = label(f, "LabCopyr", 285, 3435 + 120, 3735, 885);
    LabCopyr->setAlignment(0);
    LabCopyr->setWordWrap(true);
    LabCopyr->setFontSpec(QStringLiteral("Arial"), 6.75, false);

    Cmdok = new vb::CommandButton(f);
    Cmdok->setObjectName(QStringLiteral("CmdOk")); // the name the localizer looks for
    Cmdok->Move(4360, 3990 + 120, 1100, 330);
    CancelButton = Cmdok;
    // Frame2 lies across Frame1, which covers its whole height, so it is raised to stay visible.
    Frame2->raise();

    LabInt->Click = [this] { LabInt_Click(); };
    Cmdok->Click = [this] { cmdOK_Click(); };

    // Centred on the screen.
    const float left = std::max(0.0f, (vb::Screen().Width() - FormWidth) / 2);
    // A screen smaller than the form would give a negative offset; the floor of 0 keeps the top
    // left corner on screen. With a height of 11520 the top is (11520 - 4350) / 2 = 3585.
    const float top = std::max(0.0f, (vb::Screen().Height() - FormHeight) / 2);
    // The design size is the client area; the fixed border keeps it.
    MoveClient(left, top, FormWidth, FormHeight);
    // Must follow MoveClient, since it freezes whatever size the window has at that moment.
    setFixedSize(size());
}

TechCre::~TechCre() = default;

// Captions set in the constructor are already in place when SetCaptions runs, whereas LabName is
// set after it and so keeps the product name whatever the localizer wrote.
void TechCre::Form_Load()
{
    SetCaptions(*this);
    SetToolTips(*this, G().ShowTips ? -1 : 0);
    HelpContextID = 126;
    LabName->setCaption(QStringLiteral("Vedral"));
    // Kept off the task bar: a dialog of the window the user is in.
    if (QWidget* owner = QApplication::activeWindow(); owner && owner != this && owner->windowHandle()) {
        // Asking for the id makes Qt create the native window; before that windowHandle() can be
        // null and there would be nothing to attach to the owner.
        winId();
        if (windowHandle())
            windowHandle()->setTransientParent(owner->windowHandle());
    }
}

// WebPage is composed during the main window's load from the chosen language.
void TechCre::LabInt_Click() { ShellOpen(G().WebPage, 0); }

void TechCre::cmdOK_Click() { Unload(); }

} // namespace vedral

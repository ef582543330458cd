/*
 * Trades one string with the caller through G().RenameText: loading the form copies it into
 * txtFile with the whole text selected, and Enter or Escape writes the answer back to the same
 * field before unloading. Cancelling and leaving the name as it was both end as "", so the caller
 * sees no difference between them. renameTarget is a separate step that splits an answer into
 * path, folder and name without touching the form.
 */
#include "operations/TechRen.h"
#include "core/Helpers.h"
#include "core/Messages.h"
#include "core/State.h"
#include "runtime/FileSystem.h"
#include "runtime/Globals.h"
#include "runtime/Keys.h"

namespace vedral {

namespace {

vb::FormRef<TechRen> g_techRen;

// Blanks only, as the name was typed: tabs and other white space stay.
QString trimBlanks(const QString& s)
{
    // b and e bound a half-open range: " a b " ends with b = 1 and e = 4, giving "a b". A text of
    // blanks only ends with b == e and gives "".
    qsizetype b = 0, e = s.size();
    while (b < e && s[b] == QLatin1Char(' '))
        ++b;
    while (e > b && s[e - 1] == QLatin1Char(' '))
        --e;
    return s.mid(b, e - b);
}

} // namespace

TechRen& techRen() { return g_techRen(); }
bool techRenLoaded() { return g_techRen.IsLoaded(); }
vb::FormRef<TechRen>& techRenRef() { return g_techRen; }

TechRen::TechRen() : vb::Form(QStringLiteral("TechRen"))
{
    // Fixed single border, no control box and no caption: no title bar.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    // Lets Form_KeyDown see Enter and Escape although txtFile has the focus.
    KeyPreview = true;
    QFont small = font();
    small.setFamily(QStringLiteral("Arial"));
    small.setPointSizeF(6.75);
    setFont(small);

    txtFile = new vb::TextBox(this);
    txtFile->setObjectName(QStringLiteral("txtFile"));
    txtFile->Move(0, 0, 3190, 270);

    Move(15, 15, 1200, 270);
}

void TechRen::Form_Load()
{
    const QString& text = G().RenameText;
    txtFile->setText(text);
    txtFile->setSelStart(0);
    txtFile->setSelLength(static_cast<int>(text.size()));
    txtFile->setToolTipText(QStringLiteral(" ") +
                            GetMsg(10902, QStringLiteral("Type new name and press Enter / Escape to exit")) +
                            QStringLiteral(" "));
    txtFile->setFocus();
}

void TechRen::Form_KeyDown(int& KeyCode, int /*Shift*/)
{
    auto& g = G();
    if (KeyCode == vb::vbKeyReturn) {
        KeyCode = 0;
        // Trimmed before the comparison, so blanks typed around an unchanged name still count as
        // no change. A box emptied or holding only blanks also answers "".
        const QString t = trimBlanks(txtFile->Text());
        // Case counts: a rename that changes only the case goes ahead.
        g.RenameText = (t == g.RenameText) ? QString() : t;
        Unload();
    } else if (KeyCode == vb::vbKeyEscape) {
        KeyCode = 0;
        g.RenameText.clear();
        Unload();
    }
}

void TechRen::Form_MouseMove(int, int, float, float) { vb::Screen().setMousePointer(vb::vbDefault); }

RenameTarget renameTarget(const QString& text, const QString& folder)
{
    // With folder "/p", "b.jpg" becomes "/p/b.jpg", while "/q/b.jpg" ignores folder altogether.
    if (text.contains(QLatin1Char('/')))
        return {text, FolderOf(text), FileNameOf(text)};
    return {vb::joinPath(folder, text), folder, text};
}

} // namespace vedral

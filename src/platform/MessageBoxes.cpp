/*
 * Builds a message box from a numeric style, runs it and returns the answer as a number. The free
 * MsgBox fills in an empty title and calls the service in the slot; the real service gets its box
 * from buildMessageBox, which stores each answer on its button, and reads it back with
 * messageBoxAnswer. Separately, setMessageBoxLanguage swaps the one translator that supplies the
 * button texts.
 */
#include "platform/MessageBoxes.h"

#include "platform/ServiceSlot.h"
#include "runtime/Globals.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTranslator>

#include <algorithm>
#include <cstdio>

namespace vedral {

namespace {

constexpr int vbOKOnly = 0, vbOKCancel = 1, vbAbortRetryIgnore = 2, vbYesNoCancel = 3, vbYesNo = 4, vbRetryCancel = 5;
constexpr int vbCritical = 16, vbQuestion = 32, vbExclamation = 48, vbInformation = 64;

struct ButtonSpec {
    QMessageBox::StandardButton button;
    int answer;
};

// The buttons of a style, in the order Windows shows them (left to right).
std::vector<ButtonSpec> buttonsOf(int style)
{
    // The low three bits choose the buttons: 292 & 7 is 4, Yes and No. The unused values 6 and 7
    // get a single OK, so the list has at least one entry, which firstButtonAnswer and
    // buildMessageBox rely on.
    switch (style & 7) {
    case vbOKCancel: return {{QMessageBox::Ok, vbOK}, {QMessageBox::Cancel, vbCancel}};
    case vbAbortRetryIgnore:
        return {{QMessageBox::Abort, vbAbort}, {QMessageBox::Retry, vbRetry}, {QMessageBox::Ignore, vbIgnore}};
    case vbYesNoCancel: return {{QMessageBox::Yes, vbYes}, {QMessageBox::No, vbNo}, {QMessageBox::Cancel, vbCancel}};
    case vbYesNo: return {{QMessageBox::Yes, vbYes}, {QMessageBox::No, vbNo}};
    case vbRetryCancel: return {{QMessageBox::Retry, vbRetry}, {QMessageBox::Cancel, vbCancel}};
    case vbOKOnly:
    default: return {{QMessageBox::Ok, vbOK}};
    }
}

QMessageBox::Icon iconOf(int style)
{
    // These bits are one field, not separate flags: 48 is 16 + 32, so the whole value is compared.
    // For 292 it is 32, the question icon.
    switch (style & 0x70) {
    case vbCritical: return QMessageBox::Critical;
    case vbQuestion: return QMessageBox::Question;
    case vbExclamation: return QMessageBox::Warning;
    case vbInformation: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

// Windows lets Escape and the close box answer only where there is a Cancel button, or the single OK;
// Qt would also make "No" the escape button, so the box swallows both when it has none.
class VbMessageBox : public QMessageBox {
public:
    explicit VbMessageBox(QWidget* parent) : QMessageBox(parent) {}
    bool escapeAllowed = true;

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        if (!escapeAllowed && e->key() == Qt::Key_Escape) {
            // Accepted, so that the key does not travel on to a parent widget.
            e->accept();
            return;
        }
        QMessageBox::keyPressEvent(e);
    }
    void closeEvent(QCloseEvent* e) override
    {
        if (!escapeAllowed) {
            // An ignored close event leaves the box open.
            e->ignore();
            return;
        }
        QMessageBox::closeEvent(e);
    }
};

// Carries the answer from buildMessageBox to messageBoxAnswer, so Qt's button codes need not be
// mapped back.
const char* const AnswerProperty = "vbAnswer";

QString withLineBreaks(QString text)
{
    // The pairs go first; otherwise each CR LF would become two line breaks.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

class RealMessageBoxes : public IMessageBoxes {
public:
    int MsgBox(const QString& text, int style, const QString& title) override
    {
        // Without a QApplication no widget can be made, so the text goes to stderr and the caller
        // gets the first button's answer.
        if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(title), qPrintable(text));
            return firstButtonAnswer(style);
        }
        // No parent: a window that goes away while the box is open must not take the box with it.
        std::unique_ptr<QMessageBox> box = buildMessageBox(text, style, title, nullptr);
        box->setWindowModality(Qt::ApplicationModal);
        // With no parent to centre on, the box is placed over the active window by hand.
        // adjustSize comes first because the centre depends on the final size.
        if (QWidget* near = QApplication::activeWindow(); near && near->isVisible()) {
            box->adjustSize();
            box->move(near->frameGeometry().center() - box->rect().center());
        }
        // exec runs an event loop in which the box may be deleted; the guard then turns null and
        // the unique_ptr has to let go instead of deleting it again.
        QPointer<QMessageBox> guard(box.get());
        box->exec();
        if (!guard) { // the parent went away while the box was open and took the box with it
            (void)box.release();
            return firstButtonAnswer(style);
        }
        // Zero means no button closed the box; then the default button's answer counts, and after
        // that the first button's.
        int answer = messageBoxAnswer(*box);
        if (answer == 0 && box->defaultButton())
            answer = box->defaultButton()->property(AnswerProperty).toInt();
        return answer ? answer : firstButtonAnswer(style);
    }
};

ServiceSlot<IMessageBoxes>& slot()
{
    static ServiceSlot<IMessageBoxes> s(makeRealMessageBoxes);
    return s;
}

QTranslator*& boxTranslator()
{
    static QTranslator* t = nullptr;
    return t;
}

} // namespace

IMessageBoxes& messageBoxes() { return slot().get(); }
void setMessageBoxes(std::unique_ptr<IMessageBoxes> impl) { slot().set(std::move(impl)); }

int MsgBox(const QString& text, int style, const QString& title)
{
    return messageBoxes().MsgBox(text, style, title.isEmpty() ? vb::App().Title : title);
}

std::unique_ptr<IMessageBoxes> makeRealMessageBoxes() { return std::make_unique<RealMessageBoxes>(); }

int firstButtonAnswer(int style) { return buttonsOf(style).front().answer; }

std::unique_ptr<QMessageBox> buildMessageBox(const QString& text, int style, const QString& title, QWidget* parent)
{
    auto box = std::make_unique<VbMessageBox>(parent);
    // Left to itself Qt guesses the format, and a text that looks like HTML would be shown as rich
    // text.
    box->setTextFormat(Qt::PlainText);
    box->setText(withLineBreaks(text));
    box->setWindowTitle(title);
    box->setIcon(iconOf(style));

    const std::vector<ButtonSpec> specs = buttonsOf(style);
    std::vector<QPushButton*> buttons;
    QAbstractButton* escape = nullptr;
    for (const ButtonSpec& spec : specs) {
        QPushButton* b = box->addButton(spec.button);
        b->setProperty(AnswerProperty, spec.answer);
        buttons.push_back(b);
        if (spec.answer == vbCancel)
            escape = b;
    }
    // A lone button answers Escape as well. Yes/No and Abort/Retry/Ignore leave escape null, which
    // turns escapeAllowed off.
    if (specs.size() == 1)
        escape = buttons.front();
    box->escapeAllowed = escape != nullptr;
    box->setEscapeButton(escape);

    // Default: first to fourth button; past the last button the last one (one OK button stays the default).
    const size_t wanted = size_t((style & 0x300) >> 8);
    // Style 291 wants index 1 of three buttons, so No. Style 272 also wants index 1 but has one
    // button, so min(1, 0) picks OK.
    box->setDefaultButton(buttons[std::min(wanted, buttons.size() - 1)]);
    return box;
}

int messageBoxAnswer(const QMessageBox& box)
{
    QAbstractButton* b = box.clickedButton();
    return b ? b->property(AnswerProperty).toInt() : 0;
}

void setMessageBoxLanguage(const QString& langCode)
{
    // The old translator goes first, so "en", an empty code or a failed load falls back to Qt's
    // built-in English texts.
    QTranslator*& current = boxTranslator();
    if (current) {
        QCoreApplication::removeTranslator(current);
        delete current;
        current = nullptr;
    }
    const QString code = langCode.trimmed().toLower();
    if (code.isEmpty() || code == QLatin1String("en") || !QCoreApplication::instance())
        return;
    auto t = std::make_unique<QTranslator>();
    // The code is trimmed and in lower case by now, so "IT" loads qtbase_it.
    if (!t->load(QStringLiteral("qtbase_") + code, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return; // no translation installed: the buttons stay English
    // Installing does not pass ownership to Qt, so the pointer is kept for the next call to remove
    // and delete.
    QCoreApplication::installTranslator(t.get());
    current = t.release();
}

} // namespace vedral

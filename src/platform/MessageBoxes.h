#pragma once
// Message boxes with the classic styles and answers.
#include <QString>
#include <QStringList>
#include <memory>

class QMessageBox;
class QWidget;

namespace vedral {

// Styles: 0 OK; 16 critical + OK; 36 question + Yes/No; 272 critical + OK (second button default);
// 291 Yes/No/Cancel, 292 Yes/No, 293 Retry/Cancel, question icon, second button default.
// Answers: 1 OK, 2 Cancel, 4 Retry, 6 Yes, 7 No.
constexpr int vbOK = 1, vbCancel = 2, vbAbort = 3, vbRetry = 4, vbIgnore = 5, vbYes = 6, vbNo = 7;

class IMessageBoxes {
public:
    virtual ~IMessageBoxes() = default;
    // Shows the box modally and returns the answer. An empty title means the application's title.
    virtual int MsgBox(const QString& text, int style, const QString& title) = 0;
};

IMessageBoxes& messageBoxes();
void setMessageBoxes(std::unique_ptr<IMessageBoxes> impl);

// Convenience used by the windows: App title when title is empty.
int MsgBox(const QString& text, int style = 0, const QString& title = {});

// The real boxes (QMessageBox); language "IT" loads Qt's Italian button texts.
std::unique_ptr<IMessageBoxes> makeRealMessageBoxes();
void setMessageBoxLanguage(const QString& langCode);

// The real box of a style, configured but not shown (the real MsgBox runs it modally): plain text,
// buttons, icon, default button; Escape and the close box answer Cancel (OK in an OK box) and do
// nothing in Yes/No and Abort/Retry/Ignore boxes.
std::unique_ptr<QMessageBox> buildMessageBox(const QString& text, int style, const QString& title,
                                             QWidget* parent = nullptr);
// The answer (vbOK ... vbNo) of the button that closed a box made by buildMessageBox; 0 when none.
int messageBoxAnswer(const QMessageBox& box);
// The answer of the first button of a style (what a fake gives when nothing is scripted).
int firstButtonAnswer(int style);

} // namespace vedral

/*
 * Logs the box, then uses up one scripted answer; with none left, firstButtonAnswer() derives the
 * reply from the style.
 */
#include "fakes/FakeMessageBoxes.h"

namespace vedral {

int FakeMessageBoxes::MsgBox(const QString& text, int style, const QString& title)
{
    calls.push_back({text, style, title});
    if (!answers.empty()) {
        const int a = answers.front();
        answers.pop_front();
        return a;
    }
    return firstButtonAnswer(style);
}

} // namespace vedral

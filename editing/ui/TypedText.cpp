/*
 * Rewrites an edit's text during typing without losing the cursor position.
 */
#include "editing/ui/TypedText.h"

#include <QLineEdit>

#include <algorithm>

void ReplaceTypedText(QLineEdit *edit, const QString &typed, const QString &cleaned, bool &filling)
{
    // Taken before setText, which moves the cursor to the end. Typing ? into ab gives a?b with the
    // cursor at 2; cleaned to ab, it becomes 2 - (3 - 2) = 1.
    const int cursor = std::max(0, edit->cursorPosition() - int(typed.size() - cleaned.size()));
    // Restoring the old value instead of false keeps an outer guard in force.
    const bool was = filling;
    filling = true;
    edit->setText(cleaned);
    edit->setCursorPosition(cursor);
    filling = was;
}

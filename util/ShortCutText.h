#pragma once
// Menu shortcut values as text. A shortcut value holds a virtual key code
// in its low byte and the modifiers in its high bits (Shift $2000, Ctrl
// $4000, Alt $8000, Meta $1000): 16467 ($4053) is "Ctrl+S".
#include <QString>

// In a namespace of its own: core/LangComponent has a ShortCutToText of
// Qt key combinations for the user interface's own menus.
namespace menukeys {

constexpr int scMeta = 0x1000;
constexpr int scShift = 0x2000;
constexpr int scCtrl = 0x4000;
constexpr int scAlt = 0x8000;

// The text of a shortcut ("Shift+Ctrl+F5", "Del", "Alt+Enter"); empty for
// 0 and for a key without a name.
QString ShortCutToText(int shortCut);
// The value of a shortcut text (modifiers in any order and case, then the
// key's name); 0 when the text names no key.
int TextToShortCut(const QString &text);

} // namespace menukeys

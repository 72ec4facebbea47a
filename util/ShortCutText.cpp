/*
 * Converts menu shortcut values to text and back. Both directions work out digits, letters and
 * function keys by arithmetic, look other keys up in KeyNames, and take the modifier prefixes from
 * Modifiers. The tables are constant and no state is kept between calls.
 */
#include "util/ShortCutText.h"

#include <array>

namespace menukeys {

namespace {

struct TKeyName
{
    int Key;
    const char16_t *Name;
};

// Keys whose name is not their character. Digits, letters and F1..F24 are
// computed below.
constexpr std::array<TKeyName, 37> KeyNames{{
    {0x08, u"BkSp"},    {0x09, u"Tab"},     {0x0D, u"Enter"},   {0x1B, u"Esc"},     {0x20, u"Space"},
    {0x21, u"PgUp"},    {0x22, u"PgDn"},    {0x23, u"End"},     {0x24, u"Home"},    {0x25, u"Left"},
    {0x26, u"Up"},      {0x27, u"Right"},   {0x28, u"Down"},    {0x2D, u"Ins"},     {0x2E, u"Del"},
    {0x6A, u"Num *"},   {0x6B, u"Num +"},   {0x6D, u"Num -"},   {0x6E, u"Num Del"}, {0x6F, u"Num /"},
    {0x13, u"Pause"},   {0x2C, u"PrtSc"},   {0x5D, u"Menu"},    {0x90, u"NumLock"}, {0x91, u"ScrollLock"},
    {0xBA, u";"},       {0xBB, u"="},       {0xBC, u","},       {0xBD, u"-"},       {0xBE, u"."},
    {0xBF, u"/"},       {0xC0, u"`"},       {0xDB, u"["},       {0xDC, u"\\"},      {0xDD, u"]"},
    {0xDE, u"'"},       {0x14, u"CapsLock"},
}};

struct TModifier
{
    int Bit;
    const char16_t *Text;
};
// In the order they are written.
constexpr std::array<TModifier, 4> Modifiers{{
    {scShift, u"Shift+"},
    {scCtrl, u"Ctrl+"},
    {scAlt, u"Alt+"},
    {scMeta, u"Meta+"},
}};

QString KeyName(int key)
{
    if (key >= 0x30 && key <= 0x39)
        return QString(QChar(u'0' + (key - 0x30)));
    if (key >= 0x41 && key <= 0x5A)
        return QString(QChar(u'A' + (key - 0x41)));
    // These share their text with the main digit row, so 0x65 is written "5" and reads back as
    // 0x35.
    if (key >= 0x60 && key <= 0x69) // the number pad's digits
        return QString(QChar(u'0' + (key - 0x60)));
    // 0x74 - 0x6F is 5, hence "F5".
    if (key >= 0x70 && key <= 0x87)
        return QStringLiteral("F") + QString::number(key - 0x6F);
    for (const TKeyName &k : KeyNames)
        if (k.Key == key)
            return QString::fromUtf16(k.Name);
    return QString();
}

int KeyOfName(const QString &name)
{
    if (name.size() == 1) {
        const QChar c = name.at(0).toUpper();
        if (c >= u'0' && c <= u'9')
            return 0x30 + (c.unicode() - u'0');
        if (c >= u'A' && c <= u'Z')
            return 0x41 + (c.unicode() - u'A');
    }
    // A lone "F" has already been taken as the letter above; this needs at least one character
    // after it.
    if (name.size() >= 2 && (name.at(0) == u'F' || name.at(0) == u'f')) {
        bool ok = false;
        const int n = name.mid(1).toInt(&ok);
        // toInt alone would also accept "F05" and "F+5", so a leading zero or plus sign is
        // refused.
        if (ok && n >= 1 && n <= 24 && !name.mid(1).startsWith(u'0') && !name.mid(1).startsWith(u'+'))
            return 0x6F + n;
    }
    for (const TKeyName &k : KeyNames)
        if (name.compare(QString::fromUtf16(k.Name), Qt::CaseInsensitive) == 0)
            return k.Key;
    // No named key has the code 0, so it can stand for "not found".
    return 0;
}

} // namespace

QString ShortCutToText(int shortCut)
{
    const QString name = KeyName(shortCut & 0xFF);
    // Leaves before any modifier is written: 0x4000 alone gives an empty text, not "Ctrl+".
    if (name.isEmpty())
        return QString();
    QString result;
    for (const TModifier &m : Modifiers)
        if (shortCut & m.Bit)
            result += QString::fromUtf16(m.Text);
    return result + name;
}

int TextToShortCut(const QString &text)
{
    int modifiers = 0;
    QStringView rest(text);
    // Passes repeat until one strips nothing, which allows any order: in "Alt+Shift+X" the first
    // pass takes "Alt+" and the second "Shift+". A repeated modifier sets the same bit again.
    for (bool found = true; found;) {
        found = false;
        for (const TModifier &m : Modifiers) {
            const QString prefix = QString::fromUtf16(m.Text);
            // "Ctrl++" is Ctrl with the key "+": keep at least one character.
            if (rest.size() > prefix.size() && rest.startsWith(prefix, Qt::CaseInsensitive)) {
                modifiers |= m.Bit;
                rest = rest.mid(prefix.size());
                found = true;
            }
        }
    }
    const int key = KeyOfName(rest.toString());
    // Modifiers without a known key give 0, never the bare modifier bits.
    return key ? key | modifiers : 0;
}

} // namespace menukeys

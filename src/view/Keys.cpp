/*
 * Turns Qt's keys, modifiers and mouse buttons into the codes the model's events carry, and
 * KeyPress codes into text and back. virtualKey tries, in turn, the digits (moved to their own
 * range on the keypad), the keypad's operators, the Latin letters, a table built once on first
 * use, and finally the upper-case form of a lower-case letter looked up again. The other functions
 * fold Qt's flags into the model's bit masks or guard the text conversions.
 */
#include "view/Keys.h"

#include "runtime/Runtime.h"

#include <unordered_map>

namespace view {

namespace {

const std::unordered_map<int, int>& keyTable()
{
    // A static local built by the lambda on the first call only; later calls return the same map.
    static const std::unordered_map<int, int> table = [] {
        std::unordered_map<int, int> t = {
            {Qt::Key_Backspace, rt::vk::Back}, {Qt::Key_Tab, rt::vk::Tab}, {Qt::Key_Backtab, rt::vk::Tab},
            {Qt::Key_Clear, 12}, {Qt::Key_Return, rt::vk::Return}, {Qt::Key_Enter, rt::vk::Return},
            {Qt::Key_Shift, rt::vk::Shift}, {Qt::Key_Control, rt::vk::Control}, {Qt::Key_Alt, rt::vk::Menu},
            {Qt::Key_AltGr, rt::vk::Menu}, {Qt::Key_Pause, rt::vk::Pause}, {Qt::Key_CapsLock, rt::vk::Capital},
            {Qt::Key_Escape, rt::vk::Escape}, {Qt::Key_Space, rt::vk::Space},
            {Qt::Key_PageUp, rt::vk::Prior}, {Qt::Key_PageDown, rt::vk::Next},
            {Qt::Key_End, rt::vk::End}, {Qt::Key_Home, rt::vk::Home},
            {Qt::Key_Left, rt::vk::Left}, {Qt::Key_Up, rt::vk::Up}, {Qt::Key_Right, rt::vk::Right},
            {Qt::Key_Down, rt::vk::Down}, {Qt::Key_Select, 41}, {Qt::Key_Printer, 42},
            {Qt::Key_Execute, 43}, {Qt::Key_Print, 44}, {Qt::Key_SysReq, 44},
            {Qt::Key_Insert, rt::vk::Insert}, {Qt::Key_Delete, rt::vk::Delete}, {Qt::Key_Help, 47},
            {Qt::Key_Meta, 91}, {Qt::Key_Super_L, 91}, {Qt::Key_Super_R, 92}, {Qt::Key_Menu, 93},
            {Qt::Key_NumLock, 144}, {Qt::Key_ScrollLock, 145},
            // Punctuation by the key it lies on in the US layout (the "OEM" codes).
            {Qt::Key_Semicolon, 186}, {Qt::Key_Colon, 186}, {Qt::Key_Equal, 187}, {Qt::Key_Plus, 187},
            {Qt::Key_Comma, 188}, {Qt::Key_Less, 188}, {Qt::Key_Minus, 189}, {Qt::Key_Underscore, 189},
            {Qt::Key_Period, 190}, {Qt::Key_Greater, 190}, {Qt::Key_Slash, 191}, {Qt::Key_Question, 191},
            {Qt::Key_QuoteLeft, 192}, {Qt::Key_AsciiTilde, 192}, {Qt::Key_BracketLeft, 219},
            {Qt::Key_BraceLeft, 219}, {Qt::Key_Backslash, 220}, {Qt::Key_Bar, 220},
            {Qt::Key_BracketRight, 221}, {Qt::Key_BraceRight, 221}, {Qt::Key_Apostrophe, 222},
            {Qt::Key_QuoteDbl, 222},
            // Shifted digits.
            {Qt::Key_Exclam, 49}, {Qt::Key_At, 50}, {Qt::Key_NumberSign, 51}, {Qt::Key_Dollar, 52},
            {Qt::Key_Percent, 53}, {Qt::Key_AsciiCircum, 54}, {Qt::Key_Ampersand, 55},
            {Qt::Key_Asterisk, 56}, {Qt::Key_ParenLeft, 57}, {Qt::Key_ParenRight, 48},
            {0x2116, 51},   // "№" of the Russian layout
        };
        // Function keys run in step, so F5 gives rt::vk::F1 + 4.
        for (int i = 0; i < 24; ++i) t[Qt::Key_F1 + i] = rt::vk::F1 + i;
        // The Russian layout (ЙЦУКЕН) on the keys of the Latin one.
        const char16_t* russian = u"ЙЦУКЕНГШЩЗФЫВАПРОЛДЯЧСМИТЬ";
        const char* latin = "QWERTYUIOPASDFGHJKLZXCVBNM";
        // Pairs letters by position up to the Russian string's terminating zero, so Й (index 0)
        // gives 'Q' and Ь (index 25) gives 'M'; the Latin string must stay as long as the Russian
        // one.
        for (int i = 0; russian[i]; ++i) t[russian[i]] = latin[i];
        // Russian letters that sit on punctuation keys take those keys' codes, the same values as
        // the bracket, semicolon, quote, comma, period and backquote entries above.
        t[u'Х'] = 219; t[u'Ъ'] = 221; t[u'Ж'] = 186; t[u'Э'] = 222; t[u'Б'] = 188;
        t[u'Ю'] = 190; t[u'Ё'] = 192;
        return t;
    }();
    return table;
}

} // namespace

int virtualKey(int qtKey, Qt::KeyboardModifiers modifiers)
{
    const bool keypad = modifiers.testFlag(Qt::KeypadModifier);
    // Qt's digit codes equal ASCII, which the model also uses; on the keypad Key_5 gives 96 + 5 =
    // 101.
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return keypad ? 96 + (qtKey - Qt::Key_0) : qtKey;
    if (keypad) {
        switch (qtKey) {
        case Qt::Key_Asterisk: return 106;
        case Qt::Key_Plus: return 107;
        case Qt::Key_Minus: return 109;
        case Qt::Key_Period: case Qt::Key_Comma: return 110;
        case Qt::Key_Slash: return 111;
        default: break;
        }
    }
    // Qt's A–Z codes are the upper-case ASCII codes, the same as the model's letter codes.
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return qtKey;
    const auto& t = keyTable();
    if (auto it = t.find(qtKey); it != t.end()) return it->second;
    // A lower-case letter reported as its character.
    const QString upper = QString(QChar(char16_t(qtKey))).toUpper();
    // Only a single UTF-16 unit that upper-casing changes qualifies; the 0x10000 bound keeps the
    // char16_t cast from truncating the key.
    if (qtKey > 0 && qtKey < 0x10000 && upper.size() == 1 && upper.at(0).unicode() != qtKey) {
        const int u = upper.at(0).unicode();
        // 'a' (97) gives 'A' (65); a lower-case Russian letter such as 'й' falls through to the
        // table and gives 'Q'.
        if (u >= 'A' && u <= 'Z') return u;
        if (auto it = t.find(u); it != t.end()) return it->second;
    }
    return 0;
}

int shiftMask(Qt::KeyboardModifiers m)
{
    // Shift with Alt gives 1 | 4 = 5.
    return (m.testFlag(Qt::ShiftModifier) ? 1 : 0) | (m.testFlag(Qt::ControlModifier) ? 2 : 0) |
           (m.testFlag(Qt::AltModifier) ? 4 : 0);
}

int mouseButton(Qt::MouseButton b)
{
    switch (b) {
    case Qt::LeftButton: return 1;
    case Qt::RightButton: return 2;
    case Qt::MiddleButton: return 4;
    default: return 0;
    }
}

int mouseButtons(Qt::MouseButtons b)
{
    return (b.testFlag(Qt::LeftButton) ? 1 : 0) | (b.testFlag(Qt::RightButton) ? 2 : 0) |
           (b.testFlag(Qt::MiddleButton) ? 4 : 0);
}

int keyAscii(const QString& text)
{
    return text.size() == 1 ? rt::Asc(text) : 0;
}

QString keyAsciiText(int code)
{
    // Zero, negative and codes above 255 type nothing.
    if (code <= 0 || code > 255) return {};
    return rt::Chr(code);
}

} // namespace view

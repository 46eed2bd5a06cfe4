#pragma once
// The keyboard and mouse as the model's events report them: Windows virtual-key codes
// (F1 = 112, Enter = 13, letters 65 …, digits 48 …, arrows 37 … 40), the shift mask (1 shift,
// 2 ctrl, 4 alt), mouse buttons (1 left, 2 right, 4 middle) and KeyPress character codes
// (ANSI: Windows-1251 for letters beyond ASCII).
#include <Qt>
#include <QString>

namespace view {

// The virtual-key code of a Qt key; letters of the Russian layout give the code of the key
// they share with the Latin layout. 0 when the key has no code.
int virtualKey(int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
int shiftMask(Qt::KeyboardModifiers modifiers);
int mouseButton(Qt::MouseButton button);
int mouseButtons(Qt::MouseButtons buttons);

// The KeyPress code of the text a key typed: 0 for no text or more than one character;
// a character without an ANSI code gives 63 ("?").
int keyAscii(const QString& text);
// The character of a KeyPress code (what a handler that changed the code asks to type).
QString keyAsciiText(int keyAscii);

// Twips per pixel at 100 %.
constexpr int TwipsPerPixel = 15;
inline int toPixels(int twips) { return twips >= 0 ? (twips + TwipsPerPixel / 2) / TwipsPerPixel
                                                   : -((-twips + TwipsPerPixel / 2) / TwipsPerPixel); }
inline int toTwips(int pixels) { return pixels * TwipsPerPixel; }

} // namespace view

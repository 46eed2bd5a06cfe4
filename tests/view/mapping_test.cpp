// The CR LF ↔ LF mapping of multi-line text boxes, the list diff, keys, mouse and colours.
#include "view/FacePainter.h"
#include "view/Keys.h"
#include "view/TextMapping.h"

#include "ViewTestSupport.h"

#include <gtest/gtest.h>

using namespace view;

namespace {

// Model text in the selection test below is built from this so that the CR LF pair stays visible
// as two characters.
const QString CrLf = QStringLiteral("\r\n");

// One row per text: the model and widget strings plus the complete offset tables in both
// directions, one entry for every position including the end.
struct OffsetCase {
    const char* name;
    QString model;
    QString widget;                 // toWidgetText(model)
    // For "a\r\nb" the model offsets 0 to 4 give 0, 1, 1, 2, 3: offset 2, between CR and LF, maps
    // to widget offset 1, the start of the break.
    std::vector<int> modelToWidget;  // for model offsets 0 … Len(model)
    // Going back never lands inside a pair: for "a\nb" widget offset 2, just after the break,
    // gives model offset 3, after the LF.
    std::vector<int> widgetToModel;  // for widget offsets 0 … Len(widget)
};

// Lone CR, lone LF and U+2029 each stay one widget character, so their offsets map one to one;
// only CR LF shrinks, so only those rows have repeated or skipped numbers.
std::vector<OffsetCase> offsetCases()
{
    return {
        {"empty", "", "", {0}, {0}},
        {"no breaks", "abc", "abc", {0, 1, 2, 3}, {0, 1, 2, 3}},
        // "a", CR, LF, "b": the offset between CR and LF maps to the break itself.
        {"one CR LF", "a\r\nb", "a\nb", {0, 1, 1, 2, 3}, {0, 1, 3, 4}},
        {"CR LF first", "\r\nx", "\nx", {0, 0, 1, 2}, {0, 2, 3}},
        {"CR LF last", "x\r\n", "x\n", {0, 1, 1, 2}, {0, 1, 3}},
        {"two CR LF", "\r\n\r\n", "\n\n", {0, 0, 1, 1, 2}, {0, 2, 4}},
        {"lone CR", "a\rb", "a\nb", {0, 1, 2, 3}, {0, 1, 2, 3}},
        {"lone LF", "a\nb", "a\nb", {0, 1, 2, 3}, {0, 1, 2, 3}},
        {"lone CR then CR LF", "\r\r\n", "\n\n", {0, 1, 1, 2}, {0, 1, 3}},
        {"LF CR is two breaks", "\n\r", "\n\n", {0, 1, 2}, {0, 1, 2}},
        {"paragraph separator", QStringLiteral("a\u2029b"), "a\nb", {0, 1, 2, 3}, {0, 1, 2, 3}},
        {"Cyrillic lines", QStringLiteral("Да\r\nнет\r\n"), QStringLiteral("Да\nнет\n"),
         {0, 1, 2, 2, 3, 4, 5, 6, 6, 7}, {0, 1, 2, 4, 5, 6, 7, 9}},
    };
}

} // namespace

TEST(TextMapping, OffsetsBothWays)
{
    for (const OffsetCase& c : offsetCases()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(toWidgetText(c.model), c.widget);
        // The table sizes are asserted before the loops index them, so a row of the wrong length
        // ends the test instead of reading past the vector.
        ASSERT_EQ(c.modelToWidget.size(), size_t(c.model.size() + 1));
        ASSERT_EQ(c.widgetToModel.size(), size_t(c.widget.size() + 1));
        for (int i = 0; i <= c.model.size(); ++i)
            EXPECT_EQ(modelToWidgetOffset(c.model, i), c.modelToWidget[size_t(i)]) << "model offset " << i;
        for (int i = 0; i <= c.widget.size(); ++i)
            EXPECT_EQ(widgetToModelOffset(c.model, i), c.widgetToModel[size_t(i)]) << "widget offset " << i;
        // Out of range offsets are clamped.
        EXPECT_EQ(modelToWidgetOffset(c.model, -3), 0);
        EXPECT_EQ(modelToWidgetOffset(c.model, int(c.model.size()) + 5), int(c.widget.size()));
        EXPECT_EQ(widgetToModelOffset(c.model, int(c.widget.size()) + 5), int(c.model.size()));
    }
}

// Every break the widget can hand back (LF, U+2029, lone CR) becomes CR LF, and a CR LF already
// there stays one break rather than becoming CR CR LF.
TEST(TextMapping, TypedTextGetsCrLf)
{
    EXPECT_EQ(fromWidgetText("a\nb\n"), "a\r\nb\r\n");
    EXPECT_EQ(fromWidgetText(QStringLiteral("a\u2029b")), "a\r\nb");
    EXPECT_EQ(fromWidgetText("a\r\nb"), "a\r\nb");     // pasted CR LF stays one break
    EXPECT_EQ(fromWidgetText("a\rb"), "a\r\nb");
    EXPECT_EQ(fromWidgetText("abc"), "abc");
}

// applyWidgetEdit takes the old model and the whole new widget text; untouched text keeps its own
// breaks, as in "a\rb" edited to "a\nXb" giving "a\rXb", while breaks the edit adds become CR LF.
TEST(TextMapping, EditsKeepTheUntouchedModelText)
{
    struct Case { const char* name; QString oldModel; QString newWidget; QString expected; };
    const Case cases[] = {
        {"type into empty", "", "a", "a"},
        {"Enter in the middle", "ab", "a\nb", "a\r\nb"},
        {"Enter at the end", "ab", "ab\n", "ab\r\n"},
        {"type after a CR LF", "a\r\nb", "a\nxb", "a\r\nxb"},
        {"delete a line break", "a\r\nb", "ab", "ab"},
        {"lone CR kept when typing elsewhere", "a\rb", "a\nbX", "a\rbX"},
        {"lone CR kept when typing after it", "a\rb", "a\nXb", "a\rXb"},
        {"Enter between two breaks", "x\r\n\r\ny", "x\n\n\ny", "x\r\n\r\n\r\ny"},
        {"paragraph separators of the editor", "ab", QStringLiteral("a\u2029b"), "a\r\nb"},
        {"replace everything", "a\r\nb", "zz", "zz"},
        {"no change", "a\r\nb\rc", "a\nb\nc", "a\r\nb\rc"},
        {"Cyrillic", QStringLiteral("Привет"), QStringLiteral("При\nвет"), QStringLiteral("При\r\nвет")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(applyWidgetEdit(c.oldModel, c.newWidget), c.expected);
    }
}

// toModelSelection takes the widget anchor and caret in either order and returns a model start and
// length.
TEST(TextMapping, SelectionsCountCrLfAsTwo)
{
    // "a", CR LF, "bc": widget "a\nbc".
    const QString model = "a" + CrLf + "bc";
    // Widget 1 maps to model 1 and widget 3, after "b", to model 4, so the length is 3 because the
    // CR LF counts as two.
    ModelSelection s = toModelSelection(model, 3, 1);   // anchor after "b", caret after "a"
    EXPECT_EQ(s.start, 1);
    EXPECT_EQ(s.length, 3);
    // Widget offset 2 is just after the break, so it maps to model offset 3, past the LF.
    s = toModelSelection(model, 2, 2);                  // caret at the start of line 2
    EXPECT_EQ(s.start, 3);
    EXPECT_EQ(s.length, 0);
    s = toModelSelection(model, 0, 4);                  // everything
    EXPECT_EQ(s.start, 0);
    EXPECT_EQ(s.length, 5);
}

// diffLists reports one replacement: where it starts, how many old items go and how many new ones
// come.
TEST(ListDiff, SmallestReplacement)
{
    struct Case { QStringList old, now; int at, removed, inserted; };
    const Case cases[] = {
        {{}, {}, 0, 0, 0},
        {{}, {"a", "b"}, 0, 0, 2},
        {{"a"}, {"a", "b"}, 1, 0, 1},          // added at the end
        {{"a", "c"}, {"a", "b", "c"}, 1, 0, 1}, // inserted in the middle
        {{"a", "b", "c"}, {"a", "c"}, 1, 1, 0}, // removed
        {{"a", "b", "c"}, {"a", "x", "c"}, 1, 1, 1},
        {{"a", "b"}, {}, 0, 2, 0},
        {{"a", "a"}, {"a", "a", "a"}, 2, 0, 1},
        {{"x", "y"}, {"p", "q", "r"}, 0, 2, 3},
    };
    for (const Case& c : cases) {
        const ListEdit e = diffLists(c.old, c.now);
        EXPECT_EQ(e.at, c.at) << c.old.join(",").toStdString() << " -> " << c.now.join(",").toStdString();
        EXPECT_EQ(e.removed, c.removed);
        EXPECT_EQ(e.inserted, c.inserted);
    }
}

// The keypad modifier picks the keypad codes (Key_5 gives 101), shifted symbols give the code of
// the key that carries them (! gives 49), and keys with no code give 0.
TEST(Keys, QtKeysBecomeVirtualKeyCodes)
{
    struct Case { int qt; Qt::KeyboardModifiers mods; int vk; };
    const Case cases[] = {
        {Qt::Key_F1, {}, 112}, {Qt::Key_F5, {}, 116}, {Qt::Key_F9, {}, 120}, {Qt::Key_F10, {}, 121},
        {Qt::Key_F12, {}, 123}, {Qt::Key_Return, {}, 13}, {Qt::Key_Enter, Qt::KeypadModifier, 13},
        {Qt::Key_Escape, {}, 27}, {Qt::Key_Backspace, {}, 8}, {Qt::Key_Tab, {}, 9}, {Qt::Key_Backtab, {}, 9},
        {Qt::Key_Space, {}, 32}, {Qt::Key_PageUp, {}, 33}, {Qt::Key_PageDown, {}, 34}, {Qt::Key_End, {}, 35},
        {Qt::Key_Home, {}, 36}, {Qt::Key_Left, {}, 37}, {Qt::Key_Up, {}, 38}, {Qt::Key_Right, {}, 39},
        {Qt::Key_Down, {}, 40}, {Qt::Key_Insert, {}, 45}, {Qt::Key_Delete, {}, 46},
        {Qt::Key_Shift, {}, 16}, {Qt::Key_Control, {}, 17}, {Qt::Key_Alt, {}, 18}, {Qt::Key_CapsLock, {}, 20},
        {Qt::Key_A, {}, 65}, {Qt::Key_C, Qt::ControlModifier, 67}, {Qt::Key_Z, {}, 90},
        {Qt::Key_0, {}, 48}, {Qt::Key_9, {}, 57}, {Qt::Key_5, Qt::KeypadModifier, 101},
        {Qt::Key_Asterisk, Qt::KeypadModifier, 106}, {Qt::Key_Plus, Qt::KeypadModifier, 107},
        {Qt::Key_Minus, Qt::KeypadModifier, 109}, {Qt::Key_Slash, Qt::KeypadModifier, 111},
        {Qt::Key_Exclam, Qt::ShiftModifier, 49}, {Qt::Key_ParenRight, Qt::ShiftModifier, 48},
        {Qt::Key_Semicolon, {}, 186}, {Qt::Key_Equal, {}, 187}, {Qt::Key_Comma, {}, 188},
        {Qt::Key_Minus, {}, 189}, {Qt::Key_Period, {}, 190}, {Qt::Key_Slash, {}, 191},
        {Qt::Key_QuoteLeft, {}, 192}, {Qt::Key_BracketLeft, {}, 219}, {Qt::Key_Backslash, {}, 220},
        {Qt::Key_BracketRight, {}, 221}, {Qt::Key_Apostrophe, {}, 222},
        // Letters of the Russian layout: the key they share with the Latin layout.
        {0x0419 /* Й */, {}, 81}, {0x0439 /* й */, {}, 81}, {0x0424 /* Ф */, {}, 65},
        {0x042F /* Я */, {}, 90}, {0x0416 /* Ж */, {}, 186}, {0x0401 /* Ё */, {}, 192},
        {0x0411 /* Б */, {}, 188}, {0x042E /* Ю */, {}, 190},
        {Qt::Key_unknown, {}, 0}, {Qt::Key_VolumeUp, {}, 0},
    };
    // The key is printed in hex on failure so the Cyrillic code points in the table can be found.
    for (const Case& c : cases) EXPECT_EQ(virtualKey(c.qt, c.mods), c.vk) << "Qt key 0x" << std::hex << c.qt;
}

// shiftMask sets bit 1 for Shift, 2 for Control and 4 for Alt and ignores Keypad and Meta;
// mouseButton uses 1, 2 and 4, and mouseButtons ORs them, so Left with Right gives 3.
TEST(Keys, ShiftMaskAndMouseButtons)
{
    EXPECT_EQ(shiftMask(Qt::NoModifier), 0);
    EXPECT_EQ(shiftMask(Qt::ShiftModifier), 1);
    EXPECT_EQ(shiftMask(Qt::ControlModifier), 2);
    EXPECT_EQ(shiftMask(Qt::AltModifier), 4);
    EXPECT_EQ(shiftMask(Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier), 7);
    EXPECT_EQ(shiftMask(Qt::KeypadModifier | Qt::MetaModifier), 0);
    EXPECT_EQ(mouseButton(Qt::LeftButton), 1);
    EXPECT_EQ(mouseButton(Qt::RightButton), 2);
    EXPECT_EQ(mouseButton(Qt::MiddleButton), 4);
    EXPECT_EQ(mouseButton(Qt::NoButton), 0);
    EXPECT_EQ(mouseButtons(Qt::LeftButton | Qt::RightButton), 3);
}

// keyAscii turns exactly one character into a one-byte code: Cyrillic letters get the codes in the
// table, a character with no code gives 63, and empty or longer text gives 0. keyAsciiText goes
// back, and 0 gives an empty string.
TEST(Keys, KeyPressCharacterCodes)
{
    EXPECT_EQ(keyAscii("a"), 97);
    EXPECT_EQ(keyAscii("A"), 65);
    EXPECT_EQ(keyAscii("\r"), 13);
    EXPECT_EQ(keyAscii("\b"), 8);
    EXPECT_EQ(keyAscii(QStringLiteral("й")), 233);
    EXPECT_EQ(keyAscii(QStringLiteral("Й")), 201);
    EXPECT_EQ(keyAscii(QStringLiteral("ё")), 184);
    EXPECT_EQ(keyAscii(QStringLiteral("№")), 185);
    EXPECT_EQ(keyAscii(QStringLiteral("中")), 63);
    EXPECT_EQ(keyAscii(""), 0);
    EXPECT_EQ(keyAscii("ab"), 0);
    EXPECT_EQ(keyAsciiText(97), "a");
    EXPECT_EQ(keyAsciiText(233), QStringLiteral("й"));
    EXPECT_EQ(keyAsciiText(0), "");
}

TEST(Keys, TwipsAndPixels)
{
    EXPECT_EQ(toPixels(0), 0);
    EXPECT_EQ(toPixels(15), 1);
    EXPECT_EQ(toPixels(1215), 81);
    EXPECT_EQ(toPixels(7), 0);
    EXPECT_EQ(toPixels(8), 1);
    EXPECT_EQ(toPixels(-200), -13);
    EXPECT_EQ(toTwips(10), 150);
}

TEST(Colors, ModelColoursAreBlueGreenRed)
{
    // The application is set up first because the expected colours below are read from its
    // palette.
    view_test::app();
    EXPECT_FALSE(vbColor(-1).isValid());
    EXPECT_EQ(vbColor(0x0000FF), QColor(255, 0, 0));
    EXPECT_EQ(vbColor(0x00FF00), QColor(0, 255, 0));
    EXPECT_EQ(vbColor(0xFF0000), QColor(0, 0, 255));
    // The low byte is red, the next green and the third blue, so 0x123456 gives red 0x56, green
    // 0x34 and blue 0x12.
    EXPECT_EQ(vbColor(0x123456), QColor(0x56, 0x34, 0x12));
    EXPECT_EQ(vbColor(0), QColor(0, 0, 0));
    // With the high bit set, the low bits pick a palette colour instead (0x0F the button colour,
    // 0x05 the base colour); -1 and values above 24 bits without that bit give an invalid colour.
    EXPECT_EQ(vbColor(0x8000000FLL), QGuiApplication::palette().color(QPalette::Button));
    EXPECT_EQ(vbColor(0x80000005LL), QGuiApplication::palette().color(QPalette::Base));
    EXPECT_FALSE(vbColor(0x1000000).isValid());
}

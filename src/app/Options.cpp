/*
 * Defaults, loading and saving of the options and hot keys, all kept as strings on the main
 * window. LoadOptions copies the file's lines, in a fixed order, into those strings. It then
 * rebuilds the menu captions, turns the key names into codes through KeyNameTable and picks the
 * КОНСТРУКТОР face. ComSaveOptions joins the same strings in the same order and reads the file
 * back, so the load is what applies a save. SetDefaultOptions changes only the names and captions;
 * the key codes stay as they were until the next load.
 */
#include "app/Options.h"

#include "app/Faces.h"
#include "app/FileMessages.h"
#include "app/Form1.h"
#include "platform/Platform.h"
#include "runtime/Log.h"
#include "runtime/Runtime.h"

#include <optional>
#include <utility>

namespace app {

const std::array<KeyName, 33> KeyNameTable = {{
    {u"F1", 112}, {u"F2", 113}, {u"F3", 114}, {u"F4", 115}, {u"F5", 116}, {u"F6", 117},
    {u"F7", 118}, {u"F8", 119}, {u"F9", 120}, {u"F10", 121}, {u"F11", 122}, {u"F12", 123},
    {u"Enter", 13}, {u"CapsLock", 20}, {u"Shift", 16}, {u"Ctrl", 17}, {u"Alt", 18},
    {u"BackSpace", 8}, {u"Insert", 45}, {u"Delete", 46}, {u"Home", 36}, {u"End", 35},
    {u"PageUp", 33}, {u"PageDown", 34}, {u"Пробел", 32}, {u"Вверх", 38}, {u"Вниз", 40},
    {u"Влево", 37}, {u"Вправо", 39}, {u"A", 65}, {u"D", 68}, {u"S", 83}, {u"W", 87},
}};

int KeyCodeOf(const QString& name)
{
    // A linear, case-sensitive search: "f5" does not match "F5" and gives 0.
    for (const KeyName& k : KeyNameTable)
        if (name == QString::fromUtf16(k.name)) return k.code;
    return 0;
}

QString FileDate(const Form1& f) { return f.platform().today().toString(QStringLiteral("MM-dd-yyyy")); }

void SetDefaultOptions(Form1& f)
{
    // Only the names change here: vHotKeys1 … vHotKeysHELP keep their old codes until LoadOptions
    // runs.
    f.sHotKeys1 = QStringLiteral("F5");
    f.sHotKeys2 = QStringLiteral("F6");
    f.sHotKeys3 = QStringLiteral("F7");
    f.sHotKeys4 = QStringLiteral("F8");
    f.sHotKeys5 = QStringLiteral("F9");
    f.sHotKeysHELP = QStringLiteral("F1");
    SetHotKeyCaptions(f);
    f.sDopOption1 = QStringLiteral("YES");
    f.sDopOption2 = QStringLiteral("NO");
    f.sAdressFile.clear();
    f.sDopOption4_1 = QStringLiteral("NO");
    f.sDopOption4_2 = QStringLiteral("YES");
    f.sDopOption3 = QStringLiteral("YES");
    f.sOptionsReserved = QStringLiteral("0");
}

void SetHotKeyCaptions(Form1& f)
{
    const auto caption = [](const char* text, const QString& key) {
        return QString::fromUtf8(text) + QStringLiteral("  (") + key + u')';
    };
    f.HotKeys1.setCaption(caption("Копировать НАЗВАНИЕ", f.sHotKeys1));
    f.HotKeys2.setCaption(caption("Копировать ТЕГИ", f.sHotKeys2));
    f.HotKeys3.setCaption(caption("Копировать КРАТКУЮ НОВОСТЬ", f.sHotKeys3));
    f.HotKeys4.setCaption(caption("Копировать ПОЛНУЮ НОВОСТЬ", f.sHotKeys4));
    f.HotKeys5.setCaption(caption("Копировать ССЫЛКИ", f.sHotKeys5));
    f.Help_Help.setCaption(caption("Инструкция по работе с программой Kipora KR", f.sHotKeysHELP));
}

namespace {

// The face of the КОНСТРУКТОР button: wide faces with sDopOption2 "NO", narrow ones with
// "YES", selected while the site-settings mode is on; any other value leaves it.
void SetConstructorFace(Form1& f)
{
    // Check20 counts as ticked only at value 1; the tick picks the pressed face, otherwise the
    // normal face.
    const bool ticked = f.Check20.value() == 1;
    const forms::PictureSlots* look = nullptr;
    if (f.sDopOption2 == QStringLiteral("NO")) look = &f.Check20;
    else if (f.sDopOption2 == QStringLiteral("YES")) look = &f.ComLOADnews;
    if (look) f.PictCom4[0].setPicture(ticked ? PressedFace(*look) : NormalFace(*look));
}

} // namespace

void LoadOptions(Form1& f)
{
    // Stays empty when the read fails, so the copy below changes nothing.
    QStringList lines;
    try {
        // A change the disk has not taken yet is what the options are.
        const QString path = f.sAdress + OptionsFile;
        const std::optional<QString> waiting = PendingFileText(f, path);
        lines = waiting ? rt::ReadLines(*waiting) : f.platform().readLines(path);
    } catch (const rt::RuntimeError&) {
        // A missing or unreadable file leaves every value as it was.
    }
    QString* const targets[] = {
        &f.vOptionsDate, &f.sHotKeys1, &f.sHotKeys2, &f.sHotKeys3, &f.sHotKeys4, &f.sHotKeys5,
        &f.sHotKeysHELP, &f.sDopOption1, &f.sDopOption2, &f.sAdressFile, &f.sDopOption4_1,
        &f.sDopOption4_2, &f.sDopOption3, &f.sOptionsReserved,
    };
    // A short file fills only its first fields: with 5 lines, vOptionsDate and sHotKeys1 …
    // sHotKeys4 change, and the rest keep their values.
    const int n = std::min(int(lines.size()), int(std::size(targets)));
    for (int i = 0; i < n; ++i) *targets[i] = lines[i];

    SetHotKeyCaptions(f);

    // A name the table does not hold keeps the code that worked before.
    int* const codes[] = {&f.vHotKeys1, &f.vHotKeys2, &f.vHotKeys3, &f.vHotKeys4, &f.vHotKeys5};
    const QString* const names[] = {&f.sHotKeys1, &f.sHotKeys2, &f.sHotKeys3, &f.sHotKeys4, &f.sHotKeys5};
    for (int i = 0; i < 5; ++i)
        if (const int code = KeyCodeOf(*names[i])) *codes[i] = code;
    // The help key's code is kept as decimal text, unlike the five int codes.
    if (const int code = KeyCodeOf(f.sHotKeysHELP)) f.vHotKeysHELP = QString::number(code);

    SetConstructorFace(f);

    // One line more than the program writes: a 15th line of a foreign file replaces line 13.
    if (lines.size() > 14) f.sDopOption3 = lines[14];
}

void ComSaveOptions(Form1& f)
{
    const QString nl = rt::CrLf;
    // The order must match the targets list in LoadOptions line for line. The lines are joined by
    // CrLf with no line break after the last one.
    f.sOptionsText = FileDate(f) + nl + f.sHotKeys1 + nl + f.sHotKeys2 + nl + f.sHotKeys3 + nl +
                     f.sHotKeys4 + nl + f.sHotKeys5 + nl + f.sHotKeysHELP + nl + f.sDopOption1 + nl +
                     f.sDopOption2 + nl + f.sAdressFile + nl + f.sDopOption4_1 + nl + f.sDopOption4_2 +
                     nl + f.sDopOption3 + nl + f.sOptionsReserved;
    try {
        WriteKeptFile(f, f.sAdress + OptionsFile, f.sOptionsText);
    } catch (const rt::RuntimeError&) {
        // The message names the file in the backslash form users see, not the path that was
        // written.
        EndForUnwrittenFile(f, f.sAdress + OptionsFile, QStringLiteral("...DateKP\\Options.kpb"), f.sOptionsText);
    }
    // The read-back refreshes the captions, key codes and constructor face from the values just
    // written, through the same path a start uses.
    LoadOptions(f);
}

} // namespace app

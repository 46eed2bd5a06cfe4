// The options file: its fourteen lines, the optional fifteenth, key names and codes, the
// menu captions, the face of the КОНСТРУКТОР button, and a file that cannot be written.
#include "app/Faces.h"
#include "app/Form1.h"
#include "app/Options.h"
#include "platform/Platform.h"
#include "runtime/Runtime.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

using testing_support::cp1251;

// The window with the options' defaults, its base path on a copy of the package.
struct OptionsWindow : ::testing::Test {
    // Declared before f so that it exists when f is built on its platform; members are built in
    // the order they are declared.
    testing_support::ProgramFolder pf;
    Form1 f{pf.platform()};
    OptionsWindow()
    {
        // The trailing slash lets the options path be formed by appending "DateKP/Options.kpb", as
        // the write-protection test does to name the failing file.
        f.sAdress = pf.path() + u'/';
        app::SetDefaultOptions(f);
    }
    // Lines are joined and ended with CR LF, matching what the save writes.
    void writeOptions(const QStringList& lines) { pf.writeText("DateKP/Options.kpb", lines.join("\r\n") + "\r\n"); }
    static QStringList defaults()
    {
        // The fourteen lines in file order: date, five copy keys, the help key, then the option
        // lines. Index 1 is the title-copy key, index 8 drives the КОНСТРУКТОР face, and index 12
        // is line thirteen.
        return {"12-11-2026", "F5", "F6", "F7", "F8", "F9", "F1", "YES", "NO", "", "NO", "YES", "YES", "0"};
    }
};

TEST_F(OptionsWindow, SaveWritesFourteenLinesWithTodaysDateAndReadsThemBack)
{
    // The save takes the date from the platform and writes it month first: 5 March 2027 becomes
    // "03-05-2027".
    pf.platform().fakeToday = QDate(2027, 3, 5);
    f.sHotKeys1 = "CapsLock";
    f.sHotKeys2 = "Пробел";
    f.sHotKeys3 = "F10";
    f.sHotKeys4 = "A";
    f.sHotKeys5 = "Вправо";
    f.sHotKeysHELP = "F2";
    f.sDopOption1 = "NO";
    f.sDopOption2 = "YES";
    f.sAdressFile = "/home/user/Мои файлы";
    f.sDopOption4_1 = "YES";
    f.sDopOption4_2 = "NO";
    f.sDopOption3 = "NO";
    f.sOptionsReserved = "7";
    app::ComSaveOptions(f);

    EXPECT_EQ(pf.readBytes("DateKP/Options.kpb"),
              cp1251("03-05-2027\r\nCapsLock\r\nПробел\r\nF10\r\nA\r\nВправо\r\nF2\r\nNO\r\nYES\r\n"
                     "/home/user/Мои файлы\r\nYES\r\nNO\r\nNO\r\n7\r\n"));

    // The read-back that follows every write: codes, captions and the face follow at once.
    EXPECT_EQ(f.vOptionsDate, "03-05-2027");
    // Each name maps to its table code: CapsLock 20, Пробел 32, F10 121, A 65, Вправо 39. The help
    // code is kept as text, "113" for F2.
    EXPECT_EQ(f.vHotKeys1, 20);
    EXPECT_EQ(f.vHotKeys2, 32);
    EXPECT_EQ(f.vHotKeys3, 121);
    EXPECT_EQ(f.vHotKeys4, 65);
    EXPECT_EQ(f.vHotKeys5, 39);
    EXPECT_EQ(f.vHotKeysHELP, "113");
    EXPECT_EQ(f.HotKeys2.caption(), "Копировать ТЕГИ  (Пробел)");
    EXPECT_EQ(f.Help_Help.caption(), "Инструкция по работе с программой Kipora KR  (F2)");
    // Line nine is "YES" and Check20 is unset, so the button takes the normal ComLOADnews face.
    EXPECT_EQ(f.PictCom4[0].picture(), app::NormalFace(f.ComLOADnews));

    // Every value survives a reset and a second read.
    app::SetDefaultOptions(f);
    app::LoadOptions(f);
    EXPECT_EQ(f.sHotKeys2, "Пробел");
    EXPECT_EQ(f.sAdressFile, "/home/user/Мои файлы");
    EXPECT_EQ(f.sDopOption1, "NO");
    EXPECT_EQ(f.sDopOption4_1, "YES");
    EXPECT_EQ(f.sDopOption4_2, "NO");
    EXPECT_EQ(f.sDopOption3, "NO");
    EXPECT_EQ(f.sOptionsReserved, "7");
}

TEST_F(OptionsWindow, DefaultsLabelTheMenusBeforeAnyFileIsRead)
{
    EXPECT_EQ(f.HotKeys1.caption(), "Копировать НАЗВАНИЕ  (F5)");
    EXPECT_EQ(f.HotKeys2.caption(), "Копировать ТЕГИ  (F6)");
    EXPECT_EQ(f.HotKeys3.caption(), "Копировать КРАТКУЮ НОВОСТЬ  (F7)");
    EXPECT_EQ(f.HotKeys4.caption(), "Копировать ПОЛНУЮ НОВОСТЬ  (F8)");
    EXPECT_EQ(f.HotKeys5.caption(), "Копировать ССЫЛКИ  (F9)");
    EXPECT_EQ(f.Help_Help.caption(), "Инструкция по работе с программой Kipora KR  (F1)");
    // Captions name the default keys, but the codes stay 0 and empty until a file is read.
    EXPECT_EQ(f.vHotKeys1, 0);
    EXPECT_EQ(f.vHotKeysHELP, "");
}

TEST_F(OptionsWindow, KeyNamesGiveTheirCodes)
{
    // The whole table, in the order the settings page lists it.
    struct Case { const char* name; int code; };
    const Case cases[] = {
        {"F1", 112}, {"F2", 113}, {"F3", 114}, {"F4", 115}, {"F5", 116}, {"F6", 117}, {"F7", 118},
        {"F8", 119}, {"F9", 120}, {"F10", 121}, {"F11", 122}, {"F12", 123}, {"Enter", 13},
        {"CapsLock", 20}, {"Shift", 16}, {"Ctrl", 17}, {"Alt", 18}, {"BackSpace", 8}, {"Insert", 45},
        {"Delete", 46}, {"Home", 36}, {"End", 35}, {"PageUp", 33}, {"PageDown", 34}, {"Пробел", 32},
        {"Вверх", 38}, {"Вниз", 40}, {"Влево", 37}, {"Вправо", 39}, {"A", 65}, {"D", 68}, {"S", 83},
        {"W", 87},
    };
    // A key added to the table fails here until it is also listed in the cases.
    ASSERT_EQ(app::KeyNameTable.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(QString::fromUtf16(app::KeyNameTable[i].name), QString::fromUtf8(cases[i].name)) << i;
        EXPECT_EQ(app::KeyNameTable[i].code, cases[i].code) << cases[i].name;
    }
    for (const Case& c : cases) {
        QStringList lines = defaults();
        lines[1] = QString::fromUtf8(c.name);
        writeOptions(lines);
        // Cleared on each pass so a code left from the previous name cannot pass the check.
        f.vHotKeys1 = 0;
        app::LoadOptions(f);
        EXPECT_EQ(f.vHotKeys1, c.code) << c.name;
        EXPECT_EQ(f.HotKeys1.caption(), "Копировать НАЗВАНИЕ  (" + QString::fromUtf8(c.name) + ")");
    }
}

TEST_F(OptionsWindow, UnknownKeyNameIsShownButKeepsTheCodeThatWorkedBefore)
{
    writeOptions(defaults());
    app::LoadOptions(f);
    ASSERT_EQ(f.vHotKeys1, 116);
    // "f5" shows the lookup is case-sensitive, and "Tab" is not in the table. Both names reach the
    // caption while the code stays 116.
    for (const char* name : {"f5", "Tab"}) {
        QStringList lines = defaults();
        lines[1] = name;
        writeOptions(lines);
        app::LoadOptions(f);
        EXPECT_EQ(f.HotKeys1.caption(), QString("Копировать НАЗВАНИЕ  (") + name + ")");
        EXPECT_EQ(f.vHotKeys1, 116) << name;
    }
    // In a fresh run the code stays empty: the title copy has no key.
    Form1 fresh(pf.platform());
    fresh.sAdress = f.sAdress;
    app::LoadOptions(fresh);
    EXPECT_EQ(fresh.vHotKeys1, 0);
}

TEST_F(OptionsWindow, OneKeyMayServeTwoCommands)
{
    QStringList lines = defaults();
    // The title copy on F1 gives the same 112 as the default help key, and the load accepts it.
    lines[1] = "F1";
    writeOptions(lines);
    app::LoadOptions(f);
    EXPECT_EQ(f.vHotKeys1, 112);
    EXPECT_EQ(f.vHotKeysHELP, "112");
}

TEST_F(OptionsWindow, FifteenthLineReplacesLineThirteenAndIsNotWrittenBack)
{
    QStringList lines = defaults();
    // Line thirteen says YES and a fifteenth line says NO; the fifteenth wins.
    lines[12] = "YES";
    lines << "NO";
    writeOptions(lines);
    app::LoadOptions(f);
    EXPECT_EQ(f.sDopOption3, "NO");

    app::ComSaveOptions(f);
    const QStringList written = rt::ReadLines(pf.readText("DateKP/Options.kpb"));
    // The save writes only fourteen lines. The value taken from line fifteen lands on line
    // thirteen, and the reserved "0" follows it.
    ASSERT_EQ(written.size(), 14);
    EXPECT_EQ(written[12], "NO");
    EXPECT_EQ(written[13], "0");
}

TEST_F(OptionsWindow, ShortFileSetsTheLinesItHas)
{
    // Eight lines: date, five keys, help F12 (123), then line eight. Lines nine onward keep their
    // defaults, such as sDopOption2 "NO", sDopOption4_2 "YES" and reserved "0".
    writeOptions({"01-02-2026", "F2", "F3", "F4", "F10", "F11", "F12", "NO"});
    // The default for line thirteen is "YES", so "NO" surviving the load shows that absent lines
    // are not reset.
    f.sDopOption3 = "NO";   // as if set before: the file has no line for it
    app::LoadOptions(f);
    EXPECT_EQ(f.vOptionsDate, "01-02-2026");
    EXPECT_EQ(f.sHotKeys5, "F11");
    EXPECT_EQ(f.vHotKeysHELP, "123");
    EXPECT_EQ(f.sDopOption1, "NO");
    EXPECT_EQ(f.sDopOption2, "NO");
    EXPECT_EQ(f.sDopOption4_2, "YES");
    EXPECT_EQ(f.sDopOption3, "NO");
    EXPECT_EQ(f.sOptionsReserved, "0");
}

TEST_F(OptionsWindow, MissingFileLeavesTheValuesAndRelabelsFromThem)
{
    // With no file, the stored names stay. The caption and code are rebuilt from them, so 117
    // becomes 123 for F12, and no box is shown.
    pf.remove("DateKP/Options.kpb");
    f.sHotKeys2 = "F12";
    f.vHotKeys2 = 117;
    app::LoadOptions(f);
    EXPECT_EQ(f.sHotKeys2, "F12");
    EXPECT_EQ(f.HotKeys2.caption(), "Копировать ТЕГИ  (F12)");
    EXPECT_EQ(f.vHotKeys2, 123);
    EXPECT_TRUE(pf.platform().boxes.isEmpty());
}

TEST_F(OptionsWindow, ConstructorButtonFaceFollowsTheOptionAndTheSettingsMode)
{
    struct Case { const char* option; int check20; forms::Picture expected; };
    const forms::Picture unchanged = forms::makeFace("marker", 1, 1, forms::FaceKind::Plain);
    // Only exact "YES" or "NO" on line nine changes the face, and Check20 picks between normal and
    // pressed. Any other value, even "yes" or empty, leaves the face as it was.
    const Case cases[] = {
        {"NO", 0, app::NormalFace(f.Check20)},
        {"YES", 0, app::NormalFace(f.ComLOADnews)},
        {"NO", 1, app::PressedFace(f.Check20)},
        {"YES", 1, app::PressedFace(f.ComLOADnews)},
        {"yes", 1, unchanged},
        {"", 0, unchanged},
    };
    // Cleared so that setting the check box runs no handler that could change the face itself.
    f.Check20.Click = nullptr;   // only the state of the check box matters here
    for (const Case& c : cases) {
        QStringList lines = defaults();
        lines[8] = c.option;
        writeOptions(lines);
        f.Check20.setValue(c.check20);
        // The marker is set before each load so that a face left untouched can be told apart.
        f.PictCom4[0].setPicture(unchanged);
        app::LoadOptions(f);
        EXPECT_EQ(f.PictCom4[0].picture(), c.expected) << c.option << " " << c.check20;
    }
}

TEST_F(OptionsWindow, WriteProtectedFileEndsTheProgramAfterItsMessage)
{
    // Unlike a failed news save, a failed options write ends the program after one OK-only
    // critical box. The box shows the path shortened and with a backslash.
    pf.platform().failingWrites.insert(f.sAdress + "DateKP/Options.kpb");
    EXPECT_THROW(app::ComSaveOptions(f), platform::ProgramEnded);
    ASSERT_EQ(pf.platform().boxes.size(), 1);
    const auto& box = pf.platform().boxes[0];
    EXPECT_EQ(box.text, "ВНИМАНИЕ!!!\r\n\r\nФайл: [...DateKP\\Options.kpb]\r\nповреждён или защищён от записи.");
    EXPECT_EQ(box.title, "Kipora KR v 2.7.1 - Критическая ошибка");
    EXPECT_EQ(box.icon(), rt::vbCritical);
    EXPECT_EQ(box.buttons(), rt::vbOKOnly);
}

} // namespace

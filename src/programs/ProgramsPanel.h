#pragma once
// The programs panel of the "ПРОГРАММЫ" page: 48 launch buttons (slots 0 … 23 programs,
// 24 … 47 web pages) kept in DateKP/Programs.kpb, five lines a slot: target, picture name,
// caption, tooltip, shown flag. The controls are the only copy of a slot while the program
// runs: target ComProgS(i).ToolTipText, picture name CheckProg(i).Caption, caption and
// tooltip on ComProg(i), shown flag CheckProg(i).Value.
#include <QString>

class Form1;
class Form3;

namespace programs {

constexpr int SlotCount = 48;
constexpr int FirstWebSlot = 24;

// The titles of the four groups, in panel order (the captions of LabProg(0) … (3)).
inline const QString GroupTitles[] = {
    QStringLiteral("Программы"), QStringLiteral("Менеджеры закачек и загрузок"),
    QStringLiteral("Фотохостинги"), QStringLiteral("Файлообменники"),
};

// A picture name that stands for no picture: empty, "SOFT_(Нет)" or "FO_(Нет)" (exactly).
bool IsNoPicture(const QString& pictureName);

// ComSavePROG: rewrites the programs file from the 48 slots; a failure shows numbered
// error 20 and leaves the slots as they are.
void ComSavePROG(Form1& f);

// Fills the 48 slots from the programs file. Each step stands alone: one that fails (a short
// file, a missing picture, a flag that is no number) is skipped silently.
void ReadProgramsFile(Form1& f);

// ComPROGpanel: builds the panel afresh on its grid, reads the file and, out of edit mode,
// hides the editing controls and the unshown slots and packs each row's shown slots to the
// left. An error while creating the controls shows numbered error 18 and ends the build.
void ComPROGpanel(Form1& f);

// A click on launch button i: starts the slot's program, or opens its web address, and
// minimises the window; a slot that cannot be started opens in edit mode in the editor.
void ComProg_Click(Form1& f, int i);
// Every change of the edit mode saves the slots and rebuilds the panel.
void Check21_Click(Form1& f);
// The panel head: (0) edit mode on/off, (1) the programs' download page.
void PictCom7_MouseDown(Form1& f, int index);
// The "..." button of slot i: opens the button editor page of Form3 for it (modal).
void ComProgS_Click(Form1& f, int i);

// The design of the slot controls and the panel's handlers.
void wire(Form1& f);

} // namespace programs

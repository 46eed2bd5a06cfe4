#pragma once
// The multi-page dialog Form3: its load (which builds every page afresh on each opening), the
// description and about pages, and the settings page.
#include <QString>

class Form1;
class Form3;

namespace app {

// The load handler: size, page frames, the picture buttons of every page, the description
// text and the key lists of the settings page.
void Form3_Load(Form3& d);

// The texts of the description and about pages.
QString DescriptionText(const Form1& f);
QString AboutText(const Form1& f);

// The help menu's "Описание" and "О программе".
void Help_Instruction_Click(Form1& f);
void Help_O_Click(Form1& f);

// The settings page: opening it (Command4), OK (Form3.Command14) and the two help buttons.
void Command4_Click(Form1& f);
void Form3_Command14_Click(Form3& d);
void Form3_Command15_Click(Form3& d);
void Form3_Command21_Click(Form3& d);
// Empties the six key lists and fills them with the key-name table.
void FillKeyLists(Form3& d);

// Connects the dialog's own controls (called by Form3's constructor).
void wireForm3(Form3& d);

} // namespace app

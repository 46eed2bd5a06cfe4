#pragma once
// The site-adding dialog, which also edits the list of file hosts. The opener's caption
// suffix chooses the job: " - Добавление сайтов" or " - Редактирование списка ФО".
#include "forms/Form.h"

class Form1;

class Form5 : public forms::Form {
public:
    Form5(platform::Platform& platform, Form1& main);
    ~Form5() override;
    Form1& main;

    forms::TextBox Text1{*this, "Text1"};          // the user's lines
    forms::Label Label2{*this, "Label2"};          // the two-line hint
    forms::Label Label3{*this, "Label3"};          // "ВНИМАНИЕ!!!"
    forms::ControlArray<forms::PictureBox> Pict5Com{*this, "Pict5Com"};  // (0) cancel, (1) OK
    forms::CommandButton Command1{*this, "Command1"};   // cancel (holds its faces)
    forms::CommandButton Command2{*this, "Command2"};   // OK (holds its faces)
    forms::PictureBox Label1{*this, "Label1"};     // frame of the progress bar
    forms::PictureBox Command3{*this, "Command3"}; // the progress bar
    forms::ListBox List1{*this, "List1"};          // start positions of the lines
    forms::ListBox List2{*this, "List2"};          // host names still to add
    forms::Timer Timer1{*this, "Timer1"};          // adds one site per tick

    // The adding: the next name of List2, the rows added, List7's last position before.
    int NextName = 0;
    int AddedCount = 0;
    int LastWorkingRow = -1;
    int vHoverCode = -1;   // the picture button under the mouse (its index); -1 none
};

#pragma once
// The progress window that runs the long jobs one item per timer tick (category preparation,
// and later the web checks). Each job keeps its members in its own section.
#include "forms/Form.h"

class Form1;

class Form6 : public forms::Form {
public:
    Form6(platform::Platform& platform, Form1& main);
    ~Form6() override;
    Form1& main;
    using Label = forms::Label;
    using ListBox = forms::ListBox;
    using CommandButton = forms::CommandButton;
    using PictureBox = forms::PictureBox;
    using Timer = forms::Timer;

    // ==== web: the window and its shared controls =========================================
    // Places as designed (twips); loading the window sizes it 5580 x 1860 and each job lays it
    // out for itself before it is shown.
    Label Label2{*this, "Label2"};             // status text
    Label Label3{*this, "Label3"};             // delay display
    PictureBox Label1{*this, "Label1"};        // progress track: its width is the full width
    PictureBox Command1{*this, "Command1"};    // progress bar lying over the track
    CommandButton Command2{*this, "Command2"}; // Cancel / Back (hidden: Pict6Com(0) stands for it)
    forms::ControlArray<PictureBox> Pict6Com{*this, "Pict6Com"};   // (0) the face of Command2
    ListBox List1{*this, "List1"};             // link check results; work list of the jobs
    ListBox List2{*this, "List2"};             // work list
    ListBox List3{*this, "List3"};             // work list: the links to check
    forms::FileList File1{*this, "File1"};     // the news files
    // The jobs' drivers, 100 ms each, off until a job starts one.
    Timer Timer1{*this, "Timer1"};
    Timer Timer2{*this, "Timer2"};
    Timer Timer3{*this, "Timer3"};
    Timer Timer4{*this, "Timer4"};
    // ==== end web ========================================================================

    // ==== news: category preparation =====================================================
    CommandButton ComGenCategory{*this, "ComGenCategory"};  // starts the job (hidden)
    int ScanIndex = 0;                         // File1 row the next tick handles
    // ==== end news =======================================================================
};

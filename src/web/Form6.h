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
    forms::TextBox Text1{*this, "Text1"};      // the last fetched page (below the visible area)
    CommandButton ComVardel{*this, "ComVardel"};    // starts the add-news path detection (hidden)
    CommandButton ComAddLink{*this, "ComAddLink"};  // starts the link check (hidden)
    // The test panel: fetch an address and search in the page (hidden; nothing shows it).
    forms::Frame Frame1{*this, "Frame1"};
    forms::TextBox Text2{*this, "Text2"};      // text to find
    CommandButton Command4{*this, "Command4"}; // "ПОИСК"
    CommandButton Command3{*this, "Command3"}; // "GO"
    forms::TextBox Text3{*this, "Text3"};      // address to fetch
    int vFindStart = 1;                        // where the next search starts (1-based)
    int vFindPos = 0;                          // the last find; 0 when it found nothing
    // Add-news path detection: the Combo1 item under test and the page it gave.
    int vPathIndex = 2;
    QString sCandidatePage;
    // Link check.
    int vLinkIndex = -1;                       // List3 row under test; -100 after Cancel
    int vWorkingCount = 0, vBrokenCount = 0, vNoConnectCount = 0;
    int vCheckStage = 0;
    int vWaitSeconds = 0;                      // clock seconds the current link has taken
    QString vLastTime;                         // time of day Timer4 last counted
    // ==== end web ========================================================================

    // ==== news: category preparation =====================================================
    CommandButton ComGenCategory{*this, "ComGenCategory"};  // starts the job (hidden)
    int ScanIndex = 0;                         // File1 row the next tick handles
    int ScanSliceMs = 20;                      // a tick handles files for this long (one at least)
    // ==== end news =======================================================================

    // ==== ui: picture button ===============================================================
    int vHoverCode = -1;   // the picture button under the mouse (its index); -1 none
    // ==== end ui =========================================================================
};

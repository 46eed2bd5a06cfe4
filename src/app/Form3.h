#pragma once
// The multi-page dialog: one window whose page is chosen by the caption its opener sets
// (examples, settings, site settings, program button, description, about, colour, spoiler).
// It reads and writes the main window directly. Each subsystem keeps its page's members in
// its own section below and wires them in its wireForm3 function.
#include "forms/Form.h"

class Form1;

class Form3 : public forms::Form {
public:
    Form3(platform::Platform& platform, Form1& main);
    ~Form3() override;

    Form1& main;
    using TextBox = forms::TextBox;
    using Label = forms::Label;
    using ListBox = forms::ListBox;
    using ComboBox = forms::ComboBox;
    using CheckBox = forms::CheckBox;
    using OptionButton = forms::OptionButton;
    using CommandButton = forms::CommandButton;
    using PictureBox = forms::PictureBox;
    using Frame = forms::Frame;
    using Timer = forms::Timer;
    template <class T> using Array = forms::ControlArray<T>;

    // ==== app: frame of the dialog, settings, description and about pages ================
    // The page frames (each page shows one; the about page none).
    Frame Frame1{*this, "Frame1"};         // settings
    Frame Frame2{*this, "Frame2"};         // site information
    Frame Frame3{*this, "Frame3"};         // description
    Frame Frame4{*this, "Frame4"};         // examples
    Frame Frame6{*this, "Frame6"};         // button editor
    // Picture buttons of the pages (element 0 of each is the design's; the load creates the
    // rest). Their twins hold the faces: normal = Picture, hover = DownPicture, pressed =
    // DisabledPicture (app/Faces.h); the owner of each page wires its twins' Click.
    Array<PictureBox> Pict3Com{*this, "Pict3Com"};     // (0) close, (2) web site
    Array<PictureBox> Pict3Com1{*this, "Pict3Com1"};   // (0) forum (description page)
    Array<PictureBox> Pict3Com2{*this, "Pict3Com2"};   // examples (0) … (5)
    Array<PictureBox> Pict3Com3{*this, "Pict3Com3"};   // settings: OK, two "?", caption picture
    Array<PictureBox> Pict3Com4{*this, "Pict3Com4"};   // button editor
    Array<PictureBox> Pict3Com7{*this, "Pict3Com7"};   // site information: OK
    CommandButton Command1{*this, "Command1"};     // opens the program's web site
    CommandButton Command2{*this, "Command2"};     // close
    CommandButton Command5{*this, "Command5"};     // opens the program's forum
    CommandButton Command6{*this, "Command6"};     // example: film
    CommandButton Command7{*this, "Command7"};     // example: short video
    CommandButton Command8{*this, "Command8"};     // example: big game
    CommandButton Command9{*this, "Command9"};     // example: mini game
    CommandButton Command10{*this, "Command10"};   // example: program
    CommandButton Command11{*this, "Command11"};   // example: music
    CommandButton Command12{*this, "Command12"};   // site information: OK
    CommandButton Command14{*this, "Command14"};   // settings: OK
    CommandButton Command15{*this, "Command15"};   // settings: help on option 2
    CommandButton Command21{*this, "Command21"};   // settings: help on option 3
    CommandButton Command16{*this, "Command16"};   // button editor: choose a program
    CommandButton Command17{*this, "Command17"};   // button editor: delete the picture
    CommandButton Command18{*this, "Command18"};   // button editor: load a picture
    CommandButton Command20{*this, "Command20"};   // button editor: apply
    CommandButton ComLoadFO{*this, "ComLoadFO"};   // picture store: web-slot background
    CommandButton ComLoadSoft{*this, "ComLoadSoft"};  // picture store: greyed delete button
    // Settings page.
    PictureBox Picture1{*this, "Picture1"};        // captions, headings and dot leaders
    ComboBox Combo1{*this, "Combo1"};              // key of "Копировать НАЗВАНИЕ"
    ComboBox Combo2{*this, "Combo2"};              // key of "Копировать ТЕГИ"
    ComboBox Combo3{*this, "Combo3"};              // key of "Копировать КРАТКУЮ НОВОСТЬ"
    ComboBox Combo4{*this, "Combo4"};              // key of "Копировать ПОЛНУЮ НОВОСТЬ"
    ComboBox Combo5{*this, "Combo5"};              // key of "Копировать ССЫЛКИ"
    ComboBox Combo6{*this, "Combo6"};              // key of help
    CheckBox Check1{*this, "Check1"};              // copy the title when a site is opened
    CheckBox Check2{*this, "Check2"};              // show the "В БЛОКНОТЕ" button
    CheckBox Check3{*this, "Check3"};              // automatic spacing
    Array<Label> LabSettings{*this, "LabSettings"};  // captions of the rows and the headings
    // Description and about pages.
    forms::Image Image2{*this, "Image2"};                 // description picture
    Label Label4{*this, "Label4"};                 // description text
    forms::Image Image1{*this, "Image1"};                 // about picture
    Label Label1{*this, "Label1"};                 // about text
    // Button editor boxes that the load places.
    TextBox Text1{*this, "Text1"};                 // address (web slots)
    Label Label9{*this, "Label9"};                 // program path (program slots)
    ComboBox Combo7{*this, "Combo7"};              // picture list
    // ==== end app ========================================================================

    // ==== sitebase: site information page =================================================
    // Four labelled frames on Frame2, one list each (the lists are filled by the load).
    Frame FrameEngine{*this, "FrameEngine"};       // "Движок сайта:"
    Frame FramePath{*this, "FramePath"};           // "Путь добавления новостей:"
    Frame FrameSiteState{*this, "FrameSiteState"}; // "Статус сайта:"
    Frame FrameUserState{*this, "FrameUserState"}; // "Ваш статус на сайте:"
    ComboBox Combo8{*this, "Combo8"};              // engine: "-", "DLE", "UCOZ", "Другой"
    ComboBox Combo9{*this, "Combo9"};              // add-news path (a copy of the main Combo1)
    ComboBox Combo10{*this, "Combo10"};            // the site's state for the current news
    ComboBox Combo11{*this, "Combo11"};            // the user's standing on the site
    // ==== end sitebase ===================================================================

    // ==== news: examples page ============================================================
    // ==== end news =======================================================================

    // ==== texttools: colour and spoiler pages ============================================
    Frame Frame12{*this, "Frame12"};             // colour page
    Frame Frame13{*this, "Frame13"};             // spoiler page
    Array<PictureBox> Pict3Com5{*this, "Pict3Com5"};   // colour buttons 0 … 5
    Array<PictureBox> Pict3Com6{*this, "Pict3Com6"};   // spoiler buttons 0 … 5
    // Hidden twins of the colour buttons (their clicks wrap; they hold the faces).
    CommandButton Command22{*this, "Command22"};  // red
    CommandButton Command23{*this, "Command23"};  // blue
    CommandButton Command24{*this, "Command24"};  // purple
    CommandButton Command25{*this, "Command25"};  // yellow
    CommandButton Command28{*this, "Command28"};  // orange
    CommandButton Command27{*this, "Command27"};  // green
    // Hidden twins of the spoiler buttons.
    CommandButton Command29{*this, "Command29"};  // [spoiler]
    CommandButton Command31{*this, "Command31"};  // =Скриншоты
    CommandButton Command32{*this, "Command32"};  // =Ссылки
    CommandButton Command33{*this, "Command33"};  // =Трэклист
    CommandButton Command34{*this, "Command34"};  // =Картинки
    CommandButton Command35{*this, "Command35"};  // =Скачать
    // ==== end texttools ==================================================================

    // ==== programs: button editor page ===================================================
    forms::Image Image3{*this, "Image3"};          // loads the selected picture
    CommandButton ComProg0{*this, "ComProg0"};     // preview of the slot's launch button
    TextBox Text2{*this, "Text2"};                 // caption
    TextBox Text3{*this, "Text3"};                 // tooltip
    // The captions of the page's four fields, drawn on the page pictures: (0) … (3) on the
    // program page's Pict3Com4(4), (4) … (7) on the web page's Pict3Com4(5).
    Array<Label> LabSlot{*this, "LabSlot"};
    QString SelectedPicturePath;                   // full path of the selected picture
    // ==== end programs ===================================================================

    // ==== ui: picture buttons of the dialog ==============================================
    int vHoverCode = -1;   // the picture button under the mouse (array × 100 + index); -1 none
    // ==== end ui =========================================================================
};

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
    // ==== end app ========================================================================

    // ==== sitebase: site information page =================================================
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
    // ==== end programs ===================================================================

    // ==== ui: picture buttons of the dialog ==============================================
    // ==== end ui =========================================================================
};

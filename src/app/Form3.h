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
    // ==== end texttools ==================================================================

    // ==== programs: button editor page ===================================================
    // ==== end programs ===================================================================

    // ==== ui: picture buttons of the dialog ==============================================
    // ==== end ui =========================================================================
};

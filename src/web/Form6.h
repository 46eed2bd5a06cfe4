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

    // ==== web: the window and its shared controls =========================================
    // ==== end web ========================================================================

    // ==== news: category preparation =====================================================
    // ==== end news =======================================================================
};

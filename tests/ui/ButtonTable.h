#pragma once
// Rows of the picture-button tests: one button with the twin whose faces it shows, and the
// main window after start-up.
#include "app/Faces.h"
#include "app/Form1.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace button_table {

using Bar = forms::ControlArray<forms::PictureBox>;

struct Button {
    const char* what;
    Bar* bar;
    int index;
    int code;
    const forms::PictureSlots* twin;
};

// A mouse movement (with the right button held, which no handler looks at) and a release.
inline void move(Bar& bar, int i) { bar[i].MouseMove(2, 0, 0, 0); }
inline void up(Bar& bar, int i, int button = 1) { bar[i].MouseUp(button, 0, 0, 0); }

class MainWindow : public ::testing::Test {
protected:
    testing_support::ProgramFolder pf;
    Form1 f{pf.platform()};
    void SetUp() override
    {
        f.Load();
        ASSERT_TRUE(f.PictCom7.exists(5)) << "start-up did not build the picture bars";
    }
};

} // namespace button_table

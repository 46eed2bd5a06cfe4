#pragma once
// A window of two boxes shown by the view, a one-line Text1 and a multi-line Text2: the tests
// of what gets into a box (pastes, drops) and of what undo takes back.
#include "ViewTestSupport.h"

#include "fake/FakePlatform.h"
#include "forms/Controls.h"
#include "forms/Form.h"
#include "forms/FormHost.h"
#include "view/QtHost.h"

#include <gtest/gtest.h>
#include <memory>

namespace view_test {

class TwoBoxForm : public forms::Form {
public:
    explicit TwoBoxForm(platform::Platform& p) : Form(p, QStringLiteral("BoxForm"))
    {
        move(300, 450, 9120, 7695);
        Text1.move(150, 150, 6000, 300);
        Text2.multiLine = true;
        Text2.scrollBars = 2;
        Text2.move(150, 600, 6000, 3000);
    }
    forms::TextBox Text1{*this, "Text1"};
    forms::TextBox Text2{*this, "Text2"};
};

class TwoBoxes : public ::testing::Test {
protected:
    TwoBoxes()
    {
        app();
        forms::setFormHost(platform, &host);
        form = std::make_unique<TwoBoxForm>(platform);
    }
    ~TwoBoxes() override
    {
        form.reset();
        settle();
    }
    platform::FakePlatform platform;
    view::QtHost host{platform};
    std::unique_ptr<TwoBoxForm> form;
};

} // namespace view_test

#pragma once
// The site-adding dialog, which also edits the list of file hosts.
#include "forms/Form.h"

class Form1;

class Form5 : public forms::Form {
public:
    Form5(platform::Platform& platform, Form1& main);
    ~Form5() override;
    Form1& main;
};

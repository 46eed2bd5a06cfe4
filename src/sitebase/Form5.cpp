#include "sitebase/Form5.h"

#include "app/Form1.h"

Form5::Form5(platform::Platform& platform, Form1& mainForm)
    : forms::Form(platform, QStringLiteral("Form5")), main(mainForm) {}

Form5::~Form5() = default;

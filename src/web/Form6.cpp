#include "web/Form6.h"

#include "app/Form1.h"

Form6::Form6(platform::Platform& platform, Form1& mainForm)
    : forms::Form(platform, QStringLiteral("Form6")), main(mainForm) {}

Form6::~Form6() = default;

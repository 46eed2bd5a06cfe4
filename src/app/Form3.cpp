#include "app/Form3.h"

#include "app/Form1.h"

Form3::Form3(platform::Platform& platform, Form1& mainForm)
    : forms::Form(platform, QStringLiteral("Form3")), main(mainForm)
{
    // Each subsystem connects its page here.
}

Form3::~Form3() = default;

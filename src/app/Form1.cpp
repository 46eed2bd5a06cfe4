#include "app/Form1.h"

#include "app/Shell.h"

Form1::Form1(platform::Platform& platform) : forms::Form(platform, QStringLiteral("Form1"))
{
    setCaption(app::MainCaption);
    keyPreview = true;
    app::wire(*this);
}

Form1::~Form1() = default;

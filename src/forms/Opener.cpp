/*
 * Opens a target through the platform and tells of a failure in one box, after bringing the window
 * forward. A failure the platform reports at once is told inside openFor. One reported later
 * through the callback is put off with runWhenIdle until no handler runs.
 */
#include "forms/Opener.h"

#include "forms/Form.h"
#include "forms/FormHost.h"
#include "platform/Platform.h"
#include "runtime/Runtime.h"

namespace forms {

namespace {

void tellNotOpened(Form& window, Opened what, const QString& target, const QString& title)
{
    bringForward(window);
    window.platform().msgBox(notOpenedText(what, target), rt::vbOKOnly + rt::vbExclamation, title);
}

} // namespace

QString notOpenedText(Opened what, const QString& target)
{
    return (what == Opened::File ? QStringLiteral("Не удалось открыть файл в блокноте:")
                                 : QStringLiteral("Не удалось открыть страницу в веб-браузере:")) +
           rt::CrLf + target;
}

bool openFor(Form& window, const QString& target, Opened what, const QString& title)
{
    if (target.isEmpty()) return true;
    Form* w = &window;
    // Captures a pointer and copies, not the caller's references, because the callback may run
    // after openFor has returned; this relies on the window outliving every opener.
    auto failedLater = [w, what, target, title] {
        runWhenIdle(*w, [w, what, target, title] { tellNotOpened(*w, what, target, title); });
    };
    if (window.platform().openPage(target, failedLater)) return true;
    tellNotOpened(window, what, target, title);
    return false;
}

} // namespace forms

/*
 * Shows a numbered error as a critical OK-only box titled with the form's caption.
 */
#include "forms/ErrorBox.h"

#include "forms/Form.h"
#include "platform/Platform.h"
#include "runtime/Runtime.h"

namespace forms {

void showNumberedError(const Form& window, int number, const char* procedure)
{
    // Passing procedure on keeps the caller's name; leaving it defaulted here would record this
    // function instead.
    showNumberedError(window, QString::number(number), procedure);
}

void showNumberedError(const Form& window, const QString& number, const char* procedure)
{
    window.platform().msgBox(rt::numberedErrorText(number, procedure), rt::vbOKOnly + rt::vbCritical,
                             window.caption() + QStringLiteral(" - Критическая ошибка"));
}

} // namespace forms

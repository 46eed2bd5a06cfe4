#pragma once
// The box a numbered error handler shows.
#include <QString>

namespace forms {

class Form;

// "Произошла ошибка № N" with the critical icon and an OK button, titled with the window's
// caption and " - Критическая ошибка". The box keeps only the number: the log (kipora.errors)
// says, as a warning, which procedure showed it (the caller unless given) and the error being
// handled, its number and detail, when it is called inside the handler's catch.
void showNumberedError(const Form& window, int number, const char* procedure = __builtin_FUNCTION());
void showNumberedError(const Form& window, const QString& number, const char* procedure = __builtin_FUNCTION());

} // namespace forms

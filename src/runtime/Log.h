#pragma once
// The program's logging categories. Everything goes to stderr through Qt's message handler:
// warnings (a failed write, read or fetch, a numbered error box and its reason) are on by
// default; debug detail is off and turned on per category, e.g.
//   QT_LOGGING_RULES="kipora.*.debug=true" KiporaKR
#include <QLoggingCategory>

namespace rt {

Q_DECLARE_LOGGING_CATEGORY(lcFiles)    // kipora.files: data files read, written, copied
Q_DECLARE_LOGGING_CATEGORY(lcWeb)      // kipora.web: the HTTP page client
Q_DECLARE_LOGGING_CATEGORY(lcShell)    // kipora.shell: pages and documents handed to the desktop
Q_DECLARE_LOGGING_CATEGORY(lcErrors)   // kipora.errors: why a numbered error box was shown

// The system's text for an errno value ("No space left on device").
QString systemErrorText(int errnoValue);

} // namespace rt

/*
 * Defines the four logging categories, each showing info and higher by default, and turns an errno
 * value into the system's message text.
 */
#include "runtime/Log.h"

#include <cstring>

namespace rt {

Q_LOGGING_CATEGORY(lcFiles, "kipora.files", QtInfoMsg)
Q_LOGGING_CATEGORY(lcWeb, "kipora.web", QtInfoMsg)
Q_LOGGING_CATEGORY(lcShell, "kipora.shell", QtInfoMsg)
Q_LOGGING_CATEGORY(lcErrors, "kipora.errors", QtInfoMsg)

QString systemErrorText(int errnoValue) { return QString::fromLocal8Bit(std::strerror(errnoValue)); }

} // namespace rt

/*
 * Installs a process-wide Qt message handler that appends every message, with its category, to a
 * file-level list. The list and the saved handler are globals, so only one capture may live at a
 * time.
 */
#include "support/LogCapture.h"

#include <QMessageLogContext>

namespace testing_support {

namespace {

QList<LogCapture::Line> captured;
QtMessageHandler previous = nullptr;

void keep(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    // A message without a category is stored with an empty one.
    captured.append({type, QString::fromUtf8(context.category ? context.category : ""), message});
}

} // namespace

LogCapture::LogCapture()
{
    captured.clear();
    // keep never calls the previous handler, so captured messages are not printed.
    previous = qInstallMessageHandler(keep);
}

LogCapture::~LogCapture()
{
    qInstallMessageHandler(previous);
    captured.clear();
}

const QList<LogCapture::Line>& LogCapture::lines() const { return captured; }

QStringList LogCapture::warnings(const QString& category) const
{
    QStringList out;
    for (const Line& l : captured)
        if (l.type == QtWarningMsg && l.category == category) out.append(l.message);
    return out;
}

QString LogCapture::all() const
{
    QString out;
    for (const Line& l : captured) out += l.category + QStringLiteral(": ") + l.message + u'\n';
    return out;
}

} // namespace testing_support

#pragma once
// Catches what the program logs while it lives (every category, every level it has enabled),
// so that a test can look for a failure's reason in it. One at a time.
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace testing_support {

class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    struct Line {
        QtMsgType type;
        QString category;
        QString message;
    };
    const QList<Line>& lines() const;
    // The warnings of a category, each as its message.
    QStringList warnings(const QString& category) const;
    // Every line as "category: message", for a failure's text.
    QString all() const;
};

} // namespace testing_support

#pragma once
// What the writers' tests look at on the real file system.
#include <QDir>
#include <QFile>
#include <QStringList>

namespace platform_test {

inline QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// Every entry of the folder (hidden ones too) but a full disk's filler: a leftover temporary
// file shows here.
inline QStringList entries(const QString& folder)
{
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    names.removeAll(QStringLiteral(".filler"));
    return names;
}

} // namespace platform_test

#pragma once
// The shell for tests: special folders and environment variables are plain maps, drives a
// list, and shortcuts are recorded instead of written (or refused, to test failures).
#include "platform/Shell.h"

#include <QMap>
#include <QVector>

namespace platform {

struct SavedShortcut {
    QString path;
    Shortcut shortcut;
};

class FakeShell : public Shell {
public:
    QMap<QString, QString> folders;      // special folder name -> path
    QMap<QString, QString> environment;
    QStringList driveRoots;              // what drives() answers
    QVector<SavedShortcut> saved;
    bool shortcutsFail = false;          // saveShortcut raises error 75

    QString specialFolder(const QString& name) override;
    QString environmentVariable(const QString& name) override { return environment.value(name); }
    QStringList drives() override { return driveRoots; }
    void saveShortcut(const QString& path, const Shortcut& shortcut) override;
};

} // namespace platform

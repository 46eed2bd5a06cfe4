#pragma once
// The user's shell as an installer needs it: special folders, environment variables, the
// drives a folder can be chosen on, and shortcuts. On this system a shortcut is a
// freedesktop launcher file ("<name>.desktop"); special folders come from Qt's standard
// locations. The tests put a scriptable stand-in in its place.
#include <QString>
#include <QStringList>

namespace platform {

struct Shortcut {
    int windowStyle = 1;          // 1 normal, 3 maximised, 7 minimised
    QString hotKey;
    QString targetPath;           // the program it starts
    QString iconLocation;
    QString description;
    QString workingDirectory;
    QString windowClass;          // the class of the window the program opens ("" unknown)
    QString categories;           // menu categories, each ended by ";" ("" none)
};

class Shell {
public:
    virtual ~Shell() = default;
    // The full path of a special folder by its name ("Desktop", "Programs", "StartMenu",
    // "StartUp"); raises run-time error 5 for a name the shell does not know. Here the menu
    // folders are made when missing, while a user without a desktop folder has no "Desktop"
    // (error 76).
    virtual QString specialFolder(const QString& name) = 0;
    // An environment variable's value, "" when unset.
    virtual QString environmentVariable(const QString& name) = 0;
    // Roots of the drives a folder can be chosen on, the current one first (here: the
    // user's home folder, then the file-system root); none ends in "/" except "/" itself.
    virtual QStringList drives() = 0;
    // Saves the shortcut at path (without extension: the shell adds its own); raises
    // run-time error 75 when it cannot be written.
    virtual void saveShortcut(const QString& path, const Shortcut& shortcut) = 0;
};

class QtShell : public Shell {
public:
    QString specialFolder(const QString& name) override;
    QString environmentVariable(const QString& name) override;
    QStringList drives() override;
    void saveShortcut(const QString& path, const Shortcut& shortcut) override;
};

// The file extension of a saved shortcut (".desktop").
QString shortcutExtension();
// The launcher file's text for a shortcut: the target and working folder are quoted for the
// launcher's command line, so no character of a path can turn into a command of its own. A
// target with "%" is started through env: GLib looks the command up with its "%%" unescaped
// and refuses the launcher, while an argument's "%%" reaches the program as "%".
QString desktopLauncherText(const QString& name, const Shortcut& shortcut);
// Writes path + shortcutExtension() (UTF-8, whole or nothing) and marks it executable, as
// desktops require of launchers they are to trust.
void writeDesktopLauncher(const QString& path, const Shortcut& shortcut);

} // namespace platform

#include "platform/Shell.h"
#include "platform/Platform.h"

#include "runtime/Runtime.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace platform {

namespace {

// A value of a launcher file's key: backslashes and line breaks escaped.
QString keyValue(const QString& s)
{
    QString out;
    for (QChar c : s) {
        if (c == u'\\') out += QStringLiteral("\\\\");
        else if (c == u'\n') out += QStringLiteral("\\n");
        else if (c == u'\r') out += QStringLiteral("\\r");
        else if (c == u'\t') out += QStringLiteral("\\t");
        else out += c;
    }
    return out;
}

// One argument of the Exec key: double-quoted with the characters that the launcher's
// command line treats specially escaped, and "%" doubled (field codes).
QString execArgument(const QString& s)
{
    QString quoted = QStringLiteral("\"");
    for (QChar c : s) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\') quoted += u'\\';
        if (c == u'%') quoted += u'%';
        quoted += c;
    }
    quoted += u'"';
    return keyValue(quoted);
}

} // namespace

QString shortcutExtension() { return QStringLiteral(".desktop"); }

QString desktopLauncherText(const QString& name, const Shortcut& s)
{
    QString t = QStringLiteral("[Desktop Entry]\nType=Application\n");
    t += QStringLiteral("Name=") + keyValue(name) + u'\n';
    if (!s.description.isEmpty()) t += QStringLiteral("Comment=") + keyValue(s.description) + u'\n';
    t += QStringLiteral("Exec=") + (s.targetPath.contains(u'%') ? QStringLiteral("env ") : QString())
        + execArgument(s.targetPath) + u'\n';
    if (!s.iconLocation.isEmpty()) t += QStringLiteral("Icon=") + keyValue(s.iconLocation) + u'\n';
    if (!s.workingDirectory.isEmpty()) t += QStringLiteral("Path=") + keyValue(s.workingDirectory) + u'\n';
    t += QStringLiteral("Terminal=false\n");
    if (!s.categories.isEmpty()) t += QStringLiteral("Categories=") + keyValue(s.categories) + u'\n';
    if (!s.windowClass.isEmpty()) t += QStringLiteral("StartupWMClass=") + keyValue(s.windowClass) + u'\n';
    // The launcher format has no hot key; the start-up window style is kept as a key of our own.
    if (!s.hotKey.isEmpty()) t += QStringLiteral("X-HotKey=") + keyValue(s.hotKey) + u'\n';
    t += QStringLiteral("X-WindowStyle=") + QString::number(s.windowStyle) + u'\n';
    return t;
}

void writeDesktopLauncher(const QString& path, const Shortcut& shortcut)
{
    const QString file = path + shortcutExtension();
    const QByteArray bytes = desktopLauncherText(QFileInfo(path).fileName(), shortcut).toUtf8();
    writeFileWhole(file, bytes);
    QFile::setPermissions(file, QFile::permissions(file) | QFile::ExeOwner | QFile::ExeUser);
}

QString QtShell::specialFolder(const QString& name)
{
    if (name == u"Desktop") {
        // A desktop that is the home folder itself is how the user-folder settings say "none".
        const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
        const QFileInfo info(desktop);
        if (desktop.isEmpty() || !info.isDir() || QDir(desktop) == QDir::home()) rt::raise(rt::ErrPathNotFound, name);
        return desktop;
    }
    QString folder;
    if (name == u"Programs" || name == u"StartMenu")
        folder = QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
    else if (name == u"StartUp")
        folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/autostart");
    else
        rt::raise(rt::ErrInvalidCall, name);
    QDir().mkpath(folder);
    return folder;
}

QString QtShell::environmentVariable(const QString& name) { return qEnvironmentVariable(name.toUtf8().constData()); }

QStringList QtShell::drives() { return {QDir::homePath(), QStringLiteral("/")}; }

void QtShell::saveShortcut(const QString& path, const Shortcut& shortcut) { writeDesktopLauncher(path, shortcut); }

} // namespace platform

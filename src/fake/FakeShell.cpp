/*
 * Special folders missing from the folders map raise rt::ErrInvalidCall; shortcuts are recorded in
 * saved, or refused with rt::ErrPathAccess while shortcutsFail is set.
 */
#include "fake/FakeShell.h"

#include "runtime/Runtime.h"

namespace platform {

QString FakeShell::specialFolder(const QString& name)
{
    if (!folders.contains(name)) rt::raise(rt::ErrInvalidCall, name);
    return folders.value(name);
}

void FakeShell::saveShortcut(const QString& path, const Shortcut& shortcut)
{
    if (shortcutsFail) rt::raise(rt::ErrPathAccess, path);
    saved.append({path, shortcut});
}

} // namespace platform

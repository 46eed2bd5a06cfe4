// The install job: a chain of hidden steps run at once, then a timer that copies one missing
// package file per tick, then the finish with the shortcut. Installed files are never
// overwritten; only the old main executables are deleted beforehand.
#include "installer/SetupWizard.h"

#include "platform/Platform.h"
#include "platform/Shell.h"
#include "runtime/Runtime.h"

#include <QDir>
#include <QFileInfo>
#include <cmath>

namespace installer {

namespace {

const QString CrLf = QStringLiteral("\r\n");
const QString Failed = QStringLiteral("Ошибка установки!!!") + CrLf + CrLf;
const QString NoFO = QStringLiteral("NoFO.kpb");
const QString Stat = QStringLiteral("Stat.kpb");
const QString Yes = QStringLiteral("YES");
const QString No = QStringLiteral("NO");
const QStringList DataFolders{QStringLiteral("Pict"), QStringLiteral("DateKP"), QStringLiteral("MyNews")};

// A step of the chain: its errors are passed over and the chain goes on.
void runStep(forms::CommandButton& step)
{
    try { step.press(); } catch (const rt::RuntimeError&) {}
}

// True when path names a place inside folder (after "." and ".." are resolved).
bool inside(const QString& folder, const QString& path)
{
    const QString root = QDir::cleanPath(folder) + u'/';
    return QDir::cleanPath(path).startsWith(root == QStringLiteral("//") ? QStringLiteral("/") : root);
}

// The place a path names once links are followed: its nearest existing folder resolved, the
// rest (not made yet) appended.
QString resolved(const QString& path)
{
    QString rest;
    QString at = QDir::cleanPath(path);
    while (!QFileInfo::exists(at)) {
        const QString parent = QDir::cleanPath(at + QStringLiteral("/.."));
        if (parent == at) return QDir::cleanPath(path);
        rest = QFileInfo(at).fileName() + (rest.isEmpty() ? QString() : u'/' + rest);
        at = parent;
    }
    const QString real = QFileInfo(at).canonicalFilePath();
    return rest.isEmpty() ? real : QDir::cleanPath(real + u'/' + rest);
}

bool sameOrInside(const QString& folder, const QString& path)
{
    return QDir::cleanPath(folder) == QDir::cleanPath(path) || inside(folder, path);
}

} // namespace

void SetupWizard::failInstall(const QString& text)
{
    platform().failProgram(text, rt::vbCritical, caption());
}

void SetupWizard::installChain()
{
    runStep(Command6);
    // The package folder, the folder holding it (the installer's own) or one inside it is no
    // target: the clean-up and the copy would change the package or the installer beside it.
    if (targetHoldsPackage()) {
        platform().msgBox(Failed + QStringLiteral("Невозможно установить программу в папку") + CrLf + Label10.caption()
                              + CrLf + CrLf + CrLf + QStringLiteral("Нельзя устанавливать программу") + CrLf
                              + QStringLiteral("в папку с установочными файлами.") + CrLf + CrLf + CrLf
                              + QStringLiteral("Выберите другую папку."),
                          rt::vbCritical, caption());
        showPage(Page::Folder);
        return;
    }
    for (forms::CommandButton* step : {&Command4, &Command8, &Command15, &Command17, &Command10, &Command7, &Command16})
        runStep(*step);
    vCopyIndex = List2.listCount() - 1;
    Timer1.setEnabled(true);
}

void SetupWizard::packageCheck()
{
    bool whole = true;
    try {
        for (const QString& sub : {QString(), QStringLiteral("/Pict"), QStringLiteral("/DateKP"), QStringLiteral("/MyNews")}) {
            if (!platform().exists(sSetupFolder + QStringLiteral("Setup") + sub)) {
                whole = false;
                break;
            }
        }
    } catch (const rt::RuntimeError&) {
        whole = false;
    }
    if (!whole) failInstall(Failed + QStringLiteral("Архив с установочными файлами повреждён!"));
}

bool SetupWizard::targetHoldsPackage() const
{
    const QString package = resolved(sSetupFolder + QStringLiteral("Setup"));
    const QString holder = QDir::cleanPath(package + QStringLiteral("/.."));
    const QString target = resolved(Label10.caption());
    return target == holder || sameOrInside(package, target);
}

bool SetupWizard::inPackage(const QString& path) const
{
    return sameOrInside(resolved(sSetupFolder + QStringLiteral("Setup")), resolved(path));
}

void SetupWizard::defaultFolders()
{
    if (Label10.caption() != defaultTarget()) return;
    try {
        const QString prog = driveStem() + QStringLiteral("/Prog");
        if (!platform().exists(prog)) platform().makeFolder(prog);
        const QString home = prog + QStringLiteral("/Kipora KR");
        if (!platform().exists(home)) platform().makeFolder(home);
    } catch (const rt::RuntimeError&) {
        failInstall(Failed + QStringLiteral("Невозможно создать папку") + CrLf + QStringLiteral("Kipora KR"));
    }
}

void SetupWizard::dataFolders()
{
    const QString target = Label10.caption();
    QString folder;
    try {
        for (const QString& name : DataFolders) {
            folder = name;
            if (!platform().exists(target + name)) platform().makeFolder(target + name);
        }
    } catch (const rt::RuntimeError&) {
        QString text = Failed + QStringLiteral("Невозможно создать папку") + CrLf + folder + CrLf + CrLf + CrLf;
        if (target.contains(QStringLiteral("Program Files")))
            text += QStringLiteral("Не рекомендуется устанавливать") + CrLf
                + QStringLiteral("программу в папку Program Files.") + CrLf + CrLf + CrLf;
        text += QStringLiteral("Выберите путь установки,") + CrLf + QStringLiteral("предложенный по умолчанию:") + CrLf
            + defaultTarget();
        failInstall(text);
    }
}

void SetupWizard::noFOFlag()
{
    // The site file decides: a target that has sites keeps its own refused hosts.
    sNoFOFlag = No;
    sNoFOFlag = platform().isNormalFile(Label10.caption() + QStringLiteral("DateKP/Baza.kpb")) ? No : Yes;
}

void SetupWizard::statFlag()
{
    sStatFlag = No;
    sStatFlag = platform().isNormalFile(Label10.caption() + QStringLiteral("DateKP/") + Stat) ? No : Yes;
}

// The control files that a Windows install places into its system folder have no counterpart
// on this system: there is nothing to place, whatever the environment names as a Windows
// folder, so the install always goes on to the finish with its launchers.
void SetupWizard::systemFolder()
{
    sOCXFlag = No;
    sWindowsFolder.clear();
}

// Removes an older copy of the main program from the target: executable files under the
// program's names, never a file of the package.
void SetupWizard::killExe()
{
    const QString target = Label10.caption();
    for (const QString& name : programFiles(platform(), target)) {
        if (inPackage(target + name)) continue;
        try { platform().removeFile(target + name); } catch (const rt::RuntimeError&) {}
    }
}

void SetupWizard::fileList()
{
    List2.clear();
    List3.clear();
    List4.clear();
    const QString package = sSetupFolder + QStringLiteral("Setup/");
    const QString target = Label10.caption();
    for (const QString& sub : {QString(), QStringLiteral("Pict/"), QStringLiteral("DateKP/"), QStringLiteral("MyNews/")}) {
        for (const QString& name : platform().listFiles(package + sub, QStringLiteral("*"))) {
            List2.addItem(name);
            List3.addItem(package + sub + name);
            List4.addItem(target + sub + name);
        }
    }
}

void SetupWizard::copyTick()
{
    const int n = List2.listCount();
    int i = vCopyIndex;
    try {
        while (i >= 0 && platform().exists(List4.list(i))) --i;
        vCopyIndex = i;
        if (i >= 0) {
            const QString name = List2.list(i);
            const int p = 100 - int(std::trunc(double(i) * 100 / n - 1));
            Label9.setCaption(p > 100 ? CrLf + CrLf + QStringLiteral("100% - Установка")
                                      : CrLf + CrLf + QString::number(p) + QStringLiteral("% - Установка") + CrLf + CrLf + name);
            const int w = Label4.width();
            Command5.setWidth(w - int(std::trunc(double(w) * i / n - 1)));
            Command5.setVisible(true);

            const QString to = List4.list(i);
            // A copied file never lands outside the target folder, whatever path was chosen.
            if (!inside(Label10.caption(), to)) rt::raise(rt::ErrPathAccess, to);
            if (!platform().exists(to)) {
                const bool copy = (name != Stat && name != NoFO) || (name == NoFO && sNoFOFlag == Yes)
                    || (sStatFlag == Yes && name == Stat);
                try {
                    if (copy) platform().copyFile(List3.list(i), to);
                } catch (const platform::NotDurable&) {
                    // The file is in place whole; only the disk's confirmation is missing (the
                    // writer's log names it): the install goes on.
                    if (firstNotDurable_.isEmpty()) firstNotDurable_ = to;
                }
            }
            vCopyIndex = --i;
        }
    } catch (const rt::RuntimeError&) {
        const QString name = vCopyIndex >= 0 && vCopyIndex < n ? List2.list(vCopyIndex) : QString();
        failInstall(Failed + QStringLiteral("Файл <") + name + QStringLiteral(">") + CrLf + QStringLiteral("не скопирован!"));
    }
    if (i < 0) finish();
}

void SetupWizard::finish()
{
    // No further tick while a box waits.
    Timer1.setEnabled(false);
    if (!firstNotDurable_.isEmpty()) {
        platform().msgBox(
            QStringLiteral("Файлы программы скопированы, но система не подтвердила, что запись сохранена на диске: "
                           "папку с файлом синхронизировать не удалось.") +
                CrLf + CrLf + firstNotDurable_ + CrLf + CrLf +
                QStringLiteral("При сбое питания скопированные файлы могут пропасть. Когда диск будет в порядке, "
                               "установите программу ещё раз.") +
                CrLf + CrLf +
                QStringLiteral("Другие такие файлы названы в сообщениях установщика (на терминале, из которого он "
                               "запущен)."),
            rt::vbOKOnly + rt::vbExclamation, caption());
    }
    if (sOCXFlag != Yes) {
        vStep = 4;
        showPage(Page::Finish);
        runStep(Command11);
        runStep(Command14);
    } else {
        vStep = 3;
        showPage(Page::ManualOcx);
    }
}

void SetupWizard::shortcutStep()
{
    const QString target = Label10.caption();
    const QStringList exes = programFiles(platform(), target);
    const QString exe = target + (exes.isEmpty() ? QString() : exes.last());
    // The launcher shows the program's icon where it was installed with the program.
    const QString icon = platform().isNormalFile(target + IconFile) ? target + IconFile : exe;
    // The applications menu always gets the launcher, so that every user can start the program;
    // the desktop gets one too where the user has a desktop folder. Each is passed over on its
    // own when it cannot be written.
    for (int dest : {1, 0}) {
        try {
            CreateLink(dest, LauncherName, exe, QString(), icon, target, QString(), 1);
        } catch (const rt::RuntimeError&) {}
    }
}

void SetupWizard::regOcxStep()
{
    const QString batch = sSetupFolder + QStringLiteral("RegOCX.bat");
    if (platform().isNormalFile(batch)) platform().startProgram(batch, {});
}

void SetupWizard::CreateLink(int dest, const QString& sName, const QString& sPath, const QString& HotKey,
                             const QString& sIcon, const QString& sWorkingDirectory, const QString& sSubFolder,
                             short WinStyle)
{
    static const char* const Names[] = {"Desktop", "Programs", "StartMenu", "StartUp"};
    QString folder;
    if (dest >= 0 && dest <= 3) folder = shell.specialFolder(QString::fromLatin1(Names[dest]));
    if (!sSubFolder.isEmpty()) {
        folder += u'/' + sSubFolder;
        try {
            if (!platform().isNormalFile(folder)) platform().makeFolder(folder);
        } catch (const rt::RuntimeError&) {}
    }
    platform::Shortcut link;
    link.windowStyle = WinStyle;
    link.hotKey = HotKey;
    link.targetPath = sPath;
    link.iconLocation = sIcon;
    // The launcher's name is sName already; its comment says what the program is for.
    link.description = LauncherComment;
    link.workingDirectory = sWorkingDirectory;
    link.windowClass = ProgramWindowClass;
    link.categories = LauncherCategories;
    shell.saveShortcut(folder + u'/' + sName, link);
}

} // namespace installer

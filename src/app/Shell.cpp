#include "app/Shell.h"

#include "app/Form1.h"
#include "news/NewsStore.h"
#include "platform/Platform.h"
#include "runtime/Runtime.h"

namespace app {

namespace {

struct InstallItem {
    const char* kind;   // the word the message shows
    const char* item;   // below the program folder
};

constexpr InstallItem RequiredFolders[] = {
    {"Каталог", "DateKP"},
    {"Каталог", "Pict"},
    {"Каталог", "MyNews"},
};

constexpr InstallItem RequiredFiles[] = {
    {"Файл", "DateKP/Date.kpb"},
    {"Файл", "DateKP/Programs.kpb"},
    {"Файл", "DateKP/Options.kpb"},
    {"Файл", "Pict/DownLoad1.jpg"},
    {"Файл", "Pict/DownLoad2.jpg"},
    {"Файл", "Pict/DownLoad3.jpg"},
};

[[noreturn]] void failInstall(Form1& f, const QString& kind, const QString& item)
{
    auto& p = f.platform();
    p.msgBox(MissingInstallMessage(kind, f.sAdress + item), rt::vbOKOnly + rt::vbCritical,
             f.caption() + QStringLiteral(" - Критическая ошибка"));
    p.endProgram();
}

} // namespace

QString MissingInstallMessage(const QString& kindWord, const QString& fullPath)
{
    const QString nl = rt::CrLf;
    return QStringLiteral("ВНИМАНИЕ!!!") + nl + nl + kindWord + nl + fullPath + nl +
           QStringLiteral("не найден или повреждён.") + nl + nl +
           QStringLiteral("Переустановка программы решит эту проблему!!!");
}

void CheckDataFolders(Form1& f)
{
    for (const auto& it : RequiredFolders) {
        f.sCheckedFolder = QString::fromUtf8(it.item);
        bool present = false;
        try {
            // Any entry of that name passes, folder or plain file.
            present = f.platform().exists(f.sAdress + f.sCheckedFolder);
        } catch (const rt::RuntimeError&) {
            present = false;
        }
        if (!present) failInstall(f, QString::fromUtf8(it.kind), f.sCheckedFolder);
    }
}

void CheckDataFiles(Form1& f)
{
    for (const auto& it : RequiredFiles) {
        f.sCheckedFile = QString::fromUtf8(it.item);
        bool present = false;
        try {
            // Ordinary files only: a hidden file does not count.
            present = f.platform().isNormalFile(f.sAdress + f.sCheckedFile);
        } catch (const rt::RuntimeError&) {
            present = false;
        }
        if (!present) failInstall(f, QString::fromUtf8(it.kind), f.sCheckedFile);
    }
}

void StartUp(Form1& f)
{
    // 1–3: base path, site-list mode, site-table columns.
    f.sAdress = f.platform().programFolder() + u'/';
    for (int i = 1; i <= 14; ++i)
        if (!f.ListBAZA.exists(i)) f.ListBAZA.load(i);
    // 6: the installation must be complete.
    CheckDataFolders(f);
    CheckDataFiles(f);
    // 7: start values.
    f.vHoverCode = -1;
    f.CleanupBoxNumber = 2;
    f.LastLoadedRow = -1;
    // 15: the section separator of every post.
    f.vTextActive = 0;
    f.sSeparator = QString(36, u'-');
}

void Command1_Click(Form1& f)
{
    news::ComSaveNews(f);
    // Keep the current news selected after the save's refresh of the lists.
    if (!f.CurrentNewsName.isEmpty()) {
        const int row = int(f.File1.items().indexOf(f.CurrentNewsName + QStringLiteral(".txt")));
        if (row >= 0 && row < f.List6.listCount()) {
            f.File1.setListIndex(row);
            f.List6.setListIndex(row);
        }
    }
    const int answer = f.platform().msgBox(QStringLiteral("Вы точно хотите выйти?"),
                                           rt::vbYesNo + rt::vbInformation, f.caption());
    if (answer == rt::vbYes) f.platform().endProgram();
}

void Command2_Click(Form1& f) { f.setWindowState(forms::vbMinimized); }

void Form_Unload(Form1& f)
{
    // Closing by the title bar keeps the news being edited, then ends at once.
    news::ComSaveNews(f);
    f.platform().endProgram();
}

void wire(Form1& f)
{
    f.Command1.Click = [&f] { Command1_Click(f); };
    f.Command2.Click = [&f] { Command2_Click(f); };
    f.File_Exit.Click = [&f] { f.Command1.press(); };
    f.Vid_Min.Click = [&f] { f.Command2.press(); };
    f.Load = [&f] { StartUp(f); };
    f.Unload = [&f] { Form_Unload(f); };
}

} // namespace app

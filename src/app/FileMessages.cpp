#include "app/FileMessages.h"

#include "app/Form1.h"
#include "app/Shell.h"
#include "news/NewsStore.h"
#include "platform/Platform.h"
#include "runtime/Log.h"
#include "runtime/Runtime.h"

#include <QScopedValueRollback>
#include <utility>

namespace app {

Moment MomentOf(const Form1& f)
{
    if (!f.StartUpDone) return Moment::StartUp;
    return f.SavingToEnd ? Moment::Ending : Moment::Running;
}

QString FileDamagedMessage(const QString& shownFile)
{
    const QString nl = rt::CrLf;
    return QStringLiteral("ВНИМАНИЕ!!!") + nl + nl + QStringLiteral("Файл: [") + shownFile + u']' + nl +
           QStringLiteral("повреждён или защищён от записи.");
}

void ShowFileDamaged(Form1& f, const QString& shownFile) { EndForFault(f, FileDamagedMessage(shownFile)); }

void EndForFault(Form1& f, const QString& text)
{
    auto& p = f.platform();
    QString logged = text;
    logged.replace(rt::CrLf, QStringLiteral(" "));
    qCCritical(rt::lcErrors).noquote() << "the program ends:" << logged.simplified();
    if (f.NewsSaveUnderWay) {
        // The end comes within the news' own save, past its file.
        LogNewsSave(f, *f.NewsSaveUnderWay);
    } else if (!f.StartUpDone) {
        qCInfo(rt::lcFiles).noquote() << "the start-up has not ended - no news to save";
    } else if (p.failing()) {
        qCInfo(rt::lcFiles).noquote() << "a fatal message shows already - nothing more is saved";
    } else {
        f.EndingForFault = true;
        // The user can still be asked: another program's edit of the news file is not written
        // over unasked.
        news::NewsSaved saved = news::NewsSaved::Nothing;
        {
            const QScopedValueRollback ending(f.SavingToEnd, true);
            saved = news::SaveNews(f);
        }
        LogNewsSave(f, saved);
        if (saved == news::NewsSaved::Failed || saved == news::NewsSaved::Refused) {
            // The typed text is in the editor only: the end does not drop it unasked. The
            // message leads the question, which the exit asks too.
            const QString lead = NotWrittenLead(saved);
            if (AskedToLeaveUnsaved(f, lead.isEmpty() ? text : text + rt::CrLf + rt::CrLf + lead)) {
                qCWarning(rt::lcFiles).noquote() << "the user closes the program without the news being edited";
                p.failProgram();
            }
            f.EndingForFault = false;
            qCWarning(rt::lcErrors).noquote()
                << "the end is called off by the user - the program goes on with the news in the editor;"
                << "the file it could not keep is left as it was";
            throw platform::EndCalledOff();
        }
    }
    p.failProgram(text, rt::vbOKOnly + rt::vbCritical, f.caption() + QStringLiteral(" - Критическая ошибка"));
}

void TellCharactersNotHeld(Form1& f, QStringList& told, const QString& file, const QString& text)
{
    QStringList fresh;
    for (const QString& c : platform::charactersOutsideWindows1251(text))
        if (!told.contains(c)) fresh.append(c);
    if (fresh.isEmpty()) return;
    told += fresh;
    f.platform().msgBox(file + QStringLiteral(" не может сохранить эти знаки:") + rt::CrLf + rt::CrLf +
                            fresh.join(u' ') + rt::CrLf + rt::CrLf +
                            QStringLiteral("В файле они сохранены как знак \"?\"."),
                        rt::vbOKOnly + rt::vbExclamation, f.caption());
}

QString NotDurableMessage(Moment moment, const QString& path)
{
    const QString nl = rt::CrLf;
    QString then;
    switch (moment) {
    case Moment::StartUp:
        then = QStringLiteral("Программа продолжает запуск.");
        break;
    case Moment::Running:
        then = QStringLiteral("Программа продолжает работу, всё набранное осталось в редакторе: когда диск будет в "
                              "порядке, сохраните работу ещё раз.");
        break;
    case Moment::Ending:
        then = QStringLiteral("Программа закрывается. Когда диск будет в порядке, запустите её и проверьте, что в "
                              "файле всё сохранилось.");
        break;
    }
    return QStringLiteral("Файл записан, но система не подтвердила, что запись сохранена на диске: "
                          "папку с файлом синхронизировать не удалось.") +
           nl + nl + path + nl + nl + QStringLiteral("При сбое питания файл может вернуться к прежнему виду. ") + then +
           nl + nl +
           QStringLiteral("О других таких записях программа больше не сообщает окном: их файлы названы в её сообщениях "
                          "(на терминале, из которого она запущена).");
}

void TellNotDurable(Form1& f, const QString& path)
{
    if (std::exchange(f.NotDurableTold, true)) return;
    qCWarning(rt::lcFiles).noquote() << "the user is told that the disk did not confirm a write:" << path;
    f.platform().msgBox(NotDurableMessage(MomentOf(f), path), rt::vbOKOnly + rt::vbExclamation, f.caption());
}

} // namespace app

#include "app/FileMessages.h"

#include "app/Form1.h"
#include "news/NewsStore.h"
#include "platform/FilesTogether.h"
#include "platform/Platform.h"
#include "runtime/Log.h"
#include "runtime/Runtime.h"
#include "sitebase/SiteBase.h"
#include "sitebase/SiteConstants.h"

#include <QFileInfo>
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

namespace {

// The end's first step: what it says, in the log.
void logEnd(const QString& text)
{
    QString logged = text;
    logged.replace(rt::CrLf, QStringLiteral(" "));
    qCCritical(rt::lcErrors).noquote() << "the program ends:" << logged.simplified();
}

// The end for a fault, up to the question (EndForFault): ends the program, or returns true when
// the user calls the end off. kept is said before the question of an end called off with the
// change kept ("" for an end whose change is not kept), with, the files that would wait with it,
// right after text.
bool endedOrCalledOff(Form1& f, const QString& text, const QString& kept, const QString& with = QString())
{
    auto& p = f.platform();
    if (f.EndingForFault && f.StartUpDone && !p.failing()) {
        // Another fault within the save of an end under way: that end goes on past its save and
        // tells the file that failed first; this one is logged.
        QString logged = text;
        logged.replace(rt::CrLf, QStringLiteral(" "));
        qCWarning(rt::lcErrors).noquote() << "within the save of the end under way:" << logged.simplified();
        if (f.NewsSaveUnderWay) LogNewsSave(f, *f.NewsSaveUnderWay);
        throw platform::EndCalledOff();
    }
    logEnd(text);
    news::NewsSaved saved = news::NewsSaved::Nothing;
    if (f.NewsSaveUnderWay) {
        // The end comes within the news' own save, past its file.
        LogNewsSave(f, *f.NewsSaveUnderWay);
        f.EndingForFault = true;
    } else if (!f.StartUpDone) {
        qCInfo(rt::lcFiles).noquote() << "the start-up has not ended - no news to save";
    } else if (p.failing()) {
        qCInfo(rt::lcFiles).noquote() << "a fatal message shows already - nothing more is saved";
    } else {
        f.EndingForFault = true;
        // The user can still be asked: another program's edit of the news file is not written
        // over unasked. A news file that holds what the editor shows is not written again
        // (nothing the end could lose there), and the rest of the save runs all the same.
        try {
            const QScopedValueRollback ending(f.SavingToEnd, true);
            saved = news::SaveNews(f, false, news::OutsideEdit::Ask, news::HeldFile::Skip);
            LogNewsSave(f, saved);
        } catch (const platform::EndCalledOff&) {
            // The save stopped at another fault (logged): what it wrote of the news is logged.
            saved = news::NewsSaved::Nothing;
        }
    }
    if (f.EndingForFault) {
        const bool newsLost = saved == news::NewsSaved::Failed || saved == news::NewsSaved::Refused;
        const UnwrittenFiles files = WritePendingFiles(f);
        if (newsLost || !files.isEmpty()) {
            // What would be lost is in the program only: the end does not drop it unasked. The
            // message leads the question, which the exit asks too.
            QString lead = text;
            if (!with.isEmpty()) lead += rt::CrLf + rt::CrLf + with;
            const QString notWritten = NotWrittenLead(saved);
            if (!notWritten.isEmpty()) lead += rt::CrLf + rt::CrLf + notWritten;
            if (!kept.isEmpty()) lead += rt::CrLf + rt::CrLf + kept;
            if (AskedToLeaveUnsaved(f, lead, files, newsLost)) {
                qCWarning(rt::lcFiles).noquote() << "the user closes the program without"
                                                 << (newsLost ? "the news being edited" : "the changes named");
                p.failProgram();
            }
            f.EndingForFault = false;
            return true;
        }
    }
    const QString apart = f.StartUpDone ? RecordApartNote(f) : QString();
    p.failProgram(apart.isEmpty() ? text : text + rt::CrLf + rt::CrLf + apart, rt::vbOKOnly + rt::vbCritical,
                  f.caption() + QStringLiteral(" - Критическая ошибка"));
}

} // namespace

void EndForFault(Form1& f, const QString& text)
{
    endedOrCalledOff(f, text, QString());
    qCWarning(rt::lcErrors).noquote()
        << "the end is called off by the user - the program goes on with the news in the editor;"
        << "the file it could not keep is left as it was";
    throw platform::EndCalledOff();
}

namespace {

// The file whose failed write the end under way is for (EndForUnwrittenFile).
QString endingFor;

} // namespace

void ChangesWait(Form1& f, const QVector<WaitingChange>& changes, const QString& failedPath, const QString& failedShown,
                 WhenUnwritten when)
{
    // The changes wait; joining: with others, or for an end under way that names them.
    const auto keep = [&](bool withFailed, bool joining) {
        for (const WaitingChange& change : changes) {
            if (!withFailed && change.path == failedPath) continue;
            const bool others = joining || !f.PendingFiles.isEmpty();
            f.PendingFiles.insert(change.path, {change.text, change.shown, change.together});
            qCWarning(rt::lcFiles).noquote() << (others ? "not written, the change waits with the others for the disk:"
                                                        : "not written, the change waits for the disk:")
                                             << change.path;
        }
    };
    if (f.EndingForFault && failedPath == endingFor) {
        // Within the save of the end for this very file: that end keeps its change, or drops it.
        qCWarning(rt::lcFiles).noquote() << "not written, within the end for the same file:" << failedPath;
        keep(false, true);
        return;
    }
    // The files that wait only because they go to the disk together with the one refused.
    QStringList with;
    for (const WaitingChange& change : changes)
        if (change.path != failedPath) with.append(change.shown);
    const QString withText = WaitingWithText(failedShown, with, false);
    // The user has been told of the changes that wait (each began to wait with a box, and they
    // are forgotten only once written), or an end under way asks about them, or names them.
    const bool told = !f.PendingFiles.isEmpty() || f.EndingForFault;
    if (when == WhenUnwritten::GoesOn) {
        keep(true, told);
        if (told || MomentOf(f) == Moment::Ending || f.platform().failing()) return;
        qCWarning(rt::lcFiles).noquote() << "the user is told that a change waits for the disk:" << failedPath;
        const QString then = MomentOf(f) == Moment::StartUp ? QStringLiteral("Программа продолжает запуск")
                                                            : QStringLiteral("Программа продолжает работу");
        QString told = FileDamagedMessage(failedShown) + rt::CrLf + rt::CrLf;
        if (!withText.isEmpty()) told += withText + rt::CrLf + rt::CrLf;
        told += then + (with.isEmpty() ? QStringLiteral(" и запишет изменение в этот файл, как только его удастся "
                                                        "записать (не позже выхода).")
                                       : QStringLiteral(" и запишет изменения во все эти файлы, как только их "
                                                        "удастся записать (не позже выхода)."));
        if (const QString apart = f.StartUpDone ? RecordApartNote(f) : QString(); !apart.isEmpty())
            told += rt::CrLf + rt::CrLf + apart;
        f.platform().msgBox(told, rt::vbOKOnly + rt::vbExclamation, f.caption());
        return;
    }
    if (told && f.StartUpDone && !f.platform().failing()) {
        // The user chose to go on while the disk fails, or an end for another file is under way
        // and asks about everything left unwritten once its save is done: these changes wait
        // with the others.
        keep(true, true);
        return;
    }
    const QScopedValueRollback outer(endingFor, failedPath);
    endedOrCalledOff(f, FileDamagedMessage(failedShown),
                     with.isEmpty() ? QStringLiteral("Если программа продолжит работу, она запишет изменение в этот "
                                                     "файл, как только его удастся записать (не позже выхода).")
                                    : QStringLiteral("Если программа продолжит работу, она запишет изменения во все "
                                                     "эти файлы, как только их удастся записать (не позже выхода)."),
                     withText);
    keep(true, false);
    qCWarning(rt::lcErrors).noquote()
        << "the end is called off by the user - the program goes on with the news in the editor;"
        << "the change waits to be written to" << failedPath;
}

void EndForUnwrittenFile(Form1& f, const QString& path, const QString& shownFile, const QString& text)
{
    ChangesWait(f, {{path, text, shownFile}}, path, shownFile, WhenUnwritten::Ends);
}

void WriteKeptFile(Form1& f, const QString& path, const QString& text)
{
    WriteTellingNotDurable(f, [&] { f.platform().writeText(path, text); });
    if (f.PendingFiles.remove(path) > 0)
        qCInfo(rt::lcFiles).noquote() << "the change that waited for the disk is written:" << path;
}

std::optional<QString> PendingFileText(const Form1& f, const QString& path)
{
    const auto waiting = f.PendingFiles.constFind(path);
    if (waiting == f.PendingFiles.cend()) return std::nullopt;
    return waiting->text + rt::CrLf;
}

UnwrittenFiles WritePendingFiles(Form1& f)
{
    UnwrittenFiles unwritten;
    // The files of a group are written as one, by the group's own writer, once; those it could
    // not write wait with the one refused.
    QVector<WriteTogether> groups;
    for (const Form1::PendingFile& waiting : std::as_const(f.PendingFiles))
        if (waiting.together && !groups.contains(waiting.together)) groups.append(waiting.together);
    for (const WriteTogether write : groups) {
        const QString refused = write(f);
        UnwrittenFiles::WaitingWith with{refused, {}};
        QStringList left;
        for (const Form1::PendingFile& waiting : std::as_const(f.PendingFiles))
            if (waiting.together == write) left.append(waiting.shown);
        if (!left.contains(refused)) {
            unwritten.refused += left;
            continue;
        }
        unwritten.refused.append(refused);
        left.removeAll(refused);
        with.files = left;
        if (!with.files.isEmpty()) unwritten.waitingWith.append(with);
    }
    // A copy: each write that succeeds takes its file off the list.
    const QMap<QString, Form1::PendingFile> waiting = f.PendingFiles;
    for (auto it = waiting.cbegin(); it != waiting.cend(); ++it) {
        if (it->together) continue;
        try {
            WriteKeptFile(f, it.key(), it->text);
        } catch (const rt::RuntimeError& e) {
            qCWarning(rt::lcFiles).noquote() << "still not written, the change waits:" << it.key() << "-" << e.what();
            unwritten.refused.append(it->shown);
        }
    }
    return unwritten;
}

QString WaitingWithText(const QString& refused, const QStringList& files, bool named)
{
    if (files.isEmpty()) return QString();
    const QString with = named ? QStringLiteral("Вместе с файлом ") + refused : QStringLiteral("Вместе с ним");
    return with +
           (files.size() == 1 ? QStringLiteral(" ждёт записи этот файл (они записываются только вместе):")
                              : QStringLiteral(" ждут записи эти файлы (они записываются только вместе):")) +
           rt::CrLf + rt::CrLf + files.join(rt::CrLf);
}

void LogNewsSave(const Form1& f, news::NewsSaved saved)
{
    switch (saved) {
    case news::NewsSaved::Written:
        qCInfo(rt::lcFiles).noquote() << "the news being edited is saved:" << f.CurrentNewsFile;
        break;
    case news::NewsSaved::WrittenAsTaken:
        qCInfo(rt::lcFiles).noquote()
            << "the news being edited is saved as it was taken from another program's edit, nothing typed since:"
            << f.CurrentNewsFile;
        break;
    case news::NewsSaved::Nothing: qCInfo(rt::lcFiles).noquote() << "no news to save"; break;
    case news::NewsSaved::Held:
        qCInfo(rt::lcFiles).noquote() << "the news file holds what the editor shows - nothing to save:"
                                      << f.CurrentNewsFile;
        break;
    case news::NewsSaved::Taken:
        qCInfo(rt::lcFiles).noquote() << "the news file keeps the text another program wrote:" << f.CurrentNewsFile;
        break;
    case news::NewsSaved::Refused:
        qCWarning(rt::lcFiles).noquote() << "the news being edited is too large to save - its file stays as it was";
        break;
    case news::NewsSaved::Kept:
        qCWarning(rt::lcFiles).noquote() << "the news being edited is not saved - another program changed its file";
        break;
    case news::NewsSaved::KeptRemoved:
        qCWarning(rt::lcFiles).noquote() << "the news being edited is not saved - another program removed its file";
        break;
    case news::NewsSaved::Failed: qCWarning(rt::lcFiles).noquote() << "the news being edited could not be saved"; break;
    case news::NewsSaved::Gone:
        qCInfo(rt::lcFiles).noquote() << "the news being edited stays removed, as another program left it";
        break;
    case news::NewsSaved::FolderInPlace:
        qCInfo(rt::lcFiles).noquote()
            << "a folder that another program put in place of the news file stays there - nothing is written:"
            << f.CurrentNewsFile;
        break;
    case news::NewsSaved::Unreadable:
        qCWarning(rt::lcFiles).noquote() << "the news file another program wrote cannot be read as a news";
        break;
    case news::NewsSaved::WrittenNotDurable:
        qCWarning(rt::lcFiles).noquote()
            << "the news being edited is written, but not made durable - its folder could not be synced:"
            << f.CurrentNewsFile;
        break;
    }
}

QString NotWrittenLead(news::NewsSaved saved)
{
    if (saved != news::NewsSaved::Failed) return QString();
    return QStringLiteral("Новость не сохранена: её файл записать не удалось. Всё набранное осталось в редакторе.");
}

bool AskedToLeaveUnsaved(Form1& f, const QString& lead, const UnwrittenFiles& files, bool news)
{
    const QString nl = rt::CrLf;
    QString question = files.isEmpty() ? QStringLiteral("Закрыть программу без сохранения новости?")
                       : news ? QStringLiteral("Закрыть программу без сохранения новости и этих изменений?")
                              : QStringLiteral("Закрыть программу без сохранения этих изменений?");
    const QString apart = RecordApartNote(f);
    if (!apart.isEmpty()) question = apart + nl + nl + question;
    if (!files.isEmpty()) {
        // The files refused, then those that wait with one of them, that one named where several
        // were refused.
        QString named =
            (files.refused.size() == 1 ? QStringLiteral("Изменения не сохранены: этот файл записать не удалось:")
                                       : QStringLiteral("Изменения не сохранены: эти файлы записать не удалось:")) +
            nl + nl + files.refused.join(nl);
        for (const UnwrittenFiles::WaitingWith& with : files.waitingWith)
            named += nl + nl + WaitingWithText(with.refused, with.files, files.refused.size() > 1);
        question = named + nl + nl + question;
    }
    return f.platform().msgBox(lead.isEmpty() ? question : lead + nl + nl + question,
                               rt::vbYesNo + rt::vbExclamation + rt::vbDefaultButton2, f.caption()) == rt::vbYes;
}

QString RecordApartNote(const Form1& f)
{
    // The folder the site record's files lead into, where a write of them keeps its journal.
    const QString recordFolder = sitebase::RecordPlaceIn(QFileInfo(f.sAdress + sitebase::BazaFile).path()).folder;
    // The next start puts them back as they were before that write.
    if (!platform::filesApart(recordFolder)) return QString();
    return QStringLiteral("Файлы базы сайтов на диске записаны не до конца: при следующем запуске программа вернёт "
                          "их к прежнему виду.");
}

JournalLook LookAtJournal(const QString& path)
{
    JournalLook look;
    const QFileInfo entry(path);
    look.entry = entry.isSymLink() ? JournalLook::Entry::Link
                 : entry.isDir()   ? JournalLook::Entry::Folder
                 : entry.isFile()  ? JournalLook::Entry::File
                 : entry.exists()  ? JournalLook::Entry::Special
                                   : JournalLook::Entry::None;
    // Taking an entry out of a folder needs its write and search permissions (the system's own
    // check for this user), not any on the entry itself.
    const QFileInfo folder(entry.path());
    look.folderWritable = folder.isWritable() && folder.isExecutable();
    look.othersRemovable = platform::othersFilesRemovable(folder.filePath());
    look.othersMayChange = platform::othersMayChange(folder.filePath());
    look.othersMayLink = look.othersMayChange && platform::othersMayLink(folder.filePath());
    return look;
}

JournalLook LookAtRecordJournal(const sitebase::RecordPlace& place, const QString& dataFolder)
{
    JournalLook look = LookAtJournal(place.folder + QStringLiteral("/.kp-journal"));
    const bool elsewhere = place.folder != dataFolder;
    if (elsewhere) look.shownFolder = place.folder;
    const QStringList own = sitebase::RecordFileNames();
    for (qsizetype i = 0; i < own.size() && i < place.names.size(); ++i)
        if (elsewhere || place.names[i] != own[i])
            look.knownAs.insert(place.names[i], QStringLiteral("...\\DateKP\\") + own[i]);
    return look;
}

namespace {

// Whether the site record's files are DateKP's own, under their own names (no link leads
// elsewhere or to another name).
bool recordInDateKP(const JournalLook& look)
{
    return look.knownAs.isEmpty() && look.shownFolder == JournalLook().shownFolder;
}

// A name in the folder of the site record, as the program's boxes show it: in DateKP as the user
// knows it ("...\DateKP\Baza.kpb"); where the links lead elsewhere, as the system writes the path,
// and a file of the record beside the DateKP name that leads to it.
QString inRecordFolder(const JournalLook& look, const QString& name)
{
    const bool dateKP = look.shownFolder == JournalLook().shownFolder;
    const QString path = look.shownFolder + (dateKP ? u'\\' : u'/') + name;
    const auto known = look.knownAs.constFind(name);
    return known == look.knownAs.cend() ? path : *known + QStringLiteral(" → ") + path;
}

// Where the site record's files are, after "Файлы базы сайтов" (or "файлы"): "(...\DateKP)", and
// where the links lead elsewhere, that folder too.
QString recordFilesWhere(const JournalLook& look)
{
    if (look.shownFolder == JournalLook().shownFolder) return QStringLiteral("(...\\DateKP)");
    return QStringLiteral("(...\\DateKP; ссылки ведут в папку ") + look.shownFolder + u')';
}

// What the user can do about the journal in its folder: remove it, or have it removed.
QString removalWhere(const JournalLook& look)
{
    return look.folderWritable
               ? QString()
               : rt::CrLf + rt::CrLf + QStringLiteral("Изменять папку ") + look.shownFolder +
                     QStringLiteral(" вам не разрешено, поэтому удалить файл из неё вы не можете: это может сделать её "
                                    "владелец или администратор.");
}

// Names in the record's folder as the boxes list them, one a line.
QString listedIn(const JournalLook& look, const QStringList& names)
{
    QStringList shown;
    for (const QString& name : names) shown.append(inRecordFolder(look, name));
    return shown.join(rt::CrLf);
}

// The writer's files the mend could not keep under a plain name (Mended::notSaved), which a start
// without the journal removes: that sentence and the list, ending with a blank line.
QString notSavedListed(const platform::Mended& mended, const JournalLook& look, const QString& journal)
{
    const QString nl = rt::CrLf;
    const qsizetype notSaved = mended.notSaved.size();
    return OneOrSeveral(notSaved, QStringLiteral("Этот файл"), QStringLiteral("Эти файлы")) +
           QStringLiteral(" программа сохранить под другим именем не смогла (заняты все имена до «-100» или диск "
                          "отказал), а без файла ") +
           journal +
           OneOrSeveral(notSaved, QStringLiteral(" следующий запуск удалит его:"),
                        QStringLiteral(" следующий запуск удалит их:")) +
           nl + listedIn(look, mended.notSaved) + nl + nl;
}

// Of a refusal: the names the mend kept the writer's files there under (Mended::saved), which no
// start removes, and those it could not keep, which a start without the journal removes; each
// paragraph ends with a blank line. "" where there were none.
QString keptBeforeRefusal(const platform::Mended& mended, const JournalLook& look, const QString& journal)
{
    const QString nl = rt::CrLf;
    QString note;
    if (!mended.saved.isEmpty()) {
        const bool one = mended.saved.size() == 1;
        note += (one ? QStringLiteral("Чтобы ничего не пропало, что бы вы ни сделали с файлом ") + journal +
                           QStringLiteral(", свой файл записи из этой папки программа сохранила также под этим "
                                          "именем (его программа не удаляет):")
                     : QStringLiteral("Чтобы ничего не пропало, что бы вы ни сделали с файлом ") + journal +
                           QStringLiteral(", свои файлы записи из этой папки программа сохранила также под этими "
                                          "именами (их программа не удаляет):")) +
                nl + listedIn(look, mended.saved) + nl + nl +
                (one ? QStringLiteral("В нём может быть прежний или новый вид файла базы сайтов: удалите его сами, "
                                      "когда он станет не нужен.")
                     : QStringLiteral("В них может быть прежний или новый вид файлов базы сайтов: удалите их сами, "
                                      "когда они станут не нужны.")) +
                nl + nl;
    }
    if (!mended.notSaved.isEmpty())
        note += notSavedListed(mended, look, journal) +
                OneOrSeveral(mended.notSaved.size(),
                             QStringLiteral("Скопируйте его в другое место, прежде чем удалять файл "),
                             QStringLiteral("Скопируйте их в другое место, прежде чем удалять файл ")) +
                journal + u'.' + nl + nl;
    return note;
}

// What keeps the way out open: the journal, by which the start puts the record back.
QString keepTheJournal(const QString& journal)
{
    return QStringLiteral("Не удаляйте файл ") + journal +
           QStringLiteral(": без него программа этого сделать не сможет.");
}

// The way out of a cut write's files left another user's (a run of the program as that user):
// the administrator gives them to the user, and the next start mends them.
QString ownedThenStarted(const QString& journal)
{
    return QStringLiteral(
               "Пусть администратор сделает вас владельцем всех её файлов в этой папке: .kp-journal, .kp-* и "
               "файлов базы сайтов, которые она успела записать (проще всего всех файлов папки). Затем "
               "запустите программу снова: она вернёт базу сайтов к прежнему виду сама. ") +
           keepTheJournal(journal);
}

// The way out of a journal the mend cannot prove its own in a folder where other users may link
// the user's files (look.othersMayLink), after "Если вы знаете, что запись базы сайтов
// прервалась, ..." or a sentence of its own: the write's files moved together into a folder no
// other user can change, where the mend needs no such proof, the site files linked back.
QString movedAway(const JournalLook& look, const QString& journal)
{
    return QStringLiteral("перенесите все файлы этой записи из папки ") + look.shownFolder +
           QStringLiteral(" вместе: .kp-journal, .kp-* и файлы базы сайтов, в папку, изменять которую можете только "
                          "вы, а на месте файлов базы сайтов сделайте ссылки на них. Тогда при следующем запуске "
                          "программа вернёт базу сайтов к прежнему виду сама, уже в той папке. ") +
           keepTheJournal(journal);
}

// ownedThenStarted where other users may link the user's files in the folder: a journal given to
// the user there is one the mend cannot prove the cut write's own (it refuses it as named again).
QString ownedThenMoved(const JournalLook& look, const QString& journal)
{
    return QStringLiteral("В папке ") + look.shownFolder +
           QStringLiteral(" другие пользователи могут давать вашим файлам свои имена (жёсткие ссылки), поэтому, "
                          "даже когда этот файл станет вашим, программа не сможет доказать, что это файл прерванной "
                          "записи, и вернуть базу сайтов в этой папке не сможет. Пусть администратор сделает вас "
                          "владельцем всех файлов программы в этой папке: .kp-journal, .kp-* и файлов базы сайтов, "
                          "которые она успела записать; затем ") +
           movedAway(look, journal);
}

// Advice for the time after the record is whole again, where other users may change its folder.
QString keepApartLater(const JournalLook& look)
{
    return QStringLiteral("Когда база сайтов снова будет целой, храните её файлы не в папке ") + look.shownFolder +
           QStringLiteral(", а в папке, изменять которую можете только вы (в ...\\DateKP при необходимости оставьте "
                          "ссылки на них): тогда чужие файлы не помешают программе вернуть её после прерванной "
                          "записи.");
}

} // namespace

QString RecordNotMendedWhy(const platform::Mended& mended, const JournalLook& look)
{
    const QString nl = rt::CrLf;
    const QString journal = inRecordFolder(look, QStringLiteral(".kp-journal"));
    const QString left = QStringLiteral("Файлы базы сайтов ") + recordFilesWhere(look) +
                         QStringLiteral(" оставлены как есть, ничего не удалено.");
    // After "Проверьте" (or "проверьте" within a sentence).
    const QString checkRest = QStringLiteral(" файлы базы сайтов (при необходимости верните их из своей резервной "
                                             "копии), затем удалите файл ") +
                              journal + QStringLiteral(" и запустите программу снова.");
    const QString check = QStringLiteral("Проверьте") + checkRest;
    const QString reason = mended.reason.isEmpty() ? QString() : QStringLiteral(" (") + mended.reason + u')';
    // What the mend kept before it refused, after "left" and its blank line.
    const QString kept = keptBeforeRefusal(mended, look, journal);
    platform::MendFailure failure = mended.failure;
    // What cannot be read because it is no file is told as what it is.
    if (failure == platform::MendFailure::Unreadable && look.entry != JournalLook::Entry::File &&
        look.entry != JournalLook::Entry::None)
        failure = platform::MendFailure::NotAFile;
    QString why;
    switch (failure) {
    case platform::MendFailure::None: return QString();
    case platform::MendFailure::Unreadable:
        why =
            QStringLiteral("запись базы сайтов не была закончена, но файл ") + journal +
            QStringLiteral(", по которому программа возвращает её к прежнему виду, не удаётся прочитать") + reason +
            u'.' + nl + nl + left + nl + nl + kept +
            QStringLiteral("Если этот файл оставила программа, запущенная от имени другого пользователя "
                           "(например, root), пусть тот пользователь или администратор разрешит вам читать его; "
                           "тогда запустите программу снова: она вернёт базу сайтов к прежнему виду сама.") +
            nl + nl +
            (look.folderWritable
                 ? QStringLiteral("Изменять папку ") + look.shownFolder +
                       QStringLiteral(" вам разрешено, поэтому удалить этот файл вы можете, "
                                      "даже не имея права читать или изменять его. Если вернуть право на него нельзя, "
                                      "проверьте") +
                       checkRest
                 : QStringLiteral("Изменять папку ") + look.shownFolder +
                       QStringLiteral(" вам не разрешено: вернуть право на файл или удалить "
                                      "его может её владелец или администратор."));
        break;
    case platform::MendFailure::NotAFile: {
        QString what, remove;
        switch (look.entry) {
        case JournalLook::Entry::Folder:
            what = QStringLiteral("папка");
            remove = QStringLiteral("Уберите эту папку (удалите или переименуйте)");
            break;
        case JournalLook::Entry::Link:
            what = QStringLiteral("ссылка");
            remove = QStringLiteral("Удалите эту ссылку (то, на что она указывает, останется на месте)");
            break;
        default:
            what = QStringLiteral("особый файл (именованный канал или устройство)");
            remove = QStringLiteral("Уберите его (удалите или переименуйте)");
            break;
        }
        why = QStringLiteral("под именем ") + journal + QStringLiteral(" на диске ") + what +
              QStringLiteral(", а не файл. Программа под этим именем хранит только обычный файл, по которому "
                             "возвращает незаконченную запись базы сайтов, поэтому это не след такой записи.") +
              nl + nl + left + nl + nl + kept + remove + QStringLiteral(" и запустите программу снова.") +
              removalWhere(look);
        break;
    }
    case platform::MendFailure::OtherFormat:
        why = QStringLiteral("файл ") + journal +
              QStringLiteral(" записан другой сборкой программы, в формате, которого эта сборка не знает, поэтому "
                             "вернуть по нему базу сайтов к прежнему виду она не может.") +
              nl + nl + left + nl + nl + kept +
              QStringLiteral("Запустите с этими данными ту сборку, которая его записала: она вернёт базу сайтов сама. "
                             "Если это невозможно, проверьте") +
              checkRest + removalWhere(look);
        break;
    case platform::MendFailure::NotOwn:
        why = QStringLiteral("файл ") + journal +
              QStringLiteral(" записан не этой программой: он называет файлы, которые она там не пишет.") + nl + nl +
              left + nl + nl + kept + check + removalWhere(look);
        break;
    case platform::MendFailure::Damaged:
        why = QStringLiteral("файл ") + journal +
              QStringLiteral(", по которому программа возвращает незаконченную запись базы сайтов к прежнему виду, "
                             "повреждён, поэтому вернуть базу сайтов по нему нельзя.") +
              nl + nl +
              (kept.isEmpty() ? QStringLiteral("Программа ничего не трогала: файлы базы сайтов ") +
                                    recordFilesWhere(look) + QStringLiteral(" оставлены как есть, ничего не удалено.")
                              : left) +
              nl + nl + kept + check + removalWhere(look);
        break;
    case platform::MendFailure::Neither: {
        const QString target = inRecordFolder(look, QFileInfo(mended.file).fileName());
        why = mended.lost == platform::MendLost::Target
                  ? QStringLiteral("запись базы сайтов не была закончена, а файл ") + target +
                        QStringLiteral(" с тех пор изменён: в нём нет ни прежнего его вида, ни нового")
                  : QStringLiteral("запись базы сайтов не была закончена, а прежний вид файла ") + target +
                        QStringLiteral(", сохранённый для возврата, пропал или изменён");
        why += mended.newWhole
                   ? QStringLiteral(". Новый вид всех файлов на диске есть, но файл, изменённый после прерванной "
                                    "записи, программа им не заменяет, поэтому вернуть базу сайтов ни к прежнему, ни к "
                                    "новому виду нельзя.")
                   : QStringLiteral(", и нового вида всех файлов на диске тоже нет, поэтому вернуть базу сайтов ни к "
                                    "прежнему, ни к новому виду нельзя.");
        why += nl + nl + left + nl + nl;
        if (!mended.owner.isEmpty()) {
            // Another user's file by a target's name: restoring over it is theirs to allow, its
            // removal puts the record back.
            why += QStringLiteral("Файл ") + target + QStringLiteral(" принадлежит не вам, а пользователю ") +
                   mended.owner + QStringLiteral(": его мог положить любой, кому разрешено изменять папку ") +
                   look.shownFolder + QStringLiteral(", и заменить его копией вы не сможете.") + nl + nl + kept +
                   (look.othersRemovable
                        ? QStringLiteral("Удалите этот файл сами (убирать файлы из этой папки вам разрешено)")
                        : QStringLiteral("Попросите владельца папки ") + look.shownFolder +
                              QStringLiteral(" или администратора убрать этот файл")) +
                   QStringLiteral(" и запустите программу снова: тогда она вернёт базу сайтов к прежнему виду сама. ") +
                   keepTheJournal(journal);
            break;
        }
        const qsizetype saved = mended.saved.size(), notSaved = mended.notSaved.size();
        if (notSaved > 0) {
            // Some files could be kept only under the writer's names, which a start without the
            // journal removes.
            if (saved > 0)
                why +=
                    OneOrSeveral(saved,
                                 QStringLiteral("Часть того, что программа сохранила для возврата, лежит в этом файле "
                                                "(его программа не удаляет):"),
                                 QStringLiteral("Часть того, что программа сохранила для возврата, лежит в этих файлах "
                                                "(их программа не удаляет):")) +
                    nl + listedIn(look, mended.saved) + nl + nl;
            why += notSavedListed(mended, look, journal) +
                   OneOrSeveral(notSaved,
                                QStringLiteral("Скопируйте его в другое место, проверьте файлы базы сайтов и при "
                                               "необходимости восстановите их из этой копии"),
                                QStringLiteral("Скопируйте их в другое место, проверьте файлы базы сайтов и при "
                                               "необходимости восстановите их из этих копий")) +
                   QStringLiteral(" или из своей резервной копии; только после этого удалите файл ") + journal +
                   QStringLiteral(" и запустите программу снова.");
        } else if (saved > 0) {
            why +=
                OneOrSeveral(saved, QStringLiteral("Всё, что программа сохранила для возврата, лежит в этом файле:"),
                             QStringLiteral("Всё, что программа сохранила для возврата, лежит в этих файлах:")) +
                nl + listedIn(look, mended.saved) + nl + nl +
                QStringLiteral("Проверьте файлы базы сайтов и при необходимости восстановите их из ") +
                OneOrSeveral(saved, QStringLiteral("этого файла"), QStringLiteral("этих файлов")) +
                QStringLiteral(" или из своей резервной копии; только после этого удалите файл ") + journal +
                QStringLiteral(" и запустите программу снова. ") +
                OneOrSeveral(saved,
                             QStringLiteral("Этот файл программа не удаляет и после этого: удалите его сами, когда он "
                                            "станет не нужен."),
                             QStringLiteral("Эти файлы программа не удаляет и после этого: удалите их сами, когда они "
                                            "станут не нужны."));
        } else {
            why += QStringLiteral("Копий, из которых её можно вернуть, на диске нет. Проверьте файлы базы сайтов и при "
                                  "необходимости восстановите их из своей резервной копии; только после этого "
                                  "удалите файл ") +
                   journal + QStringLiteral(" и запустите программу снова.");
        }
        why += removalWhere(look);
        break;
    }
    case platform::MendFailure::Refused:
        // The put-back or the completion, or the journal's removal after it, did not end: the
        // journal stays, and the next start ends what this one began.
        why = (mended.attempted == platform::MendDone::Completed
                   ? QStringLiteral("запись базы сайтов не была закончена, прежний вид её файлов вернуть было нельзя, "
                                    "а закончить её при запуске до конца не удалось: система отказала") +
                         reason + u'.' + nl + nl + QStringLiteral("Файл ") + journal +
                         QStringLiteral(" оставлен: по нему программа закончит запись при следующем запуске.")
                   : QStringLiteral("запись базы сайтов не была закончена, а вернуть её файлы ") +
                         recordFilesWhere(look) +
                         QStringLiteral(" к прежнему виду при запуске до конца не удалось: система отказала") +
                         reason + u'.' + nl + nl + QStringLiteral("Файл ") + journal +
                         QStringLiteral(" оставлен: по нему программа закончит возврат при следующем запуске.")) +
              QStringLiteral(" Не удаляйте его: без него файлы базы сайтов могут остаться записанными не до конца.") +
              nl + nl +
              (look.folderWritable
                   ? QStringLiteral("Проверьте, что диск с папкой программы подключён, не заполнен и доступен для "
                                    "записи, и запустите программу снова.")
                   : QStringLiteral("Изменять папку ") + look.shownFolder +
                         QStringLiteral(" вам сейчас не разрешено (или её диск доступен только "
                                        "для чтения): верните право на запись в неё (или подключите диск для записи) и "
                                        "запустите программу снова."));
        break;
    case platform::MendFailure::Foreign: {
        const QFileInfo file(mended.file);
        const QString named = inRecordFolder(look, file.fileName());
        if (!mended.owner.isEmpty()) {
            why = QStringLiteral("файл ") + named + QStringLiteral(" принадлежит не вам, а пользователю ") +
                  mended.owner +
                  QStringLiteral(". Возвращать или заканчивать запись базы сайтов программа может только по своим "
                                 "файлам, поэтому она ничего не тронула.") +
                  nl + nl + left + nl + nl + kept;
            if (file.fileName() == QLatin1String(".kp-journal")) {
                // The journal itself: a run of the program as that user (sudo) cut in its write.
                // Once its files are the user's, the next start mends them, unless other users
                // may link the user's files there: a journal given to the user then proves nothing,
                // and is mended only where no other user can change the folder.
                const QString owned = look.othersMayLink ? ownedThenMoved(look, journal) : ownedThenStarted(journal);
                if (!look.othersMayChange) {
                    why += QStringLiteral("Такой файл оставляет сама программа, запущенная от имени того "
                                          "пользователя (например, root через sudo), если её запись базы сайтов "
                                          "прервалась. ") +
                           owned;
                } else {
                    // Or one planted by whoever may change the folder: nothing of the user's was
                    // written then, and its removal leaves the record as it is, whole.
                    why += QStringLiteral("Такой файл оставляет сама программа, запущенная от имени того "
                                          "пользователя (например, root через sudo), если её запись базы сайтов "
                                          "прервалась, но в папке ") +
                           look.shownFolder + QStringLiteral(" его мог положить и любой, кому разрешено её изменять.") +
                           nl + nl + QStringLiteral("Если программу здесь запускали от имени этого пользователя: ") +
                           owned.left(1).toLower() + owned.mid(1) + nl + nl +
                           QStringLiteral("Если нет, этот файл не от вашей записи, и файлы базы сайтов в порядке: ") +
                           (look.othersRemovable
                                ? QStringLiteral("удалите этот файл сами (хоть он и чужой, убирать файлы из папки ") +
                                      look.shownFolder + QStringLiteral(" вам разрешено)")
                                : QStringLiteral("попросите владельца папки ") + look.shownFolder +
                                      QStringLiteral(" или администратора убрать этот файл")) +
                           QStringLiteral(" и запустите программу снова.");
                }
            } else {
                why +=
                    QStringLiteral("Этот файл мог положить любой, кому разрешено изменять папку ") + look.shownFolder +
                    QStringLiteral(". ") +
                    (look.othersRemovable
                         ? QStringLiteral("Удалите его сами: хоть он и чужой, убирать файлы из папки ") +
                               look.shownFolder + QStringLiteral(" вам разрешено.")
                         : QStringLiteral("Попросите владельца папки ") + look.shownFolder +
                               QStringLiteral(" или администратора убрать этот файл.")) +
                    QStringLiteral(" Затем запустите программу снова: она вернёт базу сайтов к прежнему виду сама. ") +
                    keepTheJournal(journal);
            }
            if (look.othersMayChange) why += nl + nl + keepApartLater(look);
        } else if (mended.links > 1) {
            why = QStringLiteral("у файла ") + named + QStringLiteral(" на диске есть и другие имена (всего их ") +
                  QString::number(mended.links) +
                  QStringLiteral("). Программа таких имён своим файлам не даёт: второе имя (жёсткую ссылку) мог "
                                 "сделать любой, кому разрешено изменять папку ") +
                  look.shownFolder +
                  QStringLiteral(", чтобы позже вернуть файл на место, поэтому программа ничего не тронула.") + nl +
                  nl + left + nl + nl + kept +
                  QStringLiteral("Если другое имя этому файлу дали вы сами (например, резервная копия жёсткими "
                                 "ссылками), уберите то имя и запустите программу снова. Иначе проверьте") +
                  checkRest + removalWhere(look);
        } else if (mended.namedAgain) {
            why = QStringLiteral("файл ") + named +
                  QStringLiteral(" ваш и имя у него одно, но после того, как программа его записала, ему давали "
                                 "на диске другое имя и снова убирали его. В папке ") +
                  look.shownFolder +
                  QStringLiteral(" другие пользователи могут давать вашим файлам свои имена (жёсткие ссылки) и "
                                 "позже возвращать их на место: так возвращается и этот файл записи, которая уже "
                                 "закончилась, и по нему программа вернула бы файлы базы сайтов к прежнему виду. "
                                 "Доказать, что запись не закончилась, нельзя, поэтому программа ничего не тронула.") +
                  nl + nl + left + nl + nl + kept +
                  QStringLiteral("Если вы знаете, что запись базы сайтов прервалась (программу закрыли силой или "
                                 "отключилось питание), ") +
                  movedAway(look, journal) + nl + nl +
                  QStringLiteral("Если же не прерывалась, этот файл вернули от закончившейся записи: проверьте") +
                  checkRest + removalWhere(look);
        } else {
            why = QStringLiteral("под именем ") + named + QStringLiteral(" на диске ") +
                  (file.isSymLink() ? QStringLiteral("ссылка")
                   : file.isDir()   ? QStringLiteral("папка")
                                  : QStringLiteral("особый файл (именованный канал или устройство)")) +
                  QStringLiteral(", а не обычный файл. Под этим именем программа хранит только свои обычные файлы, "
                                 "поэтому ничего не тронула.") +
                  nl + nl + left + nl + nl + kept +
                  QStringLiteral("Уберите его (удалите или переименуйте) и запустите "
                                 "программу снова.") +
                  removalWhere(look);
        }
        break;
    }
    }
    // The start's box ends the sentence itself.
    if (why.endsWith(u'.')) why.chop(1);
    return why;
}

QString RecordMendedNotice(const platform::Mended& mended, const JournalLook& look)
{
    if (!mended) return QString();
    // The files where they are: by their names in DateKP, or each where its link leads. What
    // became of the change and the files come first.
    const bool inDateKP = recordInDateKP(look);
    const auto named = [&](const QStringList& names) {
        if (inDateKP) return names.join(QStringLiteral(", ")) + QStringLiteral(" (...\\DateKP)");
        QStringList shown;
        for (const QString& name : names) shown.append(inRecordFolder(look, name));
        return shown.join(QStringLiteral(", "));
    };
    const QString again = QStringLiteral(" Проверьте список сайтов и при необходимости сделайте это изменение "
                                         "(перемещение, удаление сайта, занесение в ЧС и т. п.) снова.");
    QString told;
    switch (mended.done) {
    case platform::MendDone::PutBack:
        // Only what this start changed is named: a file the write never reached, or one put
        // back by a start cut short, already was as before.
        told = mended.targets.isEmpty()
                   ? QStringLiteral("Последнее изменение базы сайтов не записано: его запись прервалась, а файлы базы "
                                    "сайтов ") +
                         recordFilesWhere(look) + QStringLiteral(" остались в прежнем виде.") + again
                   : QStringLiteral("Последнее изменение базы сайтов отменено: его запись прервалась, и ") +
                         OneOrSeveral(mended.targets.size(), QStringLiteral("файл "), QStringLiteral("файлы ")) +
                         named(mended.targets) +
                         OneOrSeveral(mended.targets.size(), QStringLiteral(" возвращён к прежнему виду."),
                                      QStringLiteral(" возвращены к прежнему виду.")) +
                         again;
        break;
    case platform::MendDone::Completed:
        told = QStringLiteral("Прерванная запись базы сайтов закончена при запуске: ") +
               OneOrSeveral(mended.targets.size(), QStringLiteral("файл "), QStringLiteral("файлы ")) +
               named(mended.targets) +
               OneOrSeveral(mended.targets.size(),
                            QStringLiteral(" записан с последним изменением (прежний его вид вернуть было нельзя)."),
                            QStringLiteral(" записаны с последним изменением (прежний их вид вернуть было нельзя).")) +
               QStringLiteral(" Проверьте список сайтов.");
        break;
    default: return QString();
    }
    if (const qsizetype saved = mended.saved.size(); saved > 0)
        told +=
            OneOrSeveral(saved,
                         QStringLiteral(" То, что было в файле, который программа заменила или убрала, не зная "
                                        "наверняка, что это не нужно (например, правка файла после прерванной записи), "
                                        "сохранено в файле "),
                         QStringLiteral(" То, что было в файлах, которые программа заменила или убрала, не зная "
                                        "наверняка, что это не нужно (например, правка файла после прерванной записи), "
                                        "сохранено в файлах ")) +
            named(mended.saved) +
            OneOrSeveral(saved,
                         QStringLiteral(": программа его не удаляет, удалите его сами, когда он станет не нужен."),
                         QStringLiteral(": программа их не удаляет, удалите их сами, когда они станут не нужны."));
    return told;
}

void TellCharactersNotHeld(Form1& f, QStringList& told, const QString& file, const QString& text, Telling telling)
{
    QStringList fresh;
    for (const QString& c : platform::charactersOutsideWindows1251(text))
        if (!told.contains(c)) fresh.append(c);
    if (fresh.isEmpty()) return;
    told += fresh;
    const QString message = file + QStringLiteral(" не может сохранить эти знаки:") + rt::CrLf + rt::CrLf +
                            fresh.join(u' ') + rt::CrLf + rt::CrLf +
                            QStringLiteral("В файле они сохранены как знак \"?\".");
    if (telling == Telling::Notice) f.platform().notice(message, rt::vbOKOnly + rt::vbExclamation, f.caption());
    else f.platform().msgBox(message, rt::vbOKOnly + rt::vbExclamation, f.caption());
}

QString NotDurableMessage(Moment moment, const QString& path)
{
    const QString nl = rt::CrLf;
    QString then;
    switch (moment) {
    case Moment::StartUp: then = QStringLiteral("Программа продолжает запуск."); break;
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

QString InRecordFolder(const JournalLook& look, const QString& name) { return inRecordFolder(look, name); }

} // namespace app

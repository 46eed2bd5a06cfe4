// What the start tells the user of the journal of a site record write that did not end: a start
// that put the record back (or completed it) says so once in a notice naming the files, and goes
// on; one that cannot says in its box what it found by the journal's name (a folder, a pipe, a
// link, another build's journal, a damaged one, one it cannot read, files of which neither the old
// nor the new are all there, a disk that refuses the put-back) and what the user can do in that
// folder. The texts by the mend's result, then real starts on real files: a record write killed
// between its renames, and journals planted by its name.
#include "RecordDriver.h"
#include "SiteRecordChecks.h"

#include "app/AppTestSupport.h"
#include "app/FileMessages.h"
#include "platform/FilesTogether.h"
#include "support/TestSupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using platform::MendDone;
using platform::MendFailure;
using Entry = app::JournalLook::Entry;
using durable_test::tree;

const QString Journal = QStringLiteral("DateKP/.kp-journal");

platform::Mended failed(MendFailure failure, const QString& file = QStringLiteral("/p/DateKP/.kp-journal"),
                        const QString& reason = {}, const QStringList& saved = {})
{
    platform::Mended mended;
    mended.failure = failure;
    mended.file = file;
    mended.reason = reason;
    mended.saved = saved;
    return mended;
}

app::JournalLook look(Entry entry, bool writable = true)
{
    app::JournalLook look;
    look.entry = entry;
    look.folderWritable = writable;
    return look;
}

// The same where the record's files lead into /home/u/Sync/k4, the site base as "my-Baza.txt".
app::JournalLook linkedLook(Entry entry, bool writable = true)
{
    app::JournalLook linked = look(entry, writable);
    linked.shownFolder = QStringLiteral("/home/u/Sync/k4");
    linked.knownAs = {{QStringLiteral("my-Baza.txt"), QStringLiteral("...\\DateKP\\Baza.kpb")},
                      {QStringLiteral("NoFO.kpb"), QStringLiteral("...\\DateKP\\NoFO.kpb")}};
    return linked;
}

// Whether text holds every one of has and none of hasNot.
testing::AssertionResult says(const QString& text, const QStringList& has, const QStringList& hasNot)
{
    for (const QString& part : has)
        if (!text.contains(part))
            return testing::AssertionFailure() << "no \"" << part.toStdString() << "\" in\n" << text.toStdString();
    for (const QString& part : hasNot)
        if (text.contains(part))
            return testing::AssertionFailure() << "\"" << part.toStdString() << "\" in\n" << text.toStdString();
    return testing::AssertionSuccess();
}

// The start of the program on a program folder as KiporaKR starts it, its window shown where the
// start went on: whether it stopped, and what it showed.
struct Start {
    explicit Start(const QString& folder)
    {
        p.folder = folder;
        // Asked to make the record whole, the user leaves it as it is: the box that follows is told.
        p.answers = {rt::vbCancel};
        app::RemoveLeftoverTemporaries(p);
        Form1 f(p);
        try {
            app::StartUp(f);
            f.show();
        } catch (const platform::ProgramEnded&) {
            stopped = true;
        }
    }
    QString box() const
    {
        const bool asked = p.boxes.size() == 2 && (p.boxes[0].style & rt::vbQuestion) != 0;
        return p.boxes.size() == 1 || asked ? p.boxes.last().text : QString::fromStdString(app_test::boxesShown(p));
    }
    platform::FakePlatform p;
    bool stopped = false;
};

const QString StopLead = QStringLiteral("Запуск программы прерван: ");
const QString LeftAsTheyAre = QStringLiteral("Файлы базы сайтов (...\\DateKP) оставлены как есть, ничего не удалено.");
const QString NotFinished = QStringLiteral("не была закончена");
const QString NotAllowedToChange = QStringLiteral("Изменять папку ...\\DateKP вам не разрешено");
const QString RemoveTheJournal = QStringLiteral("удалите файл ...\\DateKP\\.kp-journal");
const QString DoNotRemoveTheJournal =
    QStringLiteral("Не удаляйте файл ...\\DateKP\\.kp-journal: без него программа этого сделать не сможет");
// A move of the site files alone as a way out now, which leaves a journal behind in DateKP; and
// the advice for the time after the record is whole again.
const QString MoveNow = QStringLiteral("Перенесите файлы базы сайтов в папку");
const QString KeepApartLater = QStringLiteral("Когда база сайтов снова будет целой, храните её файлы не в папке "
                                              "...\\DateKP, а в папке, изменять которую можете только вы");

// A look at a folder other users may change (and link the user's files in), from which the user
// may remove others' files or not.
app::JournalLook shared(app::JournalLook look, bool linkable, bool removable = false)
{
    look.othersMayChange = true;
    look.othersMayLink = linkable;
    look.othersRemovable = removable;
    return look;
}

// A site record (a1.ru, b2.ru, c3.ru; c3.ru in ЧС) whose move of a1.ru down was killed between
// its renames, in a program folder of its own.
struct KilledMove {
    testing_support::ProgramFolder pf;
    QList<QByteArray> before;
    int killedAt = 0;
    KilledMove()
    {
        durable_test::writeSiteRecord(pf, {QStringLiteral("a1.ru"), QStringLiteral("b2.ru"), QStringLiteral("c3.ru")},
                                      QStringLiteral("c3.ru"));
        before = durable_test::recordBytes(pf.path());
        killedAt = durable_test::killBetweenRenames(pf.path(), "move");
    }
};

// The names the journal in pf names, in its order: target, new file, kept file ("-": none).
QList<QList<QByteArray>> journalEntries(const testing_support::ProgramFolder& pf)
{
    QList<QList<QByteArray>> entries;
    QList<QByteArray> lines = pf.readBytes(Journal).split('\n');
    for (const QByteArray& line : lines.mid(1))
        if (!line.isEmpty() && !line.startsWith("end ")) entries.append(line.split(' ').mid(0, 3));
    return entries;
}

// A journal with its end line: the number of lines and their SHA-1, as the writer ends its own.
QByteArray withEnd(const QByteArray& body)
{
    return body + "end " + QByteArray::number(body.count('\n') - 1) + ' ' +
           QCryptographicHash::hash(body, QCryptographicHash::Sha1).toHex() + '\n';
}

} // namespace

// Each refusal by what the mend found and what is by the journal's name, as the start's box says
// it after "Запуск программы прерван: ": what it is (never "a write that was not finished" for
// what no write of the program leaves), that the files are left as they are, and what the user
// can do in that folder.
TEST(RecordMendMessages, EachRefusalSaysWhatItFoundAndWhatTheUserCanDo)
{
    struct Case {
        const char* name;
        platform::Mended mended;
        app::JournalLook look;
        QStringList has, hasNot;
    };
    const QString eacces = QStringLiteral("Permission denied");
    const QStringList saved{QStringLiteral(".kp-AAAAAAAA"), QStringLiteral(".kp-BBBBBBBB")};
    const QList<Case> cases{
        {"cannot be read, the folder the user's",
         failed(MendFailure::Unreadable, QStringLiteral("/p/DateKP/.kp-journal"), eacces),
         look(Entry::File),
         {NotFinished, QStringLiteral("не удаётся прочитать (Permission denied)."), LeftAsTheyAre,
          QStringLiteral("root"),
          QStringLiteral("Изменять папку ...\\DateKP вам разрешено, поэтому удалить этот файл вы можете, даже не "
                         "имея права читать или изменять его"),
          RemoveTheJournal},
         {NotAllowedToChange}},
        {"cannot be read, the folder not the user's",
         failed(MendFailure::Unreadable, QStringLiteral("/p/DateKP/.kp-journal"), eacces),
         look(Entry::File, false),
         {QStringLiteral("не удаётся прочитать"), NotAllowedToChange, QStringLiteral("владелец или администратор")},
         {QStringLiteral("удалить этот файл вы можете"), RemoveTheJournal}},
        {"a folder the mend could not read",
         failed(MendFailure::Unreadable, {}, QStringLiteral("Is a directory")),
         look(Entry::Folder),
         {QStringLiteral("под именем ...\\DateKP\\.kp-journal на диске папка, а не файл"), LeftAsTheyAre,
          QStringLiteral("Уберите эту папку")},
         {NotFinished, QStringLiteral("не удаётся прочитать")}},
        {"a link",
         failed(MendFailure::NotAFile),
         look(Entry::Link),
         {QStringLiteral("на диске ссылка, а не файл"), QStringLiteral("Удалите эту ссылку (то, на что она указывает, "
                                                                       "останется на месте)")},
         {NotFinished}},
        {"a pipe",
         failed(MendFailure::NotAFile),
         look(Entry::Special),
         {QStringLiteral("на диске особый файл (именованный канал или устройство), а не файл")},
         {NotFinished}},
        {"a folder, not the user's to change",
         failed(MendFailure::NotAFile),
         look(Entry::Folder, false),
         {QStringLiteral("на диске папка"), NotAllowedToChange},
         {}},
        {"another build's",
         failed(MendFailure::OtherFormat),
         look(Entry::File),
         {QStringLiteral("записан другой сборкой программы"), LeftAsTheyAre, RemoveTheJournal},
         {QStringLiteral("не этой программой"), QStringLiteral("называет файлы")}},
        {"not its own",
         failed(MendFailure::NotOwn),
         look(Entry::File),
         {QStringLiteral("записан не этой программой: он называет файлы, которые она там не пишет"), RemoveTheJournal},
         {}},
        {"damaged",
         failed(MendFailure::Damaged),
         look(Entry::File),
         {QStringLiteral("файл ...\\DateKP\\.kp-journal"), QStringLiteral("повреждён"),
          QStringLiteral("Программа ничего не трогала"), RemoveTheJournal},
         {NotFinished}},
        {"damaged, the writer's files kept",
         failed(MendFailure::Damaged, QStringLiteral("/p/DateKP/.kp-journal"), {},
                {QStringLiteral("Baza.kpb.old"), QStringLiteral("kp-AAAAAAAA.kept")}),
         look(Entry::File),
         {QStringLiteral("повреждён"), LeftAsTheyAre,
          QStringLiteral("свои файлы записи из этой папки программа сохранила также под этими именами (их программа "
                         "не удаляет):\r\n...\\DateKP\\Baza.kpb.old\r\n...\\DateKP\\kp-AAAAAAAA.kept\r\n"),
          QStringLiteral("удалите их сами, когда они станут не нужны"), RemoveTheJournal},
         {QStringLiteral("Программа ничего не трогала"), QStringLiteral("сохранить под другим именем не смогла")}},
        {"another build's, one file kept, one not",
         [] {
             platform::Mended other = failed(MendFailure::OtherFormat, QStringLiteral("/p/DateKP/.kp-journal"), {},
                                             {QStringLiteral("kp-AAAAAAAA.kept")});
             other.notSaved = QStringList{QStringLiteral(".kp-BBBBBBBB")};
             return other;
         }(),
         look(Entry::File),
         {QStringLiteral("свой файл записи из этой папки программа сохранила также под этим именем (его программа не "
                         "удаляет):\r\n...\\DateKP\\kp-AAAAAAAA.kept\r\n"),
          QStringLiteral("удалите его сами, когда он станет не нужен"),
          QStringLiteral("Этот файл программа сохранить под другим именем не смогла"),
          QStringLiteral("следующий запуск удалит его:\r\n...\\DateKP\\.kp-BBBBBBBB\r\n"),
          QStringLiteral("Скопируйте его в другое место, прежде чем удалять файл ...\\DateKP\\.kp-journal."),
          RemoveTheJournal},
         {QStringLiteral("этими именами")}},
        {"another user's journal, files kept where the links lead",
         [] {
             platform::Mended theirs = failed(MendFailure::Foreign, QStringLiteral("/home/u/Sync/k4/.kp-journal"), {},
                                              {QStringLiteral("my-Baza.txt.old"), QStringLiteral("NoFO.kpb.new")});
             theirs.owner = QStringLiteral("nobody");
             return theirs;
         }(),
         linkedLook(Entry::File),
         {QStringLiteral("\r\n/home/u/Sync/k4/my-Baza.txt.old\r\n/home/u/Sync/k4/NoFO.kpb.new\r\n"),
          QStringLiteral("что бы вы ни сделали с файлом /home/u/Sync/k4/.kp-journal")},
         {QStringLiteral("k4\\")}},
        {"neither, copies kept",
         failed(MendFailure::Neither, QStringLiteral("/p/DateKP/Baza.kpb"), {}, saved),
         look(Entry::File),
         {QStringLiteral("...\\DateKP\\Baza.kpb"), QStringLiteral("ни к прежнему, ни к новому виду нельзя"),
          QStringLiteral("\r\n...\\DateKP\\.kp-AAAAAAAA\r\n...\\DateKP\\.kp-BBBBBBBB\r\n"),
          QStringLiteral("восстановите их из этих файлов или из своей резервной копии; только после этого "
                         "удалите файл ...\\DateKP\\.kp-journal"),
          QStringLiteral("Эти файлы программа не удаляет и после этого")},
         {}},
        {"neither, nothing named kept",
         failed(MendFailure::Neither, QStringLiteral("/p/DateKP/Stat.kpb")),
         look(Entry::File),
         {QStringLiteral("...\\DateKP\\Stat.kpb"),
          QStringLiteral("только после этого удалите файл ...\\DateKP\\.kp-journal"),
          QStringLiteral("Копий, из которых её можно вернуть, на диске нет")},
         {QStringLiteral(".kp-*")}},
        {"refused",
         failed(MendFailure::Refused, {}, QStringLiteral("Input/output error")),
         look(Entry::File),
         {QStringLiteral("к прежнему виду при запуске до конца не удалось"),
          QStringLiteral("система отказала (Input/output error)."), QStringLiteral("Не удаляйте его"),
          QStringLiteral("не заполнен и доступен для записи")},
         {RemoveTheJournal}},
        {"another user's file in a shared folder not the user's",
         [] {
             platform::Mended theirs = failed(MendFailure::Foreign, QStringLiteral("/p/DateKP/.kp-AAAAAAAA"));
             theirs.owner = QStringLiteral("nobody");
             return theirs;
         }(),
         shared(look(Entry::File, false), false),
         {QStringLiteral("файл ...\\DateKP\\.kp-AAAAAAAA принадлежит не вам, а пользователю nobody"), LeftAsTheyAre,
          QStringLiteral("Попросите владельца папки ...\\DateKP или администратора убрать этот файл. Затем "
                         "запустите программу снова: она вернёт базу сайтов к прежнему виду сама."),
          DoNotRemoveTheJournal, KeepApartLater},
         {NotFinished, RemoveTheJournal, MoveNow, QStringLiteral("сделает вас владельцем")}},
        {"another user's file in a shared folder of the user's own",
         [] {
             platform::Mended theirs = failed(MendFailure::Foreign, QStringLiteral("/p/DateKP/.kp-AAAAAAAA"));
             theirs.owner = QStringLiteral("nobody");
             return theirs;
         }(),
         shared(look(Entry::File), false, true),
         {QStringLiteral("принадлежит не вам, а пользователю nobody"),
          QStringLiteral("Удалите его сами: хоть он и чужой, убирать файлы из папки ...\\DateKP вам разрешено. "
                         "Затем запустите программу снова"),
          DoNotRemoveTheJournal, KeepApartLater},
         {QStringLiteral("попросите владельца папки"), MoveNow}},
        {"another user's journal in the user's own folder (a run as root)",
         [] {
             platform::Mended theirs = failed(MendFailure::Foreign, QStringLiteral("/p/DateKP/.kp-journal"));
             theirs.owner = QStringLiteral("root");
             return theirs;
         }(),
         [] {
             app::JournalLook own = look(Entry::File);
             own.othersRemovable = true;
             return own;
         }(),
         {QStringLiteral("файл ...\\DateKP\\.kp-journal принадлежит не вам, а пользователю root"), LeftAsTheyAre,
          QStringLiteral("Пусть администратор сделает вас владельцем всех её файлов в этой папке: .kp-journal, .kp-* "
                         "и файлов базы сайтов"),
          QStringLiteral("Затем запустите программу снова: она вернёт базу сайтов к прежнему виду сама."),
          DoNotRemoveTheJournal},
         {RemoveTheJournal, MoveNow, KeepApartLater, QStringLiteral("удалите этот файл сами"),
          QStringLiteral("Удалите его сами")}},
        {"another user's journal in a shared folder",
         [] {
             platform::Mended theirs = failed(MendFailure::Foreign, QStringLiteral("/p/DateKP/.kp-journal"));
             theirs.owner = QStringLiteral("nobody");
             return theirs;
         }(),
         shared(look(Entry::File), false, true),
         {QStringLiteral("Если программу здесь запускали от имени этого пользователя: пусть администратор сделает "
                         "вас владельцем всех её файлов"),
          QStringLiteral("Если нет, этот файл не от вашей записи, и файлы базы сайтов в порядке: удалите этот файл "
                         "сами"),
          KeepApartLater},
         {MoveNow, QStringLiteral("не сможет доказать")}},
        {"another user's journal where others may link the user's files",
         [] {
             platform::Mended theirs = failed(MendFailure::Foreign, QStringLiteral("/p/DateKP/.kp-journal"));
             theirs.owner = QStringLiteral("nobody");
             return theirs;
         }(),
         shared(look(Entry::File, false), true),
         {QStringLiteral("программа не сможет доказать, что это файл прерванной записи"),
          QStringLiteral("затем перенесите все файлы этой записи из папки ...\\DateKP вместе: .kp-journal, .kp-* и "
                         "файлы базы сайтов, в папку, изменять которую можете только вы"),
          QStringLiteral("вернёт базу сайтов к прежнему виду сама, уже в той папке"),
          QStringLiteral("попросите владельца папки ...\\DateKP или администратора убрать этот файл и запустите "
                         "программу снова."),
          KeepApartLater},
         {MoveNow, QStringLiteral("Затем запустите программу снова: она вернёт")}},
        {"a journal named again where others may link the user's files",
         [] {
             platform::Mended again = failed(MendFailure::Foreign, QStringLiteral("/p/DateKP/.kp-journal"));
             again.namedAgain = true;
             return again;
         }(),
         shared(look(Entry::File), true),
         {QStringLiteral("ему давали на диске другое имя и снова убирали его"),
          QStringLiteral("Если вы знаете, что запись базы сайтов прервалась (программу закрыли силой или отключилось "
                         "питание), перенесите все файлы этой записи"),
          DoNotRemoveTheJournal,
          QStringLiteral("Если же не прерывалась, этот файл вернули от закончившейся записи: проверьте файлы базы "
                         "сайтов"),
          RemoveTheJournal},
         {MoveNow}},
        {"a file with a second name",
         [] {
             platform::Mended linked = failed(MendFailure::Foreign, QStringLiteral("/p/DateKP/.kp-journal"));
             linked.links = 2;
             return linked;
         }(),
         look(Entry::File),
         {QStringLiteral("у файла ...\\DateKP\\.kp-journal на диске есть и другие имена (всего их 2)"), LeftAsTheyAre,
          QStringLiteral("уберите то имя"), RemoveTheJournal},
         {QStringLiteral("особый файл"), QStringLiteral("принадлежит не вам")}},
        {"neither, a target changed, the new files whole, a copy not kept",
         [] {
             platform::Mended neither = failed(MendFailure::Neither, QStringLiteral("/p/DateKP/Stat.kpb"), {},
                                               {QStringLiteral("Stat.kpb.old")});
             neither.lost = platform::MendLost::Target;
             neither.newWhole = true;
             neither.notSaved = QStringList{QStringLiteral(".kp-BBBBBBBB")};
             return neither;
         }(),
         look(Entry::File),
         {QStringLiteral("файл ...\\DateKP\\Stat.kpb с тех пор изменён"),
          QStringLiteral("Новый вид всех файлов на диске есть"), QStringLiteral("\r\n...\\DateKP\\Stat.kpb.old\r\n"),
          QStringLiteral("следующий запуск удалит его:\r\n...\\DateKP\\.kp-BBBBBBBB\r\n"),
          QStringLiteral("Скопируйте его в другое место")},
         {QStringLiteral("тоже нет"), QStringLiteral("Всё, что программа сохранила")}},
        {"a completion refused",
         [] {
             platform::Mended refused = failed(MendFailure::Refused, {}, QStringLiteral("Input/output error"));
             refused.attempted = MendDone::Completed;
             return refused;
         }(),
         look(Entry::File),
         {QStringLiteral("закончить её при запуске до конца не удалось: система отказала (Input/output error)."),
          QStringLiteral("закончит запись при следующем запуске"), QStringLiteral("Не удаляйте его")},
         {QStringLiteral("к прежнему виду при запуске"), RemoveTheJournal}},
        {"damaged, where the links lead",
         failed(MendFailure::Damaged, QStringLiteral("/home/u/Sync/k4/.kp-journal")),
         linkedLook(Entry::File),
         {QStringLiteral("файл /home/u/Sync/k4/.kp-journal"),
          QStringLiteral("файлы базы сайтов (...\\DateKP; ссылки ведут в папку /home/u/Sync/k4) оставлены как есть"),
          QStringLiteral("удалите файл /home/u/Sync/k4/.kp-journal")},
         {QStringLiteral("k4\\"), RemoveTheJournal}},
        {"neither, where the links lead",
         failed(MendFailure::Neither, QStringLiteral("/home/u/Sync/k4/my-Baza.txt"), {},
                {QStringLiteral("my-Baza.txt.old")}),
         linkedLook(Entry::File, false),
         {QStringLiteral("прежний вид файла ...\\DateKP\\Baza.kpb → /home/u/Sync/k4/my-Baza.txt,"),
          QStringLiteral("\r\n/home/u/Sync/k4/my-Baza.txt.old\r\n"),
          QStringLiteral("удалите файл /home/u/Sync/k4/.kp-journal"),
          QStringLiteral("Изменять папку /home/u/Sync/k4 вам не разрешено")},
         {QStringLiteral("k4\\")}},
        {"neither, nothing named kept, where the links lead",
         failed(MendFailure::Neither, QStringLiteral("/home/u/Sync/k4/NoFO.kpb")),
         linkedLook(Entry::File),
         {QStringLiteral("...\\DateKP\\NoFO.kpb → /home/u/Sync/k4/NoFO.kpb"),
          QStringLiteral("Копий, из которых её можно вернуть, на диске нет"),
          QStringLiteral("удалите файл /home/u/Sync/k4/.kp-journal")},
         {QStringLiteral("k4\\"), QStringLiteral(".kp-*")}},
        {"neither, a target another user's",
         [] {
             platform::Mended neither = failed(MendFailure::Neither, QStringLiteral("/p/DateKP/Stat.kpb"), {},
                                               {QStringLiteral("Baza.kpb.old")});
             neither.lost = platform::MendLost::Target;
             neither.newWhole = true;
             neither.owner = QStringLiteral("nobody");
             return neither;
         }(),
         [] {
             app::JournalLook shared = look(Entry::File);
             shared.othersRemovable = true;
             return shared;
         }(),
         {QStringLiteral("Файл ...\\DateKP\\Stat.kpb принадлежит не вам, а пользователю nobody"),
          QStringLiteral("\r\n...\\DateKP\\Baza.kpb.old\r\n"), QStringLiteral("Удалите этот файл сами"),
          QStringLiteral("вернёт базу сайтов к прежнему виду сама"),
          QStringLiteral("Не удаляйте файл ...\\DateKP\\.kp-journal")},
         {QStringLiteral("восстановите"), RemoveTheJournal}},
        {"refused, where the links lead",
         failed(MendFailure::Refused, {}, QStringLiteral("Input/output error")),
         linkedLook(Entry::File),
         {QStringLiteral("вернуть её файлы (...\\DateKP; ссылки ведут в папку /home/u/Sync/k4) к прежнему виду"),
          QStringLiteral("Файл /home/u/Sync/k4/.kp-journal оставлен")},
         {QStringLiteral("k4\\")}},
        {"refused, the folder read-only",
         failed(MendFailure::Refused, {}, QStringLiteral("Read-only file system")),
         look(Entry::File, false),
         {QStringLiteral("система отказала (Read-only file system)."), QStringLiteral("доступен только для чтения")},
         {RemoveTheJournal}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString why = app::RecordNotMendedWhy(c.mended, c.look);
        EXPECT_TRUE(says(why, c.has, c.hasNot));
        // The box's sentence goes on after it; its lines end in CR LF.
        EXPECT_FALSE(why.isEmpty() || why.endsWith(u'.') || why.front().isUpper()) << why.toStdString();
        EXPECT_EQ(why.count(u'\n'), why.count(QStringLiteral("\r\n"))) << why.toStdString();
        // Where the user may not change the folder, no advice to remove goes without saying so.
        const bool notAllowed =
            why.contains(QStringLiteral("Изменять папку ") + c.look.shownFolder + QStringLiteral(" вам не разрешено"));
        if (!c.look.folderWritable && (why.contains(QStringLiteral("удалите"), Qt::CaseInsensitive) ||
                                       why.contains(QStringLiteral("уберите"), Qt::CaseInsensitive))) {
            EXPECT_TRUE(notAllowed) << why.toStdString();
        }
    }
}

// The notice of a start that put the record back, or completed it: what became of the last change
// and the files by name; nothing for a start that had nothing to tell.
TEST(RecordMendMessages, TheNoticeNamesWhatWasUndoneOrCompleted)
{
    platform::Mended mended;
    mended.targets = QStringList{QStringLiteral("Baza.kpb"), QStringLiteral("NoFO.kpb")};
    mended.done = MendDone::PutBack;
    EXPECT_TRUE(says(app::RecordMendedNotice(mended),
                     {QStringLiteral("Последнее изменение базы сайтов отменено: его запись прервалась, и файлы "
                                     "Baza.kpb, NoFO.kpb (...\\DateKP) возвращены к прежнему виду."),
                      QStringLiteral("сделайте это изменение")},
                     {QStringLiteral("закончена")}));
    mended.done = MendDone::Completed;
    EXPECT_TRUE(says(app::RecordMendedNotice(mended),
                     {QStringLiteral("Прерванная запись базы сайтов закончена при запуске: файлы Baza.kpb, NoFO.kpb "
                                     "(...\\DateKP) записаны с последним изменением")},
                     {QStringLiteral("отменено")}));
    // Where the links lead elsewhere, under other names: each file where it is, beside the DateKP
    // name the user knows.
    mended.targets = QStringList{QStringLiteral("my-Baza.txt"), QStringLiteral("NoFO.kpb")};
    mended.done = MendDone::PutBack;
    EXPECT_TRUE(
        says(app::RecordMendedNotice(mended, linkedLook(Entry::None)),
             {QStringLiteral("и файлы ...\\DateKP\\Baza.kpb → /home/u/Sync/k4/my-Baza.txt, ...\\DateKP\\NoFO.kpb → "
                             "/home/u/Sync/k4/NoFO.kpb возвращены к прежнему виду.")},
             {QStringLiteral("(...\\DateKP)")}));
    mended.targets.clear();
    for (const MendDone done : {MendDone::Nothing, MendDone::Dropped}) {
        mended.done = done;
        EXPECT_EQ(app::RecordMendedNotice(mended), QString());
    }
    EXPECT_EQ(app::RecordMendedNotice(failed(MendFailure::Refused)), QString());
}

// Each text that names files speaks of one file as of one (the noun, its pronouns and verbs), of
// several as of several: for each, the wording for one and for several, and what names the
// files.
TEST(RecordMendMessages, OneFileIsToldAsOne)
{
    const auto first = [](qsizetype count, const QStringList& names) { return names.mid(0, count); };
    const QStringList targets{QStringLiteral("Baza.kpb"), QStringLiteral("NoFO.kpb")};
    const QStringList saved{QStringLiteral("Baza.kpb.old"), QStringLiteral("Stat.kpb.old")};
    const QStringList notSaved{QStringLiteral(".kp-AAAAAAAA"), QStringLiteral(".kp-BBBBBBBB")};
    struct Wording {
        QString one, several;
    };
    struct Case {
        const char* what;
        std::function<QString(qsizetype count)> told;
        QList<Wording> wordings;
    };
    const Case cases[] = {
        {"the notice of a put-back",
         [&](qsizetype n) {
             platform::Mended mended;
             mended.done = MendDone::PutBack;
             mended.targets = first(n, targets);
             return app::RecordMendedNotice(mended);
         },
         {{QStringLiteral("и файл Baza.kpb (...\\DateKP) возвращён к прежнему виду."),
           QStringLiteral("и файлы Baza.kpb, NoFO.kpb (...\\DateKP) возвращены к прежнему виду.")}}},
        {"the notice of a completion, a file kept",
         [&](qsizetype n) {
             platform::Mended mended;
             mended.done = MendDone::Completed;
             mended.targets = first(n, targets);
             mended.saved = first(n, saved);
             return app::RecordMendedNotice(mended);
         },
         {{QStringLiteral("файл Baza.kpb (...\\DateKP) записан с последним изменением (прежний его вид вернуть было "
                          "нельзя). Проверьте"),
           QStringLiteral("файлы Baza.kpb, NoFO.kpb (...\\DateKP) записаны с последним изменением (прежний их вид "
                          "вернуть было нельзя). Проверьте")},
          {QStringLiteral("То, что было в файле, который программа заменила или убрала"),
           QStringLiteral("То, что было в файлах, которые программа заменила или убрала")},
          {QStringLiteral("сохранено в файле Baza.kpb.old (...\\DateKP): программа его не удаляет, удалите его сами, "
                          "когда он станет не нужен."),
           QStringLiteral("сохранено в файлах Baza.kpb.old, Stat.kpb.old (...\\DateKP): программа их не удаляет, "
                          "удалите их сами, когда они станут не нужны.")}}},
        {"the box of neither, files kept",
         [&](qsizetype n) {
             return app::RecordNotMendedWhy(
                 failed(MendFailure::Neither, QStringLiteral("/p/DateKP/Baza.kpb"), {}, first(n, saved)),
                 look(Entry::File));
         },
         {{QStringLiteral("лежит в этом файле:\r\n...\\DateKP\\Baza.kpb.old\r\n\r\n"),
           QStringLiteral("лежит в этих файлах:\r\n...\\DateKP\\Baza.kpb.old\r\n...\\DateKP\\Stat.kpb.old\r\n\r\n")},
          {QStringLiteral("восстановите их из этого файла или"), QStringLiteral("восстановите их из этих файлов или")},
          {QStringLiteral("Этот файл программа не удаляет и после этого: удалите его сами, когда он станет не нужен"),
           QStringLiteral("Эти файлы программа не удаляет и после этого: удалите их сами, когда они станут не "
                          "нужны")}}},
        {"the box of neither, files kept and files that could not be",
         [&](qsizetype n) {
             platform::Mended neither =
                 failed(MendFailure::Neither, QStringLiteral("/p/DateKP/Baza.kpb"), {}, first(n, saved));
             neither.notSaved = first(n, notSaved);
             return app::RecordNotMendedWhy(neither, look(Entry::File));
         },
         {{QStringLiteral("лежит в этом файле (его программа не удаляет):"),
           QStringLiteral("лежит в этих файлах (их программа не удаляет):")},
          {QStringLiteral("Этот файл программа сохранить под другим именем не смогла"),
           QStringLiteral("Эти файлы программа сохранить под другим именем не смогла")},
          {QStringLiteral("следующий запуск удалит его:\r\n...\\DateKP\\.kp-AAAAAAAA\r\n\r\n"),
           QStringLiteral(
               "следующий запуск удалит их:\r\n...\\DateKP\\.kp-AAAAAAAA\r\n...\\DateKP\\.kp-BBBBBBBB\r\n\r\n")},
          {QStringLiteral("Скопируйте его в другое место, проверьте файлы базы сайтов и при необходимости восстановите "
                          "их из этой копии или"),
           QStringLiteral("Скопируйте их в другое место, проверьте файлы базы сайтов и при необходимости восстановите "
                          "их из этих копий или")}}},
    };
    for (const Case& c : cases) {
        for (const qsizetype count : {1, 2}) {
            SCOPED_TRACE(::testing::Message() << c.what << ", " << count << (count == 1 ? " file" : " files"));
            QStringList has, hasNot;
            for (const Wording& w : c.wordings) {
                has.append(count == 1 ? w.one : w.several);
                hasNot.append(count == 1 ? w.several : w.one);
            }
            EXPECT_TRUE(says(c.told(count), has, hasNot));
        }
    }
}

// A move killed between the renames of the record, as a kill or a crash cuts it: the next start
// puts the record back and says so once, in a notice that names the files put back (those the
// kill left new, not those it never reached), and shows no box; the start after it says nothing.
TEST(RecordMendMessages, AStartAfterAKilledMoveTellsOfThePutBackOnce)
{
    KilledMove killed;
    ASSERT_GT(killed.killedAt, 0) << "no kill fell between the renames of the move";
    QStringList named;
    const QList<QByteArray> left = durable_test::recordBytes(killed.pf.path());
    for (qsizetype i = 0; i < left.size(); ++i)
        if (left[i] != killed.before[i]) named.append(durable_test::RecordNames[i]);
    ASSERT_FALSE(named.isEmpty());
    ASSERT_LT(named.size(), durable_test::RecordNames.size()) << "the kill left the whole record new";

    // The real start of the tests' program, then in this process.
    const durable_test::Ended started = durable_test::changeRecord(killed.pf.path(), "start", 0);
    EXPECT_TRUE(started.exited && started.status == 0) << started.printed.toStdString();
    const QString printed = QString::fromUtf8(started.printed);
    EXPECT_EQ(printed.count(QStringLiteral("notice: ")), 1) << printed.toStdString();
    EXPECT_TRUE(says(printed,
                     {QStringLiteral("notice: Последнее изменение базы сайтов отменено: его запись прервалась, и ") +
                      (named.size() == 1 ? QStringLiteral("файл ") : QStringLiteral("файлы ")) +
                      named.join(QStringLiteral(", ")) +
                      (named.size() == 1 ? QStringLiteral(" (...\\DateKP) возвращён к прежнему виду.")
                                         : QStringLiteral(" (...\\DateKP) возвращены к прежнему виду."))},
                     {QStringLiteral("box: ")}));
    EXPECT_EQ(durable_test::recordBytes(killed.pf.path()), killed.before);

    Start again(killed.pf.path());
    EXPECT_FALSE(again.stopped);
    EXPECT_TRUE(again.p.boxes.isEmpty() && again.p.notices.isEmpty()) << app_test::boxesShown(again.p);
}

// The same kill, and a start on which the disk fails every step from one call on: where the put-back
// is refused, the box says the files are apart, the system's reason, to keep the journal and what
// to do; the next start on a sound disk puts the record back.
TEST(RecordMendMessages, APutBackTheDiskRefusesSaysWhyAndWhatToDo)
{
    KilledMove killed;
    ASSERT_GT(killed.killedAt, 0) << "no kill fell between the renames of the move";
    const QString dateKP = killed.pf.path(QStringLiteral("DateKP"));
    const auto names = [&] { return QDir(dateKP).entryList(QDir::Files | QDir::Hidden | QDir::System); };
    QMap<QString, QByteArray> left;
    for (const QString& name : names()) left.insert(name, killed.pf.readBytes(QStringLiteral("DateKP/") + name));
    int refused = 0, putBacks = 0, withReason = 0;
    for (int failFrom = 1; failFrom < durable_test::MostCalls; ++failFrom) {
        SCOPED_TRACE("failing from call " + std::to_string(failFrom));
        const durable_test::Ended ended = durable_test::changeRecord(killed.pf.path(), "start", 0, QString(), failFrom);
        ASSERT_TRUE(ended.exited) << ended.printed.toStdString();
        const QString printed = QString::fromUtf8(ended.printed);
        if (printed.contains(QStringLiteral("система отказала"))) {
            ++refused;
            // A put-back or its sync that the disk refused says why; a kept file the failing reads
            // made look changed is neither put back nor completed, and told apart.
            if (!printed.contains(QStringLiteral("nor are the new files whole"))) {
                ++putBacks;
                withReason += printed.contains(QStringLiteral("система отказала (Input/output error)."));
            }
            EXPECT_TRUE(says(printed,
                             {QStringLiteral("box: ") + StopLead +
                                  QStringLiteral("запись базы сайтов не была закончена, а вернуть её файлы "
                                                 "(...\\DateKP) к прежнему виду при запуске до конца не удалось"),
                              QStringLiteral("Файл ...\\DateKP\\.kp-journal оставлен"),
                              QStringLiteral("Не удаляйте его"), QStringLiteral("и запустите программу снова.")},
                             {QStringLiteral("notice: ")}));
            EXPECT_TRUE(QFile::exists(killed.pf.path(Journal)));
        }
        // The journal gone, the mend got past its last step: later calls are the rest of the start.
        if (!QFile::exists(killed.pf.path(Journal))) break;
        // Each try on DateKP as the kill left it.
        for (const QString& name : names()) killed.pf.remove(QStringLiteral("DateKP/") + name);
        for (auto it = left.cbegin(); it != left.cend(); ++it)
            killed.pf.writeBytes(QStringLiteral("DateKP/") + it.key(), it.value());
    }
    EXPECT_GT(refused, 0) << "no failure of the disk refused the put-back";
    EXPECT_GT(putBacks, 0) << "no failure of the disk refused the put-back itself";
    EXPECT_EQ(withReason, putBacks) << "a refused put-back without the system's reason";
    Start next(killed.pf.path());
    EXPECT_FALSE(next.stopped) << next.box().toStdString();
    EXPECT_EQ(durable_test::recordBytes(killed.pf.path()), killed.before);
}

// What no write of the program leaves by the journal's name (a folder, a pipe, a link to the
// journal moved aside): the start stops, changes nothing (the writer's files only kept also under
// names no sweep removes), and says what is there, not that a
// write did not end, and how to clear it; once cleared, the next start mends the record.
TEST(RecordMendMessages, NoFileByTheJournalsNameIsToldAsWhatItIs)
{
    struct Case {
        const char* way;
        QString says;
    };
    for (const Case& c : {Case{"a folder", QStringLiteral("на диске папка, а не файл")},
                          Case{"a pipe", QStringLiteral("на диске особый файл (именованный канал или устройство)")},
                          Case{"a link", QStringLiteral("на диске ссылка, а не файл")}}) {
        SCOPED_TRACE(c.way);
        KilledMove killed;
        ASSERT_GT(killed.killedAt, 0);
        const QByteArray path = QFile::encodeName(killed.pf.path(Journal));
        const QByteArray aside = QFile::encodeName(killed.pf.path(QStringLiteral("journal.saved")));
        ASSERT_EQ(::rename(path.constData(), aside.constData()), 0);
        const QByteArray way(c.way);
        ASSERT_EQ(way == "a folder" ? ::mkdir(path.constData(), 0700)
                  : way == "a pipe" ? ::mkfifo(path.constData(), 0600)
                                    : ::symlink(aside.constData(), path.constData()),
                  0);
        const QMap<QString, QByteArray> before = tree(killed.pf.path());
        Start start(killed.pf.path());
        ASSERT_TRUE(start.stopped);
        EXPECT_TRUE(says(start.box(),
                         {StopLead + QStringLiteral("под именем ...\\DateKP\\.kp-journal ") + c.says, LeftAsTheyAre,
                          QStringLiteral("и запустите программу снова.")},
                         {NotFinished, QStringLiteral("не удаётся прочитать")}));
        EXPECT_TRUE(start.p.notices.isEmpty());
        EXPECT_TRUE(durable_test::onlyKept(before, tree(killed.pf.path())));

        ASSERT_TRUE(QDir().rmdir(killed.pf.path(Journal)) || ::unlink(path.constData()) == 0);
        ASSERT_EQ(::rename(aside.constData(), path.constData()), 0);
        Start cleared(killed.pf.path());
        EXPECT_FALSE(cleared.stopped) << cleared.box().toStdString();
        EXPECT_EQ(cleared.p.notices.size(), 1);
        EXPECT_EQ(durable_test::recordBytes(killed.pf.path()), killed.before);
    }
}

// A journal the user may neither read nor change, as a run as root leaves it: the box says it
// cannot be read and, the folder being the user's to change, that the user can remove it all the
// same; a folder the user may not change is said to be so. Root reads and changes any file.
TEST(RecordMendMessages, AJournalTheUserCannotReadCanStillBeRemovedFromTheirFolder)
{
    if (::geteuid() == 0) GTEST_SKIP() << "run as root, which reads any journal and changes any folder";
    KilledMove killed;
    ASSERT_GT(killed.killedAt, 0);
    const QByteArray path = QFile::encodeName(killed.pf.path(Journal));
    const QByteArray folder = QFile::encodeName(killed.pf.path(QStringLiteral("DateKP")));
    ASSERT_EQ(::chmod(path.constData(), 0), 0);
    Start start(killed.pf.path());
    ASSERT_TRUE(start.stopped);
    EXPECT_TRUE(says(start.box(),
                     {QStringLiteral("не удаётся прочитать (Permission denied)."),
                      QStringLiteral("поэтому удалить этот файл вы можете")},
                     {NotAllowedToChange}));

    ASSERT_EQ(::chmod(folder.constData(), 0500), 0);
    Start locked(killed.pf.path());
    ASSERT_EQ(::chmod(folder.constData(), 0700), 0);
    ASSERT_TRUE(locked.stopped);
    EXPECT_TRUE(says(locked.box(), {QStringLiteral("не удаётся прочитать"), NotAllowedToChange},
                     {QStringLiteral("удалить этот файл вы можете")}));

    // Removed as the box says, without any right on the file: the record stays as the kill left it.
    ASSERT_EQ(::unlink(path.constData()), 0);
    Start next(killed.pf.path());
    EXPECT_FALSE(next.stopped) << next.box().toStdString();
}

// A whole journal of another format, as another build of the program writes it: told as another
// build's, not as one naming files the program does not write.
TEST(RecordMendMessages, AJournalOfAnotherFormatIsToldAsAnotherBuilds)
{
    KilledMove killed;
    ASSERT_GT(killed.killedAt, 0);
    QByteArray body = killed.pf.readBytes(Journal);
    body =
        body.left(body.lastIndexOf("\nend ") + 1).replace("files written together 4\n", "files written together 9\n");
    killed.pf.writeBytes(Journal, withEnd(body));
    const QMap<QString, QByteArray> before = tree(killed.pf.path());
    Start start(killed.pf.path());
    ASSERT_TRUE(start.stopped);
    EXPECT_TRUE(durable_test::onlyKept(before, tree(killed.pf.path())));
    // Lines of a format it does not know name no target: each file is kept by its own name.
    EXPECT_TRUE(says(start.box(),
                     {StopLead + QStringLiteral("файл ...\\DateKP\\.kp-journal записан другой сборкой"), LeftAsTheyAre,
                      QStringLiteral(".kept\r\n"), RemoveTheJournal},
                     {QStringLiteral("называет файлы")}));
}

// A whole journal whose end line does not check out: damaged, nothing changed, each of the
// writer's files kept beside its target as its lines name it.
TEST(RecordMendMessages, ADamagedJournalIsToldSoAndNothingIsTouched)
{
    KilledMove killed;
    ASSERT_GT(killed.killedAt, 0);
    QByteArray text = killed.pf.readBytes(Journal);
    const qsizetype digest = text.lastIndexOf(' ') + 1;
    text[digest] = text[digest] == 'a' ? 'b' : 'a';
    killed.pf.writeBytes(Journal, text);
    const QMap<QString, QByteArray> before = tree(killed.pf.path());
    Start start(killed.pf.path());
    ASSERT_TRUE(start.stopped);
    EXPECT_TRUE(durable_test::onlyKept(before, tree(killed.pf.path())));
    // Its lines still say which target each file was written for.
    EXPECT_TRUE(says(start.box(),
                     {StopLead + QStringLiteral("файл ...\\DateKP\\.kp-journal"), QStringLiteral("повреждён"),
                      LeftAsTheyAre, QStringLiteral("\r\n...\\DateKP\\Baza.kpb.old\r\n"),
                      QStringLiteral("\r\n...\\DateKP\\Stat.kpb.new"), RemoveTheJournal},
                     {NotFinished, QStringLiteral(".kept")}));
}

// The old site base kept aside and a new file not yet renamed in are gone after the kill: neither
// the old files nor the new are all there. Nothing is changed, only copies are added, and the box
// names them; done as it says (the journal removed), the next start removes none of them.
TEST(RecordMendMessages, NeitherOldNorNewNamesTheCopiesKeptWhichOutliveTheJournal)
{
    KilledMove killed;
    ASSERT_GT(killed.killedAt, 0);
    const QList<QList<QByteArray>> entries = journalEntries(killed.pf);
    ASSERT_EQ(entries[0][0], "Baza.kpb");
    ASSERT_NE(entries[0][2], "-");
    killed.pf.remove(QStringLiteral("DateKP/") + QString::fromUtf8(entries[0][2]));
    bool newGone = false;
    for (const QList<QByteArray>& entry : entries) {
        const QString temporary = QStringLiteral("DateKP/") + QString::fromUtf8(entry[1]);
        if (newGone || !killed.pf.exists(temporary)) continue;
        killed.pf.remove(temporary);
        newGone = !killed.pf.exists(temporary);
    }
    ASSERT_TRUE(newGone) << "the kill left no new file to take away";
    const QMap<QString, QByteArray> before = tree(killed.pf.path());
    Start start(killed.pf.path());
    ASSERT_TRUE(start.stopped);
    QMap<QString, QByteArray> after = tree(killed.pf.path());
    const QString box = start.box();
    EXPECT_TRUE(says(box,
                     {StopLead + QStringLiteral("запись базы сайтов не была закончена, а прежний вид файла "
                                                "...\\DateKP\\Baza.kpb"),
                      QStringLiteral("ни к прежнему, ни к новому виду нельзя"),
                      QStringLiteral("только после этого удалите файл ...\\DateKP\\.kp-journal")},
                     {}));
    // What the mend says it kept, as it answers again: it touches nothing.
    const platform::Mended mended =
        platform::mendFilesTogether(killed.pf.path(QStringLiteral("DateKP")), durable_test::RecordNames);
    ASSERT_EQ(mended.failure, MendFailure::Neither);
    for (const QString& name : mended.saved) after.remove(QStringLiteral("/DateKP/") + name);
    EXPECT_EQ(after, before);
    for (const QString& name : mended.saved) {
        EXPECT_TRUE(box.contains(QStringLiteral("\r\n...\\DateKP\\") + name + QStringLiteral("\r\n")))
            << name.toStdString() << " is not named in\n"
            << box.toStdString();
        ASSERT_TRUE(killed.pf.exists(QStringLiteral("DateKP/") + name)) << name.toStdString();
    }
    ASSERT_FALSE(mended.saved.isEmpty());
    killed.pf.remove(Journal);
    Start next(killed.pf.path());
    for (const QString& name : mended.saved)
        EXPECT_TRUE(killed.pf.exists(QStringLiteral("DateKP/") + name)) << name.toStdString() << " was removed";
}

// The note of a refused mend of the site record, and the notice of later starts (RecordCopies.h).
#include "app/RecordCopies.h"

#include "app/FileMessages.h"
#include "platform/Platform.h"
#include "runtime/Log.h"
#include "runtime/Runtime.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace app {

namespace {

// The note's first line; then one full path a line, of a journal or of a copy.
constexpr char NoteFirstLine[] = "KiporaKR copies of the site record 1";
// No note this program writes comes near this: a few journals and copies.
constexpr qint64 NoteMaxBytes = 64 * 1024;
constexpr char JournalName[] = ".kp-journal";

// A copy's name as a mend gives it: a name and ".old" or ".new", or a writer's name without its
// dot and ".kept", then nothing or "-2" … "-100".
const QRegularExpression& copyName()
{
    static const QRegularExpression name(
        QStringLiteral(R"(^(?:(.+)\.(old|new)|kp-[A-Za-z0-9]{8}\.(kept))(?:-([2-9]|[1-9][0-9]|100))?$)"));
    return name;
}

// Whether path, read from the note, is one it may hold: a full path, no "." or ".." in it, of a
// journal or of a copy as a mend names it.
bool notable(const QString& path)
{
    if (!path.startsWith(u'/') || path.contains(u'\0')) return false;
    for (const QString& part : path.split(u'/', Qt::SkipEmptyParts))
        if (part == QLatin1String(".") || part == QLatin1String("..")) return false;
    const QString name = QFileInfo(path).fileName();
    return name == QLatin1String(JournalName) || copyName().match(name).hasMatch() ||
           platform::isWriterTemporaryName(QFile::encodeName(name).constData());
}

// The paths the note in dataFolder holds; none where it is not a regular file of the user's own,
// is larger than any note written, or does not begin as a note does. A line it may not hold is
// left out.
QStringList readNote(const QString& dataFolder)
{
    const QByteArray path = QFile::encodeName(dataFolder + u'/' + QLatin1String(RecordCopiesNote));
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return {};
    struct stat st {};
    QByteArray bytes;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && st.st_size <= NoteMaxBytes) {
        QFile file;
        if (file.open(fd, QIODevice::ReadOnly)) bytes = file.read(NoteMaxBytes);
    }
    ::close(fd);
    QStringList lines = QString::fromUtf8(bytes).split(u'\n');
    if (lines.isEmpty() || lines.takeFirst() != QLatin1String(NoteFirstLine)) return {};
    QStringList paths;
    for (const QString& line : lines) {
        const QString path = line.section(u'\t', 0, 0);
        if (notable(path) && !paths.contains(line)) paths.append(line);
    }
    return paths;
}

// A journal's path in the note, and after a tab what tells that very file from a later one by the
// same name: its device, inode and time of writing.
QString journalLine(const QString& path)
{
    const QString identity = JournalIdentity(path);
    return identity.isEmpty() ? path : path + u'\t' + identity;
}

bool there(const QString& path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

// A path as the user is told it: in DateKP as they know it, elsewhere as the system writes it.
QString shown(const QString& dataFolder, const QString& path)
{
    const QFileInfo info(path);
    if (info.path() == dataFolder) return QStringLiteral("...\\DateKP\\") + info.fileName();
    return QDir::toNativeSeparators(path);
}

// The names in the record's folder that a mend keeps copies under ("Baza.kpb.old",
// "kp-AbCdEfGh.kept", "-2"…) which are another name of one of the record's files there: keeps an
// earlier build made as second links.
QStringList linkedKeeps(const sitebase::RecordPlace& place)
{
    QStringList found;
    std::vector<struct stat> records;
    for (const QString& name : place.names) {
        struct stat st {};
        if (::lstat(QFile::encodeName(place.folder + u'/' + name).constData(), &st) == 0 && S_ISREG(st.st_mode) &&
            st.st_nlink > 1)
            records.push_back(st);
    }
    if (records.empty()) return found;
    DIR* dir = ::opendir(QFile::encodeName(place.folder).constData());
    if (!dir) return found;
    while (const dirent* e = ::readdir(dir)) {
        const QString name = QFile::decodeName(e->d_name);
        struct stat st {};
        if (!copyName().match(name).hasMatch() || ::fstatat(::dirfd(dir), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
            continue;
        for (const struct stat& record : records)
            if (record.st_dev == st.st_dev && record.st_ino == st.st_ino) found.append(place.folder + u'/' + name);
    }
    ::closedir(dir);
    found.sort();
    return found;
}

} // namespace

void NoteRefusedMend(const QString& dataFolder, const QString& recordFolder, const platform::Mended& mended)
{
    QStringList paths = readNote(dataFolder);
    const QString journal = recordFolder + u'/' + QLatin1String(JournalName);
    // The journal once, as it is now.
    paths.removeIf([&](const QString& line) { return line.section(u'\t', 0, 0) == journal; });
    QStringList noted{journalLine(journal)};
    for (const QString& name : mended.saved) noted.append(recordFolder + u'/' + name);
    // The writer's files there that are not the user's own: the mend keeps no copy of them, and
    // no sweep of the user's removes them.
    if (DIR* dir = ::opendir(QFile::encodeName(recordFolder).constData())) {
        while (const dirent* e = ::readdir(dir)) {
            struct stat st {};
            if (platform::isWriterTemporaryName(e->d_name) && std::strcmp(e->d_name, JournalName) != 0 &&
                ::fstatat(::dirfd(dir), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && st.st_uid != ::geteuid())
                noted.append(recordFolder + u'/' + QFile::decodeName(e->d_name));
        }
        ::closedir(dir);
    }
    for (const QString& line : noted)
        if (notable(line.section(u'\t', 0, 0)) && !paths.contains(line)) paths.append(line);
    const QString note = dataFolder + u'/' + QLatin1String(RecordCopiesNote);
    try {
        platform::writeFileWhole(note, (QLatin1String(NoteFirstLine) + u'\n' + paths.join(u'\n') + u'\n').toUtf8());
    } catch (const rt::RuntimeError& e) {
        qCCritical(rt::lcFiles).noquote() << "cannot note the copies of the site record in" << note << "-" << e.what();
    }
}

QString CopyHolds(const QString& name)
{
    const QRegularExpressionMatch match = copyName().match(name);
    if (!match.hasMatch() && platform::isWriterTemporaryName(QFile::encodeName(name).constData()))
        return QStringLiteral("файл той записи, не ваш: неизвестно, какой файл базы сайтов и какой его вид");
    if (!match.hasMatch() || !match.captured(3).isEmpty())
        return QStringLiteral("неизвестно, какой файл базы сайтов и какой его вид");
    return (match.captured(2) == QLatin1String("old") ? QStringLiteral("прежний вид ") : QStringLiteral("новый вид ")) +
           match.captured(1);
}

QString JournalIdentity(const QString& path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return QString();
    return QStringLiteral("%1:%2:%3.%4")
        .arg(quint64(st.st_dev))
        .arg(quint64(st.st_ino))
        .arg(qint64(st.st_mtim.tv_sec))
        .arg(qint64(st.st_mtim.tv_nsec), 9, 10, QLatin1Char('0'));
}

QString RecordMayBeApartNotice(const QString& dataFolder, const sitebase::RecordPlace& place,
                               const platform::Mended& mended, const QString& mendedJournal)
{
    QStringList lines = readNote(dataFolder);
    // The refused journal itself mended at last (the cause of its refusal gone), where it was
    // refused or moved since with the record's files (the very file: its identity): the record
    // is whole, and what was kept of that write, there or where it was refused, is needed no more.
    QStringList settled;
    if (mended.done != platform::MendDone::Nothing && !mendedJournal.isEmpty())
        for (const QString& line : lines)
            if (line.section(u'\t', 1) == mendedJournal)
                settled << place.folder << QFileInfo(line.section(u'\t', 0, 0)).path();
    QStringList paths;
    for (const QString& line : lines) {
        const QString path = line.section(u'\t', 0, 0);
        if (!settled.contains(QFileInfo(path).path())) paths.append(path);
    }
    // A journal in DateKP while the record's files lead elsewhere: no start mends it.
    const QString own = dataFolder + u'/' + QLatin1String(JournalName);
    if (place.folder != dataFolder && !paths.contains(own)) paths.append(own);
    // A keep an earlier build made as a second name of a record file (it wrote no note): still
    // that file's other name, it is told as a copy is, so that the user removes it.
    for (const QString& path : linkedKeeps(place))
        if (!paths.contains(path)) paths.append(path);
    QStringList journals, copies;
    for (const QString& path : paths) {
        const QString folder = QFileInfo(path).path();
        if (!there(path)) continue;
        if (QFileInfo(path).fileName() == QLatin1String(JournalName)) {
            if (folder != place.folder) journals.append(path);
        } else {
            copies.append(path);
        }
    }
    if (journals.isEmpty() && copies.isEmpty()) {
        const QString note = dataFolder + u'/' + QLatin1String(RecordCopiesNote);
        if (there(note) && !QFile::remove(note))
            qCWarning(rt::lcFiles).noquote() << "cannot remove" << note;
        return QString();
    }
    qCWarning(rt::lcFiles).noquote() << "the site record may be apart; left by a write that did not end:"
                                     << (journals + copies).join(QStringLiteral(", "));
    const QString nl = rt::CrLf;
    QString told = QStringLiteral("Файлы базы сайтов могут быть записаны не до конца (у сайтов могут оказаться чужие "
                                  "строки: запрещённые файлообменники, статистика): их запись однажды прервалась, и "
                                  "вернуть её сама программа не смогла.");
    if (!journals.isEmpty()) {
        QStringList list;
        for (const QString& path : journals) list.append(shown(dataFolder, path));
        told += nl + nl +
                OneOrSeveral(journals.size(),
                             QStringLiteral("Файл той записи лежит не там, где теперь файлы базы сайтов, и по нему "
                                            "программа их не возвращает:"),
                             QStringLiteral("Файлы той записи лежат не там, где теперь файлы базы сайтов, и по ним "
                                            "программа их не возвращает:")) +
                nl + list.join(nl);
    }
    if (!copies.isEmpty()) {
        QStringList list;
        for (const QString& path : copies)
            list.append(shown(dataFolder, path) + QStringLiteral(" — ") + CopyHolds(QFileInfo(path).fileName()));
        told += nl + nl +
                OneOrSeveral(copies.size(), QStringLiteral("Копия, которую программа сохранила при той записи:"),
                             QStringLiteral("Копии, которые программа сохранила при той записи:")) +
                nl + list.join(nl);
    }
    told += nl + nl +
            QStringLiteral("Проверьте список сайтов и при необходимости восстановите файлы базы сайтов из этих копий "
                           "или из своей резервной копии. Затем удалите ") +
            OneOrSeveral(journals.size() + copies.size(), QStringLiteral("этот файл"), QStringLiteral("эти файлы")) +
            QStringLiteral(": пока хоть один из них на месте, программа напоминает об этом при каждом запуске.");
    return told;
}

WholeAsked AskToMakeRecordWhole(platform::Platform& p, const QString& caption, const sitebase::RecordPlace& place,
                                const platform::Mended& mended, const JournalLook& look)
{
    WholeAsked asked;
    // Only where nothing of that write lies under a writer's name alone, which the start's sweep
    // would take once the journal is gone.
    if (mended.failure != platform::MendFailure::Damaged || !mended.notSaved.isEmpty() || !place.together) return asked;
    const platform::WholeProved proved = platform::wholeProved(place.folder, place.names);
    if (!proved.old && !proved.fresh) return asked;
    const QString nl = rt::CrLf;
    const QString journal = InRecordFolder(look, QStringLiteral(".kp-journal"));
    QString question = QStringLiteral("Запись базы сайтов однажды прервалась, а файл ") + journal +
                       QStringLiteral(", по которому программа возвращает её, повреждён.") + nl + nl;
    int buttons = rt::vbYesNo + rt::vbDefaultButton2;
    if (proved.asItIs) {
        question += QStringLiteral("Но по файлам на диске видно, что та запись не успела заменить ни одного файла: "
                                   "файлы базы сайтов целиком в прежнем виде.") +
                    nl + nl +
                    QStringLiteral("Да — оставить их такими, удалить файл ") + journal +
                    QStringLiteral(" и продолжить запуск;") + nl +
                    QStringLiteral("Нет — ничего не трогать и закрыть программу.");
    } else if (proved.old && proved.fresh) {
        buttons = rt::vbYesNoCancel + rt::vbDefaultButton3;
        question += QStringLiteral("Но по копиям, которые программа сохранила, видно, что вернуть базу сайтов "
                                   "целиком можно и к прежнему виду, и к новому:") +
                    nl + nl + QStringLiteral("Да — к прежнему виду (без последнего изменения);") + nl +
                    QStringLiteral("Нет — к новому виду (с последним изменением);") + nl +
                    QStringLiteral("Отмена — ничего не трогать и закрыть программу.");
    } else {
        question += (proved.old ? QStringLiteral("Но по копиям, которые программа сохранила, видно, что вернуть базу "
                                                 "сайтов целиком можно только к прежнему виду (без последнего "
                                                 "изменения): нового вида всех файлов на диске нет.")
                                : QStringLiteral("Но по копиям, которые программа сохранила, видно, что вернуть базу "
                                                 "сайтов целиком можно только к новому виду (с последним изменением): "
                                                 "прежнего вида всех файлов на диске нет.")) +
                    nl + nl +
                    (proved.old ? QStringLiteral("Да — вернуть к прежнему виду;")
                                : QStringLiteral("Да — вернуть к новому виду;")) +
                    nl + QStringLiteral("Нет — ничего не трогать и закрыть программу.");
    }
    if (!proved.asItIs)
        question += nl + nl +
                    QStringLiteral("Что бы вы ни выбрали, нынешний вид каждого заменённого файла программа сохранит "
                                   "рядом с ним.");
    asked.asked = true;
    const int answer = p.msgBox(question, buttons + rt::vbQuestion, caption);
    const bool twoWays = proved.old && proved.fresh && !proved.asItIs;
    const bool old = twoWays ? answer == rt::vbYes : proved.old;
    asked.chosen = answer == rt::vbYes || (twoWays && answer == rt::vbNo);
    qCWarning(rt::lcFiles).noquote() << "the site record's damaged journal: the user"
                                     << (!asked.chosen ? QStringLiteral("left the files as they are")
                                         : old         ? QStringLiteral("chose the old files")
                                                       : QStringLiteral("chose the new files"));
    if (asked.chosen) asked.made = platform::makeWhole(place.folder, place.names, old);
    return asked;
}

QString RecordOfferStands(const JournalLook& look)
{
    return QStringLiteral(".") + rt::CrLf + rt::CrLf + QStringLiteral("Пока файл ") +
           InRecordFolder(look, QStringLiteral(".kp-journal")) +
           QStringLiteral(" на месте, при каждом запуске программа снова спросит, вернуть ли базу сайтов целиком");
}

QString RecordMadeWholeNotice(const platform::Mended& refused, const platform::Mended& made, const JournalLook& look)
{
    const QString nl = rt::CrLf;
    const auto named = [&](const QStringList& names) {
        QStringList shown;
        for (const QString& name : names) shown.append(InRecordFolder(look, name));
        return shown;
    };
    const bool old = made.done == platform::MendDone::PutBack;
    QString told = old ? QStringLiteral("База сайтов возвращена к прежнему виду, как вы выбрали: последнее изменение "
                                        "отменено.")
                       : QStringLiteral("База сайтов записана в новом виде, как вы выбрали: с последним изменением.");
    if (!made.targets.isEmpty())
        told += u' ' +
                OneOrSeveral(made.targets.size(), QStringLiteral("Заменён файл "), QStringLiteral("Заменены файлы ")) +
                named(made.targets).join(QStringLiteral(", ")) + u'.';
    told += QStringLiteral(" Проверьте список сайтов.");
    QStringList copies;
    for (const QString& name : refused.saved + made.saved)
        if (!copies.contains(name)) copies.append(name);
    if (!copies.isEmpty()) {
        QStringList list;
        for (const QString& name : copies)
            list.append(InRecordFolder(look, name) + QStringLiteral(" — ") + CopyHolds(name));
        told += nl + nl +
                OneOrSeveral(copies.size(), QStringLiteral("Копия, которую программа сохранила при этом:"),
                             QStringLiteral("Копии, которые программа сохранила при этом:")) +
                nl + list.join(nl) + nl + nl +
                OneOrSeveral(copies.size(),
                             QStringLiteral("Программа её не удаляет: удалите её сами, когда она станет не нужна."),
                             QStringLiteral("Программа их не удаляет: удалите их сами, когда они станут не нужны."));
    }
    return told;
}

QString RecordNotMadeWholeWhy(const platform::Mended& made, const JournalLook& look)
{
    const QString nl = rt::CrLf;
    const QString journal = InRecordFolder(look, QStringLiteral(".kp-journal"));
    QString why = (made.attempted == platform::MendDone::PutBack
                       ? QStringLiteral("вернуть базу сайтов к прежнему виду не удалось")
                       : QStringLiteral("записать базу сайтов в новом виде не удалось")) +
                  (made.reason.isEmpty() ? QString() : QStringLiteral(" (") + made.reason + u')') + u'.';
    why += nl + nl +
           (QFileInfo::exists(made.file) || QFileInfo(made.file).isSymLink()
                ? QStringLiteral("Файл ") + journal +
                      QStringLiteral(" оставлен, как был: следующий запуск начнёт с него снова.")
                : QStringLiteral("Файлы базы сайтов могут остаться записанными не до конца: при следующем запуске "
                                 "программа скажет об этом и назовёт копии, которые сохранила."));
    if (!made.saved.isEmpty()) {
        QStringList list;
        for (const QString& name : made.saved) list.append(InRecordFolder(look, name));
        why += nl + nl +
               OneOrSeveral(made.saved.size(), QStringLiteral("Нынешний вид файла программа сохранила в файле:"),
                            QStringLiteral("Нынешний вид файлов программа сохранила в файлах:")) +
               nl + list.join(nl);
    }
    why +=
        nl + nl + QStringLiteral("Проверьте, что диск с папкой программы подключён, не заполнен и доступен для записи");
    return why;
}

} // namespace app

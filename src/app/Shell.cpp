#include "app/Shell.h"

#include "app/Dialog.h"
#include "app/Faces.h"
#include "app/FileMessages.h"
#include "app/RecordCopies.h"
#include "app/Form1.h"
#include "app/Modes.h"
#include "app/Options.h"
#include "app/Setup.h"
#include "news/NewsStore.h"
#include "platform/FilesTogether.h"
#include "platform/Platform.h"
#include "post/constructor/ConstructorPanel.h"
#include "programs/ProgramsPanel.h"
#include "runtime/Log.h"
#include "runtime/Runtime.h"
#include "sitebase/SiteBase.h"
#include "sitebase/SiteConstants.h"
#include "web/UpdateCheck.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <exception>
#include <new>
#include <utility>

namespace app {

namespace {

struct InstallItem {
    const char* kind; // the word the message shows
    const char* item; // below the program folder
};

constexpr InstallItem RequiredFolders[] = {
    {"Каталог", "DateKP"},
    {"Каталог", "Pict"},
    {"Каталог", "MyNews"},
};

constexpr InstallItem RequiredFiles[] = {
    {"Файл", "DateKP/Date.kpb"},    {"Файл", "DateKP/Programs.kpb"}, {"Файл", "DateKP/Options.kpb"},
    {"Файл", "Pict/DownLoad1.jpg"}, {"Файл", "Pict/DownLoad2.jpg"},  {"Файл", "Pict/DownLoad3.jpg"},
};

[[noreturn]] void failInstall(Form1& f, const QString& kind, const QString& item)
{
    EndForFault(f, MissingInstallMessage(kind, f.sAdress + item));
}

// The folder of the site record's files, where a write of them keeps its journal.
QString recordFolder(const Form1& f) { return QFileInfo(f.sAdress + sitebase::BazaFile).path(); }

} // namespace

QString MissingInstallMessage(const QString& kindWord, const QString& fullPath)
{
    const QString nl = rt::CrLf;
    return QStringLiteral("ВНИМАНИЕ!!!") + nl + nl + kindWord + nl + fullPath + nl +
           QStringLiteral("не найден или повреждён.") + nl + nl +
           QStringLiteral("Переустановка программы решит эту проблему!!!");
}

void RemoveLeftoverTemporaries(platform::Platform& p)
{
    for (const auto& it : RequiredFolders) {
        const QString folder = p.programFolder() + u'/' + QString::fromUtf8(it.item);
        // The news folder, of thousands of files, is read once at the start: its listing
        // removes them.
        if (QLatin1String(it.item) == QLatin1String("MyNews")) {
            p.sweepAtNextLook(folder);
            continue;
        }
        platform::removeLeftoverTemporaries(folder);
        // A journal of a write together keeps every leftover in its folder until it is mended (the
        // sweep removes nothing while a journal lies there): they go once the start has mended it
        // and the journal is gone.
        if (platform::filesApart(folder)) p.sweepAtNextLook(folder);
    }
}

void CheckProgramFolder(Form1& f)
{
    // Without its folder the program would look for its data under "/" (or wherever the
    // current folder is): the user is told why the folder is not known, and the program ends.
    const QString folder = f.platform().programFolder();
    if (QDir::isAbsolutePath(folder)) return;
    const QString why = f.platform().programFolderUnknownWhy();
    qCCritical(rt::lcErrors).noquote() << "start-up stopped: the program folder is not known";
    const QString nl = rt::CrLf;
    EndForFault(f, QStringLiteral("ВНИМАНИЕ!!!") + nl + nl + QStringLiteral("Каталог программы не найден") +
                       (why.isEmpty() ? QStringLiteral(".") : QStringLiteral(": ") + why) + nl + nl +
                       QStringLiteral("Без него программа не найдёт свои данные. Запустите её по полному "
                                      "пути к её файлу."));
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

namespace {

// Steps 7 to 29 of the start-up. An error that escapes steps 7 to 21 stops the start-up.
void startUpSteps(Form1& f)
{
    // 7–9: start values, the announcement labels, the option and hot-key defaults.
    f.vHoverCode = -1;
    f.CleanupBoxNumber = 2;
    f.LastLoadedRow = -1;
    f.LabelR[0].move(6480, 0);
    forms::Label& second = f.LabelR.exists(1) ? f.LabelR[1] : f.LabelR.load(1);
    second.move(f.LabelR[0].left(), f.LabelR[0].top() + f.LabelR[0].height(), second.width(), 900);
    second.setFontBold(false);
    second.setVisible(true);
    SetDefaultOptions(f);
    // 10–13: the picture-button bars and the add-news paths, the programs panel, the
    // constructor rows, the options and the daily check.
    BuildPictureBars(f);
    programs::ComPROGpanel(f);
    post::BuildConstructorRows(f);
    web::ComOBNOVLENIE(f);
    // 14–19: the first mode, the separator, the lists, the emptied editor.
    f.Option8.setValue(true);
    f.vTextActive = 0;
    f.sSeparator = QString(36, u'-');
    post::FillConstructorOptions(f);
    FillEditorAndSiteLists(f);
    post::RecordConstructorRowTops(f);
    ClearEditorAndStackPages(f);
    // 20–21: the news.
    news::ComDir(f);
    news::RebuildCategoryFilter(f);
    // An error that one of the site base's steps does not handle itself ends the sequence
    // there; the window is shown as far as it was prepared. (Each of these steps handles the
    // failed read of its own file itself.)
    try {
        // 22–29: the site base, and its first row selected.
        sitebase::Command16(f);
        sitebase::LoadSiteStats(f);
        sitebase::Command22(f);
        sitebase::LoadHostList(f);
        sitebase::LoadForbiddenHosts(f);
        sitebase::RefreshSiteLists(f);
        f.List1.setText(f.List1.list(0));
        f.Text6.setCaption(f.List1.list(0));
    } catch (const rt::RuntimeError&) {}
}

// A start-up that cannot go on: the window is never shown and nothing more is written, since
// what a later save would write was not all read. The user is told why; the program ends.
[[noreturn]] void stopStartUp(Form1& f, const QString& why, const QString& logged)
{
    qCCritical(rt::lcErrors).noquote() << "start-up stopped:" << logged;
    EndForFault(f, QStringLiteral("Запуск программы прерван: ") + why + QStringLiteral(".") + rt::CrLf + rt::CrLf +
                       QStringLiteral("Программа закрывается, чтобы не записать в файлы данные, которые она не успела "
                                      "прочитать."));
}

QString recordNotMendedCause(const platform::Mended& mended, const QString& reason);

// The same, for the log, with what the mend kept before it refused.
QString recordNotMendedLog(const platform::Mended& mended)
{
    const QString reason = mended.reason.isEmpty() ? QString() : QStringLiteral(" - ") + mended.reason;
    const bool refused =
        mended.failure != platform::MendFailure::Neither && mended.failure != platform::MendFailure::Refused;
    const QString kept =
        (!refused || mended.saved.isEmpty() ? QString()
                                            : QStringLiteral("; kept also as: ") + mended.saved.join(u' ')) +
        (!refused || mended.notSaved.isEmpty() ? QString()
                                               : QStringLiteral("; could not be kept: ") + mended.notSaved.join(u' '));
    return recordNotMendedCause(mended, reason) + kept;
}

// Why the mend refused, for the log.
QString recordNotMendedCause(const platform::Mended& mended, const QString& reason)
{
    switch (mended.failure) {
    case platform::MendFailure::Unreadable:
        return QStringLiteral("the journal of the site record cannot be read: ") + mended.file + reason;
    case platform::MendFailure::NotAFile:
        return QStringLiteral("not a plain file by the name of the journal of the site record: ") + mended.file;
    case platform::MendFailure::OtherFormat:
        return QStringLiteral("a journal of a format this build does not write: ") + mended.file;
    case platform::MendFailure::NotOwn: return QStringLiteral("not a journal this program writes: ") + mended.file;
    case platform::MendFailure::Damaged:
        return QStringLiteral("the journal of the site record is damaged: ") + mended.file;
    case platform::MendFailure::Foreign:
        if (mended.links > 1)
            return QStringLiteral("a file with names the program never gave it: ") + mended.file +
                   QStringLiteral(" - %1 names").arg(mended.links);
        return QStringLiteral("not a regular file of the user's own: ") + mended.file +
               (mended.owner.isEmpty() ? QString() : QStringLiteral(" - its owner ") + mended.owner);
    case platform::MendFailure::Neither:
        return QStringLiteral("neither the old nor the new files of ") + mended.file +
               QStringLiteral(" are all there; kept: ") +
               (mended.saved.isEmpty() ? QStringLiteral("-") : mended.saved.join(u' '));
    default: return QStringLiteral("the files of the site record are apart and cannot be put back") + reason;
    }
}

// The folders outside the program's own that the record's links lead into: the leftovers of its
// writes cut short there (the writer's temporaries) go once the mend is over, as those of the
// program's folders went before the start; a folder whose journal is still there (a mend that
// kept it) keeps all of them.
void sweepWhereRecordLeads(Form1& f, const sitebase::RecordPlace& place)
{
    QStringList swept;
    for (const auto& it : RequiredFolders)
        swept.append(QFileInfo(f.platform().programFolder() + u'/' + QString::fromUtf8(it.item)).canonicalFilePath());
    for (const QString& path : place.paths) {
        const QString folder = QFileInfo(QFileInfo(path).path()).canonicalFilePath();
        if (path.isEmpty() || folder.isEmpty() || swept.contains(folder)) continue;
        swept.append(folder);
        platform::removeLeftoverTemporaries(folder);
    }
}

// Files of the record whose links lead where they cannot be written (a loop, a folder that is not
// there, a folder): the program could neither read them nor keep the user's changes of the sites
// in them, so the start ends here, before anything reads or writes the record (a write cut short
// is mended once the links lead to the files again). The box names each file, where its link
// points and why, and what to do.
[[noreturn]] void stopForDeadLinks(Form1& f, const sitebase::RecordPlace& place)
{
    const QString nl = rt::CrLf;
    qCCritical(rt::lcErrors).noquote() << "start-up stopped: files of the site record lead where they cannot be written:"
                                       << place.dead;
    const bool one = !place.dead.contains(nl);
    EndForFault(f, (one ? QStringLiteral("Этот файл базы сайтов ведёт (по ссылке) туда, где его записать нельзя:")
                        : QStringLiteral("Эти файлы базы сайтов ведут (по ссылкам) туда, где их записать нельзя:")) +
                       nl + nl + place.dead + nl + nl +
                       (one ? QStringLiteral("Пока это так, программа не может ни прочитать этот файл, ни записать в "
                                             "него изменения сайтов, поэтому она закрывается. Исправьте ссылку (пусть "
                                             "она ведёт к файлу в существующей папке) или положите на её место сам "
                                             "файл, затем запустите программу снова.")
                            : QStringLiteral("Пока это так, программа не может ни прочитать эти файлы, ни записать в "
                                             "них изменения сайтов, поэтому она закрывается. Исправьте ссылки (пусть "
                                             "они ведут к файлам в существующих папках) или положите на их место сами "
                                             "файлы, затем запустите программу снова.")));
}

// Record files whose links lead into more than one folder cannot be written as one: the user
// is told once, before any change, which file leads where, and that each is written alone. ""
// where they lie in one folder.
QString recordApartNotice(const sitebase::RecordPlace& place)
{
    if (place.together) return QString();
    qCWarning(rt::lcFiles).noquote() << "the files of the site record lead into different folders, each is written"
                                     << "alone:" << place.apart;
    const QString nl = rt::CrLf;
    return QStringLiteral("Файлы базы сайтов ведут (по ссылкам) в разные папки:") + nl + nl + place.apart + nl + nl +
           QStringLiteral("Поэтому программа записывает каждый из них отдельно, а не все вместе: если "
                          "запись прервётся (программа будет закрыта аварийно, пропадёт питание), "
                          "часть файлов может остаться прежней, и настройки и статистика сайтов "
                          "разойдутся с их списком. Чтобы файлы записывались вместе, пусть все "
                          "четыре лежат в одной папке (или ведут в одну папку).");
}

// Record files that lie in a folder other users may change: the user is told once a start,
// before any change, which folder, what the start refuses there and what to do. "" where no
// such folder holds them.
QString recordSharedNotice(const sitebase::RecordPlace& place)
{
    QStringList shared;
    const QStringList folders = place.together ? QStringList{place.folder} : [&] {
        QStringList each;
        for (const QString& path : place.paths)
            if (!path.isEmpty() && !each.contains(QFileInfo(path).path())) each.append(QFileInfo(path).path());
        return each;
    }();
    for (const QString& folder : folders)
        if (platform::othersMayChange(folder)) shared.append(QDir::toNativeSeparators(folder));
    if (shared.isEmpty()) return QString();
    qCWarning(rt::lcFiles).noquote() << "the files of the site record lie where other users may change names:"
                                     << shared.join(QStringLiteral(", "));
    const QString nl = rt::CrLf;
    return OneOrSeveral(
               shared.size(),
               QStringLiteral("Файлы базы сайтов лежат в папке, которую могут изменять и другие пользователи:"),
               QStringLiteral("Файлы базы сайтов лежат в папках, которые могут изменять и другие "
                              "пользователи:")) +
           nl + nl + shared.join(nl) + nl + nl +
           QStringLiteral("Если запись базы сайтов прервётся, программа вернёт её при следующем запуске только по "
                          "своим файлам: найдя там чужие файлы записи (или ссылки), она остановит запуск и ничего не "
                          "тронет. Чтобы этого не случилось, перенесите файлы базы сайтов в папку, изменять которую "
                          "можете только вы.");
}

// The start's notices of the record, given as one: a newer notice takes the place of the one
// shown.
void tellRecordNotices(Form1& f, const QStringList& notices)
{
    QStringList told;
    for (const QString& notice : notices)
        if (!notice.isEmpty()) told.append(notice);
    if (!told.isEmpty())
        f.platform().notice(told.join(rt::CrLf + rt::CrLf), rt::vbOKOnly + rt::vbExclamation, f.caption());
}

} // namespace

void StartUp(Form1& f)
{
    // 1–5: base path, site-list mode, site-table columns, category filter, placements.
    CheckProgramFolder(f);
    f.sAdress = f.platform().programFolder() + u'/';
    f.SiteListMode = sitebase::AllSitesMode;
    for (int i = 1; i <= 14; ++i)
        if (!f.ListBAZA.exists(i)) f.ListBAZA.load(i);
    f.Combo3.clear();
    f.Combo3.addItem(QStringLiteral("ВСЕ НОВОСТИ"));
    f.Combo3.setListIndex(0);
    f.ListFiltrNews.move(f.List6.left(), f.List6.top());
    f.ListNoFO.setLeft(8200);
    f.Command39.setLeft(f.ListNoFO.left());
    // 6: the installation must be complete.
    CheckDataFolders(f);
    CheckDataFiles(f);
    // A write of the site record that did not end (the program killed, a put-back the disk
    // refused, a power cut) is put back before anything reads the record: its files are all as
    // they were before that write. A mend that cannot leaves them as they are and says why.
    const sitebase::RecordPlace place = sitebase::RecordPlaceIn(recordFolder(f));
    if (!place.dead.isEmpty()) stopForDeadLinks(f, place);
    const QString journalFound = JournalIdentity(place.folder + QStringLiteral("/.kp-journal"));
    platform::Mended mended = platform::mendFilesTogether(place.folder, place.names);
    const JournalLook look = LookAtRecordJournal(place, recordFolder(f));
    QString madeWhole;
    if (!mended) {
        // Every later start says that the record may be apart until what this refusal left is gone.
        NoteRefusedMend(recordFolder(f), place.folder, mended);
        // Where the user's own files prove a whole record, the user chooses which, and the start
        // makes it; else, or where the user leaves it, the start stops and says what to do.
        const WholeAsked asked = AskToMakeRecordWhole(f.platform(), f.caption(), place, mended, look);
        if (!asked.chosen)
            stopStartUp(f, RecordNotMendedWhy(mended, look) + (asked.asked ? RecordOfferStands(look) : QString()),
                        recordNotMendedLog(mended));
        if (!asked.made) {
            NoteRefusedMend(recordFolder(f), place.folder, asked.made);
            stopStartUp(f, RecordNotMadeWholeWhy(asked.made, look),
                        QStringLiteral("the site record could not be made whole as chosen - ") + asked.made.reason);
        }
        madeWhole = RecordMadeWholeNotice(mended, asked.made, look);
        // The refused journal made whole at last: what the note holds of it needs no word.
        mended = asked.made;
    }
    f.platform().sweepNowIfAsked(recordFolder(f));
    sweepWhereRecordLeads(f, place);
    // A mend that put the record back or completed it is told once, in a notice, which holds the
    // user up in nothing (given during the start-up, it shows with the main window).
    tellRecordNotices(f, {madeWhole.isEmpty() ? RecordMendedNotice(mended, look) : madeWhole,
                          RecordMayBeApartNotice(recordFolder(f), place, mended, journalFound),
                          recordApartNotice(place), recordSharedNotice(place)});

    try {
        startUpSteps(f);
    } catch (const platform::ProgramEnded&) {
        throw;
    } catch (const rt::RuntimeError& e) {
        stopStartUp(f, QStringLiteral("ошибка № %1").arg(e.number()), QString::fromUtf8(e.what()));
    } catch (const std::bad_alloc&) {
        stopStartUp(f, QStringLiteral("не хватило памяти"), QStringLiteral("std::bad_alloc"));
    } catch (const std::exception& e) {
        stopStartUp(f, QString::fromUtf8(e.what()), QString::fromUtf8(e.what()));
    } catch (...) {
        stopStartUp(f, QStringLiteral("неизвестная ошибка"), QStringLiteral("unknown exception"));
    }
    f.StartUpDone = true;
}

namespace {

// Every way out after the save of the news being edited ends by one rule (the exit button, the
// title bar's close, the end of the session): the exit status tells whoever ended the program
// whether that news, and every change the user kept, is kept for certain. 1 when the news was
// not written, or was written but not made durable (a power cut may still take it back), or a
// change waiting for its file is still not written (each logged); else 0.
[[noreturn]] void endAfterSave(Form1& f, news::NewsSaved saved)
{
    for (auto it = f.PendingFiles.cbegin(); it != f.PendingFiles.cend(); ++it)
        qCWarning(rt::lcFiles).noquote() << "the program ends without the change that waited for" << it.key();
    if (news::NotWritten(saved) || saved == news::NewsSaved::WrittenNotDurable || !f.PendingFiles.isEmpty())
        f.platform().failProgram();
    f.platform().endProgram();
}

// The user leaves a news that a save left unwritten (too large for its file, its file changed by
// another program and both texts kept, or a write that failed), or changes waiting for files
// that still cannot be written: "Да" ends the program.
void askToLeaveUnsaved(Form1& f, const QString& lead, const UnwrittenFiles& files = {}, bool news = true)
{
    if (AskedToLeaveUnsaved(f, lead, files, news)) endAfterSave(f, news::NewsSaved::Failed);
}

// After the save of an end: the changes waiting for their files are written. Whether something
// stays unwritten (the news, by saved, or one of those files, named in files).
bool leftUnwritten(Form1& f, news::NewsSaved saved, UnwrittenFiles& files)
{
    files = WritePendingFiles(f);
    return news::NotWritten(saved) || !files.isEmpty();
}

// The save of an end (the title bar's close, the session's): what its boxes say of a file it
// writes is said of a program that closes once the news is written.
template <class Save>
news::NewsSaved savedToEnd(Form1& f, Save&& save)
{
    const QScopedValueRollback ending(f.SavingToEnd, true);
    return save();
}

// The news' save before the exit or the title bar's close: a news file that holds just what the
// editor shows is not written again (a disk that fails could only make it look unsaved); the rest
// of the save runs as ever (the programs panel leaves its edit mode and writes its file).
news::NewsSaved savedUnlessHeld(Form1& f)
{
    const news::NewsSaved saved = news::SaveNews(f, false, news::OutsideEdit::Ask, news::HeldFile::Skip);
    if (saved == news::NewsSaved::Held) LogNewsSave(f, saved);
    return saved;
}

} // namespace

void Command1_Click(Form1& f)
{
    // An end called off within the save (a file that cannot be read) leaves no pressed face.
    const auto face = qScopeGuard([&f] {
        if (f.PictCom.exists(7)) f.PictCom[7].setPicture(NormalFace(f.Command1));
    });
    news::NewsSaved saved;
    {
        const QScopedValueRollback exiting(f.SavingToExit, true);
        saved = savedUnlessHeld(f);
    }
    // Keep the current news selected after the save's refresh of the lists.
    ReselectCurrentNews(f);
    UnwrittenFiles files;
    if (leftUnwritten(f, saved, files)) {
        // The news stays in the editor only, or changes in the program only: leaving now loses them.
        askToLeaveUnsaved(f, NotWrittenLead(saved), files, news::NotWritten(saved));
    } else {
        const int answer =
            f.platform().msgBox(QStringLiteral("Вы точно хотите выйти?"), rt::vbYesNo + rt::vbInformation, f.caption());
        if (answer == rt::vbYes) endAfterSave(f, saved);
    }
}

void Command2_Click(Form1& f) { f.setWindowState(forms::vbMinimized); }

void Form_QueryUnload(Form1& f, int& cancel, int mode)
{
    // The user closes the window by its title bar: the close saves the news, and a news that
    // it cannot write is not left behind unasked; the user chooses between going back to it
    // and leaving without it. A news too large for its file is told in the question itself.
    // (The end of the session runs the close itself: its save tells the log.)
    if (mode != 0) return;
    const QString why = news::UnsavableNewsMessage(f);
    if (!why.isEmpty()) {
        askToLeaveUnsaved(f, why, WritePendingFiles(f));
        cancel = 1;
        return;
    }
    const news::NewsSaved saved = savedToEnd(f, [&f] { return savedUnlessHeld(f); });
    UnwrittenFiles files;
    if (leftUnwritten(f, saved, files)) {
        askToLeaveUnsaved(f, NotWrittenLead(saved), files, news::NotWritten(saved));
        cancel = 1;
        return;
    }
    f.SavedByClose = true;
    f.SavedNotDurable = saved == news::NewsSaved::WrittenNotDurable;
}

void Form_Unload(Form1& f)
{
    // Closing by the title bar keeps the news being edited (saved as the close was asked for),
    // then ends at once.
    news::NewsSaved saved = news::NewsSaved::Written;
    if (!std::exchange(f.SavedByClose, false)) saved = savedToEnd(f, [&f] { return savedUnlessHeld(f); });
    else if (std::exchange(f.SavedNotDurable, false)) saved = news::NewsSaved::WrittenNotDurable;
    WritePendingFiles(f);
    endAfterSave(f, saved);
}

news::NewsSaved SaveForSession(Form1& f)
{
    if (f.platform().failing()) return news::NewsSaved::Nothing;
    // The user goes on with the window as it was: the save changes nothing in it, and writes
    // nothing over another program's edit while nobody can be asked.
    const news::NewsSaved saved = news::SaveNews(f, true, news::OutsideEdit::Leave);
    LogNewsSave(f, saved);
    // What waits for the disk is written as the exit writes it; what still cannot be is logged
    // and waits on, unasked.
    WritePendingFiles(f);
    // One question per conflict: while it is asked (by whichever save), or waits to be, a further
    // checkpoint adds none.
    if (news::OutsideEditLeft(saved) && !f.SettlingOutsideEdit) f.OutsideEditToSettle = true;
    return saved;
}

void SettleAfterSessionSave(Form1& f)
{
    if (f.platform().programEnded() || f.SettlingOutsideEdit || !std::exchange(f.OutsideEditToSettle, false)) return;
    const auto settled = qScopeGuard([&f] { f.SettlingOutsideEdit = false; });
    f.SettlingOutsideEdit = true;
    // As the checkpoint left the window: the lists keep their selection.
    news::SaveNews(f, true);
}

void EndWithSession(Form1& f)
{
    auto& p = f.platform();
    if (p.failing()) {
        qCInfo(rt::lcFiles).noquote() << "a fatal message shows - nothing more is saved";
        p.failProgram();
    }
    // Nobody can answer now: typed text is kept over another program's edit, and the log says so.
    const news::NewsSaved saved = savedToEnd(f, [&f] { return news::SaveNews(f, false, news::OutsideEdit::Replace); });
    LogNewsSave(f, saved);
    WritePendingFiles(f);
    // The program was ending for a file it could not write, and its save of the news asked.
    endAfterSave(f, f.EndingForFault ? news::NewsSaved::Failed : saved);
}

void wire(Form1& f)
{
    DesignMainWindow(f);
    wireModes(f);
    f.Command1.Click = [&f] { Command1_Click(f); };
    f.Command2.Click = [&f] { Command2_Click(f); };
    f.File_Exit.Click = [&f] { f.Command1.press(); };
    f.Vid_Min.Click = [&f] { f.Command2.press(); };
    f.Command4.Click = [&f] { Command4_Click(f); };
    f.ComSaveOptions.Click = [&f] { ComSaveOptions(f); };
    f.Load = [&f] { StartUp(f); };
    f.QueryUnload = [&f](int& cancel, int mode) { Form_QueryUnload(f, cancel, mode); };
    f.Unload = [&f] { Form_Unload(f); };
}

} // namespace app

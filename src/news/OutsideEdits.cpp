// Two writers of one news file: the program and another program (an editor, a synchronising
// tool, the user's shell). The program remembers what it last took from the file or gave it,
// looks before it writes, lets the writer look once more just before its rename, and settles
// what either look finds: with nothing typed the file (or its absence) stands; with text typed
// the user decides, or, where nobody can answer, the typed text is written and the log says
// what it replaced.
#include "news/NewsInternal.h"

#include "runtime/Log.h"
#include "runtime/Runtime.h"

#include <QHash>
#include <QScopedValueRollback>
#include <optional>

namespace news::detail {

namespace {

// The editor's record as NewsFileSeen keeps it: a digest, not a copy.
quint64 draftDigest(const QString& record) { return quint64(qHash(QStringView(record), 0x4b5044)); }

enum class Settled { Write, Take, Leave };

// What another program left at the news file's name.
enum class Found { Changed, Removed, Folder };

Found foundAt(Form1& f, const QString& path, const Stamp& now)
{
    if (now == Stamp{}) return Found::Removed;
    return f.platform().isFolder(path) ? Found::Folder : Found::Changed;
}

// The user's word on a news file that another program changed or removed while the news was
// typed in. Escape, as the default button, leaves both as they are. When the program is ending
// for a file it cannot keep, the text typed cannot stay in an editor that goes on: the choice is
// to write it or to leave the file as the other program left it. The box does not say that the
// program closes: a write that fails then leads to the question whether to close, and "Нет"
// there keeps the program running.
Settled askAboutOutsideEdit(Form1& f, const QString& path, bool gone)
{
    const QString nl = rt::CrLf;
    if (f.EndingForFault) {
        const QString text =
            (gone ? QStringLiteral("Файл новости удалила другая программа, пока новость была открыта здесь:")
                  : QStringLiteral("Файл новости изменила другая программа, пока новость была открыта здесь:")) +
            nl + nl + path + nl + nl + QStringLiteral("Записать в файл то, что набрано в редакторе?") +
            nl + nl +
            (gone ? QStringLiteral("Да - записать набранное в файл заново.") + nl +
                        QStringLiteral("Нет - оставить новость удалённой; набранное пропадёт.")
                  : QStringLiteral("Да - записать набранное; правка другой программы пропадёт.") + nl +
                        QStringLiteral("Нет - оставить файл как есть; набранное пропадёт."));
        return f.platform().msgBox(text, rt::vbYesNo + rt::vbExclamation + rt::vbDefaultButton2, f.caption()) == rt::vbYes
                   ? Settled::Write
                   : Settled::Leave;
    }
    const QString text = gone
        ? QStringLiteral("Файл новости удалила другая программа, пока новость была открыта здесь:") + nl + nl + path +
              nl + nl + QStringLiteral("Записать в файл то, что набрано в редакторе?") + nl + nl +
              QStringLiteral("Да - записать набранное в файл заново.") + nl +
              QStringLiteral("Нет - оставить новость удалённой; набранное пропадёт.") + nl +
              QStringLiteral("Отмена - пока ничего не менять: файла нет, набранное - в редакторе.")
        : QStringLiteral("Файл новости изменила другая программа, пока новость была открыта здесь:") + nl + nl + path +
              nl + nl + QStringLiteral("Записать в файл то, что набрано в редакторе?") + nl + nl +
              QStringLiteral("Да - записать набранное; правка другой программы пропадёт.") + nl +
              QStringLiteral("Нет - открыть новость из файла; набранное пропадёт.") + nl +
              QStringLiteral("Отмена - пока ничего не менять: файл останется как есть, набранное - в редакторе.");
    switch (f.platform().msgBox(text, rt::vbYesNoCancel + rt::vbExclamation + rt::vbDefaultButton3, f.caption())) {
    case rt::vbYes: return Settled::Write;
    case rt::vbNo: return Settled::Take;
    default: return Settled::Leave;
    }
}

// What the save does with a news file that another program changed or removed (or put a
// folder in place of), and what the log says of it.
Settled settleOutsideEdit(Form1& f, const QString& path, bool typed, OutsideEdit outside, Found found)
{
    const bool gone = found == Found::Removed;
    const char* what = gone                     ? "was removed by another program"
                       : found == Found::Folder ? "is a folder now, put there by another program"
                                                : "was changed by another program";
    switch (outside) {
    case OutsideEdit::Leave:
        qCWarning(rt::lcFiles).noquote() << "the news file" << path << what
                                         << (gone                     ? "- nothing is written anew now"
                                             : found == Found::Folder ? "- nothing is written there"
                                                                      : "- nothing is written over it");
        return Settled::Leave;
    case OutsideEdit::Replace:
        if (typed) {
            qCWarning(rt::lcFiles).noquote() << "the news file" << path << what
                                             << (gone                     ? "- the text typed is written anew"
                                                 : found == Found::Folder ? "- the save tries to write the text typed in its place"
                                                                          : "- the text typed replaces that edit");
            return Settled::Write;
        }
        qCInfo(rt::lcFiles).noquote() << "the news file" << path << what << "and nothing was typed -"
                                      << (gone                     ? "it stays removed"
                                          : found == Found::Folder ? "the folder stays"
                                                                   : "it stays as it is");
        return Settled::Take;
    case OutsideEdit::Ask:
        break;
    }
    return typed ? askAboutOutsideEdit(f, path, gone) : Settled::Take;
}

} // namespace

Stamp stampNow(Form1& f, const QString& fileName)
{
    try {
        return f.platform().fileStamp(newsPath(f, fileName));
    } catch (const rt::RuntimeError&) {
        return {};
    }
}

bool typedSince(const Form1& f, const QString& record) { return draftDigest(record) != f.NewsFileSeen.draftDigest; }

void NoteNewsRead(Form1& f, const Stamp& stamp, quint64 fileDigest)
{
    f.NewsFileSeen = {stamp, fileDigest, draftDigest(DraftRecord(f))};
}

void NoteNewsMade(Form1& f, const QString& record, const Stamp& made)
{
    const quint64 bytes = platform::Platform::digestOf(platform::toWindows1251(record + rt::CrLf));
    f.NewsFileSeen = {made, bytes, draftDigest(record)};
}

bool fileAsSeen(Form1& f, const QString& path, const Stamp& now)
{
    auto& seen = f.NewsFileSeen;
    if (now == seen.stamp) return true;
    if (now == Stamp{}) return false;
    try {
        if (f.platform().fileDigest(path) != seen.fileDigest) return false;
    } catch (const rt::RuntimeError&) {
        return false;   // unreadable or too large now: not the text the editor took
    }
    seen.stamp = now;
    return true;
}

} // namespace news::detail

namespace news {

bool NewsFileHoldsEditor(Form1& f)
{
    using namespace detail;
    if (f.CurrentNewsFile.isEmpty() || f.NewsLoadFailed || f.NewsFileSeen.stamp == Stamp{}) return false;
    if (typedSince(f, DraftRecord(f))) return false;
    return fileAsSeen(f, newsPath(f, f.CurrentNewsFile), stampNow(f, f.CurrentNewsFile));
}

} // namespace news

namespace news::detail {

AtFile writeCurrentNews(Form1& f, const QString& record, OutsideEdit outside)
{
    auto& p = f.platform();
    const QString path = newsPath(f, f.CurrentNewsFile);
    const bool typed = typedSince(f, record);
    // Without a stamp of its own (no file read or written yet) the news' file is not looked at.
    const bool looked = f.NewsFileSeen.stamp != Stamp{};
    Stamp now = looked ? stampNow(f, f.CurrentNewsFile) : Stamp{};
    bool asSeen = !looked || fileAsSeen(f, path, now);
    bool sizeChecked = false;
    // While the user is asked, and until this save ends, a checkpoint adds no question of its own.
    std::optional<QScopedValueRollback<bool>> asking;
    // A file that only keeps getting touched while it is written is a failed write at last.
    for (int tries = 0; tries < 100; ++tries) {
        std::optional<Stamp> expected;
        if (looked) expected = now;
        if (!asSeen) {
            const Found found = foundAt(f, path, now);
            const bool asks = outside == OutsideEdit::Ask && typed;
            if (asks && !asking) asking.emplace(f.SettlingOutsideEdit, true);
            const Settled settled = settleOutsideEdit(f, path, typed, outside, found);
            // Answered: what a checkpoint left to settle meanwhile is settled.
            if (asks) f.OutsideEditToSettle = false;
            switch (settled) {
            case Settled::Write:
                // Written over what the file holds now (or anew); at the end over whatever it holds.
                if (outside == OutsideEdit::Replace) expected.reset();
                break;
            case Settled::Take:
                // The answer comes after the look: what is taken is the file as it is now (a file
                // removed while the user was asked is a removal).
                if (asks ? stampNow(f, f.CurrentNewsFile) == Stamp{} : found == Found::Removed) return AtFile::Gone;
                return found == Found::Folder && outside == OutsideEdit::Replace ? AtFile::FolderInPlace : AtFile::Take;
            case Settled::Leave:
                return found == Found::Removed ? AtFile::KeptGone : AtFile::Kept;
            }
        }
        if (!sizeChecked) {
            // A file the program could not read back is not written: the old file stays, and
            // the editor keeps every text for the user to shorten the news and save it again
            // (at the end of the session the program closes: the box, logged, says so).
            const QString why = tooLargeToSave(f, record, outside == OutsideEdit::Replace);
            if (!why.isEmpty()) {
                p.msgBox(why, rt::vbOKOnly + rt::vbExclamation, f.caption());
                return AtFile::Refused;
            }
            sizeChecked = true;
        }
        // The file as last seen may show a stamp that moved over the same bytes at the writer's
        // last look: those bytes are what it was expected to hold.
        std::optional<quint64> seenBytes;
        if (asSeen && expected && *expected != Stamp{}) seenBytes = f.NewsFileSeen.fileDigest;
        platform::Platform::Replacement done;
        try {
            done = p.replaceText(path, record, expected, seenBytes);
        } catch (const platform::NotDurable& written) {
            // In place, only not made durable: the file holds the record from now on.
            f.NewsFileSeen = {written.done.stamp, written.done.digest, draftDigest(record)};
            throw;
        }
        if (done.written) {
            f.NewsFileSeen = {done.stamp, done.digest, draftDigest(record)};
            return AtFile::Written;
        }
        // The writer's last look found the file changed meanwhile: settled as any outside edit.
        now = stampNow(f, f.CurrentNewsFile);
        asSeen = fileAsSeen(f, path, now);
    }
    rt::raise(rt::ErrPathAccess, path);
}

} // namespace news::detail

// The news files, the listing of the news folder, the start of the news store and the
// selection of a news in the news lists.
#include "news/NewsStore.h"

#include "app/Faces.h"
#include "app/FileMessages.h"
#include "app/Form1.h"
#include "news/NewsInternal.h"
#include "news/NewsRecord.h"
#include "platform/Platform.h"
#include "post/core/PostCore.h"
#include "runtime/Log.h"
#include "runtime/Runtime.h"

#include <QScopedValueRollback>
#include <algorithm>
#include <optional>
#include <utility>

namespace news {

using namespace detail;

namespace {

const QString KeptInEditor = QStringLiteral("Файл оставлен как был, а всё набранное осталось в редакторе: "
                                            "сократите новость, и она сохранится.");
const QString LeftAtTheEnd = QStringLiteral("Файл оставлен как был. Программа закрывается: набранное после его "
                                            "последнего сохранения не сохранено.");

// The file name in File1's row ("" when there is no such row).
QString fileAtRow(const Form1& f, int row)
{
    return row >= 0 && row < f.File1.listCount() ? f.File1.list(row) : QString();
}

// A news that could not be loaded is neither edited nor posted: what the editor holds is not
// that news, and nothing typed there could be saved to its file. The editor and template
// modes and the copy command stay off until a news loads; delete stays, for a damaged file.
void lockFailedNews(Form1& f)
{
    if (!f.NewsLoadFailed) return;
    setEnabled({&f.Option1, &f.Option2, &f.Command31}, false);
    for (int i = 1; i <= 2; ++i) setPictureButton(f.PictCom, i, app::DisabledFace(f, f.PictCom, i), false);
    setPictureButton(f.PictCom1, 1, app::DisabledFace(f, f.PictCom1, 1), false);
}

// Tells the user, once per news, which of its characters the news file cannot hold (they are
// stored as "?"). Switches of tab and mode save the news unasked: the notice holds up no click
// that follows. The save of an end the user pressed (Выход, the title bar's close) tells it in
// a box, read before the program ends; nobody is there at the session's end, and the box is
// only logged.
void reportCharactersNotHeld(Form1& f, const QString& record)
{
    app::TellCharactersNotHeld(f, f.NewsCharactersReported, QStringLiteral("Файл новости"), record,
                               f.SavingToEnd || f.SavingToExit ? app::Telling::Box : app::Telling::Notice);
}

// The relisting reads the named file again, whatever its stamp.
void forgetListedRow(Form1& f, const QString& name)
{
    const auto at = std::lower_bound(f.ListedNames.cbegin(), f.ListedNames.cend(), name, platform::byName);
    if (at != f.ListedNames.cend() && *at == name) f.ListedRows[at - f.ListedNames.cbegin()].stamp = {};
}

// The file-host naming the load refreshes for the current site. It belongs to the post, not
// to the news: a site whose post cannot be built (its own build says so, under its own number)
// must not make the news unreadable, so whatever fails here is left to the next build.
void refreshHostNaming(Form1& f)
{
    try {
        post::ComFOvid(f);
    } catch (const rt::RuntimeError&) {
    }
}

} // namespace

void SetCurrentNewsFile(Form1& f, const QString& fileName)
{
    if (fileName != f.CurrentNewsFile) {
        f.NewsCharactersReported.clear();
        f.NewsFileSeen = {};
        // The post laid out from the news left belongs to none now ("ШАБЛОНЫ" lays the next
        // one out afresh): a long one would keep its memory from going back.
        post::ForgetPost(f);
    }
    f.CurrentNewsFile = fileName;
    f.CurrentNewsNumber = fileName.isEmpty() ? 0 : NewsNumberFromName(fileName);
}

// ---- News files --------------------------------------------------------------------------

QString detail::tooLargeToSave(const Form1& f, const QString& record, bool closing)
{
    const QString path = newsPath(f, f.CurrentNewsFile);
    const QString why = TooLargeMessage(NewsFileSize(record), QStringLiteral("Новость не сохранена"), path);
    return why.isEmpty() ? why : why + rt::CrLf + rt::CrLf + (closing ? LeftAtTheEnd : KeptInEditor);
}

QString UnsavableNewsMessage(Form1& f)
{
    if (f.CurrentNewsFile.isEmpty() || f.NewsLoadFailed) return QString();
    return tooLargeToSave(f, DraftRecord(f));
}

void ComSaveNews(Form1& f) { SaveNews(f); }

namespace {

// Selects row of list (-1: none) without the Click a selection makes: nothing is loaded anew.
template <class List>
void selectQuietly(List& list, int row)
{
    if (row >= list.listCount() || list.listIndex() == row) return;
    const forms::Handler click = std::exchange(list.Click, {});
    try {
        list.setListIndex(row);
    } catch (...) {
        list.Click = click;
        throw;
    }
    list.Click = click;
}

} // namespace

namespace {

bool loadOrBackToList(Form1& f, const Stamp& stamp);

void leaveGoneNews(Form1& f);

} // namespace

NewsSaved SaveNews(Form1& f, bool keepWindow, OutsideEdit outside, HeldFile heldFile)
{
    f.NewsKeptInEditor = false;
    // A news whose load failed is not written over: the editor does not hold it.
    if (f.CurrentNewsFile.isEmpty() || f.NewsLoadFailed) return NewsSaved::Nothing;
    AtFile done = AtFile::Written;
    bool asTaken = false;
    bool durable = true;
    // A file that already holds the news skips only its own write and what belongs to that
    // write alone (another program's edit asked about, its row read afresh, its notices); the
    // rest of the save below runs.
    const bool held = heldFile == HeldFile::Skip && NewsFileHoldsEditor(f);
    try {
        f.CurrentNewsName = NewsStemOfFile(f.CurrentNewsFile);
        if (!held) {
            const QString record = DraftRecord(f);
            asTaken = f.NewsFileSeen.taken && !typedSince(f, record);
            forgetListedRow(f, f.CurrentNewsFile);   // read afresh by the relisting, whatever its stamp
            try {
                done = writeCurrentNews(f, record, outside);
            } catch (const platform::NotDurable&) {
                durable = false;   // written all the same
            }
            if (done == AtFile::Written) reportCharactersNotHeld(f, record);
        }
    } catch (const rt::RuntimeError&) {
        showNumberedError(f, 19, "ComSaveNews");   // logged as the save command
        return NewsSaved::Failed;
    }
    if (!durable) app::TellNotDurable(f, newsPath(f, f.CurrentNewsFile));
    switch (done) {
    case AtFile::Written:
        break;
    case AtFile::Refused:
    case AtFile::Kept:
    case AtFile::KeptGone:
        // Both stay as they are: the file as it is, the editor as typed. At a checkpoint the
        // window is left alone; the user's save stays in the editor.
        if (outside == OutsideEdit::Ask) f.NewsKeptInEditor = true;
        return done == AtFile::Refused ? NewsSaved::Refused
               : done == AtFile::Kept  ? NewsSaved::Kept
                                       : NewsSaved::KeptRemoved;
    case AtFile::Gone:
        // At the end of the session nobody sees the window: the news just stays removed.
        if (outside != OutsideEdit::Replace) leaveGoneNews(f);
        return NewsSaved::Gone;
    case AtFile::FolderInPlace:
        return NewsSaved::FolderInPlace;
    case AtFile::Take:
        // At the end of the session nobody sees the editor: the file just stays as it is.
        if (outside == OutsideEdit::Replace) return NewsSaved::Taken;
        // The relisting reads the file's row anew, also where no notice told of the change.
        f.platform().lookAgainAt(f.File1.path(), f.CurrentNewsFile);
        f.LastLoadedRow = -1;
        break;
    }
    // An end of the program in the rest of the save (its category list cannot be written) tells
    // by this what became of the news.
    const QScopedValueRollback underWay(
        f.NewsSaveUnderWay, std::optional<NewsSaved>(held                 ? NewsSaved::Held
                                                     : done == AtFile::Take ? NewsSaved::Taken
                                                     : !durable           ? NewsSaved::WrittenNotDurable
                                                     : asTaken            ? NewsSaved::WrittenAsTaken
                                                                          : NewsSaved::Written));
    // The rows the lists had selected, by the files they name: the relisting may move them.
    const QString inList = fileAtRow(f, f.List6.listIndex());
    const QString inFiles = f.File1.listIndex() >= 0 ? f.File1.list(f.File1.listIndex()) : QString();
    ComLoadDirList(f);
    if (keepWindow) {
        const QStringList files = f.File1.items();
        selectQuietly(f.File1, inFiles.isEmpty() ? -1 : int(files.indexOf(inFiles)));
        selectQuietly(f.List6, inList.isEmpty() ? -1 : int(files.indexOf(inList)));
    }
    if (done == AtFile::Take) {
        if (!loadOrBackToList(f, stampNow(f, f.CurrentNewsFile))) return NewsSaved::Unreadable;
        f.NewsFileSeen.taken = true;
    }
    if (!keepWindow) f.Check21.setValue(0);
    else if (f.Check21.value() != 0) f.ComSavePROG.press();
    // The news' row is found by its name: files added or removed from outside since the
    // list was last built move it.
    const int row = int(f.File1.items().indexOf(f.CurrentNewsFile));
    if (row >= 0) f.CurrentNewsRow = row;
    auto& cats = categories(f);
    if (row >= 0 && row < cats.listCount()) {
        const QString category = f.Combo2.text();
        cats.setList(row, category.isEmpty() ? QStringLiteral("-") : category);
    }
    SaveNewsCategories(f);
    if (held) return NewsSaved::Held;
    if (done == AtFile::Take) return NewsSaved::Taken;
    if (!durable) return NewsSaved::WrittenNotDurable;
    return asTaken ? NewsSaved::WrittenAsTaken : NewsSaved::Written;
}

namespace {

// The row the news list shows for a news file with that stamp: "dd.mm.yyyy - title".
QString listRow(platform::Platform& p, const QString& path, const Stamp& stamp)
{
    const QStringList lines = p.readFirstLines(path, 3);
    // A file of fewer than three lines is listed with an empty title.
    const QString title = lines.size() >= 3 ? NewsFieldLine(lines[2]) : QString();
    return ListDate(platform::Platform::modifiedTime(stamp)) + QStringLiteral(" - ") + title;
}

// Brings the news list's row of the current news (List6's row) up to date when its file
// changed since it was listed, which the folder's notices do not tell where the file was
// written through a second name made outside the folder: the row shows the file as it is now
// (in the category filter's list too), and the folder's next listing looks at the file again.
void showRowAsFileIs(Form1& f, int row, const Stamp& now)
{
    if (now == Stamp{} || now.size > platform::Platform::MaxReadBytes || row < 0 || row >= f.ListedNames.size()
        || row >= f.List6.listCount() || f.ListedNames[row] != f.CurrentNewsFile || f.ListedRows[row].stamp == now)
        return;
    auto& p = f.platform();
    p.lookAgainAt(f.File1.path(), f.CurrentNewsFile);
    QString text;
    try {
        text = listRow(p, newsPath(f, f.CurrentNewsFile), now);
    } catch (const rt::RuntimeError&) {
        return;   // the next listing tells
    }
    f.ListedRows[row] = {now, text};
    if (f.List6.list(row) != text) f.List6.setList(row, text);
    const int filtered = int(column(f, 9).items().indexOf(QString::number(row)));
    if (filtered >= 0 && filtered < f.ListFiltrNews.listCount() && f.ListFiltrNews.list(filtered) != text)
        f.ListFiltrNews.setList(filtered, text);
}

// Reads the current news' file, whose stamp was taken just before, into the editor and notes
// what it took. False when it could not be read as a news: error 4 is shown and the editor
// holds no loaded news.
bool loadCurrentNews(Form1& f, const Stamp& stamp)
{
    try {
        f.CurrentNewsName = NewsStemOfFile(f.CurrentNewsFile);
        refreshHostNaming(f);
        f.ListNews.clear();
        if (f.CurrentNewsFile.isEmpty()) return true;
        // Until the whole file is in the editor, whatever stops the load (a numbered error,
        // memory running out, any other failure) leaves the news unsaved.
        f.NewsLoadFailed = true;
        auto& p = f.platform();
        const QString path = newsPath(f, f.CurrentNewsFile);
        // The stamp before the text: a change made while the file is read shows at the next look.
        f.NewsFileSeen = {stamp, 0, 0};
        quint64 digest = 0;
        const QString text = p.readTextDigested(path, digest);
        const NewsRecordRead record = ReadNewsRecord(rt::ReadLines(text));
        for (const int pos : record.positions) f.ListNews.addItem(QString::number(pos));
        if (!record.ok) rt::raise(rt::ErrInvalidCall, QStringLiteral("not a news record"));
        const QStringList& field = record.fields;
        // Every check comes before the first box is filled: a damaged file changes nothing.
        if (!field[2].isEmpty() && !f.Combo2.items().contains(field[2]))
            rt::raise(383, QStringLiteral("unknown category"));
        // Another news in the boxes: what was typed into them before cannot be undone into it.
        for (forms::TextBox* box : {&f.Text1, &f.Text8, &f.Text2, &f.Text3, &f.Text4, &f.Text5, &f.Text9})
            box->startHistory();
        f.Text1.setText(field[0]);
        f.Text8.setText(field[1]);
        if (field[2].isEmpty()) f.Combo2.setListIndex(0);
        else f.Combo2.setText(field[2]);
        f.Text2.setText(field[3]);
        f.Text3.setText(field[4]);
        f.Text4.setText(field[5]);
        f.Text5.setText(field[7]);
        f.Text9.setText(field[8]);
        f.CleanedCopies = {f.Text2.text(), f.Text3.text(), f.Text4.text()};
        NoteNewsRead(f, stamp, digest);
        f.NewsLoadFailed = false;
        refreshHostNaming(f);
        // The editor matches the file: the revert button shows its disabled look.
        showPicture(f.PictCom2, 20, app::DisabledFace(f, f.PictCom2, 20));
        return true;
    } catch (const platform::ProgramEnded&) {
        throw;
    } catch (const std::exception&) {
        // A run-time error, or memory running out on the way (std::bad_alloc): until a load
        // succeeds the editor holds no loaded news, so nothing saves over the file.
        f.NewsLoadFailed = true;
        showNumberedError(f, 4);
        return false;
    }
}

// The one way a news is read into the editor: loaded, or, when it cannot be read as a news,
// told once (error 4), locked, and the window goes back to the news list, whose reselection
// of the news reads nothing again. False when the load failed.
bool loadOrBackToList(Form1& f, const Stamp& stamp)
{
    if (loadCurrentNews(f, stamp)) return true;
    lockFailedNews(f);
    // Nothing typed in the editor could reach the file.
    const int listed = int(f.File1.items().indexOf(f.CurrentNewsFile));
    if (listed >= 0) f.LastLoadedRow = listed;
    if (f.Option1.value() || f.Option2.value() || f.Option9.value()) f.Option8.setValue(true);
    return false;
}

// The news being edited was removed by another program and stays removed: the window goes
// where a deleted news leaves it, the news list without a current news.
void leaveGoneNews(Form1& f)
{
    ComLoadDirList(f);
    SetCurrentNewsFile(f, QString());
    f.CurrentNewsName.clear();
    f.LastLoadedRow = -1;
    rebuildWithNoneCurrent(f);
    if (!AllNewsShown(f)) refillFilteredList(f);
    f.List6.setListIndex(-1);
    DisableNewsButtons(f);
    if (!f.Option8.value()) f.Option8.setValue(true);
}

} // namespace

void ComLOADnews(Form1& f)
{
    const int row = f.List6.listIndex();
    // The file as it is now: its row shows it, and a news changed since it was loaded is read
    // again, unless the editor holds text typed since (its save settles that with the user).
    // A file gone is not read: the save settles that too.
    const Stamp now = f.CurrentNewsFile.isEmpty() ? Stamp{} : stampNow(f, f.CurrentNewsFile);
    showRowAsFileIs(f, row, now);
    if (row == f.LastLoadedRow && f.LastLoadedRow != -1) {
        if (now == Stamp{} || now == f.NewsFileSeen.stamp) return;
        if (!f.NewsLoadFailed
            && (typedSince(f, DraftRecord(f)) || fileAsSeen(f, newsPath(f, f.CurrentNewsFile), now)))
            return;
    }
    f.LastLoadedRow = row;
    loadOrBackToList(f, now);
}

namespace {

// Moves each category row with its file after a relisting that found the folder changed from
// outside; a file new to the list gets the category it holds. True when the rows changed.
bool followCategories(Form1& f, const QStringList& names)
{
    auto& cats = categories(f);
    if (!f.CategoryFilesKnown || f.CategoryFiles.size() != cats.listCount()) {
        f.CategoryFilesKnown = false;
        return false;
    }
    if (f.CategoryFiles == names) return false;
    QHash<QString, QString> held;
    for (int r = 0; r < cats.listCount(); ++r) held.insert(f.CategoryFiles[r], cats.list(r));
    QStringList rows;
    rows.reserve(names.size());
    for (const QString& name : names) {
        const auto at = held.constFind(name);
        rows.append(at != held.cend() ? *at : FileCategory(f, name));
    }
    cats.clear();
    cats.addItems(rows);
    f.CategoryFiles = names;
    return true;
}

} // namespace

namespace {

// Tells the user, in one box, of the news files left out of the list for their size.
void tellTooLarge(Form1& f, const QList<std::pair<QString, qint64>>& files)
{
    if (files.isEmpty()) return;
    QString list;
    for (const auto& [name, size] : files)
        list += newsPath(f, name) + QStringLiteral(" (") + MegabytesText(size) + QStringLiteral(")") + rt::CrLf;
    const QString limit = QString::number(platform::Platform::MaxReadBytes >> 20);
    const QString text = files.size() == 1
        ? QStringLiteral("Этот файл слишком велик для новости, и программа его не открывает:") + rt::CrLf + rt::CrLf +
              list + rt::CrLf + QStringLiteral("Новость занимает несколько килобайт, а файл новости не может быть больше ") +
              limit + QStringLiteral(" МБ. Файл оставлен как есть, в списке новостей его нет.")
        : QStringLiteral("Эти файлы слишком велики для новостей, и программа их не открывает:") + rt::CrLf + rt::CrLf +
              list + rt::CrLf + QStringLiteral("Новость занимает несколько килобайт, а файл новости не может быть больше ") +
              limit + QStringLiteral(" МБ. Файлы оставлены как есть, в списке новостей их нет.");
    f.platform().msgBox(text, rt::vbOKOnly + rt::vbExclamation, f.caption());
}

} // namespace

void ComLoadDirList(Form1& f)
{
    const QStringList before = f.File1.items();
    bool moved = false;
    // Files left out of the list that the user has not been told of yet.
    QList<std::pair<QString, qint64>> tooLarge;
    std::exception_ptr unreadable;
    try {
        f.List6.clear();
        f.File1.clear();
        // The folder is listed once, each file's stamp taken in the same pass: the pattern is
        // set before the path (while the path is still empty the first time), so the path lists it.
        const QString pattern = QStringLiteral("*.txt");
        f.File1.anyCase = true;
        f.File1.stamped = true;
        if (f.File1.pattern() != pattern) f.File1.setPattern(pattern);
        f.File1.setPath(newsFolder(f));
        auto& p = f.platform();
        const QStringList names = f.File1.items();
        QStringList kept, rows;
        kept.reserve(names.size());
        rows.reserve(names.size());
        QList<Form1::ListedRow> listed;
        listed.reserve(names.size());
        QHash<QString, platform::Platform::FileStamp> leftOut;
        // Both listings are sorted by name: one walk pairs each file with what it gave last.
        qsizetype old = 0;
        for (int r = 0; r < names.size(); ++r) {
            const QString& name = names[r];
            while (old < f.ListedNames.size() && platform::byName(f.ListedNames[old], name)) ++old;
            const bool known = old < f.ListedNames.size() && f.ListedNames[old] == name;
            const QString path = newsPath(f, name);
            platform::Platform::FileStamp stamp = f.File1.stamp(r);
            QString row;
            try {
                if (stamp == platform::Platform::FileStamp{}) stamp = p.fileStamp(path);
                // A file left out before and unchanged since is left out again, untried.
                const auto wasLeftOut = f.NewsLeftOut.constFind(name);
                if (wasLeftOut != f.NewsLeftOut.cend() && *wasLeftOut == stamp) {
                    leftOut.insert(name, stamp);
                    continue;
                }
                // Larger than any news: not read at all (its row is no news' row either).
                if (stamp.size > platform::Platform::MaxReadBytes) {
                    if (wasLeftOut == f.NewsLeftOut.cend()) tooLarge.append({name, stamp.size});
                    leftOut.insert(name, stamp);
                    continue;
                }
                if (known && f.ListedRows[old].stamp == stamp) {
                    row = f.ListedRows[old].row;
                } else {
                    row = listRow(p, path, stamp);
                }
            } catch (const rt::RuntimeError& e) {
                // Gone since the listing: simply not there. Unreadable: left out of the list
                // (so every other news keeps its row and category), told once.
                if (e.number() == rt::ErrFileNotFound) continue;
                if (!f.NewsLeftOut.contains(name) && !unreadable) unreadable = std::current_exception();
                leftOut.insert(name, stamp);
                continue;
            }
            kept.append(name);
            listed.append({stamp, row});
            rows.append(row);
        }
        f.NewsLeftOut = std::move(leftOut);
        if (kept.size() != names.size()) {
            f.File1.clear();
            f.File1.addItems(kept);
        }
        moved = followCategories(f, kept);
        f.ListedNames = kept;
        f.ListedRows = std::move(listed);
        f.List6.addItems(rows);
    } catch (const rt::RuntimeError&) {
        showNumberedError(f, 3);
    }
    if (unreadable) {
        // The box's log line names the first file that could not be read.
        try {
            std::rethrow_exception(unreadable);
        } catch (const rt::RuntimeError&) {
            showNumberedError(f, 3);
        }
    }
    tellTooLarge(f, tooLarge);
    // The memory of the loaded row is only good while that row still names the same file.
    const int loaded = f.LastLoadedRow;
    if (loaded >= 0 && (loaded >= f.File1.listCount() || loaded >= before.size()
                        || f.File1.list(loaded) != before[loaded]))
        f.LastLoadedRow = -1;
    // The category file follows the rows at once: a rebuild of the filter reads it next.
    if (moved && f.List6.listCount() == f.File1.listCount()) SaveNewsCategories(f);
    platform::tellNamesLeftOut(f.platform(), f.caption());
}

namespace {

// Whether the files given, each with its stamp now (the empty stamp for a name that is no
// news file now), differ from what the news list was made from: a listed file changed or gone,
// a file left out changed or gone, a news file new to the folder.
bool differFromListed(const Form1& f, const platform::Platform::StampedNames& now)
{
    for (qsizetype i = 0; i < now.names.size(); ++i) {
        const QString& name = now.names[i];
        const auto at = std::lower_bound(f.ListedNames.cbegin(), f.ListedNames.cend(), name, platform::byName);
        if (at != f.ListedNames.cend() && *at == name) {
            if (f.ListedRows[at - f.ListedNames.cbegin()].stamp != now.stamps[i]) return true;
            continue;
        }
        const auto left = f.NewsLeftOut.constFind(name);
        if (left != f.NewsLeftOut.cend() ? *left != now.stamps[i] : now.stamps[i] != platform::Platform::FileStamp{})
            return true;
    }
    return false;
}

// Whether the news folder differs from what the news list was made from. Where the system's
// change notices keep the folder, only the files they told of since the list's listing and
// those whose changes they tell nowhere (links, files with another name) are looked at;
// elsewhere the folder is listed whole, as each of its listings is there.
bool newsFolderChanged(Form1& f)
{
    auto& p = f.platform();
    const QString folder = f.File1.path();
    if (const auto told = p.changedSinceStampedListing(folder, f.File1.pattern(), Qt::CaseInsensitive))
        return differFromListed(f, *told);
    const platform::Platform::StampedNames now = p.listStampedFiles(folder, f.File1.pattern(), Qt::CaseInsensitive);
    return now.names.size() != f.ListedNames.size() + f.NewsLeftOut.size() || differFromListed(f, now);
}

// Whether two stamps of a file tell the same contents: only its change time moved (a name
// made or removed, its rights changed).
bool sameContents(const Stamp& a, const Stamp& b)
{
    return a.modifiedNs == b.modifiedNs && a.size == b.size && a.fileId == b.fileId;
}

// Whether the current news' file differs from its row or from what the editor took: a file
// written through a second name made outside the folder after the listing changes unseen by
// the folder's notices. One look at that one file; when it changed, the folder's next listing
// looks at it again. A file that only got another name (or other rights) keeps its row.
bool currentNewsChanged(Form1& f)
{
    if (f.CurrentNewsFile.isEmpty()) return false;
    const Stamp now = stampNow(f, f.CurrentNewsFile);
    if (now == Stamp{}) return false;   // gone: the notices tell of that
    const auto at = std::lower_bound(f.ListedNames.cbegin(), f.ListedNames.cend(), f.CurrentNewsFile, platform::byName);
    if (at != f.ListedNames.cend() && *at == f.CurrentNewsFile) {
        Stamp& listed = f.ListedRows[at - f.ListedNames.cbegin()].stamp;
        if (listed == now && f.NewsFileSeen.stamp == now) return false;
        if (sameContents(listed, now) && sameContents(f.NewsFileSeen.stamp, now)) {
            if (listed != now) f.platform().lookAgainAt(f.File1.path(), f.CurrentNewsFile);
            listed = now;
            return false;
        }
    } else {
        const auto left = f.NewsLeftOut.constFind(f.CurrentNewsFile);
        if (left != f.NewsLeftOut.cend() && *left == now) return false;
    }
    f.platform().lookAgainAt(f.File1.path(), f.CurrentNewsFile);
    return true;
}

} // namespace

void RefreshNewsList(Form1& f)
{
    // Not listed yet, or the list page hidden: the next listing shows the folder as it is.
    if (f.File1.path().isEmpty() || !f.Frame10.visible()) return;
    if (!newsFolderChanged(f) && !currentNewsChanged(f)) return;
    const QString current = f.CurrentNewsFile;
    ComLoadDirList(f);
    // The rebuild selects the newest news of the filter's choice; the current one is then
    // selected again, read anew (the list page holds no edits, and its file may have changed).
    // An end called off within the rebuild leaves the filter as it was and the current news
    // selected again in the list the listing made.
    try {
        RebuildCategoryFilter(f);
    } catch (const platform::EndCalledOff&) {
        const int listed = int(f.File1.items().indexOf(current));
        if (!current.isEmpty() && listed >= 0 && listed < f.List6.listCount()) {
            f.LastLoadedRow = -1;
            f.List6.setListIndex(listed);
        }
        throw;
    }
    const int row = int(f.File1.items().indexOf(current));
    if (current.isEmpty() || row < 0 || row >= f.List6.listCount()) return;
    f.LastLoadedRow = -1;
    if (!AllNewsShown(f)) {
        const int filtered = int(column(f, 9).items().indexOf(QString::number(row)));
        if (filtered >= 0) {
            f.ListFiltrNews.setListIndex(filtered);
            return;
        }
    }
    f.List6.setListIndex(row);
}

void ComDir(Form1& f)
{
    try {
        if (!f.platform().isFolder(newsFolder(f))) ComNewDir(f);
        ComLoadDirList(f);
        f.List6.setListIndex(f.List6.listCount() - 1);
        SetCurrentNewsFile(f, fileAtRow(f, f.List6.listIndex()));
        if (f.CurrentNewsFile.isEmpty()) f.CurrentNewsName.clear();
        if (f.List6.listIndex() < 0) DisableNewsButtons(f);
    } catch (const rt::RuntimeError&) {
        showNumberedError(f, 2);
    }
}

void ComNewDir(Form1& f)
{
    try {
        f.platform().makeFolder(newsFolder(f));
    } catch (const rt::RuntimeError&) {
        showNumberedError(f, 16);
    }
}

void SaveNewsCategories(Form1& f)
{
    auto& p = f.platform();
    const QString path = categoryFilePath(f);
    QString text;
    try {
        auto& cats = categories(f);
        for (int r = 0; r < f.List6.listCount(); ++r)
            text += (r < cats.listCount() ? cats.list(r) : QString()) + rt::CrLf;
        // The file already holds this text when it is still the one last written.
        if (text == f.WrittenCategories.text && f.WrittenCategories.stamp != platform::Platform::FileStamp{}) {
            try {
                if (p.fileStamp(path) == f.WrittenCategories.stamp) return;
            } catch (const rt::RuntimeError&) {
                // gone: written again below
            }
        }
        f.WrittenCategories = {};
        app::WriteKeptFile(f, path, text);
        f.WrittenCategories = {text, p.fileStamp(path)};
    } catch (const rt::RuntimeError&) {
        app::EndForUnwrittenFile(f, path, ShownCategoryFile, text);
    }
}

// ---- Selection-dependent buttons ------------------------------------------------------------

void EnableNewsButtons(Form1& f)
{
    setEnabled({&f.Command31, &f.Command19, &f.Command20, &f.Command36, &f.Option1, &f.Option2}, true);
    const forms::Picture tabs[] = {f.Option1.picture(), f.Option2.picture()};
    const forms::Picture tools[] = {f.Command31.picture(), f.Command19.picture(),
                                    f.Command20.picture(), f.Command36.picture()};
    for (int i = 0; i < 2; ++i) setPictureButton(f.PictCom, i + 1, tabs[i], true);
    for (int i = 0; i < 4; ++i) setPictureButton(f.PictCom1, i + 1, tools[i], true);
}

void DisableNewsButtons(Form1& f)
{
    setEnabled({&f.Command19, &f.Command20, &f.Command31, &f.Option1, &f.Option2, &f.Command36}, false);
    for (int i = 1; i <= 2; ++i) setPictureButton(f.PictCom, i, app::DisabledFace(f, f.PictCom, i), false);
    for (int i = 1; i <= 4; ++i) setPictureButton(f.PictCom1, i, app::DisabledFace(f, f.PictCom1, i), false);
}

// ---- News list selection ------------------------------------------------------------------

void SetPrevNextState(Form1& f)
{
    f.Command7.setEnabled(true);
    f.Command8.setEnabled(true);
    showPicture(f.PictCom4, 6, f.Command7.picture());
    showPicture(f.PictCom4, 7, f.Command8.picture());
    const bool all = AllNewsShown(f);
    if ((all && f.CurrentNewsRow == 0) || (!all && f.CurrentFilteredRow == 0)) {
        f.Command7.setEnabled(false);
        showPicture(f.PictCom4, 6, app::DisabledFace(f, f.PictCom4, 6));
    }
    if ((all && f.CurrentNewsRow == f.List6.listCount() - 1)
        || (!all && f.CurrentFilteredRow == f.ListFiltrNews.listCount() - 1)) {
        f.Command8.setEnabled(false);
        showPicture(f.PictCom4, 7, app::DisabledFace(f, f.PictCom4, 7));
    }
}

void List6_Click(Form1& f)
{
    EnableNewsButtons(f);
    SetCurrentNewsFile(f, fileAtRow(f, f.List6.listIndex()));
    ComLOADnews(f);
    lockFailedNews(f);
    f.CurrentNewsRow = f.List6.listIndex();
    SetPrevNextState(f);
}

namespace {

// A double-click's steps on List6's selected row: the news is made current and loaded, the
// window switches to "ШАБЛОНЫ" (which saves it and builds its post), and the row stays the
// current news' row although the save's relisting leaves the list without a selection.
void openInTemplates(Form1& f)
{
    const int row = f.List6.listIndex();
    SetCurrentNewsFile(f, fileAtRow(f, row));
    EnableNewsButtons(f);
    ComLOADnews(f);
    lockFailedNews(f);
    if (!f.NewsLoadFailed) f.Option2.setValue(true);
    f.CurrentNewsRow = row;
    SetPrevNextState(f);
}

// Selects in List6 the row that ListFiltrNews' selected row stands for (nothing without one).
void selectMappedRow(Form1& f)
{
    const int filtered = f.ListFiltrNews.listIndex();
    auto& map = column(f, 9);
    if (filtered < 0 || filtered >= map.listCount()) return;
    const int row = int(rt::Val(map.list(filtered)));
    if (row >= 0 && row < f.List6.listCount()) f.List6.setListIndex(row);
}

} // namespace

void List6_DblClick(Form1& f) { openInTemplates(f); }

void ListFiltrNews_Click(Form1& f)
{
    EnableNewsButtons(f);
    selectMappedRow(f);
    SetCurrentNewsFile(f, fileAtRow(f, f.List6.listIndex()));
    ComLOADnews(f);
    lockFailedNews(f);
    f.CurrentNewsRow = f.List6.listIndex();
    f.CurrentFilteredRow = f.ListFiltrNews.listIndex();
    SetPrevNextState(f);
}

void ListFiltrNews_DblClick(Form1& f)
{
    selectMappedRow(f);
    openInTemplates(f);
}

} // namespace news

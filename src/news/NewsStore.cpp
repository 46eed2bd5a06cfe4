// The news files, the listing of the news folder, the start of the news store and the
// selection of a news in the news lists.
#include "news/NewsStore.h"

#include "app/Faces.h"
#include "app/Form1.h"
#include "app/Options.h"
#include "news/NewsInternal.h"
#include "news/NewsRecord.h"
#include "platform/Platform.h"
#include "post/core/PostCore.h"
#include "runtime/Runtime.h"

#include <algorithm>
#include <utility>

namespace news {

using namespace detail;

namespace {

const QString KeptInEditor = QStringLiteral("Файл оставлен как был, а всё набранное осталось в редакторе: "
                                            "сократите новость, и она сохранится.");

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
// stored as "?").
void reportCharactersNotHeld(Form1& f, const QString& record)
{
    app::TellCharactersNotHeld(f, f.NewsCharactersReported, QStringLiteral("Файл новости"), record);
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
    if (fileName != f.CurrentNewsFile) f.NewsCharactersReported.clear();
    f.CurrentNewsFile = fileName;
    f.CurrentNewsNumber = fileName.isEmpty() ? 0 : NewsNumberFromName(fileName);
}

// ---- News files --------------------------------------------------------------------------

namespace {

// Why the record cannot be the current news' file ("" when it can): the program could not
// read that file back.
QString tooLargeToSave(const Form1& f, const QString& record)
{
    const QString path = newsPath(f, f.CurrentNewsFile);
    const QString why = TooLargeMessage(NewsFileSize(record), QStringLiteral("Новость не сохранена"), path);
    return why.isEmpty() ? why : why + rt::CrLf + rt::CrLf + KeptInEditor;
}

} // namespace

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

NewsSaved SaveNews(Form1& f, bool keepWindow)
{
    f.NewsTooLarge = false;
    // A news whose load failed is not written over: the editor does not hold it.
    if (f.CurrentNewsFile.isEmpty() || f.NewsLoadFailed) return NewsSaved::Nothing;
    try {
        f.CurrentNewsName = NewsStemOfFile(f.CurrentNewsFile);
        const QString record = DraftRecord(f);
        // A file the program could not read back is not written: the old file stays, and the
        // editor keeps every text for the user to shorten the news and save it again.
        const QString why = tooLargeToSave(f, record);
        if (!why.isEmpty()) {
            f.NewsTooLarge = true;
            f.platform().msgBox(why, rt::vbOKOnly + rt::vbExclamation, f.caption());
            return NewsSaved::Refused;
        }
        forgetListedRow(f, f.CurrentNewsFile);   // read afresh by the relisting, whatever its stamp
        f.platform().writeText(newsPath(f, f.CurrentNewsFile), record);
        reportCharactersNotHeld(f, record);
    } catch (const rt::RuntimeError&) {
        showNumberedError(f, 19, "ComSaveNews");   // logged as the save command
        return NewsSaved::Failed;
    }
    // The rows the lists had selected, by the files they name: the relisting may move them.
    const QString inList = fileAtRow(f, f.List6.listIndex());
    const QString inFiles = f.File1.listIndex() >= 0 ? f.File1.list(f.File1.listIndex()) : QString();
    ComLoadDirList(f);
    if (!keepWindow) {
        f.Check21.setValue(0);
    } else {
        if (f.Check21.value() != 0) f.ComSavePROG.press();
        const QStringList files = f.File1.items();
        selectQuietly(f.File1, inFiles.isEmpty() ? -1 : int(files.indexOf(inFiles)));
        selectQuietly(f.List6, inList.isEmpty() ? -1 : int(files.indexOf(inList)));
    }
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
    return NewsSaved::Written;
}

void ComLOADnews(Form1& f)
{
    const int row = f.List6.listIndex();
    if (row == f.LastLoadedRow && f.LastLoadedRow != -1) return;
    f.LastLoadedRow = row;
    try {
        f.CurrentNewsName = NewsStemOfFile(f.CurrentNewsFile);
        refreshHostNaming(f);
        f.ListNews.clear();
        if (f.CurrentNewsFile.isEmpty()) return;
        // Until the whole file is in the editor, whatever stops the load (a numbered error,
        // memory running out, any other failure) leaves the news unsaved.
        f.NewsLoadFailed = true;
        const QStringList lines = f.platform().readLines(newsPath(f, f.CurrentNewsFile));
        const NewsRecordRead record = ReadNewsRecord(lines);
        for (const int p : record.positions) f.ListNews.addItem(QString::number(p));
        if (!record.ok) rt::raise(rt::ErrInvalidCall, QStringLiteral("not a news record"));
        const QStringList& field = record.fields;
        // Every check comes before the first box is filled: a damaged file changes nothing.
        if (!field[2].isEmpty() && !f.Combo2.items().contains(field[2]))
            rt::raise(383, QStringLiteral("unknown category"));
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
        f.NewsLoadFailed = false;
        refreshHostNaming(f);
        // The editor matches the file: the revert button shows its disabled look.
        showPicture(f.PictCom2, 20, app::DisabledFace(f, f.PictCom2, 20));
    } catch (const platform::ProgramEnded&) {
        throw;
    } catch (const std::exception&) {
        // A run-time error, or memory running out on the way (std::bad_alloc): until a load
        // succeeds the editor holds no loaded news, so nothing saves over the file.
        f.NewsLoadFailed = true;
        showNumberedError(f, 4);
        lockFailedNews(f);
        // Nothing typed in the editor could reach the file: the window goes back to the news
        // list. Its reselection of the news must not read the file a second time.
        if (f.Option1.value() || f.Option2.value()) {
            const int listed = int(f.File1.items().indexOf(f.CurrentNewsFile));
            if (listed >= 0) f.LastLoadedRow = listed;
            f.Option8.setValue(true);
        }
    }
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
                    const QStringList lines = p.readFirstLines(path, 3);
                    // A file of fewer than three lines is listed with an empty title.
                    const QString title = lines.size() >= 3 ? NewsFieldLine(lines[2]) : QString();
                    row = ListDate(platform::Platform::modifiedTime(stamp)) + QStringLiteral(" - ") + title;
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

} // namespace

void RefreshNewsList(Form1& f)
{
    // Not listed yet, or the list page hidden: the next listing shows the folder as it is.
    if (f.File1.path().isEmpty() || !f.Frame10.visible()) return;
    if (!newsFolderChanged(f)) return;
    const QString current = f.CurrentNewsFile;
    ComLoadDirList(f);
    // The rebuild selects the newest news of the filter's choice; the current one is then
    // selected again, read anew (the list page holds no edits, and its file may have changed).
    RebuildCategoryFilter(f);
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
    try {
        auto& cats = categories(f);
        QString text;
        for (int r = 0; r < f.List6.listCount(); ++r)
            text += (r < cats.listCount() ? cats.list(r) : QString()) + rt::CrLf;
        // The file already holds this text when it is still the one last written.
        auto& p = f.platform();
        const QString path = categoryFilePath(f);
        if (text == f.WrittenCategories.text && f.WrittenCategories.stamp != platform::Platform::FileStamp{}) {
            try {
                if (p.fileStamp(path) == f.WrittenCategories.stamp) return;
            } catch (const rt::RuntimeError&) {
                // gone: written again below
            }
        }
        f.WrittenCategories = {};
        p.writeText(path, text);
        f.WrittenCategories = {text, p.fileStamp(path)};
    } catch (const rt::RuntimeError&) {
        categoryFileDamaged(f);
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

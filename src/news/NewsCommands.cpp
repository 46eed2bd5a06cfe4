// The commands of the news-list toolbar (new, clone, delete, delete all, search) and the
// previous/next news buttons of the "ШАБЛОНЫ" page.
#include "app/Faces.h"
#include "app/FileMessages.h"
#include "app/Form1.h"
#include "news/NewsInternal.h"
#include "news/NewsRecord.h"
#include "news/NewsStore.h"
#include "platform/Platform.h"
#include "post/core/PostCore.h"
#include "runtime/Runtime.h"
#include "texttools/Editor.h"

#include <algorithm>

namespace news {

using namespace detail;

namespace {

// The twins of the toolbar's picture buttons PictCom1(0) … (5).
forms::CommandButton* toolbarTwin(Form1& f, int index)
{
    forms::CommandButton* twins[] = {&f.Command18, &f.Command31, &f.Command19,
                                     &f.Command20, &f.Command36, &f.Command33};
    return index >= 0 && index < 6 ? twins[index] : nullptr;
}

// The row of the news list that shows the file, -1 when it is not listed.
int listedRow(const Form1& f, const QString& fileName)
{
    const int row = int(f.File1.items().indexOf(fileName));
    return row < f.List6.listCount() ? row : -1;
}

// Makes the file of a new news holding record and gives its name: its number is one above the
// largest among the news files of the folder (whatever the case of their ".txt"), and the file
// is made only under a name that nothing in the folder has, whatever the listing says; a name
// taken (by a link leading nowhere too) passes to the next number. "" after error 19 when the
// file cannot be made, or after a message led by notDone when it would be too large. The stamp
// of the file made goes to made.
QString makeNewNewsFile(Form1& f, const QString& record, const QString& notDone, Stamp& made)
{
    auto& p = f.platform();
    // A file the program could not read back is not made.
    const QString why = TooLargeMessage(NewsFileSize(record), notDone, QString());
    if (!why.isEmpty()) {
        p.msgBox(why, rt::vbOKOnly + rt::vbExclamation, f.caption());
        return QString();
    }
    try {
        QString stem = NextNewsStem(p.listFiles(newsFolder(f), QStringLiteral("*.txt"), Qt::CaseInsensitive));
        for (int tries = 0; tries < 10000; ++tries) {
            const QString name = stem + QStringLiteral(".txt");
            // Made once it has its name, durable or not (a write not made durable returns
            // nothing): from then on the news exists.
            bool madeNow = true;
            app::WriteTellingNotDurable(f, [&] { madeNow = p.writeNewText(newsPath(f, name), record, &made); });
            if (madeNow) return name;
            stem = NextNewsStem({stem});
        }
    } catch (const rt::RuntimeError&) {
        // reported below
    }
    showNumberedError(f, 19);
    return QString();
}

// Takes the file for a news about to be created, just made holding record (its stamp then:
// made): no leftover marks file of an earlier news of that number may stay with it, and the
// editor now holds this news.
void takeNewFile(Form1& f, const QString& fileName, const QString& record, const Stamp& made)
{
    const QString marks = marksPath(f, NewsStemOfFile(fileName));
    auto& p = f.platform();
    if (p.exists(marks)) {
        try {
            p.removeFile(marks);
        } catch (const rt::RuntimeError&) {
            // A marks file that cannot go keeps its marks; the news itself is still created.
        }
    }
    SetCurrentNewsFile(f, fileName);
    NoteNewsMade(f, record, made);
    f.NewsLoadFailed = false;
}

// Adds the new news' category row at the row its file will take, and points CurrentNewsRow
// at it, so that the saves store its category in its own row and in no other.
void addCategoryRow(Form1& f, const QString& fileName, const QString& category)
{
    auto& cats = categories(f);
    const int row = rowForNewFile(f, fileName);
    const int at = std::min(row, cats.listCount());
    if (f.CategoryFilesKnown && f.CategoryFiles.size() == cats.listCount()) f.CategoryFiles.insert(at, fileName);
    else f.CategoryFilesKnown = false;
    cats.addItem(category, at);
    f.CurrentNewsRow = row;
}

// Makes the new news current in the list in use. Only its own row is selected: a news that
// did not get listed (its save failed) leaves the selection alone, so the editor is never
// left under another news' number.
void selectNewNews(Form1& f, const QString& fileName, bool inFilteredList)
{
    const int row = listedRow(f, fileName);
    if (row < 0) return;
    if (inFilteredList) {
        const int filtered = int(column(f, 9).items().indexOf(QString::number(row)));
        if (filtered >= 0) {
            f.ListFiltrNews.setListIndex(filtered);
            return;
        }
    }
    f.List6.setListIndex(row);
}

void clearEditorTexts(Form1& f)
{
    // A new news: what was typed into the boxes before cannot be undone into it.
    for (forms::TextBox* box : {&f.Text1, &f.Text2, &f.Text3, &f.Text4, &f.Text5, &f.Text8, &f.Text9}) {
        box->startHistory();
        box->setText(QString());
    }
}

void showDeleteError(Form1& f)
{
    f.platform().msgBox(QStringLiteral("Произошла ошибка удаления файла"), rt::vbOKOnly + rt::vbCritical,
                        f.caption() + QStringLiteral(" - Ошибка"));
}

// After a delete: the toolbar button shows its twin's picture while the twin is enabled (the
// question was answered No), else its greyed face.
void restoreDeleteFace(Form1& f, int index, const forms::CommandButton& twin)
{
    showPicture(f.PictCom1, index, twin.enabled() ? twin.picture() : app::DisabledFace(f, f.PictCom1, index));
}

// A delete command: asked first; on Yes its steps run until one fails, which is reported and
// ends the command; the toolbar button then gets its face (twin's picture or greyed).
template <class Steps>
void deleteCommand(Form1& f, const QString& question, int faceIndex, const forms::CommandButton& twin, Steps steps)
{
    if (f.platform().msgBox(question, rt::vbYesNo + rt::vbInformation, f.caption()) == rt::vbYes) {
        try {
            steps(f.platform());
        } catch (const rt::RuntimeError&) {
            showDeleteError(f);
            return;
        } catch (const platform::EndCalledOff&) {
            // An end called off within the steps: the button does not stay pressed.
            restoreDeleteFace(f, faceIndex, twin);
            throw;
        }
    }
    restoreDeleteFace(f, faceIndex, twin);
}

} // namespace

void PictCom1_MouseDown(Form1& f, int index)
{
    forms::CommandButton* twin = toolbarTwin(f, index);
    if (!twin || !f.PictCom1.exists(index) || !f.PictCom1[index].enabled()) return;
    if (!app::TwinEnabled(f, f.PictCom1, index)) return;
    f.PictCom1[index].setPicture(app::PressedFace(*twin));
    twin->press();
}

void Command18_Click(Form1& f)
{
    static const QString Kinds[] = {QStringLiteral("Игры"), QStringLiteral("Видео"), QStringLiteral("Программы"),
                                    QStringLiteral("Музыка"), QStringLiteral("Другое")};
    const bool all = AllNewsShown(f);
    int entry = 0;
    if (!all) {
        const QString filter = f.Combo3.text();
        for (int i = 0; i < 5 && entry == 0; ++i)
            if (rt::Left(filter, rt::Len(Kinds[i])) == Kinds[i]) entry = i + 1;
    }
    // The file is made first, as the saves below write it: empty, with the category.
    NewsFields fields;
    if (entry > 0) fields.category = Kinds[entry - 1];
    const QString record = BuildNewsRecord(fields);
    Stamp made;
    const QString fileName = makeNewNewsFile(f, record, QStringLiteral("Новость не создана"), made);
    if (fileName.isEmpty()) return;
    takeNewFile(f, fileName, record, made);
    // Another program may write the new file before the program looks at it: the editor then
    // takes that text (as it opens the news or as it saves it) and keeps it.
    const quint64 madeBytes = f.NewsFileSeen.fileDigest;
    clearEditorTexts(f);

    f.Combo2.setListIndex(entry);
    addCategoryRow(f, fileName, entry > 0 ? Kinds[entry - 1] : QStringLiteral("-"));

    f.Option3.setValue(true);
    f.Option1.setValue(true);
    ComSaveNews(f);
    if (!all) {
        refillFilteredList(f);
        selectNewNews(f, fileName, true);
    }
    EnableNewsButtons(f);
    if (all) selectNewNews(f, fileName, false);
    if (f.NewsFileSeen.fileDigest == madeBytes) clearEditorTexts(f);
    SaveNewsCategories(f);
    // The editor mode's tab shows its selected face again.
    showPicture(f.PictCom, 1, app::PressedFace(f.Option1));
    // The new news' title is typed next.
    texttools::FocusIfPossible(f.Text1);
}

void Command31_Click(Form1& f)
{
    // The copy's file is made at once with the editor's news, as the save below writes it.
    const QString record = DraftRecord(f);
    Stamp made;
    const QString fileName = makeNewNewsFile(f, record, QStringLiteral("Копия новости не создана"), made);
    if (fileName.isEmpty()) return;
    takeNewFile(f, fileName, record, made);
    const QString category = f.Combo2.text();
    addCategoryRow(f, fileName, category.isEmpty() ? QStringLiteral("-") : category);
    ComSaveNews(f);
    try {
        RebuildCategoryFilter(f);
    } catch (const platform::EndCalledOff&) {
        // The filter stays as it was; the copy, made and saved, is the news selected.
        EnableNewsButtons(f);
        selectNewNews(f, fileName, false);
        throw;
    }
    const bool all = AllNewsShown(f);
    if (!all) {
        refillFilteredList(f);
        selectNewNews(f, fileName, true);
    }
    EnableNewsButtons(f);
    selectNewNews(f, fileName, false);
}

void Command19_Click(Form1& f)
{
    deleteCommand(f, QStringLiteral("Точно удалить выбранную новость?"), 2, f.Command19, [&f](platform::Platform& p) {
        f.CurrentNewsName = NewsStemOfFile(f.CurrentNewsFile);
        p.removeFile(newsPath(f, f.CurrentNewsFile));
        const QString marks = marksPath(f, f.CurrentNewsName);
        if (p.isNormalFile(marks)) p.removeFile(marks);
        auto& cats = categories(f);
        if (cats.listCount() > 0) {
            const bool known = f.CategoryFilesKnown && f.CategoryFiles.size() == cats.listCount();
            cats.removeItem(f.CurrentNewsRow);
            if (known) f.CategoryFiles.removeAt(f.CurrentNewsRow);
            else f.CategoryFilesKnown = false;
        }
        SaveNewsCategories(f);
        ComLoadDirList(f);
        // No news is current until one is selected: nothing may write its marks.
        SetCurrentNewsFile(f, QString());
        f.CurrentNewsName.clear();
        rebuildWithNoneCurrent(f);
        if (!AllNewsShown(f)) refillFilteredList(f);
        f.List6.setListIndex(-1);
        DisableNewsButtons(f);
    });
}

void Command20_Click(Form1& f)
{
    deleteCommand(f, QStringLiteral("Точно удалить все новости?"), 3, f.Command20, [&f](platform::Platform& p) {
        if (f.Combo3.listCount() > 0) f.Combo3.setListIndex(0);
        for (const QString& name : f.File1.items()) p.removeFile(newsPath(f, name));
        f.ListFiltrNews.setVisible(false);
        f.List6.clear();
        for (const QString& marks : p.listFiles(newsFolder(f), QStringLiteral("*.kpb"), Qt::CaseInsensitive))
            p.removeFile(newsPath(f, marks));
        categories(f).clear();
        f.CategoryFiles.clear();
        f.CategoryFilesKnown = true;
        SaveNewsCategories(f);
        ComLoadDirList(f);
        SetCurrentNewsFile(f, QString());
        f.CurrentNewsName.clear();
        rebuildWithNoneCurrent(f);
        DisableNewsButtons(f);
    });
}

void Command33_Click(Form1& f)
{
    if (rt::Trim(f.Text12.text()).isEmpty()) return;
    try {
        forms::ListBox& list = f.ListFiltrNews.visible() ? f.ListFiltrNews : f.List6;
        f.Text12.setText(rt::LCase(rt::Trim(f.Text12.text())));
        const QString sought = f.Text12.text();
        auto hit = [&](int row) { return rt::LCase(list.list(row)).contains(sought); };
        for (int row = list.listIndex() + 1; row < list.listCount(); ++row)
            if (hit(row)) { list.setListIndex(row); return; }
        for (int row = 0; row < list.listCount(); ++row)
            if (hit(row)) { list.setListIndex(row); return; }
        f.platform().msgBox(QStringLiteral("Текст не найден"), rt::vbOKOnly + rt::vbInformation, f.caption());
        showPicture(f.PictCom1, 5, f.Command33.picture());
    } catch (const rt::RuntimeError&) {
        showNumberedError(f, 14);
    }
}

// ---- Stepping -----------------------------------------------------------------------------

namespace {

void stepNews(Form1& f, int delta)
{
    f.LastSelectedSite.clear();
    if (f.Option2.value()) {
        const bool all = AllNewsShown(f);
        forms::ListBox& list = all ? f.List6 : f.ListFiltrNews;
        const int target = (all ? f.CurrentNewsRow : f.CurrentFilteredRow) + delta;
        // Never a row outside the list (the current row may be none).
        if (target >= 0 && target < list.listCount()) {
            list.setListIndex(target);
            post::IndexDraftLines(f);
            f.List1.setText(f.List1.text());
        }
    }
    LoadNewsMarks(f);
}

} // namespace

void Command7_Click(Form1& f) { stepNews(f, -1); }
void Command8_Click(Form1& f) { stepNews(f, +1); }

} // namespace news

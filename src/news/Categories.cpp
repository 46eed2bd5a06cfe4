// The categories of the stored news and the category filter Combo3.
#include "app/FileMessages.h"
#include "app/Form1.h"
#include "news/CategoryScan.h"
#include "news/NewsInternal.h"
#include "news/NewsRecord.h"
#include "news/NewsStore.h"
#include "platform/Platform.h"
#include "runtime/Runtime.h"
#include "web/Form6.h"

#include <optional>

namespace news {

using namespace detail;

namespace {

const QString AllNews = QStringLiteral("ВСЕ НОВОСТИ");

QString withCount(const QString& name, const QString& count)
{
    return name + QStringLiteral(" (") + count + QStringLiteral(")");
}

// Reloads the categories from the file and rebuilds the filter's entries and counts.
void loadFilter(Form1& f)
{
    auto& cats = categories(f);
    auto& counts = column(f, 7);
    auto& names = column(f, 8);

    // The file is read before anything is cleared: a file that cannot be read leaves the filter
    // as it was. A list the disk has not taken yet is the categories.
    auto& p = f.platform();
    const std::optional<QString> waiting = app::PendingFileText(f, categoryFilePath(f));
    QStringList items;
    if (waiting || p.isNormalFile(categoryFilePath(f)))
        items = ReadInputItems(waiting ? *waiting : p.readText(categoryFilePath(f)));

    f.RememberedFilterIndex = f.Combo3.listIndex();
    const int remembered = f.RememberedFilterIndex;
    f.RememberedFilterName = remembered >= 1 && remembered - 1 < names.listCount() ? names.list(remembered - 1) : QString();

    cats.clear();
    counts.clear();
    names.clear();
    f.Combo3.clear();
    f.Combo3.addItem(AllNews);
    counts.addItem(QString::number(f.List6.listCount()));

    for (const QString& item : items)
        if (!item.isEmpty()) cats.addItem(item);

    // The rows stand for the listed files while the file has one row for each.
    f.CategoryFilesKnown = cats.listCount() == f.List6.listCount() && f.List6.listCount() == f.File1.listCount();
    f.CategoryFiles = f.CategoryFilesKnown ? f.File1.items() : QStringList();

    for (int r = 0; r < cats.listCount(); ++r) {
        const QString value = cats.list(r);
        const int entry = int(f.Combo3.items().indexOf(value));
        if (entry >= 0) {
            counts.setList(entry, QString::number(rt::Val(counts.list(entry)) + 1));
        } else {
            f.Combo3.addItem(value);
            names.addItem(value);
            counts.addItem(QStringLiteral("1"));
        }
    }

    for (int j = 0; j < f.Combo3.listCount(); ++j) {
        const QString text = f.Combo3.list(j);
        f.Combo3.setList(j, text == AllNews ? withCount(AllNews, QString::number(f.List6.listCount()))
                                            : withCount(text, counts.list(j)));
    }
}

void rebuild(Form1& f, bool mayScan)
{
    try {
        loadFilter(f);
    } catch (const rt::RuntimeError&) {
        categoryFileDamaged(f);
    }
    RestoreCategorySelection(f);
    // The file does not match the news list: prepare it anew from the news files, once per
    // rebuild (a category the file cannot hold as one line would otherwise scan for ever).
    if (mayScan && categories(f).listCount() != f.List6.listCount() && f.List6.listCount() > 0) {
        Form6& progress = f.form6();
        progress.ComGenCategory.press();
        progress.showModal();
        rebuild(f, false);
    }
}

} // namespace

bool AllNewsShown(const Form1& f) { return rt::Left(f.Combo3.text(), 11) == AllNews; }

void RebuildCategoryFilter(Form1& f) { rebuild(f, true); }

void RestoreCategorySelection(Form1& f)
{
    const int i = f.RememberedFilterIndex;
    int entry = 0;
    try {
        auto& names = column(f, 8);
        if (i >= 1 && i - 1 < names.listCount() && names.list(i - 1) == f.RememberedFilterName) entry = i;
    } catch (const rt::RuntimeError&) {
        entry = 0;
    }
    f.Combo3.setListIndex(entry);
}

void detail::refillFilteredList(Form1& f)
{
    auto& cats = categories(f);
    auto& counts = column(f, 7);
    auto& map = column(f, 9);
    f.ListFiltrNews.setVisible(true);
    f.ListFiltrNews.clear();
    map.clear();
    const int entry = f.Combo3.listIndex();
    if (entry < 0 || entry >= counts.listCount()) return;
    const QString chosen = f.Combo3.text();
    const QString count = counts.list(entry);
    for (int r = 0; r < f.List6.listCount() && r < cats.listCount(); ++r) {
        if (withCount(cats.list(r), count) != chosen) continue;
        f.ListFiltrNews.addItem(f.List6.list(r));
        map.addItem(QString::number(r));
    }
}

void Combo3_Click(Form1& f)
{
    if (AllNewsShown(f)) {
        f.ListFiltrNews.setVisible(false);
        if (f.Frame10.visible() && f.List6.listCount() > 0) f.List6.setListIndex(f.List6.listCount() - 1);
        return;
    }
    refillFilteredList(f);
    if (f.ListFiltrNews.listCount() > 0) f.ListFiltrNews.setListIndex(f.ListFiltrNews.listCount() - 1);
}

void Combo2_Click(Form1& f)
{
    if (f.Option1.value() && f.Combo3.listCount() > 0) f.Combo3.setListIndex(0);
}

} // namespace news

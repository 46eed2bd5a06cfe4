// The per-news marks of the user's sites: the small icons of the site lists, kept per news
// in MyNews/NNNN_Stat.kpb as lines "site name, mark".
#include "app/FileMessages.h"
#include "app/Form1.h"
#include "news/NewsInternal.h"
#include "news/NewsRecord.h"
#include "news/NewsStore.h"
#include "platform/Platform.h"
#include "runtime/Runtime.h"

namespace news {

using namespace detail;

namespace {

// Sets the small icon of the site's item; a site without an item in that list fails.
void setMark(forms::ListView& list, const QString& site, int mark)
{
    const int i = list.findKey(site);
    if (i == 0) rt::raise(35601, list.fullName() + QStringLiteral(": no item ") + site);
    list.setSmallIcon(i, QString::number(mark));
}

int markOf(const forms::ListView& list, const QString& site)
{
    const int i = list.findKey(site);
    if (i == 0) rt::raise(35601, list.fullName() + QStringLiteral(": no item ") + site);
    return list.item(i).smallIcon.toInt();
}

// A mark read from the file: the number its text begins with, 0 for none (or for a number no
// icon can have).
int markValue(const QString& item)
{
    const double v = rt::Val(item);
    return v >= -32768 && v <= 32767 ? int(v) : 0;
}

// Runs one step; a step that fails is passed over.
template <class Step>
void passOver(Step step)
{
    try {
        step();
    } catch (const rt::RuntimeError&) {
    }
}

} // namespace

void LoadNewsMarks(Form1& f)
{
    if (f.CurrentNewsName.isEmpty()) return;
    auto& p = f.platform();
    auto showSiteList = [&f] { passOver([&f] { if (f.Check20.value() != 1) f.ListView1.setVisible(true); }); };
    passOver([&f] { f.ListView1.setVisible(false); });
    // A site the list does not show is passed over (as setMark's failure would be).
    auto clearMark = [](forms::ListView& list, const QString& site) {
        if (const int i = list.findKey(site)) list.setSmallIcon(i, QStringLiteral("0"));
    };
    for (const QString& site : f.List1.items()) {
        passOver([&] { clearMark(f.ListView1, site); });
        passOver([&] { clearMark(f.ListView2, site); });
    }
    const QString path = marksPath(f, f.CurrentNewsName);
    if (!p.isNormalFile(path)) {
        showSiteList();
        passOver([&f] { SaveNewsMarks(f); });
        return;
    }
    passOver([&] {
        const QStringList items = ReadInputItems(p.readText(path));
        for (int i = 0; i < items.size(); ++i) {
            const QString site = items[i];
            if (site.isEmpty()) continue;
            const int mark = i + 1 < items.size() ? markValue(items[++i]) : 0;
            passOver([&] { setMark(f.ListView1, site, mark); });
            passOver([&] { setMark(f.ListView2, site, mark); });
        }
    });
    showSiteList();
}

void SaveNewsMarksOrReport(Form1& f)
{
    try {
        SaveNewsMarks(f);
    } catch (const rt::RuntimeError&) {
        // The marks stay on the site lists; the user learns that their file was not written.
        f.platform().msgBox(app::FileDamagedMessage(QStringLiteral("...\\MyNews\\") + f.CurrentNewsName +
                                                    QStringLiteral("_Stat.kpb")),
                            rt::vbOKOnly + rt::vbCritical, f.caption() + QStringLiteral(" - Ошибка"));
    }
}

void SaveNewsMarks(Form1& f)
{
    if (f.CurrentNewsName.isEmpty()) return;
    // No marks file is made beside no news (the current news' file removed by another program).
    if (!f.CurrentNewsFile.isEmpty() && !f.platform().isNormalFile(newsPath(f, f.CurrentNewsFile))) return;
    QString text;
    for (const QString& site : f.List1.items()) {
        const int mark = markOf(f.ListView2, site);
        if (mark != 0) text += site + QStringLiteral(", ") + QString::number(mark) + rt::CrLf;
    }
    app::WriteTellingNotDurable(f, [&] { f.platform().writeText(marksPath(f, f.CurrentNewsName), text); });
}

} // namespace news

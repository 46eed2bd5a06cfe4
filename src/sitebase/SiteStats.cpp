// Per-site statistics (DateKP/Stat.kpb), refused file hosts (DateKP/NoFO.kpb) and the list of
// file hosts to pick them from (DateKP/NoFOlist.kpb). The two per-site files are positional:
// line k belongs to row k of the table.
#include "app/Form1.h"
#include "platform/Platform.h"
#include "post/core/PostConstants.h"
#include "runtime/Runtime.h"
#include "sitebase/SiteBase.h"
#include "sitebase/SiteConstants.h"
#include "sitebase/SiteTable.h"

namespace sitebase {

namespace {

bool isBlankLine(const QString& line) { return line.isEmpty() || line == QStringLiteral(" "); }

QString columnText(const forms::ListBox& col)
{
    QString text;
    for (const QString& item : col.items()) text += item + rt::CrLf;
    return text;
}

// The refused hosts a row gets when DateKP/NoFO.kpb is first made.
QString defaultForbiddenHosts(Form1& f, int row)
{
    const QString name = f.List1.list(row);
    const QString designated = post::DesignatedHost + QStringLiteral(", ");
    if (name.startsWith(HomeSite1) || name.startsWith(HomeSite2)) return designated;
    if (name.startsWith(QStringLiteral("Vardel")) || name.startsWith(QStringLiteral("ВИД")))
        return QStringLiteral("-");
    // Only a flag of 0 takes the designated host; any other flag counts as "takes it".
    return rt::Val(column(f, ColMainHost).list(row)) == 0 ? designated : QStringLiteral("-");
}

QString defaultSiteStat(const QString& name)
{
    return name + (name.startsWith(QStringLiteral("Vardel")) ? QStringLiteral(", 0, -,")
                                                            : QStringLiteral(", 0, П,"));
}

// Steps 1 to 3 of loading the statistics; step 1 runs when the file is missing or always.
void loadSiteStats(Form1& f, bool rebuild)
{
    forms::ListBox& stat = column(f, ColStat);
    const QString path = dataPath(f, StatFile);
    if (rebuild || !f.platform().exists(path)) {
        stat.clear();
        QString text;
        for (const QString& name : f.List1.items()) {
            const QString line = defaultSiteStat(name);
            stat.addItem(line);
            text += line + rt::CrLf;
        }
        // A file that cannot be made is the loader's own numbered error; the program goes on.
        writeSiteFile(f, StatFile, text, WriteFailure::ToCaller);
    }
    if (f.platform().exists(path)) {
        stat.clear();
        RecordReader in(f.platform().readText(path));
        while (!in.atEnd()) {
            const QString name = in.item();
            if (isBlankLine(name)) continue;
            const QString code = in.item();
            bool closed = false;
            const QString letter = in.item(&closed);
            stat.addItem(name + QStringLiteral(", ") + code + QStringLiteral(", ") + letter +
                         QStringLiteral(", "));
            // The closing comma leaves an empty fourth item; a line without it has none.
            if (closed) in.item();
        }
    }
    if (stat.listCount() < f.List1.listCount()) {
        while (stat.listCount() < f.List1.listCount()) stat.addItem(StatFiller);
        SaveSiteStats(f);
    }
}

} // namespace

void LoadHostList(Form1& f)
{
    const QString path = dataPath(f, NoFOlistFile);
    try {
        if (!f.platform().exists(path))
            writeSiteFile(f, NoFOlistFile, post::DefaultRefusableHosts.join(rt::CrLf), WriteFailure::PassOver);
    } catch (const rt::RuntimeError&) {
    }
    try {
        if (f.platform().exists(path)) {
            f.ListNoFO.clear();
            const QStringList lines = f.platform().readLines(path);
            for (const QString& line : lines)
                if (!isBlankLine(line)) f.ListNoFO.addItem(line);
        }
    } catch (const rt::RuntimeError&) {
        markDamaged(f, NoFOlistFile);
    }
    try {
        f.ListNoFO.setListIndex(-1);
    } catch (const rt::RuntimeError&) {
    }
}

void LoadForbiddenHosts(Form1& f)
{
    forms::ListBox& hosts = column(f, ColForbidden);
    const QString path = dataPath(f, NoFOFile);
    if (!f.platform().exists(path)) {
        hosts.clear();
        QString text;
        for (int row = 0; row < f.List1.listCount(); ++row) {
            const QString value = defaultForbiddenHosts(f, row);
            hosts.addItem(value);
            text += value + rt::CrLf;
        }
        writeSiteFile(f, NoFOFile, text);
    } else {
        hosts.clear();
        QStringList lines;
        try {
            lines = f.platform().readLines(path);
        } catch (const rt::RuntimeError&) {
            // The rest of the start-up needs this column: the user is told which file stops
            // it, instead of a window left half prepared without a word.
            FileDamaged(f, NoFOFile);
        }
        for (const QString& line : lines)
            if (!isBlankLine(line)) hosts.addItem(line);
    }
    if (hosts.listCount() < f.List1.listCount()) {
        while (hosts.listCount() < f.List1.listCount()) hosts.addItem(QStringLiteral("-"));
        SaveForbiddenHosts(f);
    }
}

void SaveForbiddenHosts(Form1& f)
{
    if (f.platform().exists(dataPath(f, NoFOFile)))
        writeSiteFile(f, NoFOFile, columnText(column(f, ColForbidden)), WriteFailure::PassOver);
}

void LoadSiteStats(Form1& f)
{
    try {
        loadSiteStats(f, false);
    } catch (const rt::RuntimeError&) {
        // What was not read is kept aside before the rebuild replaces the file.
        markDamaged(f, StatFile);
        f.platform().msgBox(rt::numberedErrorText(40) + rt::CrLf + rt::CrLf + QStringLiteral("Файл: [") +
                                shownFile(StatFile) + QStringLiteral("]") + rt::CrLf +
                                QStringLiteral("повреждён или защищён от записи."),
                            rt::vbOKOnly + rt::vbCritical,
                            f.caption() + QStringLiteral(" - Критическая ошибка"));
        RebuildSiteStats(f);
    }
}

void RebuildSiteStats(Form1& f)
{
    try {
        loadSiteStats(f, true);
    } catch (const rt::RuntimeError&) {
        showNumberedError(f, QStringLiteral("40_1"));
    }
}

void SaveSiteStats(Form1& f)
{
    if (f.platform().exists(dataPath(f, StatFile)))
        writeSiteFile(f, StatFile, columnText(column(f, ColStat)), WriteFailure::PassOver);
}

void SplitSiteStat(Form1& f)
{
    try {
        forms::ListBox& current = column(f, ColCurrentStat);
        current.clear();
        const QString value = column(f, ColStat).list(f.CurrentSiteIndex);
        int comma = rt::InStr(value, QStringLiteral(","));
        if (comma == 0) return;
        current.addItem(rt::Left(value, comma - 1));
        for (;;) {
            const int start = comma + 2;   // the blank after the comma is skipped
            const int next = rt::InStr(start, value, QStringLiteral(","));
            if (next == 0) return;
            current.addItem(rt::Mid(value, start, next - start));
            comma = next;
        }
    } catch (const rt::RuntimeError&) {
        showNumberedError(f, QStringLiteral("38"));
    }
}

void ListNoFO_Validate(Form1& f)
{
    if (f.CurrentSiteIndex < 0 || f.CurrentSiteIndex >= f.List1.listCount()) return;
    if (!isHomeSite(f.List1.list(f.CurrentSiteIndex))) return;
    QString value;
    for (int j = 0; j < f.ListNoFO.listCount(); ++j)
        if (f.ListNoFO.selected(j)) value += f.ListNoFO.list(j) + QStringLiteral(", ");
    if (value.isEmpty()) value = QStringLiteral("-");
    column(f, ColForbidden).setList(f.CurrentSiteIndex, value);
    SaveForbiddenHosts(f);
}

} // namespace sitebase

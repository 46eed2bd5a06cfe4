// The site table and its files: DateKP/Baza.kpb (two lines per site), DateKP/BlackBaza.kpb
// (one name per line) and the import file NewBaza.kpb beside the program.
#include "app/FileMessages.h"
#include "app/Form1.h"
#include "platform/Platform.h"
#include "post/core/PostCore.h"
#include "post/core/ViewTables.h"
#include "runtime/Runtime.h"
#include "sitebase/SiteBase.h"
#include "sitebase/SiteConstants.h"
#include "sitebase/SiteTable.h"

#include <QSet>
#include <iterator>
#include <optional>

namespace sitebase {

namespace {

const SiteRecord FixedRows[] = {
    {TemplateName1, "0", TemplateView1, "0", "0", "1", "0", "+++"},
    {TemplateName2, "0", TemplateView2, "0", "0", "1", "0", "+++"},
    {HomeSite1, "2", "ВИД UCOZ1 (Стандарт)", "2", "1", "0", "1", SiteWarningNote},
    {HomeSite2, "2", "ВИД UCOZ4", "2", "1", "0", "1", SiteWarningNote},
};
const SiteRecord ExtraSiteRow = {ExtraSite, "0", "ВИД UCOZ1 (Стандарт)", "2", "1", "0", "1", "+++"};

// The loader's own prefix rule for names of DateKP/Baza.kpb: three tests in this order.
QString strippedBazaName(QString name)
{
    if (name.startsWith(QStringLiteral("http://"))) name.remove(0, 7);
    if (name.startsWith(QStringLiteral("www."))) name.remove(0, 4);
    if (name.startsWith(QStringLiteral("http://www."))) name.remove(0, 11);
    return name;
}

// One record of a site-base file, or false at the end of the file. In DateKP/Baza.kpb the
// view settings are the rest of the first line (its leading blank kept); in NewBaza.kpb they
// are the sixth item.
bool readRecord(RecordReader& in, bool settingsAsItem, SiteRecord& r)
{
    if (in.atEnd()) return false;
    QString name = in.item();
    while (name.isEmpty()) {
        if (in.atEnd()) return false;   // blank lines after the last record
        name = in.item();
    }
    r.name = name;
    r.pathIndex = in.shared(normalisedNumber(in.item()));
    r.viewName = in.shared(in.item());
    r.heading = in.shared(normalisedNumber(in.item()));
    r.pictureMode = in.shared(normalisedNumber(in.item()));
    r.mainHost = in.shared(normalisedNumber(in.item()));
    r.viewSettings = in.shared(settingsAsItem ? in.item() : in.restOfLine());
    r.notes = in.restOfLine();
    return true;
}

bool hasRowNamed(Form1& f, const QString& name) { return f.List1.items().contains(name); }

QString bazaText(Form1& f)
{
    QString text;
    for (int i = 0; i < f.List1.listCount(); ++i) {
        const QString name = f.List1.list(i);
        if (isTemplateName(name) || isHomeSite(name)) continue;
        const QString view = column(f, ColViewName).list(i);
        const QString settings = view == ConstructorView
            ? f.ListBIG.list(i)
            : QStringLiteral(" ") + rt::CStr(rt::Val(f.ListBIG.list(i)));
        text += name + QStringLiteral(", ") + column(f, ColPathIndex).list(i) + QStringLiteral(", ") +
                view + QStringLiteral(", ") + column(f, ColHeading).list(i) + QStringLiteral(", ") +
                column(f, ColPictureMode).list(i) + QStringLiteral(", ") +
                column(f, ColMainHost).list(i) + QStringLiteral(",") + settings + rt::CrLf;
        text += f.ListCOMMENT.list(i) + rt::CrLf;
    }
    return text;
}

// The names of the sites a text of DateKP/Baza.kpb holds, as the loader takes them.
QStringList bazaNames(const QString& text)
{
    QStringList names;
    RecordReader in(text);
    SiteRecord r;
    while (readRecord(in, false, r)) names.append(strippedBazaName(r.name));
    return names;
}

int nonBlankLines(const QString& text)
{
    int n = 0;
    for (const QString& line : splitLinesAnyEnding(text))
        if (!line.isEmpty() && line != QStringLiteral(" ")) ++n;
    return n;
}

} // namespace

bool OnlyAppendsSites(Form1& f, const QString& bazaText)
{
    try {
        const QString path = dataPath(f, BazaFile);
        const QStringList onDisk = f.platform().exists(path) ? bazaNames(f.platform().readText(path)) : QStringList();
        const QStringList written = bazaNames(bazaText);
        if (written.size() < onDisk.size() || written.mid(0, onDisk.size()) != onDisk) return false;
        // The rows the loader makes of the file on the disk.
        const qsizetype rows = qsizetype(std::size(FixedRows)) + onDisk.size() + (onDisk.contains(ExtraSite) ? 0 : 1);
        for (const QString& file : {NoFOFile, StatFile}) {
            const QString perSite = dataPath(f, file);
            if (f.platform().exists(perSite) && nonBlankLines(f.platform().readText(perSite)) > rows) return false;
        }
        return true;
    } catch (const rt::RuntimeError&) {
        return false;
    }
}

void Command16(Form1& f)
{
    bool readingBaza = false;
    try {
        for (forms::ListBox* c : {&f.List1, &column(f, 1), &column(f, 2), &column(f, 3), &column(f, 4),
                                  &column(f, 5), &f.ListBIG, &f.ListCOMMENT})
            c->clear();
        for (const SiteRecord& r : FixedRows) appendRecord(f, r);

        f.Combo4.clear();
        for (const QString& v : post::SettingsViewNames()) f.Combo4.addItem(v);

        const QString baza = dataPath(f, BazaFile);
        if (f.platform().exists(baza)) {
            readingBaza = true;
            RecordReader in(f.platform().readText(baza));
            SiteRecord r;
            while (readRecord(in, false, r)) {
                r.name = strippedBazaName(r.name);
                appendRecord(f, r);
            }
            readingBaza = false;
        }

        if (f.platform().exists(dataPath(f, NewBazaFile))) {
            f.Command22.press();
            f.Command30.press();
        }

        if (!hasRowNamed(f, ExtraSite)) appendRecord(f, ExtraSiteRow);
    } catch (const rt::RuntimeError&) {
        if (readingBaza) markDamaged(f, BazaFile);
        showNumberedError(f, QStringLiteral("9"));
    }
}

void Command22(Form1& f)
{
    bool reading = false;
    try {
        f.List8.clear();
        f.List7.clear();
        const QString path = dataPath(f, BlackBazaFile);
        // A black list the disk has not taken yet is the black list.
        const std::optional<QString> waiting = app::PendingFileText(f, path);
        if (waiting || f.platform().exists(path)) {
            reading = true;
            QStringList black;
            for (const QString& line : waiting ? rt::ReadLines(*waiting) : f.platform().readLines(path))
                if (!line.isEmpty()) black.append(line);
            reading = false;
            f.List8.addItems(black);
            const QSet<QString> blackListed(black.cbegin(), black.cend());
            QStringList working;
            for (const QString& name : f.List1.items())
                if (name == HomeSite1 || !blackListed.contains(name)) working.append(name);
            f.List7.addItems(working);
        } else {
            f.List7.addItems(f.List1.items());
        }
    } catch (const rt::RuntimeError&) {
        if (reading) markDamaged(f, BlackBazaFile);
        showNumberedError(f, QStringLiteral("11"));
    }
}

void Command29(Form1& f)
{
    QString text;
    try {
        text = bazaText(f);
    } catch (const rt::RuntimeError&) {
        FileDamaged(f, BazaFile);
    }
    QString black;
    for (const QString& name : f.List8.items()) black += name + rt::CrLf;
    writtenTogether(f, [&] {
        writeSiteFile(f, BazaFile, text);
        writeSiteFile(f, BlackBazaFile, black);
    });

    post::ExpandForbiddenHosts(f);
}

void Command30(Form1& f)
{
    const QString path = dataPath(f, NewBazaFile);
    if (!f.platform().exists(path)) return;
    const int rowsBefore = f.List1.listCount();
    bool saved = false;
    try {
        RecordReader in(f.platform().readText(path));
        int count = 0;
        SiteRecord r;
        while (readRecord(in, true, r)) {
            // Names from outside: only a plain host name that the save will write back.
            r.name = outsideSiteName(r.name);
            if (r.name.isEmpty() || isTemplateName(r.name)) continue;
            appendRecord(f, r);
            ++count;
        }
        setSiteTool(f, 4, false);   // Command26 disabled, its greyed face
        f.Command29.press();
        saved = true;
        f.platform().removeFile(path);
        f.platform().msgBox(QStringLiteral("Добавлено новых сайтов:") + rt::CrLf + rt::CStr(count),
                            rt::vbOKOnly + rt::vbInformation, f.caption());
    } catch (const rt::RuntimeError&) {
        // A failed import leaves nothing half-done behind: NewBaza.kpb is read again next time.
        if (!saved) truncateRecords(f, rowsBefore);
        showNumberedError(f, QStringLiteral("13"));
    }
}

} // namespace sitebase

#include "sitebase/SiteTable.h"

#include "app/Form1.h"
#include "platform/Platform.h"
#include "runtime/Runtime.h"
#include "sitebase/SiteConstants.h"

#include <cmath>

namespace sitebase {

// ---- Rows --------------------------------------------------------------------------------

forms::ListBox& column(Form1& f, int element) { return f.ListBAZA[element]; }

QVector<forms::ListBox*> rowColumns(Form1& f)
{
    return {&column(f, ColPathIndex), &column(f, ColViewName), &column(f, ColHeading),
            &column(f, ColPictureMode), &column(f, ColMainHost), &f.ListBIG, &f.ListCOMMENT,
            &column(f, ColForbidden), &column(f, ColStat), &f.List1};
}

namespace {

QVector<forms::ListBox*> recordColumns(Form1& f)
{
    return {&f.List1, &column(f, ColPathIndex), &column(f, ColViewName), &column(f, ColHeading),
            &column(f, ColPictureMode), &column(f, ColMainHost), &f.ListBIG, &f.ListCOMMENT};
}

} // namespace

void appendRecord(Form1& f, const SiteRecord& r)
{
    const QString values[] = {r.name, r.pathIndex, r.viewName, r.heading, r.pictureMode,
                              r.mainHost, r.viewSettings, r.notes};
    const auto cols = recordColumns(f);
    for (int i = 0; i < cols.size(); ++i) cols[i]->addItem(values[i]);
}

void truncateRecords(Form1& f, int count)
{
    for (forms::ListBox* c : recordColumns(f))
        while (c->listCount() > count) c->removeItem(c->listCount() - 1);
}

void removeRow(Form1& f, int row)
{
    for (forms::ListBox* c : rowColumns(f)) c->removeItem(row);
}

void swapRows(Form1& f, int a, int b)
{
    for (forms::ListBox* c : rowColumns(f)) {
        const QString ta = c->list(a);
        c->setList(a, c->list(b));
        c->setList(b, ta);
    }
}

bool isTemplateName(const QString& name)
{
    const QString head = rt::Left(name, 3);
    return head == QStringLiteral("Var") || head == QStringLiteral("ВИД");
}

bool isHomeSite(const QString& name) { return name == HomeSite1 || name == HomeSite2; }

QString normalisedNumber(const QString& item) { return rt::CStr(rt::Val(item)); }

int storedNumber(const QString& text)
{
    const double v = rt::Val(text);
    if (!std::isfinite(v) || v > 2147483647.0 || v < -2147483648.0) return 0;
    return int(v);
}

void selectStoredIndex(forms::ComboBox& box, int index)
{
    box.setListIndex(index >= 0 && index < box.listCount() ? index : 0);
}

QStringList splitLinesAnyEnding(const QString& text, QVector<int>* starts)
{
    QStringList lines;
    QString cur;
    if (starts) starts->append(0);
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\r' || c == u'\n') {
            lines.append(cur);
            cur.clear();
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
            if (starts) starts->append(i + 1);
        } else {
            cur += c;
        }
    }
    lines.append(cur);
    return lines;
}

QString withoutSitePrefix(const QString& name)
{
    static const QString prefixes[] = {
        QStringLiteral("http://www."), QStringLiteral("https://www."), QStringLiteral("www."),
        QStringLiteral("http://"), QStringLiteral("https://"),
    };
    for (const QString& p : prefixes)
        if (name.startsWith(p)) return name.mid(p.size());
    return name;
}

bool fitsSiteRecord(const QString& name)
{
    if (name.isEmpty()) return false;
    for (const QChar c : name)
        if (c.unicode() < 32 || c.unicode() == 127 || c == u' ' || c == u',' || c == u'"') return false;
    return true;
}

QString outsideSiteName(const QString& line)
{
    const QString name = withoutSitePrefix(line.trimmed());
    return fitsSiteRecord(name) ? name : QString();
}

// ---- Files -------------------------------------------------------------------------------

QString dataPath(Form1& f, const QString& file) { return f.sAdress + file; }

void markDamaged(Form1& f, const QString& file)
{
    if (!f.DamagedSiteFiles.contains(file)) f.DamagedSiteFiles.append(file);
}

QString fileDamagedText(const QString& file)
{
    QString shown = file;
    shown.replace(u'/', u'\\');
    return QStringLiteral("ВНИМАНИЕ!!!") + rt::CrLf + rt::CrLf + QStringLiteral("Файл: [...\\") +
           shown + QStringLiteral("]") + rt::CrLf + QStringLiteral("повреждён или защищён от записи.");
}

void showNumberedError(Form1& f, const QString& number)
{
    f.platform().msgBox(rt::numberedErrorText(number), rt::vbOKOnly + rt::vbCritical,
                        f.caption() + QStringLiteral(" - Критическая ошибка"));
}

void FileDamaged(Form1& f, const QString& file)
{
    f.platform().msgBox(fileDamagedText(file), rt::vbOKOnly + rt::vbCritical,
                        f.caption() + QStringLiteral(" - Критическая ошибка"));
    f.platform().endProgram();
}

void writeSiteFile(Form1& f, const QString& file, const QString& text)
{
    const QString path = dataPath(f, file);
    try {
        if (f.DamagedSiteFiles.contains(file)) {
            if (f.platform().exists(path)) f.platform().copyFile(path, path + QStringLiteral(".bak"));
            f.DamagedSiteFiles.removeAll(file);
        }
        f.platform().writeText(path, text);
    } catch (const rt::RuntimeError&) {
        FileDamaged(f, file);
    }
}

// ---- Record reader -----------------------------------------------------------------------

bool RecordReader::atLineEnd() const
{
    return atEnd() || text_[pos_] == u'\r' || text_[pos_] == u'\n';
}

void RecordReader::skipLineEnd()
{
    if (atEnd()) return;
    if (text_[pos_] == u'\r') {
        ++pos_;
        if (!atEnd() && text_[pos_] == u'\n') ++pos_;
    } else if (text_[pos_] == u'\n') {
        ++pos_;
    }
}

QString RecordReader::item(bool* endedAtComma)
{
    if (atEnd()) rt::raise(62, QStringLiteral("input past end of file"));
    while (!atEnd() && text_[pos_] == u' ') ++pos_;
    QString value;
    if (!atEnd() && text_[pos_] == u'"') {
        ++pos_;
        while (!atLineEnd() && text_[pos_] != u'"') value += text_[pos_++];
        if (!atEnd() && text_[pos_] == u'"') ++pos_;
        // Whatever follows the closing quote up to the delimiter is not part of the item.
        while (!atLineEnd() && text_[pos_] != u',') ++pos_;
    } else {
        while (!atLineEnd() && text_[pos_] != u',') value += text_[pos_++];
    }
    const bool comma = !atEnd() && text_[pos_] == u',';
    if (comma) ++pos_;
    else skipLineEnd();
    if (endedAtComma) *endedAtComma = comma;
    return value;
}

QString RecordReader::restOfLine()
{
    if (atEnd()) rt::raise(62, QStringLiteral("input past end of file"));
    QString value;
    while (!atLineEnd()) value += text_[pos_++];
    skipLineEnd();
    return value;
}

// ---- Faces -------------------------------------------------------------------------------

forms::Picture storedFace(Form1& f, const QString& button, int slot)
{
    auto* store = dynamic_cast<forms::PictureSlots*>(f.find(button));
    if (!store) return {};
    switch (slot) {
    case 1: return store->picture();
    case 2: return store->downPicture();
    default: return store->disabledPicture();
    }
}

void showFace(forms::ControlArray<forms::PictureBox>& bar, int i, const forms::Picture& p)
{
    if (bar.exists(i)) bar[i].setPicture(p);
}

namespace {

struct SiteTool {
    const char* twin;
    const char* disabledStore;
    int disabledSlot;
};

// PictCom6(k): the twin and where the tool's disabled face is stored.
constexpr SiteTool SiteTools[] = {
    {"Command24", "Command29", 1}, {"Command25", "Command29", 2}, {"Command10", "Command29", 3},
    {"Command37", "Command23", 1}, {"Command26", "Command23", 2}, {"Command28", "Command23", 3},
    {"Command27", "", 0},          {"Command40", "ComOBNOVLENIE", 2},
};

} // namespace

void setSiteTool(Form1& f, int k, bool enabled)
{
    const SiteTool& t = SiteTools[k];
    const QString twin = QString::fromLatin1(t.twin);
    if (forms::Control* c = f.find(twin)) c->setEnabled(enabled);
    if (enabled || !*t.disabledStore) showFace(f.PictCom6, k, storedFace(f, twin, 1));
    else showFace(f.PictCom6, k, storedFace(f, QString::fromLatin1(t.disabledStore), t.disabledSlot));
}

void disableSiteTools(Form1& f)
{
    for (int k : {0, 1, 2, 3, 4, 5, 7}) setSiteTool(f, k, false);
}

void clearCurrentSite(Form1& f)
{
    f.Text7.setText(QString());
    f.Text6.setText(QString());
    f.LabS.setCaption(QString());
    f.Label1.setCaption(QString());
    setOpenSiteFace(f, true);
    f.Frame16.setVisible(false);
    f.Frame17.setVisible(false);
    f.Frame25.setVisible(false);
    f.Text7.setVisible(false);
    disableSiteTools(f);
}

void setOpenSiteFace(Form1& f, bool greyed)
{
    showFace(f.PictCom4, 2, greyed ? storedFace(f, QStringLiteral("ComVID4"), 2)
                                   : storedFace(f, QStringLiteral("Command13"), 1));
}

forms::Picture blackListFace(Form1& f, bool toBlackList, int face)
{
    if (toBlackList) return storedFace(f, QStringLiteral("Command21"), face);
    switch (face) {
    case 1: return storedFace(f, QStringLiteral("ComVIDucoz"), 2);
    case 2: return storedFace(f, QStringLiteral("ComVID5678"), 2);
    default: return storedFace(f, QStringLiteral("ComVID5678"), 3);
    }
}

void setBlackListFace(Form1& f, bool toBlackList, int face)
{
    showFace(f.PictCom4, 5, blackListFace(f, toBlackList, face));
}

} // namespace sitebase

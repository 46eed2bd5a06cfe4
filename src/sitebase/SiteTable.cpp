#include "sitebase/SiteTable.h"

#include "app/Faces.h"
#include "app/FileMessages.h"
#include "app/Form1.h"
#include "platform/Platform.h"
#include "post/constructor/Preview.h"
#include "runtime/Log.h"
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

QString shownFile(const QString& file)
{
    QString shown = file;
    shown.replace(u'/', u'\\');
    return QStringLiteral("...\\") + shown;
}

void FileDamaged(Form1& f, const QString& file) { app::ShowFileDamaged(f, shownFile(file)); }

void writeSiteFile(Form1& f, const QString& file, const QString& text, WriteFailure failure)
{
    const QString path = dataPath(f, file);
    try {
        if (f.DamagedSiteFiles.contains(file)) {
            if (f.platform().exists(path))
                app::WriteTellingNotDurable(f, [&] { f.platform().copyFile(path, path + QStringLiteral(".bak")); });
            f.DamagedSiteFiles.removeAll(file);
        }
        app::WriteKeptFile(f, path, text);
        // Site names, notes and the black list are the user's own text: the characters the
        // code page lacks are told of.
        if (file == BazaFile || file == BlackBazaFile)
            app::TellCharactersNotHeld(f, f.SiteCharactersReported[file], QStringLiteral("Файл ") + shownFile(file), text);
    } catch (const rt::RuntimeError& e) {
        if (failure == WriteFailure::ToCaller) throw;
        if (failure == WriteFailure::PassOver) {
            // The lines of the refused hosts and of the statistics go with the rows of the site
            // base by position: while a change of the site base waits for the disk, theirs
            // waits with it, or the base written later would pair its rows with the lines of
            // the rows before the change.
            const bool perRow = file == NoFOFile || file == StatFile;
            if (perRow && f.PendingFiles.contains(dataPath(f, BazaFile))) {
                f.PendingFiles.insert(path, {text, shownFile(file)});
                qCWarning(rt::lcFiles).noquote() << "not written, the change waits with the site base for the disk:"
                                                 << path << "-" << e.what();
                return;
            }
            qCWarning(rt::lcFiles).noquote() << "not updated, the program goes on:" << path << "-" << e.what();
            return;
        }
        app::EndForUnwrittenFile(f, path, shownFile(file), text);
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
        const int start = ++pos_;
        while (!atLineEnd() && text_[pos_] != u'"') ++pos_;
        value = text_.mid(start, pos_ - start);
        if (!atEnd() && text_[pos_] == u'"') ++pos_;
        // Whatever follows the closing quote up to the delimiter is not part of the item.
        while (!atLineEnd() && text_[pos_] != u',') ++pos_;
    } else {
        const int start = pos_;
        while (!atLineEnd() && text_[pos_] != u',') ++pos_;
        value = text_.mid(start, pos_ - start);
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
    const int start = pos_;
    while (!atLineEnd()) ++pos_;
    QString value = text_.mid(start, pos_ - start);
    skipLineEnd();
    return value;
}

QString SharedTexts::operator()(const QString& value)
{
    if (value.isEmpty()) return QString();
    const auto known = pool_.constFind(value);
    if (known != pool_.cend()) return *known;
    pool_.insert(value);
    return value;
}

// ---- Faces -------------------------------------------------------------------------------

void showFace(forms::ControlArray<forms::PictureBox>& bar, int i, const forms::Picture& p)
{
    if (bar.exists(i)) bar[i].setPicture(p);
}

forms::CommandButton& siteToolTwin(Form1& f, int k)
{
    forms::CommandButton* twins[] = {&f.Command24, &f.Command25, &f.Command10, &f.Command37,
                                     &f.Command26, &f.Command28, &f.Command27, &f.Command40};
    return *twins[k];
}

void setSiteTool(Form1& f, int k, bool enabled)
{
    forms::CommandButton& twin = siteToolTwin(f, k);
    twin.setEnabled(enabled);
    const forms::Picture greyed = app::DisabledFace(f, f.PictCom6, k);
    showFace(f.PictCom6, k, enabled || !greyed ? app::NormalFace(twin) : greyed);
}

void disableSiteTools(Form1& f)
{
    for (int k : {0, 1, 2, 3, 4, 5, 7}) setSiteTool(f, k, false);
}

void clearCurrentSite(Form1& f)
{
    f.Text7.setText(QString());
    f.Text6.setCaption(QString());
    f.LabS.setCaption(QString());
    f.Label1.setCaption(QString());
    setOpenSiteFace(f, true);
    f.Frame16.setVisible(false);
    f.Frame17.setVisible(false);
    post::ShowConstructorPanel(f, false);
    f.Text7.setVisible(false);
    disableSiteTools(f);
}

void setOpenSiteFace(Form1& f, bool greyed)
{
    showFace(f.PictCom4, 2, greyed ? app::DisabledFace(f, f.PictCom4, 2) : app::NormalFace(f.Command13));
}

forms::Picture blackListFace(Form1& f, bool toBlackList, Look look)
{
    if (toBlackList) {
        switch (look) {
        case Look::Normal: return app::NormalFace(f.Command21);
        case Look::Hover: return app::HoverFace(f.Command21);
        case Look::Greyed: return app::PressedFace(f.Command21);
        }
    }
    switch (look) {
    case Look::Normal: return app::HoverFace(f.ComVIDucoz);
    case Look::Hover: return app::HoverFace(f.ComVID5678);
    case Look::Greyed: return app::PressedFace(f.ComVID5678);
    }
    return {};
}

void setBlackListFace(Form1& f, bool toBlackList, Look look)
{
    showFace(f.PictCom4, 5, blackListFace(f, toBlackList, look));
}

} // namespace sitebase

#include "sitebase/SiteTable.h"

#include "app/Faces.h"
#include "app/FileMessages.h"
#include "app/Form1.h"
#include "platform/FilesTogether.h"
#include "platform/Platform.h"
#include "post/constructor/Preview.h"
#include "runtime/Log.h"
#include "runtime/Runtime.h"
#include "sitebase/SiteBase.h"
#include "sitebase/SiteConstants.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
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

namespace {

// The files of the site record, in the order of their renames. A program killed between two of
// them leaves the first new and the others old: the site base goes first, since rows added at
// its end only lengthen it, and a refused-hosts or statistics file shorter than the base is
// filled up at the next start with lines of their own (longer, its extra lines would go to the
// next site added). For rows moved or removed no order of four renames is safe: the renames run
// back to back, after every file is written and synced, to keep that moment as short as it can be.
const QStringList& recordFiles()
{
    static const QStringList files{BazaFile, BlackBazaFile, NoFOFile, StatFile};
    return files;
}

// The folder of the record's files as the program knows them (DateKP), whatever links they are.
QString dataFolderOf(Form1& f) { return QFileInfo(dataPath(f, BazaFile)).path(); }

// The files of the record written, and what is left to do once they are: the changes that
// waited for them stop waiting, and the characters the site base and the black list cannot
// hold are told (site names, notes and the black list are the user's own text).
void recordWritten(Form1& f, const RecordChange& change, const QStringList& files)
{
    for (const QString& file : files)
        if (f.PendingFiles.remove(dataPath(f, file)) > 0)
            qCInfo(rt::lcFiles).noquote() << "the change that waited for the disk is written:" << dataPath(f, file);
    for (const QString& file : {BazaFile, BlackBazaFile}) {
        const auto part = change.parts.constFind(file);
        if (part != change.parts.cend() && files.contains(file))
            app::TellCharactersNotHeld(f, f.SiteCharactersReported[file], QStringLiteral("Файл ") + shownFile(file),
                                       part->text);
    }
}

// Writes change whole, with every file of the record among files that waits for the disk joined
// to it: all of them or none, in the folder where the files' links lead (RecordPlaceIn). A
// damaged file is first kept as "<file>.bak"; the characters the site base and the black list
// cannot hold are told once written. Raises the writer's error, the file that failed in failed
// (its path in DateKP, whatever folder its link leads into); nothing is written then and nothing
// stops waiting. Where the files' links lead into more than one folder, they cannot be written
// as one: each is written alone where its link leads, in the order of recordFiles(); one that
// fails leaves those before it written (they stop waiting) and raises.
void writeRecordWhole(Form1& f, RecordChange& change, QString* failed, const QStringList& files = recordFiles())
{
    for (const QString& file : files) {
        const auto waiting = f.PendingFiles.constFind(dataPath(f, file));
        if (waiting != f.PendingFiles.cend() && !change.parts.contains(file))
            change.parts.insert(file, {waiting->text, WriteFailure::PassOver});
    }
    // Looked at anew for every write: the user may have moved the files and their links.
    const RecordPlace place = RecordPlaceIn(dataFolderOf(f));
    QVector<QPair<QString, QString>> written;
    QStringList writtenFiles;
    for (qsizetype i = 0; i < recordFiles().size(); ++i) {
        const QString& file = recordFiles()[i];
        const auto part = change.parts.constFind(file);
        if (part == change.parts.cend()) continue;
        const QString path = dataPath(f, file);
        *failed = file;
        if (place.paths[i].isEmpty()) {
            const int error = platform::whereLinksLead(path).error;
            qCWarning(rt::lcFiles).noquote()
                << "cannot write" << path << "-" << rt::systemErrorText(error ? error : EISDIR)
                << "- its link leads nowhere to write";
            rt::raise(rt::ErrPathAccess, path);
        }
        if (f.DamagedSiteFiles.contains(file)) {
            if (f.platform().exists(path))
                app::WriteTellingNotDurable(f, [&] { f.platform().copyFile(path, path + QStringLiteral(".bak")); });
            f.DamagedSiteFiles.removeAll(file);
        }
        written.append({place.together ? place.folder + u'/' + place.names[i] : path, part->text});
        writtenFiles.append(file);
    }
    // The file of the record a path the writer was given is written at.
    const auto fileAt = [&](const QString& at) {
        const qsizetype k = std::find_if(written.cbegin(), written.cend(),
                                         [&](const auto& one) { return one.first == at; }) -
                            written.cbegin();
        return k < writtenFiles.size() ? writtenFiles[k] : QString();
    };
    if (!place.together) {
        QStringList done;
        for (qsizetype k = 0; k < written.size(); ++k) {
            try {
                app::WriteTellingNotDurable(f, [&] { f.platform().writeText(written[k].first, written[k].second); });
            } catch (const rt::RuntimeError&) {
                *failed = writtenFiles[k];
                recordWritten(f, change, done);
                for (const QString& file : done) change.parts.remove(file);
                throw;
            }
            done.append(writtenFiles[k]);
        }
        recordWritten(f, change, done);
        return;
    }
    try {
        app::WriteTellingNotDurable(f, [&] {
            try {
                f.platform().writeTextsTogether(written, place.names);
            } catch (const platform::NotDurable& e) {
                // Told by the path the user knows.
                const QString file = fileAt(e.detail());
                throw platform::NotDurable(file.isEmpty() ? e.detail() : dataPath(f, file), e.done);
            }
        });
    } catch (const rt::RuntimeError& e) {
        if (const QString file = fileAt(e.detail()); !file.isEmpty()) *failed = file;
        throw;
    }
    recordWritten(f, change, writtenFiles);
}

// The end writes the files of the record that wait for the disk, as one (app::WriteTogether):
// where it cannot, each is logged, and the file refused is given.
QString writeWaitingRecord(Form1& f)
{
    QStringList waiting;
    for (const QString& file : recordFiles())
        if (f.PendingFiles.contains(dataPath(f, file))) waiting.append(file);
    if (waiting.isEmpty()) return QString();
    RecordChange change;
    QString failed;
    try {
        writeRecordWhole(f, change, &failed);
        return QString();
    } catch (const rt::RuntimeError& e) {
        for (const QString& file : waiting)
            qCWarning(rt::lcFiles).noquote() << "still not written, the change waits:" << dataPath(f, file) << "-"
                                             << e.what();
        return shownFile(failed);
    }
}

// The refused hosts or the statistics could not be written: the site base and the black list of
// change go to the disk ahead of them where that keeps every site with its own lines, that is
// where they only append sites (the per-site files that stay behind are then shorter than the
// site base, and the next start gives the new rows lines of their own). Whether they went; the
// file that failed in failed when they could not.
bool wroteSiteBaseAhead(Form1& f, RecordChange& change, QString* failed)
{
    const auto baza = change.parts.constFind(BazaFile);
    if (baza == change.parts.cend() || !OnlyAppendsSites(f, baza->text)) return false;
    RecordChange ahead;
    for (const QString& file : {BazaFile, BlackBazaFile})
        if (change.parts.contains(file)) ahead.parts.insert(file, change.parts.value(file));
    try {
        writeRecordWhole(f, ahead, failed, {BazaFile, BlackBazaFile});
    } catch (const rt::RuntimeError& e) {
        qCWarning(rt::lcFiles).noquote() << "the site base is not written either:" << dataPath(f, *failed) << "-"
                                         << e.what();
        return false;
    }
    qCInfo(rt::lcFiles).noquote() << "the site base is written ahead of the refused hosts and the statistics:"
                                  << dataPath(f, BazaFile);
    for (const QString& file : {BazaFile, BlackBazaFile}) change.parts.remove(file);
    return true;
}

// Writes a change of the site record as one. When it cannot be written, it waits for the disk
// (a start-up write that its caller handles leaves nothing waiting) by the one rule of waiting
// changes (app::ChangesWait), naming the file that failed: a failed site base or black list ends
// the program as its save does, unless the user says "Нет"; failed refused hosts or statistics
// let the program go on, as their saves do. What waits is what would part a site from its lines
// if written alone: the whole change, or where the site base only gains sites, the refused hosts
// and the statistics alone.
void writeRecord(Form1& f, RecordChange& change)
{
    QString failed;
    // Left apart on the disk (a put-back refused), the files are no longer what the site base
    // written ahead would have to lengthen: the whole change waits.
    bool apart = false;
    try {
        writeRecordWhole(f, change, &failed);
        return;
    } catch (const rt::RuntimeError& e) {
        for (const RecordChange::Part& part : change.parts)
            if (part.failure == WriteFailure::ToCaller) throw;
        apart = dynamic_cast<const platform::FilesApart*>(&e) != nullptr;
        qCWarning(rt::lcFiles).noquote() << "the site record is not written:" << dataPath(f, failed) << "-"
                                         << e.what();
    }
    const bool perSite = !apart && (failed == NoFOFile || failed == StatFile);
    const QString perSiteFailed = failed;
    if (perSite && wroteSiteBaseAhead(f, change, &failed)) failed = perSiteFailed;
    const bool ends = change.parts.value(failed).failure == WriteFailure::EndProgram;
    QVector<app::WaitingChange> waiting;
    for (auto part = change.parts.cbegin(); part != change.parts.cend(); ++part)
        waiting.append({dataPath(f, part.key()), part->text, shownFile(part.key()), &writeWaitingRecord});
    app::ChangesWait(f, waiting, dataPath(f, failed), shownFile(failed),
                     ends ? app::WhenUnwritten::Ends : app::WhenUnwritten::GoesOn);
}

} // namespace

void RecordChange::add(const QString& file, const QString& text, WriteFailure failure)
{
    Part& part = parts[file];
    part.text = text;
    if (part.failure != WriteFailure::EndProgram) part.failure = failure;
}

bool isRecordFile(const QString& file) { return recordFiles().contains(file); }

namespace {

// A file of the record whose link at path leads where it cannot be written (error, the system's
// reason), as the start tells it: the file, where its link points, and why.
QString deadLinkLine(const QString& file, const QString& path, int error)
{
    QString why;
    switch (error) {
    case ELOOP: why = QStringLiteral("ссылки ведут по кругу"); break;
    case ENOENT: why = QStringLiteral("папки, в которую ведёт ссылка, нет"); break;
    case ENOTDIR: why = QStringLiteral("путь, по которому ведёт ссылка, проходит через файл, а не папку"); break;
    case EISDIR: why = QStringLiteral("там папка, а не файл"); break;
    case EACCES: why = QStringLiteral("нет доступа к папке, в которую ведёт ссылка"); break;
    default: why = QStringLiteral("пройти по ссылке до конца нельзя"); break;
    }
    return shownFile(file) + QStringLiteral(" → ") + QFileInfo(path).symLinkTarget() + QStringLiteral(": ") + why +
           QStringLiteral(" (") + rt::systemErrorText(error) + u')';
}

} // namespace

QStringList RecordFileNames()
{
    QStringList names;
    for (const QString& file : recordFiles()) names.append(file.section(u'/', -1));
    return names;
}

RecordPlace RecordPlaceIn(const QString& dataFolder)
{
    RecordPlace place{dataFolder, RecordFileNames(), true, QString(), {}, QString()};
    QVector<platform::LinkEnd> ends;
    bool linked = false;
    QStringList dead;
    for (qsizetype i = 0; i < place.names.size(); ++i) {
        const QString path = dataFolder + u'/' + place.names[i];
        ends.append(platform::whereLinksLead(path));
        platform::LinkEnd& end = ends.last();
        linked |= end.linked;
        // A link to a folder leads nowhere a file can be written, as one that cannot be followed.
        if (end.linked && !end.error && QFileInfo(end.path).isDir()) end.error = EISDIR;
        place.paths.append(end.error ? QString() : end.path);
        if (end.error) dead.append(deadLinkLine(recordFiles()[i], path, end.error));
    }
    place.dead = dead.join(rt::CrLf);
    if (!linked) return place;
    // The folders compared as the system resolves them (the ends of links are resolved so); a
    // file that is no link lies in dataFolder.
    const QString own = QFileInfo(dataFolder).canonicalFilePath();
    QStringList folders;
    for (const platform::LinkEnd& end : ends) {
        if (end.error) continue;
        const QString folder = end.linked ? QFileInfo(end.path).path() : own;
        if (!folders.contains(folder)) folders.append(folder);
    }
    if (folders.size() <= 1) {
        if (!folders.isEmpty() && folders.first() != own) place.folder = folders.first();
        for (qsizetype i = 0; i < ends.size(); ++i)
            if (ends[i].linked && !ends[i].error) place.names[i] = QFileInfo(ends[i].path).fileName();
        return place;
    }
    place.together = false;
    QStringList lines;
    for (qsizetype i = 0; i < ends.size(); ++i)
        lines.append(shownFile(recordFiles()[i]) + QStringLiteral(" → ") +
                     (ends[i].error ? QStringLiteral("?") : QDir::toNativeSeparators(ends[i].path)));
    place.apart = lines.join(rt::CrLf);
    return place;
}

QStringList RecordFolders(const QString& programFolder)
{
    QStringList folders;
    for (const QString& path : RecordPlaceIn(QFileInfo(programFolder + u'/' + BazaFile).path()).paths) {
        if (path.isEmpty()) continue;
        const QString folder = QFileInfo(path).path();
        if (!folders.contains(folder)) folders.append(folder);
    }
    return folders;
}

void writeSiteFile(Form1& f, const QString& file, const QString& text, WriteFailure failure)
{
    if (isRecordFile(file)) {
        if (f.RecordUnderWay) {
            f.RecordUnderWay->add(file, text, failure);
            return;
        }
        RecordChange change;
        change.add(file, text, failure);
        writeRecord(f, change);
        return;
    }
    const QString path = dataPath(f, file);
    try {
        if (f.DamagedSiteFiles.contains(file)) {
            if (f.platform().exists(path))
                app::WriteTellingNotDurable(f, [&] { f.platform().copyFile(path, path + QStringLiteral(".bak")); });
            f.DamagedSiteFiles.removeAll(file);
        }
        app::WriteKeptFile(f, path, text);
    } catch (const rt::RuntimeError& e) {
        if (failure == WriteFailure::ToCaller) throw;
        if (failure == WriteFailure::PassOver) {
            qCWarning(rt::lcFiles).noquote() << "not updated, the program goes on:" << path << "-" << e.what();
            return;
        }
        app::EndForUnwrittenFile(f, path, shownFile(file), text);
    }
}

void writtenTogether(Form1& f, const std::function<void()>& saves)
{
    if (f.RecordUnderWay) {
        saves();
        return;
    }
    RecordChange change;
    f.RecordUnderWay = &change;
    try {
        saves();
    } catch (...) {
        f.RecordUnderWay = nullptr;
        if (!change.parts.isEmpty()) writeRecord(f, change);
        throw;
    }
    f.RecordUnderWay = nullptr;
    if (!change.parts.isEmpty()) writeRecord(f, change);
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

bool moveOffered(Form1& f, int d)
{
    if (f.List7.visible()) {
        const int p = f.List7.listIndex();
        if (d < 0 ? p < 5 : p < 4 || f.List7.listCount() == p + 1) return false;
    }
    if (f.List8.visible()) {
        const int p = f.List8.listIndex();
        if (d < 0 ? p < 1 : f.List8.listCount() == p + 1) return false;
    }
    return true;
}

void withdrawMoves(Form1& f)
{
    if (!moveOffered(f, -1)) setSiteTool(f, 2, false);
    if (!moveOffered(f, +1)) setSiteTool(f, 3, false);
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

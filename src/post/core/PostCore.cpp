#include "post/core/PostCore.h"

#include "app/FileMessages.h"
#include "app/Form1.h"
#include "forms/ErrorBox.h"
#include "platform/Platform.h"
#include "post/classic/ClassicViews.h"
#include "post/core/DraftLines.h"
#include "post/core/Skeleton.h"
#include "runtime/Runtime.h"
#include "web/SiteOpen.h"

namespace post {

namespace {

using forms::showNumberedError;

// The refused hosts of a site as the site settings store them: each host followed by ", ".
// A final host without its ", " still counts, and only a blank after a comma is skipped.
QStringList splitForbiddenHosts(const QString& value)
{
    QStringList hosts;
    qsizetype start = 0;
    while (true) {
        const qsizetype comma = value.indexOf(u',', start);
        if (comma < 0) break;
        hosts << value.mid(start, comma - start);
        start = comma + 1;
        if (start < value.size() && value[start] == u' ') ++start;
    }
    if (start < value.size()) hosts << value.mid(start);
    return hosts;
}

} // namespace

void ExpandForbiddenHosts(Form1& f)
{
    try {
        forms::ListBox& linkHosts = f.ListBAZA[ColForbiddenLinkHosts];
        linkHosts.clear();
        for (int i = 0; i < f.ListNoFO.listCount(); ++i) f.ListNoFO.setSelected(i, false);
        f.ListNoFO.setListIndex(-1);

        // Before the first selection (and after the current row went away) there is no row:
        // no refused hosts then.
        const int row = CurrentRow(f);
        const forms::ListBox& column = f.ListBAZA[ColForbiddenHosts];
        const QString value = row >= 0 && row < column.listCount() ? column.list(row) : QString();
        if (value == QStringLiteral("-")) return;

        for (const QString& host : splitForbiddenHosts(value)) {
            linkHosts.addItem(host);
            for (int i = 0; i < f.ListNoFO.listCount(); ++i)
                if (f.ListNoFO.list(i) == host) f.ListNoFO.setSelected(i, true);
            if (rt::InStr(f.Text5.text(), host) == 0) linkHosts.removeItem(linkHosts.listCount() - 1);
        }
        f.ListNoFO.setListIndex(-1);
    } catch (const rt::RuntimeError&) {
        showNumberedError(f, 36);
    }
}

namespace {

bool isSizeLine(const QString& line)
{
    const QString head = rt::Left(line, 6);
    return head == QStringLiteral("[b]раз") || head == QStringLiteral("[b]Раз") ||
           head == QStringLiteral("размер") || head == QStringLiteral("Размер");
}

bool isEmptyInfoLine(const QString& line) { return line.isEmpty() || line == QStringLiteral(" "); }

} // namespace

void ComVIDEO(Form1& f)
{
    f.sInfoMain.clear();
    f.sInfoRest.clear();
    f.sInfoSize.clear();
    const bool placeholders = CurrentViewName(f) == QStringLiteral("Vardel BR");
    const DraftField info = FileInfoField(f);
    bool firstBlock = true;
    for (int k = 0; k <= info.count() - 2; ++k) {
        const QString line = info.line(k);
        if (placeholders) {
            f.sInfoMain += QStringLiteral("{%br%}") + line + rt::CrLf;
            continue;
        }
        if (isSizeLine(line)) {
            f.sInfoMain += line + rt::CrLf;
            f.sInfoSize = line;
        }
        if (!isEmptyInfoLine(line) && line != f.sInfoSize) (firstBlock ? f.sInfoMain : f.sInfoRest) += line + rt::CrLf;
        if (isEmptyInfoLine(line)) firstBlock = false;
    }
}

void ForgetPost(Form1& f)
{
    // Every build begins with the line indexes of the news it lays out and an emptied Text7,
    // so nothing here is read again: this only lets go of a long news' copies.
    for (forms::ListBox* index : {&f.List22, &f.List33, &f.List44, &f.List55, &f.ListK, &f.ListS})
        if (index->listCount() > 0) index->clear();
    f.sLastPost.clear();
    // The builders' copies of the news' parts, each emptied by the build that fills it.
    for (QString* copy : {&f.sShortText, &f.sFullText, &f.sInfoMain, &f.sInfoRest, &f.sSqueezeText, &f.sShortBody})
        *copy = QString();
    if (f.Text7.length() > 0) {
        f.Text7.startHistory();   // nor can an edit undo back into it
        f.Text7.setText(QString());
    }
}

void Command17(Form1& f)
{
    try {
        const QString post = f.Text7.text();
        const QString path = f.sAdress + QStringLiteral("DateKP/News.txt");
        // Written whole or not at all, followed by CR LF; nothing stays open on failure.
        app::WriteTellingNotDurable(f, [&] { f.platform().writeText(path, post); });
        // The file goes to the text editor as a document, never inside a command line. Where
        // the system says at once that it cannot open it, its box has named the file and the
        // window stays as it is.
        if (!web::OpenFile(f, path)) return;
        f.Command2.press();
        // Its picture button gets the normal face back after the pressed one.
        if (f.PictCom4.exists(1)) f.PictCom4[1].setPicture(f.Command17.picture());
    } catch (const rt::RuntimeError&) {
        showNumberedError(f, 10);
    }
}

void wire(Form1& f)
{
    for (forms::Control* hidden : std::initializer_list<forms::Control*>{
             &f.List22, &f.List33, &f.List44, &f.List55, &f.ListK, &f.ListS, &f.ListFO, &f.ListHK,
             &f.ComVID1, &f.ComVID2, &f.ComVID3, &f.ComVID4, &f.ComFOvid, &f.ComVIDEO, &f.Command17})
        hidden->setVisible(false);
    f.ComVID1.setCaption(QStringLiteral("VID1"));
    f.ComVID2.setCaption(QStringLiteral("VID2"));
    f.ComVID3.setCaption(QStringLiteral("VID3"));
    f.ComVID4.setCaption(QStringLiteral("VID4"));
    f.ComVIDEO.setCaption(QStringLiteral("VIDEOinfo"));
    f.ComVID1.Click = [&f] { ComVID1(f); };
    f.ComVID2.Click = [&f] { ComVID2(f); };
    f.ComVID3.Click = [&f] { ComVID3(f); };
    f.ComVID4.Click = [&f] { ComVID4(f); };
    f.ComFOvid.Click = [&f] { ComFOvid(f); };
    f.ComVIDEO.Click = [&f] { ComVIDEO(f); };
    f.Command17.Click = [&f] { Command17(f); };
}

} // namespace post

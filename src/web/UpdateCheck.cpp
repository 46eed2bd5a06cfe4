#include "web/UpdateCheck.h"

#include "app/Form1.h"
#include "app/Modes.h"
#include "app/Options.h"
#include "forms/ErrorBox.h"
#include "platform/Platform.h"
#include "runtime/Runtime.h"
#include "web/Form6.h"
#include "web/SiteOpen.h"

namespace web {

namespace {

const QString NoticeStart = QStringLiteral("Доступна новая версия!!!");
// The most of a notice the message shows, and the line that then says the rest is left out.
constexpr int NoticeLines = 40;
constexpr int NoticeChars = 2000;
const QString NoticeCut = QStringLiteral("… (текст сокращён)");

using forms::showNumberedError;

// An item of the announcement list; "" for an item the list does not have.
QString AnnouncementItem(Form1& f, int index)
{
    return index < f.ListR.listCount() ? f.ListR.list(index) : QString();
}

} // namespace

QString ProgramVersion(const QString& caption)
{
    const int at = rt::InStrRev(caption, QStringLiteral("v "));
    return at == 0 ? QString() : rt::Mid(caption, at + 2);
}

QString UpdateNoticeShown(const QString& reply)
{
    // The end of the last line shown: after NoticeLines lines or NoticeChars characters.
    qsizetype end = 0;
    for (int lines = 0; end < reply.size() && end < NoticeChars; ++end) {
        const QChar c = reply[end];
        if (c == u'\n' || (c == u'\r' && (end + 1 == reply.size() || reply[end + 1] != u'\n'))) {
            if (++lines == NoticeLines) break;
        }
    }
    // Only line breaks after it: the whole text is shown.
    qsizetype rest = end;
    while (rest < reply.size() && (reply[rest] == u'\r' || reply[rest] == u'\n')) ++rest;
    if (rest == reply.size()) return reply;
    QString shown = reply.left(end);
    while (shown.endsWith(u'\r') || shown.endsWith(u'\n')) shown.chop(1);
    return shown + rt::CrLf + NoticeCut;
}

QString UpdateNoticeAddress(const QString& version)
{
    return app::ProgramSitePage(QStringLiteral("/Kipora/Kipora-") + version + QStringLiteral(".txt"));
}

void CheckForNewVersion(Form1& f)
{
    // The reply is only ever shown as text.
    const QString reply = f.platform().http().openUrl(UpdateNoticeAddress(ProgramVersion(f.caption())));
    if (!reply.startsWith(NoticeStart)) return;
    f.platform().msgBox(UpdateNoticeShown(reply), rt::vbOKOnly + rt::vbInformation, f.caption());
    // The program ends at once: a page the system cannot open is told only where it says so
    // at once; later nobody would be there to hear it.
    OpenPageInPlace(f, app::ProgramSitePage(QStringLiteral("/forum/9-7-1")));
    f.platform().endProgram();
}

void ComOBNOVLENIE(Form1& f)
{
    try {
        app::LoadOptions(f);
        // At most once a day: the options file carries the date of its last write.
        if (app::FileDate(f) != f.vOptionsDate) CheckForNewVersion(f);
        app::ComSaveOptions(f);
        f.LabelR[0].setVisible(false);
        f.LabelR[1].setVisible(false);
        f.Text12.setText(QString());
        if (!f.platform().exists(f.sAdress + QStringLiteral("MyNews/NewsCategory.kph"))) {
            Form6& progress = f.form6();
            progress.List1.setVisible(false);
            progress.ComGenCategory.press();
            progress.showModal();
        }
    } catch (const rt::RuntimeError&) {
        showNumberedError(f, 17);
    }
}

void ShowAnnouncement(Form1& f)
{
    constexpr long long Blue = 0x00FF0000;
    constexpr long long Red = 0x000000FF;
    try {
        forms::Label& first = f.LabelR[0];
        forms::Label& second = f.LabelR[1];
        first.setBackColor(Blue);
        second.setBackColor(Blue);
        first.setToolTipText(AnnouncementItem(f, 1));
        second.setToolTipText(AnnouncementItem(f, 1));
        first.setCaption(AnnouncementItem(f, 3));
        second.setCaption(AnnouncementItem(f, 4));
        if (first.caption().startsWith(QStringLiteral("!!!"))) {
            first.setCaption(first.caption().mid(3));
            first.setBackColor(Red);
            second.setBackColor(Red);
        }
    } catch (const rt::RuntimeError&) {
        showNumberedError(f, 24);
    }
}

void Command32(Form1& f)
{
    OpenPage(f, app::ProgramSitePage(QStringLiteral("/forum/9-11-1")));
}

} // namespace web

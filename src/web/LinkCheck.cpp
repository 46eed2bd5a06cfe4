// The link check: every line of the links box that begins with "http://" or "https:/" is
// fetched, one per tick of Form6.Timer2, and its page judged against an ordered table of the
// words file hosts use for a deleted or missing file.
#include "app/Faces.h"
#include "app/Form1.h"
#include "forms/FormHost.h"
#include "platform/Platform.h"
#include "post/core/PostConstants.h"
#include "runtime/Runtime.h"
#include "sitebase/SiteTable.h"
#include "web/Form6.h"
#include "web/Jobs.h"

#include <QStringEncoder>
#include <QTime>
#include <functional>
#include <vector>

namespace web {

namespace {

using sitebase::tryStep;

// File hosts whose pages some tests treat apart (address prefixes and display names).
const QString DesignatedHostPrefix = QStringLiteral("http://") + post::DesignatedHost;
// Links that begin with HostB or HostC count as dead when their page lacks the premium prompt
// (code "07"); HostD is judged by its error word (code "15").
const QString HostB = QStringLiteral("http://shkatulka.net");
const QString HostC = QStringLiteral("http://gruzovik.cc");
const QString HostD = QStringLiteral("http://bystrofile.net");
// These two names appear inside page markers (code "06"), not as address prefixes.
const QString HostEName = QStringLiteral("Depozitarium");
const QString HostFName = QStringLiteral("MegaSklad");

// Heads of the List1 result items. ShowItemLink in the progress window's handlers matches these
// same strings to take the bare link out of an item, so both places must change together.
const QString Deleted = QStringLiteral("УДАЛЁН: ");
const QString NoConnection = QStringLiteral("НЕТ СВЯЗИ: ");

// The bytes of the UTF-8 spelling read as Windows-1251, which is how a page served in UTF-8 reads
// here. Each Cyrillic letter takes two bytes in UTF-8, so it becomes two characters of the marker.
QString Utf8(const QString& words) { return platform::fromWindows1251(words.toUtf8()); }

// The same for pages in KOI8-R: the words' KOI8-R bytes read as Windows-1251.
QString Koi8(const QString& words)
{
    auto encode = QStringEncoder("KOI8-R");
    return platform::fromWindows1251(encode(words));
}

// code is two characters long. It heads each result item and is cut off again with mid(3) when the
// check ends.
struct DeadFileTest {
    const char* code;
    std::function<bool(const QString& link, const QString& page)> holds;
};

// A test that ignores the link and holds when the page contains marker; marker is captured by
// value.
std::function<bool(const QString&, const QString&)> PageHas(const QString& marker)
{
    return [marker](const QString&, const QString& page) { return page.contains(marker); };
}

const std::vector<DeadFileTest>& DeadFileTests()
{
    // Built on the first call and kept. Order matters: DeadFileCode returns the first test that
    // holds, so a page containing both "File Not found" and "Error" gets "02", not "03".
    static const std::vector<DeadFileTest> tests = [] {
        const QString premium = Utf8(QStringLiteral("У Вас есть премиум код?"));
        const QString error = Utf8(QStringLiteral("Ошибка"));
        return std::vector<DeadFileTest>{
            {"01", [](const QString& link, const QString& page) {
                 // Pages of links under the designated host are not judged by the word "deleted";
                 // they still face every later test.
                 return !link.startsWith(DesignatedHostPrefix) && page.contains(QStringLiteral("deleted"));
             }},
            {"02", PageHas(QStringLiteral("File Not found"))},
            {"02", PageHas(Utf8(QStringLiteral("Запрашиваемый файл не найден")))},
            {"07", [premium](const QString& link, const QString& page) {
                 // Holds on an empty page too. So a HostB or HostC link that fetched nothing is
                 // reported as "07" deleted rather than "00" no connection, because CheckLink asks
                 // DeadFileCode before it looks for an empty page.
                 return link.startsWith(HostB) && !page.contains(premium);
             }},
            {"07", [premium](const QString& link, const QString& page) {
                 return link.startsWith(HostC) && !page.contains(premium);
             }},
            {"03", PageHas(QStringLiteral("file could not be found"))},
            {"03", PageHas(QStringLiteral("ERROR: File not found"))},
            {"03", PageHas(QStringLiteral("ERROR: File deleted"))},
            {"03", PageHas(QStringLiteral("Error"))},
            {"04", PageHas(Koi8(QStringLiteral("Ничего нет")))},
            {"06", PageHas(Utf8(QStringLiteral("Файл не найден")))},
            {"06", PageHas(Utf8(QStringLiteral("Бесплатный файлообменник ")) + HostEName)},
            {"06", PageHas(HostFName + QStringLiteral(" - ") + Utf8(QStringLiteral("Файлообменник Номер Один")))},
            {"08", PageHas(Utf8(QStringLiteral("либо удален")))},
            {"09", PageHas(QStringLiteral("Файл не найден"))},
            {"10", PageHas(QStringLiteral("Возможно он был удален"))},
            {"11", PageHas(QStringLiteral("не найден"))},
            {"12", PageHas(QStringLiteral("удален"))},
            {"16", PageHas(QStringLiteral("не существует"))},
            {"14", PageHas(QStringLiteral("notfound"))},
            {"15", [error](const QString& link, const QString& page) {
                 return link.startsWith(HostD) && page.contains(error);
             }},
            {"16", PageHas(Utf8(QStringLiteral("удален !!!")))},
            {"17", PageHas(QStringLiteral("not found"))},
            {"19", PageHas(QStringLiteral("File not found,deleted"))},
            {"19", PageHas(QStringLiteral("for abuse"))},
            {"20", PageHas(Utf8(QStringLiteral(
                       "Такого файла не существует или он был удален из-за нарушения авторских прав.")))},
            {"21", PageHas(Utf8(QStringLiteral("Внимание! Данный файл был удален")))},
        };
    }();
    return tests;
}

QString CheckTitle(const Form6& d) { return d.main.caption() + QStringLiteral(" - Проверка ссылок"); }

void ShowEnd(Form6& d, const QString& text)
{
    d.platform().msgBox(text, rt::vbOKOnly + rt::vbInformation, CheckTitle(d));
}

// The bar at full width, the counter stopped, the button reading "Отмена".
void ShowFinished(Form6& d)
{
    tryStep([&] { d.Timer4.setEnabled(false); });
    tryStep([&] {
        d.Command1.setWidth(d.Label1.width());
        d.Command1.setVisible(true);
    });
    tryStep([&] { d.Command2.setCaption(QStringLiteral("Отмена")); });
}

} // namespace

// Empty when no test holds; CheckLink then decides between no connection and working.
QString DeadFileCode(const QString& link, const QString& page)
{
    for (const DeadFileTest& t : DeadFileTests())
        if (t.holds(link, page)) return QString::fromLatin1(t.code);
    return QString();
}

// count links of n handled. Three CR LF pairs put two blank lines between the count and the
// tallies.
QString LinkStatusText(const Form6& d, int count, int n)
{
    const QString nl = rt::CrLf;
    return QStringLiteral("ССЫЛКИ: ") + QString::number(count) + QStringLiteral(" / ") + QString::number(n) + nl + nl +
           nl + QStringLiteral("Рабочие: ") + QString::number(d.vWorkingCount) + nl + QStringLiteral("Битые: ") +
           QString::number(d.vBrokenCount) + nl + QStringLiteral("Нет связи: ") + QString::number(d.vNoConnectCount);
}

// ComAddLink is pressed before showModal, so the window is laid out and Timer2 is running when it
// appears. showModal returns after the window unloads, and only then is the main form's face
// reset.
void Command6(Form1& f)
{
    f.Option6.setValue(true);
    Form6& d = f.form6();
    d.List1.setVisible(false);
    d.ComAddLink.press();
    d.showModal();
    f.PictCom2[5].setPicture(app::NormalFace(f.Command6));
}

void ComAddLink(Form6& d)
{
    d.setCaption(CheckTitle(d));
    LayOutJob(d, 1860, 360, 750);
    d.Command1.setVisible(false);
    d.Command1.setWidth(5);
    d.List1.clear();
    d.List2.clear();
    d.List3.clear();

    // The lines of the links box, cut at CR LF through the box's own selection.
    forms::TextBox& box = d.main.Text5;
    const QString text = box.text();
    d.List2.addItem(QStringLiteral("0"));
    for (int at = text.indexOf(rt::CrLf); at >= 0; at = text.indexOf(rt::CrLf, at + 2))
        d.List2.addItem(QString::number(at + 2));
    d.List2.addItem(QString::number(text.size()));
    const int lines = d.List2.listCount() - 1;
    for (int i = 0; i < lines; ++i) {
        const int start = d.List2.list(i).toInt();
        const int next = d.List2.list(i + 1).toInt();
        box.setSelStart(start);
        box.setSelLength(i == lines - 1 ? next - start : next - start - 2);
        const QString line = box.selText();
        const QString scheme = line.left(7);
        if (scheme == QStringLiteral("http://") || scheme == QStringLiteral("https:/")) d.List3.addItem(line);
    }

    // Timer2 raises the index before use, so its first tick checks row 0.
    d.vLinkIndex = -1;
    d.vWorkingCount = d.vBrokenCount = d.vNoConnectCount = d.vWaitSeconds = 0;
    d.Timer2.setEnabled(true);
    d.Timer4.setEnabled(true);
}

void Timer2_Timer(Form6& d)
{
    const int n = d.List3.listCount();
    ++d.vLinkIndex;
    if (d.vLinkIndex <= n - 1) {
        d.vWaitSeconds = 0;
        tryStep([&] { d.Command2.setCaption(QStringLiteral("Отмена")); });
        tryStep([&] { d.Label2.setCaption(LinkStatusText(d, d.vLinkIndex, n)); });
        tryStep([&] {
            // The bar shows index-1 of n-1 links done. With n=5 and index 3 it is 2/4, half the
            // track. When n=1 the index never exceeds 0, so n-1=0 is never divided by.
            if (d.vLinkIndex > 1)
                d.Command1.setWidth(qRound(double(d.Label1.width()) * (d.vLinkIndex - 1) / (n - 1)));
            if (d.vLinkIndex > 0) d.Command1.setVisible(true);
        });
        d.vCheckStage = 2;
        tryStep([&] { CheckLink(d); });
        // The fetch lets events run, so Cancel may have unloaded the window; nothing more is done
        // on it.
        if (!d.loaded()) return;   // closed while the page was on its way
    }
    tryStep([&] { d.Label2.setCaption(LinkStatusText(d, n <= d.vLinkIndex ? d.vLinkIndex : d.vLinkIndex + 1, n)); });
    // With n=3, ticks at index 0, 1 and 2 check links and the tick at index 3 ends the check. With
    // no links, the first tick ends it.
    if (d.vLinkIndex < n) return;

    const QString done = QStringLiteral("ПРОВЕРКА ЗАВЕРШЕНА!");
    const QString gap = rt::CrLf + rt::CrLf;
    // When the test panel is showing, the window stays open after the message.
    if (d.Frame1.visible()) {
        ShowFinished(d);
        ShowEnd(d, done);
        d.Timer2.setEnabled(false);
        return;
    }
    if (d.List1.listCount() == 0) {
        ShowFinished(d);
        ShowEnd(d, done + gap + QStringLiteral("Все ссылки в рабочем состоянии"));
        d.Timer2.setEnabled(false);
        d.unload();
        return;
    }
    // Strips the "NN " code, leaving the head and the link for the list shown to the user.
    for (int i = 0; i < d.List1.listCount(); ++i) d.List1.setList(i, d.List1.list(i).mid(3));
    ShowFinished(d);
    ShowEnd(d, done + gap + QStringLiteral("Найдены битые ссылки"));
    d.List1.move(120, 100);
    d.List1.setVisible(true);
    d.Pict6Com[0].move(3450, 3200);
    d.move(d.left(), d.top(), 8400, 4300);
    d.Command2.setCaption(QStringLiteral("Назад"));
    d.Timer2.setEnabled(false);
}

void CheckLink(Form6& d)
{
    const QString link = d.List3.list(d.vLinkIndex);
    auto& http = d.platform().http();
    // Waits while the window stays responsive, which is why loaded() is asked after the wait and
    // after each pass of events.
    const QString page = http.openUrl(link, platform::HttpClient::Wait::Responsive);
    if (!d.loaded()) return;
    d.Text1.setText(page);
    while (http.stillExecuting()) {
        if (auto* host = forms::formHost(d.platform())) host->doEvents();
        if (!d.loaded()) return;
    }
    d.Label2.setCaption(LinkStatusText(d, d.vLinkIndex + 1, d.List3.listCount()));
    const QString code = DeadFileCode(link, d.Text1.text());
    if (!code.isEmpty()) {
        d.List1.addItem(code + QStringLiteral(" ") + Deleted + link);
        ++d.vBrokenCount;
        return;
    }
    // Only reached when no dead-file test held; an empty page then counts as no connection.
    if (d.Text1.text().isEmpty()) {
        d.List1.addItem(QStringLiteral("00 ") + NoConnection + link);
        ++d.vNoConnectCount;
        return;
    }
    // Timer2 sets the stage to 2 before each call, so a link is counted working once, and the
    // increment after it keeps later calls for the same link from counting it again.
    if (d.vCheckStage == 2) ++d.vWorkingCount;
    ++d.vCheckStage;
}

void Timer4_Timer(Form6& d)
{
    d.Label3.setCaption(QString());
    // Ticks every 100 ms but counts a second only when the clock's HH:mm:ss text changes. Timer2
    // resets the count for each link. From 3 seconds the delay is shown; at 6 seconds Timer2 slows
    // to one tick per 3000 ms.
    const QString now = d.platform().now().time().toString(QStringLiteral("HH:mm:ss"));
    if (now == d.vLastTime) return;
    ++d.vWaitSeconds;
    d.vLastTime = now;
    if (d.vWaitSeconds >= 3) d.Label3.setCaption(QStringLiteral("Задержка:") + QString::number(d.vWaitSeconds));
    if (d.vWaitSeconds >= 6) d.Timer2.setInterval(3000);
}

} // namespace web

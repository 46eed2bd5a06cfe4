// Finding a site's add-news path: each candidate path of Combo1 is fetched in turn, one per
// tick of Form6.Timer1, until a page's title reads like an add-news page.
#include "app/Faces.h"
#include "app/Form1.h"
#include "platform/Platform.h"
#include "runtime/Runtime.h"
#include "sitebase/SiteConstants.h"
#include "sitebase/SiteTable.h"
#include "web/Form6.h"
#include "web/Jobs.h"
#include "web/SiteOpen.h"

#include <array>

namespace web {

namespace {

using sitebase::tryStep;

constexpr int FirstCandidate = 2;    // Combo1: 0 "-", 1 "(Не определено)", then the paths
constexpr int UndefinedPath = 1;

// Russian words as the bytes of their UTF-8 spelling read as Windows-1251 (how a page served
// in UTF-8 reads here).
QString Utf8Marker(const QString& words) { return platform::fromWindows1251(words.toUtf8()); }

const std::array<QString, 7>& TitleMarks()
{
    static const std::array<QString, 7> marks = {
        QStringLiteral("<title>Добавление"), QStringLiteral("Добавление новости"),
        QStringLiteral("Добавить новость"),   QStringLiteral("Добавление"),
        QStringLiteral("добавления"),         Utf8Marker(QStringLiteral("добавления")),
        Utf8Marker(QStringLiteral("<title>Доступ")),
    };
    return marks;
}

void ShowError(Form6& d, const QString& text)
{
    d.platform().msgBox(text, rt::vbOKOnly + rt::vbCritical, d.main.caption() + QStringLiteral(" - Ошибка"));
}

} // namespace

QString TitleWindow(const QString& page)
{
    const int open = rt::InStr(page, QStringLiteral("title"));
    const int close = rt::InStr(page, QStringLiteral("/title"));
    if (open == 0 || close == 0) return QString();
    const int start = open > 2 ? open - 1 : 1;
    const int end = close + 6;   // one character after "/title"
    return rt::Mid(page, start, end - start + 1);
}

bool IsAddNewsTitle(const QString& titleWindow)
{
    for (const QString& mark : TitleMarks())
        if (titleWindow.contains(mark)) return true;
    return false;
}

void Command3(Form1& f)
{
    Form6& d = f.form6();
    d.setCaption(QStringLiteral("Определение пути добавления новостей"));
    d.List1.setVisible(false);
    d.ComVardel.press();
    d.showModal();
    f.PictCom5[0].setPicture(app::NormalFace(f.Command3));
}

void ComVardel(Form6& d)
{
    LayOutJob(d, 1600, 120, 500);
    d.vPathIndex = FirstCandidate;
    d.sCandidatePage = QStringLiteral("-");
    d.Timer1.setInterval(100);
    d.Timer1.setEnabled(true);
}

void Timer1_Timer(Form6& d)
{
    Form1& f = d.main;
    const int n = f.Combo1.listCount();
    if (d.vPathIndex <= n - 1) {
        tryStep([&] {
            d.Command1.setWidth(qRound(double(d.Label1.width()) * d.vPathIndex / (n - 1)));
            d.Command1.setVisible(true);
        });
        tryStep([&] {
            const QString address = QStringLiteral("http://") + f.List1.text() + f.Combo1.list(d.vPathIndex);
            // The progress window stays live while the page comes: its Cancel ends the wait.
            d.sCandidatePage = f.platform().http().openUrl(address, platform::HttpClient::Wait::Responsive);
            if (d.loaded()) d.Text1.setText(d.sCandidatePage);
        });
        if (!d.loaded()) return;   // cancelled while the page was on its way
        if (IsAddNewsTitle(TitleWindow(d.sCandidatePage))) {
            tryStep([&] { f.Combo1.setListIndex(d.vPathIndex); });
            d.unload();
            return;
        }
        if (d.sCandidatePage.isEmpty() && d.vPathIndex == FirstCandidate) {
            const QString gap = rt::CrLf + rt::CrLf;
            ShowError(d, QStringLiteral("ВНИМАНИЕ!") + gap + QStringLiteral("Сайт не работает") + gap +
                             QStringLiteral("или") + gap + QStringLiteral("интернет не подключён"));
            d.unload();
            return;
        }
    }
    ++d.vPathIndex;
    if (d.vPathIndex >= n) {
        const QString gap = rt::CrLf + rt::CrLf;
        ShowError(d, QStringLiteral("ВНИМАНИЕ!") + gap + QStringLiteral("Путь добавления новостей не найдет") + gap +
                         QStringLiteral("Настройте этот параметр вручную") + gap +
                         QStringLiteral("Если в списке нет подходящей строки,") + rt::CrLf +
                         QStringLiteral("то  зайдите на форум сайта ") + sitebase::HomeSite1 + rt::CrLf +
                         QStringLiteral("и оставьте заявку"));
        tryStep([&] { f.Combo1.setListIndex(UndefinedPath); });
        d.unload();
    }
}

} // namespace web

#pragma once
// The main window started on a copy of the data package with two sites of the user's and one
// news, on the fake platform and its fake network.
#include "app/Form1.h"
#include "app/Shell.h"
#include "news/NewsRecord.h"
#include "fake/FakePlatform.h"
#include "runtime/Runtime.h"
#include "support/TestSupport.h"
#include "web/Form6.h"

#include <gtest/gtest.h>
#include <memory>

namespace webtest {

inline const QString SiteA = QStringLiteral("sait-a.ru");   // add-news path item 3
inline const QString SiteB = QStringLiteral("sait-b.ru");   // no path ("-")

// The bytes of Russian words in UTF-8 as the HTTP client reads them (one character a byte).
inline QString utf8Read(const QString& words) { return platform::fromWindows1251(words.toUtf8()); }

class WebTest : public ::testing::Test {
protected:
    testing_support::ProgramFolder pf;
    platform::FakePlatform& p = pf.platform();
    std::unique_ptr<Form1> window;

    Form1& f() { return *window; }

    // Writes the data files, then starts the program.
    void start(const QString& statA = QStringLiteral("-, 0, П,"), const QString& statB = QStringLiteral("-, 0, П,"))
    {
        const QString nl = rt::CrLf;
        pf.writeText(QStringLiteral("DateKP/Baza.kpb"),
                     SiteA + QStringLiteral(", 3, ВИД1 (Стандарт), 1, 1, 0, 0") + nl + QStringLiteral("+++") + nl +
                         SiteB + QStringLiteral(", 0, ВИД1 (Стандарт), 1, 1, 0, 0") + nl + QStringLiteral("+++") + nl);
        pf.writeText(QStringLiteral("DateKP/Stat.kpb"),
                     QStringLiteral("Vardel, 0, -,\r\nVardel (ФШ), 0, -,\r\npublikator-kr.net, 0, П,\r\n"
                                    "publikator-soft.net, 0, П,\r\n") +
                         (statA.startsWith(u'-') ? SiteA + statA.mid(1) : statA) + nl +
                         (statB.startsWith(u'-') ? SiteB + statB.mid(1) : statB) + nl +
                         QStringLiteral("relizy-portal.online, 2, П,\r\n"));
        news::NewsFields fields;
        fields.title = QStringLiteral("Новость");
        fields.category = QStringLiteral("Игры");
        fields.shortNews = QStringLiteral("Краткая новость");
        fields.links = QStringLiteral("http://fayloteka.com/file/1");
        pf.writeText(QStringLiteral("MyNews/0001.txt"), news::BuildNewsRecord(fields) + rt::CrLf);
        window = std::make_unique<Form1>(p);
        app::StartUp(f());
        p.boxes.clear();
        p.opened.clear();
        p.net.requests.clear();
    }

    // The user picks the site in the visible site list.
    void selectSite(const QString& name) { f().List7.setText(name); }

    QString icon(forms::ListView& list, const QString& key)
    {
        const int i = list.findKey(key);
        return i == 0 ? QStringLiteral("(none)") : list.item(i).smallIcon;
    }
    QString engine(const QString& key)
    {
        const int i = f().ListView2.findKey(key);
        return i == 0 ? QStringLiteral("(none)") : f().ListView2.item(i).subItems.value(1);
    }
};

} // namespace webtest

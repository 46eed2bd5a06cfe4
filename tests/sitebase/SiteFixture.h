#pragma once
// A main window on a temporary program folder, prepared the way start-up leaves it for the
// site base: the table's columns, the panel's lists, the picture bars and distinct faces on
// the twins, so that tests can tell every face apart.
#include "app/Form1.h"
#include "platform/Platform.h"
#include "runtime/Runtime.h"
#include "sitebase/SiteBase.h"
#include "sitebase/SiteConstants.h"
#include "support/TestSupport.h"

#include <QFile>
#include <gtest/gtest.h>
#include <memory>

namespace sitetest {

inline QByteArray fixtureBytes(const QString& name)
{
    QFile file(testing_support::fixtureDir() + QStringLiteral("/sitebase/") + name);
    if (!file.open(QIODevice::ReadOnly)) ADD_FAILURE() << "missing fixture " << name.toStdString();
    return file.readAll();
}

// Text in the data files' form: lines joined and ended by CR LF, plus the extra CR LF.
inline QString fileText(const QStringList& lines)
{
    return lines.join(rt::CrLf) + rt::CrLf + rt::CrLf;
}

class SiteBaseTest : public ::testing::Test {
protected:
    testing_support::ProgramFolder pf;
    platform::FakePlatform& p = pf.platform();
    std::unique_ptr<Form1> window;

    void SetUp() override { window = makeWindow(); }

    Form1& f() { return *window; }

    std::unique_ptr<Form1> makeWindow()
    {
        auto w = std::make_unique<Form1>(p);
        prepare(*w);
        return w;
    }

    static void face(forms::Control* twin, const QString& name)
    {
        auto* b = dynamic_cast<forms::CommandButton*>(twin);
        auto* o = dynamic_cast<forms::OptionButton*>(twin);
        auto* c = dynamic_cast<forms::CheckBox*>(twin);
        const auto n = forms::makeFace(name + QStringLiteral(".1"), 60, 20, forms::FaceKind::Normal);
        const auto h = forms::makeFace(name + QStringLiteral(".2"), 60, 20, forms::FaceKind::Hover);
        const auto x = forms::makeFace(name + QStringLiteral(".3"), 60, 20, forms::FaceKind::Pressed);
        if (b) { b->setPicture(n); b->setDownPicture(h); b->setDisabledPicture(x); }
        if (o) { o->setPicture(n); o->setDownPicture(h); o->setDisabledPicture(x); }
        if (c) { c->setPicture(n); c->setDownPicture(h); c->setDisabledPicture(x); }
    }

    void prepare(Form1& w)
    {
        w.sAdress = pf.path() + u'/';
        w.SiteListMode = sitebase::AllSitesMode;
        for (int i = 1; i <= 14; ++i)
            if (!w.ListBAZA.exists(i)) w.ListBAZA.load(i);
        auto fill = [](forms::ComboBox& box, int n, const QString& stem) {
            if (box.listCount() > 0) return;
            for (int i = 0; i < n; ++i) box.addItem(stem + QString::number(i));
        };
        fill(w.Combo1, 25, QStringLiteral("/path"));
        fill(w.Combo5, 8, QStringLiteral("picture "));
        fill(w.Combo6, 12, QStringLiteral("heading "));
        fill(w.Combo7, 4, QStringLiteral("style "));
        for (int i = 1; i <= 8; ++i) if (!w.PictCom4.exists(i)) w.PictCom4.load(i).setVisible(true);
        for (int i = 1; i <= 2; ++i) if (!w.PictCom5.exists(i)) w.PictCom5.load(i).setVisible(true);
        for (int i = 1; i <= 7; ++i) if (!w.PictCom6.exists(i)) w.PictCom6.load(i).setVisible(true);
        w.PictCom4[8].setVisible(false);
        for (const char* name : {"Command3", "Command10", "Command13", "Command17", "Command21", "Command23",
                                 "Command24", "Command25", "Command26", "Command27", "Command28", "Command29",
                                 "Command37", "Command39", "Command40", "Command41", "ComOBNOVLENIE", "ComVID4",
                                 "ComVIDucoz", "ComVID5678", "ComLOADnews", "Check20", "Option10", "Option11"}) {
            face(w.find(QString::fromLatin1(name)), QString::fromLatin1(name));
        }
        w.sDopOption2 = QStringLiteral("NO");
        w.Command21.setCaption(sitebase::ToBlackListCaption);
    }

    // Start-up's site-base steps: table, statistics, black list, host list, refused hosts,
    // the lists, and the first row selected.
    void loadBase(Form1& w)
    {
        w.Command16.press();
        sitebase::LoadSiteStats(w);
        w.Command22.press();
        sitebase::LoadHostList(w);
        sitebase::LoadForbiddenHosts(w);
        sitebase::RefreshSiteLists(w);
        w.List1.setText(w.List1.list(0));
        w.Text6.setCaption(w.List1.list(0));
    }
    void loadBase() { loadBase(f()); }

    QStringList col(int element) { return f().ListBAZA[element].items(); }
    QString readFile(const QString& rel) { return pf.readText(rel); }

    // Selects a site in the working list as the user's click does.
    void clickSite(const QString& name) { f().List7.setText(name); }

    int boxCount() { return int(p.boxes.size()); }
};

} // namespace sitetest

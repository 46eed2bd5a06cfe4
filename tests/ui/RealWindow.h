#pragma once
// KiporaKR started on the real Qt view (offscreen) in a copied program folder holding two
// news (or as many as a derived fixture sets), for tests that work the windows as a user does.
#include "app/Form1.h"
#include "news/NewsRecord.h"
#include "platform/QtPlatform.h"
#include "support/TestSupport.h"
#include "view/QtHost.h"
#include "view/ViewTestSupport.h"

#include <QMainWindow>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace real_window {

// Answers every fetch at once with the page given, empty unless a test sets one (no network
// from a test).
class NoNetwork : public platform::HttpClient {
public:
    QString page;
    QString openUrl(const QString&, Wait) override { return page; }
    bool stillExecuting() const override { return false; }
    void cancel() override {}
};

// The program's own platform; message boxes are noted and answered "No" or "OK", and nothing
// is opened or started.
class Platform : public platform::QtPlatform {
public:
    QString folder;
    QStringList boxes;
    NoNetwork net;
    QString programFolder() override { return folder; }
    int msgBox(const QString& text, int style, const QString& title) override
    {
        boxes << title + QStringLiteral(" | ") + text;
        const int buttons = style & 0xF;
        return buttons == 4 || buttons == 3 ? 7 : 1;
    }
    QString inputBox(const QString&, const QString&, const QString& initial) override { return initial; }
    bool openPage(const QString&, std::function<void()>) override { return true; }
    bool startProgram(const QString&, const QStringList&) override { return true; }
    platform::HttpClient& http() override { return net; }
};

class Test : public ::testing::Test {
protected:
    testing_support::ProgramFolder pf;
    Platform platform;
    std::unique_ptr<view::QtHost> host;
    std::unique_ptr<Form1> f;
    int newsAtStart = 2;   // the news in the folder at start-up; a derived fixture may set fewer

    void SetUp() override
    {
        view_test::app();
        platform.folder = pf.path();
        for (int n = 1; n <= newsAtStart; ++n) {
            news::NewsFields fields;
            fields.title = QStringLiteral("Новость %1").arg(n);
            fields.category = QStringLiteral("Игры");
            fields.shortNews = QStringLiteral("Краткая новость");
            fields.links = QStringLiteral("http://127.0.0.1:9/file/%1").arg(n);
            pf.writeText(QStringLiteral("MyNews/") + news::NewsFileStem(n) + QStringLiteral(".txt"),
                         news::BuildNewsRecord(fields) + QStringLiteral("\r\n"));
        }
        host = std::make_unique<view::QtHost>(platform);
        forms::setFormHost(platform, host.get());
        f = std::make_unique<Form1>(platform);
        host->guard(*f, [this] { if (f->Load) f->Load(); });
        ASSERT_FALSE(host->ended()) << platform.boxes.join("\n").toStdString();
        host->guard(*f, [this] { f->show(); });
        (void)view_test::exposed(host->window(*f));
        view_test::settle();
    }
    void TearDown() override
    {
        f.reset();
        view_test::settle();
        host.reset();
    }

    // A call into the program as the view makes it; returns once the window has followed it
    // (what the view left for the event loop has run).
    void run(const std::function<void()>& call) { host->guard(*f, call); view_test::settle(); }
    // A click of the left button on a picture button.
    void mouseDown(forms::ControlArray<forms::PictureBox>& bar, int i)
    {
        QWidget* w = host->widget(bar[i]);
        ASSERT_NE(w, nullptr) << "no widget for element " << i;
        QTest::mouseClick(w, Qt::LeftButton);
        view_test::settle();
    }
    void selectSite(const QString& name) { run([&] { f->List7.setText(name); }); }

    // Opens a dialog with open() and runs inside() while it is up and drawn; then closes it by
    // unloading it, unless inside() has closed it.
    template <class D>
    void whileOpen(const std::function<D*()>& dialog, const std::function<void()>& open,
                   const std::function<void(D&)>& inside)
    {
        bool seen = false;
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            D* d = dialog();
            if (seen || !d || !d->visible()) return;
            seen = true;
            poll.stop();
            // Drawn once the view has followed the model, unless it has closed by itself
            // meanwhile (the path detection may end before its window is drawn).
            (void)view_test::waitFor([&] {
                QMainWindow* w = host->window(*d);
                return !d->visible() || (w && w->windowHandle() && w->windowHandle()->isExposed());
            });
            view_test::settle();
            inside(*d);
            if (d->visible()) host->guard(*d, [d] { d->unload(); });
        });
        poll.start();
        run(open);
        EXPECT_TRUE(seen) << "the dialog did not open";
    }
};

} // namespace real_window

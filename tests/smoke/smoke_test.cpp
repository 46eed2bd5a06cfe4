// The real program on the real Qt view (offscreen): KiporaKR starts on a copy of the data
// package, shows its main window, and text typed into a text box's widget reaches the model
// with CR LF line breaks and the selection counted the model's way.
#include "app/Form1.h"
#include "platform/QtPlatform.h"
#include "runtime/Runtime.h"
#include "support/TestSupport.h"
#include "view/QtHost.h"

#include "view/ViewTestSupport.h"

#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// The program's own platform, working in the copied program folder. Only the shell is held
// back: no browser or other program is started from a test.
class SmokePlatform : public platform::QtPlatform {
public:
    QString folder;
    QStringList opened;
    QString programFolder() override { return folder; }
    bool openPage(const QString& target, std::function<void()>) override { opened << target; return true; }
    bool startProgram(const QString& program, const QStringList&) override { opened << program; return true; }
};

// Message boxes would wait for a user: each one is noted and dismissed.
struct BoxWatcher {
    QStringList seen;
    QTimer timer;
    BoxWatcher()
    {
        timer.setInterval(50);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                seen << box->windowTitle() + QStringLiteral(" | ") + box->text();
                box->reject();
            }
        });
        timer.start();
    }
};

// The first multi-line text box the user can see. When the start page shows none, the news
// editor's short news is brought into view the way its page would show it: the box and the
// frames around it are made visible.
forms::TextBox* visibleMultiLineBox(Form1& f, view::QtHost& host, QWidget* window)
{
    for (forms::Control* c : f.controls()) {
        if (c->kind() != forms::Kind::TextBox || !static_cast<forms::TextBox*>(c)->multiLine) continue;
        QWidget* w = host.widget(*c);
        if (w && w->isVisibleTo(window) && w->isEnabled() && w->width() > 20 && w->height() > 20)
            return static_cast<forms::TextBox*>(c);
    }
    if (!f.Text2.multiLine) return nullptr;
    for (forms::Control* c = &f.Text2; c; c = c->container()) c->setVisible(true);
    f.Text2.setEnabled(true);
    return &f.Text2;
}

} // namespace

TEST(Smoke, KiporaStartsAndTypingReachesTheModel)
{
    view_test::app();
    testing_support::ProgramFolder pf;
    SmokePlatform platform;
    platform.folder = pf.path();
    view::QtHost host(platform);
    forms::setFormHost(platform, &host);
    BoxWatcher boxes;
    {
        Form1 f(platform);
        host.guard(f, [&f] { if (f.Load) f.Load(); });
        ASSERT_FALSE(host.ended()) << boxes.seen.join("\n").toStdString();
        host.guard(f, [&f] { f.show(); });
        (void)view_test::exposed(host.window(f));
        EXPECT_TRUE(boxes.seen.isEmpty()) << boxes.seen.join("\n").toStdString();

        QMainWindow* window = host.window(f);
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(window->windowTitle(), QStringLiteral("Kipora KR v 2.7.1"));
        EXPECT_EQ(f.caption(), QStringLiteral("Kipora KR v 2.7.1"));

        forms::TextBox* box = visibleMultiLineBox(f, host, window);
        ASSERT_NE(box, nullptr) << "the main window has no multi-line text box";
        auto* edit = qobject_cast<QPlainTextEdit*>(host.widget(*box));
        ASSERT_NE(edit, nullptr);
        EXPECT_TRUE(edit->isVisibleTo(window));
        const QString before = box->text();
        edit->setFocus();
        edit->moveCursor(QTextCursor::End);
        view_test::type(edit, QStringLiteral("Новость\nвторая строка"));
        view_test::settle();
        const QString expected = before + QStringLiteral("Новость\r\nвторая строка");
        EXPECT_EQ(box->text(), expected);
        EXPECT_EQ(box->selStart(), rt::Len(expected));
        EXPECT_EQ(box->selLength(), 0);
        // Shift+Home selects the second line; the model counts the CR LF before it as two.
        view_test::key(edit, Qt::Key_Home, {}, Qt::ShiftModifier);
        EXPECT_EQ(box->selStart(), rt::Len(before) + 9);
        EXPECT_EQ(box->selLength(), 13);
        EXPECT_EQ(box->selText(), QStringLiteral("вторая строка"));
        // Shift+Up takes the line break along.
        view_test::key(edit, Qt::Key_Up, {}, Qt::ShiftModifier);
        EXPECT_EQ(box->selStart(), rt::Len(before));
        EXPECT_EQ(box->selText(), QStringLiteral("Новость\r\nвторая строка"));
        // And the model's selection shows in the widget.
        box->setSelStart(rt::Len(before) + 7);
        box->setSelLength(2);
        EXPECT_EQ(edit->textCursor().selectedText(), QString(QChar(QChar::ParagraphSeparator)));
        EXPECT_TRUE(boxes.seen.isEmpty()) << boxes.seen.join("\n").toStdString();
    }
    view_test::settle();
    EXPECT_TRUE(platform.opened.isEmpty()) << platform.opened.join("\n").toStdString();
}

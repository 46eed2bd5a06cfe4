// The program's windows on a real X display, with openbox as window manager and without one,
// worked by the X tools as a user and another program would: moving, resizing, maximising,
// minimising and restoring the main window, message boxes, fixed dialogs, typing after a tab
// click, and the mouse wheel over a closed drop-down list.
#include "XSession.h"

#include "app/Form1.h"
#include "forms/Form.h"
#include "installer/FolderPicker.h"
#include "installer/SetupWizard.h"
#include "fake/FakeShell.h"
#include "platform/QtPlatform.h"
#include "runtime/Runtime.h"
#include "texttools/TextTools.h"
#include "support/TestSupport.h"
#include "view/QtHost.h"

#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <unistd.h>

using wm_test::idOf;
using wm_test::mustWaitFor;
using wm_test::stopTest;
using wm_test::waitFor;

namespace {

QApplication& app()
{
    static QApplication* instance = [] {
        static int argc = 1;
        static char name[] = "kipora_wm_test";
        static char* argv[] = {name, nullptr};
        testing_support::ownHome();
        return new QApplication(argc, argv);
    }();
    return *instance;
}

// The program's platform in a copied program folder: message boxes are noted and answered,
// and no browser or other program starts. msgBox of QtPlatform itself stays reachable. The
// listings of files are counted.
class WmPlatform : public platform::QtPlatform {
public:
    QString folder;
    QStringList messages, started;
    int listings = 0;
    QString programFolder() override { return folder; }
    QStringList listFiles(const QString& folder, const QString& mask, Qt::CaseSensitivity cs) override
    {
        ++listings;
        return QtPlatform::listFiles(folder, mask, cs);
    }
    StampedNames listStampedFiles(const QString& folder, const QString& mask, Qt::CaseSensitivity cs) override
    {
        ++listings;
        return QtPlatform::listStampedFiles(folder, mask, cs);
    }
    int msgBox(const QString& text, int style, const QString& title) override
    {
        messages << title + QStringLiteral(": ") + text;
        return (style & 7) == rt::vbYesNo ? rt::vbYes : rt::vbOK;
    }
    bool openPage(const QString& target, std::function<void()>) override { started << target; return true; }
    bool startProgram(const QString& program, const QStringList&) override { started << program; return true; }
};

// Counts the clicks and keys that reach the program's windows (each once, as its window
// receives it; modifier keys are not counted).
class InputSeen : public QObject {
public:
    int releases = 0, keys = 0;
    InputSeen() { app().installEventFilter(this); }
    ~InputSeen() override { QCoreApplication::instance()->removeEventFilter(this); }
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (!o->isWindowType()) return false;
        if (e->type() == QEvent::MouseButtonRelease) ++releases;
        if (e->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(e)->key();
            if (key != Qt::Key_Shift && key != Qt::Key_Control && key != Qt::Key_Alt && key != Qt::Key_Meta) ++keys;
        }
        return false;
    }
};

// The main window of the program on a copy of the data package with one site and one news;
// prepare runs on the program folder before the start.
class MainWindow {
public:
    explicit MainWindow(wm_test::XSession& x,
                        const std::function<void(testing_support::ProgramFolder&)>& prepare = {})
        : x(x)
    {
        app();
        for (const char* name : {"Baza.kpb", "0001.txt", "NewsCategory.kph"}) {
            QFile file(testing_support::fixtureDir() + QStringLiteral("/texttools/road/") + QString::fromLatin1(name));
            if (file.open(QIODevice::ReadOnly))
                pf.writeBytes((QString::fromLatin1(name).endsWith(QStringLiteral(".kpb")) ? QStringLiteral("DateKP/")
                                                                                        : QStringLiteral("MyNews/")) +
                                  QString::fromLatin1(name),
                              file.readAll());
        }
        if (prepare) prepare(pf);
        platform.folder = pf.path();
        forms::setFormHost(platform, &host);
        f = std::make_unique<Form1>(platform);
        host.guard(*f, [this] { if (f->Load) f->Load(); });
        host.guard(*f, [this] { f->show(); });
        window = host.window(*f);
        mustWaitFor([this] { return window && window->windowHandle() && window->windowHandle()->isExposed(); },
                    "the main window to show");
    }
    ~MainWindow()
    {
        QPointer<QMainWindow> gone(window);
        f.reset();
        waitFor([&] { return gone.isNull(); });
    }

    // The exit face stands at the right edge of the client area, as the layout places it for
    // the window's present width.
    ::testing::AssertionResult laidOut()
    {
        QWidget* exitFace = host.widget(f->PictCom[7]);
        if (!exitFace || !exitFace->isVisible()) return ::testing::AssertionFailure() << "no exit face";
        const int right = exitFace->mapTo(window, QPoint(exitFace->width(), 0)).x();
        if (right <= window->width() && right >= window->width() - 60) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the exit face ends at " << right << " in a window "
                                             << window->width() << " wide";
    }
    // Where the user clicks a control: its centre on the screen.
    QPoint centreOf(const forms::Control& c)
    {
        QWidget* w = host.widget(c);
        return w ? w->mapToGlobal(w->rect().center()) : QPoint();
    }
    // A click, returned from once its release has reached the program.
    void click(const forms::Control& c)
    {
        const QPoint at = centreOf(c);
        const int before = input.releases;
        x.run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                                          QStringLiteral("click"), QStringLiteral("1")});
        mustWaitFor([&] { return input.releases > before; }, "the click's release to reach the program");
    }
    // "key COMBO…" or "type TEXT", returned from once every key of it has reached the program.
    void keys(const QStringList& arguments)
    {
        const int before = input.keys;
        const int count = arguments.value(0) == QStringLiteral("type") ? int(arguments.value(1).size())
                                                                        : int(arguments.size()) - 1;
        x.run(QStringLiteral("xdotool"), arguments);
        mustWaitFor([&] { return input.keys >= before + count; },
                    "every key of \"" + arguments.join(u' ').toStdString() + "\" to reach the program");
    }
    QString id() { return QString::number(idOf(window)); }
    // Brought to the front with the keys, as another program (or the user) asks of the window
    // manager.
    void activate()
    {
        x.run(QStringLiteral("wmctrl"), {QStringLiteral("-i"), QStringLiteral("-a"), id()});
        mustWaitFor([this] { return window->isActiveWindow(); }, "the main window to become active");
    }

    wm_test::XSession& x;
    InputSeen input;
    testing_support::ProgramFolder pf;
    WmPlatform platform;
    view::QtHost host{platform};
    std::unique_ptr<Form1> f;
    QMainWindow* window = nullptr;
};

// A window of its own for the dialog and wheel cases.
class Probe : public forms::Form {
public:
    Probe(platform::Platform& p, int border) : Form(p, QStringLiteral("Probe"))
    {
        borderStyle = border;
        maxButton = border == 2;
        setCaption(QStringLiteral("Проба"));
        setWidth(6000);                             // placed by the view: centred on its owner
        setHeight(4500);
        Text1.move(4300, 150, 1500, 300);           // first in the focus chain
        Frame1.move(150, 150, 4000, 3000);
        Combo1.setContainer(&Frame1);
        Combo1.move(150, 300, 2500, 315);
        for (const char* item : {"Любой", "Максимальный размер 300x300", "Максимальный размер 500x500"})
            Combo1.addItem(QString::fromUtf8(item));
        Combo1.setListIndex(0);
        VScroll1.setContainer(&Frame1);
        VScroll1.move(3700, 0, 255, 3000);
        VScroll1.max = 50;
    }
    forms::TextBox Text1{*this, "Text1"};
    forms::Frame Frame1{*this, "Frame1"};
    forms::ComboBox Combo1{*this, "Combo1"};
    forms::ScrollBar VScroll1{*this, "VScroll1"};
};

bool has(const QString& text, const char* what) { return text.contains(QString::fromLatin1(what)); }

} // namespace

// A test display never resets: a mark one client left on the root window is still there after
// that client has gone (the display then had no client at all) and openbox has started on it.
// openbox that ends during its start is told at once, with its exit and what it printed.
TEST(TestDisplay, KeepsWhatAClientLeftAndTellsOfAWindowManagerThatEndedDuringItsStart)
{
    WM_SESSION(x);
    wm_test::Xvfb xvfb;   // no client of this program on it
    QString why;
    ASSERT_TRUE(xvfb.start(&why)) << why.toStdString();
    const QString display = xvfb.display();
    const QString mark = QStringLiteral("KIPORA_TEST_MARK");
    wm_test::runTool(display, QStringLiteral("xprop"),
                     {QStringLiteral("-root"), QStringLiteral("-f"), mark, QStringLiteral("8s"), QStringLiteral("-set"),
                      mark, QStringLiteral("left by a client")});
    wm_test::Openbox openbox(display);
    ASSERT_TRUE(openbox.start(&why)) << why.toStdString();
    EXPECT_TRUE(wm_test::runTool(display, QStringLiteral("xprop"), {QStringLiteral("-root"), mark})
                    .contains(QStringLiteral("\"left by a client\"")));

    // One that cannot open its display ends at once.
    wm_test::Openbox lost(QStringLiteral(":no-such-display"));
    EXPECT_FALSE(lost.start(&why));
    EXPECT_TRUE(why.contains(QStringLiteral("ended during its start"))) << why.toStdString();
    EXPECT_TRUE(why.contains(QStringLiteral("with exit code 1"))) << why.toStdString();
    EXPECT_TRUE(why.contains(QStringLiteral("Failed to open the display"))) << why.toStdString();
}

TEST(WindowManager, MaximiseAfterAMoveFillsTheScreenAndRestoreLaysTheWindowOutAgain)
{
    WM_SESSION(x);
    ASSERT_TRUE(x->startWindowManager());
    MainWindow m(*x);
    ASSERT_NE(m.window, nullptr);

    x->run(QStringLiteral("wmctrl"), {QStringLiteral("-i"), QStringLiteral("-r"), m.id(), QStringLiteral("-e"),
                                      QStringLiteral("0,200,100,900,700")});
    ASSERT_TRUE(waitFor([&] { return m.window->width() == 900 && m.window->height() == 700; }))
        << m.window->width() << "x" << m.window->height();
    EXPECT_TRUE(waitFor([&] { return bool(m.laidOut()); })) << m.laidOut().message();

    x->run(QStringLiteral("wmctrl"), {QStringLiteral("-i"), QStringLiteral("-r"), m.id(), QStringLiteral("-b"),
                                      QStringLiteral("add,maximized_vert,maximized_horz")});
    auto maximised = [&] {
        const QString state = x->property(idOf(m.window), QStringLiteral("_NET_WM_STATE"));
        return has(state, "_NET_WM_STATE_MAXIMIZED_VERT") && has(state, "_NET_WM_STATE_MAXIMIZED_HORZ") &&
               m.window->isMaximized() && m.f->windowState() == forms::vbMaximized && m.window->width() > 1200;
    };
    ASSERT_TRUE(waitFor(maximised)) << x->property(idOf(m.window), QStringLiteral("_NET_WM_STATE")).toStdString();
    // It stays so: nothing of the program moves it back to its old place. What the program did
    // about the maximising has reached the window manager, and what came of that the program.
    ASSERT_TRUE(x->handledUpToNow());
    ASSERT_TRUE(x->windowManagerCaughtUp(idOf(m.window)));
    ASSERT_TRUE(x->windowManagerCaughtUp(idOf(m.window)));
    EXPECT_TRUE(maximised());
    const QRect onScreen = x->frameOf(idOf(m.window));
    EXPECT_TRUE(x->screen().contains(onScreen)) << onScreen.x() << "," << onScreen.y() << " " << onScreen.width()
                                               << "x" << onScreen.height();
    EXPECT_GE(onScreen.width(), x->screen().width() - 10);
    EXPECT_GE(onScreen.height(), x->screen().height() - 60);
    EXPECT_TRUE(waitFor([&] { return bool(m.laidOut()); })) << m.laidOut().message();

    x->run(QStringLiteral("wmctrl"), {QStringLiteral("-i"), QStringLiteral("-r"), m.id(), QStringLiteral("-b"),
                                      QStringLiteral("remove,maximized_vert,maximized_horz")});
    ASSERT_TRUE(waitFor([&] {
        return !m.window->isMaximized() && m.f->windowState() == forms::vbNormal && m.window->width() == 900;
    })) << m.window->width();
    EXPECT_TRUE(waitFor([&] { return bool(m.laidOut()); })) << m.laidOut().message();
    EXPECT_TRUE(m.platform.messages.isEmpty()) << m.platform.messages.join("\n").toStdString();
}

TEST(WindowManager, MinimisedForAProgramAndRestoredTheWindowIsLaidOutAgain)
{
    WM_SESSION(x);
    ASSERT_TRUE(x->startWindowManager());
    MainWindow m(*x);
    ASSERT_NE(m.window, nullptr);

    m.host.guard(*m.f, [&] { m.f->Command2.press(); });
    ASSERT_TRUE(waitFor([&] { return has(x->property(idOf(m.window), QStringLiteral("WM_STATE")), "Iconic"); }));
    EXPECT_EQ(m.f->windowState(), forms::vbMinimized);

    x->run(QStringLiteral("wmctrl"), {QStringLiteral("-i"), QStringLiteral("-a"), m.id()});
    ASSERT_TRUE(waitFor([&] { return m.f->windowState() == forms::vbNormal && !m.window->isMinimized(); }));
    x->run(QStringLiteral("wmctrl"), {QStringLiteral("-i"), QStringLiteral("-r"), m.id(), QStringLiteral("-e"),
                                      QStringLiteral("0,40,40,1000,760")});
    ASSERT_TRUE(waitFor([&] { return m.window->width() == 1000; })) << m.window->width();
    EXPECT_TRUE(waitFor([&] { return bool(m.laidOut()); })) << m.laidOut().message();
}

TEST(WindowManager, WithoutOneAMinimisedWindowStaysOnTheScreenInTheNormalState)
{
    WM_SESSION(x);
    x->stopWindowManager();
    MainWindow m(*x);
    ASSERT_NE(m.window, nullptr);

    // Nothing can take the window off the screen: once the command has run it is a normal
    // window again, laid out for every later size, and dialogs open on it.
    m.host.guard(*m.f, [&] { m.f->Command2.press(); });
    ASSERT_TRUE(waitFor([&] { return m.f->windowState() == forms::vbNormal; }));
    EXPECT_FALSE(m.window->isMinimized());
    EXPECT_TRUE(m.window->windowHandle()->isExposed());

    x->run(QStringLiteral("xdotool"), {QStringLiteral("windowsize"), m.id(), QStringLiteral("1000"), QStringLiteral("700")});
    ASSERT_TRUE(waitFor([&] { return m.window->width() == 1000 && m.f->scaleWidth() == 15000; }))
        << m.window->width() << " " << m.f->scaleWidth();
    EXPECT_TRUE(waitFor([&] { return bool(m.laidOut()); })) << m.laidOut().message();

    Probe dialog(m.platform, 3);
    m.host.guard(dialog, [&] { dialog.show(); });
    QMainWindow* d = m.host.window(dialog);
    ASSERT_TRUE(waitFor([&] { return d->windowHandle() && d->windowHandle()->isExposed(); }));
    const QPoint offset = d->frameGeometry().center() - m.window->frameGeometry().center();
    EXPECT_LE(offset.manhattanLength(), 40) << offset.x() << "," << offset.y();
    m.host.guard(dialog, [&] { dialog.hide(); });
}

TEST(WindowManager, AMessageBoxOpensCentredOnItsOwnerWithTheProgramsIcon)
{
    WM_SESSION(x);
    ASSERT_TRUE(x->startWindowManager());
    MainWindow m(*x);
    ASSERT_NE(m.window, nullptr);
    x->run(QStringLiteral("wmctrl"), {QStringLiteral("-i"), QStringLiteral("-r"), m.id(), QStringLiteral("-e"),
                                      QStringLiteral("0,30,30,900,700")});
    ASSERT_TRUE(waitFor([&] { return m.window->width() == 900 && m.window->x() < 100; }));
    m.activate();

    // The box waits for a user: a watcher looks at it once it shows, then closes it.
    QPoint offset(9999, 9999);
    QString icon, transientFor;
    bool seen = false;
    QTimer watcher;
    QElapsedTimer since;
    since.start();
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        const bool shown = box->windowHandle() && box->windowHandle()->isExposed();
        icon = x->property(idOf(box), QStringLiteral("_NET_WM_ICON"));
        // The windows' own areas are compared: Qt learns the frames the window manager draws
        // around them late, and on a busy machine took the box's frame for 1 x 1 pixels.
        offset = box->geometry().center() - m.window->geometry().center();
        // The window manager may still be placing the box when it first shows: look until it
        // is in place or a generous while has gone by.
        if ((!shown || icon.isEmpty() || offset.manhattanLength() > 40) &&
            since.elapsed() < testing_support::OutsideWaitMs)
            return;
        seen = shown;
        transientFor = x->property(idOf(box), QStringLiteral("WM_TRANSIENT_FOR"));
        box->reject();
    });
    watcher.start(50);
    const int answer = m.platform.QtPlatform::msgBox(QStringLiteral("Проверка"), rt::vbOKOnly + rt::vbExclamation,
                                                     QStringLiteral("Kipora KR"));
    watcher.stop();
    EXPECT_EQ(answer, rt::vbOK);
    ASSERT_TRUE(seen);
    EXPECT_LE(offset.manhattanLength(), 40) << offset.x() << "," << offset.y();
    EXPECT_FALSE(icon.isEmpty());
    EXPECT_TRUE(transientFor.contains(QStringLiteral("0x%1").arg(idOf(m.window), 0, 16))) << transientFor.toStdString();
}

TEST(WindowManager, AFixedDialogOffersNeitherMinimiseNorMaximiseAndStaysInTheNormalState)
{
    WM_SESSION(x);
    ASSERT_TRUE(x->startWindowManager());
    app();
    platform::FakePlatform platform;
    view::QtHost host(platform);
    forms::setFormHost(platform, &host);

    struct Case { int border; bool maximise; };
    for (const Case c : {Case{2, true}, Case{3, false}, Case{1, false}}) {
        SCOPED_TRACE(c.border);
        Probe probe(platform, c.border);
        host.guard(probe, [&] { probe.show(); });
        QMainWindow* w = host.window(probe);
        const quint64 id = idOf(w);
        ASSERT_TRUE(waitFor([&] { return !x->property(id, QStringLiteral("_NET_WM_ALLOWED_ACTIONS")).isEmpty(); }));
        const QString actions = x->property(id, QStringLiteral("_NET_WM_ALLOWED_ACTIONS"));
        EXPECT_EQ(has(actions, "_NET_WM_ACTION_MAXIMIZE_VERT"), c.maximise) << actions.toStdString();
        EXPECT_EQ(has(actions, "_NET_WM_ACTION_MAXIMIZE_HORZ"), c.maximise) << actions.toStdString();
        EXPECT_EQ(has(actions, "_NET_WM_ACTION_MINIMIZE"), c.border == 2) << actions.toStdString();
        EXPECT_EQ(has(x->property(id, QStringLiteral("_NET_WM_WINDOW_TYPE")), "_NET_WM_WINDOW_TYPE_DIALOG"),
                  c.border != 2);
        EXPECT_EQ(has(x->property(id, QStringLiteral("_NET_WM_STATE")), "_NET_WM_STATE_SKIP_TASKBAR"), c.border == 3);
        if (c.border != 2) {
            const QSize before = w->size();
            x->run(QStringLiteral("wmctrl"), {QStringLiteral("-i"), QStringLiteral("-r"), QString::number(id),
                                              QStringLiteral("-b"), QStringLiteral("add,maximized_vert,maximized_horz")});
            // Nothing is to happen: the request has been handled, and so has what came of it.
            ASSERT_TRUE(x->windowManagerCaughtUp(id));
            ASSERT_TRUE(x->windowManagerCaughtUp(id));
            EXPECT_EQ(w->size(), before);
            // Another program asking to minimise it gets nowhere either.
            x->run(QStringLiteral("xdotool"), {QStringLiteral("windowminimize"), QString::number(id)});
            ASSERT_TRUE(x->windowManagerCaughtUp(id));
            ASSERT_TRUE(x->windowManagerCaughtUp(id));
            EXPECT_TRUE(has(x->property(id, QStringLiteral("WM_STATE")), "Normal"));
            EXPECT_FALSE(w->isMinimized());
            EXPECT_EQ(probe.windowState(), forms::vbNormal);
            // Resized by its code, it keeps a fixed size, the new one: still nothing to maximise.
            host.guard(probe, [&] { probe.setWidth(7500); });
            ASSERT_TRUE(waitFor([&] { return w->width() > before.width(); }));
            const QString fixed = QStringLiteral("size: %1 by %2").arg(w->width()).arg(w->height());
            EXPECT_TRUE(waitFor([&] {
                const QString hints = x->property(id, QStringLiteral("WM_NORMAL_HINTS"));
                return hints.contains(QStringLiteral("minimum ") + fixed) && hints.contains(QStringLiteral("maximum ") + fixed);
            })) << x->property(id, QStringLiteral("WM_NORMAL_HINTS")).toStdString();
            EXPECT_FALSE(has(x->property(id, QStringLiteral("_NET_WM_ALLOWED_ACTIONS")), "MAXIMIZE"));
        }
        host.guard(probe, [&] { probe.hide(); });
    }

    // The installer's wizard: no minimise, no maximise and no task-bar entry.
    platform::FakeShell shell;
    installer::SetupWizard wizard(platform, shell);
    host.guard(wizard, [&] { if (wizard.Load) wizard.Load(); });
    host.guard(wizard, [&] { wizard.show(); });
    const quint64 id = idOf(host.window(wizard));
    ASSERT_TRUE(waitFor([&] { return !x->property(id, QStringLiteral("_NET_WM_ALLOWED_ACTIONS")).isEmpty(); }));
    const QString actions = x->property(id, QStringLiteral("_NET_WM_ALLOWED_ACTIONS"));
    EXPECT_FALSE(has(actions, "MAXIMIZE")) << actions.toStdString();
    EXPECT_FALSE(has(actions, "MINIMIZE")) << actions.toStdString();
    EXPECT_TRUE(has(x->property(id, QStringLiteral("_NET_WM_STATE")), "_NET_WM_STATE_SKIP_TASKBAR"));
    host.guard(wizard, [&] { wizard.hide(); });
}

// The exit question and an input box under openbox: like the fixed dialogs, nothing to
// minimise or maximise, and a minimise asked by another program leaves the box and the main
// window on the screen; Escape answers "Нет".
TEST(WindowManager, MessageAndInputBoxesOfferNeitherMinimiseNorMaximise)
{
    WM_SESSION(x);
    ASSERT_TRUE(x->startWindowManager());
    MainWindow m(*x);
    ASSERT_NE(m.window, nullptr);
    m.activate();

    for (const bool input : {false, true}) {
        SCOPED_TRACE(input ? "input box" : "message box");
        QString actions, type, afterMinimise, mainState;
        bool seen = false, answered = false;
        std::string failed;   // the wait that failed, after which the box was closed
        QTimer watcher;
        QObject::connect(&watcher, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!box || !box->windowHandle() || !box->windowHandle()->isExposed() || seen) return;
            const quint64 id = idOf(box);
            actions = x->property(id, QStringLiteral("_NET_WM_ALLOWED_ACTIONS"));
            if (actions.isEmpty()) return;           // the window manager has not taken it yet
            seen = true;
            type = x->property(id, QStringLiteral("_NET_WM_WINDOW_TYPE"));
            // A wait that fails closes the box, so that the test goes on to say which it was.
            auto stopWith = [&](std::string what) {
                failed = std::move(what);
                box->done(0);
            };
            x->run(QStringLiteral("xdotool"), {QStringLiteral("windowminimize"), QString::number(id)});
            // Nothing is to come of it: once the window manager has done what it does with the
            // request, the box is back on the screen, the program with it.
            if (::testing::AssertionResult caughtUp = x->windowManagerCaughtUp(id); !caughtUp)
                return stopWith(std::string("the window manager did not catch up with the minimise: ") +
                                caughtUp.message());
            if (!waitFor([&] { return has(x->property(id, QStringLiteral("WM_STATE")), "Normal") && !box->isMinimized(); }))
                return stopWith("the box did not come back after the minimise: " +
                                x->property(id, QStringLiteral("WM_STATE")).toStdString());
            afterMinimise = x->property(id, QStringLiteral("WM_STATE"));
            mainState = x->property(idOf(m.window), QStringLiteral("WM_STATE"));
            x->run(QStringLiteral("wmctrl"), {QStringLiteral("-i"), QStringLiteral("-a"), QString::number(id)});
            if (!waitFor([&] { return box->isActiveWindow(); })) return stopWith("the box did not become active");
            x->run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Escape")});
            answered = waitFor([&] { return !box->isVisible(); });
            if (!answered) box->done(0);
        });
        watcher.start(50);
        QString text;
        int answer = 0;
        if (input)
            text = m.platform.QtPlatform::inputBox(QStringLiteral("Имя сайта"), QStringLiteral("Kipora KR"), QStringLiteral("x"));
        else
            answer = m.platform.QtPlatform::msgBox(QStringLiteral("Вы точно хотите выйти?"),
                                                   rt::vbYesNo + rt::vbQuestion, QStringLiteral("Kipora KR"));
        watcher.stop();
        ASSERT_TRUE(seen);
        ASSERT_EQ(failed, "");
        EXPECT_FALSE(has(actions, "MINIMIZE")) << actions.toStdString() << type.toStdString();
        EXPECT_FALSE(has(actions, "MAXIMIZE")) << actions.toStdString();
        EXPECT_TRUE(has(afterMinimise, "Normal")) << afterMinimise.toStdString();
        EXPECT_TRUE(has(mainState, "Normal")) << mainState.toStdString();
        EXPECT_TRUE(answered);
        if (input) EXPECT_EQ(text, QString());
        else EXPECT_EQ(answer, rt::vbNo);
    }
}

// The width a title needs: the title in a bold face of the program's font (the window
// manager's own is no wider), beside the window's icon and room for four buttons (shade,
// minimise, maximise, close) with the bar's paddings, 132 pixels in all.
static int titleNeeds(const QString& title)
{
    QFont bold = QApplication::font();
    bold.setBold(true);
    return QFontMetrics(bold).horizontalAdvance(title) + 132;
}

// Boxes whose titles openbox cut short: the error of a missing category, the link check's
// result, an input box and the installer's new-folder box are each as wide as their whole
// title needs, on the screen as the window manager framed them.
TEST(WindowManager, BoxesAreWideEnoughForTheirWholeTitle)
{
    WM_SESSION(x);
    ASSERT_TRUE(x->startWindowManager());
    MainWindow m(*x);
    ASSERT_NE(m.window, nullptr);
    m.activate();
    const QString caption = m.f->caption();

    struct Box { QString title, text; bool input; };
    const QList<Box> boxes = {
        {caption + QStringLiteral(" - Ошибка"), QStringLiteral("Не выбрана категория"), false},
        {caption + QStringLiteral(" - Проверка ссылок"), QStringLiteral("Все ссылки работают"), false},
        {QStringLiteral("Введите название новой папки:"), QStringLiteral("Имя"), true},
    };
    for (const Box& b : boxes) {
        SCOPED_TRACE(b.title.toStdString());
        int width = 0, frame = 0;
        QTimer watcher;
        QObject::connect(&watcher, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!box || !box->windowHandle() || !box->windowHandle()->isExposed() || width) return;
            const quint64 id = idOf(box);
            if (x->property(id, QStringLiteral("_NET_FRAME_EXTENTS")).isEmpty()) return;   // not framed yet
            width = box->width();
            frame = x->frameOf(id).width();
            box->done(0);
        });
        watcher.start(50);
        if (b.input) m.platform.QtPlatform::inputBox(b.text, b.title, QString());
        else m.platform.QtPlatform::msgBox(b.text, rt::vbOKOnly + rt::vbCritical, b.title);
        watcher.stop();
        ASSERT_GT(width, 0) << "the box never showed framed";
        EXPECT_GE(width, titleNeeds(b.title));
        EXPECT_GE(frame, width);
        EXPECT_LE(frame, x->screen().width());
    }

    // The installer's new-folder box, a fixed window of its own.
    platform::FakeShell shell;
    installer::SetupWizard wizard(m.platform, shell);
    installer::FolderPicker picker(m.platform, wizard);
    installer::NewFolderDialog newFolder(m.platform, picker);
    m.host.guard(newFolder, [&] { if (newFolder.Load) newFolder.Load(); });
    m.host.guard(newFolder, [&] { newFolder.show(); });
    QMainWindow* w = m.host.window(newFolder);
    ASSERT_NE(w, nullptr);
    const quint64 id = idOf(w);
    ASSERT_TRUE(waitFor([&] { return !x->property(id, QStringLiteral("_NET_FRAME_EXTENTS")).isEmpty(); }));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Введите название новой папки:"));
    EXPECT_GE(w->width(), titleNeeds(w->windowTitle()));
    // Its controls keep their places, and the model its size.
    EXPECT_EQ(newFolder.width(), 3825);
    EXPECT_TRUE(m.platform.messages.isEmpty()) << m.platform.messages.join("\n").toStdString();
    m.host.guard(newFolder, [&] { newFolder.hide(); });
}

TEST(WindowManager, AKeyAfterATabClickNeverReplacesTheTitle)
{
    WM_SESSION(x);
    ASSERT_TRUE(x->startWindowManager());
    MainWindow m(*x);
    ASSERT_NE(m.window, nullptr);
    m.activate();
    Form1& f = *m.f;

    m.click(f.PictCom[1]);                          // РЕДАКТОР
    ASSERT_TRUE(waitFor([&] { return f.Option1.value(); }));
    m.click(f.Text1);
    m.keys({QStringLiteral("key"), QStringLiteral("ctrl+a")});
    m.keys({QStringLiteral("type"), QStringLiteral("Title X")});
    ASSERT_TRUE(waitFor([&] { return f.Text1.text() == QStringLiteral("Title X"); })) << f.Text1.text().toStdString();
    m.click(f.Text2);
    m.keys({QStringLiteral("key"), QStringLiteral("ctrl+End")});
    m.keys({QStringLiteral("type"), QStringLiteral(" abc")});
    ASSERT_TRUE(waitFor([&] { return f.Text2.text().endsWith(QStringLiteral(" abc")); }));
    const QString fullNews = f.Text3.text();

    m.click(f.PictCom2[1]);                         // "Полная новость"
    ASSERT_TRUE(waitFor([&] { return f.Option4.value() && !f.Text2.visible(); }));
    m.keys({QStringLiteral("type"), QStringLiteral("Y")});
    m.click(f.PictCom2[0]);                         // back to "Краткая новость": saves the news
    ASSERT_TRUE(waitFor([&] { return f.Option3.value(); }));

    EXPECT_EQ(f.Text1.text(), QStringLiteral("Title X"));
    EXPECT_EQ(f.Text3.text(), fullNews);
    const QString saved = m.pf.readText(QStringLiteral("MyNews/0001.txt"));
    EXPECT_TRUE(saved.contains(QStringLiteral("\r\nTitle X\r\n"))) << saved.left(200).toStdString();
    EXPECT_TRUE(saved.contains(QStringLiteral(" abc\r\n"))) << saved.toStdString();
    EXPECT_FALSE(saved.contains(QStringLiteral("\r\nY\r\n"))) << saved.left(200).toStdString();
    EXPECT_TRUE(m.platform.messages.isEmpty()) << m.platform.messages.join("\n").toStdString();
}

// The keys after a click on a picture button reach no text box, with a window manager and
// without one: the three ways the news was changed out of sight leave its file as it was, and
// the copy keys still copy after a tab click.
TEST(WindowManager, KeysAfterAPictureButtonClickReachNoBoxAndTheCopyKeysStillWork)
{
    WM_SESSION(x);
    for (const bool withWm : {false, true}) {
        SCOPED_TRACE(withWm ? "openbox" : "no window manager");
        if (withWm) ASSERT_TRUE(x->startWindowManager());
        else x->stopWindowManager();
        MainWindow m(*x);
        ASSERT_NE(m.window, nullptr);
        if (withWm) m.activate();
        Form1& f = *m.f;
        const QByteArray before = m.pf.readBytes(QStringLiteral("MyNews/0001.txt"));
        ASSERT_FALSE(before.isEmpty());

        m.click(f.PictCom[1]);                      // РЕДАКТОР: the short news takes the keys
        ASSERT_TRUE(waitFor([&] { return f.Option1.value() && f.activeControl() == &f.Text2; }))
            << (f.activeControl() ? f.activeControl()->fullName().toStdString() : "none");
        const QString title = f.Text1.text(), tags = f.Text8.text(), category = f.Combo2.text();

        struct Sequence {
            const char* name;
            const forms::Control* box;     // clicked first
            QStringList before;            // keys in the box (Escape closes the list the click opened)
            int tab;                       // the editor tab clicked
            QStringList after;             // keys once the tab shows
        };
        const Sequence sequences[] = {
            {"tags, then the full news", &f.Text8, {QStringLiteral("key"), QStringLiteral("End")}, 1,
             {QStringLiteral("type"), QStringLiteral("qwe")}},
            {"category, then the links", &f.Combo2, {QStringLiteral("key"), QStringLiteral("Escape")}, 3, {QStringLiteral("key"), QStringLiteral("Down"), QStringLiteral("Down")}},
            {"title selected, then the links", &f.Text1, {QStringLiteral("key"), QStringLiteral("ctrl+a")}, 3,
             {QStringLiteral("type"), QStringLiteral("z")}},
        };
        for (const Sequence& s : sequences) {
            SCOPED_TRACE(s.name);
            m.click(f.PictCom2[0]);
            ASSERT_TRUE(waitFor([&] { return f.Option3.value() && f.Text8.visible(); }));
            m.click(*s.box);
            ASSERT_TRUE(waitFor([&] { return f.activeControl() == s.box; }));
            if (!s.before.isEmpty()) m.keys(s.before);
            m.click(f.PictCom2[s.tab]);
            EXPECT_TRUE(waitFor([&] { return f.activeControl() == &f.PictCom2[s.tab]; }))
                << (f.activeControl() ? f.activeControl()->fullName().toStdString() : "none");
            EXPECT_EQ(QApplication::focusWidget(), m.host.widget(f.PictCom2[s.tab]));
            m.keys(s.after);
        }
        m.click(f.PictCom2[0]);                     // a save point
        ASSERT_TRUE(waitFor([&] { return f.Option3.value(); }));
        EXPECT_EQ(f.Text1.text(), title);
        EXPECT_EQ(f.Text8.text(), tags);
        EXPECT_EQ(f.Combo2.text(), category);
        EXPECT_EQ(m.pf.readBytes(QStringLiteral("MyNews/0001.txt")), before);

        // Each copy key after a tab click copies what its menu item copies (the links of this
        // site's view stand in the full news: its fifth copy leaves the clipboard as it is).
        QClipboard* clipboard = QGuiApplication::clipboard();
        for (int n = 1; n <= 5; ++n) {
            SCOPED_TRACE(n);
            clipboard->setText(QStringLiteral("-"));
            m.host.guard(f, [&] { texttools::HotKeys_Click(f, n); });
            const QString section = clipboard->text();
            if (n < 5) {
                ASSERT_NE(section, QStringLiteral("-"));
            }
            clipboard->setText(QStringLiteral("-"));
            m.click(f.PictCom[1]);
            ASSERT_TRUE(waitFor([&] { return f.Option1.value(); }));
            m.click(f.PictCom2[n - 1]);
            ASSERT_TRUE(waitFor([&] { return f.activeControl() == &f.PictCom2[n - 1]; }));
            m.keys({QStringLiteral("key"), QStringLiteral("F%1").arg(4 + n)});
            if (n < 5) {
                // The copy comes: whatever it holds, the look ends there.
                ASSERT_TRUE(waitFor([&] { return clipboard->text() != QStringLiteral("-"); }))
                    << "the copy key copied nothing";
            } else {
                ASSERT_TRUE(x->handledUpToNow());
            }
            EXPECT_EQ(clipboard->text(), section);
        }
        EXPECT_TRUE(m.platform.messages.isEmpty()) << m.platform.messages.join("\n").toStdString();
    }
}

TEST(WindowManager, TheWheelOverAClosedListScrollsThePanelUnlessTheListHasTheFocus)
{
    WM_SESSION(x);
    ASSERT_TRUE(x->startWindowManager());
    app();
    platform::FakePlatform platform;
    view::QtHost host(platform);
    forms::setFormHost(platform, &host);
    Probe probe(platform, 2);
    host.guard(probe, [&] { probe.show(); });
    QMainWindow* w = host.window(probe);
    ASSERT_TRUE(waitFor([&] { return w->windowHandle() && w->windowHandle()->isExposed(); }));
    x->run(QStringLiteral("wmctrl"), {QStringLiteral("-i"), QStringLiteral("-a"), QString::number(idOf(w))});
    ASSERT_TRUE(waitFor([&] { return w->isActiveWindow(); }));

    QWidget* combo = host.widget(probe.Combo1);
    auto wheelDownOver = [&](QWidget* target) {
        const QPoint at = target->mapToGlobal(target->rect().center());
        x->run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                                           QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("3"),
                                           QStringLiteral("5")});
    };
    wheelDownOver(combo);
    EXPECT_TRUE(waitFor([&] { return probe.VScroll1.value() > 0; })) << probe.VScroll1.value();
    EXPECT_EQ(probe.Combo1.listIndex(), 0);
    EXPECT_FALSE(combo->hasFocus());

    // With the focus the list is the user's to turn.
    host.guard(probe, [&] { probe.Combo1.setFocus(); });
    ASSERT_TRUE(waitFor([&] { return combo->hasFocus(); }));
    const int scrolled = probe.VScroll1.value();
    wheelDownOver(combo);
    EXPECT_TRUE(waitFor([&] { return probe.Combo1.listIndex() > 0; }));
    EXPECT_EQ(probe.VScroll1.value(), scrolled);
    host.guard(probe, [&] { probe.hide(); });
}

// Another program's window on the display (xev's), for the user to go to while the object lives.
class OtherProgram {
public:
    explicit OtherProgram(wm_test::XSession& x)
    {
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        process.start(QStringLiteral("xev"), {QStringLiteral("-display"), x.display()});
        if (!process.waitForStarted()) stopTest("xev could not be started: " + process.errorString().toStdString());
        // Shown, and taken in by the window manager where one runs (which gives it the focus):
        // nothing of its start comes later.
        const bool managed = x.windowManagerRunning();
        mustWaitFor([&] {
            id = x.run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                   QStringLiteral("--name"), QStringLiteral("^Event Tester$")})
                     .section(u'\n', 0, 0)
                     .trimmed();
            return !id.isEmpty() && (!managed || x.property(id.toULongLong(), QStringLiteral("WM_STATE")).contains(
                                                     QStringLiteral("Normal")));
        }, "xev's window to show" + std::string(managed ? " and be taken in by the window manager" : ""));
    }
    ~OtherProgram()
    {
        process.kill();
        process.waitForFinished();
    }
    QString id;   // its window ("" when it did not show)
    QProcess process;
};

// Coming back to the main window from another program shows a news written meanwhile through
// a second name its file got in another folder while the program ran; a return with nothing
// changed lists nothing.
// The window's first show and a box of the program's own closing over it look at nothing: the
// program was active all along.
class ComingBack : public ::testing::TestWithParam<bool> {};

TEST_P(ComingBack, FromAnotherProgramShowsTheNewsFolderAsItIsAndFromItsOwnBoxLooksAtNothing)
{
    WM_SESSION(x);
    if (GetParam()) ASSERT_TRUE(x->startWindowManager());
    else x->stopWindowManager();
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    const QString secondName = elsewhere.path() + QStringLiteral("/0001.txt");
    MainWindow m(*x);
    ASSERT_NE(m.window, nullptr);
    Form1& f = *m.f;
    // The second name is made while the program runs: the folder's notices tell nothing of it.
    ASSERT_EQ(::link(QFile::encodeName(m.pf.path(QStringLiteral("MyNews/0001.txt"))).constData(),
                     QFile::encodeName(secondName).constData()),
              0);
    int looks = 0;
    const auto look = f.Reactivated;
    f.Reactivated = [&] { ++looks; look(); };
    // Through the window manager where one runs, else straight to the X server.
    auto focus = [&](const QString& window) {
        if (GetParam()) x->run(QStringLiteral("wmctrl"), {QStringLiteral("-i"), QStringLiteral("-a"), window});
        else x->run(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), window});
    };
    focus(m.id());
    ASSERT_TRUE(waitFor([&] { return m.window->isActiveWindow(); }));
    ASSERT_TRUE(waitFor([&] { return f.List6.listCount() == 1 && f.Frame10.visible(); }));

    // A box of the program's own, answered with the keyboard once it has the focus.
    QTimer answer;
    answer.setInterval(100);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        QWidget* box = QApplication::activeModalWidget();
        if (!box || !box->isActiveWindow()) return;
        answer.stop();
        focus(QString::number(idOf(box->window())));
        x->run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Return")});
    });
    answer.start();
    m.host.guard(f, [&] { m.platform.QtPlatform::msgBox(QStringLiteral("Проверка"), rt::vbOKOnly, f.caption()); });
    EXPECT_FALSE(answer.isActive());
    focus(m.id());
    ASSERT_TRUE(waitFor([&] { return m.window->isActiveWindow(); }));
    ASSERT_TRUE(x->handledUpToNow());
    EXPECT_EQ(looks, 0) << "the first show or the program's own box looked at the folder";

    OtherProgram other(*x);
    const QString otherId = other.id;
    ASSERT_FALSE(otherId.isEmpty());
    auto away = [&] {
        focus(otherId);
        return waitFor([] { return QGuiApplication::applicationState() != Qt::ApplicationActive; });
    };

    // Away and back with nothing changed: a look, and no listing of any folder.
    const QString row = f.List6.list(0);
    const int listings = m.platform.listings;
    ASSERT_TRUE(away());
    focus(m.id());
    EXPECT_TRUE(waitFor([&] { return looks == 1; }));
    EXPECT_EQ(m.platform.listings, listings);
    EXPECT_EQ(f.List6.list(0), row);

    // The news written through its second name while another program is active.
    ASSERT_TRUE(away());
    {
        QFile through(secondName);
        ASSERT_TRUE(through.open(QIODevice::ReadWrite));
        QByteArray bytes = through.readAll();
        const QByteArray title = testing_support::cp1251(f.Text1.text());
        ASSERT_FALSE(title.isEmpty());
        bytes.replace(title, "Written elsewhere");
        through.resize(0);
        through.seek(0);
        through.write(bytes);
    }
    focus(m.id());
    EXPECT_TRUE(waitFor([&] { return f.List6.list(0).endsWith(QStringLiteral(" - Written elsewhere")); }))
        << f.List6.list(0).toStdString();
    EXPECT_EQ(looks, 2);
    EXPECT_TRUE(waitFor([&] { return f.Text1.text() == QStringLiteral("Written elsewhere"); }))
        << f.Text1.text().toStdString();
}

// The user goes to another program and comes back while a handler runs (a long save): once the
// handler has returned, the return is told, once. In a handler that keeps the event loop waiting
// (a long one that takes in no event) Qt takes the departure and the return together afterwards
// and never says the program was inactive; in one that runs the event loop (a fetch waiting) the
// return comes while the handler still runs. A handler that keeps the focus is told nothing.
TEST_P(ComingBack, DuringAHandlerIsToldOnceItHasReturned)
{
    WM_SESSION(x);
    if (GetParam()) ASSERT_TRUE(x->startWindowManager());
    else x->stopWindowManager();
    MainWindow m(*x);
    ASSERT_NE(m.window, nullptr);
    Form1& f = *m.f;
    int looks = 0;
    const auto look = f.Reactivated;
    f.Reactivated = [&] { ++looks; look(); };
    int inactive = 0;
    QObject::connect(qGuiApp, &QGuiApplication::applicationStateChanged, m.window, [&](Qt::ApplicationState s) {
        if (s != Qt::ApplicationActive) ++inactive;
    });
    auto focus = [&](const QString& window) {
        if (GetParam()) x->run(QStringLiteral("wmctrl"), {QStringLiteral("-i"), QStringLiteral("-a"), window});
        else x->run(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), window});
    };
    // The X server has given the window the keyboard: asked of it without taking in any event.
    auto focusReaches = [&](const QString& window) {
        for (int tries = 0; tries < 1000; ++tries) {
            if (x->run(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus")}).trimmed() == window) return true;
            QThread::msleep(20);
        }
        return false;
    };
    focus(m.id());
    ASSERT_TRUE(waitFor([&] { return m.window->isActiveWindow(); }));
    ASSERT_TRUE(waitFor([&] { return f.List6.listCount() == 1 && f.Frame10.visible(); }));
    OtherProgram other(*x);
    const QString otherId = other.id;
    ASSERT_FALSE(otherId.isEmpty());
    focus(m.id());
    ASSERT_TRUE(waitFor([&] { return m.window->isActiveWindow() && focusReaches(m.id()); }));
    ASSERT_TRUE(x->handledUpToNow());   // whatever the start left to tell is told
    looks = 0;
    inactive = 0;

    struct Case {
        const char* name;
        bool away;
        bool eventLoop;
    };
    const Case cases[] = {{"a handler that goes nowhere", false, false},
                          {"away and back in a handler that takes in no event", true, false},
                          {"away and back in a handler that runs the event loop", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        looks = 0;
        int toldInside = -1;
        bool left = true, back = true;
        m.host.guard(f, [&] {
            if (c.away) {
                focus(otherId);
                left = c.eventLoop ? waitFor([] { return QGuiApplication::applicationState() != Qt::ApplicationActive; })
                                   : focusReaches(otherId);
                focus(m.id());
                back = c.eventLoop ? waitFor([&] { return m.window->isActiveWindow(); }) : focusReaches(m.id());
            } else {
                focus(m.id());
                back = focusReaches(m.id());
            }
            toldInside = looks;
        });
        ASSERT_TRUE(left && back);
        EXPECT_EQ(toldInside, 0);
        if (c.away) {
            EXPECT_TRUE(waitFor([&] { return looks > 0; }));
        }
        ASSERT_TRUE(x->handledUpToNow());   // a second return would have been told by now
        EXPECT_EQ(looks, c.away ? 1 : 0);
        EXPECT_TRUE(m.window->isActiveWindow());
        if (c.away && !c.eventLoop) {
            // The case as it comes: Qt said nothing of the departure.
            EXPECT_EQ(inactive, 0);
        }
        inactive = 0;
    }
}

INSTANTIATE_TEST_SUITE_P(Desktops, ComingBack, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "WithOpenbox" : "WithoutAWindowManager";
                         });

namespace {

// A fixed window of its own, shown modally over the main window; its timer (when enabled)
// ticks once as soon as the window's loop runs.
class ModalProbe : public Probe {
public:
    explicit ModalProbe(platform::Platform& p) : Probe(p, 1)
    {
        setCaption(QStringLiteral("Проба - Подготовка"));
        Timer1.setInterval(1);
        Timer1.setEnabled(false);
    }
    forms::Timer Timer1{*this, "Timer1"};
};

// When the box comes: in the handler that shows the modal window, before that window is
// mapped, or from the window's timer once its loop runs (as the category scan's write does).
enum class BoxComes { AsTheWindowShows, FromItsTimer };

class BoxOverAModalWindow : public ::testing::TestWithParam<std::tuple<bool, BoxComes>> {};

} // namespace

// A box shown while a modal window of the program is up stacks above every window of the
// program, the modal window too, and Enter, typed at the window on top, answers it: with openbox
// (which gives the box the keyboard itself) and without a window manager.
TEST_P(BoxOverAModalWindow, StaysOnTopAndTakesTheKeys)
{
    const auto [windowManager, comes] = GetParam();
    WM_SESSION(x);
    if (windowManager) ASSERT_TRUE(x->startWindowManager());
    else x->stopWindowManager();
    MainWindow m(*x);
    ASSERT_NE(m.window, nullptr);
    if (windowManager) m.activate();
    else x->run(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), QStringLiteral("--sync"), m.id()});

    ModalProbe probe(m.platform);
    QStringList order, stacking;   // the program's windows on the screen, the topmost last
    quint64 probeId = 0, boxId = 0;
    bool boxHadTheKeys = false;
    std::string failed;
    int answer = 0;
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QMainWindow* modal = m.host.window(probe);
        if (!box || !modal || boxId) return;
        if (!box->windowHandle() || !box->windowHandle()->isExposed() || !modal->windowHandle() ||
            !modal->windowHandle()->isExposed())
            return;
        // Taken and framed by the window manager, when there is one.
        if (windowManager && (x->property(idOf(box), QStringLiteral("_NET_FRAME_EXTENTS")).isEmpty() ||
                              x->property(idOf(modal), QStringLiteral("_NET_FRAME_EXTENTS")).isEmpty()))
            return;
        boxId = idOf(box);
        probeId = idOf(modal);
        auto stopWith = [&](std::string what) {
            failed = std::move(what);
            box->done(0);
        };
        // The main window brought forward meanwhile, by the program (a second start asks it to
        // come forward) and, where a window manager keeps the windows' order, from outside (a
        // pager raises it): the modal window and its box stay above it.
        m.host.bringForward(*m.f);
        if (windowManager) x->run(QStringLiteral("xdotool"), {QStringLiteral("windowraise"), m.id()});
        if (const auto caughtUp = windowManager ? x->windowManagerCaughtUp(idOf(m.window)) : x->handledUpToNow();
            !caughtUp)
            return stopWith(caughtUp.message());
        order = wm_test::visibleWindowsOf(x->display(), QCoreApplication::applicationPid());
        if (windowManager) {
            // The window manager's own word on the stacking, the topmost last.
            const QString list =
                x->run(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")});
            static const QRegularExpression id(QStringLiteral("0x[0-9a-fA-F]+"));
            for (auto it = id.globalMatch(list); it.hasNext();) {
                const quint64 w = it.next().captured().toULongLong(nullptr, 16);
                if (w == idOf(m.window) || w == probeId || w == boxId) stacking.append(QString::number(w));
            }
            // openbox hands the new modal box the keyboard.
            boxHadTheKeys = waitFor([&] { return box->isActiveWindow(); });
        } else {
            // The user gives the window on top the keyboard (a click on it).
            if (!order.isEmpty())
                x->run(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), QStringLiteral("--sync"), order.last()});
            boxHadTheKeys = waitFor([&] { return box->isActiveWindow(); });
        }
        if (!boxHadTheKeys) return stopWith("the box never had the keyboard");
        x->run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Return")});
        if (!waitFor([&] { return !box->isVisible(); })) stopWith("Enter did not answer the box");
    });
    auto ask = [&] {
        watcher.start(50);
        answer = m.platform.QtPlatform::msgBox(QStringLiteral("Файл не записан."), rt::vbYesNo + rt::vbCritical,
                                               QStringLiteral("Kipora KR - Критическая ошибка"));
        watcher.stop();
        probe.hide();
    };
    if (comes == BoxComes::AsTheWindowShows) probe.Activate = ask;
    else probe.Timer1.TimerEvent = [&] {
        probe.Timer1.setEnabled(false);
        ask();
    };
    m.host.guard(*m.f, [&] {
        if (comes == BoxComes::FromItsTimer) probe.Timer1.setEnabled(true);
        probe.showModal();
    });

    ASSERT_NE(boxId, 0U) << "the box never showed over the modal window";
    ASSERT_EQ(failed, "");
    const QString main = QString::number(idOf(m.window)), modal = QString::number(probeId), box = QString::number(boxId);
    EXPECT_EQ(order, (QStringList{main, modal, box})) << order.join(u' ').toStdString();
    if (windowManager) {
        EXPECT_EQ(stacking, (QStringList{main, modal, box})) << stacking.join(u' ').toStdString();
    }
    EXPECT_EQ(answer, rt::vbYes);
}

INSTANTIATE_TEST_SUITE_P(Desktops, BoxOverAModalWindow,
                         ::testing::Combine(::testing::Bool(),
                                            ::testing::Values(BoxComes::AsTheWindowShows, BoxComes::FromItsTimer)),
                         [](const ::testing::TestParamInfo<std::tuple<bool, BoxComes>>& info) {
                             return std::string(std::get<0>(info.param) ? "WithOpenbox" : "WithoutAWindowManager") +
                                    (std::get<1>(info.param) == BoxComes::AsTheWindowShows ? "_AsTheWindowShows"
                                                                                            : "_FromItsTimer");
                         });

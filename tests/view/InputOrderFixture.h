#pragma once
// A window of the program for the tests of the order of input, and input handed to it as the
// window system hands it on, with its time; the program's own monotonic clock as a test sets it.
#include "ViewTestSupport.h"

#include "fake/FakePlatform.h"
#include "forms/Controls.h"
#include "forms/Form.h"
#include "forms/FormHost.h"
#include "runtime/Runtime.h"
#include "view/InputOrder.h"
#include "view/QtHost.h"

#include <QApplication>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QSpontaneKeyEvent>
#include <QWindow>

#include <memory>

namespace input_order_test {

using view_test::settle;

// Input as the window system hands it on to a window, with its time (and the key's code).
inline void keyAt(QWindow* w, QEvent::Type type, int key, const QString& text, quint32 time, bool repeat = false,
                  Qt::KeyboardModifiers mods = Qt::NoModifier, quint32 keyCode = 0)
{
    QKeyEvent e(type, key, mods, keyCode, 0, 0, text, repeat);
    e.setTimestamp(time);
    QSpontaneKeyEvent::setSpontaneous(&e);
    QCoreApplication::instance()->notify(w, &e);
}

inline void mouseAt(QWindow* w, QEvent::Type type, QPoint at, Qt::MouseButton button, quint32 time)
{
    const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::MouseButtons(button) : Qt::NoButton;
    qt_handleMouseEvent(w, at, w->mapToGlobal(at), held, type == QEvent::MouseMove ? Qt::NoButton : button, type,
                        Qt::NoModifier, int(time));
}

// Where a widget's middle lies in its window.
inline QPoint middleOf(QWidget* w) { return w->mapTo(w->window(), w->rect().center()); }

class OrderForm : public forms::Form {
public:
    explicit OrderForm(platform::Platform& p) : Form(p, QStringLiteral("OrderForm"))
    {
        move(300, 450, 7000, 4500);
        Text2.multiLine = true;
        Text2.scrollBars = 2;
        Text2.move(150, 150, 6000, 1500);
        Command1.move(150, 2000, 1500, 450);
        Command1.setCaption(QStringLiteral("Дальше"));
        Label1.move(150, 2700, 3000, 300);
    }
    forms::TextBox Text2{*this, "Text2"};
    forms::CommandButton Command1{*this, "Command1"};
    forms::Label Label1{*this, "Label1"};
};

// A window of the program: a multi-line box holding "abc" with the caret at its end and the
// keyboard, and a button the late press is aimed at. F2 in the box changes the form; F3 is
// handled and changes nothing.
struct Shown {
    QApplication& app = view_test::app();   // before the host, whose input order watches it
    platform::FakePlatform platform;
    view::QtHost host{platform};
    std::unique_ptr<OrderForm> form;
    QWindow* window = nullptr;
    QPlainTextEdit* box = nullptr;
    int clicks = 0;

    Shown()
    {
        forms::setFormHost(platform, &host);
        form = std::make_unique<OrderForm>(platform);
        form->Command1.Click = [this] { ++clicks; };
        form->Text2.KeyDown = [this](int& k, int) {
            if (k == rt::vk::F2) form->Label1.setCaption(form->Label1.caption() + QStringLiteral("!"));
        };
        form->show();
        form->Text2.setText(QStringLiteral("abc"));
        form->Text2.setSelStart(3);
        form->Text2.setFocus();
        settle();
        window = host.window(*form)->windowHandle();
        box = qobject_cast<QPlainTextEdit*>(host.widget(form->Text2));
    }
    ~Shown()
    {
        form.reset();
        settle();
    }
    QPoint button() { return middleOf(host.widget(form->Command1)); }
};

// The program's own monotonic clock, as the test sets it, from making until the end of the scope.
inline qint64 programMs = 0;
inline qint64 programClock() { return programMs; }
struct OwnClock {
    explicit OwnClock(qint64 start)
    {
        programMs = start;
        view::InputOrder::useClock(programClock);
    }
    ~OwnClock() { view::InputOrder::useClock(nullptr); }
    OwnClock(const OwnClock&) = delete;
    OwnClock& operator=(const OwnClock&) = delete;
};

} // namespace input_order_test

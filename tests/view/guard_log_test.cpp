// What the view's guard tells the log when a click's handler fails: every exception that reaches
// it is a warning under kipora.errors with its own text, beside the box the user sees.
#include "fake/FakePlatform.h"
#include "forms/Form.h"
#include "runtime/Runtime.h"
#include "support/LogCapture.h"
#include "view/QtHost.h"
#include "ViewTestSupport.h"

#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <new>
#include <stdexcept>

namespace {

// A form with one button, Command1, whose Click each case below replaces with a handler that
// throws.
class ButtonForm : public forms::Form {
public:
    explicit ButtonForm(platform::Platform& p) : Form(p, QStringLiteral("ButtonForm"))
    {
        setCaption(QStringLiteral("Окно с кнопкой"));
        move(300, 450, 4500, 3000);
        Command1.move(150, 150, 1500, 450);
        Command1.setCaption(QStringLiteral("Нажать"));
    }
    forms::CommandButton Command1{*this, "Command1"};
};

// Each case makes a click's handler fail in a different way; the guard must show exactly one
// message box, titled with the form's caption, log exactly one warning under kipora.errors holding
// the case's text, and leave the program running.
TEST(GuardLog, EveryExceptionAClickRaisesIsLoggedWithItsText)
{
    view_test::app();
    // box is compared whole with the message box's text; logged needs only to appear somewhere in
    // the warning.
    struct Case {
        const char* what;
        std::function<void()> fail;
        QString box;      // the text the user sees
        QString logged;   // what the warning must hold
    } cases[] = {
        {"a standard exception", [] { throw std::runtime_error("the disk went away"); },
         QStringLiteral("Произошла ошибка: the disk went away"), QStringLiteral("the disk went away")},
        {"out of memory", [] { throw std::bad_alloc(); },
         QStringLiteral("Произошла ошибка: std::bad_alloc"), QStringLiteral("std::bad_alloc")},
        {"anything else", [] { throw 42; }, QStringLiteral("Произошла ошибка"), QStringLiteral("unknown error")},
        {"a run-time error", [] { rt::raise(rt::ErrPathAccess, QStringLiteral("/data/Baza.kpb")); },
         QStringLiteral("Произошла ошибка № 75"), QStringLiteral("/data/Baza.kpb")},
    };
    // A fresh platform, host and form per case, so platform.boxes holds only the box this case's
    // click raised.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform::FakePlatform platform;
        view::QtHost host{platform};
        forms::setFormHost(platform, &host);
        ButtonForm form(platform);
        form.Command1.Click = c.fail;
        form.show();
        view_test::settle();
        // The capture is made after the form is shown and settled, right before the click.
        testing_support::LogCapture log;
        QTest::mouseClick(host.widget(form.Command1), Qt::LeftButton);
        ASSERT_EQ(platform.boxes.size(), 1);
        EXPECT_EQ(platform.boxes[0].text, c.box);
        EXPECT_EQ(platform.boxes[0].title, form.caption());
        const QStringList warnings = log.warnings(QStringLiteral("kipora.errors"));
        // On any count but one, the message prints everything captured, to show where the warning
        // went.
        ASSERT_EQ(warnings.size(), 1) << log.all().toStdString();
        EXPECT_TRUE(warnings[0].contains(c.logged)) << warnings[0].toStdString();
        EXPECT_FALSE(host.ended());
        // Hidden and settled before the loop's scope ends and destroys the form, the host and the
        // platform in turn.
        form.hide();
        view_test::settle();
    }
}

} // namespace

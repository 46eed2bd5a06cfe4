// The program's main road on the real Qt view (offscreen) with the real clipboard: KiporaKR
// starts on a copy of the data package holding one site of the view "ВИД1 (Стандарт)" and one
// saved news; the user switches to "ШАБЛОНЫ", which builds the site's post, and takes the post
// to the clipboard section by section with the copy keys. The links key, which that view has
// no section for, does nothing.
#include "app/Form1.h"
#include "platform/QtPlatform.h"
#include "runtime/Runtime.h"
#include "support/TestSupport.h"
#include "view/QtHost.h"

#include "view/ViewTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QMainWindow>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

const QString NL = QStringLiteral("\r\n");

// The program's own platform in the copied program folder, with the real clipboard and the
// real windows. A message box is noted and answered with its first button instead of waiting
// for a user, and no browser or other program is started.
class RoadPlatform : public platform::QtPlatform {
public:
    QString folder;
    QStringList messages, started;
    QString programFolder() override { return folder; }
    int msgBox(const QString& text, int style, const QString& title) override
    {
        messages << title + QStringLiteral(": ") + text;
        return (style & 7) == rt::vbYesNo ? rt::vbYes : rt::vbOK;
    }
    bool openPage(const QString& target, std::function<void()>) override { started << target; return true; }
    bool startProgram(const QString& program, const QStringList&) override { started << program; return true; }
};

void copyFixture(const testing_support::ProgramFolder& pf, const QString& name, const QString& to)
{
    QFile file(testing_support::fixtureDir() + QStringLiteral("/texttools/road/") + name);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    pf.writeBytes(to, file.readAll());
}

} // namespace

TEST(Road, TemplatesModeBuildsThePostAndTheKeysCopyItsSections)
{
    view_test::app();
    testing_support::ProgramFolder pf;
    copyFixture(pf, "Baza.kpb", "DateKP/Baza.kpb");
    copyFixture(pf, "0001.txt", "MyNews/0001.txt");
    copyFixture(pf, "NewsCategory.kph", "MyNews/NewsCategory.kph");

    RoadPlatform platform;
    platform.folder = pf.path();
    view::QtHost host(platform);
    forms::setFormHost(platform, &host);
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText(QStringLiteral("before"));
    {
        Form1 f(platform);
        host.guard(f, [&f] { if (f.Load) f.Load(); });
        ASSERT_FALSE(host.ended()) << platform.messages.join("\n").toStdString();
        host.guard(f, [&f] { f.show(); });
        (void)view_test::exposed(host.window(f));
        QMainWindow* window = host.window(f);
        ASSERT_NE(window, nullptr);

        // The saved news is loaded into the editor.
        EXPECT_EQ(f.Text1.text(), QStringLiteral("Тихая гавань (2024)"));
        EXPECT_EQ(f.Combo2.text(), QStringLiteral("Видео"));

        // The user clicks the "ШАБЛОНЫ" tab of the main toolbar, then the site in the list.
        QWidget* templatesTab = host.widget(f.PictCom[2]);
        ASSERT_NE(templatesTab, nullptr);
        QTest::mouseClick(templatesTab, Qt::LeftButton);
        view_test::waitFor([&] { return f.Option2.value(); });
        ASSERT_TRUE(f.Option2.value());
        EXPECT_TRUE(host.widget(f.Frame7)->isVisibleTo(window));
        auto* sites = qobject_cast<QTreeWidget*>(host.widget(f.ListView1));
        ASSERT_NE(sites, nullptr);
        ASSERT_TRUE(sites->isVisibleTo(window));
        const auto found = sites->findItems(QStringLiteral("news-site.test"), Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        QTest::mouseClick(sites->viewport(), Qt::LeftButton, {}, sites->visualItemRect(found[0]).center());
        view_test::waitFor([&] { return f.List1.text() == QStringLiteral("news-site.test"); });
        EXPECT_EQ(f.List1.text(), QStringLiteral("news-site.test"));
        EXPECT_EQ(f.ListBAZA[2].list(f.CurrentSiteIndex), QStringLiteral("ВИД1 (Стандарт)"));

        // Back in the editor. The copy keys are released wherever the focus is; the first one
        // switches to "ШАБЛОНЫ" again, which builds the post of that site, and copies its title.
        QTest::mouseClick(host.widget(f.PictCom[1]), Qt::LeftButton);
        view_test::waitFor([&] { return f.Option1.value(); });
        ASSERT_TRUE(f.Option1.value());
        auto release = [&](int key) {
            QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : window;
            view_test::key(target, key);
            view_test::settle();
        };
        release(Qt::Key_F5);
        EXPECT_TRUE(f.Option2.value());
        const QString post = f.Text7.text();
        ASSERT_TRUE(post.contains(QStringLiteral("Тихая гавань (2024)"))) << post.toStdString();
        EXPECT_EQ(f.sLastPost, post);
        EXPECT_EQ(clipboard->text(), QStringLiteral("Тихая гавань (2024)"));
        EXPECT_FALSE(f.HotKeys5.enabled());
        EXPECT_FALSE(host.action(f.HotKeys5)->isEnabled());
        release(Qt::Key_F6);
        EXPECT_EQ(clipboard->text(), QStringLiteral("драма, мелодрама"));
        release(Qt::Key_F7);
        EXPECT_EQ(clipboard->text(), QStringLiteral("Короткая история о маяке и его смотрителе."));
        release(Qt::Key_F8);
        const QString fullNews = clipboard->text();
        EXPECT_TRUE(fullNews.contains(QStringLiteral("Смотритель маяка встречает незнакомку.") + NL +
                                      QStringLiteral("Полная история в одном фильме.")))
            << fullNews.toStdString();
        EXPECT_TRUE(fullNews.contains(QStringLiteral("http://upvagon.com/files/7/gavan.avi.html")))
            << fullNews.toStdString();
        // The full news is the part of the post it names, and stays selected there.
        EXPECT_TRUE(post.contains(fullNews));
        EXPECT_EQ(f.Text7.selText(), fullNews);

        // A hand edit of the post is thrown away: the next copy rebuilds the post first.
        auto* postBox = host.widget(f.Text7);
        postBox->setFocus();
        view_test::type(postBox, QStringLiteral("xyz"));
        view_test::settle();
        ASSERT_NE(f.Text7.text(), post);
        release(Qt::Key_F6);
        EXPECT_EQ(f.Text7.text(), post);
        EXPECT_EQ(clipboard->text(), QStringLiteral("драма, мелодрама"));
        release(Qt::Key_F8);
        EXPECT_EQ(clipboard->text(), fullNews);

        release(Qt::Key_F9);
        EXPECT_EQ(clipboard->text(), fullNews);
        EXPECT_TRUE(platform.messages.isEmpty()) << platform.messages.join("\n").toStdString();
    }
    view_test::settle();
    EXPECT_TRUE(platform.started.isEmpty()) << platform.started.join("\n").toStdString();
}

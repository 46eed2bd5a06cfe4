// A news of megabytes left for another (another news chosen, a new one begun, the news
// removed, the next one stepped to, its text deleted) hands the heap it leaves free back to the
// system; typing in it, laying its post out and coming back to it keep that heap for its next
// copies.
#include "AppTestSupport.h"

#include "app/Modes.h"
#include "news/NewsRecord.h"
#include "platform/Memory.h"
#include "runtime/Runtime.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

using app_test::Window;

// Lines of a full news, about chars characters in all.
QString fullNewsOf(qsizetype chars)
{
    const QString line = QStringLiteral("Строка полной новости: описание, особенности и требования.\r\n");
    QString text;
    text.reserve(chars + line.size());
    while (text.size() < chars) text += line;
    return text;
}

constexpr qsizetype LargeChars = qsizetype(3) << 19;   // 1.5 Mi characters

// Started on a large news (the first) and a small one (the second), the large one in the
// editor with its full news shown.
struct LargeNewsOpen : Window {
    LargeNewsOpen()
    {
        news::NewsFields large;
        large.title = QStringLiteral("Большая новость");
        large.category = QStringLiteral("Игры");
        large.shortNews = QStringLiteral("Кратко");
        large.fullNews = fullNewsOf(LargeChars);
        pf.writeText(QStringLiteral("MyNews/") + news::NewsFileStem(1) + QStringLiteral(".txt"),
                     news::BuildNewsRecord(large) + QStringLiteral("\r\n"));
        app_test::addNews(pf, 2, QStringLiteral("Маленькая"), QStringLiteral("Игры"));
        start();
        app::PictCom_MouseDown(f, 0);
        f.List6.setListIndex(int(f.File1.items().indexOf(QStringLiteral("0001.txt"))));
        app::PictCom_MouseDown(f, 1);
        f.Option4.setValue(true);
    }
    bool largeInEditor() const { return f.Text3.length() >= LargeChars / 2; }
};

struct Step {
    const char* name;
    std::function<void(LargeNewsOpen&)> before;   // the way there, not counted
    std::function<void(LargeNewsOpen&)> act;
};

void PrintTo(const Step& s, std::ostream* os) { *os << s.name; }

void chooseNews(Form1& f, const QString& file)
{
    app::PictCom_MouseDown(f, 0);
    f.List6.setListIndex(int(f.File1.items().indexOf(file)));
    app::PictCom_MouseDown(f, 1);
}

const std::function<void(LargeNewsOpen&)> Nothing = [](LargeNewsOpen&) {};

// The large news' post laid out in "ШАБЛОНЫ", then the news list shown: the post holds a copy
// of the large full news while the editor still holds the news itself.
void postLaidOut(LargeNewsOpen& w)
{
    app::PictCom_MouseDown(w.f, 2);
    ASSERT_TRUE(w.f.Frame7.visible()) << app_test::boxesShown(w.fake());
    ASSERT_GE(w.f.Text7.length(), LargeChars / 2);
    app::PictCom_MouseDown(w.f, 0);
    // The same news, still current: its post stays, and the full news copied while it was laid out.
    ASSERT_GE(w.f.Text7.length(), LargeChars / 2);
    ASSERT_GE(w.f.sFullText.size(), LargeChars / 2);
}

const Step WaysOut[] = {
    {"another news chosen", Nothing, [](LargeNewsOpen& w) { chooseNews(w.f, QStringLiteral("0002.txt")); }},
    {"a new news begun", Nothing, [](LargeNewsOpen& w) { w.f.Command18.press(); }},
    {"the news removed", [](LargeNewsOpen& w) { app::PictCom_MouseDown(w.f, 0); },
     [](LargeNewsOpen& w) {
         w.fake().answers.push_back(rt::vbYes);   // "Точно удалить выбранную новость?"
         w.f.Command19.press();
     }},
    {"the next news in the templates", [](LargeNewsOpen& w) { app::PictCom_MouseDown(w.f, 2); },
     [](LargeNewsOpen& w) { w.f.Command8.press(); }},
    {"its text deleted", Nothing, [](LargeNewsOpen& w) { w.f.Text3.userReplaced(0, w.f.Text3.length(), {}, 0, 0); }},
    // After its post was laid out: the post goes with the news.
    {"another news chosen after its post", postLaidOut, [](LargeNewsOpen& w) { chooseNews(w.f, QStringLiteral("0002.txt")); }},
    {"a new news begun after its post", postLaidOut, [](LargeNewsOpen& w) { w.f.Command18.press(); }},
    {"the news removed after its post", postLaidOut,
     [](LargeNewsOpen& w) {
         w.fake().answers.push_back(rt::vbYes);   // "Точно удалить выбранную новость?"
         w.f.Command19.press();
     }},
};

const Step WaysOfStaying[] = {
    {"a letter typed", Nothing,
     [](LargeNewsOpen& w) {
         const int middle = w.f.Text3.length() / 2;
         w.f.Text3.userReplaced(middle, 0, QStringLiteral("a"), middle + 1, 0);
     }},
    {"a paragraph deleted", Nothing,
     [](LargeNewsOpen& w) {
         const int middle = w.f.Text3.length() / 2;
         w.f.Text3.userReplaced(middle, 4096, {}, middle, 0);
     }},
    {"the templates and back", Nothing,
     [](LargeNewsOpen& w) {
         app::PictCom_MouseDown(w.f, 2);
         app::PictCom_MouseDown(w.f, 1);
     }},
    {"the news list and back to the same news", Nothing,
     [](LargeNewsOpen& w) { chooseNews(w.f, QStringLiteral("0001.txt")); }},
    {"the other tab of the editor", Nothing, [](LargeNewsOpen& w) { w.f.Option3.setValue(true); }},
};

class LargeNewsLeft : public testing::TestWithParam<Step> {};
class LargeNewsKept : public testing::TestWithParam<Step> {};

} // namespace

TEST_P(LargeNewsLeft, GivesTheFreeHeapBack)
{
    LargeNewsOpen w;
    ASSERT_TRUE(w.largeInEditor()) << app_test::boxesShown(w.fake());
    GetParam().before(w);
    const int given = platform::freeHeapGiveBacks();
    GetParam().act(w);
    EXPECT_FALSE(w.largeInEditor());
    // No post of the large news is held either.
    EXPECT_LT(w.f.Text7.length(), LargeChars / 2);
    EXPECT_LT(w.f.sLastPost.size(), LargeChars / 2);
    EXPECT_LT(w.f.List33.listCount(), 1000);
    // Nor the builders' copies of its parts.
    for (const QString* copy : {&w.f.sShortText, &w.f.sFullText, &w.f.sInfoMain, &w.f.sInfoRest, &w.f.sSqueezeText, &w.f.sShortBody})
        EXPECT_LT(copy->size(), LargeChars / 2);
    EXPECT_GE(platform::freeHeapGiveBacks(), given + 1) << app_test::boxesShown(w.fake());
}

INSTANTIATE_TEST_SUITE_P(LeftNews, LargeNewsLeft, testing::ValuesIn(WaysOut),
                         [](const testing::TestParamInfo<Step>& info) { return std::to_string(info.index); });

TEST_P(LargeNewsKept, KeepsTheFreeHeapForItsNextCopies)
{
    LargeNewsOpen w;
    ASSERT_TRUE(w.largeInEditor()) << app_test::boxesShown(w.fake());
    GetParam().before(w);
    const int given = platform::freeHeapGiveBacks();
    GetParam().act(w);
    EXPECT_TRUE(w.largeInEditor());
    EXPECT_EQ(platform::freeHeapGiveBacks(), given) << app_test::boxesShown(w.fake());
}

INSTANTIATE_TEST_SUITE_P(LeftNews, LargeNewsKept, testing::ValuesIn(WaysOfStaying),
                         [](const testing::TestParamInfo<Step>& info) { return std::to_string(info.index); });

// What "ШАБЛОНЫ" shows after the large news was left is the post of the news picked, and the
// copy hot keys take their sections from it.
TEST(LeftNewsPost, TheTemplatesShowThePostOfTheNewsPicked)
{
    LargeNewsOpen w;
    ASSERT_TRUE(w.largeInEditor()) << app_test::boxesShown(w.fake());
    postLaidOut(w);
    chooseNews(w.f, QStringLiteral("0002.txt"));
    app::PictCom_MouseDown(w.f, 2);
    ASSERT_TRUE(w.f.Frame7.visible()) << app_test::boxesShown(w.fake());
    EXPECT_TRUE(w.f.Text7.text().contains(QStringLiteral("Маленькая")));
    EXPECT_LT(w.f.Text7.length(), 10000);
    EXPECT_EQ(w.f.sLastPost, w.f.Text7.text());
    EXPECT_GT(w.f.List33.listCount(), 0);
    // Stepping back to the large news in the templates lays its post out again.
    w.f.Command7.press();
    EXPECT_TRUE(w.largeInEditor());
    EXPECT_GE(w.f.Text7.length(), LargeChars / 2);
    EXPECT_EQ(w.f.sLastPost, w.f.Text7.text());
}

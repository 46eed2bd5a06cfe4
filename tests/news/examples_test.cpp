// The six example news and the examples page of Form3.
#include "NewsTestSupport.h"

#include "app/Form3.h"
#include "news/Examples.h"
#include "post/core/PostConstants.h"
#include "runtime/Runtime.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using news::Example;
using news::ExampleNews;
using news::ExampleText;
using news_test::NewsWindow;

namespace {

// Same order as the menu items in the first test, so item i is paired with All[i].
const Example All[] = {Example::Film, Example::Video, Example::BigGame, Example::MiniGame, Example::Program,
                       Example::Music};

QStringList linesOf(const QString& text) { return text.split(rt::CrLf); }

// The eight editor boxes in the same order as expected() builds its fields.
QStringList editor(Form1& f)
{
    return {f.Combo2.text(), f.Text1.text(), f.Text2.text(), f.Text3.text(), f.Text4.text(),
            f.Text5.text(), f.Text8.text(), f.Text9.text()};
}

QStringList expected(const ExampleNews& e)
{
    // The last entry is Text9. No example field fills it, so loading an example must leave it
    // empty.
    return {e.category, e.title, e.shortNews, e.fullNews, e.fileInfo, e.links, e.tags, QString()};
}

// The editor toolbar's examples button PictCom2(7), showing its pressed face as it does while
// its press opens the page.
forms::PictureBox& pressedExamplesButton(Form1& f)
{
    // Loads control 7 if absent and gives it Command34's pressed face. Tests can then check that
    // the command puts the normal face back.
    if (!f.PictCom2.exists(7)) f.PictCom2.load(7).setVisible(true);
    f.PictCom2[7].setPicture(f.Command34.disabledPicture());
    return f.PictCom2[7];
}

QString hostOf(const QString& link)
{
    const QString rest = link.mid(link.indexOf(QStringLiteral("://")) + 3);
    return rest.left(rest.indexOf(u'/'));
}

bool knownHost(const QString& host)
{
    // Linear search of post::FileHostTable, comparing each row's UTF-16 key with the host.
    for (const auto& row : post::FileHostTable)
        if (QString::fromUtf16(row.key) == host) return true;
    return false;
}

} // namespace

TEST(ExampleNews, EachExampleFillsTheEditorExactly)
{
    NewsWindow w;
    Form1& f = w.f();
    // A note typed beforehand must be cleared by the first example.
    f.Text9.setText(QStringLiteral("старая заметка"));
    forms::MenuItem* items[] = {&f.Edit_Film, &f.Edit_Video, &f.Edit_BigGame, &f.Edit_MiniGame, &f.Edit_Program,
                                &f.Edit_music};
    for (int i = 0; i < news::ExampleCount; ++i) {
        // Each menu item replaces all eight boxes. Nothing is written to MyNews, no box appears
        // and no news becomes current.
        forms::fire(items[i]->Click);
        EXPECT_EQ(editor(f), expected(ExampleText(All[i]))) << i;
    }
    // Nothing is saved and no question is asked.
    EXPECT_TRUE(w.platform().listFiles(w.pf.path(QStringLiteral("MyNews"))).isEmpty());
    EXPECT_TRUE(w.boxes().isEmpty());
    EXPECT_EQ(f.CurrentNewsNumber, 0);
}

TEST(ExampleNews, CategoriesAndCounts)
{
    struct Shape {
        Example which;
        const char* category;
        int tags;
        int links;
        int emptyLinkLines;
    };
    // Per example: the category, the number of ", "-separated tags, the number of link lines, and
    // the empty separator lines among them.
    const Shape shapes[] = {
        {Example::Film, "Видео", 6, 15, 4},      {Example::Video, "Видео", 5, 5, 0},
        {Example::BigGame, "Игры", 9, 15, 4},    {Example::MiniGame, "Игры", 7, 5, 0},
        {Example::Program, "Программы", 2, 5, 0}, {Example::Music, "Музыка", 7, 5, 0},
    };
    for (const Shape& s : shapes) {
        const ExampleNews& e = ExampleText(s.which);
        const int i = int(s.which);
        EXPECT_EQ(e.category, QString::fromUtf8(s.category)) << i;
        EXPECT_TRUE(news_test::EditorCategories.contains(e.category)) << i;
        EXPECT_EQ(e.tags.split(QStringLiteral(", ")).size(), s.tags) << i;
        const QStringList links = linesOf(e.links);
        EXPECT_EQ(links.count(QString()), s.emptyLinkLines) << i;
        EXPECT_EQ(links.size() - s.emptyLinkLines, s.links) << i;
        QStringList hosts;
        for (const QString& link : links) {
            if (link.isEmpty()) continue;
            EXPECT_TRUE(knownHost(hostOf(link))) << link.toStdString();
            if (!hosts.contains(hostOf(link))) hosts.append(hostOf(link));
        }
        // Every link's host must be in the host table, and each block uses exactly five distinct
        // hosts.
        EXPECT_EQ(hosts.size(), 5) << i;
        // The file information ends with the size line; every line is a bold label and a value.
        const QStringList info = linesOf(e.fileInfo);
        EXPECT_TRUE(info.last().startsWith(QStringLiteral("[b]Размер:[/b] "))) << i;
        for (const QString& line : info)
            EXPECT_TRUE(line.isEmpty() || QRegularExpression(QStringLiteral("^\\[b\\][^\\[]+:\\[/b\\] \\S")).match(line).hasMatch())
                << line.toStdString();
        // The texts are single-byte text of the news files.
        for (const QString& text : expected(e))
            EXPECT_EQ(testing_support::fromCp1251(testing_support::cp1251(text)), text) << i;
    }
}

TEST(ExampleNews, LinkBlocks)
{
    const QStringList longBlock = linesOf(ExampleText(Example::Film).links);
    // The film and the big game share the long link block.
    EXPECT_EQ(ExampleText(Example::BigGame).links, ExampleText(Example::Film).links);
    // Groups: one address on A, one on B (A's file path), one on C, six on D, six on E.
    QList<QStringList> groups{{}};
    // Each empty line starts a new group, so four empty lines give five groups.
    for (const QString& line : longBlock) {
        if (line.isEmpty()) groups.append(QStringList());
        else groups.last().append(line);
    }
    ASSERT_EQ(groups.size(), 5);
    const QList<int> sizes = {1, 1, 1, 6, 6};
    for (int g = 0; g < 5; ++g) EXPECT_EQ(groups[g].size(), sizes[g]) << g;
    EXPECT_EQ(groups[0][0].mid(groups[0][0].indexOf(u'/', 8)), groups[1][0].mid(groups[1][0].indexOf(u'/', 8)));
    // The short block: the first address of each group, without empty lines.
    const QStringList shortBlock = {groups[0][0], groups[1][0], groups[2][0], groups[3][0], groups[4][0]};
    // The four other examples all carry the short block.
    for (Example e : {Example::Video, Example::MiniGame, Example::Program, Example::Music})
        EXPECT_EQ(linesOf(ExampleText(e).links), shortBlock) << int(e);
}

TEST(ExampleNews, FieldsOfTheirKind)
{
    const ExampleNews& film = ExampleText(Example::Film);
    EXPECT_EQ(linesOf(film.fileInfo).count(QString()), 1);   // between the film's and the file's facts
    EXPECT_EQ(linesOf(film.fileInfo).size(), 15);
    EXPECT_EQ(linesOf(film.shortNews).size(), 3);
    EXPECT_EQ(linesOf(film.shortNews)[1], QString());
    EXPECT_TRUE(linesOf(film.shortNews)[0].endsWith(QStringLiteral(".jpg")));
    EXPECT_EQ(linesOf(film.fullNews).last().count(QStringLiteral("[URL=")), 3);
    EXPECT_TRUE(film.title.endsWith(QStringLiteral("(2009/DVDRip)")));

    EXPECT_EQ(ExampleText(Example::Video).fullNews, QString());
    EXPECT_TRUE(ExampleText(Example::Video).shortNews.contains(QStringLiteral("[b]")));

    const QStringList game = linesOf(ExampleText(Example::BigGame).fullNews);
    EXPECT_TRUE(game[0].startsWith(QStringLiteral("[b]")));
    // The recommended header sits 8 lines after the minimal one. Exactly six more lines follow it
    // and end the text.
    const int minimal = int(game.indexOf(QStringLiteral("[b]Минимальные системные требования:[/b]")));
    const int recommended = int(game.indexOf(QStringLiteral("[b]Рекомендуемые системные требования:[/b]")));
    ASSERT_GT(minimal, 0);
    EXPECT_EQ(recommended, minimal + 8);
    EXPECT_EQ(game[minimal + 1], QStringLiteral("- Платформа PC"));
    EXPECT_EQ(game[recommended + 1], QStringLiteral("- Платформа: PC"));
    EXPECT_EQ(game.size(), recommended + 7);
    // The line two above the minimal header equals the film's last full-news line.
    EXPECT_EQ(game[minimal - 2], linesOf(film.fullNews).last());   // the film's thumbnails

    const QStringList mini = linesOf(ExampleText(Example::MiniGame).fullNews);
    // Counted from the end: the requirements header at size-7, memory at size-4 and video at
    // size-3.
    EXPECT_EQ(mini[mini.size() - 7], QStringLiteral("[b]Системные требования:[/b]"));
    EXPECT_EQ(mini[mini.size() - 4], QStringLiteral("Память: 64M RAM"));
    EXPECT_EQ(mini[mini.size() - 3], QStringLiteral("Видео-карта: 16M Video 3D"));
    EXPECT_TRUE(ExampleText(Example::MiniGame).fileInfo.contains(QStringLiteral("[b]Жанры:[/b] Про животных, Стрелялки, Аркада")));

    const QStringList program = linesOf(ExampleText(Example::Program).fullNews);
    // Eight lines, where the seven after the first are each a "- " item.
    EXPECT_EQ(program.size(), 8);
    for (int i = 1; i < 8; ++i) EXPECT_TRUE(program[i].startsWith(QStringLiteral("- "))) << i;
    EXPECT_TRUE(ExampleText(Example::Program).title.endsWith(QStringLiteral(" Final")));

    // Music: the poster alone; the count line says how many track lines there are.
    const ExampleNews& music = ExampleText(Example::Music);
    EXPECT_FALSE(music.shortNews.contains(rt::CrLf));
    // Track lines start with two digits, a dot and a space. Numbering restarts after 12, so index
    // 11 reads "12. " and index 12 reads "01. ".
    const QStringList tracks = linesOf(music.fullNews).filter(QRegularExpression(QStringLiteral("^\\d\\d\\. ")));
    EXPECT_EQ(tracks.size(), 31);
    EXPECT_TRUE(music.fileInfo.contains(QStringLiteral("[b]Кол-во композиций:[/b] 31")));
    EXPECT_TRUE(tracks.last().endsWith(QStringLiteral("(Instrumental)")));
    EXPECT_EQ(tracks[11].left(4), QStringLiteral("12. "));
    EXPECT_EQ(tracks[12].left(4), QStringLiteral("01. "));
}

TEST(ExampleNews, TwoExamplesInARowLeaveOnlyTheSecond)
{
    NewsWindow w;
    Form1& f = w.f();
    news::LoadExample(f, Example::Film);
    // The second example replaces every box the first one filled.
    news::LoadExample(f, Example::Video);
    EXPECT_EQ(editor(f), expected(ExampleText(Example::Video)));
}

TEST(ExampleNews, ChoosingTheCategoryWhileEditingResetsTheFilter)
{
    NewsWindow w;
    Form1& f = w.f();
    f.Combo3.addItem(QStringLiteral("Игры (1)"));
    // Combo3 is set to a category entry with Option1 on. Loading an example must return the filter
    // to entry 0.
    f.Combo3.setListIndex(1);
    f.Option1.setValue(true);
    news::LoadExample(f, Example::Music);
    EXPECT_EQ(f.Combo3.listIndex(), 0);
}

TEST(ExampleNews, ThePageButtonLoadsTheSameExampleAndClosesThePage)
{
    NewsWindow w;
    Form1& f = w.f();
    // The user presses the big-game button of the page.
    w.platform().modalScript().push_back([](forms::Form& form) {
        auto& page = static_cast<Form3&>(form);
        page.Pict3Com2.MouseDown(2, 1, 0, 0, 0);
    });
    forms::PictureBox& button = pressedExamplesButton(f);
    ASSERT_NE(button.picture(), f.Command34.picture());
    f.Command34.press();
    EXPECT_EQ(editor(f), expected(ExampleText(Example::BigGame)));
    // The page unloads after loading the example, and the examples button shows its normal face
    // again.
    EXPECT_FALSE(f.Form3Slot.isLoaded());
    EXPECT_EQ(button.picture(), f.Command34.picture());
}

TEST(ExampleNews, ThePageLayout)
{
    NewsWindow w;
    Form1& f = w.f();
    Form3* shown = nullptr;
    struct Seen { bool frame4, others; int width, height, closeLeft, closeTop; QString caption; } seen{};
    // The script records the page's state while it is shown, then closes it as its close button
    // does.
    w.platform().modalScript().push_back([&](forms::Form& form) {
        auto& page = static_cast<Form3&>(form);
        shown = &page;
        seen = {page.Frame4.visible(),
                page.Frame1.visible() || page.Frame2.visible() || page.Frame3.visible() || page.Frame6.visible()
                    || page.Frame12.visible() || page.Frame13.visible(),
                page.width(), page.height(), page.Pict3Com[0].left(), page.Pict3Com[0].top(), page.caption()};
        page.unload();   // the close button
    });
    f.Text1.setText(QStringLiteral("не тронуто"));
    forms::PictureBox& button = pressedExamplesButton(f);
    f.Command34.press();
    ASSERT_NE(shown, nullptr);
    // Frame4 alone is visible among the checked frames.
    EXPECT_TRUE(seen.frame4);
    EXPECT_FALSE(seen.others);
    EXPECT_EQ(seen.width, 4700);
    EXPECT_EQ(seen.height, 6645);
    EXPECT_EQ(seen.closeLeft, 1600);
    EXPECT_EQ(seen.closeTop, 5550);
    EXPECT_EQ(seen.caption, f.caption() + QStringLiteral(" - Примеры"));
    // Closing without choosing an example changes nothing in the editor.
    EXPECT_EQ(f.Text1.text(), QStringLiteral("не тронуто"));
    EXPECT_EQ(button.picture(), f.Command34.picture());   // closed by the close button too
}

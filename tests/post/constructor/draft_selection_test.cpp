// Every builder reads the news boxes line by line; none of them may leave a selection behind
// in a box (the next key the user types would replace it), nor move the caret.
#include "post/constructor/ConstructorRig.h"
#include "sitebase/SiteBase.h"

#include <gtest/gtest.h>

namespace constructor_test {
namespace {

struct Where {
    int start, length;
    bool operator==(const Where&) const = default;
};

void PrintTo(const Where& w, std::ostream* os) { *os << "SelStart " << w.start << ", SelLength " << w.length; }

Where where(const forms::TextBox& box) { return {box.selStart(), box.selLength()}; }

TEST(DraftSelection, EveryBuilderLeavesTheCaretAndSelectionOfTheBoxesItReads)
{
    const char* views[] = {"Vardel", "Vardel (ФШ)", "Vardel BR", "ВИД1 (Стандарт)", "ВИД2 (Hide)",
                           "ВИД3 (Ссылки слева)", "ВИД4 (Стандарт)", "ВИД UCOZ1 (Стандарт)", "ВИД UCOZ2 (Центр)",
                           "ВИД5", "ВИД6 (Стандарт)", "ВИД7", "ВИД8", "ВИД КОНСТРУКТОР"};
    // Each category takes other paths through the boxes ("Видео" reads the file information line
    // by line, "Музыка" moves it).
    const char* categories[] = {"Игры", "Видео", "Музыка"};
    Draft draft;
    draft.title = QStringLiteral("Название");
    draft.shortNews = {QStringLiteral("http://p.test/short.jpg"), QStringLiteral("Первая строка"), QString(),
                       QStringLiteral("OK")};
    draft.fullNews = {QStringLiteral("Полная новость"), QStringLiteral("http://p.test/full.jpg"), QString(),
                      QStringLiteral("[URL=http://x.test]ссылка[/URL]"), QStringLiteral("конец")};
    draft.info = {QStringLiteral("Год: 2020"), QStringLiteral("Размер: 700 Мб"), QString(), QStringLiteral("Жанр")};
    draft.links = {QStringLiteral("http://a.test/1"), QStringLiteral("http://b.test/2")};
    draft.notes = QStringLiteral("заметка\r\nвторая");

    for (const char* view : views) {
        for (const char* category : categories) {
            const std::string name = std::string(view) + " / " + category;
            ConstructorRig rig;
            Form1& f = rig.f();
            Site site;
            site.view = QString::fromUtf8(view);
            const int row = site.view == KONSTRUKTOR ? 0 : rig.addSite(site);
            draft.category = QString::fromUtf8(category);
            rig.setDraft(draft);
            // The caret of one box inside a line, a selection across a line break in another,
            // a caret at the very end, and a whole box selected.
            f.Text2.setSelStart(5);
            f.Text3.setSelStart(10);
            f.Text3.setSelLength(8);
            f.Text4.setSelStart(int(f.Text4.text().size()));
            f.Text5.setSelStart(0);
            f.Text5.setSelLength(int(f.Text5.text().size()));
            f.Text9.setSelStart(3);
            f.Text1.setSelStart(2);
            f.Text8.setSelStart(0);
            forms::TextBox* boxes[] = {&f.Text1, &f.Text8, &f.Text2, &f.Text3, &f.Text4, &f.Text5, &f.Text9};
            QList<Where> before;
            for (forms::TextBox* box : boxes) before << where(*box);

            const sitebase::ViewBuilder builder =
                site.view == KONSTRUKTOR ? post::ComVIDk : sitebase::BuilderOfView(site.view);
            ASSERT_NE(builder, nullptr) << name;
            rig.BuildRig::build(row, builder);

            EXPECT_FALSE(f.Text7.text().isEmpty()) << name;
            for (int i = 0; i < int(std::size(boxes)); ++i)
                EXPECT_EQ(where(*boxes[i]), before[i]) << name << ": " << boxes[i]->name().toStdString();
        }
    }
}

} // namespace
} // namespace constructor_test

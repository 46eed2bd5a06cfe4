// The placeholder templates "Vardel", "Vardel BR" and "Vardel (ФШ)".
#include "PostRig.h"
#include "post/vardel/Vardel.h"

#include <gtest/gtest.h>

namespace vardel_test {
namespace {

// One table row: a site row for addSite, the news, the expected post as a pattern and the expected
// description caption.
struct TemplateCase {
    const char* name;
    // Aggregate-initialised in Site's member order; as the calls {"site.test", view} below show,
    // the first two strings are the site name and its view.
    Site site;
    Draft draft;
    const char* post;    // pattern: <SEP>, \n, ¦
    const char* label;
};

// When the tags are empty, the tags section is absent but its mark pair stays, written "¦¦" at
// that spot. The notes section closes the post only when the draft has notes, and it carries no
// marks.
const TemplateCase TemplateCases[] = {
    {"BrTemplateRowWithEveryField",
     {"Vardel", "Vardel BR", "0", "0", "1"},
     {"T", "G", "Игры", "http://p/s.jpg\nShort\nok",
      "Full one\n\n\nhttp://p/f.jpg\n[URL=http://x]y[/URL]\nLast", "Info A\n\nInfo B",
      "http://h.test/a\ntext", ""},
     "<SEP>\nНАЗВАНИЕ:\n<SEP>\n¦T¦\n\n\n"
     "<SEP>\nТЕГИ:\n<SEP>\n¦G¦\n\n\n"
     "<SEP>\nКРАТКАЯ НОВОСТЬ:\n<SEP>\n¦http://p/s.jpg\n\n{%left_1%}Short\nok{%left_2%}¦\n\n\n"
     "<SEP>\nПОЛНАЯ НОВОСТЬ:\n<SEP>\n¦{%News_Mini%}\n"
     "{%left_1%}Full one\n{%br%}\n{%br%}\n{%br%}http://p/f.jpg{%br%}\nLast\n{%br%}"
     "{%br%}\n\n{%br%}Info A\n{%br%}\n{%br%}Info B\n"
     "{%left_2%}\n\n\n{%ck_1%}\nhttp://h.test/a\ntext{%ck_2%}¦",
     "Шаблон: Vardel"},
    // Pictures uploaded to the site: the address is followed by {%br%} only.
    {"BrMusicPicturesOnSiteEmptyFullNews",
     {"site.test", "Vardel BR", "1", "1", "1"},
     {"T", "", "Музыка", "", "", "A\nB", "", "Note"},
     "<SEP>\nНАЗВАНИЕ:\n<SEP>\n¦T¦\n\n\n¦¦"
     "<SEP>\nКРАТКАЯ НОВОСТЬ:\n<SEP>\n¦\n\n{%left_1%}{%br%}A\n{%br%}B\n{%left_2%}¦\n\n\n"
     "<SEP>\nПОЛНАЯ НОВОСТЬ:\n<SEP>\n¦{%News_Mini%}{%left_1%}{%left_2%}\n\n\n{%ck_1%}\n{%ck_2%}¦"
     "\n\n\n<SEP>\nЗАМЕТКИ:\n<SEP>\nNote\n\n\n",
     "Шаблон: Vardel"},
    {"BrPictureWithPictureModeOne",
     {"site.test", "Vardel BR", "1", "1", "1"},
     {"T", "G", "Игры", "S", "http://p/f.jpg\nAfter", "", "L", ""},
     "<SEP>\nНАЗВАНИЕ:\n<SEP>\n¦T¦\n\n\n<SEP>\nТЕГИ:\n<SEP>\n¦G¦\n\n\n"
     "<SEP>\nКРАТКАЯ НОВОСТЬ:\n<SEP>\n¦\n{%left_1%}S{%left_2%}¦\n\n\n"
     "<SEP>\nПОЛНАЯ НОВОСТЬ:\n<SEP>\n¦{%News_Mini%}\n"
     "{%left_1%}http://p/f.jpg{%br%}After\n{%br%}{%br%}\n\n{%br%}\n{%left_2%}\n\n\n{%ck_1%}\nL{%ck_2%}¦",
     "Шаблон: Vardel"},
    // With pictures on the site the full-news picture still ends its line; the short news's
    // picture is its last line, so its marker follows the address on the same line.
    {"FsPicturesOnSiteNoTagsWithNotes",
     {"site.test", "Vardel (ФШ)", "1", "1", "1"},
     {"T", "", "Видео", "Short\nhttp://p/s.jpg", "\nFirst\nFirst\nhttp://p/f.jpg\nAfter", "Info",
      "http://h.test/a", "Note"},
     "<SEP>\nНАЗВАНИЕ:\n<SEP>\n¦T¦\n\n\n¦¦"
     "<SEP>\nКРАТКАЯ НОВОСТЬ:\n<SEP>\n¦http://p/s.jpg{%OTHER_BLOCK3%}Info\n\n\n{%OTHER_BLOCK3%}\nShort\n¦\n\n\n"
     "<SEP>\nПОЛНАЯ НОВОСТЬ:\n<SEP>\n¦{%NRepeat%}http://p/s.jpg{%OTHER_BLOCK3%}Info\n\n\n{%OTHER_BLOCK3%}\n"
     "Short\n{%NRepeat%}\n\n"
     "First\nFirst\nhttp://p/f.jpg\nAfter\n{%OTHER_BLOCK4%}\n\n\nInfo{%OTHER_BLOCK4%}\n\n\n"
     "{%cc_1%}{%np%}{%ck%}{%np%}\n{%block%}http://h.test/a{%block%}{%cc_2%}¦"
     "\n\n\n<SEP>\nЗАМЕТКИ:\n<SEP>\nNote\n\n\n",
     "Шаблон: Vardel (ФШ)"},
    {"FsTemplateRowMusicEmptyNews",
     {"Vardel (ФШ)", "Vardel (ФШ)", "0", "0", "1"},
     {"T", "G", "Музыка", "", "", "I", "L", ""},
     "<SEP>\nНАЗВАНИЕ:\n<SEP>\n¦T¦\n\n\n<SEP>\nТЕГИ:\n<SEP>\n¦G¦\n\n\n"
     "<SEP>\nКРАТКАЯ НОВОСТЬ:\n<SEP>\n¦\n{%OTHER_BLOCK1%}I{%OTHER_BLOCK1%}¦\n\n\n"
     "<SEP>\nПОЛНАЯ НОВОСТЬ:\n<SEP>\n¦{%NRepeat%}\nI\n\n\n{%NRepeat%}"
     "\n{%OTHER_BLOCK2%}\n\n\nI{%OTHER_BLOCK2%}\n\n\n"
     "{%cc_1%}{%np%}{%ck%}{%np%}\n{%block%}L{%block%}{%cc_2%}¦",
     "Шаблон: Vardel (ФШ)"},
    // A short news without pictures: the pictures of the full news are all written.
    {"VardelMusicFullNewsPicturesOnly",
     {"site.test", "Vardel", "1", "2", "0"},
     {"T", "G", "Музыка", "Short text",
      "Line\nLine\n\n\nhttp://p/f1.jpg\n\n[URL=http://x]y[/URL]\nhttp://p/f2.jpg", "Info\n",
      "L1\nL2", ""},
     "<SEP>\nНАЗВАНИЕ:\n<SEP>\n¦T¦\n\n\n<SEP>\nТЕГИ:\n<SEP>\n¦G¦\n\n\n"
     "<SEP>\nКРАТКАЯ НОВОСТЬ:\n<SEP>\n¦\n{%left_1%}Info\nShort text{%left_2%}¦\n\n\n"
     "<SEP>\nПОЛНАЯ НОВОСТЬ:\n<SEP>\n¦{%News_Mini%}\n\nhttp://p/f1.jpg\n\nhttp://p/f2.jpg\n"
     "{%left_1%}Line\n\n[URL=http://x]y[/URL]\n\n{%left_2%}\n\n\n{%ck_1%}\nL1\nL2{%ck_2%}¦",
     "Шаблон: Vardel"},
    // The first short-news picture opens the short news; the second and the full news's
    // picture follow {%News_Mini%}.
    {"VardelShortPicturesAndFullPicture",
     {"site.test", "Vardel", "1", "2", "0"},
     {"T", "", "Игры", "http://p/s1.jpg\nhttp://p/s2.jpg\nS1\nS2", "A\nhttp://p/f.jpg\nB", "I",
      "L", "N"},
     "<SEP>\nНАЗВАНИЕ:\n<SEP>\n¦T¦\n\n\n¦¦"
     "<SEP>\nКРАТКАЯ НОВОСТЬ:\n<SEP>\n¦http://p/s1.jpg\n\n{%left_1%}S1\nS2{%left_2%}¦\n\n\n"
     "<SEP>\nПОЛНАЯ НОВОСТЬ:\n<SEP>\n¦{%News_Mini%}\n\nhttp://p/s2.jpg\n\nhttp://p/f.jpg\n\n"
     "{%left_1%}A\nB\n\n\nI{%left_2%}\n\n\n{%ck_1%}\nL{%ck_2%}¦"
     "\n\n\n<SEP>\nЗАМЕТКИ:\n<SEP>\nN\n\n\n",
     "Шаблон: Vardel"},
    {"VardelEmptyShortNews",
     {"site.test", "Vardel", "1", "2", "0"},
     {"T", "G", "Игры", "", "", "I", "", ""},
     "<SEP>\nНАЗВАНИЕ:\n<SEP>\n¦T¦\n\n\n<SEP>\nТЕГИ:\n<SEP>\n¦G¦\n\n\n"
     "<SEP>\nКРАТКАЯ НОВОСТЬ:\n<SEP>\n¦\n\n{%left_1%}{%left_2%}¦\n\n\n"
     "<SEP>\nПОЛНАЯ НОВОСТЬ:\n<SEP>\n¦{%News_Mini%}\n\n{%left_1%}\n\nI{%left_2%}\n\n\n{%ck_1%}\n{%ck_2%}¦",
     "Шаблон: Vardel"},
};

// Lets gtest print a failing case by its name rather than as raw bytes.
void PrintTo(const TemplateCase& c, std::ostream* os) { *os << c.name; }

class TemplateTable : public ::testing::TestWithParam<TemplateCase> {};

// Builds the post once against the pattern, then again to check that a second build gives the same
// result.
TEST_P(TemplateTable, BuildsPostMarksAndDescription)
{
    const TemplateCase& c = GetParam();
    BuildRig rig;
    Form1& f = rig.f();
    // A first site takes row 0, so the tested site sits at row 1 and the builder must read the
    // selected row.
    rig.addSite({"other.test", "ВИД1 (Стандарт)"});
    const int row = rig.addSite(c.site);
    setDraft(rig, c.draft);
    // Both are set to what a build must undo: the links-copy switch on and a stale mark, so the
    // marks check proves the list is replaced rather than appended to.
    f.HotKeys5.setEnabled(true);
    f.ListHK.addItem(QStringLiteral("999"));   // left over from an earlier build

    rig.build(row, post::ComVardel);

    // fromUtf8 because the patterns are narrow literals holding Cyrillic and "¦".
    const Marked expected = marked(QString::fromUtf8(c.post));
    EXPECT_EQ(str(f.Text7.text()), str(expected.text));
    EXPECT_EQ(marks(f), str(expected.marks.join(u',')));
    // The labels of these cases have no line break, so c.label is compared without crlf.
    EXPECT_EQ(str(f.Label1.caption()), c.label);
    EXPECT_FALSE(f.HotKeys5.enabled());
    EXPECT_TRUE(rig.platform().boxes.isEmpty());

    // A second build of the same site gives the same post.
    const QString first = f.Text7.text();
    rig.build(row, post::ComVardel);
    EXPECT_EQ(str(f.Text7.text()), str(first));
    EXPECT_EQ(marks(f), str(expected.marks.join(u',')));
}

// Test names come from the case names, which gtest requires to be unique and made only of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Vardel, TemplateTable, ::testing::ValuesIn(TemplateCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(VardelTemplates, OtherViewNamesBuildNothing)
{
    // Each name differs from a real view by case, a trailing space or a missing space, so the view
    // must match exactly.
    for (const char* view : {"vardel", "Vardel BR ", "VardelBR", "Vardel (фш)"}) {
        BuildRig rig;
        Form1& f = rig.f();
        const int row = rig.addSite({"site.test", view});
        setDraft(rig, {"T", "G", "Игры", "S", "F", "I", "L", "N"});
        f.HotKeys5.setEnabled(true);
        // Caption, marks and switch are preset so the checks below can tell which of them a build
        // on an unknown view touches.
        f.Label1.setCaption(QStringLiteral("before"));
        f.ListHK.addItem(QStringLiteral("5"));

        rig.build(row, post::ComVardel);

        // Streaming the view into each check names the failing view, since one test runs all four.
        EXPECT_TRUE(f.Text7.text().isEmpty()) << view;
        EXPECT_EQ(f.ListHK.listCount(), 0) << view;
        EXPECT_FALSE(f.HotKeys5.enabled()) << view;
        // The caption is left alone, while the post, the marks and the switch are still reset.
        EXPECT_EQ(str(f.Label1.caption()), "before") << view;
    }
}

// "Vardel BR" splits the file information into {%br%} lines of its own, empty lines and size
// lines like any other; the other templates take it whole.
TEST(VardelTemplates, BrFileInformationLines)
{
    BuildRig rig;
    Form1& f = rig.f();
    const int row = rig.addSite({"Vardel", "Vardel BR", "0", "0", "1"});
    // The info ends in "\n", so it splits into five lines, the last one empty; each line gets its
    // own {%br%}, which is why the expected text has five.
    setDraft(rig, {"T", "", "Игры", "S", "F", "Формат: AVI\nРазмер: 700 MB\n\nЯзык: русский\n", "", ""});

    rig.build(row, post::ComVardel);

    const QString lines = crlf("{%br%}Формат: AVI\n{%br%}Размер: 700 MB\n{%br%}\n{%br%}Язык: русский\n{%br%}\n");
    EXPECT_EQ(str(f.sInfoMain), str(lines));
    // With this template none of the info is held back for later.
    EXPECT_TRUE(f.sInfoRest.isEmpty());
    // The full news "F" ends with two {%br%} and an empty line, and the info lines come before the
    // closing markers. endsWith is used because the table above covers the rest of the post.
    EXPECT_TRUE(f.Text7.text().endsWith(crlf("F\n{%br%}{%br%}\n\n") + lines +
                                        crlf("{%left_2%}\n\n\n{%ck_1%}\n{%ck_2%}")))
        << str(f.Text7.text());
}

} // namespace
} // namespace vardel_test

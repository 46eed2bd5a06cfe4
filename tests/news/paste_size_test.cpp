// What a paste or a drop into the editor would make the news file take, counted from what it
// changes, against what the save computes from the whole record of the texts it leaves; and
// the check at the bound.
#include "NewsTestSupport.h"

#include "news/NewsInternal.h"
#include "news/NewsRecord.h"
#include "platform/Platform.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

using Insertion = forms::TextBox::Insertion;

const QString CrLf = QStringLiteral("\r\n");
const QString Pair = QString(QChar(0xD83D)) + QChar(0xDE00);   // one character, two code units

struct InsertCase {
    const char* name;
    QString title, shortNews, fullNews;
    int into;          // 0 title, 1 short news, 2 full news
    Insertion insert;  // movedFrom: set from movedBox
    int movedBox = -1;  // -1 none, 3 a box outside the news
};

forms::TextBox& boxOf(Form1& f, int which)
{
    switch (which) {
    case 0: return f.Text1;
    case 1: return f.Text2;
    case 2: return f.Text3;
    default: return f.Text7;
    }
}

// The texts the insertion leaves, made the plain way: out of the source first, then in.
void apply(forms::TextBox& box, const Insertion& in)
{
    QString target = box.text();
    qsizetype at = in.start;
    if (in.movedFrom) {
        auto& from = const_cast<forms::TextBox&>(*in.movedFrom);
        QString source = from.text();
        source.remove(in.movedStart, in.movedLength);
        if (&from == &box) {
            target = source;
            if (at > in.movedStart) at = std::max<qsizetype>(in.movedStart, at - in.movedLength);
        } else {
            from.setText(source);
        }
    }
    target.replace(at, in.replaced, in.text);
    box.setText(target);
}

const QString Plus10 = QString(10, u'+');

// text at start in place of replaced characters; for a move, out of movedLength at movedStart.
Insertion insertion(const QString& text, int start, int replaced, int movedStart = 0, int movedLength = 0)
{
    Insertion in;
    in.text = text;
    in.start = start;
    in.replaced = replaced;
    in.movedStart = movedStart;
    in.movedLength = movedLength;
    return in;
}

const InsertCase Cases[] = {
    {"PlainIntoAnEmptyTitle", "", "", "", 0, insertion(QStringLiteral("Заголовок"), 0, 0)},
    {"InPlaceOfTheSelection", "Старый заголовок", "", "", 0, insertion(QStringLiteral("Новый"), 0, 6)},
    {"LinesWithCrLf", "", "один" + CrLf + "два", "", 1, insertion("x" + CrLf + "y" + CrLf, 4, 0)},
    {"MakesALineOfPluses", "", "+++++" + CrLf + "b", "", 1, insertion(QStringLiteral("+++++"), 5, 0)},
    {"MakesALineOfPlusesAcrossItsOwnBreak", "", "++++", "", 1, insertion("++++++" + CrLf + Plus10, 4, 0)},
    {"BreaksALineOfPluses", "", "a" + CrLf + Plus10 + "++" + CrLf + "b", "", 1, insertion(QStringLiteral("x"), 8, 0)},
    {"SplitsALineOfPlusesInTwo", "", Plus10 + Plus10, "", 1, insertion(CrLf, 10, 0)},
    {"ReplacesTheBreakBetweenTwoPlusLines", "", Plus10 + CrLf + Plus10, "", 1, insertion(QStringLiteral("+"), 10, 2)},
    {"GoesBetweenCrAndLf", "", CrLf + Plus10, "", 1, insertion(QStringLiteral("+"), 1, 0)},
    {"JoinsALoneCrWithALf", "", "x\r" + Plus10 + "\n", "", 1, insertion(QStringLiteral("\n"), 2, 0)},
    {"EndsWithACrBeforeALf", "", Plus10 + "\n+", "", 1, insertion(QStringLiteral("\r"), 10, 0)},
    {"PlusesAtTheFieldEnd", "", "", "abc" + CrLf + "+++++++++", 2, insertion(QStringLiteral("+"), 14, 0)},
    {"PlusesBeforeALoneLf", "", "", "a\n+++++", 2, insertion(QStringLiteral("+++++"), 7, 0)},
    {"JoinsASurrogatePair", "a" + QString(QChar(0xD83D)), "", "", 0, insertion(QString(QChar(0xDE00)) + "b", 2, 0)},
    {"SplitsASurrogatePair", Pair, "", "", 0, insertion(QStringLiteral("x"), 1, 0)},
    {"ReplacesHalfAPair", Pair + "a", "", "", 0, insertion(QStringLiteral("x"), 1, 1)},
    {"PairsInsideThePaste", "ab", "", "", 0, insertion(Pair + Pair + "c", 1, 0)},
    {"MovedBetweenNewsBoxes", "", "Краткая новость", "Полная", 2, insertion(QStringLiteral("новость"), 6, 0, 8, 7), 1},
    {"MovedOutOfAPlusLine", "", "+++++x+++++" + CrLf + "y", "", 1, insertion(QStringLiteral("x"), 14, 0, 5, 1), 1},
    {"MovedWithinTheBoxBackwards", "", "Short word", "", 1, insertion(QStringLiteral("word"), 0, 0, 6, 4), 1},
    {"MovedOntoItsOwnPlace", "", "ab+++++cd+++++", "", 1, insertion(QStringLiteral("cd"), 8, 0, 7, 2), 1},
    {"MovedFromOutsideTheNews", "", "Краткая", "", 1, insertion(QStringLiteral("извне"), 0, 0, 0, 5), 3},
};

class PasteSize : public ::testing::TestWithParam<InsertCase> {};

TEST_P(PasteSize, CountedFromTheChangeAsTheSaveCountsTheWholeRecord)
{
    const InsertCase& c = GetParam();
    news_test::NewsWindow w;
    Form1& f = w.f();
    f.Combo2.setListIndex(1);
    f.Text1.setText(c.title);
    f.Text2.setText(c.shortNews);
    f.Text3.setText(c.fullNews);
    f.Text7.setText(QStringLiteral("извне и ещё"));
    f.Text9.setText(QStringLiteral("заметка") + CrLf + Plus10);
    Insertion in = c.insert;
    if (c.movedBox >= 0) in.movedFrom = &boxOf(f, c.movedBox);
    forms::TextBox& box = boxOf(f, c.into);
    ASSERT_EQ(news::detail::DraftFileBytes(f), news::detail::NewsFileSize(news::detail::DraftRecord(f)));
    const qint64 counted = news::detail::DraftFileBytesWith(f, box, in);
    apply(box, in);
    EXPECT_EQ(counted, news::detail::NewsFileSize(news::detail::DraftRecord(f)))
        << "title \"" << f.Text1.text().toStdString() << "\" short \"" << f.Text2.text().toStdString()
        << "\" full \"" << f.Text3.text().toStdString() << "\"";
    // Counted again after the change, box by box.
    EXPECT_EQ(news::detail::DraftFileBytes(f), news::detail::NewsFileSize(news::detail::DraftRecord(f)));
}

INSTANTIATE_TEST_SUITE_P(Insertions, PasteSize, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<InsertCase>& info) { return info.param.name; });

// A news that takes all a news file may hold but the paste: a paste of its length goes in, one
// character more is refused and the user is told; in place of a character it goes in again.
TEST(PasteAtTheBound, FitsToTheByteAndOneMoreIsRefused)
{
    news_test::NewsWindow w;
    Form1& f = w.f();
    const QString paste = QStringLiteral("слово") + Pair;   // six characters, six bytes
    f.Text2.setText(QStringLiteral("Кратко"));
    const qint64 rest = platform::Platform::MaxReadBytes - news::detail::DraftFileBytes(f) - 6;
    f.Text3.setText(QString(rest, u'ж'));
    f.Text2.setSelStart(6);
    const Insertion atEnd = insertion(paste, 6, 0);
    EXPECT_EQ(news::detail::DraftFileBytesWith(f, f.Text2, atEnd), platform::Platform::MaxReadBytes);
    EXPECT_TRUE(news::detail::PasteFits(f, f.Text2, atEnd));
    EXPECT_TRUE(w.platform().boxes.isEmpty());

    const Insertion oneMore = insertion(paste + u'!', 6, 0);
    EXPECT_FALSE(news::detail::PasteFits(f, f.Text2, oneMore));
    ASSERT_EQ(w.platform().boxes.size(), 1);
    EXPECT_TRUE(w.platform().boxes[0].text.startsWith(QStringLiteral("Текст не вставлен: с ним файл новости занял бы 16,1 МБ")))
        << w.platform().boxes[0].text.toStdString();
    EXPECT_TRUE(news::detail::PasteFits(f, f.Text2, insertion(paste + u'!', 5, 1)));

    // A drop refused: told only once the drop is over, by what it was handed.
    Insertion dropped = oneMore;
    std::function<void()> told;
    dropped.tellLater = [&told](std::function<void()> tell) { told = std::move(tell); };
    EXPECT_FALSE(news::detail::PasteFits(f, f.Text2, dropped));
    EXPECT_EQ(w.platform().boxes.size(), 1);
    ASSERT_TRUE(told);
    told();
    EXPECT_EQ(w.platform().boxes.size(), 2);
}

} // namespace

// The news file's size kept up to date with the user's edits of the editor's boxes, edit by
// edit, against the size of the whole text counted afresh after every step: typing, deletions
// of selections, line breaks of every kind, halves and pairs of surrogates, lines of "+",
// undo and redo, and the program's own changes in between (which the count takes whole).
#include "NewsTestSupport.h"

#include "news/NewsInternal.h"
#include "news/NewsRecord.h"
#include "news/NewsSize.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

using news::detail::StoredFieldBytes;

const QString Plus10 = QString(10, u'+');

// Bits of text an edit is made of: the ones the stored size counts apart.
QString bit(std::mt19937& random)
{
    static const QString bits[] = {
        QStringLiteral("a"), QStringLiteral("я"), QStringLiteral(" "), QStringLiteral("+"), QStringLiteral("++++"),
        QStringLiteral("\r"), QStringLiteral("\n"), QStringLiteral("\r\n"), QString(QChar(0xD83D)),
        QString(QChar(0xDE00)), QString(QChar(0xD83D)) + QChar(0xDE00), QStringLiteral("\r\n") + Plus10,
        Plus10 + QStringLiteral("\r\n"), QStringLiteral("\r\n") + Plus10 + QStringLiteral("+\r\n"),
    };
    return bits[std::uniform_int_distribution<size_t>(0, std::size(bits) - 1)(random)];
}

QString bits(std::mt19937& random, int most)
{
    QString text;
    for (int n = std::uniform_int_distribution<int>(1, most)(random); n > 0; --n) text += bit(random);
    return text;
}

// A few pieces' worth of lines, some of "+" alone.
QString startText(std::mt19937& random)
{
    QString text;
    while (text.size() < 14000) {
        const int kind = std::uniform_int_distribution<int>(0, 5)(random);
        text += kind == 0 ? Plus10 + QString(kind, u'+') : kind == 1 ? QStringLiteral("++++") : QStringLiteral("строка новости");
        text += QStringLiteral("\r\n");
    }
    return text;
}

// One box as the user edits it, beside the plain text it must hold; its edits, for undo and redo.
struct Edited {
    forms::TextBox* box;
    size_t counted;   // its place in Form1::CountedDraft
    QString text;
    struct Step { int at; QString removed, inserted; };
    std::vector<Step> done, undone;
    bool following = true;   // its count is up to date and kept so
};

// The user's edit as the view reports it; the plain text takes it too.
void userReplaces(Edited& e, int at, int removed, const QString& inserted)
{
    e.box->userReplaced(at, removed, inserted, at + int(inserted.size()), 0);
    e.text.replace(at, removed, inserted);
}

TEST(TypedSize, FollowsEveryEditAsTheWholeTextCounts)
{
    for (unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 random(seed);
        news_test::NewsWindow w;
        Form1& f = w.f();
        f.Combo2.setListIndex(1);
        f.Text1.setText(QStringLiteral("Заголовок"));
        std::vector<Edited> boxes = {{&f.Text3, 3, startText(random), {}, {}, true}, {&f.Text2, 2, QStringLiteral("+++++"), {}, {}, true}};
        for (Edited& e : boxes) e.box->setText(e.text);
        news::detail::DraftFileBytes(f);
        auto pick = [&random](int from, int to) { return std::uniform_int_distribution<int>(from, to)(random); };

        for (int step = 0; step < 3000; ++step) {
            Edited& e = boxes[size_t(pick(0, 9) < 8 ? 0 : 1)];
            const int length = int(e.text.size());
            const int kind = pick(0, 99);
            bool byUser = true;
            bool& following = e.following;
            if (kind < 40) {
                // A key or a paste at the caret, in place of a selection at times.
                const int at = pick(0, length);
                const int removed = pick(0, 3) == 0 ? pick(0, std::min(length - at, 40)) : 0;
                const QString inserted = kind < 30 ? bit(random) : bits(random, 12);
                // What the paste check says it makes, before it is made.
                forms::TextBox::Insertion in;
                in.text = inserted;
                in.start = at;
                in.replaced = removed;
                const qint64 checked = news::detail::DraftFileBytesWith(f, *e.box, in);
                following = true;
                e.done.push_back({at, e.text.mid(at, removed), inserted});
                e.undone.clear();
                userReplaces(e, at, removed, inserted);
                ASSERT_EQ(checked, news::detail::DraftFileBytes(f)) << "step " << step;
            } else if (kind < 60) {
                // Backspace, Delete, or a selection taken out, across pieces at times.
                if (length == 0) continue;
                const int at = pick(0, length - 1);
                const int removed = pick(0, 9) == 0 ? pick(1, std::min(length - at, 6000)) : pick(1, std::min(length - at, 3));
                e.done.push_back({at, e.text.mid(at, removed), QString()});
                e.undone.clear();
                userReplaces(e, at, removed, QString());
            } else if (kind < 75) {
                // Undo: the last step taken back.
                if (e.done.empty()) continue;
                const Edited::Step s = e.done.back();
                e.done.pop_back();
                userReplaces(e, s.at, int(s.inserted.size()), s.removed);
                e.undone.push_back(s);
            } else if (kind < 85) {
                // Redo.
                if (e.undone.empty()) continue;
                const Edited::Step s = e.undone.back();
                e.undone.pop_back();
                userReplaces(e, s.at, int(s.removed.size()), s.inserted);
                e.done.push_back(s);
            } else {
                // The program's own change: a tag around the caret, a text set anew, a news loaded.
                byUser = false;
                e.done.clear();
                e.undone.clear();
                const int which = pick(0, 2);
                if (which == 0) {
                    e.box->setSelStart(pick(0, length));
                    e.box->setSelLength(pick(0, 10));
                    const int at = e.box->selStart();
                    const QString tag = QStringLiteral("[b]") + bit(random);
                    e.text.replace(at, e.box->selLength(), tag);
                    e.box->setSelText(tag);
                } else if (which == 1) {
                    e.text += bits(random, 4);
                    e.box->setText(e.text);
                } else {
                    e.text = startText(random);
                    e.box->startHistory();
                    e.box->setText(e.text);
                }
                following = false;
            }
            const Form1::CountedText& counted = f.CountedDraft[e.counted];
            if (following) {
                // Followed edit by edit, not counted again.
                ASSERT_TRUE(byUser);
                ASSERT_EQ(counted.revision, e.box->revision()) << "step " << step;
                ASSERT_EQ(counted.bytes, StoredFieldBytes(e.text)) << "step " << step;
            } else if (pick(0, 4) == 0) {
                // Counted whole once asked, the user's pieces as they lie; followed from then on.
                news::detail::DraftFileBytes(f);
                ASSERT_EQ(counted.bytes, StoredFieldBytes(e.text)) << "step " << step;
                following = true;
            }
            if (step % 500 == 0) {
                ASSERT_EQ(e.box->text(), e.text) << "step " << step;
                const qint64 draft = news::detail::DraftFileBytes(f);
                ASSERT_EQ(draft, news::detail::NewsFileSize(news::detail::DraftRecord(f))) << "step " << step;
            }
        }
        const qint64 draft = news::detail::DraftFileBytes(f);
        ASSERT_EQ(draft, news::detail::NewsFileSize(news::detail::DraftRecord(f)));
    }
}

// A box typed into, its text in pieces, counted whole from them: a pair of surrogates, a CR LF
// and a line of "+" each counted alike wherever a cut falls through them (the cuts lie a few
// thousand characters apart).
TEST(TypedSize, CountedWholeFromThePiecesAsFromTheText)
{
    const QString pair = QString(QChar(0xD83D)) + QChar(0xDE00);
    const QString around[] = {pair, QStringLiteral("\r\n"), QStringLiteral("\r\n") + Plus10 + QStringLiteral("++\r\n"),
                              QStringLiteral("\r") + Plus10, Plus10 + QStringLiteral("\r"), pair + pair + QStringLiteral("\n")};
    news_test::NewsWindow w;
    Form1& f = w.f();
    for (const QString& piece : around) {
        for (int at = 4096 - int(piece.size()) - 2; at <= 4096 + 2; ++at) {
            const QString text = QString(at, u'a') + piece + QStringLiteral("b");
            f.Text3.setText(text);
            // A letter typed at the start: the text lies in pieces, not yet counted.
            f.Text3.userReplaced(0, 1, QStringLiteral("x"), 1, 0);
            const qint64 counted = news::detail::DraftFileBytes(f);   // before the text is read whole
            ASSERT_EQ(counted, news::detail::NewsFileSize(news::detail::DraftRecord(f))) << "at " << at;
        }
    }
}

} // namespace

#pragma once
// The post builders' test rig (a main window with a hand-filled site table, built the way the
// site selection builds), with the news and the expected posts written as patterns: "<SEP>"
// stands for the separator line, "\n" for a CR LF, "¦" for a section mark at that place and
// "«" for a mark two characters further on (a start mark whose line break the end of the
// section took back).
#include "post/core/BuildRig.h"

#include <QString>
#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace vardel_test {

using post_test::BuildRig;
using post_test::Marked;
using post_test::Site;

// The fields of the news being edited, each a pattern.
struct Draft {
    QString title, tags, category, shortNews, fullNews, info, links, notes;
};

// "<SEP>" → 36 dashes, "\n" → CR LF.
inline QString crlf(const QString& pattern)
{
    QString s = pattern;
    s.replace(QStringLiteral("<SEP>"), post_test::SEP);
    s.replace(QStringLiteral("\n"), post_test::CRLF);
    return s;
}

// The text of the pattern and its marks ("¦" here, "«" two characters on).
inline Marked marked(const QString& pattern)
{
    Marked m;
    for (const QChar c : crlf(pattern)) {
        if (c == u'¦') m.marks << QString::number(m.text.size());
        else if (c == u'«') m.marks << QString::number(m.text.size() + 2);
        else m.text += c;
    }
    return m;
}

inline void setDraft(BuildRig& rig, const Draft& d)
{
    const auto lines = [](const QString& s) { return crlf(s).split(post_test::CRLF); };
    rig.setDraft({crlf(d.title), crlf(d.tags), d.category, lines(d.shortNews), lines(d.fullNews),
                  lines(d.info), lines(d.links), crlf(d.notes)});
}

inline std::string str(const QString& s) { return post_test::visible(s).toStdString(); }
// The section marks of the post, joined by ",".
inline std::string marks(const Form1& f) { return f.ListHK.items().join(u',').toStdString(); }

// Builds the row with the builder and checks the post and its marks against the pattern, the
// description, the links-copy switch and that no box was shown (and what afterFirst checks);
// then builds it again, which must give the same post and marks.
inline void expectViewBuild(BuildRig& rig, int row, const std::function<void(Form1&)>& builder,
                            const QString& post, const QString& label, bool linksCopy,
                            const std::function<void()>& afterFirst = {})
{
    Form1& f = rig.f();
    rig.build(row, builder);
    const Marked expected = marked(post);
    EXPECT_EQ(str(f.Text7.text()), str(expected.text));
    EXPECT_EQ(marks(f), str(expected.marks.join(u',')));
    EXPECT_EQ(str(f.Label1.caption()), str(crlf(label)));
    EXPECT_EQ(f.HotKeys5.enabled(), linksCopy);
    EXPECT_TRUE(rig.platform().boxes.isEmpty());
    if (afterFirst) afterFirst();

    rig.build(row, builder);
    EXPECT_EQ(str(f.Text7.text()), str(expected.text));
    EXPECT_EQ(marks(f), str(expected.marks.join(u',')));
}

} // namespace vardel_test

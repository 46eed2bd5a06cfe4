// Splitting the file information into its main block with the size lines, the rest, and the
// size line.
#include "post/core/BuildRig.h"

#include <gtest/gtest.h>

using namespace post_test;

namespace {

// One split case: view is the site's layout name, info holds the draft's lines, and size is the
// expected sInfoSize, which carries no CRLF.
struct InfoCase {
    const char* name;
    QString view;
    QStringList info;
    QStringList main, rest;   // expected lines, each followed by CR LF
    QString size;
};

void PrintTo(const InfoCase& c, std::ostream* os) { *os << c.name; }

// Every line gets CRLF after it, so {"A", "B"} gives "A\r\nB\r\n", and an empty list gives an
// empty string.
QString linesWithBreaks(const QStringList& lines)
{
    QString s;
    for (const QString& l : lines) s += l + CRLF;
    return s;
}

class FileInfoSplit : public ::testing::TestWithParam<InfoCase> {};

TEST_P(FileInfoSplit, MainRestAndSize)
{
    const InfoCase& c = GetParam();
    BuildRig rig;
    Form1& f = rig.f();
    Site s;
    s.view = c.view;
    rig.addSite(s);
    f.CurrentSiteIndex = 0;
    Draft d;
    d.info = c.info;
    rig.setDraft(d);
    // All three are preset, so the test shows that ComVIDEO overwrites each of them, even with an
    // empty value.
    f.sInfoMain = f.sInfoRest = f.sInfoSize = QStringLiteral("left over");

    post::ComVIDEO(f);
    EXPECT_EQ(f.sInfoMain, linesWithBreaks(c.main));
    EXPECT_EQ(f.sInfoRest, linesWithBreaks(c.rest));
    EXPECT_EQ(f.sInfoSize, c.size);
}

const QString View7 = QStringLiteral("ВИД7");
const QString S = QStringLiteral("Размер: 700 МБ");
const QString T = QStringLiteral("[b]Размер:[/b] 1 ГБ");

// Going by the cases: a line that is empty or holds one blank ends the main block, and a trailing
// empty line adds nothing. A line holding "Размер" or "размер", but not "РАЗМЕР", goes to the main
// block wherever it stands, and the last such line becomes the size. The "Vardel BR" layout does
// no split and no size: it puts "{%br%}" before every line, and gives one such line when there are
// none.
INSTANTIATE_TEST_SUITE_P(
    Cases, FileInfoSplit,
    ::testing::Values(
        InfoCase{"empty", View7, {}, {}, {}, ""},
        InfoCase{"no empty line", View7, {"A", "B"}, {"A", "B"}, {}, ""},
        InfoCase{"only a size line", View7, {S}, {S}, {}, S},
        InfoCase{"size line first", View7, {S, "A", "", "B"}, {S, "A"}, {"B"}, S},
        InfoCase{"size line last of the first block", View7, {"A", S, "", "B"}, {"A", S}, {"B"}, S},
        InfoCase{"size line after the empty line", View7, {"A", "", S, "B"}, {"A", S}, {"B"}, S},
        InfoCase{"single blank is an empty line", View7, {"A", " ", "B", "", "C"}, {"A"}, {"B", "C"}, ""},
        InfoCase{"first line empty", View7, {"", "A", S, "B"}, {S}, {"A", "B"}, S},
        InfoCase{"two size lines", View7, {S, "A", "", T}, {S, "A", T}, {}, T},
        InfoCase{"size words in capitals are ordinary", View7, {"РАЗМЕР 1", "", "размер 2"},
                 {"РАЗМЕР 1", "размер 2"}, {}, "размер 2"},
        InfoCase{"lines of two blanks are ordinary", View7, {"A", "  ", "", "B"}, {"A", "  "}, {"B"}, ""},
        InfoCase{"ends with a line break", View7, {"A", "B", ""}, {"A", "B"}, {}, ""},
        InfoCase{"placeholder template: every line", "Vardel BR", {"A", "", S},
                 {"{%br%}A", "{%br%}", "{%br%}" + S}, {}, ""},
        InfoCase{"placeholder template: empty", "Vardel BR", {}, {"{%br%}"}, {}, ""}));

} // namespace

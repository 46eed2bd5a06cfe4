// The site table's files: DateKP/Baza.kpb and DateKP/BlackBaza.kpb read and written byte for
// byte, the reader's tolerances and errors, and the import of NewBaza.kpb.
#include "SiteFixture.h"

#include "post/core/PostConstants.h"

using namespace sitetest;
using sitebase::ExtraSite;
using sitebase::HomeSite1;
using sitebase::HomeSite2;

namespace {

// Each test gets a new window on a temporary program folder from SiteBaseTest::SetUp. The empty
// subclass only gives these tests their own suite name.
class SiteFilesTest : public SiteBaseTest {};

// Reads a base and a black list, checks what reading puts in the lists, then saves. Both files
// must come back with exactly the bytes they were read from.
TEST_F(SiteFilesTest, BaseWrittenByTheProgramRoundTripsByteForByte)
{
    const QByteArray baza = fixtureBytes(QStringLiteral("baza_written.kpb"));
    // fileText ends the two lines with CR LF plus one more CR LF, and cp1251 gives the bytes.
    // net-takogo.ru matches no row in the base, while igry-mir.org does.
    const QByteArray black = testing_support::cp1251(fileText({QStringLiteral("igry-mir.org"),
                                                               QStringLiteral("net-takogo.ru")}));
    pf.writeBytes(QStringLiteral("DateKP/Baza.kpb"), baza);
    pf.writeBytes(QStringLiteral("DateKP/BlackBaza.kpb"), black);
    // This is the same order that loadBase uses: the table is read first, then the black list. The
    // List7 checks below need both reads to have been done.
    f().Command16.press();
    f().Command22.press();

    // The built-in rows lead, the file's rows follow in file order; the extra site is there.
    ASSERT_EQ(f().List1.items(), (QStringList{"Vardel", "Vardel (ФШ)", HomeSite1, HomeSite2, "kino-portal.ru",
                                              "soft-arhiv.net", "igry-mir.org", ExtraSite}));
    // Index 4 is the first row read from the file, after the four built-in rows at 0 to 3. Its
    // settings item keeps its leading blank, as " 2".
    EXPECT_EQ(f().ListBIG.list(4), QStringLiteral(" 2"));
    // rt::Len counts characters, so row 5's settings value is checked by length alone.
    EXPECT_EQ(rt::Len(f().ListBIG.list(5)), 109);
    // The comment column stores the comment line with its "+++" prefix still on it.
    EXPECT_EQ(f().ListCOMMENT.list(4), QStringLiteral("+++Публиковать только в разделе \"Фильмы\", с постером"));
    // The view chooser offers "-" and the 28 views, not the template views.
    EXPECT_EQ(f().Combo4.items(),
              (QStringList{"-", "ВИД КОНСТРУКТОР",
                           "ВИД1 (Стандарт)", "ВИД1 (Hide)", "ВИД1 (Ссылки слева)", "ВИД1 (Hide Ссылки слева)",
                           "ВИД2 (Стандарт)", "ВИД2 (Hide)", "ВИД2 (Ссылки слева)", "ВИД2 (Hide Ссылки слева)",
                           "ВИД3 (Стандарт)", "ВИД3 (Hide)", "ВИД3 (Ссылки слева)", "ВИД3 (Hide Ссылки слева)",
                           "ВИД4 (Стандарт)", "ВИД4 (Hide)", "ВИД4 (Ссылки слева)", "ВИД4 (Hide Ссылки слева)",
                           "ВИД5", "ВИД6 (Стандарт)", "ВИД6 (Ссылки слева)", "ВИД7", "ВИД8",
                           "ВИД UCOZ1 (Стандарт)", "ВИД UCOZ1 (Ссылки слева)", "ВИД UCOZ2 (Стандарт)",
                           "ВИД UCOZ2 (Центр)", "ВИД UCOZ3", "ВИД UCOZ4"}));
    // The black list keeps a name that matches no row; the working list leaves out its sites.
    EXPECT_EQ(f().List8.items(), (QStringList{"igry-mir.org", "net-takogo.ru"}));
    // igry-mir.org is both a table row and a black-list name, so it is missing from the working
    // list.
    EXPECT_FALSE(f().List7.items().contains(QStringLiteral("igry-mir.org")));

    // Command29 saves the table and the black list. The byte comparison checks everything read,
    // including line ends and encoding.
    f().Command29.press();
    EXPECT_EQ(pf.readBytes(QStringLiteral("DateKP/Baza.kpb")), baza);
    EXPECT_EQ(pf.readBytes(QStringLiteral("DateKP/BlackBaza.kpb")), black);
}

TEST_F(SiteFilesTest, ReaderToleratesHandEditedBaseAndSaveNormalisesIt)
{
    pf.writeBytes(QStringLiteral("DateKP/Baza.kpb"), fixtureBytes(QStringLiteral("baza_tolerant.kpb")));
    f().Command16.press();
    // p.boxes records every message box the fake platform showed, so an empty list means the
    // reader raised no error.
    EXPECT_TRUE(p.boxes.isEmpty());

    // Blank lines between records are skipped; prefixes go (case-sensitively); numbers are
    // stored as the number they begin with; view names and settings as read.
    ASSERT_EQ(f().List1.listCount(), 4 + 7 + 1);
    // Row 4 is the first row after the built-in ones. Blank lines before it in the fixture do not
    // shift the indexes.
    EXPECT_EQ(f().List1.list(4), QStringLiteral("alfa-film.ru"));
    EXPECT_EQ(f().List1.list(5), QStringLiteral("beta-soft.net"));
    EXPECT_EQ(f().List1.list(6), QStringLiteral("gamma.org"));
    // The prefix is kept because removal only matches the exact lower-case form.
    EXPECT_EQ(f().List1.list(7), QStringLiteral("HTTP://www.delta.ru"));
    // Rows 4 and 5 of elements 1 and 3 hold only the leading numbers of what the fixture had
    // there.
    EXPECT_EQ(col(1).mid(4, 2), (QStringList{"2", "0"}));
    EXPECT_EQ(col(3).mid(4, 2), (QStringList{"3", "0"}));
    EXPECT_EQ(col(2).at(6), QStringLiteral("Vardel BR"));
    // Unlike the first test, this settings item has no leading blank, because that is how it was
    // read. Row 5's " abc" keeps its blank in the same way.
    EXPECT_EQ(f().ListBIG.list(4), QStringLiteral("2"));
    EXPECT_EQ(f().ListBIG.list(5), QStringLiteral(" abc"));

    // Template-named rows and the home sites are not written; settings get their blank.
    f().Command29.press();
    // The save is compared with a separate fixture, not with the hand-edited input, because saving
    // normalises the file.
    EXPECT_EQ(pf.readBytes(QStringLiteral("DateKP/Baza.kpb")), fixtureBytes(QStringLiteral("baza_tolerant_saved.kpb")));
}

TEST_F(SiteFilesTest, FreshInstallHoldsTheBuiltInRowsAndItsFilesStayAsTheyAre)
{
    // These are the five data files the package ships. Their bytes are captured before the load so
    // that a save can be checked to leave them unchanged.
    const QStringList files = {"Baza.kpb", "BlackBaza.kpb", "Stat.kpb", "NoFO.kpb", "NoFOlist.kpb"};
    QList<QByteArray> before;
    for (const QString& file : files) before.append(pf.readBytes(QStringLiteral("DateKP/") + file));

    loadBase();
    // Only the built-in rows and the extra site appear, so the packaged base file adds no rows.
    ASSERT_EQ(f().List1.items(),
              (QStringList{"Vardel", "Vardel (ФШ)", HomeSite1, HomeSite2, ExtraSite}));
    // Index 2 is HomeSite1, and its comment holds the warning note.
    EXPECT_EQ(f().ListCOMMENT.list(2), sitebase::SiteWarningNote);
    // Index 3 is HomeSite2, and element 2 holds its view name.
    EXPECT_EQ(col(2).at(3), QStringLiteral("ВИД UCOZ4"));
    EXPECT_TRUE(p.boxes.isEmpty());
    f().Command29.press();
    for (int i = 0; i < files.size(); ++i)
        EXPECT_EQ(pf.readBytes(QStringLiteral("DateKP/") + files[i]), before[i]) << files[i].toStdString();
    // The package's host list is the one a first start makes.
    EXPECT_EQ(pf.readText(QStringLiteral("DateKP/NoFOlist.kpb")), post::DefaultRefusableHosts.join(rt::CrLf) + rt::CrLf);
}

TEST_F(SiteFilesTest, WithoutBaseFileTheSaveWritesOnlyTheExtraSite)
{
    pf.remove(QStringLiteral("DateKP/Baza.kpb"));
    pf.remove(QStringLiteral("DateKP/BlackBaza.kpb"));
    f().Command16.press();
    f().Command22.press();
    // Five rows means the four built-in ones plus the extra site.
    EXPECT_EQ(f().List1.listCount(), 5);
    // With no black list read, the working list is every row of the table.
    EXPECT_EQ(f().List7.items(), f().List1.items());
    EXPECT_EQ(f().List8.listCount(), 0);
    f().Command29.press();
    // Only the extra site is written: a name with six values, then a bare "+++" comment line, then
    // the trailing blank line. The built-in rows are never written.
    EXPECT_EQ(pf.readText(QStringLiteral("DateKP/Baza.kpb")),
              fileText({ExtraSite + QStringLiteral(", 0, ВИД UCOZ1 (Стандарт), 2, 1, 0, 1"), QStringLiteral("+++")}));
    // An empty black list is saved as a single CR LF.
    EXPECT_EQ(pf.readText(QStringLiteral("DateKP/BlackBaza.kpb")), rt::CrLf);
}

TEST_F(SiteFilesTest, BlackListSkipsBlankLinesAndKeepsTheFirstHomeSiteInTheWorkingList)
{
    // The text has a leading blank line, HomeSite1, a blank line, HomeSite2 with a leading space,
    // and HomeSite2 again.
    pf.writeText(QStringLiteral("DateKP/BlackBaza.kpb"),
                 QStringLiteral("\r\n%1\r\n\r\n %2\r\n%2\r\n").arg(HomeSite1, HomeSite2));
    f().Command16.press();
    f().Command22.press();
    // Blank lines are dropped. The spaced name is kept untrimmed, and duplicates are not merged.
    EXPECT_EQ(f().List8.items(), (QStringList{HomeSite1, " " + HomeSite2, HomeSite2}));
    // HomeSite1 stays in the working list even though it is black-listed. HomeSite2 goes because
    // its unspaced entry matches exactly.
    EXPECT_EQ(f().List7.items(), (QStringList{"Vardel", "Vardel (ФШ)", HomeSite1, ExtraSite}));
}

TEST_F(SiteFilesTest, BaseCutShortKeepsTheRowsReadAndIsCopiedAsideBeforeItsFirstRewrite)
{
    const QByteArray cut = fixtureBytes(QStringLiteral("baza_truncated.kpb"));
    pf.writeBytes(QStringLiteral("DateKP/Baza.kpb"), cut);
    f().Command16.press();

    // The read fails partway through, so exactly one critical box is shown, carrying the error
    // number.
    ASSERT_EQ(p.boxes.size(), 1);
    EXPECT_EQ(p.boxes[0].text, QStringLiteral("Произошла ошибка № 9"));
    EXPECT_EQ(p.boxes[0].title, QStringLiteral("Kipora KR v 2.7.1 - Критическая ошибка"));
    EXPECT_EQ(p.boxes[0].icon(), rt::vbCritical);
    // The complete record stays; the cut one and the extra site do not come.
    EXPECT_EQ(f().List1.items(), (QStringList{"Vardel", "Vardel (ФШ)", HomeSite1, HomeSite2, "kino-portal.ru"}));
    // Each of the first five columns keeps exactly the five rows that List1 kept, so rows and
    // columns stay aligned.
    for (int c = 1; c <= 5; ++c) EXPECT_EQ(f().ListBAZA[c].listCount(), 5);

    // Reading alone makes no backup.
    EXPECT_FALSE(pf.exists(QStringLiteral("DateKP/Baza.kpb.bak")));
    f().Command22.press();
    f().Command29.press();
    // The first save after the failed read copies the file it is about to replace, still the cut
    // bytes, to the .bak file.
    EXPECT_EQ(pf.readBytes(QStringLiteral("DateKP/Baza.kpb.bak")), cut);
    // Later saves leave the copy alone.
    pf.writeBytes(QStringLiteral("DateKP/Baza.kpb.bak"), "kept");
    f().Command29.press();
    EXPECT_EQ(pf.readBytes(QStringLiteral("DateKP/Baza.kpb.bak")), QByteArray("kept"));
}

TEST_F(SiteFilesTest, WriteProtectedBaseEndsTheProgramWithTheDamagedFileMessage)
{
    loadBase();
    const QByteArray black = pf.readBytes(QStringLiteral("DateKP/BlackBaza.kpb"));
    // Changing the black list means a completed save would have to rewrite BlackBaza.kpb.
    f().List8.addItem(QStringLiteral("novoe.ru"));
    // Any write to this path now fails on the fake platform.
    p.failingWrites.insert(pf.path(QStringLiteral("DateKP/Baza.kpb")));
    // The fake platform ends the program by throwing ProgramEnded out of the press.
    EXPECT_THROW(f().Command29.press(), platform::ProgramEnded);
    ASSERT_FALSE(p.boxes.isEmpty());
    EXPECT_EQ(p.lastBox().text, QStringLiteral("ВНИМАНИЕ!!!\r\n\r\nФайл: [...\\DateKP\\Baza.kpb]\r\n"
                                               "повреждён или защищён от записи."));
    EXPECT_EQ(p.lastBox().title, QStringLiteral("Kipora KR v 2.7.1 - Критическая ошибка"));
    // The black list is unchanged, so the save stopped before writing it.
    EXPECT_EQ(pf.readBytes(QStringLiteral("DateKP/BlackBaza.kpb")), black);
}

// ---- Import of NewBaza.kpb ---------------------------------------------------------------

class ImportTest : public SiteBaseTest {
protected:
    // Every import test starts from the round-trip base and a one-name black list. Each test then
    // writes its own NewBaza.kpb in the program folder's root.
    void SetUp() override
    {
        SiteBaseTest::SetUp();
        pf.writeBytes(QStringLiteral("DateKP/Baza.kpb"), fixtureBytes(QStringLiteral("baza_written.kpb")));
        pf.writeText(QStringLiteral("DateKP/BlackBaza.kpb"), fileText({QStringLiteral("igry-mir.org")}));
    }
};

TEST_F(ImportTest, ImportsEveryRecordSavesAndDeletesTheFile)
{
    pf.writeBytes(QStringLiteral("NewBaza.kpb"), fixtureBytes(QStringLiteral("newbaza_three.kpb")));
    const QByteArray black = pf.readBytes(QStringLiteral("DateKP/BlackBaza.kpb"));
    const QByteArray nofo = pf.readBytes(QStringLiteral("DateKP/NoFO.kpb"));
    // The button is enabled first so the test can see the import disable it.
    f().Command26.setEnabled(true);
    // Reading the base also imports NewBaza.kpb, then saves the result and deletes that file.
    f().Command16.press();

    ASSERT_EQ(p.boxes.size(), 1);
    EXPECT_EQ(p.boxes[0].text, QStringLiteral("Добавлено новых сайтов:\r\n3"));
    EXPECT_EQ(p.boxes[0].title, QStringLiteral("Kipora KR v 2.7.1"));
    EXPECT_FALSE(pf.exists(QStringLiteral("NewBaza.kpb")));
    EXPECT_FALSE(f().Command26.enabled());
    // Imported rows follow the file's rows, a repeated name included; the settings item is
    // the sixth item, so only a quoted constructor code keeps its blank.
    EXPECT_EQ(f().List1.items().mid(4), (QStringList{"kino-portal.ru", "soft-arhiv.net", "igry-mir.org", ExtraSite,
                                                     "novyi-sait.ru", "kino-portal.ru", "tretiy.net"}));
    // Index 8 is the first imported row, since rows 4 to 7 came from the base. Its sixth item "3"
    // is unquoted and has no blank before it.
    EXPECT_EQ(f().ListBIG.list(8), QStringLiteral("3"));
    // Row 10's quoted constructor code keeps its blank, just like row 5's settings value.
    EXPECT_EQ(f().ListBIG.list(10), f().ListBIG.list(5));
    EXPECT_EQ(f().ListCOMMENT.list(10), QStringLiteral("+++с кодом"));

    const QString saved = pf.readText(QStringLiteral("DateKP/Baza.kpb"));
    // The three imports are written in order, the repeated kino-portal.ru as a second record. The
    // file ends with the trailing blank line.
    EXPECT_TRUE(saved.endsWith(QStringLiteral("novyi-sait.ru, 2, ВИД1 (Стандарт), 1, 2, 0, 3\r\n+++\r\n"
                                              "kino-portal.ru, 0, -, 1, 1, 0, 0\r\n+++\r\n"
                                              "tretiy.net, 0, ВИД КОНСТРУКТОР, 1, 1, 0,") +
                               f().ListBIG.list(5) + QStringLiteral("\r\n+++с кодом\r\n\r\n")));
    // The import rewrites only the base; the black list and NoFO.kpb keep their bytes.
    EXPECT_EQ(pf.readBytes(QStringLiteral("DateKP/BlackBaza.kpb")), black);
    EXPECT_EQ(pf.readBytes(QStringLiteral("DateKP/NoFO.kpb")), nofo);
}

TEST_F(ImportTest, NamesFromOutsideAreCleanedAndUnusableOnesSkipped)
{
    // The second record uses bare LF line ends, while the others use CR LF.
    pf.writeText(QStringLiteral("NewBaza.kpb"),
                 QStringLiteral("https://www.zashchishchen.ru, 0, -, 1, 1, 0, 0\r\n+++\r\n"
                                "https://bez-www.ru, 0, -, 1, 1, 0, 0\n+++\n"
                                "\"s probelom.ru\", 0, -, 1, 1, 0, 0\r\n+++\r\n"
                                "\"s,zapyatoy.ru\", 0, -, 1, 1, 0, 0\r\n+++\r\n"
                                "Var-sait.ru, 0, -, 1, 1, 0, 0\r\n+++\r\n"
                                "ВИДеo.ru, 0, -, 1, 1, 0, 0\r\n+++\r\n"
                                "  normalnyi.ru  , 0, -, 1, 1, 0, 0\r\n+++\r\n"));
    f().Command16.press();
    ASSERT_EQ(p.boxes.size(), 1);
    EXPECT_EQ(p.boxes[0].text, QStringLiteral("Добавлено новых сайтов:\r\n3"));
    EXPECT_EQ(f().List1.items().mid(8), (QStringList{"zashchishchen.ru", "bez-www.ru", "normalnyi.ru"}));
    // Every row in memory is written, so the per-site files stay row for row.
    f().Command29.press();
    // Each written site takes two lines, the record and its comment, plus one final blank line.
    // With 11 rows, 2*(11-4)+1 gives 15 lines.
    EXPECT_EQ(rt::ReadLines(pf.readText(QStringLiteral("DateKP/Baza.kpb"))).size(), 2 * (f().List1.listCount() - 4) + 1);
}

TEST_F(ImportTest, ImportCutShortDropsItsRowsAndKeepsTheFile)
{
    pf.writeText(QStringLiteral("NewBaza.kpb"),
                 QStringLiteral("novyi-sait.ru, 2, ВИД1 (Стандарт), 1, 2, 0, 3\r\n+++\r\nobryv.ru, 0, -"));
    const QByteArray baza = pf.readBytes(QStringLiteral("DateKP/Baza.kpb"));
    f().Command16.press();

    ASSERT_EQ(p.boxes.size(), 1);
    EXPECT_EQ(p.boxes[0].text, QStringLiteral("Произошла ошибка № 13"));
    // The failed import neither deletes NewBaza.kpb nor rewrites the base.
    EXPECT_TRUE(pf.exists(QStringLiteral("NewBaza.kpb")));
    EXPECT_EQ(pf.readBytes(QStringLiteral("DateKP/Baza.kpb")), baza);
    // Even the complete first record is dropped, so the import adds all or nothing.
    EXPECT_FALSE(f().List1.items().contains(QStringLiteral("novyi-sait.ru")));
    // These columns stay the same length as List1, so no partly added row remains.
    for (forms::ListBox* c : {&f().ListBAZA[1], &f().ListBAZA[5], &f().ListBIG, &f().ListCOMMENT})
        EXPECT_EQ(c->listCount(), f().List1.listCount());
    // The load goes on: the extra site is there and the next save holds no half import.
    f().Command29.press();
    // A later save writes no imported row and reproduces the base's earlier bytes.
    EXPECT_EQ(pf.readBytes(QStringLiteral("DateKP/Baza.kpb")), baza);
}

} // namespace

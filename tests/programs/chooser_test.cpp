// The chooser dialog: the file-list text, the file-list mode on the clipboard, choosing a
// program and adding a picture for the button editor, the preview fit and the drive list.
#include "programs/Form4.h"
#include "programs/ProgramsWindow.h"

#include "app/Form3.h"
#include "app/Modes.h"
#include "runtime/Runtime.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <functional>
#include <gtest/gtest.h>

namespace {

using programs::CutExtension;
using programs::FileListText;
using programs_test::Window;

// Gives count names f0000.txt, f0001.txt and so on, padded to four digits, so all names have one
// length and sort in number order.
QStringList numberedNames(int count)
{
    QStringList names;
    for (int i = 0; i < count; ++i) names << QStringLiteral("f%1.txt").arg(i, 4, 10, QChar(u'0'));
    return names;
}

TEST(FileListText, NumbersTakeTheWidthOfTheCount)
{
    struct Case {
        int count;
        int line;   // from 1
        QString starts;
    };
    const Case cases[] = {
        {9, 1, "1. "},      {9, 9, "9. "},       {10, 1, "01. "},      {10, 10, "10. "},
        {100, 1, "001. "},  {100, 42, "042. "},  {100, 100, "100. "},  {1000, 999, "999. "},
        {1000, 1000, "1000. "},
    };
    for (const Case& c : cases) {
        // The text is split on CRLF, the separator FileListText puts between lines. ASSERT_EQ ends
        // the test before lines[c.line - 1] is read from a list that is too short.
        const QStringList lines = FileListText(numberedNames(c.count), true, false).split("\r\n");
        ASSERT_EQ(lines.size(), c.count);
        EXPECT_TRUE(lines[c.line - 1].startsWith(c.starts)) << c.count << " " << lines[c.line - 1].toStdString();
    }
}

// An empty list gives an empty text, and no CRLF follows the last line. Ten names take two-digit
// numbers, and with the third flag set "film.avi" becomes "01. film".
TEST(FileListText, LinesAreJoinedWithoutAClosingLineEnd)
{
    EXPECT_EQ(FileListText({}, true, true), "");
    EXPECT_EQ(FileListText({"a.txt", "b.txt", "c"}, false, false), "a.txt\r\nb.txt\r\nc");
    QStringList ten = {"film.avi", "music.mp3"};
    for (int i = 0; i < 8; ++i) ten << "x";
    EXPECT_TRUE(FileListText(ten, true, true).startsWith("01. film\r\n02. music\r\n"));
}

// Only the last five characters are searched, and the cut starts at their first dot: in
// "archive.tar.gz" they are "ar.gz", which gives "archive.tar"; in "a.b.c" they are the whole
// name, which gives "a"; "xhtml" and "ccess" hold no dot, so those names stay whole.
TEST(FileListText, ExtensionsAreCutFromTheFirstDotOfTheLastFiveCharacters)
{
    const std::pair<QString, QString> cases[] = {
        {"photo.jpeg", "photo"},  {"archive.tar.gz", "archive.tar"}, {"ab.c", "ab"},
        {"README", "README"},     {"notes.xhtml", "notes.xhtml"},    {".htaccess", ".htaccess"},
        {"x.", "x"},              {"a.b.c", "a"},                     {"", ""},
    };
    for (const auto& [name, cut] : cases) EXPECT_EQ(CutExtension(name), cut) << name.toStdString();
}

// Each test gets a new Window and an empty Work folder. The form's sAdressFile points at Work, so
// the chooser opens on the files the test writes there.
class Chooser : public testing::Test {
protected:
    Window w;
    QString folder;

    void SetUp() override
    {
        folder = w.pf.path("Work");
        QDir().mkpath(folder);
        w.f().sAdressFile = folder;
    }
    // Every scripted dialog was shown.
    void TearDown() override { EXPECT_TRUE(w.fake().modalScript().empty()); }
    void file(const QString& name, const QByteArray& bytes = "x") { w.pf.writeBytes("Work/" + name, bytes); }
    void picture(const QString& name, int width, int height)
    {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::white);
        // An ASSERT here leaves only this helper; the test that called it goes on.
        ASSERT_TRUE(image.save(folder + "/" + name));
    }
    // The next modal forms run these actions in turn.
    void script(std::function<void(Form3&)> editor, std::function<void(Form4&)> chooser)
    {
        // The editor's action is queued before the chooser's because the editor opens the chooser.
        // A null editor means the chooser opens straight from the main window.
        if (editor) w.fake().modalScript().push_back([editor](forms::Form& d) { editor(static_cast<Form3&>(d)); });
        w.fake().modalScript().push_back([chooser](forms::Form& d) { chooser(static_cast<Form4&>(d)); });
    }
    QString optionsLine(int n) const
    {
        // Options.kpb is read as CP1251 text and split on CRLF. n counts from 1, and value gives
        // an empty string for a missing line.
        return testing_support::fromCp1251(w.pf.readBytes("DateKP/Options.kpb")).split("\r\n").value(n - 1);
    }
};

TEST_F(Chooser, FileListGoesToTheClipboardAndStoresItsOptions)
{
    for (const char* name : {"music.mp3", "film.avi", "notes.xhtml"}) file(name);
    w.f().sDopOption4_1 = "NO";
    w.f().sDopOption4_2 = "YES";
    script(nullptr, [&](Form4& d) {
        EXPECT_EQ(d.caption(), "Kipora KR v 2.7.1 - Получить список файлов");
        EXPECT_TRUE(d.Text1.visible());
        EXPECT_EQ(d.List1.listCount(), 0);
        EXPECT_EQ(d.Text1.text(), "film\r\nmusic\r\nnotes.xhtml");
        d.Check1.setValue(1);
        EXPECT_EQ(d.Text1.text(), "1. film\r\n2. music\r\n3. notes.xhtml");
        d.Text1.setText("typed\r\ntext");
        d.Pict4Com[1].MouseDown(1, 0, 0, 0);
        EXPECT_FALSE(d.loaded());
    });
    w.f().PictCom2[6].MouseDown(1, 0, 0, 0);
    EXPECT_EQ(w.fake().clipboard, "typed\r\ntext");
    EXPECT_EQ(w.f().sDopOption4_1, "YES");
    EXPECT_EQ(w.f().sDopOption4_2, "YES");
    EXPECT_EQ(w.f().sAdressFile, folder);
    EXPECT_EQ(optionsLine(10), folder);
    EXPECT_EQ(optionsLine(11), "YES");
    // After the dialog closes, the face of PictCom2[6] is expected to match Command5's picture.
    EXPECT_EQ(w.f().PictCom2[6].picture(), w.f().Command5.picture());
}

// "maybe" is neither YES nor NO, so Check1 starts unchecked. Cancel (Pict4Com[0]) then keeps the
// clipboard, both options and sAdressFile, even though Check2 and Dir1 were changed in the dialog.
TEST_F(Chooser, CancelStoresNothingAndUnknownOptionsKeepTheBoxes)
{
    file("a.txt");
    w.f().sAdressFile = folder;
    w.f().sDopOption4_1 = "maybe";
    w.f().sDopOption4_2 = "YES";
    w.fake().clipboard = "before";
    script(nullptr, [&](Form4& d) {
        EXPECT_EQ(d.Check1.value(), 0);
        d.Check2.setValue(0);
        EXPECT_EQ(d.Text1.text(), "a.txt");
        d.Dir1.setPath(w.pf.path("Pict"));
        d.Pict4Com[0].MouseDown(1, 0, 0, 0);
        EXPECT_FALSE(d.loaded());
    });
    w.f().Command5.press();
    EXPECT_EQ(w.fake().clipboard, "before");
    EXPECT_EQ(w.f().sDopOption4_1, "maybe");
    EXPECT_EQ(w.f().sDopOption4_2, "YES");
    EXPECT_EQ(w.f().sAdressFile, folder);
}

// ComProgS[0] opens the editor, and its Pict3Com4[1] opens the chooser in program mode. Choosing
// tool.exe fills the editor: name "tool", the picture shown in Combo7 without its SOFT_ part, and
// the full path in Label9's tooltip. After Command20, slot 0 keeps that path and picture.
TEST_F(Chooser, ChosenProgramBecomesTheEditorsTargetWithAPictureByName)
{
    file("tool.exe");
    for (const char* name : {"SOFT_tool.png", "SOFT_toolbox.jpg"}) w.pf.writeBytes(QString("Pict/") + name, "x");
    script(
        [&](Form3& d) {
            d.Pict3Com4[1].MouseDown(1, 0, 0, 0);
            // The caption keeps the first three characters of the folder, then "..." and the file
            // name.
            EXPECT_EQ(d.Label9.caption(), folder.left(3) + ".../tool.exe");
            EXPECT_EQ(d.Label9.toolTipText(), folder + "/tool.exe");
            EXPECT_EQ(d.Text3.text(), "tool");
            EXPECT_EQ(d.Combo7.text(), "toolbox.jpg");
            EXPECT_EQ(d.Pict3Com4[1].picture(), d.Command16.picture());
            d.Command20.press();
        },
        [&](Form4& d) {
            EXPECT_EQ(d.caption(), "Kipora KR v 2.7.1 - Выбрать программу");
            EXPECT_TRUE(d.Pict4Com[3].visible());
            EXPECT_EQ(d.List1.items(), QStringList{"tool.exe"});
            // Nothing chosen yet: Label1 holds the folder.
            d.Command3.press();
            EXPECT_EQ(w.fake().lastBox().text, "ВНИМАНИЕ!\r\n\r\nПрограмма не выбрана");
            EXPECT_EQ(w.fake().lastBox().title, "Ошибка");
            EXPECT_EQ(w.fake().lastBox().icon(), rt::vbCritical);
            // Only ".exe" and ".EXE" count.
            d.List1.addItem("Setup.Exe");
            d.List1.setText("Setup.Exe");
            d.Command3.press();
            EXPECT_EQ(w.fake().boxes.size(), 2);
            EXPECT_TRUE(d.loaded());
            d.List1.setText("tool.exe");
            d.Pict4Com[1].MouseDown(1, 0, 0, 0);
            EXPECT_FALSE(d.loaded());
        });
    w.f().ComProgS[0].press();
    EXPECT_EQ(w.f().ComProgS[0].toolTipText(), folder + "/tool.exe");
    EXPECT_EQ(w.f().CheckProg[0].caption(), "SOFT_toolbox.jpg");
    EXPECT_EQ(w.f().sAdressFile, folder);
    EXPECT_EQ(w.f().sDopOption4_1, "NO");   // the file-list options stay
}

// A program is a file the user may run, or one named ".exe" / ".EXE"; a plain data file,
// even one without an extension, is none.
TEST_F(Chooser, ProgramsAreExecutableFilesOrExeFiles)
{
    const auto exec = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser | QFile::WriteUser
                    | QFile::ExeUser;
    for (const char* name : {"notes", "readme.txt", "tool.exe", "OLD.EXE", "Setup.Exe", "viewer", "run.sh"}) file(name);
    ASSERT_TRUE(QFile::setPermissions(folder + "/viewer", exec));
    ASSERT_TRUE(QFile::setPermissions(folder + "/run.sh", exec));
    QDir().mkpath(folder + "/bin");   // a folder may be entered, never run
    for (const char* name : {"SOFT_view.png", "SOFT_viewer.jpg", "SOFT_other.png"})
        w.pf.writeBytes(QString("Pict/") + name, "x");
    script(
        [&](Form3& d) {
            d.Pict3Com4[1].MouseDown(1, 0, 0, 0);
            EXPECT_EQ(d.Label9.toolTipText(), folder + "/viewer");
            EXPECT_EQ(d.Text3.text(), "viewer");
            EXPECT_EQ(d.Combo7.text(), "viewer.jpg");
            d.Command20.press();
        },
        [&](Form4& d) {
            // The list holds only runnable names, sorted: the two executable files and the two
            // with a counted ending. "notes", "readme.txt", "Setup.Exe" and the folder bin are
            // left out.
            EXPECT_EQ(d.List1.items(), (QStringList{"OLD.EXE", "run.sh", "tool.exe", "viewer"}));
            // A name typed into the list that is not a program gets the same refusal, however it
            // got there.
            for (const char* refused : {"notes", "Setup.Exe"}) {
                d.List1.addItem(refused);
                d.List1.setText(refused);
                d.Command3.press();
                EXPECT_EQ(w.fake().lastBox().text, "ВНИМАНИЕ!\r\n\r\nПрограмма не выбрана") << refused;
                EXPECT_TRUE(d.loaded());
            }
            EXPECT_EQ(w.fake().boxes.size(), 2);
            d.List1.setText("viewer");
            d.Pict4Com[1].MouseDown(1, 0, 0, 0);
            EXPECT_FALSE(d.loaded());
        });
    w.f().ComProgS[0].press();
    EXPECT_EQ(w.f().ComProgS[0].toolTipText(), folder + "/viewer");
    EXPECT_EQ(w.f().CheckProg[0].caption(), "SOFT_viewer.jpg");

    // The slot now starts the program.
    w.f().ComProg[0].press();
    // started records each program the fake platform was asked to run.
    ASSERT_EQ(w.fake().started.size(), 1);
    EXPECT_EQ(w.fake().started.front().program, folder + "/viewer");
}

// Slot 25 opens the editor in add-picture mode. A picked file is copied into Pict with the FO_
// prefix, unless its name already starts with FO_. Combo7 gains the new name without its
// three-letter prefix, but its selection stays on "(Нет)". A press with nothing picked gives the
// "not chosen" box first.
TEST_F(Chooser, AddedPicturesAreCopiedUnderTheSlotsPrefixInsideThePictureFolder)
{
    picture("site.bmp", 10, 10);
    picture("FO_x.jpg", 10, 10);
    file("notes.txt");
    // chosen and expectedName are captured by reference in the scripted actions. These run inside
    // ComProgS[25].press, before add returns, so the references are still live.
    auto add = [&](const QString& chosen, const QString& expectedName) {
        script(
            [&](Form3& d) {
                d.Pict3Com4[3].MouseDown(1, 0, 0, 0);
                EXPECT_TRUE(d.Combo7.items().contains(expectedName.mid(3)));
                EXPECT_EQ(d.Combo7.text(), "(Нет)");   // the selection stays
                EXPECT_EQ(d.Pict3Com4[3].picture(), d.Command18.picture());
            },
            [&](Form4& d) {
                EXPECT_EQ(d.caption(), "Kipora KR v 2.7.1 - Добавить картинку");
                EXPECT_EQ(d.width(), 11745);
                EXPECT_EQ(d.List1.items(), QStringList({"FO_x.jpg", "site.bmp"}));
                d.Command3.press();
                EXPECT_EQ(w.fake().lastBox().text, "ВНИМАНИЕ!\r\n\r\nКартинка не выбрана");
                d.List1.setText(chosen);
                EXPECT_EQ(d.Label2.caption(), "Рекомендуемый размер: 140 x 50");
                d.Command3.press();
            });
        w.f().ComProgS[25].press();
        EXPECT_TRUE(w.pf.exists("Pict/" + expectedName)) << expectedName.toStdString();
    };
    add("site.bmp", "FO_site.bmp");
    add("FO_x.jpg", "FO_x.jpg");
}

// A typed name with ".." is refused with an error box, and the dialog stays open until Command1.
// No file appears above the program folder or under a FO_ name that holds the path, and
// sAdressFile still names Work.
TEST_F(Chooser, AChosenNameCannotLeaveThePictureFolder)
{
    picture("evil.jpg", 10, 10);
    QDir().mkpath(folder + "/sub");
    script([&](Form3& d) { d.Command18.press(); },
           [&](Form4& d) {
               d.Dir1.setPath(folder + "/sub");
               d.List1.addItem("../evil.jpg");
               d.List1.setText("../evil.jpg");
               d.Command3.press();
               EXPECT_TRUE(d.loaded());
               EXPECT_EQ(w.fake().lastBox().title, "Kipora KR v 2.7.1 - Ошибка");
               d.Command1.press();
           });
    w.f().ComProgS[25].press();
    EXPECT_FALSE(w.pf.exists("evil.jpg"));
    EXPECT_FALSE(w.pf.exists("FO_../evil.jpg"));
    EXPECT_EQ(w.f().sAdressFile, folder);
}

// A 50 x 50 picture is shown at 750 x 750, and 50 x 50 is the recommended size. The 100 x 300 one,
// 1500 x 4500 in these units, is scaled to height 3830, so its width is 1500 * 3830 / 4500, about
// 1276.7.
TEST_F(Chooser, PreviewShowsSmallPicturesAsTheyAreAndScalesTallOnes)
{
    picture("small.bmp", 50, 50);
    picture("tall.bmp", 100, 300);
    script([&](Form3& d) { d.Command18.press(); },
           [&](Form4& d) {
               d.List1.setText("small.bmp");
               EXPECT_TRUE(d.Image1.visible());
               EXPECT_EQ(d.Image1.width(), 750);
               EXPECT_EQ(d.Image1.height(), 750);
               EXPECT_NEAR(d.Image1.left(), 1497.5, 0.5);
               EXPECT_EQ(d.Image1.top(), 1765);
               EXPECT_EQ(d.Label2.caption(), "Рекомендуемый размер: 50 x 50");
               d.List1.setText("tall.bmp");
               EXPECT_EQ(d.Image1.height(), 3830);
               EXPECT_NEAR(d.Image1.width(), 1500.0 * 3830 / 4500, 0.5);
               EXPECT_EQ(d.Image1.top(), 225);
               d.Command1.press();
           });
    w.f().ComProgS[0].press();
}

// "Q:" cannot be read: a box says the drive is empty, the folder list hides and its path stays on
// Work. Choosing "/" shows the list again at "/".
TEST_F(Chooser, AnUnreadableDriveHidesTheFolderList)
{
    file("a.txt");
    script(nullptr, [&](Form4& d) {
        d.Drive1.setDrive("Q:");
        EXPECT_EQ(w.fake().lastBox().text, "Диск Q:/ пуст");
        EXPECT_EQ(w.fake().lastBox().title, "Kipora KR v 2.7.1");
        EXPECT_FALSE(d.Dir1.visible());
        EXPECT_EQ(d.Dir1.path(), folder);
        d.Drive1.setDrive("/");
        EXPECT_TRUE(d.Dir1.visible());
        EXPECT_EQ(d.Dir1.path(), "/");
        d.Command1.press();
    });
    w.f().Command5.press();
}

// Pict4Com[3] asks the fake platform to open the programs page. The dialog stays loaded, and the
// button's face becomes Command2's picture.
TEST_F(Chooser, DownloadButtonOpensTheProgramsPageAndKeepsTheDialog)
{
    script([&](Form3& d) { d.Command16.press(); },
           [&](Form4& d) {
               d.Pict4Com[3].MouseDown(1, 0, 0, 0);
               EXPECT_TRUE(d.loaded());
               EXPECT_EQ(d.Pict4Com[3].picture(), d.Command2.picture());
               d.Command1.press();
           });
    w.f().ComProgS[0].press();
    // opened lists each page the fake was asked to open: exactly one here.
    EXPECT_EQ(w.fake().opened, QStringList{app::ProgramSitePage("/load/18-1-0-73")});
}

} // namespace

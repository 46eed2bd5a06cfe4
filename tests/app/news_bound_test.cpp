// A news typed past the size a news file may have to be read back (16 MiB): every way out of
// the editor tells the user at once, writes nothing, and leaves the news in the editor, listed
// and readable; the title bar's close asks, and the end of the session leaves the file as it was.
#include "AppTestSupport.h"

#include "app/Faces.h"
#include "app/Modes.h"
#include "app/Options.h"
#include "app/Shell.h"
#include "news/NewsRecord.h"
#include "news/NewsStore.h"
#include "platform/Platform.h"
#include "runtime/Runtime.h"

#include <QFile>
#include <QFileInfo>
#include <functional>
#include <gtest/gtest.h>
#include <malloc.h>

namespace {

using app_test::Window;

constexpr qint64 Bound = platform::Platform::MaxReadBytes;
const QString NewsFile = QStringLiteral("MyNews/0001.txt");

// Each text of a news at the bound takes 32 MiB, which the C library maps afresh for every
// copy and returns at once: the system then clears a new 32 MiB at each copy, a third of what
// these tests cost. Kept in the heap instead, freed memory is taken again as it is.
[[maybe_unused]] const bool HeapKept = [] {
    ::mallopt(M_MMAP_MAX, 0);
    ::mallopt(M_TRIM_THRESHOLD, 512 << 20);
    return true;
}();

// The bytes of a news file of exactly size bytes: a short news and a full news of many lines
// that fills the rest.
QByteArray newsOfSize(qint64 size)
{
    news::NewsFields fields;
    fields.title = QStringLiteral("Большая новость");
    fields.category = QStringLiteral("Игры");
    fields.shortNews = QStringLiteral("Кратко");
    const qint64 rest = size - news::BuildNewsRecord(fields).size() - 2;
    const QString line = QString(98, u'ж') + QStringLiteral("\r\n");
    QString full;
    full.reserve(rest);
    while (full.size() + line.size() <= rest) full += line;
    full += QString(rest - full.size(), u'ы');
    fields.fullNews = full;
    return testing_support::cp1251(news::BuildNewsRecord(fields) + QStringLiteral("\r\n"));
}

// Writes that news file, made once for all the tests of this build (each test runs in a
// process of its own).
void writeNewsOfSize(const testing_support::ProgramFolder& pf, qint64 size)
{
    const QString made = testing_support::madeOnce(QStringLiteral("news-%1.txt").arg(size), [size] { return newsOfSize(size); });
    ASSERT_FALSE(made.isEmpty());
    ASSERT_TRUE(QFile::copy(made, pf.path(NewsFile)));
    ASSERT_EQ(QFileInfo(pf.path(NewsFile)).size(), size);
}

// Started on a folder whose one news is size bytes: that news is loaded, the editor shown.
struct BigNews : Window {
    explicit BigNews(qint64 size)
    {
        writeNewsOfSize(pf, size);
        start();
        app::PictCom_MouseDown(f, 1);
        bytes = pf.readBytes(NewsFile);
        categories = pf.readBytes(QStringLiteral("MyNews/NewsCategory.kph"));
        fake().boxes.clear();
    }
    // What the user types at the end of the short news.
    void type(const QString& text) { f.Text2.setText(f.Text2.text() + text); }
    bool fileAsBefore() const { return pf.readBytes(NewsFile) == bytes; }
    QByteArray bytes, categories;
};

// The box of a refused save: the file, its size beside the bound, nothing lost (closing: at the
// end of the session, after which the program closes, the typed text lost).
void expectRefusal(const Window& w, const platform::RecordedBox& box, bool closing = false)
{
    EXPECT_TRUE(box.text.startsWith(QStringLiteral("Новость не сохранена: её файл\r\n\r\n") + w.pf.path(NewsFile)))
        << box.text.left(300).toStdString();
    EXPECT_TRUE(box.text.contains(QStringLiteral("занял бы 16,1 МБ, а файл новости не может быть больше 16 МБ")))
        << box.text.left(300).toStdString();
    EXPECT_EQ(box.text.contains(QStringLiteral("всё набранное осталось в редакторе")), !closing) << box.text.toStdString();
    EXPECT_EQ(box.text.endsWith(QStringLiteral("Файл оставлен как был. Программа закрывается: набранное после его "
                                               "последнего сохранения не сохранено.")),
              closing)
        << box.text.toStdString();
    EXPECT_EQ(box.icon(), rt::vbExclamation);
}

struct WayOut {
    const char* name;
    std::function<void(Form1&)> act;
    forms::Frame Form1::*page;   // the page shown once the news is saved
};

void PrintTo(const WayOut& c, std::ostream* os) { *os << c.name; }

const WayOut WaysOut[] = {
    {"НОВОСТИ", [](Form1& f) { app::PictCom_MouseDown(f, 0); }, &Form1::Frame10},
    {"ШАБЛОНЫ", [](Form1& f) { app::PictCom_MouseDown(f, 2); }, &Form1::Frame7},
    {"ПРОГРАММЫ", [](Form1& f) { app::PictCom_MouseDown(f, 3); }, &Form1::Frame5},
    {"menu МОИ НОВОСТИ", [](Form1& f) { f.Edit_MyNews.Click(); }, &Form1::Frame10},
    {"editor tab", [](Form1& f) { (f.Option4.value() ? f.Option3 : f.Option4).setValue(true); }, &Form1::FrameNews},
};

class WayOutOfTheEditor : public testing::TestWithParam<WayOut> {};

} // namespace

TEST_P(WayOutOfTheEditor, RefusesTheSaveAtOnceKeepsTheTextAndSavesOnceShortened)
{
    BigNews w(Bound - 1);
    Form1& f = w.f;
    w.type(QStringLiteral("ab"));
    const QString typed = f.Text2.text();

    GetParam().act(f);
    ASSERT_EQ(w.fake().boxes.size(), 1) << app_test::boxesShown(w.fake());
    expectRefusal(w, w.fake().boxes[0]);
    EXPECT_TRUE(w.fileAsBefore());
    EXPECT_EQ(w.pf.readBytes(QStringLiteral("MyNews/NewsCategory.kph")), w.categories);
    // Still in the editor, with every letter typed, the news listed and current.
    EXPECT_TRUE(f.Option1.value());
    EXPECT_TRUE(f.FrameNews.visible());
    EXPECT_FALSE(f.Frame10.visible());
    EXPECT_EQ(f.Text2.text(), typed);
    EXPECT_EQ(f.File1.items(), QStringList{QStringLiteral("0001.txt")});
    EXPECT_EQ(f.CurrentNewsFile, QStringLiteral("0001.txt"));
    EXPECT_EQ(f.PictCom[1].picture(), app::PressedFace(f.Option1));
    // The editor differs from the file: its revert button stays usable.
    EXPECT_NE(f.PictCom2[20].picture(), app::DisabledFace(f, f.PictCom2, 20));

    // One letter fewer and the news is saved: its file is as large as a read takes.
    f.Text2.setText(typed.chopped(1));
    w.fake().boxes.clear();
    GetParam().act(f);
    EXPECT_TRUE((f.*GetParam().page).visible());
    EXPECT_EQ(w.pf.readBytes(NewsFile).size(), Bound);
    EXPECT_TRUE(w.pf.readBytes(NewsFile).contains(testing_support::cp1251(QStringLiteral("\r\nКраткоa\r\n"))));
    EXPECT_EQ(f.File1.items(), QStringList{QStringLiteral("0001.txt")});
    EXPECT_EQ(w.pf.readText(QStringLiteral("MyNews/NewsCategory.kph")), QStringLiteral("Игры\r\n\r\n"));
    for (const auto& box : w.fake().boxes) EXPECT_FALSE(box.text.contains(QStringLiteral("не сохранена")));
}

INSTANTIATE_TEST_SUITE_P(NewsSizeBound, WayOutOfTheEditor, testing::ValuesIn(WaysOut),
                         [](const testing::TestParamInfo<WayOut>& info) { return std::to_string(info.index); });

// The file of a news saved at the bound is read back whole: the save never writes what the
// list and the load refuse.
TEST(NewsSizeBound, ANewsSavedAtTheBoundIsListedAndReadBack)
{
    BigNews w(Bound - 1);
    Form1& f = w.f;
    const QString full = f.Text3.text();
    w.type(QStringLiteral("a"));
    app::PictCom_MouseDown(f, 0);
    EXPECT_TRUE(f.Frame10.visible()) << app_test::boxesShown(w.fake());
    EXPECT_EQ(w.pf.readBytes(NewsFile).size(), Bound);
    EXPECT_EQ(f.File1.items(), QStringList{QStringLiteral("0001.txt")});
    f.LastLoadedRow = -1;
    f.Text2.setText(QString());
    f.Text3.setText(QString());
    f.List6.setListIndex(0);
    EXPECT_FALSE(f.NewsLoadFailed);
    EXPECT_EQ(f.Text2.text(), QStringLiteral("Краткоa"));
    EXPECT_EQ(f.Text3.text(), full);
    EXPECT_TRUE(w.fake().boxes.isEmpty()) << app_test::boxesShown(w.fake());
}

// The exit command: the refusal, then the question the title bar's close asks, with going back
// as the default; "Нет" keeps the program and the news, "Да" leaves with the file as it was.
TEST(NewsSizeBound, TheExitCommandTellsThenAsksWhetherToLeaveTheNewsBehind)
{
    BigNews w(Bound - 1);
    Form1& f = w.f;
    w.type(QStringLiteral("ab"));
    w.fake().answers = {rt::vbOK, rt::vbNo};
    app::PictCom_MouseDown(f, 7);
    ASSERT_EQ(w.fake().boxes.size(), 2) << app_test::boxesShown(w.fake());
    expectRefusal(w, w.fake().boxes[0]);
    EXPECT_EQ(w.fake().boxes[1].text, QStringLiteral("Закрыть программу без сохранения новости?"));
    EXPECT_EQ(w.fake().boxes[1].buttons(), rt::vbYesNo);
    EXPECT_EQ(w.fake().boxes[1].style & rt::vbDefaultButton2, rt::vbDefaultButton2);   // Enter goes back too
    EXPECT_FALSE(w.fake().programEnded());
    EXPECT_TRUE(f.Text2.text().endsWith(QStringLiteral("ab")));
    EXPECT_TRUE(w.fileAsBefore());

    w.fake().boxes.clear();
    w.fake().answers = {rt::vbOK, rt::vbYes};
    EXPECT_THROW(app::PictCom_MouseDown(f, 7), platform::ProgramEnded);
    EXPECT_EQ(w.fake().boxes.size(), 2) << app_test::boxesShown(w.fake());
    EXPECT_TRUE(w.fileAsBefore());
}

// The title bar's close asks whether to leave the news behind: "Нет" (or Escape) goes back to
// it, "Да" ends the program with the file as it was. One box each time.
TEST(NewsSizeBound, TheTitleBarCloseAsksBeforeLeavingTheNewsBehind)
{
    BigNews w(Bound - 1);
    Form1& f = w.f;
    w.type(QStringLiteral("ab"));
    w.fake().answers = {rt::vbNo};
    f.userClosed();
    ASSERT_EQ(w.fake().boxes.size(), 1) << app_test::boxesShown(w.fake());
    expectRefusal(w, w.fake().boxes[0]);
    EXPECT_TRUE(w.fake().boxes[0].text.endsWith(QStringLiteral("\r\n\r\nЗакрыть программу без сохранения новости?")));
    EXPECT_EQ(w.fake().boxes[0].buttons(), rt::vbYesNo);
    EXPECT_EQ(w.fake().boxes[0].style & rt::vbDefaultButton2, rt::vbDefaultButton2);   // Enter goes back too
    EXPECT_TRUE(f.loaded());
    EXPECT_FALSE(w.fake().programEnded());
    EXPECT_TRUE(f.Text2.text().endsWith(QStringLiteral("ab")));

    w.fake().boxes.clear();
    w.fake().answers = {rt::vbYes};
    EXPECT_THROW(f.userClosed(), platform::ProgramEnded);
    EXPECT_EQ(w.fake().boxes.size(), 1) << app_test::boxesShown(w.fake());
    EXPECT_TRUE(w.fileAsBefore());
}

// A news within the bound closes as before: saved, no question.
TEST(NewsSizeBound, TheTitleBarCloseOfANewsWithinTheBoundSavesWithoutAsking)
{
    BigNews w(Bound - 1);
    w.type(QStringLiteral("a"));
    EXPECT_THROW(w.f.userClosed(), platform::ProgramEnded);
    EXPECT_TRUE(w.fake().boxes.isEmpty()) << app_test::boxesShown(w.fake());
    EXPECT_EQ(w.pf.readBytes(NewsFile).size(), Bound);
}

// An end for a file that cannot be written (the options), with the news grown too large for its
// file: the save's refusal, then the end's message as the exit's question; "Нет", its default,
// goes on with the text in the editor, the news file as it was and the options kept for their
// file.
TEST(NewsSizeBound, AnEndForAFileAsksBeforeItDropsANewsTooLargeToSave)
{
    BigNews w(Bound - 1);
    w.type(QStringLiteral("ab"));
    w.fake().failingWrites = {w.pf.path(QStringLiteral("DateKP/Options.kpb"))};
    w.fake().answers = {rt::vbOK, rt::vbNo};
    EXPECT_NO_THROW(app::ComSaveOptions(w.f));
    EXPECT_FALSE(w.fake().programEnded());
    ASSERT_EQ(w.fake().boxes.size(), 2) << app_test::boxesShown(w.fake());
    expectRefusal(w, w.fake().boxes[0]);
    EXPECT_EQ(w.fake().boxes[1].text,
              QStringLiteral("ВНИМАНИЕ!!!\r\n\r\nФайл: [...DateKP\\Options.kpb]\r\nповреждён или защищён от записи.\r\n\r\n"
                             "Если программа продолжит работу, она запишет изменение в этот файл, как только его удастся "
                             "записать (не позже выхода).\r\n\r\nЗакрыть программу без сохранения новости?"));
    EXPECT_TRUE(w.f.PendingFiles.contains(w.pf.path(QStringLiteral("DateKP/Options.kpb"))));
    EXPECT_EQ(w.fake().boxes[1].style, rt::vbYesNo + rt::vbExclamation + rt::vbDefaultButton2);
    EXPECT_TRUE(w.fileAsBefore());
    EXPECT_TRUE(w.f.Text2.text().endsWith(QStringLiteral("ab")));
}

// The end of the session runs the close itself: the refusal is told (the real platform logs it,
// since nobody is there) as what it is then, the program closing without the text typed; the
// program ends with a failure status, the file stays readable.
TEST(NewsSizeBound, TheSessionsEndLeavesTheFileAsItWasAndSaysSo)
{
    BigNews w(Bound - 1);
    w.type(QStringLiteral("ab"));
    EXPECT_THROW(app::EndWithSession(w.f), platform::ProgramEnded);
    ASSERT_EQ(w.fake().boxes.size(), 1) << app_test::boxesShown(w.fake());
    expectRefusal(w, w.fake().boxes[0], true);
    EXPECT_TRUE(w.fileAsBefore());
    EXPECT_EQ(w.fake().exitStatus(), 1);
}

// The real program on the real Qt view (offscreen) and the C library's own allocator, set up
// as the program's main sets it (large freed blocks kept): a news of megabytes, typed into,
// then left for a small one, from the editor's full news or from its short news. Once the program has been idle a while, the heap the large news used is
// no longer resident: the C library's own trim finds next to nothing left to hand back.
#include "app/Form1.h"
#include "app/Modes.h"
#include "news/NewsRecord.h"
#include "platform/Memory.h"
#include "platform/QtPlatform.h"
#include "runtime/Runtime.h"
#include "support/TestSupport.h"
#include "view/QtHost.h"

#include "view/ViewTestSupport.h"

#include <QFile>
#include <QPlainTextEdit>
#include <gtest/gtest.h>
#include <optional>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

// The program's own platform in the copied program folder; a message box is noted and answered
// with its first button, and no browser or other program is started.
class HeapPlatform : public platform::QtPlatform {
public:
    QString folder;
    QStringList messages;
    QString programFolder() override { return folder; }
    int msgBox(const QString& text, int style, const QString& title) override
    {
        messages << title + QStringLiteral(": ") + text;
        return (style & 7) == rt::vbYesNo ? rt::vbYes : rt::vbOK;
    }
    bool openPage(const QString&, std::function<void()>) override { return true; }
    bool startProgram(const QString&, const QStringList&) override { return true; }
};

// This process's resident size in kB (/proc/self/status), -1 when it cannot be read.
[[maybe_unused]] long residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

constexpr qsizetype LargeChars = qsizetype(4) << 20;

[[maybe_unused]] void writeLargeNews(const testing_support::ProgramFolder& pf)
{
    const QString line = QStringLiteral("Строка полной новости: описание, особенности и требования.\r\n");
    news::NewsFields fields;
    fields.title = QStringLiteral("Большая новость");
    fields.category = QStringLiteral("Игры");
    fields.shortNews = QStringLiteral("Кратко");
    fields.fullNews.reserve(LargeChars + line.size());
    while (fields.fullNews.size() < LargeChars) fields.fullNews += line;
    pf.writeText(QStringLiteral("MyNews/0001.txt"), news::BuildNewsRecord(fields) + QStringLiteral("\r\n"));
    fields.title = QStringLiteral("Маленькая");
    fields.fullNews = line;
    pf.writeText(QStringLiteral("MyNews/0002.txt"), news::BuildNewsRecord(fields) + QStringLiteral("\r\n"));
}

// The program on a folder of the large news and the small one, its allocator set as the
// program's main sets it (large freed blocks kept), started and shown on the real view.
struct KeptLargeBlocks {
    KeptLargeBlocks()
    {
        platform::QtPlatform::keepLargeBlocks();
        view_test::app();
    }
};

struct HeapProgram : KeptLargeBlocks {
    HeapProgram()
    {
        writeLargeNews(pf);
        platform.folder = pf.path();
        forms::setFormHost(platform, &host);
        Form1& f = form.emplace(platform);
        host.guard(f, [&f] { if (f.Load) f.Load(); });
        if (!host.ended()) host.guard(f, [&f] { f.show(); });
    }
    ~HeapProgram()
    {
        form.reset();
        view_test::settle();
    }
    std::string messages() const { return platform.messages.join("\n").toStdString(); }

    testing_support::ProgramFolder pf;
    HeapPlatform platform;
    view::QtHost host{platform};
    std::optional<Form1> form;
};

// The editor's tab the large news is left from: its full news (shown), or its short news (the
// full news' box hidden, which lets go of the large text only once it is shown again).
class LeftNewsHeap : public testing::TestWithParam<bool> {};

} // namespace

TEST_P(LeftNewsHeap, ALargeNewsLeftForASmallOneLeavesNoFreeHeapResident)
{
#if !defined(__GLIBC__) || defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the heap here is not the C library's own";
#else
    const bool fromShortNews = GetParam();
    HeapProgram p;
    ASSERT_FALSE(p.host.ended()) << p.messages();
    view::QtHost& host = p.host;
    HeapPlatform& platform = p.platform;
    Form1& f = *p.form;
    {
        // The large news chosen in the news list, its full news in the editor.
        host.guard(f, [&f] { f.List6.setListIndex(int(f.File1.items().indexOf(QStringLiteral("0001.txt")))); });
        host.guard(f, [&f] { app::PictCom_MouseDown(f, 1); });
        host.guard(f, [&f] { f.Option4.setValue(true); });
        ASSERT_GE(f.Text3.length(), LargeChars) << platform.messages.join("\n").toStdString();
        auto* edit = qobject_cast<QPlainTextEdit*>(host.widget(f.Text3));
        ASSERT_NE(edit, nullptr);
        // A few letters typed in the middle of it.
        edit->setFocus();
        QTextCursor middle = edit->textCursor();
        middle.setPosition(edit->document()->characterCount() / 2);
        edit->setTextCursor(middle);
        view_test::type(edit, QStringLiteral("abc"));
        view_test::settle();
        ASSERT_GE(f.Text3.length(), LargeChars + 3);
        if (fromShortNews) {
            host.guard(f, [&f] { f.Option3.setValue(true); });
            view_test::settle();
        }

        const int given = platform::freeHeapGiveBacks();
        // The news list, the small news chosen there, back in the editor: one click after
        // another, the program idle between them (the editor, hidden while the small news is
        // chosen, lets go of the large one only when it is shown again).
        host.guard(f, [&f] { app::PictCom_MouseDown(f, 0); });
        view_test::settle();
        host.guard(f, [&f] { f.List6.setListIndex(int(f.File1.items().indexOf(QStringLiteral("0002.txt")))); });
        view_test::settle();
        host.guard(f, [&f] { app::PictCom_MouseDown(f, 1); });
        if (fromShortNews) {
            view_test::settle();
            host.guard(f, [&f] { f.Option4.setValue(true); });
        }
        ASSERT_LT(f.Text3.length(), 1000) << platform.messages.join("\n").toStdString();
        ASSERT_LT(edit->document()->characterCount(), 1000);
        // The program left idle: the heap goes back once it has been idle a while.
        ASSERT_TRUE(view_test::waitFor([given] { return platform::freeHeapGiveBacks() > given; }));

        const long resident = residentKb();
        ::malloc_trim(0);
        const long left = resident - residentKb();
        EXPECT_LT(left, 4096) << "kB of free heap still resident, of " << resident;
        EXPECT_TRUE(platform.messages.isEmpty()) << platform.messages.join("\n").toStdString();
    }
#endif
}

INSTANTIATE_TEST_SUITE_P(LeftNewsHeap, LeftNewsHeap, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "FromTheShortNews" : "FromTheFullNews");
                         });

namespace {

// The heap this process has in use, in bytes: its blocks on the heap and those mapped alone.
[[maybe_unused]] long long heapInUse()
{
#ifdef __GLIBC__
    const struct mallinfo2 info = ::mallinfo2();
    return (long long)(info.uordblks + info.hblkhd);
#else
    return -1;
#endif
}

// The large news' post laid out in "ШАБЛОНЫ", then the small news picked in the news list: the
// templates shown again at once (before the heap is given back), or only after it.
class LeftNewsPostHeap : public testing::TestWithParam<bool> {};

} // namespace

TEST_P(LeftNewsPostHeap, ThePostOfALargeNewsLeftGoesWithItsHeap)
{
#if !defined(__GLIBC__) || defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the heap here is not the C library's own";
#else
    const bool templatesAtOnce = GetParam();
    HeapProgram p;
    ASSERT_FALSE(p.host.ended()) << p.messages();
    view::QtHost& host = p.host;
    HeapPlatform& platform = p.platform;
    Form1& f = *p.form;
    {
        auto pick = [&](const char* file) {
            host.guard(f, [&f] { app::PictCom_MouseDown(f, 0); });
            view_test::settle();
            host.guard(f, [&] { f.List6.setListIndex(int(f.File1.items().indexOf(QString::fromLatin1(file)))); });
            view_test::settle();
        };
        auto templates = [&] {
            host.guard(f, [&f] { app::PictCom_MouseDown(f, 2); });
            view_test::settle();
        };
        auto* post = qobject_cast<QPlainTextEdit*>(host.widget(f.Text7));
        ASSERT_NE(post, nullptr);
        // What the program holds with the small news' post shown, then the heap given back.
        pick("0002.txt");
        templates();
        ASSERT_TRUE(f.Frame7.visible()) << platform.messages.join("\n").toStdString();
        pick("0002.txt");
        platform::giveBackFreeHeap();
        const long long small = heapInUse();

        pick("0001.txt");
        templates();
        ASSERT_GE(post->document()->characterCount(), LargeChars) << platform.messages.join("\n").toStdString();
        const int given = platform::freeHeapGiveBacks();
        pick("0002.txt");
        ASSERT_LT(f.Text7.length(), 1000);
        if (templatesAtOnce) {
            // The small news' post, not the large one's the page kept while hidden.
            templates();
            EXPECT_TRUE(post->toPlainText().contains(QStringLiteral("Маленькая")));
            EXPECT_LT(post->document()->characterCount(), 10000);
            pick("0002.txt");
        }
        ASSERT_TRUE(view_test::waitFor([given] { return platform::freeHeapGiveBacks() > given; }));
        EXPECT_LT(post->document()->characterCount(), 10000);
        // Nothing of the large news is held any more: not its post, nor the builders' copies,
        // nor the page's layout of it (each of them alone holds twice its characters in bytes).
        EXPECT_LT(heapInUse() - small, LargeChars) << "bytes in use more than with the small news alone";
        templates();
        EXPECT_TRUE(post->toPlainText().contains(QStringLiteral("Маленькая")));
        EXPECT_TRUE(platform.messages.isEmpty()) << platform.messages.join("\n").toStdString();
    }
#endif
}

INSTANTIATE_TEST_SUITE_P(LeftNewsHeap, LeftNewsPostHeap, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "TemplatesAtOnce" : "TemplatesAfterTheGiveBack");
                         });

// Text pasted, dropped and moved into the real program's boxes from other programs on the
// display: refused past what a news file may hold, landing where it was put, one undo step each.
#include "OtherClient.h"
#include "SessionTestSupport.h"

#include "app/Form1.h"
#include "platform/Platform.h"
#include "view/QtHost.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QStandardPaths>
#include <QStyle>
#include <QTemporaryFile>
#include <QTimer>
#include <algorithm>
#include <ostream>
#include <string>

using namespace session_test;

namespace {

// Another program that owns the clipboard (or the selection, "primary") of a display and offers
// one text (xclip): for as long as the test wants, or until it has answered one request.
class ClipboardOwner {
public:
    ClipboardOwner(const QString& display, const QByteArray& text, bool oneRequest,
                   const QString& selection = QStringLiteral("clipboard"))
        : c_(xcb_connect(display.toLocal8Bit().constData(), nullptr))
    {
        file_.write(text);
        file_.flush();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display);
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::MergedChannels);
        // Who owns the selection before xclip starts: xclip says it waits for requests before
        // its claim has reached the display (the claim leaves with its next read of events).
        if (!xcb_connection_has_error(c_)) {
            const QByteArray name = selection.toUpper().toLatin1();
            const auto atom = owned(
                xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, quint16(name.size()), name.constData()), nullptr));
            if (atom) selection_ = atom->atom;
            before_ = owner();
        }
        QStringList arguments{QStringLiteral("-quiet"), QStringLiteral("-selection"), selection};
        if (oneRequest) arguments << QStringLiteral("-loops") << QStringLiteral("1");
        process.start(QStringLiteral("xclip"), arguments << file_.fileName());
    }
    ~ClipboardOwner()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(Long);
        }
        passOn("xclip", printed_ + QString::fromLocal8Bit(process.readAll()));
        xcb_disconnect(c_);
    }
    ClipboardOwner(const ClipboardOwner&) = delete;
    ClipboardOwner& operator=(const ClipboardOwner&) = delete;
    // It waits for requests, and the display has it as the selection's owner: another window
    // than the one before it, which a paste then asks.
    bool offers()
    {
        return waitFor([&] {
            printed_ += QString::fromLocal8Bit(process.readAll());
            if (!printed_.contains(QStringLiteral("selection request"))) return false;
            const xcb_window_t now = owner();
            return now != XCB_NONE && now != before_;
        }, Long);
    }
    QProcess process;

private:
    xcb_window_t owner()
    {
        if (selection_ == XCB_NONE) return XCB_NONE;
        const auto reply = owned(xcb_get_selection_owner_reply(c_, xcb_get_selection_owner(c_, selection_), nullptr));
        return reply ? reply->owner : XCB_NONE;
    }
    xcb_connection_t* c_ = nullptr;
    xcb_atom_t selection_ = XCB_NONE;
    xcb_window_t before_ = XCB_NONE;
    QTemporaryFile file_{QDir::tempPath() + QStringLiteral("/kipora-clip-XXXXXX")};
    bool opened_ = file_.open();
    QString printed_;
};

} // namespace

class Paste : public ::testing::TestWithParam<bool> {};

// One line of 17 MiB offered on the clipboard by another program, pasted with Ctrl+V into the
// short news: more than a news file can hold. The program's box says so at once and the editor
// keeps its text; the window goes on answering, and SIGTERM then ends the program with the
// typed title saved. An owner that answers one request only and leaves gets the same: the text
// is read once.
TEST_P(Paste, ATextNoNewsCanHoldIsRefusedAndTheEndStillSavesTheTypedNews)
{
    const bool oneRequest = GetParam();
    WM_SESSION(x);
    if (QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty())
        GTEST_SKIP() << "xclip is not installed (scripts/setup.sh installs it)";
    ASSERT_TRUE(x->startWindowManager());
    spots();
    Install install;
    Running program(install, display(*x));
    ASSERT_TRUE(program.started()) << program.log().toStdString();
    ASSERT_TRUE(program.typeNews(install, QStringLiteral("Title paste"), QStringLiteral("Short paste")));
    ASSERT_TRUE(typedTextArrived(program, QStringLiteral("Short paste")));

    ClipboardOwner owner(display(*x), QByteArray(17 << 20, 'x'), oneRequest);
    ASSERT_TRUE(owner.offers());
    program.click(spots().shortNews);
    program.xdotool({QStringLiteral("key"), QStringLiteral("ctrl+End"), QStringLiteral("ctrl+v")});
    ASSERT_TRUE(program.showsWindows(2)) << program.log().toStdString();   // the box
    EXPECT_TRUE(program.log().contains(QStringLiteral("a paste of 17825792 characters is refused")))
        << program.log().toStdString();
    // The text was read whole in one request: an owner that answers one only has gone.
    if (oneRequest) {
        EXPECT_TRUE(finished(owner.process));
    }
    const QString box = program.windows().last();
    EXPECT_EQ(xTool(display(*x), QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), box}).trimmed(),
              QStringLiteral("Kipora KR v 2.7.1"));
    program.xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), box});
    program.xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    ASSERT_TRUE(waitFor([&] { return program.windows().size() == 1; }, Long));
    // The short news is as it was typed, and the window answers.
    program.click(spots().shortNews);
    ASSERT_TRUE(typedTextArrived(program, QStringLiteral("Short paste")));

    program.signal(SIGTERM);
    EXPECT_TRUE(program.endsWith(0)) << program.process.exitStatus() << " " << program.process.exitCode();
    EXPECT_TRUE(holds(install.news(), "Title paste")) << install.news().left(300).toStdString();
    EXPECT_TRUE(holds(install.news(), "Short paste")) << install.news().left(300).toStdString();
}

INSTANTIATE_TEST_SUITE_P(ClipboardOwners, Paste, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "LeavesAfterOneRequest" : "Stays";
                         });

// Ctrl+V pressed while the program is busy (stopped, as a loaded machine may leave it for a
// while): the paste, taken in only once the test looks at what the box holds, reads what the
// other program offers, and goes where the caret was.
TEST(LatePaste, ReadsWhatTheOtherProgramOffers)
{
    WM_SESSION(x);
    if (QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty())
        GTEST_SKIP() << "xclip is not installed (scripts/setup.sh installs it)";
    ASSERT_TRUE(x->startWindowManager());
    spots();
    Install install;
    Running program(install, display(*x));
    ASSERT_TRUE(program.started()) << program.log().toStdString();
    ASSERT_TRUE(program.typeNews(install, QStringLiteral("Title late"), QStringLiteral("Short late")));
    ASSERT_TRUE(typedTextArrived(program, QStringLiteral("Short late")));

    ClipboardOwner owner(display(*x), QByteArrayLiteral("Q"), false);
    ASSERT_TRUE(owner.offers());
    program.signal(SIGSTOP);
    program.xdotool({QStringLiteral("key"), QStringLiteral("ctrl+End"), QStringLiteral("ctrl+v")});
    // Going on at the first turn of the test's event loop: within the look at the box.
    QTimer::singleShot(0, [&program] { program.signal(SIGCONT); });
    EXPECT_TRUE(typedTextArrived(program, QStringLiteral("Short lateQ")));
    program.signal(SIGCONT);
    EXPECT_EQ(program.windows(), QStringList{program.main}) << program.log().toStdString();   // no box
}

// A news one byte under the size a news file may have, two letters typed (past it, as typing
// may go): a letter pasted from another program is refused with the box. Both letters taken
// out again with Backspace, the letter pasted fits to the byte, and pasted once more it is
// refused again, the short news left as it was each time.
TEST(NewsSizeBound, PastedAfterTypingTheNewsHoldsToTheByte)
{
    WM_SESSION(x);
    if (QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty())
        GTEST_SKIP() << "xclip is not installed (scripts/setup.sh installs it)";
    ASSERT_TRUE(x->startWindowManager());
    spots();
    Install install;
    const QByteArray news = newsBelowTheBound("Short");
    ASSERT_EQ(news.size(), platform::Platform::MaxReadBytes - 1);
    install.pf.writeBytes(QStringLiteral("MyNews/0001.txt"), news);

    Running program(install, display(*x));
    ASSERT_TRUE(program.started()) << program.log().toStdString();
    // A letter pasted at the end of the short news: refused with the box, which Return closes.
    auto refused = [&] {
        ClipboardOwner owner(display(*x), QByteArrayLiteral("x"), false);
        if (!owner.offers()) return ::testing::AssertionFailure() << "no clipboard owner";
        const qsizetype told = program.log().count(QStringLiteral("a paste of 1 characters is refused"));
        program.xdotool({QStringLiteral("key"), QStringLiteral("ctrl+End"), QStringLiteral("ctrl+v")});
        if (!program.showsWindows(2)) return ::testing::AssertionFailure() << "no box: " << program.log().toStdString();
        if (program.log().count(QStringLiteral("a paste of 1 characters is refused")) != told + 1)
            return ::testing::AssertionFailure() << program.log().toStdString();
        const QString box = program.windows().last();
        program.xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), box});
        program.xdotool({QStringLiteral("key"), QStringLiteral("Return")});
        if (!waitFor([&] { return program.windows().size() == 1; }, Long))
            return ::testing::AssertionFailure() << "the box stays";
        program.click(spots().shortNews);
        return ::testing::AssertionSuccess();
    };
    program.click(spots().editorTab);
    program.click(spots().shortNews);
    program.xdotool({QStringLiteral("key"), QStringLiteral("ctrl+End")});
    program.type(QStringLiteral("ab"));
    ASSERT_TRUE(refused());
    ASSERT_TRUE(typedTextArrived(program, QStringLiteral("Shortab")));

    program.xdotool({QStringLiteral("key"), QStringLiteral("ctrl+End"), QStringLiteral("BackSpace"), QStringLiteral("BackSpace")});
    ASSERT_TRUE(typedTextArrived(program, QStringLiteral("Short")));
    {
        ClipboardOwner owner(display(*x), QByteArrayLiteral("x"), false);
        ASSERT_TRUE(owner.offers());
        program.xdotool({QStringLiteral("key"), QStringLiteral("ctrl+End"), QStringLiteral("ctrl+v")});
        ASSERT_TRUE(typedTextArrived(program, QStringLiteral("Shortx")));
        EXPECT_EQ(program.windows().size(), 1);   // no box
    }
    ASSERT_TRUE(refused());
    ASSERT_TRUE(typedTextArrived(program, QStringLiteral("Shortx")));
}

class RefusedDrop : public ::testing::TestWithParam<bool> {};

// A news typed a little past what a news file may hold; a word of the short news selected and
// dragged with the mouse behind the short news' end. The drop is refused: the
// program's box says so, and the word is still where it was.
TEST_P(RefusedDrop, AWordMovedWithinTheShortNewsStaysWhereItWas)
{
    const bool windowManager = GetParam();
    WM_SESSION(x);
    if (windowManager) ASSERT_TRUE(x->startWindowManager());
    else x->stopWindowManager();
    const Spots& at = spots();
    ASSERT_NE(at.shortWord, QPoint());
    Install install;
    install.pf.writeBytes(QStringLiteral("MyNews/0001.txt"), newsBelowTheBound(DragText.toUtf8()));

    Running program(install, display(*x));
    ASSERT_TRUE(program.started()) << program.log().toStdString();
    program.focus(windowManager);
    program.click(at.editorTab);
    program.click(at.title);
    program.xdotool({QStringLiteral("key"), QStringLiteral("ctrl+End")});
    program.type(QStringLiteral("ab"));
    ASSERT_TRUE(typedTextArrived(program, QStringLiteral("Large newsab")));

    // The word selected with the keys (a click on it just before the press that drags it would
    // make that press a double click): it becomes the display's selection.
    QClipboard* clipboard = QGuiApplication::clipboard();
    program.click(at.shortNews);
    clipboard->setText(QString(), QClipboard::Selection);
    program.xdotool({QStringLiteral("key"), QStringLiteral("ctrl+Home"), QStringLiteral("ctrl+Right"),
                     QStringLiteral("shift+Right"), QStringLiteral("shift+Right"), QStringLiteral("shift+Right"),
                     QStringLiteral("shift+Right")});
    ASSERT_TRUE(waitFor([&] { return clipboard->text(QClipboard::Selection) == QStringLiteral("word"); }, Long))
        << clipboard->text(QClipboard::Selection).toStdString();
    // Dragged: pressed on the word, moved past the distance that starts a drag, let go behind the end.
    const QString main = program.main;
    auto point = [](QPoint p) { return QStringList{QString::number(p.x()), QString::number(p.y())}; };
    const QPoint started = at.shortWord + QPoint(0, 12);
    program.xdotool(QStringList{QStringLiteral("mousemove"), QStringLiteral("--window"), main} + point(at.shortWord) +
                    QStringList{QStringLiteral("mousedown"), QStringLiteral("1"), QStringLiteral("mousemove"),
                                QStringLiteral("--window"), main} +
                    point(started) + QStringList{QStringLiteral("mousemove"), QStringLiteral("--window"), main} +
                    point(at.shortEnd) + QStringList{QStringLiteral("mouseup"), QStringLiteral("1")});

    // The box, once the drop is over (a window of the drag's own may come and go before it).
    const QString box = program.box();
    ASSERT_FALSE(box.isEmpty()) << program.log().toStdString();
    EXPECT_TRUE(program.logs(QStringLiteral("a paste of 4 characters is refused"))) << program.log().toStdString();
    ASSERT_TRUE(program.answer(box));
    program.click(at.shortNews);
    EXPECT_TRUE(typedTextArrived(program, DragText));
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, RefusedDrop, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "UnderOpenbox" : "WithoutWindowManager";
                         });

struct MiddleCase {
    const char* name;
    bool multiLine;   // the short news, or the title
    bool windowManager;
};

void PrintTo(const MiddleCase& c, std::ostream* os) { *os << c.name; }

class MiddleButton : public ::testing::TestWithParam<MiddleCase> {};

// A news one byte under what a news file may hold. Another program holds the display's
// selection, two letters, and answers one request only; the user clicks the middle button
// between two words of the title (or of the short news). Two letters do not fit: the
// program's box says so, the text is as it was, and the owner has gone, asked once. One
// letter offered next goes in where the button was clicked.
TEST_P(MiddleButton, TheSelectionIsReadOnceRefusedPastTheBoundAndPastedWhereClicked)
{
    const MiddleCase& c = GetParam();
    WM_SESSION(x);
    if (QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty())
        GTEST_SKIP() << "xclip is not installed (scripts/setup.sh installs it)";
    if (c.windowManager) ASSERT_TRUE(x->startWindowManager());
    else x->stopWindowManager();
    const Spots& at = spots();
    const QPoint clicked = c.multiLine ? at.shortWord : at.titleGap;
    ASSERT_NE(clicked, QPoint());
    const QPoint box = c.multiLine ? at.shortNews : at.title;
    const QString before = c.multiLine ? DragText : TitleText;
    const qsizetype gap = c.multiLine ? DragText.indexOf(QStringLiteral("word")) + 2 : TitleText.indexOf(u' ');
    Install install;
    install.pf.writeBytes(QStringLiteral("MyNews/0001.txt"), newsBelowTheBound(DragText.toUtf8()));

    Running program(install, display(*x));
    ASSERT_TRUE(program.started()) << program.log().toStdString();
    program.focus(c.windowManager);
    program.click(at.editorTab);
    program.click(box);
    ASSERT_TRUE(typedTextArrived(program, before));

    {
        ClipboardOwner owner(display(*x), "QQ", true, QStringLiteral("primary"));
        ASSERT_TRUE(owner.offers());
        program.click(clicked, 2);
        const QString shown = program.box();
        ASSERT_FALSE(shown.isEmpty()) << program.log().toStdString();
        EXPECT_TRUE(program.logs(QStringLiteral("a paste of 2 characters is refused"))) << program.log().toStdString();
        EXPECT_TRUE(finished(owner.process));
        ASSERT_TRUE(program.answer(shown));
    }
    program.click(box);
    ASSERT_TRUE(typedTextArrived(program, before));

    ClipboardOwner owner(display(*x), "Q", true, QStringLiteral("primary"));
    ASSERT_TRUE(owner.offers());
    program.click(clicked, 2);
    EXPECT_TRUE(finished(owner.process));
    program.click(box);
    EXPECT_TRUE(typedTextArrived(program, QString(before).insert(gap, u'Q')));
    EXPECT_EQ(program.windows(), QStringList{program.main});   // no box
}

const MiddleCase MiddleCases[] = {
    {"TitleUnderOpenbox", false, true},
    {"TitleWithoutWindowManager", false, false},
    {"ShortNewsUnderOpenbox", true, true},
    {"ShortNewsWithoutWindowManager", true, false},
};

INSTANTIATE_TEST_SUITE_P(Pasting, MiddleButton, ::testing::ValuesIn(MiddleCases),
                         [](const ::testing::TestParamInfo<MiddleCase>& info) { return info.param.name; });

namespace {

// A news file whose boxes hold the texts given: title, short news, full news, file
// information, links, notes.
QByteArray newsOf(const QStringList& boxes)
{
    const QByteArray mark = "++++++++++\r\n";
    auto field = [&boxes](int k) { return boxes.value(k).toLatin1(); };
    return "\r\n" + mark + field(0) + "\r\n" + mark + "\r\n" + mark + "\r\n" + mark + field(1) + "\r\n" + mark +
           field(2) + "\r\n" + mark + field(3) + "\r\n" + mark + "-\r\n" + mark + field(4) + "\r\n" + mark +
           field(5) + "\r\n" + mark + "-\r\n" + mark + "\r\n";
}

// A line of count words ("w0001 w0002 ..." for prefix w) with no line break: a long paragraph.
QString longLine(char prefix, int count)
{
    QString line;
    for (int i = 1; i <= count; ++i)
        line += QLatin1Char(prefix) + QStringLiteral("%1 ").arg(i, 4, 10, QLatin1Char('0'));
    return line;
}

// Where put went into before to make after: its offset, or -1 when after is not before with put
// in it somewhere.
qsizetype landedAt(const QString& before, const QString& after, const QString& put)
{
    if (after.size() != before.size() + put.size()) return -1;
    qsizetype head = 0;
    while (head < before.size() && before[head] == after[head]) ++head;
    qsizetype tail = 0;
    while (tail < before.size() && before[before.size() - 1 - tail] == after[after.size() - 1 - tail]) ++tail;
    for (qsizetype k = head; k >= before.size() - tail && k >= 0; --k)
        if (QStringView(after).sliced(k, put.size()) == put) return k;
    return -1;
}

// Another Qt program on the display (kipora_text_source): a window whose box holds a text, all
// of it selected, to be dragged into the program. What it says comes line by line.
class TextSource {
public:
    TextSource(const QString& display, const QString& text)
    {
        file_.write(text.toUtf8());
        file_.flush();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        process_.setProcessEnvironment(env);
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(QStringLiteral(KIPORA_TEXT_SOURCE), {file_.fileName()});
    }
    ~TextSource()
    {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(Long);
        }
        read();
        passOn("kipora_text_source", lines_.join(u'\n'));
    }
    // Its window shows; where to press on its text, in that window.
    bool ready()
    {
        if (!says(QStringLiteral("ready "), 0)) return false;
        const QStringList words = lines_[said_].split(u' ');
        window = words.value(1);
        press = QPoint(words.value(2).toInt(), words.value(3).toInt());
        return !window.isEmpty();
    }
    // It has said a line beginning with what since its line number from; said_ is that line.
    bool says(const QString& what, qsizetype from)
    {
        return waitFor([&] {
            read();
            for (qsizetype i = from; i < lines_.size(); ++i)
                if (lines_[i].startsWith(what)) return said_ = i, true;
            return false;
        }, Long);
    }
    // The line says found.
    QString said() const { return lines_.value(said_); }
    qsizetype heard()
    {
        read();
        return lines_.size();
    }
    // Its box changed (it says so at once: "text ...").
    bool changed()
    {
        read();
        return std::any_of(lines_.begin(), lines_.end(), [](const QString& l) { return l.startsWith(u"text "); });
    }
    QString window;
    QPoint press;

private:
    void read()
    {
        while (process_.canReadLine() || process_.waitForReadyRead(0))
            while (process_.canReadLine()) lines_ << QString::fromUtf8(process_.readLine()).trimmed();
    }
    QTemporaryFile file_{QDir::tempPath() + QStringLiteral("/kipora-source-XXXXXX")};
    bool opened_ = file_.open();
    QProcess process_;
    QStringList lines_;
    qsizetype said_ = 0;
};

QStringList xy(QPoint p) { return {QString::number(p.x()), QString::number(p.y())}; }

// The other program's text dragged with the mouse onto the point to of the program's main window
// and let go there once the program has answered that it takes it; done once the other program
// says how the drag ended. The other program tells the first answer of its first drag only (it
// tells a change of the answer): one drag each.
::testing::AssertionResult dragInto(const Running& program, TextSource& source, QPoint to)
{
    const qsizetype from = source.heard();
    const QString mousemove = QStringLiteral("mousemove"), window = QStringLiteral("--window");
    program.xdotool(QStringList{mousemove, window, source.window} + xy(source.press) +
                    QStringList{QStringLiteral("mousedown"), QStringLiteral("1"), mousemove, window, source.window} +
                    xy(source.press + QPoint(0, 12)) + QStringList{mousemove, window, program.main} + xy(to));
    const bool taken = source.says(QStringLiteral("accepted"), from);
    program.xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
    if (!taken) return ::testing::AssertionFailure() << "the program did not take the text dragged over it";
    if (!source.says(QStringLiteral("dropped "), from)) return ::testing::AssertionFailure() << "the drag did not end";
    if (source.said() != QStringLiteral("dropped 1"))
        return ::testing::AssertionFailure() << "the drag ended with \"" << source.said().toStdString()
                                             << "\", not as a copy (1)";
    return ::testing::AssertionSuccess();
}

enum class Where { Start, Middle, End };

const char* nameOf(Where where)
{
    return where == Where::Start ? "start" : where == Where::Middle ? "middle" : "end";
}

// The text went in at the start, in the middle or at the end of what the box held.
::testing::AssertionResult landed(const QString& before, const QString& after, const QString& put, Where where)
{
    const qsizetype k = landedAt(before, after, put);
    const bool right = where == Where::Start ? k == 0 : where == Where::End ? k == before.size() : k > 0 && k < before.size();
    if (right) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "not in at the " << nameOf(where) << ": at " << k << " of " << before.size()
                                         << "; the box holds \"" << after.left(200).toStdString() << "...\" ("
                                         << after.size() << " characters)";
}

struct LongCase {
    const char* name;
    int box;   // 0 short news, 1 full news, 2 file information, 3 links, 4 notes
    bool windowManager;
};

void PrintTo(const LongCase& c, std::ostream* os) { *os << c.name; }

} // namespace

class LongLines : public ::testing::TestWithParam<LongCase> {};

// Each multi-line box of the editor holds a paragraph of 6,000 characters. A paragraph as long
// is dropped into it from another program, pasted, and a part of the box's own moved within it,
// at the start of its paragraph, in its middle (the view scrolled down it) and at its end: the
// program runs on, the text lands where it was dropped, each is one undo step, and the other
// program keeps its text.
TEST_P(LongLines, DroppedPastedAndMovedIntoAParagraphTheyLandWhereTheyWerePut)
{
    const LongCase& c = GetParam();
    WM_SESSION(x);
    if (c.windowManager) ASSERT_TRUE(x->startWindowManager());
    else x->stopWindowManager();
    const Spots& at = spots();
    const QRect area = at.boxArea[c.box];
    ASSERT_FALSE(area.isEmpty());
    QStringList boxes{QStringLiteral("Long lines")};
    for (char prefix : {'s', 'f', 'i', 'l', 'n'}) boxes << longLine(prefix, 1000);
    Install install;
    install.pf.writeBytes(QStringLiteral("MyNews/0001.txt"), newsOf(boxes));
    const QString put = longLine('d', 1000);

    Running program(install, display(*x));
    ASSERT_TRUE(program.started()) << program.log().toStdString();
    program.focus(c.windowManager);
    program.click(at.editorTab);
    program.click(at.boxTab[c.box]);
    program.click(area.center());
    QString text = boxes[c.box + 1];
    ASSERT_TRUE(typedTextArrived(program, text));

    // The caret, and the view, at the start or the end of the box's text.
    auto scroll = [&](Where where) {
        program.click(area.center());
        program.xdotool({QStringLiteral("key"), where == Where::Start ? QStringLiteral("ctrl+Home") : QStringLiteral("ctrl+End")});
    };
    // One Ctrl+Z takes the last change away, a redo brings it back.
    auto oneUndoStep = [&](const QString& before, const QString& after) {
        program.xdotool({QStringLiteral("key"), QStringLiteral("ctrl+z")});
        EXPECT_TRUE(typedTextArrived(program, before));
        program.xdotool({QStringLiteral("key"), QStringLiteral("ctrl+shift+z")});
        EXPECT_TRUE(typedTextArrived(program, after));
    };
    for (Where where : {Where::Start, Where::Middle, Where::End}) {
        SCOPED_TRACE(std::string("dropped at the ") + nameOf(where));
        scroll(where);
        // The end: the right of the last row, left of the scroll bar a long text brings.
        const int scrollBar = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        const QPoint to = where == Where::Start    ? area.topLeft() + QPoint(3, 3)
                          : where == Where::Middle ? area.center()
                                                   : area.bottomRight() - QPoint(scrollBar + 3, 3);
        TextSource source(display(*x), put);
        ASSERT_TRUE(source.ready());
        ASSERT_TRUE(dragInto(program, source, to));
        program.focus(c.windowManager);   // the keyboard back from the other program
        const QString now = copiedText(program);
        ASSERT_EQ(program.process.state(), QProcess::Running) << program.log().toStdString();
        ASSERT_TRUE(landed(text, now, put, where));
        EXPECT_FALSE(source.changed());   // taken as a copy
        oneUndoStep(text, now);
        text = now;
    }

    const QString pasted = longLine('p', 1000);
    for (Where where : {Where::Start, Where::Middle, Where::End}) {
        SCOPED_TRACE(std::string("pasted at the ") + nameOf(where));
        scroll(where);
        // Clicked in the middle, away from where scroll clicked (a second click there would
        // make a double click, which selects a word).
        if (where == Where::Middle) program.click(area.center() + QPoint(0, 2 * at.lineHeight));
        ClipboardOwner owner(display(*x), pasted.toLatin1(), true);
        ASSERT_TRUE(owner.offers());
        program.xdotool({QStringLiteral("key"), QStringLiteral("ctrl+v")});
        EXPECT_TRUE(finished(owner.process));
        const QString now = copiedText(program);
        ASSERT_EQ(program.process.state(), QProcess::Running) << program.log().toStdString();
        ASSERT_TRUE(landed(text, now, pasted, where));
        oneUndoStep(text, now);
        text = now;
    }

    // Moved: the first rows of the view selected with the keys, pressed on and dropped on the
    // rows below them.
    scroll(Where::Start);
    const int rows = area.height() / at.lineHeight;
    ASSERT_GE(rows, 6);
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText(QString(), QClipboard::Selection);
    program.xdotool(QStringList{QStringLiteral("key")} + QStringList(rows / 2, QStringLiteral("shift+Down")));
    QString moved;
    ASSERT_TRUE(waitFor([&] { return !(moved = clipboard->text(QClipboard::Selection)).isEmpty(); }, Long));
    ASSERT_TRUE(text.startsWith(moved)) << moved.left(200).toStdString();
    const QPoint pressed(area.center().x(), area.top() + at.lineHeight * (rows / 4) + at.lineHeight / 2);
    const QPoint dropped(area.center().x(), area.top() + at.lineHeight * (rows / 2 + rows / 4) + at.lineHeight / 2);
    const QString main = program.main, mousemove = QStringLiteral("mousemove"), window = QStringLiteral("--window");
    program.xdotool(QStringList{mousemove, window, main} + xy(pressed) +
                    QStringList{QStringLiteral("mousedown"), QStringLiteral("1"), mousemove, window, main} +
                    xy(pressed + QPoint(0, 12)) + QStringList{mousemove, window, main} + xy(dropped) +
                    QStringList{QStringLiteral("mouseup"), QStringLiteral("1")});
    const QString rest = text.mid(moved.size());
    QString now;
    ASSERT_TRUE(waitFor([&] { return (now = copiedText(program)) != text; }, Long));
    ASSERT_EQ(program.process.state(), QProcess::Running) << program.log().toStdString();
    EXPECT_TRUE(landed(rest, now, moved, Where::Middle));
    oneUndoStep(text, now);
}

const LongCase LongCases[] = {
    {"ShortNewsWithoutWindowManager", 0, false},
    {"ShortNewsUnderOpenbox", 0, true},
    {"FullNewsUnderOpenbox", 1, true},
    {"FileInformationWithoutWindowManager", 2, false},
    {"LinksUnderOpenbox", 3, true},
    {"NotesWithoutWindowManager", 4, false},
};

INSTANTIATE_TEST_SUITE_P(EditorBoxes, LongLines, ::testing::ValuesIn(LongCases),
                         [](const ::testing::TestParamInfo<LongCase>& info) { return info.param.name; });

struct UndoCase {
    const char* name;
    bool multiLine;   // the short news, or the title
    bool windowManager;
};

void PrintTo(const UndoCase& c, std::ostream* os) { *os << c.name; }

class PasteUndo : public ::testing::TestWithParam<UndoCase> {};

// Typed "abc", "XY" pasted with Ctrl+V from another program: one Ctrl+Z leaves the typing, a
// redo brings the paste back.
TEST_P(PasteUndo, TypedPastedOneCtrlZLeavesTheTyping)
{
    const UndoCase& c = GetParam();
    WM_SESSION(x);
    if (QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty())
        GTEST_SKIP() << "xclip is not installed (scripts/setup.sh installs it)";
    if (c.windowManager) ASSERT_TRUE(x->startWindowManager());
    else x->stopWindowManager();
    const Spots& at = spots();
    const QPoint box = c.multiLine ? at.shortNews : at.title;
    const QString before = c.multiLine ? DragText : TitleText;
    Install install;
    install.pf.writeBytes(QStringLiteral("MyNews/0001.txt"), newsOf({TitleText, DragText}));

    Running program(install, display(*x));
    ASSERT_TRUE(program.started()) << program.log().toStdString();
    program.focus(c.windowManager);
    program.click(at.editorTab);
    program.click(box);
    ASSERT_TRUE(typedTextArrived(program, before));
    // The caret behind the text (what was copied stays selected until it moves).
    const QString end = c.multiLine ? QStringLiteral("ctrl+End") : QStringLiteral("End");
    program.xdotool({QStringLiteral("key"), end});
    program.type(QStringLiteral("abc"));
    {
        ClipboardOwner owner(display(*x), "XY", true);
        ASSERT_TRUE(owner.offers());
        program.xdotool({QStringLiteral("key"), QStringLiteral("ctrl+v")});
        EXPECT_TRUE(finished(owner.process));
    }
    ASSERT_TRUE(typedTextArrived(program, before + "abcXY"));
    program.xdotool({QStringLiteral("key"), QStringLiteral("ctrl+z")});
    EXPECT_TRUE(typedTextArrived(program, before + "abc"));
    program.xdotool({QStringLiteral("key"), QStringLiteral("ctrl+shift+z")});
    EXPECT_TRUE(typedTextArrived(program, before + "abcXY"));
}

const UndoCase UndoCases[] = {
    {"TitleUnderOpenbox", false, true},
    {"TitleWithoutWindowManager", false, false},
    {"ShortNewsUnderOpenbox", true, true},
    {"ShortNewsWithoutWindowManager", true, false},
};

INSTANTIATE_TEST_SUITE_P(Boxes, PasteUndo, ::testing::ValuesIn(UndoCases),
                         [](const ::testing::TestParamInfo<UndoCase>& info) { return info.param.name; });

// A news with empty links and notes, the links' box shown: the news the notice tests start from.
const QByteArray EmptyPartsNews =
    "\r\n++++++++++\r\nTab news\r\n++++++++++\r\n\r\n++++++++++\r\n\r\n++++++++++\r\nShort\r\n"
    "++++++++++\r\nFull\r\n++++++++++\r\n\r\n++++++++++\r\n-\r\n++++++++++\r\n\r\n++++++++++\r\n"
    "\r\n++++++++++\r\n-\r\n++++++++++\r\n\r\n";

// A letter that no news file can hold, between two that it can.
const QString NotHeldLetter = QString::fromUtf8("\xF0\x9F\x98\x80");
const QString PastedWithLetter = QStringLiteral("A") + NotHeldLetter + QStringLiteral("B");

// Another program holds the display's selection, PastedWithLetter; the user pastes it into the
// links with the middle button.
::testing::AssertionResult pasteLetterIntoLinks(Running& program, wm_test::XSession& x)
{
    const Spots& at = spots();
    const QPoint links = at.boxArea[3].center();
    program.click(at.editorTab);
    program.click(at.boxTab[3]);
    program.click(links);
    ClipboardOwner owner(display(x), PastedWithLetter.toUtf8(), true, QStringLiteral("primary"));
    if (!owner.offers()) return ::testing::AssertionFailure() << "xclip offers nothing";
    program.click(links, 2);
    if (!finished(owner.process)) return ::testing::AssertionFailure() << "the program did not take the selection";
    return typedTextArrived(program, PastedWithLetter);
}

// The window that has the keyboard (the active one under a window manager) is the main window.
bool mainWindowHasTheKeyboard(const Running& program, const QString& display, bool windowManager)
{
    const QString tool = windowManager ? QStringLiteral("getactivewindow") : QStringLiteral("getwindowfocus");
    return waitFor([&] { return xTool(display, QStringLiteral("xdotool"), {tool}).trimmed() == program.main; }, Long);
}

class CharactersNotHeld : public ::testing::TestWithParam<bool> {};

// The user pastes a letter that no news file can hold into the links and clicks the notes tab.
// That tab's save tells of the letter in a notice: a bar in the window's own strip below the
// boxes, no window of its own. A click on its text leaves the keyboard in the notes (the keys
// typed next land there, Ctrl+C copies them, the window stays active), the next click on the
// links tab takes, and the bar covers none of the boxes the user types in, wherever the window is
// moved and whether it is maximised or not. Closed with its OK, it does not come back for the
// same letter; the end saves the letter as "?".
TEST_P(CharactersNotHeld, TheTabSwitchsSaveTellsOfThemInABarThatTakesNoKeyAndCoversNoBox)
{
    const bool windowManager = GetParam();
    WM_SESSION(x);
    if (QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty())
        GTEST_SKIP() << "xclip is not installed (scripts/setup.sh installs it)";
    if (windowManager) ASSERT_TRUE(x->startWindowManager());
    else x->stopWindowManager();
    const Spots& at = spots();
    const QPoint links = at.boxArea[3].center(), notes = at.boxArea[4].center();
    ASSERT_FALSE(at.boxArea[3].isEmpty());
    Install install;
    install.pf.writeBytes(QStringLiteral("MyNews/0001.txt"), EmptyPartsNews);

    Running program(install, display(*x));
    ASSERT_TRUE(program.started()) << program.log().toStdString();
    program.focus(windowManager);
    ASSERT_TRUE(pasteLetterIntoLinks(program, *x));

    program.click(at.boxTab[4]);
    QRect bar;
    ASSERT_TRUE(waitFor([&] { return !(bar = noticeBar(program, display(*x))).isEmpty(); }, Long))
        << program.log().toStdString();
    ASSERT_TRUE(program.logs(QStringLiteral("notice: Kipora KR v 2.7.1 - Файл новости не может сохранить эти знаки:")))
        << program.log().toStdString();
    EXPECT_EQ(program.windows(), QStringList{program.main});
    const QSize size = sizeOf(display(*x), program.main);
    EXPECT_TRUE(coversNoBox(bar, size, session_test::noticeText(program)));
    EXPECT_GT(bar.width(), 600) << describe(bar);

    // A click on its text, then keys: they land in the notes, and Ctrl+C copies them.
    program.click(notes);
    program.click(QPoint(bar.left() + bar.width() / 3, bar.center().y()));
    program.type(QStringLiteral("N"));
    ASSERT_TRUE(typedTextArrived(program, QStringLiteral("N")));
    EXPECT_TRUE(mainWindowHasTheKeyboard(program, display(*x), windowManager));
    // Unanswered, it holds up nothing: the click on the links tab takes (the links' box is the
    // one that shows), and the keys typed there land in the links, behind the pasted text.
    program.click(at.boxTab[3]);
    program.click(links);
    program.type(QStringLiteral("L"));
    ASSERT_TRUE(typedTextArrived(program, PastedWithLetter + QStringLiteral("L")));

    // The window moved: the bar goes with it, in the same place of the window.
    const QRect before = x->frameOf(program.main.toULongLong());
    program.xdotool({QStringLiteral("windowmove"), program.main, QString::number(before.x() + 120),
                     QString::number(before.y() + 90)});
    ASSERT_TRUE(waitFor([&] { return x->frameOf(program.main.toULongLong()).topLeft() != before.topLeft(); }, Long));
    EXPECT_TRUE(waitFor([&] { return noticeBar(program, display(*x)) == bar; }, Long))
        << describe(noticeBar(program, display(*x))) << " after the move, " << describe(bar) << " before";
    if (windowManager) {
        // Maximised and back: it lies below the boxes at either size.
        const auto maximise = [&](const char* how) {
            x->run(QStringLiteral("wmctrl"), {QStringLiteral("-i"), QStringLiteral("-r"), program.main,
                                              QStringLiteral("-b"),
                                              QString::fromLatin1(how) + QStringLiteral(",maximized_vert,maximized_horz")});
        };
        maximise("add");
        ASSERT_TRUE(waitFor([&] { return sizeOf(display(*x), program.main).height() > size.height() + 100; }, Long));
        QRect large;
        ASSERT_TRUE(waitFor([&] {
            large = noticeBar(program, display(*x));
            return large.bottom() > bar.bottom() + 100 && large.height() == bar.height();
        }, Long)) << describe(large);
        EXPECT_TRUE(coversNoBox(large, sizeOf(display(*x), program.main), session_test::noticeText(program)));
        maximise("remove");
        ASSERT_TRUE(waitFor([&] { return sizeOf(display(*x), program.main) == size; }, Long));
        EXPECT_TRUE(waitFor([&] { return noticeBar(program, display(*x)) == bar; }, Long))
            << describe(noticeBar(program, display(*x))) << " back from maximised, " << describe(bar) << " before";
    }

    // The user closes it with its OK, at the bar's right end.
    program.click(QPoint(bar.right() - 30, bar.center().y()));
    ASSERT_TRUE(waitFor([&] { return noticeBar(program, display(*x)).isEmpty(); }, Long));
    // The switches after it tell nothing again.
    program.click(at.boxTab[4]);
    program.click(at.boxTab[3]);
    program.click(links);
    EXPECT_TRUE(typedTextArrived(program, PastedWithLetter + QStringLiteral("L")));
    EXPECT_TRUE(noticeBar(program, display(*x)).isEmpty());
    EXPECT_EQ(program.log().count(QStringLiteral("notice: ")), 1) << program.log().toStdString();

    program.signal(SIGTERM);
    EXPECT_TRUE(program.endsWith(0)) << program.process.exitStatus() << " " << program.process.exitCode();
    EXPECT_TRUE(holds(install.news(), "A?BL")) << install.news().toStdString();
    EXPECT_TRUE(holds(install.news(), "N")) << install.news().toStdString();
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, CharactersNotHeld, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "UnderOpenbox" : "WithoutWindowManager";
                         });

struct EndCase {
    const char* name;
    bool titleBar;   // else Выход
    bool windowManager;
};

void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

class CharactersNotHeldAtTheEnd : public ::testing::TestWithParam<EndCase> {};

// The letter pasted into the links, the user ends the program at once (Выход, the title bar's
// close): the end's save tells of the letter in a box that waits to be read while the program
// still runs (before Выход's question), never in a notice that would go with the program; read,
// the program ends and the news holds "?" in its place.
TEST_P(CharactersNotHeldAtTheEnd, TheEndTellsOfThemInABoxReadBeforeTheProgramEnds)
{
    const EndCase& c = GetParam();
    WM_SESSION(x);
    if (QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty())
        GTEST_SKIP() << "xclip is not installed (scripts/setup.sh installs it)";
    if (c.windowManager) ASSERT_TRUE(x->startWindowManager());
    else x->stopWindowManager();
    Install install;
    install.pf.writeBytes(QStringLiteral("MyNews/0001.txt"), EmptyPartsNews);
    Running program(install, display(*x));
    ASSERT_TRUE(program.started()) << program.log().toStdString();
    program.focus(c.windowManager);
    ASSERT_TRUE(pasteLetterIntoLinks(program, *x));

    if (c.titleBar) x->run(QStringLiteral("wmctrl"), {QStringLiteral("-i"), QStringLiteral("-c"), program.main});
    else program.click(spots().exit);
    // The box of the letter comes first, the news written, and the program waits on it: it is
    // told in no notice.
    const QString box = newBox(program, {program.main});
    ASSERT_FALSE(box.isEmpty()) << program.log().toStdString();
    ASSERT_TRUE(running(program)) << program.log().toStdString();
    EXPECT_TRUE(holds(install.news(), "A?B")) << install.news().toStdString();
    EXPECT_FALSE(program.log().contains(QStringLiteral("notice: "))) << program.log().toStdString();
    ASSERT_TRUE(program.answer(box));
    // Выход asks whether to leave after it ("Да" is its default).
    if (!c.titleBar) {
        const QString question = answerBox(program, {program.main}, QStringLiteral("Return"));
        ASSERT_FALSE(question.isEmpty()) << "no question after the box\n" << program.log().toStdString();
    }
    EXPECT_TRUE(program.endsWith(0)) << program.process.exitStatus() << " " << program.process.exitCode();
    EXPECT_FALSE(program.log().contains(QStringLiteral("notice: "))) << program.log().toStdString();
}

const EndCase EndCases[] = {
    {"TitleBarCloseUnderOpenbox", true, true},
    {"ExitUnderOpenbox", false, true},
    {"ExitWithoutWindowManager", false, false},
};

INSTANTIATE_TEST_SUITE_P(Ends, CharactersNotHeldAtTheEnd, ::testing::ValuesIn(EndCases),
                         [](const ::testing::TestParamInfo<EndCase>& info) { return info.param.name; });

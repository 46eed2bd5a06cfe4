/*
 * Gives the session tests their shared helpers: one copy of the program's view in this process to
 * find where the user clicks, and ways to watch the real program from outside. spots() and
 * typingBoxesAt build a LayoutView, read places from its widgets and then let it go. processUse
 * reads /proc for the program's state and processor time; quietNow, waitIdle, settledShot and
 * settledPlace build on it to wait until the program is at rest before they look. The X tools, the
 * clipboard, screen grabs and the program's log give what it shows, copied and said; coversNoBox
 * checks a real notice against the same notice laid out in this process.
 */
#include "SessionTestSupport.h"

#include "app/Form1.h"
#include "view/QtHost.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFrame>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScreen>
#include <QTextCursor>
#include <QTimer>
#include <QWindow>
#include <initializer_list>
#include <utility>
#include <memory>

namespace session_test {

// One application for the whole test program, whichever file's tests make it first.
QApplication& app()
{
    // An application another test file made first is reused; otherwise the static lambda runs
    // once. argc and argv are static because the application keeps them for its whole life, and
    // ownHome runs before the application exists.
    if (auto* running = qobject_cast<QApplication*>(QCoreApplication::instance())) return *running;
    static QApplication* instance = [] {
        static int argc = 1;
        static char name[] = "kipora_session_test";
        static char* argv[] = {name, nullptr};
        testing_support::ownHome();
        return new QApplication(argc, argv);
    }();
    return *instance;
}

// prepare runs before the folder is given to the platform and before Form1 exists, so the program
// reads a folder that is already prepared. The form host is set before the form is made, and Load
// runs before show, each through guard.
LayoutView::LayoutView(const std::function<void(testing_support::ProgramFolder&)>& prepare)
{
    if (prepare) prepare(pf_);
    platform_.folder = pf_.path();
    host_ = std::make_unique<view::QtHost>(platform_);
    forms::setFormHost(platform_, host_.get());
    form_ = std::make_unique<Form1>(platform_);
    Form1& f = *form_;
    host_->guard(f, [&f] { if (f.Load) f.Load(); });
    host_->guard(f, [&f] { f.show(); });
    QMainWindow* w = window_ = host_->window(f);
    wm_test::mustWaitFor([w] { return w && w->windowHandle() && w->windowHandle()->isExposed(); },
                         "the program's window in the test process to show, to find where to click", Long);
}

LayoutView::~LayoutView() = default;

void LayoutView::sizeLike(QSize size) const
{
    QMainWindow* w = window_;
    // The wait ends only when the window reports exactly the asked size, so later measures use the
    // same layout as the real window.
    w->resize(size);
    wm_test::mustWaitFor([w, size] { return w->size() == size; }, "the window in the test process to take the size",
                         Long);
}

void LayoutView::notice(const QString& text)
{
    QMainWindow* w = window_;
    // Each look runs the event loop before it compares, because the pages are laid out again only
    // after events are handled. The layout counts as done once the central widget ends above the
    // window's first direct QFrame child.
    platform_.notice(text, rt::vbOKOnly + rt::vbExclamation, form_->caption());
    // The pages laid out above the bar once the event loop has run.
    wm_test::mustWaitFor(
        [w] {
            QCoreApplication::processEvents();
            const auto bars = w->findChildren<QFrame*>(Qt::FindDirectChildrenOnly);
            return !bars.isEmpty() && w->centralWidget()->geometry().bottom() < bars.first()->geometry().top();
        },
        "the notice in the test process to take its place below the pages", Long);
}

QRect LayoutView::placeOf(const forms::Form& form, const forms::Control& control) const
{
    QMainWindow* window = host_->window(form);
    QWidget* x = host_->widget(control);
    // Without a widget for the control, or without a window for the form, the result is an empty
    // QRect.
    return x && window ? QRect(x->mapTo(window, QPoint(0, 0)), x->size()) : QRect();
}

const Spots& spots()
{
    // Built on the first call and kept for the whole test program. The LayoutView lives only
    // inside this lambda, so its window is gone once the points have been taken.
    static const Spots found = [] {
        LayoutView layout;
        view::QtHost& host = layout.host();
        Form1& f = layout.form();
        QMainWindow* w = layout.window();
        Spots s;
        auto at = [&](const forms::Control& c) {
            host.window(f);   // pending changes applied
            QWidget* x = host.widget(c);
            return x && w ? x->mapTo(w, x->rect().center()) : QPoint();
        };
        s.newNews = at(f.PictCom1[0]);
        s.settings = at(f.PictCom[5]);
        s.newsTab = at(f.PictCom[0]);
        s.editorTab = at(f.PictCom[1]);
        s.exit = at(f.PictCom[7]);
        host.guard(f, [&f] { f.Command18.press(); });   // a new news opens the editor
        s.title = at(f.Text1);
        s.shortNews = at(f.Text2);
        host.guard(f, [&f] { f.Text2.setText(DragText); });
        host.window(f);
        if (auto* edit = qobject_cast<QPlainTextEdit*>(host.widget(f.Text2)); edit && w) {
            auto caret = [edit, w](int position) {
                QTextCursor cursor(edit->document());
                cursor.setPosition(position);
                return edit->viewport()->mapTo(w, edit->cursorRect(cursor).center());
            };
            // In "Short word end", "word" starts at index 6, so position 8 puts the caret between
            // "wo" and "rd". shortEnd is the caret after the last character, moved 20 pixels
            // right.
            s.shortWord = caret(int(DragText.indexOf(QStringLiteral("word"))) + 2);
            s.shortEnd = caret(int(DragText.size())) + QPoint(20, 0);
        }
        forms::TextBox* boxes[] = {&f.Text2, &f.Text3, &f.Text4, &f.Text5, &f.Text9};
        forms::OptionButton* tabs[] = {&f.Option3, &f.Option4, &f.Option5, &f.Option6, &f.Option7};
        // Each option button shows its own box, so each box is measured while it shows. lineHeight
        // is overwritten each round and keeps the last box's value.
        for (int k = 0; k < 5; ++k) {
            s.boxTab[k] = at(f.PictCom2[k]);
            host.guard(f, [tab = tabs[k]] { tab->setValue(true); });
            host.window(f);
            if (auto* edit = qobject_cast<QPlainTextEdit*>(host.widget(*boxes[k])); edit && w) {
                s.boxArea[k] = QRect(edit->viewport()->mapTo(w, QPoint(0, 0)), edit->viewport()->size());
                s.lineHeight = edit->fontMetrics().lineSpacing();
            }
        }
        // The first box's option is set again and the title filled, so the title is measured with
        // that page showing. The caret at index 5, the space in "Large news", gives the gap
        // between its words.
        host.guard(f, [&f] { f.Option3.setValue(true); });
        host.guard(f, [&f] { f.Text1.setText(TitleText); });
        host.window(f);
        if (auto* title = qobject_cast<QLineEdit*>(host.widget(f.Text1)); title && w) {
            title->setCursorPosition(int(TitleText.indexOf(u' ')));
            const QRect caret = title->inputMethodQuery(Qt::ImCursorRectangle).toRect();
            s.titleGap = title->mapTo(w, caret.center());
        }
        return s;
    }();
    return found;
}

bool finished(QProcess& p)
{
    return p.state() == QProcess::NotRunning || p.waitForFinished(wm_test::withinTheTest(Long));
}

QString xTool(const QString& display, const QString& tool, const QStringList& arguments)
{
    return wm_test::runTool(display, tool, arguments, Long);
}

void passOn(const char* name, const QString& printed)
{
    // A newline is added only when the printed text lacks a final one, so the next log line starts
    // on its own line.
    if (printed.isEmpty()) return;
    std::fprintf(stderr, "%s printed:\n%s%s", name, printed.toLocal8Bit().constData(),
                 printed.endsWith(u'\n') ? "" : "\n");
}

QString display(wm_test::XSession& x) { return x.display(); }

QRect placeOf(const QString& display, const QString& window)
{
    const QString out = xTool(display, QStringLiteral("xwininfo"), {QStringLiteral("-id"), window});
    const auto number = [&out](const char* label) {
        const QRegularExpressionMatch m =
            QRegularExpression(QString::fromLatin1(label) + QStringLiteral(":\\s*(-?\\d+)")).match(out);
        return m.hasMatch() ? m.captured(1).toInt() : -1;
    };
    return {number("Absolute upper-left X"), number("Absolute upper-left Y"), number("Width"), number("Height")};
}

QRect settledPlace(wm_test::XSession& x, const Running& program, const QString& display)
{
    // EXPECT_TRUE only records a failure, so the wait for a steady place still runs.
    EXPECT_TRUE(x.windowManagerCaughtUp(program.main.toULongLong()));
    QRect last;
    waitFor(
        [&] {
            if (!waitIdle(program)) return false;
            const QRect now = placeOf(display, program.main);
            // std::exchange hands back the previous look, so the wait ends when two looks in a row
            // are equal. On a timeout the result is whatever was seen last.
            return std::exchange(last, now) == now;
        },
        Long);
    return last;
}

QSize sizeOf(const QString& display, const QString& window)
{
    const QStringList geometry =
        xTool(display, QStringLiteral("xdotool"), {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window})
            .split(u'\n');
    QSize s;
    for (const QString& line : geometry) {
        // mid(6) and mid(7) skip "WIDTH=" and "HEIGHT=". A side whose line is missing stays -1, as
        // a default QSize has it.
        if (line.startsWith(QStringLiteral("WIDTH="))) s.setWidth(line.mid(6).toInt());
        if (line.startsWith(QStringLiteral("HEIGHT="))) s.setHeight(line.mid(7).toInt());
    }
    return s;
}

QString titleOf(const QString& display, const QString& window)
{
    return xTool(display, QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), window}).trimmed();
}

void measureDialog(view::QtHost& host, forms::Form& main, forms::CommandButton& press, forms::Form& dialog,
                   const std::function<void()>& measure)
{
    // The call is queued before the press, so it runs from the event loop once the press is under
    // way. The dialog is unloaded whether or not it showed in time.
    QTimer::singleShot(0, [&host, &dialog, measure] {
        if (waitFor([&] { return host.window(dialog) && host.window(dialog)->isVisible(); }, Long)) measure();
        host.guard(dialog, [&dialog] { dialog.unload(); });
    });
    host.guard(main, [&press] { press.press(); });
}

QString copiedText(const Running& program)
{
    // The test leaves the clipboard alone: a text of its own put there first could be what a
    // paste the program has not yet taken in reads. Every change of the clipboard the display
    // has told of so far is taken in first; a change after the keys is the program's copy.
    QClipboard* clipboard = QGuiApplication::clipboard();
    wm_test::XSession* x = wm_test::XSession::get();
    if (!x) wm_test::stopTest("no copy: no display");
    // Clipboard changes the display reported before the keys are taken in first, so they are not
    // counted as the program's copy.
    if (const auto caughtUp = x->handledUpToNow(); !caughtUp)
        wm_test::stopTest(std::string("no copy: ") + caughtUp.message());
    int changes = 0;
    const QMetaObject::Connection counted =
        QObject::connect(clipboard, &QClipboard::changed, [&changes](QClipboard::Mode mode) {
            if (mode == QClipboard::Clipboard) ++changes;
        });
    program.xdotool({QStringLiteral("key"), QStringLiteral("ctrl+a"), QStringLiteral("ctrl+c")});
    // An empty text while the owner changes is no copy (an empty selection copies nothing). A
    // program that has ended copies nothing.
    QString copied;
    // The wait ends when a counted change brings a non-empty text, or when the program has ended.
    // On a timeout copied stays empty.
    waitFor([&] {
        return (changes > 0 && !(copied = clipboard->text()).isEmpty()) ||
               program.process.state() == QProcess::NotRunning;
    }, Long);
    QObject::disconnect(counted);
    // An empty copy becomes a null QString, which is what typedTextArrived checks for.
    return copied.isEmpty() ? QString() : copied;
}

::testing::AssertionResult typedTextArrived(const Running& program, const QString& text)
{
    const QString copied = copiedText(program);
    if (copied.isNull())
        return ::testing::AssertionFailure() << "the program copied nothing to the clipboard within " << Long << " ms";
    if (copied == text) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the clipboard holds \"" << copied.left(300).toStdString()
                                         << "\", not \"" << text.toStdString() << "\"";
}

bool holds(const QByteArray& news, const char* line)
{
    // Because both sides are bounded by CR LF, "Large" does not match the line "Large news". A
    // first line still matches, since news files start with CR LF.
    return news.contains(QByteArray("\r\n") + line + "\r\n");
}

QByteArray newsBelowTheBound(const QByteArray& shortNews)
{
    QByteArray news = "\r\n++++++++++\r\nLarge news\r\n++++++++++\r\n\r\n++++++++++\r\n\r\n++++++++++\r\n" + shortNews +
                      "\r\n++++++++++\r\n";
    const QByteArray tail = "\r\n++++++++++\r\n\r\n++++++++++\r\n-\r\n++++++++++\r\n\r\n++++++++++\r\n\r\n"
                            "++++++++++\r\n-\r\n++++++++++\r\n\r\n";
    const QByteArray line = QByteArray(98, 'x') + "\r\n";
    const qint64 size = platform::Platform::MaxReadBytes - 1;
    while (news.size() + line.size() + tail.size() < size) news += line;
    news += QByteArray(size - news.size() - tail.size(), 'y') + tail;
    return news;
}

ProcessUse processUse(const Running& program)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(program.pid()));
    // A process whose stat cannot be opened has gone: the default ProcessUse, state 0.
    if (!stat.open(QIODevice::ReadOnly)) return {};
    const QByteArray text = stat.readAll();
    // The fields after the command's closing parenthesis: state is the first, utime the 12th,
    // stime the 13th.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13 || fields[0].isEmpty()) return {};
    // Index 0 is the state, and indexes 11 and 12 (utime and stime) are summed.
    return {fields[0][0], fields[11].toLongLong() + fields[12].toLongLong()};
}

bool running(const Running& program)
{
    const char state = processUse(program).state;
    // State 0 (no stat), 'Z' and 'X' all count as not running.
    return state != 0 && state != 'Z' && state != 'X';
}

QImage shot(const QString& window, const QRect& part)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->grabWindow(WId(window.toULongLong()), part.x(), part.y(), part.width(), part.height())
                        .toImage()
                        .convertToFormat(QImage::Format_RGB32)
                  : QImage();
}

namespace {

// As long as a user's eye takes to see a picture as still.
constexpr int QuietMs = 250;

// Whether the program is quiet: asleep ('S') and its processor time as last seen for QuietMs,
// or ended. last and quiet carry what was seen from one look to the next.
bool quietNow(const Running& program, ProcessUse& last, QElapsedTimer& quiet)
{
    const ProcessUse use = processUse(program);
    // Asleep, waiting for input ('S'); one that has ended draws nothing more. Running or
    // waiting for the processor, stopped or in the disk's hands, it is not done.
    const bool ended = use.state == 0 || use.state == 'Z' || use.state == 'X';
    if (ended) return true;
    // Any new processor use, or any state other than 'S', restarts the quiet clock. Only 250 ms
    // without change, asleep, counts as quiet.
    if (use.ticks != last.ticks || use.state != 'S') {
        last = use;
        quiet.restart();
        return false;
    }
    return quiet.elapsed() >= QuietMs;
}

} // namespace

bool waitIdle(const Running& program)
{
    // The first reading is taken before the wait, so the first look already compares against it.
    ProcessUse last = processUse(program);
    QElapsedTimer quiet;
    quiet.start();
    return waitFor([&] { return quietNow(program, last, quiet); }, Long);
}

QImage settledShot(const Running& program, const QString& window, const QRect& part)
{
    ProcessUse last = processUse(program);
    QElapsedTimer quiet;
    quiet.start();
    QImage lastLook, now;
    waitFor([&] {
        if (!quietNow(program, last, quiet)) {
            // Clearing the last shot whenever the program stirs means the two equal shots must
            // both be taken after it came to rest.
            lastLook = QImage();
            return false;
        }
        now = shot(window, part);
        return std::exchange(lastLook, now) == now;
    }, Long);
    // On a timeout this is the last shot taken, not an empty image.
    return now;
}

QString newBox(const Running& program, const QStringList& known)
{
    QString found;
    waitFor([&] {
        // windows() lists the topmost last, so the last unknown id is the newest box.
        for (const QString& id : program.windows())
            if (!known.contains(id)) found = id;
        return !found.isEmpty();
    }, Long);
    return found;
}

QString answerBox(const Running& program, const QStringList& known, const QString& key)
{
    const QString box = newBox(program, known);
    if (box.isEmpty()) return box;
    // The box gets the keyboard, synchronously, before the key is sent, so the key cannot reach
    // the main window. With no box, no key is sent.
    program.xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), box});
    program.xdotool({QStringLiteral("key"), key});
    return box;
}

QRect noticeBar(const Running& program, const QString& display)
{
    const QImage shown = shot(program.main, QRect(QPoint(0, 0), sizeOf(display, program.main)));
    const QRgb yellow = qRgb(0xFF, 0xF1, 0xB8);
    QRect found;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            if ((shown.pixel(x, y) & 0xFFFFFF) == (yellow & 0xFFFFFF)) found |= QRect(x, y, 1, 1);
    return found;
}

int linesIn(const Running& program, const QRect& bar)
{
    // Between its icon and its OK, inside its frame.
    const QRect words(bar.left() + 32, bar.top() + 2, std::max(1, bar.width() - 132), std::max(1, bar.height() - 4));
    return testing_support::textLines(shot(program.main, words));
}

namespace {

// The boxes the user types in (the editor's title and its five text boxes, the post of
// "ШАБЛОНЫ"), where the program's own view in this process lays them out in a main window of
// the given size, each with its frame.
QList<QRect> typingBoxesAt(QSize size, const QString& text)
{
    LayoutView layout;
    // The window is sized before the notice is shown, so the notice is laid out at the real
    // window's size.
    layout.sizeLike(size);
    layout.notice(text);
    Form1& f = layout.form();
    layout.host().window(f);   // pending changes applied
    QList<QRect> boxes;
    for (const forms::Control* c : std::initializer_list<const forms::Control*>{&f.Text1, &f.Text2, &f.Text3, &f.Text4,
                                                                               &f.Text5, &f.Text9, &f.Text7})
        boxes.append(layout.placeOf(f, *c));
    return boxes;
}

} // namespace

std::string describe(const QRect& r)
{
    // For example, QRect(10, 20, 30, 40) gives "10,20 30x40".
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

QString noticeText(Running& program)
{
    // "notice: <title> - <text>", the text's lines up to the next line of the log.
    const QString log = program.log();
    const qsizetype at = log.lastIndexOf(QStringLiteral("notice: "));
    if (at < 0) return QString();
    const qsizetype from = log.indexOf(QStringLiteral(" - "), at);
    if (from < 0) return QString();
    // A log line that starts like "qt.qpa.xcb: " or "QWidget: " ends the notice's text. Earlier
    // lines of a text with several lines are kept.
    static const QRegularExpression nextLine(QStringLiteral("\\n[a-z]+\\.[a-z.]+: |\\nQ[A-Za-z]+: "));
    const qsizetype to = log.indexOf(nextLine, from);
    // For "notice: T - Disk full\nqt.qpa.xcb: x", the result is "Disk full". With no following log
    // line, the text runs to the end of the log.
    return log.mid(from + 3, to < 0 ? -1 : to - from - 3).trimmed();
}

::testing::AssertionResult coversNoBox(const QRect& bar, QSize window, const QString& text)
{
    if (bar.isEmpty()) return ::testing::AssertionFailure() << "no notice shows in the window";
    if (!QRect(QPoint(0, 0), window).contains(bar))
        return ::testing::AssertionFailure() << "the notice at " << describe(bar) << " reaches out of the window";
    if (text.isEmpty()) return ::testing::AssertionFailure() << "no notice logged";
    // Every box, the title and Text7 included, must be found and must miss the bar. The first box
    // that fails is named along with the window size.
    for (const QRect& box : typingBoxesAt(window, text)) {
        if (box.isEmpty()) return ::testing::AssertionFailure() << "a box was not found in the view";
        if (box.intersects(bar))
            return ::testing::AssertionFailure() << "the notice at " << describe(bar) << " covers the box at "
                                                 << describe(box) << " of a window of " << window.width() << "x"
                                                 << window.height();
    }
    return ::testing::AssertionSuccess();
}

QByteArray writeNewsInPlace(const Install& install, const char* title)
{
    // The news is written in Windows-1251 bytes, and the title is read as Latin-1.
    const QByteArray bytes = testing_support::cp1251(
        QStringLiteral("\r\n++++++++++\r\n%1\r\n++++++++++\r\n\r\n++++++++++\r\nИгры\r\n++++++++++\r\nShort outside"
                       "\r\n++++++++++\r\n\r\n++++++++++\r\n\r\n++++++++++\r\n-\r\n++++++++++\r\n\r\n++++++++++"
                       "\r\n\r\n++++++++++\r\n-\r\n++++++++++\r\n\r\n")
            .arg(QString::fromLatin1(title)));
    QFile out(install.pf.path(QStringLiteral("MyNews/0001.txt")));
    // The existing file is opened and cut to zero, then rewritten under the same name rather than
    // replaced. Failures are only recorded, and the bytes are returned either way.
    EXPECT_TRUE(out.open(QIODevice::ReadWrite | QIODevice::Truncate));
    EXPECT_EQ(out.write(bytes), bytes.size());
    return bytes;
}

} // namespace session_test

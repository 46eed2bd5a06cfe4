#include "platform/QtPlatform.h"

#include "platform/NoticeStrip.h"
#include "runtime/Log.h"
#include "runtime/Runtime.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPainter>
#include <QPalette>
#include <QProcess>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QScreen>
#include <QStandardPaths>
#include <QStyle>
#include <QTextLayout>
#include <QTimer>
#include <QUrl>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <zlib.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace platform {

QString QtPlatform::programFolder()
{
    if (folder_.isEmpty()) folder_ = runningProgramFolder({}, nullptr, &folderWhy_);
    return folder_;
}

QString QtPlatform::programFolderUnknownWhy()
{
    programFolder();
    return folderWhy_;
}

void QtPlatform::keepLargeBlocks()
{
#ifdef __GLIBC__
    ::mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    ::mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
#endif
}

QString QtPlatform::runningProgramFolder(const QString& startedAs, QString* why, QString* told)
{
    const QString file = runningProgramFile(QStringLiteral("/proc/self/exe"), startedAs, why, told);
    return file.isEmpty() ? QString() : QFileInfo(file).absolutePath();
}

namespace {

// A file a shell would start: a regular file this process may execute.
bool startable(const QString& path)
{
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable();
}

} // namespace

QString QtPlatform::runningProgramFile(const QString& systemLink, const QString& startedAs, QString* why,
                                       QString* told)
{
    // As the application finds its own file: where the system says the running file is.
    const QString file = QFileInfo(systemLink).canonicalFilePath();
    if (!file.isEmpty()) return file;
    // Without it (no /proc in a chroot or a sandbox), the name the program was started by, as
    // the shell found it: a path from the current folder, or a bare name in the folders of
    // PATH, in order, where an empty entry (a leading or trailing ":", or "::") and "." are
    // the current folder.
    QString name = startedAs;
    if (name.isEmpty() && QCoreApplication::instance()) name = QCoreApplication::arguments().value(0);
    auto notFound = [&](const QString& reason, const QString& reasonTold) {
        if (why) *why = systemLink + QStringLiteral(" cannot be read, and ") + reason;
        if (told)
            *told = QStringLiteral("система не сообщает, какой файл запущен (") + systemLink +
                    QStringLiteral(" не читается), а ") + reasonTold;
        return QString();
    };
    if (name.isEmpty())
        return notFound(QStringLiteral("the program was started without a name"),
                        QStringLiteral("имени, под которым программа запущена, нет."));
    const QString named = QStringLiteral("по имени запуска «") + name + QStringLiteral("» ");
    if (name.contains(u'/')) {
        const QString path = QDir::current().absoluteFilePath(name);
        if (QFileInfo(path).isFile()) return QFileInfo(path).canonicalFilePath();
        return notFound(QStringLiteral("the name it was started as, \"%1\", is no file from the current folder %2")
                            .arg(name, QDir::currentPath()),
                        named + QStringLiteral("от текущего каталога ") + QDir::currentPath() +
                            QStringLiteral(" файла нет."));
    }
    // An unset PATH is searched as the system's default one.
    const QByteArray variable = qgetenv("PATH");
    const QString path = qEnvironmentVariableIsSet("PATH") ? QFile::decodeName(variable)
                                                            : QStringLiteral("/bin:/usr/bin");
    for (const QString& entry : path.split(u':')) {
        const QString found = QDir::current().absoluteFilePath((entry.isEmpty() ? QStringLiteral(".") : entry) + u'/' + name);
        if (startable(found)) return QFileInfo(found).canonicalFilePath();
    }
    return notFound(QStringLiteral("the name it was started as, \"%1\", names no program in the folders of PATH (%2)")
                        .arg(name, path),
                    named + QStringLiteral("программы нет ни в одном из каталогов PATH (") + path +
                        QStringLiteral(")."));
}

namespace {

// The first count characters of text, ended at its last line break within them when it has
// one, and a last line "…" that says there was more.
QString headWithEllipsis(const QString& text, qsizetype count)
{
    QString head = text.left(count);
    const qsizetype lineEnd = std::max(head.lastIndexOf(u'\n'), head.lastIndexOf(u'\r'));
    if (lineEnd > 0) head.truncate(lineEnd);
    while (head.endsWith(u'\r') || head.endsWith(u'\n')) head.chop(1);
    return head + QStringLiteral("\n…");
}

// A message box never taller than the screen it shows on, so that its buttons stay in reach:
// a text too long for the screen keeps the lines that fit and ends with a line "…".
class ScreenFittingBox : public QMessageBox {
public:
    explicit ScreenFittingBox(QWidget* owner) : QMessageBox(owner) {}
    void setWholeText(const QString& text)
    {
        whole_ = text;
        // No text taller than the screen is laid out whole (a megabyte of it would take Qt
        // seconds): at most the lines of its height, of at most a few hundred characters each.
        const int lines = std::max(1, room().height() / std::max(1, fontMetrics().lineSpacing()));
        const qsizetype most = std::min<qsizetype>(whole_.size(), qsizetype(lines) * 200);
        qsizetype count = 0;
        for (int seen = 0; count < most && seen <= lines; ++count)
            if (whole_[count] == u'\n') ++seen;
        if (count < whole_.size()) whole_ = headWithEllipsis(whole_, count);
        setText(whole_);
    }

protected:
    void showEvent(QShowEvent* e) override
    {
        QMessageBox::showEvent(e);   // sizes the box to its text
        narrow();
        if (!fits()) shorten();
        // Placed while it was larger: moved onto the screen where it reaches beyond.
        const QRect r = room();
        const QPoint at(std::clamp(x(), r.left(), std::max(r.left(), r.right() + 1 - width() - borderWidth())),
                        std::clamp(y(), r.top(), std::max(r.top(), r.bottom() + 1 - height() - frameHeight())));
        if (at != pos()) move(at);
    }

private:
    // Keeps the longest head of the text with which the box fits.
    void shorten()
    {
        qsizetype lo = 0, hi = whole_.size();
        while (lo < hi) {
            const qsizetype mid = (lo + hi + 1) / 2;
            setShownText(headWithEllipsis(whole_, mid));
            if (fits()) lo = mid;
            else hi = mid - 1;
        }
        setShownText(headWithEllipsis(whole_, lo));
    }

    QRect room() const
    {
        const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
        return s ? s->availableGeometry() : QRect(0, 0, 640, 480);
    }
    // The borders and title bar the window manager adds around the box.
    int borderWidth() const { return 2 * std::max(4, style()->pixelMetric(QStyle::PM_DefaultFrameWidth)); }
    int frameHeight() const { return style()->pixelMetric(QStyle::PM_TitleBarHeight) + borderWidth(); }
    bool fits() const { return height() + frameHeight() <= room().height(); }
    // Qt lets a box with a long line take the whole width of a small screen, its borders
    // beyond it: the box is narrowed to leave room for them.
    void narrow()
    {
        const int most = room().width() - borderWidth();
        if (width() <= most) return;
        const int h = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(most) : height();
        setFixedSize(most, h);
    }
    void setShownText(const QString& text)
    {
        setText(text);   // Qt sizes the shown box anew
        narrow();
    }

    QString whole_;
};

// The icon style gives.
QMessageBox::Icon iconOf(int style)
{
    switch (style & 0x70) {
    case rt::vbCritical: return QMessageBox::Critical;
    case rt::vbQuestion: return QMessageBox::Question;
    case rt::vbExclamation: return QMessageBox::Warning;
    case rt::vbInformation: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

// The box's title, text and icon, as style gives it.
void dress(ScreenFittingBox& box, const QString& text, int style, const QString& title)
{
    box.setWindowTitle(title);
    box.setTextFormat(Qt::PlainText);   // messages may carry downloaded text
    box.setWholeText(text);
    box.setIcon(iconOf(style));
}

// A notice's text as its bar shows it: its own line breaks kept as breaks of the line, the empty
// lines that part its paragraphs (or two notices given as one) kept too, those at its ends gone.
QString shownNotice(const QString& text)
{
    QStringList lines = text.split(QRegularExpression(QStringLiteral("\\r\\n|\\r|\\n")));
    while (!lines.isEmpty() && lines.constLast().trimmed().isEmpty()) lines.removeLast();
    while (!lines.isEmpty() && lines.constFirst().trimmed().isEmpty()) lines.removeFirst();
    return lines.join(QChar(QChar::LineSeparator));
}

// Where a line of text from start, which the layout ended at end, ends instead when end falls
// inside a path (a run of characters without a space holding a "/" or "\\"): before the path
// where the path fits on a line of width and something comes before it on this one, else just
// after the last "/" or "\\" of the path (not its first character) up to which the line fits,
// else before the path where it begins later on the line. 0 where the layout's own end stands
// (a folder's name wider than a line breaks where the layout breaks it).
int pathBreak(const QString& text, const QFontMetrics& metrics, int start, int end, int width)
{
    const auto slash = [](QChar c) { return c == u'/' || c == u'\\'; };
    if (end <= 0 || end >= text.size() || text.at(end - 1).isSpace() || text.at(end).isSpace()) return 0;
    int runStart = end;
    while (runStart > 0 && !text.at(runStart - 1).isSpace()) --runStart;
    int runEnd = end;
    while (runEnd < text.size() && !text.at(runEnd).isSpace()) ++runEnd;
    const QStringView run = QStringView(text).mid(runStart, runEnd - runStart);
    if (!std::any_of(run.begin(), run.end(), slash)) return 0;
    if (runStart > start && metrics.horizontalAdvance(run.toString()) <= width) return runStart;
    int fits = 0;
    for (int at = std::max(start + 1, runStart + 2); at <= runEnd; ++at) {
        if (!slash(text.at(at - 1))) continue;
        if (metrics.horizontalAdvance(text.mid(start, at - start)) > width) break;
        fits = at;
    }
    if (fits > 0) return fits == end ? 0 : fits;
    return runStart > start ? runStart : 0;
}

// A notice's shown text laid out at width in layout: at spaces, and within a word only where the
// word alone is wider; a path that must break breaks after a "/" (or "\\") rather than inside a
// folder's name. The height its lines take.
int layOutNotice(QTextLayout& layout, const QString& shown, const QFont& font, int width)
{
    layout.setText(shown);
    layout.setFont(font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    const QFontMetrics metrics(font);
    width = std::max(1, width);
    qreal y = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        if (const int end = pathBreak(shown, metrics, line.textStart(), line.textStart() + line.textLength(), width))
            line.setNumColumns(end - line.textStart());
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    return std::max(metrics.height(), int(std::ceil(y)));
}

// A notice's text wrapped to its width over as many lines as it needs (layOutNotice).
class WrappedText : public QWidget {
public:
    explicit WrappedText(const QString& text, QWidget* parent) : QWidget(parent), text_(shownNotice(text))
    {
        QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    const QString& text() const { return text_; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        QTextLayout layout;
        return layOutNotice(layout, text_, font(), width);
    }
    QSize sizeHint() const override { return {fontMetrics().horizontalAdvance(text_), heightForWidth(width())}; }
    QSize minimumSizeHint() const override { return {0, fontMetrics().height()}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setPen(palette().color(QPalette::WindowText));
        QTextLayout layout;
        layOutNotice(layout, text_, font(), width());
        layout.draw(&p, QPointF(0, 0));
    }

private:
    QString text_;
};

// A notice: a bar of its own along the bottom of the window it belongs to, below the pages: the
// window keeps a strip of its own for it (its contents margin), so the pages are laid out above
// it and it covers none of the boxes the user types in. A child of the window, it goes with it
// wherever the window is moved, maximised or restored; it is placed anew at every change of the
// window's size. Its whole text shows, wrapped over as many lines as the window's width needs (up
// to half the screen's height; the whole text is its tool tip too). Nothing in it takes the
// keyboard (a click on it leaves the focus where it was), and its OK closes it; the window then
// gives its strip back to the pages.
// The strip is measured as each change of the window's size is delivered, before the view lays
// the pages out for it, at the width the window keeps (never below its smallest): the room the
// strip takes or gives back is the pages', and the window keeps the size it was given. The
// window's smallest height counts the strip at its smallest width (StripAtSmallest), the most
// it takes, so that the pages always have their own smallest height above it.
class NoticeBar : public QFrame {
public:
    NoticeBar(QWidget* window, const QString& text, int messageStyle) : QFrame(window)
    {
        setObjectName(QStringLiteral("kiporaNotice"));
        setAttribute(Qt::WA_DeleteOnClose);
        setFocusPolicy(Qt::NoFocus);
        setFrameShape(QFrame::Box);
        setAutoFillBackground(true);
        // The light yellow of an information bar, with dark text on it whatever the theme.
        QPalette colours = palette();
        colours.setColor(QPalette::Window, QColor(0xFF, 0xF1, 0xB8));
        colours.setColor(QPalette::WindowText, QColor(0x20, 0x20, 0x20));
        setPalette(colours);
        setToolTip(text);
        const int lineHeight = fontMetrics().height();
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(6, 3, 2, 3);
        row->setSpacing(6);
        if (const QMessageBox::Icon icon = iconOf(messageStyle); icon != QMessageBox::NoIcon) {
            auto* picture = new QLabel(this);
            const int side = lineHeight;
            const QStyle::StandardPixmap kind = icon == QMessageBox::Critical ? QStyle::SP_MessageBoxCritical
                                                : icon == QMessageBox::Question ? QStyle::SP_MessageBoxQuestion
                                                : icon == QMessageBox::Warning  ? QStyle::SP_MessageBoxWarning
                                                                                : QStyle::SP_MessageBoxInformation;
            picture->setPixmap(style()->standardIcon(kind, nullptr, this).pixmap(side, side));
            row->addWidget(picture, 0, Qt::AlignTop);
        }
        row->addWidget(new WrappedText(text, this), 1);
        auto* ok = new QPushButton(QStringLiteral("OK"), this);
        ok->setFocusPolicy(Qt::NoFocus);
        ok->setAutoDefault(false);
        ok->setFixedHeight(lineHeight + 4);
        ok->setMinimumWidth(5 * fontMetrics().averageCharWidth() + 12);
        QObject::connect(ok, &QPushButton::clicked, this, &QWidget::close);
        row->addWidget(ok);
        window->installEventFilter(this);
        // Shown, it takes its strip from the pages (a window at its smallest grows by it), and
        // once the pages have answered (the view lays them out for the strip first), the window
        // is kept on the screen.
        keep(stripAt(keptWidth(window->width())), false);
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (kept_ >= 0) keepOnScreen();
            },
            Qt::QueuedConnection);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        // Before the view hears of the new size (a filter installed later runs first): the strip
        // it lays the pages out with is the one for that size.
        if (watched == parentWidget() && e->type() == QEvent::Resize && kept_ >= 0) {
            const int strip = stripAt(keptWidth(static_cast<QResizeEvent*>(e)->size().width()));
            if (strip != kept_) keep(strip, true);
            else place();
        }
        return QFrame::eventFilter(watched, e);
    }
    void closeEvent(QCloseEvent* e) override
    {
        // The strip goes back to the pages.
        if (QWidget* window = parentWidget(); window && window->contentsMargins().bottom() == kept_) {
            window->setProperty(StripWithSize, false);
            window->setProperty(StripAtSmallest, 0);
            window->setContentsMargins(0, 0, 0, 0);
        }
        kept_ = -1;
        QFrame::closeEvent(e);
    }

private:
    // The width the window keeps for a width it is given: never below its smallest (the view
    // puts a narrower one back).
    int keptWidth(int width) const { return std::max(width, parentWidget()->minimumWidth()); }
    // The strip the bar needs in a window width wide: as high as its text needs there, at most
    // half the screen's height.
    int stripAt(int width) const
    {
        int h = std::max(minimumSizeHint().height(), heightForWidth(std::max(0, width - 2 * Margin)));
        if (const QScreen* screen = parentWidget()->screen()) h = std::min(h, screen->availableGeometry().height() / 2);
        return h + 2 * Margin;
    }
    // The strip at the window's smallest width (0 without one), measured once for each such width.
    int stripAtSmallest()
    {
        const int width = parentWidget()->minimumWidth();
        if (width != smallestWidth_) {
            smallestWidth_ = width;
            smallestStrip_ = width > 0 ? stripAt(width) : 0;
        }
        return smallestStrip_;
    }
    // The window keeps strip for the bar below its pages, taken from them; withSize while the
    // window's change of size is being delivered (the view takes the strip in with it).
    void keep(int strip, bool withSize)
    {
        QWidget* window = parentWidget();
        kept_ = strip;
        if (window->contentsMargins() != QMargins(0, 0, 0, strip)) {
            window->setProperty(StripAtSmallest, std::max(stripAtSmallest(), strip));
            window->setProperty(StripWithSize, withSize);
            window->setContentsMargins(0, 0, 0, strip);
            window->setProperty(StripWithSize, false);
        }
        place();
    }
    // Across the window's width, its bottom a little above the window's, in the strip the window
    // keeps below its pages.
    void place()
    {
        QWidget* window = parentWidget();
        setGeometry(Margin, window->height() - kept_ + Margin, std::max(0, window->width() - 2 * Margin),
                    std::max(0, kept_ - 2 * Margin));
        raise();
    }
    // Moves the window up as far as its bottom passes the screen's free area (not above its top).
    void keepOnScreen()
    {
        QWidget* window = parentWidget();
        const QScreen* screen = window->screen();
        if (!screen || !window->isVisible() || window->isMaximized() || window->isFullScreen()) return;
        const QRect free = screen->availableGeometry();
        const QRect frame = window->frameGeometry();
        const int up = std::min(frame.bottom() - free.bottom(), frame.top() - free.top());
        if (up > 0) window->move(window->x(), window->y() - up);
    }

    static constexpr int Margin = 4;
    int kept_ = 0; // the strip the window keeps for the bar; -1 once closed
    int smallestWidth_ = -1, smallestStrip_ = 0; // stripAtSmallest's last measure
};

// The window a message belongs to: the modal window on top, else the active one, else any of
// the program's windows on the screen. Null when none shows (the message
// stands alone).
QWidget* ownerWindow()
{
    auto shows = [](QWidget* w) {
        if (!w || !w->isWindow() || !w->isVisible()) return false;
        if (!w->isMinimized()) return true;
        const QWindow* handle = w->windowHandle();
        return handle && handle->isExposed();
    };
    if (QWidget* w = QApplication::activeModalWidget(); shows(w)) return w;
    if (QWidget* w = QApplication::activeWindow(); shows(w)) return w;
    QWidget* any = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!shows(w) || w->windowType() == Qt::Popup || w->windowType() == Qt::ToolTip) continue;
        if (w->isModal()) return w;
        if (!any) any = w;
    }
    return any;
}

} // namespace

int QtPlatform::msgBox(const QString& text, int style, const QString& title)
{
    if (programEnded()) throw ProgramEnded();   // nothing of the model goes on past its end
    struct B { QString caption; int answer; };
    QVector<B> buttons;
    switch (style & 7) {
    case rt::vbOKCancel: buttons = {{"OK", rt::vbOK}, {"Отмена", rt::vbCancel}}; break;
    case rt::vbAbortRetryIgnore: buttons = {{"Прервать", rt::vbAbort}, {"Повтор", rt::vbRetry}, {"Пропустить", rt::vbIgnore}}; break;
    case rt::vbYesNoCancel: buttons = {{"Да", rt::vbYes}, {"Нет", rt::vbNo}, {"Отмена", rt::vbCancel}}; break;
    case rt::vbYesNo: buttons = {{"Да", rt::vbYes}, {"Нет", rt::vbNo}}; break;
    case rt::vbRetryCancel: buttons = {{"Повтор", rt::vbRetry}, {"Отмена", rt::vbCancel}}; break;
    default: buttons = {{"OK", rt::vbOK}}; break;
    }
    // Escape (and the title bar's close box) gives the cancelling answer: "Отмена" where the
    // box has it, else "Нет", else a lone "OK"; "Прервать", "Повтор", "Пропустить" wait for a
    // choice.
    int cancelling = buttons.size() == 1 ? 0 : -1;
    for (int i = 0; i < buttons.size(); ++i) {
        if (buttons[i].answer == rt::vbCancel) cancelling = i;
        else if (buttons[i].answer == rt::vbNo && cancelling < 0) cancelling = i;
    }
    const int unanswered = cancelling >= 0 ? buttons[cancelling].answer : buttons.front().answer;
    if (unattended_ || sessionSaving_) {
        // The session is ending or being saved: the box would hold up the session manager (or
        // wait for a display that is gone). Its text is kept in the log; the answer is the one
        // a box closed unanswered gives.
        const char* why = unattended_ ? "not shown, the session ends:"
                                      : "not shown, the session is saved - held back until the session manager "
                                        "has its answer:";
        qCWarning(rt::lcErrors).noquote() << why << title << "-" << text;
        if (!unattended_) withheld_.append({text, style, title});
        return unanswered;
    }
    // Centred on the window that asks, and carrying its icon.
    ScreenFittingBox box(ownerWindow());
    dress(box, text, style, title);
    QVector<QPushButton*> made;
    for (const B& b : buttons) made.append(box.addButton(b.caption, QMessageBox::AcceptRole));
    const int def = (style & rt::vbDefaultButton3) ? 2 : ((style & rt::vbDefaultButton2) ? 1 : 0);
    if (def < made.size()) box.setDefaultButton(made[def]);
    if (cancelling >= 0) box.setEscapeButton(made[cancelling]);
    box.exec();
    // The program ended while the box was open (the session ended): the caller goes no further.
    if (programEnded()) throw ProgramEnded();
    for (int i = 0; i < made.size(); ++i)
        if (box.clickedButton() == made[i]) return buttons[i].answer;
    return unanswered;
}

void QtPlatform::notice(const QString& text, int style, const QString& title)
{
    if (programEnded()) throw ProgramEnded();
    if (unattended_) {
        // Nobody is there to read it any more: its text is kept in the log.
        qCWarning(rt::lcErrors).noquote() << "notice not shown, the session ends:" << title << "-" << text;
        return;
    }
    qCInfo(rt::lcErrors).noquote() << "notice:" << title << "-" << text;
    showNotice(text, style, title);
}

void QtPlatform::showNotice(const QString& text, int style, const QString& title)
{
    // A newer notice takes the place of the one still open.
    if (notice_) notice_->close();
    // The program's main window holds it, whatever window is on top: the one at the root of
    // the windows that the window a message belongs to opens over.
    QWidget* window = ownerWindow();
    for (int up = 0; window && up < 16; ++up) {
        QWidget* below = window->parentWidget() ? window->parentWidget()->window() : nullptr;
        if (const QWindow* h = window->windowHandle(); !below && h && h->transientParent())
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->windowHandle() == h->transientParent()) below = w;
        if (!below) break;
        window = below;
    }
    if (!window) {
        // No window shows yet (the start-up): the main window shows it once it is shown.
        heldNotice_ = HeldNotice{text, title, style};
        return;
    }
    auto* bar = new NoticeBar(window, text, style);
    notice_ = bar;
    bar->show();
}

QStringList QtPlatform::noticeLines(const QString& text, const QFont& font, int width)
{
    const QString shown = shownNotice(text);
    QTextLayout layout;
    layOutNotice(layout, shown, font, width);
    QStringList lines;
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        lines.append(shown.mid(line.textStart(), line.textLength()));
    }
    return lines;
}

void QtPlatform::showHeldNotice()
{
    if (!heldNotice_) return;
    const HeldNotice held = *std::exchange(heldNotice_, std::nullopt);
    // Logged when it was given.
    if (!programEnded() && !unattended_) showNotice(held.text, held.style, held.title);
}

QString QtPlatform::inputBox(const QString& prompt, const QString& title, const QString& initial)
{
    if (programEnded()) throw ProgramEnded();
    if (unattended_ || sessionSaving_) return QString();
    bool ok = false;
    const QString t = QInputDialog::getText(ownerWindow(), title, prompt, QLineEdit::Normal, initial, &ok);
    if (programEnded()) throw ProgramEnded();
    return ok ? t : QString();
}

QString QtPlatform::clipboardText() { return QGuiApplication::clipboard()->text(); }

void QtPlatform::setClipboardText(const QString& text)
{
    // The program holds CR LF line ends; the clipboard of this desktop takes them as they are.
    QGuiApplication::clipboard()->setText(text);
}

QtPlatform::QtPlatform() : openers_(std::make_unique<QObject>()) {}

QtPlatform::~QtPlatform()
{
    // An opener still running goes on without the program (the page it opens is the user's):
    // it is let go, not killed as its object's end would kill it, and tells nobody any more.
    // Kept where the end of the process finds it still reachable.
    static auto* const runningOn = new std::vector<QObject*>;
    const QObjectList openers = openers_->children();
    for (QObject* child : openers) {
        auto* opener = static_cast<QProcess*>(child);
        opener->disconnect();
        if (opener->state() == QProcess::NotRunning) {
            delete opener;
            continue;
        }
        opener->setParent(nullptr);
        runningOn->push_back(opener);
    }
}

int QtPlatform::openersRunning() const
{
    const QObjectList openers = openers_->children();
    return int(std::count_if(openers.begin(), openers.end(), [](const QObject* o) {
        return static_cast<const QProcess*>(o)->state() != QProcess::NotRunning;
    }));
}

namespace {

// The statuses by which xdg-open says it did not open what it was given: no such file (2), no
// program or method to open it (3), the program it chose failed to open it (4), no permission to
// read the file (5). Its status 1 (its arguments refused) never comes for the one address given
// here; any other status, or an end by a signal, is the end of a browser the opener ran in its
// own place.
bool openerSaysNotOpened(int status) { return status >= 2 && status <= 5; }

} // namespace

bool QtPlatform::openPage(const QString& target, std::function<void()> failedLater)
{
    const QUrl url = target.contains(QStringLiteral("://")) ? QUrl(target) : QUrl::fromLocalFile(target);
    if (!url.isValid()) {
        qCWarning(rt::lcShell).noquote() << "not opened, no valid address:" << target;
        return false;
    }
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty()) {
        if (QDesktopServices::openUrl(url)) return true;
        qCWarning(rt::lcShell).noquote() << "not opened, nothing here opens" << target;
        return false;
    }
    // The address is one argument of the opener's, never part of a command line. The opener's
    // own words about a failure reach the log; it reads nothing.
    auto* process = new QProcess(openers_.get());
    process->setProgram(opener);
    process->setArguments({QString::fromLatin1(url.toEncoded())});
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->setStandardInputFile(QProcess::nullDevice());
    process->start();
    if (!process->waitForStarted()) {
        qCWarning(rt::lcShell).noquote() << "not opened," << opener << "did not start:" << process->errorString()
                                         << "-" << target;
        delete process;
        return false;
    }
    QObject::connect(process, &QProcess::finished, process,
                     [process, target, failedLater = std::move(failedLater)](int code, QProcess::ExitStatus status) {
                         process->deleteLater();
                         if (status == QProcess::NormalExit && code == 0) {
                             qCInfo(rt::lcShell).noquote() << "opened by" << process->program() << "-" << target;
                             return;
                         }
                         const QString end = status == QProcess::NormalExit
                                                 ? QStringLiteral("ended with status %1").arg(code)
                                                 : QStringLiteral("crashed");
                         if (status == QProcess::NormalExit && openerSaysNotOpened(code)) {
                             qCWarning(rt::lcShell).noquote() << "not opened," << process->program() << end << "-" << target;
                             if (failedLater) failedLater();
                             return;
                         }
                         // Some desktops' openers run the browser in their place, so that its end is
                         // theirs: an error of the browser after it ran says nothing of the page.
                         qCInfo(rt::lcShell).noquote() << process->program() << end
                                                       << "(no status of the opener's own that the page was not opened) -"
                                                       << target;
                     });
    return true;
}

bool QtPlatform::startProgram(const QString& program, const QStringList& arguments)
{
    return QProcess::startDetached(program, arguments);
}

void QtPlatform::onProgramEnded()
{
    if (displayGone_) return;   // the process is exiting already; no window can be reached
    // Every window goes at once; the event loops return and main() ends.
    QApplication::closeAllWindows();
    QCoreApplication::exit(exitStatus());
}

void QtPlatform::sessionEnding(bool displayGone)
{
    unattended_ = true;
    displayGone_ = displayGone_ || displayGone;
}

void QtPlatform::showWithheld(const Withheld& box)
{
    qCInfo(rt::lcErrors).noquote() << "shown now, held back while the session was saved:" << box.title;
    msgBox(box.text, box.style, box.title);
}

QList<QtPlatform::Withheld> QtPlatform::unattended(const std::function<void()>& call)
{
    struct Restore {
        QtPlatform& p;
        const bool was;
        QList<Withheld> outer;
        ~Restore()
        {
            p.sessionSaving_ = was;
            p.withheld_ = std::move(outer);
        }
    } restore{*this, sessionSaving_, std::exchange(withheld_, {})};
    sessionSaving_ = true;
    call();
    return std::exchange(withheld_, {});
}

namespace {

// What comes in one read of the reply: a packed body is unpacked this much at a time.
constexpr qint64 ReadPiece = 64 * 1024;

// Unpacks a body sent with Content-Encoding gzip or deflate, piece by piece as it comes in, so
// that the size cap counts the unpacked bytes and the fetch stops as soon as they reach it.
class Unpacker {
public:
    explicit Unpacker(bool deflate) : deflate_(deflate) { ok_ = inflateInit2(&z_, MAX_WBITS + 32) == Z_OK; }
    ~Unpacker() { inflateEnd(&z_); }
    Unpacker(const Unpacker&) = delete;
    Unpacker& operator=(const Unpacker&) = delete;

    // The encodings unpacked here; a body in any other is taken as it comes.
    static bool handles(const QByteArray& encoding)
    {
        return encoding == "gzip" || encoding == "x-gzip" || encoding == "deflate";
    }

    // Unpacks packed onto the end of body, no further than room bytes; what is left of the
    // input when the room runs out is dropped with the rest of the body. False when the data
    // does not unpack.
    bool unpack(const QByteArray& packed, QByteArray& body, qint64 room)
    {
        if (ended_) return ok_;   // what follows the end of the stream is not part of the body
        input_ += packed;
        while (ok_ && room > 0 && !input_.isEmpty()) {
            char out[ReadPiece];
            z_.next_in = reinterpret_cast<Bytef*>(input_.data());
            z_.avail_in = uInt(input_.size());
            z_.next_out = reinterpret_cast<Bytef*>(out);
            const uInt given = uInt(std::min<qint64>(room, qint64(sizeof out)));
            z_.avail_out = given;
            const int rc = inflate(&z_, Z_NO_FLUSH);
            if (rc == Z_DATA_ERROR && deflate_ && !started_) {
                // "deflate" as some servers send it: the bare stream, without its zlib wrapping.
                inflateEnd(&z_);
                z_ = z_stream{};
                ok_ = inflateInit2(&z_, -MAX_WBITS) == Z_OK;
                started_ = true;
                continue;
            }
            const qint64 made = given - z_.avail_out;
            const qint64 used = input_.size() - qint64(z_.avail_in);
            body.append(out, made);
            room -= made;
            input_.remove(0, used);
            started_ = started_ || used > 0;
            if (rc == Z_STREAM_END) {
                // gzip members one after another make one body; two bytes tell whether one follows.
                if (input_.size() < 2) break;
                if (uchar(input_[0]) == 0x1f && uchar(input_[1]) == 0x8b && inflateReset(&z_) == Z_OK) continue;
                ended_ = true;
                input_.clear();
            } else if (rc != Z_OK && rc != Z_BUF_ERROR) {
                ok_ = false;
            } else if (made == 0 && used == 0) {
                break;   // it needs more input than has come
            }
        }
        return ok_;
    }

private:
    z_stream z_{};
    QByteArray input_;
    bool deflate_;
    bool ok_ = false;
    bool started_ = false;
    bool ended_ = false;
};

} // namespace

// One fetch, alive while its openUrl runs.
struct QtHttpClient::Transfer {
    enum End { Running, Finished, Capped, TimedOut, Cancelled, Broken };
    QNetworkReply* reply = nullptr;
    QEventLoop* loop = nullptr;
    QByteArray body;
    qint64 cap = 0;
    int end = Running;
    bool sawHeaders = false;
    std::unique_ptr<Unpacker> unpacker;   // for a packed body
};

QtHttpClient::QtHttpClient() = default;
QtHttpClient::~QtHttpClient() = default;

QString QtHttpClient::openUrl(const QString& url, Wait wait)
{
    const QUrl address(url);
    // Web pages only: the manager would also read local files for other schemes.
    const QString scheme = address.scheme().toLower();
    // What the log shows of an address: no login and no query, which may carry one.
    const QString shown = address.toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment);
    if (!address.isValid() || address.host().isEmpty() || (scheme != u"http" && scheme != u"https")) {
        qCWarning(rt::lcWeb).noquote() << "not fetched, no web address:" << shown;
        return QString();
    }
    // A fetch still waiting beneath this one was left behind by its caller: it ends now, so
    // that nothing keeps reading for a job that is gone.
    for (Transfer* earlier : transfers_) stop(*earlier, Transfer::Cancelled);
    if (!manager_) manager_ = std::make_unique<QNetworkAccessManager>();

    QNetworkRequest request(address);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    // Naming the encodings here keeps Qt from unpacking the body itself: it would unpack all
    // that arrives, ahead of what is read, so a small packed body could grow to gigabytes
    // before the cap saw any of it. The client unpacks as it reads instead.
    request.setRawHeader("Accept-Encoding", "gzip, deflate");
    QEventLoop loop;   // also the context of every connection below: they end with this call
    Transfer t;
    t.loop = &loop;
    t.cap = maxBytes_;
    t.reply = manager_->get(request);
    // Qt buffers no more than this ahead of what is taken, so a huge body never piles up.
    t.reply->setReadBufferSize(256 * 1024);
    transfers_.push_back(&t);
    QObject::connect(t.reply, &QNetworkReply::readyRead, &loop, [this, &t] { take(t); });
    QObject::connect(t.reply, &QNetworkReply::finished, &loop, [this, &t] {
        take(t);
        if (t.end == Transfer::Running) t.end = Transfer::Finished;
        t.loop->quit();
    });
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, [this, &t] { stop(t, Transfer::TimedOut); });
    deadline.start(deadlineMs_);
    if (!t.reply->isFinished())
        loop.exec(wait == Wait::Quiet ? QEventLoop::ExcludeUserInputEvents : QEventLoop::AllEvents);
    if (t.end == Transfer::Running) {
        if (t.reply->isFinished()) {   // finished before anything was waited for
            take(t);
            if (t.end == Transfer::Running) t.end = Transfer::Finished;
        } else {
            stop(t, Transfer::Cancelled);   // the wait was ended from outside: the program ends
        }
    }
    deadline.stop();
    transfers_.erase(std::remove(transfers_.begin(), transfers_.end(), &t), transfers_.end());
    QObject::disconnect(t.reply, nullptr, &loop, nullptr);
    t.reply->deleteLater();

    switch (t.end) {
    case Transfer::Capped:
        qCDebug(rt::lcWeb).noquote() << "page cut at" << t.cap << "bytes:" << shown;
        return fromWindows1251(t.body);   // the first bytes of a long body
    case Transfer::Finished: {
        // An error page's body is a page like any other; no answer at all, or redirects that
        // lead nowhere, are not.
        const QNetworkReply::NetworkError error = t.reply->error();
        const QVariant status = t.reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (!status.isValid() || error == QNetworkReply::TooManyRedirectsError ||
            error == QNetworkReply::InsecureRedirectError) {
            qCWarning(rt::lcWeb).noquote() << "fetch failed:" << shown << "-" << t.reply->errorString();
            return QString();
        }
        // A redirect the client does not follow (to another scheme, or from a secure page to
        // a plain one) ends with the redirect's own answer: told apart from a page.
        const QUrl pointed = QUrl::fromEncoded(t.reply->rawHeader("Location").trimmed());
        if (status.toInt() / 100 == 3 && !pointed.isEmpty()) {
            qCWarning(rt::lcWeb).noquote()
                << "redirect refused:" << shown << "status" << status.toInt() << "pointed to"
                << t.reply->url().resolved(pointed).toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment);
            return fromWindows1251(t.body);
        }
        qCDebug(rt::lcWeb).noquote() << "fetched" << shown << "status" << status.toInt() << t.body.size() << "bytes";
        return fromWindows1251(t.body);
    }
    case Transfer::TimedOut:
        qCWarning(rt::lcWeb).noquote() << "fetch timed out after" << deadlineMs_ << "ms:" << shown;
        return QString();
    case Transfer::Broken:
        qCWarning(rt::lcWeb).noquote() << "fetch failed:" << shown << "- the packed body does not unpack";
        return QString();
    default:
        qCDebug(rt::lcWeb).noquote() << "fetch cancelled:" << shown;
        return QString();
    }
}

bool QtHttpClient::stillExecuting() const
{
    return std::any_of(transfers_.begin(), transfers_.end(),
                       [](const Transfer* t) { return t->end == Transfer::Running; });
}

void QtHttpClient::cancel()
{
    for (Transfer* t : transfers_) stop(*t, Transfer::Cancelled);
}

void QtHttpClient::take(Transfer& t)
{
    if (t.end != Transfer::Running) return;
    if (!t.sawHeaders) {
        t.sawHeaders = true;
        const QByteArray encoding = t.reply->rawHeader("Content-Encoding").trimmed().toLower();
        if (Unpacker::handles(encoding)) t.unpacker = std::make_unique<Unpacker>(encoding == "deflate");
    }
    if (!t.unpacker) {
        const qint64 room = t.cap - t.body.size();
        if (room > 0) t.body += t.reply->read(room);
    } else {
        // A packed piece at a time, so that no more is unpacked than the cap lets in.
        while (t.body.size() < t.cap) {
            const QByteArray packed = t.reply->read(ReadPiece);
            if (packed.isEmpty()) break;
            if (!t.unpacker->unpack(packed, t.body, t.cap - t.body.size())) {
                stop(t, Transfer::Broken);
                return;
            }
        }
    }
    if (t.body.size() >= t.cap) stop(t, Transfer::Capped);
}

void QtHttpClient::stop(Transfer& t, int why)
{
    if (t.end != Transfer::Running) return;
    t.end = why;
    t.reply->abort();
    t.loop->quit();
}

} // namespace platform

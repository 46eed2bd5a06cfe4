// Another program the session tests drag text from: a window with one multi-line text box
// holding the text of a file (UTF-8), all of it selected, to be dragged with the mouse.
//
//   kipora_text_source TEXT_FILE
//
// It says on its standard output, a line each:
//   "ready WINDOW X Y"  it shows: its window's id, and a point of the selected text in it;
//   "accepted ACTION"   a drag of its text is over another window that takes it (ACTION: Qt's
//                       number); its own box takes no drop;
//   "dropped ACTION"    the drag is over, with what the window it ended on did (a move takes
//                       the text out of its box);
//   "text LENGTH"       what its box holds now, after a change.
#include <QApplication>
#include <QDrag>
#include <QFile>
#include <QMimeData>
#include <QMouseEvent>
#include <QTextCursor>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <cstdio>

namespace {

void say(const QByteArray& line)
{
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// The box; a press on its selection and a move past the drag distance drag the selection as
// Qt's own box does (a copy or a move, a move proposed), one drag a press.
class SourceBox : public QPlainTextEdit {
protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        const int at = cursorForPosition(event->position().toPoint()).position();
        const QTextCursor c = textCursor();
        pressed_ = event->button() == Qt::LeftButton && c.hasSelection() && at >= c.selectionStart() &&
                   at <= c.selectionEnd();
        from_ = event->position().toPoint();
        if (!pressed_) QPlainTextEdit::mousePressEvent(event);
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (!pressed_) {
            QPlainTextEdit::mouseMoveEvent(event);
            return;
        }
        if ((event->position().toPoint() - from_).manhattanLength() < QApplication::startDragDistance()) return;
        pressed_ = false;
        auto* drag = new QDrag(this);
        auto* data = new QMimeData;
        data->setText(textCursor().selectedText().replace(QChar::ParagraphSeparator, u'\n'));
        drag->setMimeData(data);
        QObject::connect(drag, &QDrag::actionChanged, drag, [](Qt::DropAction action) {
            if (action != Qt::IgnoreAction) say("accepted " + QByteArray::number(int(action)));
        });
        const Qt::DropAction done = drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
        if (done == Qt::MoveAction) textCursor().removeSelectedText();
        say("dropped " + QByteArray::number(int(done)));
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        pressed_ = false;
        QPlainTextEdit::mouseReleaseEvent(event);
    }
private:
    bool pressed_ = false;
    QPoint from_;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: kipora_text_source TEXT_FILE\n");
        return 2;
    }
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "kipora_text_source: cannot read %s\n", argv[1]);
        return 2;
    }
    SourceBox box;
    box.setWindowTitle(QStringLiteral("Text source"));
    box.setPlainText(QString::fromUtf8(file.readAll()));
    box.selectAll();
    // Its box takes no drop: every answer it tells of comes from the window the text is dragged
    // over, and a drag that starts over the box (the pointer still there when the drag begins)
    // tells nothing until it reaches that window.
    box.setAcceptDrops(false);
    box.viewport()->setAcceptDrops(false);
    // At the bottom left of the screen, clear of the boxes of a main window shown in its middle.
    box.resize(240, 150);
    box.move(0, box.screen()->geometry().height() - 240);
    QObject::connect(&box, &QPlainTextEdit::textChanged, &box,
                     [&box] { say("text " + QByteArray::number(box.toPlainText().size())); });
    box.show();
    // Ready once its window shows on the display.
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, &box, [&] {
        if (!box.windowHandle() || !box.windowHandle()->isExposed()) return;
        look.stop();
        const QPoint at = box.viewport()->mapTo(&box, box.viewport()->rect().center());
        say("ready " + QByteArray::number(quint64(box.winId())) + ' ' + QByteArray::number(at.x()) + ' ' +
            QByteArray::number(at.y()));
    });
    look.start(20);
    return app.exec();
}

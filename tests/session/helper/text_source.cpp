// Another program the session tests drag text from: a window with one multi-line text box
// holding the text of a file (UTF-8), all of it selected, to be dragged with the mouse.
//
//   kipora_text_source TEXT_FILE
//
// It says on its standard output, a line each:
//   "ready WINDOW X Y"  it shows: its window's id, and a point of the selected text in it;
//   "accepted ACTION"   a drag of its text is over a window that takes it (ACTION: Qt's number);
//   "dropped ACTION"    the drag is over, with what the window it ended on did;
//   "text LENGTH"       what its box holds now, after a change.
#include <QApplication>
#include <QChildEvent>
#include <QDrag>
#include <QFile>
#include <QPlainTextEdit>
#include <QPointer>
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

// Watches for the drag the box starts (a child of an object of the box's) and tells how it goes.
// The button let go at the end of a drag reaches the drag only: the box still takes the button
// for down and would start another drag at the next move; moves with the button down are kept
// from it until the button is pressed again.
class DragWatch : public QObject {
public:
    using QObject::QObject;
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonPress) dragged_ = false;
        if (event->type() == QEvent::MouseMove && dragged_) return true;
        // A child is announced before it is made whole: it is looked at once it is.
        if (event->type() == QEvent::ChildAdded) {
            QPointer<QObject> child = static_cast<QChildEvent*>(event)->child();
            QTimer::singleShot(0, this, [this, child] {
                auto* drag = qobject_cast<QDrag*>(child.data());
                if (!drag || drag->property("watched").toBool()) return;
                drag->setProperty("watched", true);
                QObject::connect(drag, &QDrag::actionChanged, drag, [](Qt::DropAction action) {
                    if (action != Qt::IgnoreAction) say("accepted " + QByteArray::number(int(action)));
                });
                QObject::connect(drag, &QObject::destroyed, this, [this] {
                    dragged_ = true;
                    say("dropped");
                });
            });
        }
        return QObject::eventFilter(watched, event);
    }
private:
    bool dragged_ = false;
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
    QPlainTextEdit box;
    box.setWindowTitle(QStringLiteral("Text source"));
    box.setPlainText(QString::fromUtf8(file.readAll()));
    box.selectAll();
    // At the bottom left of the screen, clear of the boxes of a main window shown in its middle.
    box.resize(240, 150);
    box.move(0, box.screen()->geometry().height() - 240);
    DragWatch watch;
    app.installEventFilter(&watch);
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

#include "view/Widgets.h"

#include "view/FacePainter.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDropEvent>
#include <QIcon>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QSignalBlocker>
#include <QTextCursor>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComplex>
#include <QStyleOptionFrame>

namespace view {

PictureWidget::PictureWidget(QWidget* parent) : QWidget(parent) {}

void PictureWidget::setPicture(forms::Picture picture)
{
    if (picture == picture_) return;
    picture_ = std::move(picture);
    update();
}

void PictureWidget::setStretch(bool stretch)
{
    if (stretch == stretch_) return;
    stretch_ = stretch;
    update();
}

void PictureWidget::setBorder(bool border)
{
    if (border == border_) return;
    border_ = border;
    update();
}

FrameWidget::FrameWidget(QWidget* parent) : QWidget(parent) {}

void FrameWidget::setTitle(const QString& title)
{
    if (title == title_) return;
    title_ = title;
    update();
}

void FrameWidget::setBorder(bool border)
{
    if (border == border_) return;
    border_ = border;
    update();
}

void FrameWidget::paintEvent(QPaintEvent*)
{
    if (!border_) return;
    QPainter p(this);
    QStyleOptionGroupBox opt;
    opt.initFrom(this);
    opt.text = title_;
    opt.textAlignment = Qt::AlignLeft;
    opt.textColor = palette().color(QPalette::WindowText);
    opt.lineWidth = 1;
    opt.subControls = QStyle::SC_GroupBoxFrame;
    if (!title_.isEmpty()) opt.subControls |= QStyle::SC_GroupBoxLabel;
    style()->drawComplexControl(QStyle::CC_GroupBox, &opt, &p, this);
}

void PictureWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QRect area = rect();
    if (border_) {
        QStyleOptionFrame opt;
        opt.initFrom(this);
        opt.frameShape = QFrame::StyledPanel;
        opt.state |= QStyle::State_Sunken;
        opt.lineWidth = 1;
        style()->drawPrimitive(QStyle::PE_Frame, &opt, &p, this);
        area.adjust(2, 2, -2, -2);
        p.setClipRect(area);
    }
    if (picture_) paintPicture(p, area, *picture_, stretch_);
}

FaceButton::FaceButton(QWidget* parent) : QPushButton(parent) {}

void FaceButton::setPictures(bool graphical, forms::Picture normal, forms::Picture down, forms::Picture disabled)
{
    graphical_ = graphical;
    picture_ = std::move(normal);
    down_ = std::move(down);
    disabled_ = std::move(disabled);
    update();
}

void FaceButton::paintEvent(QPaintEvent* event)
{
    if (!showsPicture()) {
        QStyleOptionButton opt;
        initStyleOption(&opt);
        // The contents inside the button's own margin: a caption reaching into it shows cut.
        const int margin = style()->pixelMetric(QStyle::PM_ButtonMargin, &opt, this) / 2;
        const QRect room =
            style()->subElementRect(QStyle::SE_PushButtonContents, &opt, this).adjusted(margin, 0, -margin, 0);
        if (opt.text.isEmpty() || fontMetrics().horizontalAdvance(opt.text) <= room.width()) {
            QPushButton::paintEvent(event);
            return;
        }
        // A caption wider than the button wraps at its spaces, centred, as command buttons'
        // captions do; a line of one long word still shows its middle.
        QPainter p(this);
        const QString caption = opt.text;
        opt.text.clear();
        style()->drawControl(QStyle::CE_PushButton, &opt, &p, this);
        p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
        p.drawText(room, Qt::AlignCenter | Qt::TextWordWrap, caption);
        return;
    }
    QPainter p(this);
    const forms::Picture* pic = &picture_;
    if (!isEnabled() && disabled_) pic = &disabled_;
    else if ((isDown() || isChecked()) && down_) pic = &down_;
    const forms::PictureData& d = **pic;
    if (d.kind == forms::FaceKind::File) {
        // A file picture stands centred on a plain button face, the caption below it.
        QStyleOptionButton opt;
        initStyleOption(&opt);
        opt.text.clear();
        opt.icon = QIcon();
        style()->drawControl(QStyle::CE_PushButtonBevel, &opt, &p, this);
        const QSize s = pictureSize(d, size());
        const int textH = text().isEmpty() ? 0 : fontMetrics().height();
        const QRect area(QPoint((width() - s.width()) / 2, (height() - textH - s.height()) / 2), s);
        paintPicture(p, area, d);
        if (textH) p.drawText(QRect(0, height() - textH - 2, width(), textH), Qt::AlignCenter, text());
    } else {
        paintFace(p, rect(), d);      // a face covers the whole button
    }
}

TextEdit::TextEdit(QWidget* parent) : QPlainTextEdit(parent) {}

void TextEdit::fitWrapping(const QString& text, bool wholeText)
{
    bool longLine = false;
    for (qsizetype from = 0; from < text.size() && !longLine;) {
        qsizetype end = from;
        while (end < text.size() && text[end] != u'\n' && text[end] != QChar::ParagraphSeparator) ++end;
        longLine = end - from > LongLine;
        from = end + 1;
    }
    const auto mode = longLine ? QTextOption::WrapAnywhere : QTextOption::WrapAtWordBoundaryOrAnywhere;
    if (longLine || wholeText) {
        if (wordWrapMode() != mode) setWordWrapMode(mode);
    }
}

bool TextEdit::canInsertFromMimeData(const QMimeData* source) const
{
    return !isReadOnly() && source && source->hasText();
}

void TextEdit::insertFromMimeData(const QMimeData* source)
{
    if (isReadOnly() || !source) return;
    const QString text = source->text();   // the one read
    if (text.isEmpty()) return;
    if (dropChecked_) {
        // Inside Qt's drop, in the edit block that makes the drop (and a move's removal) one
        // undo step: the document lays its lines out anew only once that block closes, so
        // nothing may ask for the place of a line here; the drop shows the caret after it.
        textCursor().insertText(text);
        return;
    }
    // A paste: in place of the selection, an undo step of its own.
    QTextCursor cursor = textCursor();
    if (accepts && !accepts({text, cursor.selectionStart(), cursor.selectionEnd()})) return;
    fitWrapping(text, false);
    cursor = textCursor();
    cursor.beginEditBlock();
    cursor.insertText(text);
    cursor.endEditBlock();
    ensureCursorVisible();
}

namespace {

// The text box of ours a drag comes from (a drag of a multi-line box is its viewport's).
template <class Box>
const Box* dragSource(const QDropEvent* event)
{
    for (QObject* o = event->source(); o; o = o->parent())
        if (auto* box = qobject_cast<const Box*>(o)) return box;
    return nullptr;
}

// A move out of a multi-line box of ours: the box takes its selection out once the drop is
// done (or at the drop, when it is its own). A one-line box's drag only copies.
void noteMove(const QDropEvent* event, Insert& insert)
{
    if (event->dropAction() != Qt::MoveAction) return;
    const TextEdit* from = dragSource<TextEdit>(event);
    if (!from) return;
    const QTextCursor cursor = from->textCursor();
    insert.movedFrom = from;
    insert.movedStart = cursor.selectionStart();
    insert.movedEnd = cursor.selectionEnd();
}

// Text another program offers a checked box as a move, where it could be a copy: such a program
// takes its text away after a move by what the box answered while the text was dragged over it,
// before the drop is checked, refused or not; so it is taken as a copy.
bool takenAsCopy(const InsertCheck& accepts, const QDropEvent* event, Qt::DropAction action)
{
    return accepts && !event->source() && action == Qt::MoveAction && (event->possibleActions() & Qt::CopyAction);
}

// A drop at offset at of a box: its text read once and checked. Refused, it is ignored, so
// that its source keeps its text, and leave takes the drop's caret away; taken, drop is Qt's
// drop handling, given the text already read.
template <class Leave, class Drop>
void checkedDrop(QDropEvent* event, bool readOnly, int at, const InsertCheck& accepts, Leave leave, Drop drop)
{
    const QMimeData* source = event->mimeData();
    const QString text = !readOnly && source ? source->text() : QString();   // the one read
    Insert insert{text, at, at};
    insert.dropped = true;
    noteMove(event, insert);
    if (text.isEmpty() || (accepts && !accepts(insert))) {
        QDragLeaveEvent gone;
        leave(&gone);
        event->setDropAction(Qt::IgnoreAction);
        event->ignore();
        return;
    }
    QMimeData read;
    read.setText(text);
    QDropEvent again(event->position(), event->possibleActions(), &read, event->buttons(), event->modifiers());
    again.setDropAction(event->dropAction());
    drop(&again);
    // Another program's text was offered as a copy (copyFromOutside), and stays a copy.
    event->setDropAction(takenAsCopy(accepts, event, again.dropAction()) ? Qt::CopyAction : again.dropAction());
    event->setAccepted(again.isAccepted());
}

// Text dragged from another program into a checked box is answered as a copy while it is
// dragged over the box.
void copyFromOutside(const InsertCheck& accepts, QDragMoveEvent* event)
{
    if (!event->isAccepted() || !takenAsCopy(accepts, event, event->dropAction())) return;
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

} // namespace

void TextEdit::dragEnterEvent(QDragEnterEvent* event)
{
    QPlainTextEdit::dragEnterEvent(event);
    copyFromOutside(accepts, event);
}

void TextEdit::dragMoveEvent(QDragMoveEvent* event)
{
    QPlainTextEdit::dragMoveEvent(event);
    copyFromOutside(accepts, event);
}

void LineEdit::dragEnterEvent(QDragEnterEvent* event)
{
    QLineEdit::dragEnterEvent(event);
    copyFromOutside(accepts, event);
}

void LineEdit::dragMoveEvent(QDragMoveEvent* event)
{
    QLineEdit::dragMoveEvent(event);
    copyFromOutside(accepts, event);
}

void TextEdit::dropEvent(QDropEvent* event)
{
    // A drop goes in where it falls, beside the selection; a move within this box takes its
    // selection out first.
    const int at = cursorForPosition(event->position().toPoint()).position();
    checkedDrop(
        event, isReadOnly(), at, accepts, [this](QDragLeaveEvent* e) { QPlainTextEdit::dragLeaveEvent(e); },
        [this](QDropEvent* e) {
            fitWrapping(e->mimeData()->text(), false);
            dropChecked_ = true;
            QPlainTextEdit::dropEvent(e);
            dropChecked_ = false;
            if (e->isAccepted()) ensureCursorVisible();
        });
}

LineEdit::LineEdit(QWidget* parent) : QLineEdit(parent) {}

void LineEdit::pasteFrom(QClipboard::Mode mode)
{
    if (isReadOnly()) return;
    const QMimeData* source = QGuiApplication::clipboard()->mimeData(mode);
    pasteText(source ? source->text() : QString());   // the one read
}

void LineEdit::pasteText(const QString& text)
{
    if (isReadOnly() || text.isEmpty()) return;
    const int start = hasSelectedText() ? selectionStart() : cursorPosition();
    if (accepts && !accepts({text, start, hasSelectedText() ? selectionEnd() : start})) return;
    // An undo step of its own, apart from the typing before and after it.
    startUndoStep();
    insert(text);
    startUndoStep();
}

void LineEdit::startUndoStep()
{
    // The box's history begins a new step whenever its caret moves: the caret goes away and
    // back, the selection as it was (an empty box has no typing to keep apart).
    const int length = int(text().size());
    if (length == 0) return;
    const int caret = cursorPosition();
    const int start = hasSelectedText() ? selectionStart() : -1;
    const int selected = hasSelectedText() ? int(selectedText().size()) : 0;
    const QSignalBlocker quiet(this);
    setCursorPosition(caret == 0 ? 1 : 0);
    if (start < 0) setCursorPosition(caret);
    else if (caret == start) setSelection(start + selected, -selected);
    else setSelection(start, selected);
}

void LineEdit::keyPressEvent(QKeyEvent* event)
{
    if (event == QKeySequence::Paste) {
        // Shift+Insert with Ctrl as well pastes the selection where the desktop has one.
        const bool selection = QGuiApplication::clipboard()->supportsSelection() &&
                               event->modifiers() == (Qt::ControlModifier | Qt::ShiftModifier) &&
                               event->key() == Qt::Key_Insert;
        pasteFrom(selection ? QClipboard::Selection : QClipboard::Clipboard);
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void LineEdit::mouseReleaseEvent(QMouseEvent* event)
{
    // The middle button pastes the selection where the desktop has one (its press put the
    // caret there).
    if (event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection()) {
        if (!isReadOnly()) {
            deselect();
            pasteFrom(QClipboard::Selection);
        }
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

QMenu* LineEdit::contextMenu()
{
    // Qt's entries in Qt's order and words; the clipboard is asked only whether it offers a
    // text (the kinds it holds), not for the text, until Paste is chosen.
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("qt_edit_menu"));
    auto add = [this, menu](const char* words, QKeySequence::StandardKey key, const QString& icon, bool enabled,
                            auto slot) {
        QString caption = QLineEdit::tr(words);
        if (key != QKeySequence::UnknownKey && !QCoreApplication::testAttribute(Qt::AA_DontShowShortcutsInContextMenus))
            caption += u'\t' + QKeySequence(key).toString(QKeySequence::NativeText);
        QAction* action = menu->addAction(caption);
        action->setEnabled(enabled);
        action->setObjectName(icon);
        if (QIcon::hasThemeIcon(icon)) action->setIcon(QIcon::fromTheme(icon));
        connect(action, &QAction::triggered, this, slot);
    };
    const bool editable = !isReadOnly();
    const bool shown = echoMode() == QLineEdit::Normal;
    if (editable) {
        add("&Undo", QKeySequence::Undo, QStringLiteral("edit-undo"), isUndoAvailable(), &QLineEdit::undo);
        add("&Redo", QKeySequence::Redo, QStringLiteral("edit-redo"), isRedoAvailable(), &QLineEdit::redo);
        menu->addSeparator();
        add("Cu&t", QKeySequence::Cut, QStringLiteral("edit-cut"), hasSelectedText() && shown, &QLineEdit::cut);
    }
    add("&Copy", QKeySequence::Copy, QStringLiteral("edit-copy"), hasSelectedText() && shown, &QLineEdit::copy);
    if (editable) {
        // Paste is there for a text that is not empty: read once, here, and pasted as read.
        const QMimeData* offered = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
        const QString pasted = offered && offered->hasText() ? offered->text() : QString();
        add("&Paste", QKeySequence::Paste, QStringLiteral("edit-paste"), !pasted.isEmpty(),
            [this, pasted] { pasteText(pasted); });
        add("Delete", QKeySequence::UnknownKey, QStringLiteral("edit-delete"), !text().isEmpty() && hasSelectedText(),
            [this] { del(); });
    }
    if (!menu->isEmpty()) menu->addSeparator();
    add("Select All", QKeySequence::SelectAll, QStringLiteral("edit-select-all"),
        !text().isEmpty() && selectedText() != text(), &QLineEdit::selectAll);
    return menu;
}

void LineEdit::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = contextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void LineEdit::dropEvent(QDropEvent* event)
{
    // A drop goes in where it falls, an undo step of its own (Qt's own box joins it to the
    // typing before it when it falls at the caret); the selection stays.
    checkedDrop(
        event, isReadOnly(), cursorPositionAt(event->position().toPoint()), accepts,
        [this](QDragLeaveEvent* e) { QLineEdit::dragLeaveEvent(e); },
        [this](QDropEvent* e) {
            startUndoStep();
            QLineEdit::dropEvent(e);
            if (e->isAccepted()) startUndoStep();
        });
}

} // namespace view

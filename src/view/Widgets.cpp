#include "view/Widgets.h"

#include "view/FacePainter.h"
#include "view/TextMapping.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDropEvent>
#include <QIcon>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextDocumentLayout>
#include <QPointer>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>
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

namespace {

// What differs between two texts: the characters of before from head up to its size less
// tail give way to those of after from head up to its size less tail.
struct Difference {
    qsizetype head = 0, tail = 0;
};

Difference difference(QStringView before, QStringView after)
{
    const qsizetype limit = std::min(before.size(), after.size());
    const auto head = std::mismatch(before.begin(), before.begin() + limit, after.begin()).first - before.begin();
    const auto tail = std::mismatch(before.rbegin(), before.rbegin() + (limit - head), after.rbegin()).first -
                      before.rbegin();
    return {head, tail};
}

// A change of a document's text: removed characters at from gave way to added ones.
struct Change {
    int from = -1, removed = 0, added = 0;
    // Another change after this one: both as one.
    void then(int at, int gone, int put)
    {
        if (from < 0) {
            *this = {at, gone, put};
            return;
        }
        const int start = std::min(from, at);
        const int end = std::max(from + added, at + gone);   // in the text between the two
        removed = end - (added - removed) - start;
        added = end + (put - gone) - start;
        from = start;
    }
};

// The layout of a multi-line box's document, which can note how the text changes in place of
// laying its lines out: the document tells it even while its signals are blocked.
class NotingLayout : public QPlainTextDocumentLayout {
public:
    using QPlainTextDocumentLayout::QPlainTextDocumentLayout;
    // While set, the changes are noted there and the lines they touch are left as they were
    // laid out (for a step taken and taken back unseen).
    Change* noting = nullptr;
    // Lays out anew the lines from from up to from + length, once changes were only noted there.
    void layOutAgain(int from, int length) { QPlainTextDocumentLayout::documentChanged(from, length, length); }
protected:
    void documentChanged(int from, int removed, int added) override
    {
        if (noting) noting->then(from, removed, added);
        else QPlainTextDocumentLayout::documentChanged(from, removed, added);
    }
};

bool hasLongLine(QStringView text, qsizetype longLine)
{
    qsizetype line = 0;
    for (const QChar c : text) {
        if (isLineBreak(c)) line = 0;
        else if (++line > longLine) return true;
    }
    return false;
}

// The document's characters from from, length of them, a block's end read as LF. Read from
// the blocks' text: a cursor placed there would ask the lines for its place, and the lines of
// a change only noted are not laid out for the text they now hold.
QString textOfDocument(const QTextDocument& doc, int from, int length)
{
    QString out;
    out.reserve(length);
    int at = from;
    const int end = from + length;
    for (QTextBlock block = doc.findBlock(at); at < end && block.isValid(); block = block.next()) {
        const QString text = block.text();
        const int start = block.position();
        const int textEnd = start + int(text.size());
        if (at < textEnd) {
            const int n = std::min(end, textEnd) - at;
            out += QStringView(text).mid(at - start, n);
            at += n;
        }
        if (at < end && at == textEnd) {
            out += u'\n';
            ++at;
        }
    }
    return out;
}

// Ends the word an input method composes in box before an undo or redo, as an input method
// does itself before it lets such a key through: the input method is asked to commit it, and
// where none does (none is there, or it keeps the word open), the word goes in here as
// committed and the input method starts afresh. A step must not be taken with a word open: the
// word shown stands in a line that the step may take away.
template <class Box>
void commitComposition(Box* box)
{
    if (box->composed().isEmpty()) return;
    const QPointer<Box> alive(box);
    QGuiApplication::inputMethod()->commit();
    if (!alive) return;
    const QString open = box->composed();
    if (open.isEmpty()) return;
    QInputMethodEvent commit;
    commit.setCommitString(open);
    QCoreApplication::sendEvent(box, &commit);
    QGuiApplication::inputMethod()->reset();
}

} // namespace

TextEdit::TextEdit(QWidget* parent) : QPlainTextEdit(parent)
{
    auto* doc = new QTextDocument(this);
    doc->setDocumentLayout(new NotingLayout(doc));
    setDocument(doc);
}

void TextEdit::endStep()
{
    // The document joins an edit to the step before it (typing to the text inserted just
    // before it) only while it counts as modified since the mark set here; nothing else reads
    // that mark.
    document()->setModified(false);
}

void TextEdit::fitWrapping(const QString& text, bool wholeText)
{
    const bool longLine = hasLongLine(text, LongLine);
    const auto mode = longLine ? QTextOption::WrapAnywhere : QTextOption::WrapAtWordBoundaryOrAnywhere;
    if (longLine || wholeText) {
        if (wordWrapMode() != mode) setWordWrapMode(mode);
    }
}

void TextEdit::replaceText(const QString& now, const QString& text)
{
    const Difference d = difference(now, text);
    // A long line goes in broken anywhere; the breaks at spaces come back after the edit, once
    // the long lines have gone.
    const bool longLine = hasLongLine(text, LongLine);
    if (longLine) fitWrapping(text, true);
    QTextCursor cursor(document());
    cursor.setPosition(int(d.head));
    cursor.setPosition(int(now.size() - d.tail), QTextCursor::KeepAnchor);
    cursor.beginEditBlock();
    cursor.insertText(text.mid(d.head, text.size() - d.tail - d.head));
    cursor.endEditBlock();
    endStep();
    if (!longLine) fitWrapping(text, true);
}

QString TextEdit::composed() const
{
    const QTextLayout* layout = textCursor().block().layout();
    return layout ? layout->preeditAreaText() : QString();
}

void TextEdit::undoChecked(bool redo)
{
    if (isReadOnly()) return;
    commitComposition(this);
    QTextDocument* doc = document();
    if (!(redo ? doc->isRedoAvailable() : doc->isUndoAvailable())) return;
    auto* layout = dynamic_cast<NotingLayout*>(doc->documentLayout());
    if (accepts && layout) {
        // What the step puts back, learnt by taking it and taking it back unseen: neither the
        // box nor its document tells anyone, and the lines are not laid out for either (a
        // long line costs far more to lay out than to change), so that a step taken costs
        // what the edit it takes back cost.
        Change change, back;
        QString put;
        const QTextCursor kept = textCursor();
        {
            const QSignalBlocker quiet(this), quietDocument(doc);
            layout->noting = &change;
            if (redo) doc->redo();
            else doc->undo();
            if (change.from >= 0) put = textOfDocument(*doc, change.from, change.added);
            layout->noting = &back;
            if (redo) doc->undo();
            else doc->redo();
            layout->noting = nullptr;
        }
        // A step that only takes text out inserts nothing: it is not checked, as a deletion
        // typed is not.
        if (change.from >= 0 && !put.isEmpty() && !accepts({put, change.from, change.from + change.removed})) {
            // Refused: the lines the step touched laid out as they are, the caret where it was.
            if (back.from >= 0) layout->layOutAgain(back.from, back.added);
            const QTextCursor after = textCursor();
            if (after.anchor() != kept.anchor() || after.position() != kept.position()) {
                const QSignalBlocker quiet(this);
                QTextCursor again(doc);
                again.setPosition(kept.anchor());
                again.setPosition(kept.position(), QTextCursor::KeepAnchor);
                setTextCursor(again);
            }
            return;
        }
    }
    // Taken on the document, the caret then put where the step leaves it, as the editor's own
    // undo does; but without its look at the place of the selection before the step, which
    // after a step taken unseen would lay out the lines the step is about to change anew.
    QTextCursor cursor = textCursor();
    if (redo) doc->redo(&cursor);
    else doc->undo(&cursor);
    setTextCursor(cursor);
    // The editor tells of the caret's move only where it ends away from where the step left
    // it on its way (the text put back before it), and whoever followed it then saw it there.
    emit cursorPositionChanged();
}

void TextEdit::keyPressEvent(QKeyEvent* event)
{
    if (!isReadOnly() && (event == QKeySequence::Undo || event == QKeySequence::Redo)) {
        undoChecked(event == QKeySequence::Redo);
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void TextEdit::contextMenuEvent(QContextMenuEvent* event)
{
    // Qt's menu, its Undo and Redo checked.
    QMenu* menu = createStandardContextMenu();
    for (QAction* qts : menu->actions()) {
        const bool undo = qts->objectName() == QLatin1String("edit-undo");
        if (!undo && qts->objectName() != QLatin1String("edit-redo")) continue;
        auto* ours = new QAction(qts->icon(), qts->text(), menu);
        ours->setObjectName(qts->objectName());
        ours->setEnabled(qts->isEnabled());
        connect(ours, &QAction::triggered, this, [this, undo] { undoChecked(!undo); });
        menu->insertAction(qts, ours);
        menu->removeAction(qts);
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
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
    // A paste: in place of the selection, one undo step apart from the typing before it. Typing
    // right after it joins that step, as in Qt's own box: the document joins an insertion typed
    // where the one before it ended to that one.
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
    // A drop goes in where it falls in the lines the user sees, beside the selection; a move
    // within this box takes its selection out first.
    const int at = cursorForPosition(event->position().toPoint()).position();
    auto leave = [this](QDragLeaveEvent* e) { QPlainTextEdit::dragLeaveEvent(e); };
    checkedDrop(event, isReadOnly(), at, accepts, leave, [this, at, leave](QDropEvent* e) {
        // Qt's drop would read the point again, in the lines a long line dropped breaks anew:
        // the drop is made here, at the place read before, and Qt only leaves its drag.
        QDragLeaveEvent gone;
        leave(&gone);
        const QString text = e->mimeData()->text();
        const bool move = e->dropAction() == Qt::MoveAction && dragSource<TextEdit>(e) == this;
        QTextCursor moved = textCursor();
        QTextCursor place(document());
        place.setPosition(at);
        // The caret where the drop goes; the text goes in before it.
        setTextCursor(place);
        fitWrapping(text, false);
        // One undo step, a move's removal with it. Nothing may ask for the place of a line
        // until the block closes: the document lays its lines out anew only then.
        QTextCursor cursor = textCursor();
        cursor.beginEditBlock();
        if (move) moved.removeSelectedText();
        cursor.insertText(text);
        cursor.endEditBlock();
        ensureCursorVisible();
        e->acceptProposedAction();
    });
}

LineEdit::LineEdit(QWidget* parent) : QLineEdit(parent)
{
    // The box ends a word being composed where its caret, selection or text moves under it.
    auto ended = [this] { composed_.clear(); };
    connect(this, &QLineEdit::cursorPositionChanged, this, ended);
    connect(this, &QLineEdit::selectionChanged, this, ended);
    connect(this, &QLineEdit::textChanged, this, ended);
}

void LineEdit::inputMethodEvent(QInputMethodEvent* event)
{
    QLineEdit::inputMethodEvent(event);
    composed_ = isReadOnly() ? QString() : event->preeditString();
}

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

void LineEdit::replaceText(const QString& text)
{
    const QString now = this->text();
    const Difference d = difference(now, text);
    const int from = int(d.head), removed = int(now.size() - d.tail - d.head);
    startUndoStep();
    if (removed > 0) setSelection(from, removed);
    else {
        deselect();
        setCursorPosition(from);
    }
    insert(text.mid(d.head, text.size() - d.tail - d.head));
    startUndoStep();
}

void LineEdit::undoChecked(bool redo)
{
    if (isReadOnly()) return;
    commitComposition(this);
    if (!(redo ? isRedoAvailable() : isUndoAvailable())) return;
    if (accepts) {
        // What the step puts back, learnt by taking it and taking it back unseen.
        const QString now = text();
        QString then;
        {
            const QSignalBlocker quiet(this);
            const int caret = cursorPosition();
            const int start = hasSelectedText() ? selectionStart() : -1;
            const int selected = hasSelectedText() ? int(selectedText().size()) : 0;
            if (redo) QLineEdit::redo();
            else QLineEdit::undo();
            then = text();
            if (redo) QLineEdit::undo();
            else QLineEdit::redo();
            if (start < 0) setCursorPosition(caret);
            else if (caret == start) setSelection(start + selected, -selected);
            else setSelection(start, selected);
        }
        const Difference d = difference(now, then);
        const QString put = then.mid(d.head, then.size() - d.tail - d.head);
        // A step that only takes text out is not checked, as a deletion typed is not.
        if (!put.isEmpty() && !accepts({put, int(d.head), int(now.size() - d.tail)})) return;
    }
    if (redo) QLineEdit::redo();
    else QLineEdit::undo();
}

void LineEdit::startUndoStep()
{
    // The box's history begins a new step whenever its caret moves: the caret goes away and
    // back, the selection as it was. An empty box, whose caret cannot move, is cleared, which
    // changes nothing and begins a new step all the same. The caret's move ends a word being
    // composed.
    const QSignalBlocker quiet(this);
    composed_.clear();
    const int length = int(text().size());
    if (length == 0) {
        clear();
        return;
    }
    const int caret = cursorPosition();
    const int start = hasSelectedText() ? selectionStart() : -1;
    const int selected = hasSelectedText() ? int(selectedText().size()) : 0;
    setCursorPosition(caret == 0 ? 1 : 0);
    if (start < 0) setCursorPosition(caret);
    else if (caret == start) setSelection(start + selected, -selected);
    else setSelection(start, selected);
}

void LineEdit::keyPressEvent(QKeyEvent* event)
{
    if (!isReadOnly() && (event == QKeySequence::Undo || event == QKeySequence::Redo)) {
        undoChecked(event == QKeySequence::Redo);
        event->accept();
        return;
    }
    // Any other key that reaches the box (an input method keeps those of a word it composes)
    // may end the word: the box no longer counts it as open.
    composed_.clear();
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

void LineEdit::mousePressEvent(QMouseEvent* event)
{
    // A press away from the word being composed ends it; one on it goes to the input method,
    // which may end it too.
    composed_.clear();
    QLineEdit::mousePressEvent(event);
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
    // Qt's entries in Qt's order and words. The clipboard's text is read once, as the menu is
    // made: Paste is there for it, and pastes that copy when chosen.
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
        add("&Undo", QKeySequence::Undo, QStringLiteral("edit-undo"), isUndoAvailable(), [this] { undoChecked(false); });
        add("&Redo", QKeySequence::Redo, QStringLiteral("edit-redo"), isRedoAvailable(), [this] { undoChecked(true); });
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

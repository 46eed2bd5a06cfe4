#include "view/Widgets.h"

#include "view/FacePainter.h"

#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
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
    if (accepts && !accepts(text)) return;
    fitWrapping(text, false);
    textCursor().insertText(text);
    ensureCursorVisible();
}

LineEdit::LineEdit(QWidget* parent) : QLineEdit(parent) {}

void LineEdit::pasteFrom(QClipboard::Mode mode)
{
    if (isReadOnly()) return;
    const QMimeData* source = QGuiApplication::clipboard()->mimeData(mode);
    const QString text = source ? source->text() : QString();   // the one read
    if (text.isEmpty()) return;
    if (accepts && !accepts(text)) return;
    insert(text);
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

void LineEdit::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (QAction* action : menu->actions()) {
        if (action->objectName() != QLatin1String("edit-paste")) continue;
        action->disconnect();
        action->setEnabled(!isReadOnly());
        connect(action, &QAction::triggered, this, [this] { pasteFrom(QClipboard::Clipboard); });
    }
    menu->popup(event->globalPos());
}

void LineEdit::dropEvent(QDropEvent* event)
{
    const QMimeData* source = event->mimeData();
    const QString text = source ? source->text() : QString();   // the one read
    if (text.isEmpty() || isReadOnly() || (accepts && !accepts(text))) {
        event->ignore();
        return;
    }
    // The line edit drops what it is given: the text already read.
    QMimeData read;
    read.setText(text);
    QDropEvent again(event->position(), event->possibleActions(), &read, event->buttons(), event->modifiers());
    again.setDropAction(event->dropAction());
    QLineEdit::dropEvent(&again);
    event->setDropAction(again.dropAction());
    event->setAccepted(again.isAccepted());
}

} // namespace view

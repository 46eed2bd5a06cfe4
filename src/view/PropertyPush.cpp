#include "view/FormView.h"

#include "forms/FormHost.h"

#include "view/FacePainter.h"
#include "view/TextMapping.h"
#include "view/Widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextDocument>
#include <algorithm>

namespace view {

namespace {

// A caption of a label: "&&" shows one "&", a single "&" marks the access key and is not
// shown; line breaks of any kind break the line.
QString labelText(const QString& caption)
{
    QString out;
    out.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        const QChar c = caption.at(i);
        if (c == u'&') {
            if (i + 1 < caption.size() && caption.at(i + 1) == u'&') { out.append(u'&'); ++i; }
            continue;
        }
        if (c == u'\r') {
            out.append(u'\n');
            if (i + 1 < caption.size() && caption.at(i + 1) == u'\n') ++i;
            continue;
        }
        out.append(c);
    }
    return out;
}

} // namespace

void PropertyPush::enabled(ControlView& cv)
{
    const bool enabled = cv.control->enabled();
    if (!enabled) v_.releaseFocus(cv);
    cv.widget->setEnabled(enabled);
    if (enabled) v_.regainFocus(cv);
}

void PropertyPush::font(ControlView& cv)
{
    const forms::Control& c = *cv.control;
    QFont f = baseFont();
    if (c.fontSize() > 0) f.setPointSize(c.fontSize());
    f.setBold(c.fontBold());
    f.setUnderline(c.fontUnderline());
    f.setItalic(c.fontItalic());
    cv.widget->setFont(f);
}

void PropertyPush::colors(ControlView& cv)
{
    const forms::Control& c = *cv.control;
    const QColor back = vbColor(c.backColor());
    const QColor fore = vbColor(c.foreColor());
    // A frame is opaque: it hides what lies behind it, in the window's colour when it has none
    // of its own.
    const bool opaque = cv.kind == Kind::Frame;
    if (!back.isValid() && !fore.isValid()) {
        if (cv.widget->testAttribute(Qt::WA_SetPalette)) cv.widget->setPalette(QPalette());
        cv.widget->setAutoFillBackground(opaque);
        return;
    }
    QPalette pal = cv.widget->palette();
    if (back.isValid())
        for (QPalette::ColorRole r : {QPalette::Window, QPalette::Base, QPalette::Button}) pal.setColor(r, back);
    if (fore.isValid())
        for (QPalette::ColorRole r : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) pal.setColor(r, fore);
    cv.widget->setPalette(pal);
    const bool transparent = cv.kind == Kind::Label && static_cast<const forms::Label&>(c).transparent;
    cv.widget->setAutoFillBackground(opaque || (back.isValid() && !transparent));
}

void PropertyPush::toolTip(ControlView& cv)
{
    cv.widget->setToolTip(cv.control->toolTipText());
}

void PropertyPush::content(ControlView& cv, Prop what)
{
    forms::Control& c = *cv.control;
    QWidget* w = cv.widget;
    QSignalBlocker block(w);
    switch (cv.kind) {
    case Kind::TextBox:
        text(cv, what != Prop::Selection);
        break;
    case Kind::Label: {
        auto& l = static_cast<forms::Label&>(c);
        auto* q = static_cast<QLabel*>(w);
        q->setText(labelText(l.caption()));
        const Qt::Alignment h = l.alignment == 1 ? Qt::AlignRight : l.alignment == 2 ? Qt::AlignHCenter : Qt::AlignLeft;
        q->setAlignment(h | Qt::AlignTop);
        q->setWordWrap(!l.autoSize || l.wordWrap);
        break;
    }
    case Kind::ListBox:
    case Kind::DirList:
    case Kind::FileList:
    case Kind::ComboBox:
        ListPush::pushList(cv, what != Prop::Index && what != Prop::Selection);
        break;
    case Kind::DriveList:
        ListPush::pushDrives(cv);
        break;
    case Kind::CheckBox: {
        auto& k = static_cast<forms::CheckBox&>(c);
        auto* q = static_cast<QCheckBox*>(w);
        q->setText(k.caption());
        q->setCheckState(k.value() == 1 ? Qt::Checked : k.value() == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
        if (k.style == 1 && k.picture()) q->setIcon(QIcon(iconPixmap(*k.picture(), 16)));
        else q->setIcon(QIcon());
        break;
    }
    case Kind::OptionButton: {
        auto& o = static_cast<forms::OptionButton&>(c);
        auto* q = static_cast<QRadioButton*>(w);
        q->setText(o.caption());
        q->setChecked(o.value());
        if (o.style == 1 && o.picture()) q->setIcon(QIcon(iconPixmap(*o.picture(), 16)));
        else q->setIcon(QIcon());
        break;
    }
    case Kind::CommandButton: {
        auto& b = static_cast<forms::CommandButton&>(c);
        auto* q = static_cast<FaceButton*>(w);
        q->setText(b.caption());
        q->setPictures(b.style == 1, b.picture(), b.downPicture(), b.disabledPicture());
        break;
    }
    case Kind::PictureBox: {
        auto& p = static_cast<forms::PictureBox&>(c);
        auto* q = static_cast<PictureWidget*>(w);
        q->setBorder(p.borderStyle == 1);
        q->setPicture(p.picture());
        break;
    }
    case Kind::Image: {
        auto& i = static_cast<forms::Image&>(c);
        auto* q = static_cast<PictureWidget*>(w);
        q->setStretch(i.stretch);
        q->setPicture(i.picture());
        break;
    }
    case Kind::Frame: {
        auto& f = static_cast<forms::Frame&>(c);
        auto* q = static_cast<FrameWidget*>(w);
        q->setTitle(f.caption());
        q->setBorder(f.borderStyle != 0);
        break;
    }
    case Kind::ScrollBar: {
        auto& s = static_cast<forms::ScrollBar&>(c);
        auto* q = static_cast<QScrollBar*>(w);
        q->setOrientation(s.vertical ? Qt::Vertical : Qt::Horizontal);
        const bool inverted = s.min > s.max;
        q->setInvertedAppearance(inverted);
        // A scroll bar's controls run the other way from a slider's by default (the wheel and
        // the arrow keys down go towards the maximum); a bar whose Min exceeds its Max turns them.
        q->setInvertedControls(!inverted);
        q->setRange(std::min(s.min, s.max), std::max(s.min, s.max));
        q->setSingleStep(s.smallChange);
        q->setPageStep(s.largeChange);
        q->setValue(s.value());
        break;
    }
    case Kind::ListView:
        ListPush::pushListView(cv, what != Prop::Index);
        break;
    case Kind::Timer:
    case Kind::Menu:
        break;
    }
}

void PropertyPush::text(ControlView& cv, bool withText)
{
    auto& t = static_cast<forms::TextBox&>(*cv.control);
    // The program's change of a box the user edits is one step of the box's history, undone
    // and redone as the user's own; a box shown for the first time, one the user cannot edit
    // and a history the model begins afresh (another news) start the widget's history anew.
    const bool fresh = cv.textHistory != t.history();
    if (withText) cv.textHistory = t.history();
    if (auto* e = qobject_cast<QPlainTextEdit*>(cv.widget)) {
        QSignalBlocker block(e);
        // A box that only holds text for the program shows a bounded head of it: laying out a
        // whole page of one long line would hold the window up for seconds.
        const bool bounded = t.shownLength >= 0;
        const bool readOnly = t.locked || bounded;
        if (e->isReadOnly() != readOnly) {
            e->setReadOnly(readOnly);
            if (readOnly) e->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        }
        // The editor in step with the box shows its text already (EditorSync): neither is read.
        EditorSync& sync = cv.sync;
        // A fresh history is begun even where the text is already shown.
        const bool inStep = sync.inStep(t.revision()) && sync.matches(*e->document());
        if (withText && (!inStep || fresh)) {
            const QString model = bounded ? t.text().left(t.shownLength) : t.text();
            const QString want = toWidgetText(model);
            const QString now = plainEditText(e);
            auto* edit = qobject_cast<TextEdit*>(e);
            if (now == want) {
                if (fresh) e->document()->clearUndoRedoStacks();
            } else if (edit && !fresh && !readOnly) {
                edit->replaceText(now, want);
                t.makeRoomForTyping();
            } else {
                // The long text the widget showed goes with its layout (a box hidden when
                // the model let it go lets go of it only now).
                forms::textShrank(t.form(), e->document()->characterCount(), want.size());
                if (edit) edit->fitWrapping(want, true);
                e->setPlainText(want);
                if (!readOnly) t.makeRoomForTyping();
            }
            // Kept in step from here on, unless it shows a head of the text only.
            if (model.size() == t.length()) sync.reset(*e->document(), model, t.revision());
            else sync.lose();
        }
        const bool mapped = sync.inStep(t.revision());
        const int shown = bounded ? std::min(t.length(), t.shownLength) : t.length();
        const int start = std::min(t.selStart(), shown);
        const int end = std::min(t.selStart() + t.selLength(), shown);
        const QString model = mapped ? QString() : bounded ? t.text().left(t.shownLength) : t.text();
        auto toWidget = [&](int offset) {
            return mapped ? sync.toWidget(*e->document(), offset) : modelToWidgetOffset(model, offset);
        };
        QTextCursor cur(e->document());
        cur.setPosition(toWidget(start));
        cur.setPosition(toWidget(end), QTextCursor::KeepAnchor);
        e->setTextCursor(cur);
    } else if (auto* l = qobject_cast<QLineEdit*>(cv.widget)) {
        QSignalBlocker block(l);
        l->setReadOnly(t.locked);
        if (withText) {
            auto* line = qobject_cast<LineEdit*>(l);
            if (l->text() != t.text() && line && !fresh && !t.locked) line->replaceText(t.text());
            // Setting the text, even the same, begins the box's history anew.
            else if (l->text() != t.text() || (fresh && (l->isUndoAvailable() || l->isRedoAvailable())))
                l->setText(t.text());
        }
        if (t.selLength() > 0) l->setSelection(t.selStart(), t.selLength());
        else {
            l->deselect();
            l->setCursorPosition(t.selStart());
        }
    }
}

} // namespace view

/*
 * Form controls kept in memory: each Control registers with its Form, holds geometry, visibility,
 * colours and font, reports each real change through changed() to an observer, and sends events
 * through fire(). Setters raise runtime errors for out-of-range values and mostly skip both the
 * notice and the event when the value is unchanged. TextBox holds its text whole in text_ or, once
 * the user types, as pieces with start offsets, so an edit touches only the pieces near it. The
 * list controls keep their items with parallel item data and a current row that insertions and
 * removals shift; DirList and FileList rebuild their rows from the platform's folder and file
 * listings.
 */
#include "forms/Controls.h"

#include "forms/Form.h"
#include "forms/FormHost.h"
#include "platform/Platform.h"
#include "runtime/Runtime.h"

#include <QDir>
#include <QSet>

#include <algorithm>

namespace forms {

namespace {
// Runtime error numbers raised here besides those rt names.
constexpr int ErrInvalidPropertyValue = 380;
constexpr int ErrTextReadOnly = 383;
constexpr int ErrListViewIndex = 35600;
}

// ---- Control ---------------------------------------------------------------------------

namespace {
// Stacking ranks handed out so far: in front of all (growing) and behind all (shrinking).
long long frontRank = 0, backRank = 0;
} // namespace

// Each new control takes the next front rank, so later controls stack in front of earlier ones;
// registration with the form here and removal in the destructor keep the form's list to live
// controls.
Control::Control(Form& form, QString name, int index)
    : form_(&form), name_(std::move(name)), index_(index), stack_(++frontRank)
{
    form_->registerControl(this);
}

Control::~Control() { form_->unregisterControl(this); }

QString Control::fullName() const
{
    // A member of a control array shows its index, e.g. name Text1 with index 2 gives "Text1(2)";
    // a negative index gives the bare name.
    return index_ < 0 ? name_ : QStringLiteral("%1(%2)").arg(name_).arg(index_);
}

void Control::changed(Prop what)
{
    if (observer) observer->propertyChanged(*this, what);
}

void Control::setLeft(int v) { move(v, top_, width_, height_); }
void Control::setTop(int v) { move(left_, v, width_, height_); }
void Control::setWidth(int v) { move(left_, top_, v, height_); }
void Control::setHeight(int v) { move(left_, top_, width_, v); }

void Control::move(int left, int top, int width, int height)
{
    // A width or height of -1 keeps the current size, and anything below -1 is an invalid value;
    // e.g. move(10, 20, -1, -1) only moves. Nothing is reported when every value is unchanged.
    if (width < -1 || height < -1) rt::raise(ErrInvalidPropertyValue, fullName());
    const int w = width < 0 ? width_ : width;
    const int h = height < 0 ? height_ : height;
    if (left == left_ && top == top_ && w == width_ && h == height_) return;
    left_ = left; top_ = top; width_ = w; height_ = h;
    changed(Prop::Geometry);
}

void Control::setVisible(bool v) { if (v != visible_) { visible_ = v; changed(Prop::Visible); } }
void Control::setEnabled(bool v) { if (v != enabled_) { enabled_ = v; changed(Prop::Enabled); } }
void Control::setToolTipText(const QString& t) { if (t != toolTip_) { toolTip_ = t; changed(Prop::ToolTip); } }
void Control::setContainer(Control* c) { if (c != container_) { container_ = c; changed(Prop::Container); } }
void Control::zOrder(int position)
{
    // Position 0 takes a new highest rank (in front of all), 1 a new lowest (behind all); the
    // counters are shared by all controls, so each call outranks every earlier one. The notice
    // goes out even when the order did not change.
    if (position != 0 && position != 1) rt::raise(ErrInvalidPropertyValue, fullName() + QStringLiteral(".ZOrder"));
    stack_ = position == 0 ? ++frontRank : --backRank;
    changed(Prop::ZOrder);
}
void Control::setForeColor(long long c) { if (c != foreColor_) { foreColor_ = c; changed(Prop::Colors); } }
void Control::setBackColor(long long c) { if (c != backColor_) { backColor_ = c; changed(Prop::Colors); } }
void Control::setFontBold(bool b) { if (b != fontBold_) { fontBold_ = b; changed(Prop::Font); } }
void Control::setFontSize(int s) { if (s != fontSize_) { fontSize_ = s; changed(Prop::Font); } }
void Control::setFontUnderline(bool u) { if (u != fontUnderline_) { fontUnderline_ = u; changed(Prop::Font); } }
void Control::setFontItalic(bool i) { if (i != fontItalic_) { fontItalic_ = i; changed(Prop::Font); } }

void Control::setFocus()
{
    // Focus needs a control that is both visible and enabled; otherwise rt::ErrInvalidCall naming
    // SetFocus.
    if (!visible_ || !enabled_) rt::raise(rt::ErrInvalidCall, fullName() + QStringLiteral(".SetFocus"));
    form_->setActiveControl(this);
}

void Control::copyFrom(const Control& o)
{
    // Copies the shared properties but not the form, name, index or stacking rank, and sends no
    // notice, so the copy keeps its own identity. Each subclass's copyFrom casts other to its own
    // type, so both controls must be of the same kind.
    left_ = o.left_; top_ = o.top_; width_ = o.width_; height_ = o.height_;
    visible_ = o.visible_; enabled_ = o.enabled_; toolTip_ = o.toolTip_;
    container_ = o.container_; foreColor_ = o.foreColor_; backColor_ = o.backColor_;
    fontBold_ = o.fontBold_; fontSize_ = o.fontSize_; fontUnderline_ = o.fontUnderline_; fontItalic_ = o.fontItalic_;
    tag = o.tag;
}

// ---- TextBox ---------------------------------------------------------------------------

void TextBox::setText(const QString& t)
{
    // Compared while the pieces still exist, because text() may need them to give the current
    // text. The Text notice and the selection reset to 0 happen even for identical text; only
    // Change waits for a real difference.
    const bool differs = t != text();
    const qsizetype before = length();
    dropPieces();
    text_ = t;
    ++revision_;
    selStart_ = 0;
    selLength_ = 0;
    changed(Prop::Text);
    textShrank(form(), before, length());
    if (differs) fire(Change);
}

void TextBox::appendText(const QString& t)
{
    // While the user types, the text lies in pieces and text_ may be a stale copy: put it
    // together first, so that t is appended to the text as it is.
    text();
    dropPieces();
    text_ += t;
    ++revision_;
    selStart_ = 0;
    selLength_ = 0;
    changed(Prop::Text);
    // Appending an empty string still resets the selection and sends the notice, but fires no
    // Change.
    if (!t.isEmpty()) fire(Change);
}

void TextBox::setSelStart(int v)
{
    if (v < 0) rt::raise(ErrInvalidPropertyValue, fullName() + QStringLiteral(".SelStart"));
    // A start past the end is clipped, and the selection length resets to 0, so SelStart must be
    // set before SelLength; e.g. text of 5 and SelStart 9 gives 5.
    selStart_ = std::min(v, length());
    selLength_ = 0;
    changed(Prop::Selection);
}

void TextBox::setSelLength(int v)
{
    if (v < 0) rt::raise(ErrInvalidPropertyValue, fullName() + QStringLiteral(".SelLength"));
    // Clipped to what lies after the start: text of 10, SelStart 7, SelLength 8 gives 3.
    selLength_ = std::min(v, length() - selStart_);
    changed(Prop::Selection);
}

QString TextBox::selText() const { return text().mid(selStart_, selLength_); }

QString TextBox::textAt(int start, int length) const
{
    // Reads a span without touching the selection, clipped the same way; on 10 characters
    // textAt(8, 5) gives the last 2.
    if (start < 0) rt::raise(ErrInvalidPropertyValue, fullName() + QStringLiteral(".SelStart"));
    if (length < 0) rt::raise(ErrInvalidPropertyValue, fullName() + QStringLiteral(".SelLength"));
    start = std::min(start, this->length());
    return text().mid(start, std::min(length, this->length() - start));
}

void TextBox::setSelText(const QString& t)
{
    // Reading text() first brings the current text into text_, which the splice below edits; the
    // old text also decides whether Change fires.
    const QString before = text();
    dropPieces();
    text_ = text_.left(selStart_) + t + text_.mid(selStart_ + selLength_);
    ++revision_;
    // The caret lands after the inserted text: selection 3 to 5 replaced by "xy" leaves SelStart 5
    // and SelLength 0.
    selStart_ += int(t.size());
    selLength_ = 0;
    changed(Prop::Text);
    textShrank(form(), before.size(), length());
    if (text_ != before) fire(Change);
}

// A whole-text edit from the user: the user's selection is clamped into the new text, and unlike
// setText no Text notice is sent.
void TextBox::userEdited(const QString& t, int selStart, int selLength)
{
    const bool differs = t != text();
    const qsizetype before = length();
    dropPieces();
    text_ = t;
    ++revision_;
    selStart_ = std::clamp(selStart, 0, length());
    selLength_ = std::clamp(selLength, 0, length() - selStart_);
    textShrank(form(), before, length());
    if (differs) fire(Change);
}

void TextBox::userReplaced(int at, int removed, const QString& inserted, int selStart, int selLength)
{
    at = std::clamp(at, 0, length());
    removed = std::clamp(removed, 0, length() - at);
    // Change fires only when the text truly differs: the lengths differ, or some removed character
    // differs from the one put in its place; replacing "a" with "a" is no change.
    bool differs = removed != inserted.size();
    for (int i = 0; i < removed && !differs; ++i) differs = charAt(at + i) != inserted.at(i);
    // Replacing hears the clamped range before any piece changes.
    if (Replacing) Replacing(at, removed, inserted);
    // The first such edit splits the whole text into pieces.
    if (pieces_.empty()) split();
    // The piece at at (the one it ends, at a piece's end), then those the removal reaches.
    const size_t first = size_t(std::upper_bound(starts_.begin(), starts_.end(), at) - starts_.begin() - 1);
    const qsizetype offset = at - starts_[first];
    size_t last = first;
    // Removes piece by piece, from the offset in the first piece and then from the start of each
    // later one; last ends on the final piece touched. E.g. pieces of 100, offset 90, removing 30:
    // 10 from the first and 20 from the second.
    for (qsizetype left = removed, from = offset; left > 0; from = 0) {
        const qsizetype cut = std::min(left, pieces_[last].size() - from);
        pieces_[last].remove(from, cut);
        left -= cut;
        if (left > 0) ++last;
    }
    // All inserted text goes into the first piece at the offset where the removal began.
    pieces_[first].insert(offset, inserted);
    // Pieces grown past twice their size are cut again; empty ones go (one stays).
    std::vector<QString> fresh;
    for (size_t i = first; i <= last; ++i) {
        QString& piece = pieces_[i];
        if (piece.size() <= 2 * PieceSize) {
            if (!piece.isEmpty()) fresh.push_back(std::move(piece));
            continue;
        }
        // E.g. a piece grown to two and a half times PieceSize is cut into pieces of PieceSize,
        // PieceSize and the half left over.
        for (qsizetype from = 0; from < piece.size(); from += PieceSize) fresh.push_back(piece.mid(from, PieceSize));
    }
    // Only the touched range first to last is replaced; pieces outside it keep their text.
    pieces_.erase(pieces_.begin() + qsizetype(first), pieces_.begin() + qsizetype(last) + 1);
    pieces_.insert(pieces_.begin() + qsizetype(first), std::make_move_iterator(fresh.begin()),
                   std::make_move_iterator(fresh.end()));
    if (pieces_.empty()) pieces_.emplace_back();
    starts_.resize(pieces_.size());
    // Start offsets are rebuilt from first on, continuing after the untouched piece before it; the
    // final running total is the new length.
    qsizetype start = first ? starts_[first - 1] + pieces_[first - 1].size() : 0;
    for (size_t i = first; i < pieces_.size(); ++i) {
        starts_[i] = start;
        start += pieces_[i].size();
    }
    const qsizetype before = length_;
    length_ = start;
    // text_ no longer holds the current text, so forEachRun walks the pieces instead.
    whole_ = false;
    ++revision_;
    selStart_ = std::clamp(selStart, 0, length());
    selLength_ = std::clamp(selLength, 0, length() - selStart_);
    textShrank(form(), before, length());
    if (differs) fire(Change);
}

QChar TextBox::charAt(int i) const
{
    if (pieces_.empty()) return text_.at(i);
    // The piece whose start is the last at or before i, as in userReplaced.
    const size_t k = size_t(std::upper_bound(starts_.begin(), starts_.end(), qsizetype(i)) - starts_.begin() - 1);
    return pieces_[k].at(i - starts_[k]);
}

QString TextBox::span(int start, int length) const
{
    // Start and length are clamped into the text, e.g. span(-3, 5) reads the first 5; the loop
    // then copies from consecutive pieces until length characters are gathered.
    start = std::clamp(start, 0, this->length());
    length = std::clamp(length, 0, this->length() - start);
    if (pieces_.empty()) return text_.mid(start, length);
    QString out;
    out.reserve(length);
    size_t k = size_t(std::upper_bound(starts_.begin(), starts_.end(), qsizetype(start)) - starts_.begin() - 1);
    for (qsizetype from = start - starts_[k]; out.size() < length; ++k, from = 0)
        out += QStringView(pieces_[k]).sliced(from, std::min(pieces_[k].size() - from, length - out.size()));
    return out;
}

void TextBox::forEachRun(const std::function<void(QStringView run)>& take) const
{
    // Hands the text out without joining it: text_ in one run when it is current, otherwise each
    // piece in order, so a caller sees their concatenation.
    if (pieces_.empty() || whole_) {
        take(text_);
        return;
    }
    for (const QString& piece : pieces_) take(piece);
}

void TextBox::makeRoomForTyping()
{
    // Splits only when not yet split, so repeated calls keep the current pieces.
    if (pieces_.empty()) split();
}

void TextBox::split() const
{
    pieces_.clear();
    starts_.clear();
    // Pieces are views into text_ made with fromRawData, not copies, so text_ must stay unchanged
    // while they exist; an edit to a piece detaches it into its own copy first. An empty text
    // gives one empty piece at 0, so a lookup always finds a piece.
    pieces_.reserve(size_t(text_.size() / PieceSize + 1));
    starts_.reserve(pieces_.capacity());
    for (qsizetype from = 0; from < text_.size(); from += PieceSize) {
        starts_.push_back(from);
        pieces_.push_back(QString::fromRawData(text_.constData() + from, std::min(PieceSize, text_.size() - from)));
    }
    if (pieces_.empty()) {
        starts_.push_back(0);
        pieces_.emplace_back();
    }
    // length_ is the total length across the pieces.
    length_ = text_.size();
}

void TextBox::join() const
{
    // Joins the pieces into a new text_ and splits it again so the pieces view the new buffer;
    // whole_ marks text_ as current.
    QString whole;
    whole.reserve(length_);
    for (const QString& piece : pieces_) whole += piece;
    // The pieces that read the old text become views of the new one before it goes.
    pieces_.clear();
    text_ = std::move(whole);
    split();
    whole_ = true;
}

void TextBox::dropPieces()
{
    // Afterwards text_ alone is the text, so callers read text() first when the pieces may hold
    // newer content, or overwrite text_ anyway.
    pieces_.clear();
    starts_.clear();
    whole_ = true;
}

void TextBox::userSelected(int selStart, int selLength)
{
    // Clamped, with no notice and no event: text of 4 and (2, 10) gives start 2, length 2.
    selStart_ = std::clamp(selStart, 0, length());
    selLength_ = std::clamp(selLength, 0, length() - selStart_);
}

void TextBox::copyFrom(const Control& other)
{
    Control::copyFrom(other);
    const auto& o = static_cast<const TextBox&>(other);
    // The other box's full text, joined if it lay in pieces; with its settings it is taken without
    // a Text notice and without Change.
    const QString t = o.text();
    const qsizetype before = length();
    dropPieces();
    text_ = t; ++revision_; multiLine = o.multiLine; locked = o.locked; scrollBars = o.scrollBars;
    shownLength = o.shownLength;
    textShrank(form(), before, length());
}

// ---- Label -------------------------------------------------------------------------------

void Label::setCaption(const QString& c)
{
    // Same caption: no notice and no Change event.
    if (c == caption_) return;
    caption_ = c;
    changed(Prop::Caption);
    fire(Change);
}

void Label::copyFrom(const Control& other)
{
    Control::copyFrom(other);
    const auto& o = static_cast<const Label&>(other);
    caption_ = o.caption_; alignment = o.alignment; autoSize = o.autoSize;
    wordWrap = o.wordWrap; transparent = o.transparent;
}

// ---- Lists -------------------------------------------------------------------------------

void ListControl::checkIndex(int index) const
{
    // Valid rows are 0 to count minus 1; any other raises rt::ErrPropertyIndex naming List(n).
    if (index < 0 || index >= int(items_.size()))
        rt::raise(rt::ErrPropertyIndex, fullName() + QStringLiteral(".List(%1)").arg(index));
}

QString ListControl::list(int index) const
{
    checkIndex(index);
    return items_[index];
}

void ListControl::setList(int index, const QString& text)
{
    checkIndex(index);
    items_[index] = text;
    changed(Prop::Items);
}

void ListControl::addItem(const QString& text, int index)
{
    // Index -1 appends, or on a sorted list finds the case-insensitive place after any equal
    // items; e.g. adding "b" to a, B, c gives a, B, b, c. An explicit index up to the count
    // inserts there even on a sorted list.
    if (index < -1 || index > int(items_.size()))
        rt::raise(rt::ErrInvalidCall, fullName() + QStringLiteral(".AddItem"));
    if (index == -1) {
        if (sorted) {
            auto it = std::upper_bound(items_.begin(), items_.end(), text,
                [](const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseInsensitive) < 0; });
            index = int(it - items_.begin());
        } else {
            index = int(items_.size());
        }
    }
    items_.insert(index, text);
    // Item data stays parallel to the items and starts at 0.
    data_.insert(index, 0);
    // The current row keeps pointing at the same item: inserting at or before it moves it down
    // one, e.g. current 2 and an insert at 2 gives 3.
    if (listIndex_ >= index) ++listIndex_;
    newIndex_ = index;
    onInsert(index);
    changed(Prop::Items);
}

void ListControl::addItems(const QStringList& texts)
{
    if (texts.isEmpty()) return;
    // Sorted lists add one by one, each with its own notice; unsorted ones append all at once with
    // a single notice.
    if (sorted) {
        for (const QString& t : texts) addItem(t);
        return;
    }
    const int at = int(items_.size());
    items_.append(texts);
    data_.resize(items_.size(), 0);
    // The current row needs no shift, since every new row lies after it; newIndex_ ends on the
    // last one added.
    for (int i = at; i < int(items_.size()); ++i) onInsert(i);
    newIndex_ = int(items_.size()) - 1;
    changed(Prop::Items);
}

void ListControl::removeItem(int index)
{
    if (index < 0 || index >= int(items_.size()))
        rt::raise(rt::ErrInvalidCall, fullName() + QStringLiteral(".RemoveItem"));
    items_.removeAt(index);
    data_.removeAt(index);
    // Removing the current row leaves none; a current row after it moves up one.
    if (listIndex_ == index) listIndex_ = -1;
    else if (listIndex_ > index) --listIndex_;
    newIndex_ = -1;
    onRemove(index);
    changed(Prop::Items);
}

void ListControl::clear()
{
    items_.clear();
    data_.clear();
    listIndex_ = -1;
    newIndex_ = -1;
    onClear();
    changed(Prop::Items);
}

int ListControl::itemData(int index) const
{
    checkIndex(index);
    return data_[index];
}

void ListControl::setItemData(int index, int data)
{
    checkIndex(index);
    data_[index] = data;
}

void ListControl::copyFrom(const Control& other)
{
    Control::copyFrom(other);
    const auto& o = static_cast<const ListControl&>(other);
    // Items and data are copied but not the current row, which starts at -1.
    items_ = o.items_; data_ = o.data_; sorted = o.sorted; listIndex_ = -1;
}

void ListBox::setListIndex(int index)
{
    if (index < -1 || index >= listCount())
        rt::raise(ErrInvalidPropertyValue, fullName() + QStringLiteral(".ListIndex"));
    if (!multiSelect) {
        // A single-select list clears every mark first; a multi-select list keeps earlier marks
        // and adds this one. Index -1 leaves no current row, and Click fires even when the index
        // is unchanged.
        selected_.fill(false);
    }
    listIndex_ = index;
    if (index >= 0) selected_[index] = true;
    changed(Prop::Index);
    fire(Click);
}

QString ListBox::text() const { return listIndex_ >= 0 ? items_[listIndex_] : QString(); }

void ListBox::setText(const QString& t)
{
    // Exact, case-sensitive match on the first equal item; text not in the list is ignored.
    const int i = int(items_.indexOf(t));
    if (i >= 0) setListIndex(i);
}

bool ListBox::selected(int index) const
{
    checkIndex(index);
    return selected_[index];
}

void ListBox::setSelected(int index, bool on)
{
    checkIndex(index);
    // Single-select: turning a row on goes through setListIndex and fires Click; turning it off
    // only clears the mark, with no Click, and the current row stays. Multi-select: either way the
    // row becomes current and Click fires.
    if (!multiSelect) {
        if (on) { setListIndex(index); return; }
        if (selected_[index]) { selected_[index] = false; changed(Prop::Selection); }
        return;
    }
    selected_[index] = on;
    listIndex_ = index;
    changed(Prop::Selection);
    fire(Click);
}

int ListBox::selCount() const { return int(std::count(selected_.begin(), selected_.end(), true)); }

void ListBox::userSelected(int index) { setListIndex(index); }

void ListBox::copyFrom(const Control& other)
{
    ListControl::copyFrom(other);
    const auto& o = static_cast<const ListBox&>(other);
    multiSelect = o.multiSelect;
    // Marks are reset to none, one for each copied item.
    selected_ = QVector<bool>(items_.size(), false);
}

void ComboBox::setListIndex(int index)
{
    if (index < -1 || index >= listCount())
        rt::raise(ErrInvalidPropertyValue, fullName() + QStringLiteral(".ListIndex"));
    // Unlike ListBox, an unchanged index fires no Click.
    if (index == listIndex_) return;
    listIndex_ = index;
    changed(Prop::Index);
    fire(Click);
}

QString ComboBox::text() const { return listIndex_ >= 0 ? items_[listIndex_] : QString(); }

void ComboBox::setText(const QString& t)
{
    const int i = int(items_.indexOf(t));
    // Only texts in the list or the empty string are accepted: empty leaves no current row, and
    // any other unknown text raises ErrTextReadOnly on Text.
    if (i < 0) {
        if (t.isEmpty()) { setListIndex(-1); return; }
        rt::raise(ErrTextReadOnly, fullName() + QStringLiteral(".Text"));
    }
    setListIndex(i);
}

void ComboBox::copyFrom(const Control& other)
{
    ListControl::copyFrom(other);
    style = static_cast<const ComboBox&>(other).style;
}

// ---- Buttons -----------------------------------------------------------------------------

void CheckBox::setCaption(const QString& c) { if (c != caption_) { caption_ = c; changed(Prop::Caption); } }

void CheckBox::setValue(int v)
{
    // Only 0 to 2 are valid; a change made in code fires Click as a user's would.
    if (v < 0 || v > 2) rt::raise(ErrInvalidPropertyValue, fullName() + QStringLiteral(".Value"));
    if (v == value_) return;
    value_ = v;
    changed(Prop::Value);
    fire(Click);
}

void CheckBox::copyFrom(const Control& other)
{
    Control::copyFrom(other);
    const auto& o = static_cast<const CheckBox&>(other);
    caption_ = o.caption_; value_ = o.value_; style = o.style;
    picture_ = o.picture_; down_ = o.down_; disabled_ = o.disabled_;
}

void OptionButton::setCaption(const QString& c) { if (c != caption_) { caption_ = c; changed(Prop::Caption); } }

void OptionButton::setValue(bool v)
{
    if (!v) {
        if (value_) { value_ = false; changed(Prop::Value); }
        return;
    }
    if (value_) return;
    // Turning one on clears every other option button in the same container, each with its own
    // Value notice but no Click; only this one fires Click. Turning one off fires nothing.
    for (Control* c : form().controls()) {
        if (c == this || c->kind() != Kind::OptionButton || c->container() != container()) continue;
        auto* o = static_cast<OptionButton*>(c);
        if (o->value_) { o->value_ = false; o->changed(Prop::Value); }
    }
    value_ = true;
    changed(Prop::Value);
    fire(Click);
}

void OptionButton::copyFrom(const Control& other)
{
    Control::copyFrom(other);
    const auto& o = static_cast<const OptionButton&>(other);
    // A copied option always starts off.
    caption_ = o.caption_; style = o.style; value_ = false;
    picture_ = o.picture_; down_ = o.down_; disabled_ = o.disabled_;
}

void CommandButton::setCaption(const QString& c) { if (c != caption_) { caption_ = c; changed(Prop::Caption); } }

void CommandButton::setValue(bool pressed)
{
    // Setting Value true acts as a press and fires Click; false does nothing, and no value is
    // stored.
    if (pressed) fire(Click);
}

// Each picture setter notifies even when the same picture is set again.
void CommandButton::setPicture(Picture p) { picture_ = std::move(p); changed(Prop::Picture); }
void CommandButton::setDownPicture(Picture p) { down_ = std::move(p); changed(Prop::Picture); }
void CommandButton::setDisabledPicture(Picture p) { disabled_ = std::move(p); changed(Prop::Picture); }

void CommandButton::copyFrom(const Control& other)
{
    Control::copyFrom(other);
    const auto& o = static_cast<const CommandButton&>(other);
    caption_ = o.caption_; picture_ = o.picture_; down_ = o.down_; disabled_ = o.disabled_;
    style = o.style;
}

// With AutoSize the box takes the size of a picture that has one (15 twips to a pixel).
void PictureBox::setPicture(Picture p)
{
    picture_ = std::move(p);
    changed(Prop::Picture);
    // A picture without a positive size leaves the box as it is; e.g. 32 by 16 pixels gives 480 by
    // 240 twips.
    if (autoSize && picture_ && picture_->width > 0 && picture_->height > 0)
        move(left(), top(), picture_->width * 15, picture_->height * 15);
}

void PictureBox::copyFrom(const Control& other)
{
    Control::copyFrom(other);
    const auto& o = static_cast<const PictureBox&>(other);
    picture_ = o.picture_; autoSize = o.autoSize; borderStyle = o.borderStyle;
}

void Image::setPicture(Picture p)
{
    picture_ = std::move(p);
    changed(Prop::Picture);
    // Without stretch an image takes the size of its picture.
    if (!stretch && picture_ && picture_->width > 0 && picture_->height > 0)
        move(left(), top(), picture_->width * 15, picture_->height * 15);
}

void Image::copyFrom(const Control& other)
{
    Control::copyFrom(other);
    const auto& o = static_cast<const Image&>(other);
    picture_ = o.picture_; stretch = o.stretch;
}

void Frame::setCaption(const QString& c) { if (c != caption_) { caption_ = c; changed(Prop::Caption); } }

void Frame::copyFrom(const Control& other)
{
    Control::copyFrom(other);
    const auto& o = static_cast<const Frame&>(other);
    caption_ = o.caption_; borderStyle = o.borderStyle;
}

// ---- Timer -------------------------------------------------------------------------------

Timer::Timer(Form& form, QString name, int index) : Control(form, std::move(name), index)
{
    // Timers start invisible.
    setVisible(false);
}

void Timer::setInterval(int ms)
{
    // 0 is accepted and stops the ticks; a negative interval raises.
    if (ms < 0) rt::raise(ErrInvalidPropertyValue, fullName() + QStringLiteral(".Interval"));
    if (ms == interval_) return;
    interval_ = ms;
    changed(Prop::Interval);
}

void Timer::tick()
{
    // A tick is skipped when disabled, at interval 0, or while the handler of an earlier tick
    // still runs; the guard clears ticking_ even when the handler raises.
    if (!enabled() || interval_ <= 0 || ticking_) return;
    ticking_ = true;
    struct Reset { bool& b; ~Reset() { b = false; } } reset{ticking_};
    fire(TimerEvent);
}

void Timer::copyFrom(const Control& other)
{
    Control::copyFrom(other);
    interval_ = static_cast<const Timer&>(other).interval_;
}

// ---- Menu --------------------------------------------------------------------------------

MenuItem::MenuItem(Form& form, QString name, MenuItem* parent, const QString& caption, int index)
    : Control(form, std::move(name), index), caption_(caption), parent_(parent) {}

void MenuItem::setCaption(const QString& c) { if (c != caption_) { caption_ = c; changed(Prop::Caption); } }
void MenuItem::setChecked(bool c) { if (c != checked_) { checked_ = c; changed(Prop::Value); } }

void MenuItem::copyFrom(const Control& other)
{
    Control::copyFrom(other);
    const auto& o = static_cast<const MenuItem&>(other);
    // The copy shares the original's parent menu.
    caption_ = o.caption_; checked_ = o.checked_; checkable = o.checkable; parent_ = o.parent_;
}

// ---- ScrollBar ---------------------------------------------------------------------------

void ScrollBar::setValue(int v)
{
    // Min may exceed Max; Value must lie between them either way, so min 10 and max 0 accept 0 to
    // 10.
    if (v < std::min(min, max) || v > std::max(min, max))
        rt::raise(ErrInvalidPropertyValue, fullName() + QStringLiteral(".Value"));
    if (v == value_) return;
    value_ = v;
    changed(Prop::Value);
    fire(Change);
}

void ScrollBar::copyFrom(const Control& other)
{
    Control::copyFrom(other);
    const auto& o = static_cast<const ScrollBar&>(other);
    value_ = o.value_; min = o.min; max = o.max; smallChange = o.smallChange;
    largeChange = o.largeChange; vertical = o.vertical; wheelStep = o.wheelStep;
}

// ---- ListView ----------------------------------------------------------------------------

const ListView::Item& ListView::item(int i) const
{
    // Rows count from 1; 0 or anything past the count raises ErrListViewIndex.
    if (i < 1 || i > count()) rt::raise(ErrListViewIndex, fullName() + QStringLiteral(".ListItems(%1)").arg(i));
    return items_[size_t(i - 1)];
}

ListView::Item& ListView::item(int i)
{
    if (i < 1 || i > count()) rt::raise(ErrListViewIndex, fullName() + QStringLiteral(".ListItems(%1)").arg(i));
    return items_[size_t(i - 1)];
}

int ListView::add(const QString& key, const QString& text, const QString& smallIcon)
{
    if (!key.isEmpty()) {
        // A non-empty key must be unique and maps to the zero-based row it goes to (count() before
        // the push); empty keys are not indexed. The return is the new item's one-based row.
        if (keyRow_.contains(key)) rt::raise(35602, fullName() + QStringLiteral(": key is not unique"));
        keyRow_.insert(key, count());
    }
    items_.push_back({key, text, smallIcon, {}});
    changed(Prop::Items);
    return count();
}

void ListView::setSubItem(int i, int sub, const QString& text)
{
    Item& it = item(i);
    if (sub < 1) rt::raise(ErrInvalidPropertyValue, fullName() + QStringLiteral(".SubItems"));
    while (it.subItems.size() < sub) it.subItems.append(QString());
    it.subItems[sub - 1] = text;
    changed(Prop::Items);
}

void ListView::setSmallIcon(int i, const QString& icon)
{
    Item& it = item(i);
    if (it.smallIcon == icon) return;
    it.smallIcon = icon;
    changed(Prop::Items);
}

void ListView::remove(int i)
{
    // Checks the row, raising for a bad one, before anything changes.
    item(i);
    keyRow_.remove(items_[size_t(i - 1)].key);
    items_.erase(items_.begin() + (i - 1));
    // Keys of the rows after the removed one move up one; those before it keep theirs.
    for (int r = i - 1; r < count(); ++r)
        if (!items_[size_t(r)].key.isEmpty()) keyRow_[items_[size_t(r)].key] = r;
    // Removing the selected row clears the selection to 0; a selection below it follows its item
    // up.
    if (selected_ == i) selected_ = 0;
    else if (selected_ > i) --selected_;
    changed(Prop::Items);
}

void ListView::clear()
{
    items_.clear();
    keyRow_.clear();
    selected_ = 0;
    changed(Prop::Items);
}

int ListView::find(const QString& text) const
{
    // First exact text match, one-based; 0 when none matches.
    for (int i = 0; i < count(); ++i)
        if (items_[size_t(i)].text == text) return i + 1;
    return 0;
}

int ListView::findKey(const QString& key) const
{
    if (key.isEmpty()) {
        // Items added without a key are not indexed.
        for (int i = 0; i < count(); ++i)
            if (items_[size_t(i)].key.isEmpty()) return i + 1;
        return 0;
    }
    const auto it = keyRow_.constFind(key);
    // keyRow_ holds zero-based rows, hence the plus one.
    return it == keyRow_.cend() ? 0 : it.value() + 1;
}

void ListView::select(int i)
{
    // 0 clears the selection and fires no ItemClick; any other row must exist, and ItemClick fires
    // even when reselecting the same row.
    if (i != 0) item(i);
    selected_ = i;
    changed(Prop::Index);
    if (i != 0 && ItemClick) ItemClick(i);
}

void ListView::copyFrom(const Control& other)
{
    Control::copyFrom(other);
    const auto& o = static_cast<const ListView&>(other);
    // Only the list's settings are copied; items, keys and selection are not.
    columnHeaders = o.columnHeaders; smallIcons = o.smallIcons; view = o.view;
}

// ---- Drive, folder and file lists --------------------------------------------------------

void DriveList::setDrive(const QString& d)
{
    // Same drive: no notice and no Change.
    if (d == drive_) return;
    drive_ = d;
    changed(Prop::Value);
    fire(Change);
}

void DirList::setPath(const QString& p)
{
    QString to = p;
    // When p is the current folder followed by one row's displayed text, that row's stored full
    // path is used instead of p.
    if (!path_.isEmpty()) {
        const QString base = path_.endsWith(u'/') ? path_ : path_ + u'/';
        const int row = p.startsWith(base) ? int(items_.indexOf(p.mid(base.size()))) : -1;
        if (row >= 0) to = rowPaths_[row];
    }
    const bool differs = to != path_;
    path_ = to;
    refresh();
    // refresh runs even for the same path, re-reading the subfolders; Change fires only when the
    // path differs.
    if (differs) fire(Change);
}

namespace {

// The root of the file system that holds a clean path: "C:/" where paths carry a drive
// letter, "/" elsewhere.
QString fileSystemRoot(const QString& clean)
{
    // E.g. "C:/x/y" gives "C:/", and "/home/u" gives "/".
    return clean.size() >= 2 && clean[1] == u':' ? clean.left(2) + u'/' : QStringLiteral("/");
}

QString rowText(int depth, const QString& glyph, const QString& name)
{
    // Three spaces for each level of depth: rowText(2, "▸", "b") is six spaces followed by "▸ b".
    return QString(3 * depth, u' ') + glyph + u' ' + name;
}

} // namespace

void DirList::refresh()
{
    items_.clear();
    rowPaths_.clear();
    openCount_ = 0;
    // Rows are the open chain from the top down to the current folder, each one level deeper, then
    // the current folder's subfolders one level below it; the current row ends on the current
    // folder, or -1 for an empty path.
    if (!path_.isEmpty()) {
        // The open folders: from the top of the tree down to the current folder.
        const QString clean = QDir::cleanPath(path_);
        QString top = QDir::cleanPath(root.isEmpty() ? fileSystemRoot(clean) : root);
        const QString topSlash = top.endsWith(u'/') ? top : top + u'/';
        // A root that does not contain the path is ignored, and the chain starts at the file
        // system root instead.
        if (clean != top && !clean.startsWith(topSlash)) top = fileSystemRoot(clean);
        items_.append(rowText(0, QStringLiteral("▾"), top));
        rowPaths_.append(top);
        QString walked = top;
        // E.g. top "/" and path "/a/b": steps a and b give rows /, /a and /a/b at depths 0, 1 and
        // 2.
        const QStringList steps = clean.mid(top.size()).split(u'/', Qt::SkipEmptyParts);
        for (const QString& step : steps) {
            walked = walked.endsWith(u'/') ? walked + step : walked + u'/' + step;
            items_.append(rowText(int(rowPaths_.size()), QStringLiteral("▾"), step));
            rowPaths_.append(walked);
        }
        // The current folder's row keeps path_ as given, not its cleaned form, so a trailing slash
        // stays.
        rowPaths_.last() = path_;
        openCount_ = int(rowPaths_.size());
        const QString base = path_.endsWith(u'/') ? path_ : path_ + u'/';
        for (const QString& name : form().platform().listFolders(path_)) {
            items_.append(rowText(openCount_, QStringLiteral("▸"), name));
            rowPaths_.append(base + name);
        }
    }
    data_ = QVector<int>(items_.size(), 0);
    listIndex_ = openCount_ - 1;
    changed(Prop::Items);
}

void DirList::setListIndex(int i)
{
    if (i < -1 || i >= listCount()) rt::raise(ErrInvalidPropertyValue, fullName() + QStringLiteral(".ListIndex"));
    // Selecting a row only moves the current row and fires Click; open(row) is what changes the
    // folder.
    listIndex_ = i;
    changed(Prop::Index);
    fire(Click);
}

QString DirList::rowPath(int row) const
{
    checkIndex(row);
    return rowPaths_[row];
}

void DirList::open(int row) { setPath(rowPath(row)); }

void FileList::setPath(const QString& p)
{
    // PathChange fires on every set, even of the same path, after the rows are re-read.
    path_ = p;
    refresh();
    fire(PathChange);
}

void FileList::setPattern(const QString& p)
{
    pattern_ = p;
    refresh();
    fire(PatternChange);
}

void FileList::refresh()
{
    QStringList masks;
    // The pattern splits on ';' with each mask trimmed, and "*.*" is taken as "*": "*.txt; *.*"
    // gives *.txt and *.
    for (const QString& raw : pattern_.split(u';', Qt::SkipEmptyParts))
        masks.append(raw.trimmed() == QStringLiteral("*.*") ? QStringLiteral("*") : raw.trimmed());
    auto& pf = form().platform();
    const Qt::CaseSensitivity cs = anyCase ? Qt::CaseInsensitive : Qt::CaseSensitive;
    stamps_.clear();
    stampedItems_.clear();
    if (stamped && masks.size() == 1 && !executables) {
        // One mask: the platform's listing is already sorted and has each name once. (A listing
        // of several masks leaves its rows unstamped.)
        platform::Platform::StampedNames listed = pf.listStampedFiles(path_, masks[0], cs);
        items_ = std::move(listed.names);
        stamps_ = std::move(listed.stamps);
        // stampedItems_ shares items_'s data, which is how stamp() tells later whether the rows
        // were changed.
        stampedItems_ = items_;
    } else {
        QStringList names;
        // A name found by several masks is kept once.
        QSet<QString> seen;
        for (const QString& mask : masks)
            for (const QString& n : pf.listFiles(path_, mask, cs))
                if (!seen.contains(n)) {
                    seen.insert(n);
                    names.append(n);
                }
        // With executables, any other file the platform calls executable is added, whatever the
        // masks.
        if (executables) {
            const QString base = path_.endsWith(u'/') ? path_ : path_ + u'/';
            for (const QString& n : pf.listFiles(path_))
                if (!seen.contains(n) && pf.isExecutable(base + n)) {
                    seen.insert(n);
                    names.append(n);
                }
        }
        std::sort(names.begin(), names.end(), platform::byName);
        items_ = names;
    }
    data_ = QVector<int>(items_.size(), 0);
    // The rows are reloaded with no current row.
    listIndex_ = -1;
    changed(Prop::Items);
}

void FileList::setListIndex(int i)
{
    if (i < -1 || i >= listCount()) rt::raise(ErrInvalidPropertyValue, fullName() + QStringLiteral(".ListIndex"));
    listIndex_ = i;
    changed(Prop::Index);
    fire(Click);
}

platform::Platform::FileStamp FileList::stamp(int row) const
{
    checkIndex(row);
    // Rows changed since the listing (cleared, added by code) carry no stamp: any change to
    // the rows gives items_ data of its own.
    const bool listed = items_.constData() == stampedItems_.constData() && items_.size() == stampedItems_.size();
    // E.g. after addItem the items hold data of their own, and every row, listed or not, answers
    // an empty FileStamp.
    return listed && row < stamps_.size() ? stamps_[row] : platform::Platform::FileStamp{};
}

QString FileList::fileName() const { return listIndex_ >= 0 ? items_[listIndex_] : QString(); }

void FileList::setFileName(const QString& name)
{
    // An unknown name leaves the current row as it is.
    const int i = int(items_.indexOf(name));
    if (i >= 0) setListIndex(i);
}

} // namespace forms

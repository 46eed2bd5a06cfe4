#pragma once
// Light models of the controls the windows are made of. Setting a property from code fires
// the event the user's action would fire, at once, nested in the caller:
//  - a list box's index (or text, or an item's selection) fires Click every time it is set,
//    also to the row already selected;
//  - a drop-down list's index or text fires Click only when the selection changes;
//  - a text box's text fires Change when the text changes;
//  - an option button set to true clears the other option buttons of its container and fires
//    Click (nothing happens when it already is selected);
//  - a check box's value fires Click when it changes;
//  - a command button's value set to true ("pressed") fires Click.
// Geometry is in twips. Offsets of a text box count CR LF as two characters.
#include "forms/Picture.h"
#include "platform/Platform.h"

#include <QString>
#include <QStringList>
#include <QHash>
#include <QVector>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace forms {

class Form;
class Control;

enum class Kind {
    TextBox, Label, ListBox, ComboBox, CheckBox, OptionButton, CommandButton, PictureBox,
    Image, Frame, Timer, Menu, ScrollBar, ListView, DriveList, DirList, FileList,
};

// What changed, for the view that mirrors the model.
enum class Prop {
    Text, Caption, Value, Items, Index, Selection, Visible, Enabled, Geometry, Picture,
    ToolTip, Font, Colors, Container, Interval, Other,
    ZOrder,     // the control's place in the stacking order of its container changed
    Look,       // a property of the control's look held in a Look<> (alignment, border ...)
    Focus,      // a form's active control changed (FormObserver::formChanged)
};

class ControlObserver {
public:
    virtual ~ControlObserver() = default;
    virtual void propertyChanged(Control& control, Prop what) = 0;
};

using Handler = std::function<void()>;
using MouseHandler = std::function<void(int button, int shift, int x, int y)>;
using KeyHandler = std::function<void(int& keyCode, int shift)>;
using KeyPressHandler = std::function<void(int& keyAscii)>;

inline void fire(const Handler& h) { if (h) h(); }

// A property of a control's look that code may set at any time (a label's alignment, an
// image's stretch, a frame's border, a scroll bar's range ...). It reads as its value;
// assigning a different value tells the control's observer (Prop::Look).
template <class T>
class Look {
public:
    Look(Control* owner, T value) : owner_(owner), value_(value) {}
    Look(const Look&) = delete;
    Look& operator=(const Look& other) { return *this = other.value_; }
    Look& operator=(const T& value);
    operator T() const { return value_; }
private:
    Control* owner_;
    T value_;
};

class Control {
public:
    Control(Form& form, QString name, int index = -1);
    virtual ~Control();
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    virtual Kind kind() const = 0;
    Form& form() const { return *form_; }
    const QString& name() const { return name_; }
    int index() const { return index_; }
    // "Text7", or "PictCom(3)" for an element of a control array.
    QString fullName() const;

    int left() const { return left_; }
    int top() const { return top_; }
    int width() const { return width_; }
    int height() const { return height_; }
    void setLeft(int v);
    void setTop(int v);
    void setWidth(int v);
    void setHeight(int v);
    // Move(left, top[, width[, height]]); a negative width or height keeps it.
    void move(int left, int top, int width = -1, int height = -1);

    bool visible() const { return visible_; }
    void setVisible(bool v);
    bool enabled() const { return enabled_; }
    void setEnabled(bool v);
    const QString& toolTipText() const { return toolTip_; }
    void setToolTipText(const QString& t);
    QString tag;

    // The frame or picture box this control lies in (null: the form itself).
    Control* container() const { return container_; }
    void setContainer(Control* c);

    // ZOrder: 0 brings the control in front of every other control of its container, 1 sends
    // it behind them all. stackOrder() ranks the controls of one container, the highest in
    // front; a control starts in front of every control made before it (an element loaded at
    // run time too).
    void zOrder(int position = 0);
    long long stackOrder() const { return stack_; }

    // Colours as &H00BBGGRR; -1 = the system's default.
    long long foreColor() const { return foreColor_; }
    void setForeColor(long long c);
    long long backColor() const { return backColor_; }
    void setBackColor(long long c);
    bool fontBold() const { return fontBold_; }
    void setFontBold(bool b);
    int fontSize() const { return fontSize_; }      // points; 0 = default
    void setFontSize(int s);
    bool fontUnderline() const { return fontUnderline_; }
    void setFontUnderline(bool u);
    bool fontItalic() const { return fontItalic_; }
    void setFontItalic(bool i);

    // Focus: makes this the form's active control, firing LostFocus and GotFocus.
    void setFocus();

    Handler Click, DblClick, GotFocus, LostFocus;
    MouseHandler MouseMove, MouseDown, MouseUp;
    KeyHandler KeyDown, KeyUp;
    KeyPressHandler KeyPress;

    ControlObserver* observer = nullptr;

    // Copies the design-time properties of another control of the same kind (element 0 of a
    // control array, when a new element is created).
    virtual void copyFrom(const Control& other);

protected:
    void changed(Prop what);

private:
    template <class> friend class Look;
    Form* form_;
    QString name_;
    int index_;
    int left_ = 0, top_ = 0, width_ = 1215, height_ = 375;
    bool visible_ = true, enabled_ = true;
    QString toolTip_;
    Control* container_ = nullptr;
    long long stack_;
    long long foreColor_ = -1, backColor_ = -1;
    bool fontBold_ = false, fontUnderline_ = false, fontItalic_ = false;
    int fontSize_ = 0;
};

class TextBox : public Control {
public:
    using Control::Control;
    Kind kind() const override { return Kind::TextBox; }
    const QString& text() const
    {
        if (!whole_) join();
        return text_;
    }
    // The text's length and its character at i (0 … length()-1), read while the user types
    // without putting the text together (below).
    int length() const { return int(pieces_.empty() ? text_.size() : length_); }
    QChar charAt(int i) const;
    // The characters from start on, length of them (clamped to the text), read alike.
    QString span(int start, int length) const;
    // The whole text handed over run by run, in order, read alike.
    void forEachRun(const std::function<void(QStringView run)>& take) const;
    // Setting the text moves the caret to the start and fires Change when the text differs.
    void setText(const QString& t);
    // setText(text() + t) without copying the text: a long text built piece by piece.
    void appendText(const QString& t);
    int selStart() const { return selStart_; }
    int selLength() const { return selLength_; }
    // Clamped to the text; setting the start empties the selection.
    void setSelStart(int v);
    void setSelLength(int v);
    QString selText() const;
    // The text that setSelStart(start) then setSelLength(length) would select, clamped and
    // refused alike, read without moving the caret or the selection the user left.
    QString textAt(int start, int length) const;
    // Replaces the selection, leaves the caret after the inserted text, fires Change.
    void setSelText(const QString& t);
    bool multiLine = false;
    Look<bool> locked{this, false};
    int scrollBars = 0;       // 0 none, 1 horizontal, 2 vertical, 3 both
    // A box that holds text for the program rather than for the eye (a whole fetched page):
    // the view shows at most this many characters of it, read-only. -1: all, editable.
    int shownLength = -1;
    Handler Change;
    void copyFrom(const Control& other) override;
    // The user's paste or drop, in this box's terms (text with its lines ended by CR LF,
    // offsets into the box's text as it is now): text goes in at start, in place of the
    // replaced characters after it (a paste replaces the selection, a drop nothing). A move
    // also takes movedLength characters at movedStart out of movedFrom (a box of the same
    // form, or this one; its offsets are into its text as it is now).
    struct Insertion {
        QString text;
        int start = 0, replaced = 0;
        const TextBox* movedFrom = nullptr;
        int movedStart = 0, movedLength = 0;
        // Set for a drop: the handler hands it what it tells the user, to be told once the drop
        // is over (a box opened within a drop holds up the drag and its source until closed).
        std::function<void(std::function<void()> tell)> tellLater;
    };
    // Asked before the user's paste or drop goes in: false keeps it out (and every text as it
    // was), the handler having told the user why. None: every paste goes in.
    std::function<bool(const Insertion&)> Pasting;
    bool userPasting(const Insertion& insertion) { return !Pasting || Pasting(insertion); }
    // Counts the changes of the text, one a change: a box whose count is as it was holds the
    // same text.
    quint64 revision() const { return revision_; }
    // The text set next begins the box's edit history afresh (a news loaded or switched to):
    // what the user could undo before stays out of it. Any other change of the text by the
    // program is a step of that history, undone and redone as the user's own edits are.
    void startHistory() { ++history_; }
    quint64 history() const { return history_; }
    // The view reports the user's edit: the text and the selection after it.
    void userEdited(const QString& t, int selStart, int selLength);
    // The same told as the change itself: removed characters at at gave way to inserted. A key
    // in a long text costs what it changes, not what the text is long.
    void userReplaced(int at, int removed, const QString& inserted, int selStart, int selLength);
    // Told of each such change just before the box takes it, with its offsets clamped to the
    // text: what is told about the text then (length(), charAt(), span()) is the text before.
    std::function<void(int at, int removed, const QString& inserted)> Replacing;
    // Readies the text for the user's typing (cuts it into pieces), so that the first key does
    // not pay for it. Changes nothing one could see.
    void makeRoomForTyping();
    void userSelected(int selStart, int selLength);
private:
    // While the user types, the text lies in pieces_ (starting at starts_), so that a key
    // changes one piece, wherever it is typed; text_ is then put together anew when the text
    // is read (whole_ says whether it is up to date). The program's own changes end the pieces.
    // A piece the user has not changed is no copy: it reads its characters in text_ (a raw
    // view of them, which a change of the piece turns into a copy of its own), so the text is
    // held once however long it is; text_ stays as it is while such a view of it is left.
    static constexpr qsizetype PieceSize = 4096;
    void split() const;
    void join() const;
    void dropPieces();
    mutable QString text_;
    mutable bool whole_ = true;
    mutable std::vector<QString> pieces_;
    mutable std::vector<qsizetype> starts_;
    mutable qsizetype length_ = 0;
    int selStart_ = 0, selLength_ = 0;
    quint64 revision_ = 0;
    quint64 history_ = 1;
};

class Label : public Control {
public:
    using Control::Control;
    Kind kind() const override { return Kind::Label; }
    const QString& caption() const { return caption_; }
    void setCaption(const QString& c);
    Look<int> alignment{this, 0};      // 0 left, 1 right, 2 centre
    Look<bool> autoSize{this, false};
    Look<bool> wordWrap{this, false};
    Look<bool> transparent{this, false};
    Handler Change;
    void copyFrom(const Control& other) override;
private:
    QString caption_;
};

// The items of a list box or drop-down list.
class ListControl : public Control {
public:
    using Control::Control;
    int listCount() const { return int(items_.size()); }
    // The item at index; run-time error 381 outside 0 … ListCount-1.
    QString list(int index) const;
    void setList(int index, const QString& text);
    // Adds an item at the end, at index, or at its sorted place when the list is sorted.
    void addItem(const QString& text, int index = -1);
    // Adds the items at the end in one change (a sorted list: each at its sorted place).
    void addItems(const QStringList& texts);
    void removeItem(int index);
    void clear();
    int newIndex() const { return newIndex_; }
    int itemData(int index) const;
    void setItemData(int index, int data);
    int listIndex() const { return listIndex_; }
    const QStringList& items() const { return items_; }
    bool sorted = false;
    void copyFrom(const Control& other) override;
protected:
    void checkIndex(int index) const;
    QStringList items_;
    QVector<int> data_;
    int listIndex_ = -1;
    int newIndex_ = -1;
    virtual void onInsert(int) {}
    virtual void onRemove(int) {}
    virtual void onClear() {}
};

class ListBox : public ListControl {
public:
    using ListControl::ListControl;
    Kind kind() const override { return Kind::ListBox; }
    // Sets the selected row (-1 none) and fires Click, also when it is already selected.
    void setListIndex(int index);
    // The selected item's text, "" when none.
    QString text() const;
    // Selects the first item equal to t (and fires Click); nothing when there is none.
    void setText(const QString& t);
    bool selected(int index) const;
    void setSelected(int index, bool on);
    int selCount() const;
    int multiSelect = 0;      // 0 single, 1 simple, 2 extended
    int topIndex = 0;
    Handler Change;
    void copyFrom(const Control& other) override;
    // The user clicked a row.
    void userSelected(int index);
protected:
    void onInsert(int index) override { selected_.insert(index, false); }
    void onRemove(int index) override { selected_.removeAt(index); }
    void onClear() override { selected_.clear(); }
private:
    QVector<bool> selected_;
};

class ComboBox : public ListControl {
public:
    using ListControl::ListControl;
    Kind kind() const override { return Kind::ComboBox; }
    // Fires Click only when the selection changes.
    void setListIndex(int index);
    QString text() const;
    // Selects the item with that text; run-time error 383 when there is none.
    void setText(const QString& t);
    int style = 2;            // 2: drop-down list
    Handler Change;
    void copyFrom(const Control& other) override;
    void userSelected(int index) { setListIndex(index); }
};

// The three picture slots of a graphical button: Picture, DownPicture, DisabledPicture.
class PictureSlots {
public:
    const Picture& picture() const { return picture_; }
    const Picture& downPicture() const { return down_; }
    const Picture& disabledPicture() const { return disabled_; }
protected:
    Picture picture_, down_, disabled_;
};

class CheckBox : public Control, public PictureSlots {
public:
    using Control::Control;
    Kind kind() const override { return Kind::CheckBox; }
    const QString& caption() const { return caption_; }
    void setCaption(const QString& c);
    int value() const { return value_; }   // 0 unchecked, 1 checked, 2 grayed
    void setValue(int v);                   // fires Click when it changes
    void setPicture(Picture p) { picture_ = std::move(p); changed(Prop::Picture); }
    void setDownPicture(Picture p) { down_ = std::move(p); changed(Prop::Picture); }
    void setDisabledPicture(Picture p) { disabled_ = std::move(p); changed(Prop::Picture); }
    Look<int> style{this, 0};
    void copyFrom(const Control& other) override;
private:
    QString caption_;
    int value_ = 0;
};

class OptionButton : public Control, public PictureSlots {
public:
    using Control::Control;
    Kind kind() const override { return Kind::OptionButton; }
    const QString& caption() const { return caption_; }
    void setCaption(const QString& c);
    bool value() const { return value_; }
    // True clears the other option buttons of the same container and fires Click, unless it
    // already is selected. False only clears it.
    void setValue(bool v);
    void setPicture(Picture p) { picture_ = std::move(p); changed(Prop::Picture); }
    void setDownPicture(Picture p) { down_ = std::move(p); changed(Prop::Picture); }
    void setDisabledPicture(Picture p) { disabled_ = std::move(p); changed(Prop::Picture); }
    Look<int> style{this, 0};          // 1: graphical
    void copyFrom(const Control& other) override;
private:
    QString caption_;
    bool value_ = false;
};

class CommandButton : public Control, public PictureSlots {
public:
    using Control::Control;
    Kind kind() const override { return Kind::CommandButton; }
    const QString& caption() const { return caption_; }
    void setCaption(const QString& c);
    // Pressing from code: fires Click.
    void setValue(bool pressed);
    void press() { setValue(true); }
    void setPicture(Picture p);
    void setDownPicture(Picture p);
    void setDisabledPicture(Picture p);
    Look<int> style{this, 0};          // 1: graphical
    bool isDefault = false, isCancel = false;
    void copyFrom(const Control& other) override;
private:
    QString caption_;
};

class PictureBox : public Control {
public:
    using Control::Control;
    Kind kind() const override { return Kind::PictureBox; }
    const Picture& picture() const { return picture_; }
    void setPicture(Picture p);
    bool autoSize = false;
    Look<int> borderStyle{this, 0};
    void copyFrom(const Control& other) override;
private:
    Picture picture_;
};

class Image : public Control {
public:
    using Control::Control;
    Kind kind() const override { return Kind::Image; }
    const Picture& picture() const { return picture_; }
    void setPicture(Picture p);
    Look<bool> stretch{this, false};
    void copyFrom(const Control& other) override;
private:
    Picture picture_;
};

class Frame : public Control {
public:
    using Control::Control;
    Kind kind() const override { return Kind::Frame; }
    const QString& caption() const { return caption_; }
    void setCaption(const QString& c);
    Look<int> borderStyle{this, 1};
    void copyFrom(const Control& other) override;
private:
    QString caption_;
};

// A timer ticks only from the event loop (the view), or when a test calls tick().
class Timer : public Control {
public:
    Timer(Form& form, QString name, int index = -1);
    Kind kind() const override { return Kind::Timer; }
    int interval() const { return interval_; }   // milliseconds; 0 = never ticks
    void setInterval(int ms);
    bool timerEnabled() const { return enabled(); }
    // Runs the Timer handler once if the timer is enabled with an interval; a tick never
    // nests inside a running tick of the same timer.
    void tick();
    bool ticking() const { return ticking_; }
    Handler TimerEvent;
    void copyFrom(const Control& other) override;
private:
    int interval_ = 0;
    bool ticking_ = false;
};

class MenuItem : public Control {
public:
    MenuItem(Form& form, QString name, MenuItem* parent, const QString& caption, int index = -1);
    Kind kind() const override { return Kind::Menu; }
    const QString& caption() const { return caption_; }
    void setCaption(const QString& c);
    bool checked() const { return checked_; }
    void setChecked(bool c);
    // An item the program checks and unchecks (one of a set of modes to pick): it shows its
    // check box whether checked or not. Others show one only while checked.
    bool checkable = false;
    MenuItem* parentMenu() const { return parent_; }
    void copyFrom(const Control& other) override;
private:
    QString caption_;
    bool checked_ = false;
    MenuItem* parent_;
};

class ScrollBar : public Control {
public:
    using Control::Control;
    Kind kind() const override { return Kind::ScrollBar; }
    int value() const { return value_; }
    // Fires Change when the value changes; raises error 380 outside Min … Max.
    void setValue(int v);
    Look<int> min{this, 0}, max{this, 32767}, smallChange{this, 1}, largeChange{this, 1};
    bool vertical = true;
    // The least a notch of the mouse wheel moves the value: a panel of rows sets it to a row.
    // Only the wheel reads it; the arrows, the track and the keys move by SmallChange and
    // LargeChange.
    int wheelStep = 1;
    Handler Change, Scroll;
    void copyFrom(const Control& other) override;
private:
    int value_ = 0;
};

// A list view with small icons taken by key from its image list. Items count from 1. Keys
// are unique (an empty key is no key); an item's key never changes once it is added.
class ListView : public Control {
public:
    using Control::Control;
    Kind kind() const override { return Kind::ListView; }
    struct Item {
        QString key, text, smallIcon;
        QStringList subItems;
    };
    int count() const { return int(items_.size()); }
    const Item& item(int i) const;               // 1-based; error 35600 outside
    Item& item(int i);                           // its key must be left as it is
    int add(const QString& key, const QString& text, const QString& smallIcon = {});
    void setSubItem(int i, int sub, const QString& text);
    // Sets the item's small icon key; a change only when it differs.
    void setSmallIcon(int i, const QString& icon);
    void remove(int i);
    void clear();
    int find(const QString& text) const;        // 1-based, 0 when absent
    int findKey(const QString& key) const;      // 1-based, 0 when no item has that key
    int selectedIndex() const { return selected_; }   // 0 = none
    // Selects the item (fires ItemClick); 0 clears the selection.
    void select(int i);
    QStringList columnHeaders;
    std::map<QString, Picture> smallIcons;      // the image list, by key
    int view = 3;                                // 3: report
    std::function<void(int item)> ItemClick;
    void copyFrom(const Control& other) override;
private:
    std::vector<Item> items_;
    int selected_ = 0;
    // Key → 0-based position of every item with a key.
    QHash<QString, int> keyRow_;
};

class DriveList : public Control {
public:
    using Control::Control;
    Kind kind() const override { return Kind::DriveList; }
    const QString& drive() const { return drive_; }
    void setDrive(const QString& d);             // fires Change
    QStringList drives{QStringLiteral("/")};
    Handler Change;
private:
    QString drive_ = QStringLiteral("/");
};

// The folder tree of a drive as one list: first the open folders from the drive's root down to
// the current folder (each indented one step further), then the current folder's sub-folders.
// The current folder's row is the selected one. Opening a row goes to its folder.
class DirList : public ListControl {
public:
    using ListControl::ListControl;
    Kind kind() const override { return Kind::DirList; }
    const QString& path() const { return path_; }
    // Lists the tree down to the path and fires Change when the path changes. A row's text
    // appended to the current folder ("<path>/<row text>", as a list's user composes the
    // folder of the row opened) goes to that row's folder.
    void setPath(const QString& p);
    // The top of the tree: the root of the drive the list stands on. A path outside it is
    // shown from the file system's root.
    QString root = QStringLiteral("/");
    void refresh();
    void setListIndex(int i);
    // The folder a row stands for; run-time error 381 outside the rows.
    QString rowPath(int row) const;
    // The open folders at the head of the list: the root, its descendants down to the current
    // folder, and the current folder itself.
    int openCount() const { return openCount_; }
    // Goes to the row's folder (fires Change when that is another folder).
    void open(int row);
    Handler Change;
private:
    QString path_;
    QStringList rowPaths_;
    int openCount_ = 0;
};

class FileList : public ListControl {
public:
    using ListControl::ListControl;
    Kind kind() const override { return Kind::FileList; }
    const QString& path() const { return path_; }
    void setPath(const QString& p);              // lists again; fires PathChange
    const QString& pattern() const { return pattern_; }
    void setPattern(const QString& p);           // "*.txt" or "*.jpg;*.gif"; lists again
    // Lists the folder's normal files matching the pattern, sorted by name.
    void refresh();
    // Lists, besides the files of the pattern, every file the user may run: a list of programs.
    bool executables = false;
    // The pattern matches names in any mix of capitals and small letters ("*.txt" lists
    // "0001.TXT"), as on the system the users' files come from.
    bool anyCase = false;
    // The listing also keeps each file's stamp (as Platform::fileStamp gives it), from the
    // same look at the folder. A row the listing did not stamp has an empty stamp.
    bool stamped = false;
    platform::Platform::FileStamp stamp(int row) const;
    // Selects a row and fires Click (also for the row already selected).
    void setListIndex(int i);
    QString fileName() const;                    // the selected name, "" when none
    void setFileName(const QString& name);       // selects the item of that name
    Handler PathChange, PatternChange;
private:
    QString path_, pattern_ = QStringLiteral("*.*");
    QList<platform::Platform::FileStamp> stamps_;
    QStringList stampedItems_;   // shares items_ until the rows change after the listing
};

template <class T>
Look<T>& Look<T>::operator=(const T& value)
{
    if (value_ == value) return *this;
    value_ = value;
    owner_->changed(Prop::Look);
    return *this;
}

} // namespace forms

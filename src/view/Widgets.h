#pragma once
// The widgets of our own the view shows controls with: a picture area (picture boxes and
// images) and a button that can show picture faces (graphical command buttons).
#include "forms/Picture.h"

#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QString>
#include <QWidget>
#include <functional>

class QDragMoveEvent;
class QInputMethodEvent;
class QDragEnterEvent;
class QDropEvent;
class QMenu;
class QMimeData;

namespace view {

class PictureWidget : public QWidget {
    Q_OBJECT
public:
    explicit PictureWidget(QWidget* parent = nullptr);
    void setPicture(forms::Picture picture);
    const forms::Picture& picture() const { return picture_; }
    void setStretch(bool stretch);
    bool stretch() const { return stretch_; }
    void setBorder(bool border);
    bool border() const { return border_; }
protected:
    void paintEvent(QPaintEvent* event) override;
private:
    forms::Picture picture_;
    bool stretch_ = false;
    bool border_ = false;
};

// A frame: a plain area holding other controls, drawn with a group border and its caption
// at the top left while it has a border.
class FrameWidget : public QWidget {
    Q_OBJECT
public:
    explicit FrameWidget(QWidget* parent = nullptr);
    void setTitle(const QString& title);
    const QString& title() const { return title_; }
    void setBorder(bool border);
    bool border() const { return border_; }
protected:
    void paintEvent(QPaintEvent* event) override;
private:
    QString title_;
    bool border_ = true;
};

// A push button; a graphical one (style 1) with a picture shows its picture (the down
// picture while pressed, the disabled picture while disabled) instead of the usual face.
class FaceButton : public QPushButton {
    Q_OBJECT
public:
    explicit FaceButton(QWidget* parent = nullptr);
    void setPictures(bool graphical, forms::Picture normal, forms::Picture down, forms::Picture disabled);
    bool showsPicture() const { return graphical_ && picture_; }
protected:
    void paintEvent(QPaintEvent* event) override;
private:
    bool graphical_ = false;
    forms::Picture picture_, down_, disabled_;
};

// The text the user pastes or drops into a text box is read from its owner once (a clipboard
// owner may answer one request only, and a large text is slow to fetch), then handed to
// accepts with where it goes, which may keep it out; only then does it reach the editor.
// Offsets count the widget's own text: text goes in at start in place of what lies up to end
// (a paste replaces the selection, a drop nothing). A move (a drop whose source removes the
// text once it is taken) names the widget it comes from and its offsets there; one of ours
// only (another program's text does not count). What a check of a drop tells the user waits
// until the drop is over.
struct Insert {
    QString text;
    int start = 0, end = 0;
    const QWidget* movedFrom = nullptr;
    int movedStart = 0, movedEnd = 0;
    bool dropped = false;
};
using InsertCheck = std::function<bool(const Insert& insert)>;

// A multi-line text box: Ctrl+V, Shift+Insert, the context menu's paste and the middle button
// insert through insertFromMimeData, a drop through dropEvent; each checked once.
class TextEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TextEdit(QWidget* parent = nullptr);
    InsertCheck accepts;
    // The program's change of the text, from now (the text shown) to text: one edit in place
    // of what differs, one undo step apart from the typing around it.
    void replaceText(const QString& now, const QString& text);
    // Undoes (redo: redoes) the box's last step, when accepts takes what it would put back (a
    // step that puts nothing back is not asked about). A word an input method composes in the
    // box is committed first.
    void undoChecked(bool redo);
    // The word an input method composes in the box, shown at the caret and not yet in the text;
    // empty when none.
    QString composed() const;
    // Readies the wrapping for text about to be shown or inserted: a line longer than
    // LongLine characters is broken anywhere at the edge, not at its spaces only (Qt's search
    // for a space to break at grows with the square of a line that has none). Once broken
    // anywhere, the box stays so until a text without such lines is shown.
    static constexpr qsizetype LongLine = 65536;
    void fitWrapping(const QString& text, bool wholeText);
protected:
    // Whether a text is offered (the names of its forms only, not the text itself).
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    // A drop refused leaves every text where it was: it is ignored before Qt takes a move's
    // text out of its place, and its source, told so, keeps its copy.
    void dropEvent(QDropEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    // Undo and redo, by their keys and by the menu, checked as a paste is.
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
private:
    // The program's change just made is a step of the history apart from the typing after it.
    void endStep();
};

// A one-line text box, whose paste and drop go the same way.
class LineEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit LineEdit(QWidget* parent = nullptr);
    InsertCheck accepts;
    // Pastes the clipboard's (or the selection's) text, an undo step of its own.
    void pasteFrom(QClipboard::Mode mode);
    // The program's change of the text: one edit in place of what differs, an undo step of
    // its own.
    void replaceText(const QString& text);
    // Undoes (redo: redoes) the box's last step, when accepts takes what it would put back (a
    // step that puts nothing back is not asked about). A word an input method composes in the
    // box is committed first.
    void undoChecked(bool redo);
    // The word an input method composes in the box, not yet in its text; empty when none, or
    // when the box may have dropped it (Qt's one-line box drops an open word, uncommitted,
    // wherever its caret moves, and tells nobody).
    QString composed() const { return composed_; }
    // The box's context menu: Qt's entries, its Paste ours (Qt's own reads the clipboard's
    // text to show whether there is one, then again to paste it, unchecked; ours pastes the
    // text it read), its Undo and Redo checked.
    QMenu* contextMenu();
protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
private:
    void pasteText(const QString& text);
    void startUndoStep();
    QString composed_;
};

} // namespace view

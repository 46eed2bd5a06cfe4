#pragma once
// Keeps a multi-line editor and its text box in step change by change, so that a key costs
// what the change costs, not what the whole text costs.
//
// The box holds its lines with CR LF (two characters), the editor one block separator per
// line break (TextMapping.h). Once the editor shows the box's text (reset), the two differ
// only in the breaks that are CR LF in the box: a widget offset w in block b is the model
// offset w + b - (breaks before block b that are one character in the box too, a lone CR or
// LF or the like). Those few are kept in a sorted list; the editor's block map finds the block
// of an offset without a look at the text.
//
// Each change of the editor's document (Qt's contentsChange: position, characters removed,
// characters added) is taken as a replacement of the box's text: where it lies in the box,
// how many of its characters go, and the text that comes (its breaks CR LF). The sync is in
// step with the box at one revision of it; whatever else changes the box's text (the program
// setting it) leaves it out of step until the editor is given the box's text again.
#include "view/TextMapping.h"

#include "forms/Controls.h"

#include <QString>
#include <optional>
#include <utility>
#include <vector>

class QTextDocument;

namespace view {

class EditorSync {
public:
    // A change of the box's text: removed characters at at give way to text.
    struct Edit {
        int at = 0;
        int removed = 0;
        QString text;
    };

    // The editor's document now shows model, the box's text at revision: the line breaks of
    // model are counted. Out of step when the document holds another number of lines or
    // characters than model shows as.
    void reset(const QTextDocument& doc, const QString& model, quint64 revision);
    void lose();
    // In step with the box's text at revision, and no change on its way to the box.
    bool inStep(quint64 revision) const { return valid_ && !pending_ && revision == revision_; }
    // A change of the document was taken and waits for the box.
    bool pending() const { return pending_.has_value(); }
    // The document holds as many lines and characters as the box's text shows as (a cheap look
    // that no change went by unseen).
    bool matches(const QTextDocument& doc) const;

    // Offsets between the document and the box's text; in step only.
    int toModel(const QTextDocument& doc, int widgetOffset) const;
    int toWidget(const QTextDocument& doc, int modelOffset) const;
    ModelSelection toModelSelection(const QTextDocument& doc, int anchor, int position) const;

    // The document changed (its contentsChange); the box is in step with the document as it
    // was before. The change waits, in the box's terms, until taken; a change that cannot be
    // told in those terms leaves the sync out of step.
    void documentChanged(QTextDocument& doc, const forms::TextBox& box, int position, int removed, int added);
    // The change waiting, taken off; the box holds it once it reaches revision.
    std::optional<Edit> takePending() { return std::exchange(pending_, std::nullopt); }
    void advance(quint64 revision) { revision_ = revision; }

private:
    // Breaks before block b that are one character in the box.
    int shortBreaksBefore(int block) const;
    // The model offset where block b starts.
    int blockModelStart(const QTextDocument& doc, int block) const;

    bool valid_ = false;
    quint64 revision_ = 0;
    int widgetLength_ = 0;            // the document's characters, its last separator left out
    int blocks_ = 1;                  // the document's blocks
    std::vector<int> shortBreaks_;    // numbers of the blocks such a break ends, ascending
    std::optional<Edit> pending_;
};

} // namespace view

#include "texttools/Cleanup.h"

#include "app/Form1.h"
#include "forms/ErrorBox.h"
#include "platform/Platform.h"
#include "runtime/Runtime.h"
#include "texttools/Editor.h"

#include <vector>

namespace texttools {

namespace {

const QString LineBreak = QStringLiteral("\r\n");
const QString Blank = QStringLiteral(" ");

// What may follow a mark without a space being put in: a literal the look-ahead begins with,
// or a file-type word its first three characters equal in lower case.
struct Exclusion {
    QString text;
    bool fileWord = false;
};
using Exclusions = std::vector<Exclusion>;

// The given exclusions and the ten digits (a look-ahead is tested against all of them, so
// their order does not matter).
Exclusions withDigits(std::initializer_list<Exclusion> rest)
{
    Exclusions e(rest);
    for (char d = '0'; d <= '9'; ++d) e.push_back({QString(QChar(d))});
    return e;
}

// After "." (title and boxes).
const Exclusions DotExclusions = withDigits({{"htm"}, {"org"}, {"com"}, {"net"}, {"ru"}, {"."}, {"["}, {Blank},
                                             {"exe", true}, {"rar", true}, {"ico", true}, {"avi", true},
                                             {LineBreak}, {"txt", true}, {"doc", true}});
// After "," (title, tags, boxes).
const Exclusions CommaExclusions = withDigits({{LineBreak}, {","}, {"["}, {Blank}});
// After ")" and "]".
const Exclusions CloseExclusions{{LineBreak}, {":"}, {","}, {"."}, {"["}, {Blank}};
// After ";" and "!".
const Exclusions StopExclusions{{LineBreak}, {"["}, {Blank}};
// After ":" ("http://" and times like 12:30 stay whole).
const Exclusions ColonExclusions = withDigits({{LineBreak}, {"//"}, {"["}, {Blank}});
// After the closing tags "[/b]" and "[/u]".
const Exclusions TagExclusions{{";"}, {":"}, {","}, {"."}, {LineBreak}, {Blank}};

bool excluded(const QString& lookAhead, const Exclusions& exclusions)
{
    for (const auto& x : exclusions) {
        if (x.fileWord ? lookAhead.left(3).toLower() == x.text : lookAhead.startsWith(x.text))
            return true;
    }
    return false;
}

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// A text under cleaning with the addresses it holds; every edit moves the addresses with it.
class Work {
public:
    explicit Work(QString t, bool withAddresses)
        : text(std::move(t)), spans(withAddresses ? CollectAddressSpans(text) : QVector<AddressSpan>{}) {}

    QString text;
    QVector<AddressSpan> spans;

    int len() const { return int(text.size()); }
    QChar at(int pos) const { return text.at(pos - 1); }
    // 1-based position of mark at or after from; 0 when there is none.
    int find(const QString& mark, int from) const
    {
        return from > len() ? 0 : int(text.indexOf(mark, from - 1)) + 1;
    }
    bool inAddress(int pos) const
    {
        for (const auto& s : spans)
            if (s.start <= pos && pos <= s.end) return true;
        return false;
    }
    // The characters after a mark of length m at k; near the end, the text's last three.
    QString lookAhead(int k, int m) const
    {
        return len() < k + m + 2 ? text.right(3) : text.mid(k + m - 1, 3);
    }
    // s is put in so that it begins at pos.
    void insert(int pos, const QString& s)
    {
        text.insert(pos - 1, s);
        const int n = int(s.size());
        for (auto& sp : spans) {
            if (sp.start >= pos) sp.start += n;
            if (sp.end >= pos) sp.end += n;
        }
    }
    void remove(int pos, int count)
    {
        if (count <= 0) return;
        text.remove(pos - 1, count);
        const int last = pos + count - 1;
        for (auto& sp : spans) {
            sp.start = sp.start > last ? sp.start - count : std::min(sp.start, pos);
            sp.end = sp.end > last ? sp.end - count : std::min(sp.end, pos - 1);
        }
    }
};

// A space after every mark whose look-ahead begins with none of the exclusions.
void spaceAfter(Work& w, const QString& mark, const Exclusions& exclusions)
{
    const int m = int(mark.size());
    int pos = 1;
    for (;;) {
        const int k = w.find(mark, pos);
        if (k == 0 || k == w.len()) return;
        if (!w.inAddress(k) && !excluded(w.lookAhead(k, m), exclusions)) w.insert(k + m, Blank);
        pos = k + 1;
    }
}

// A space before every mark that has none before it (texts of 10 characters and more).
void spaceBefore(Work& w, const QString& mark)
{
    int pos = 1;
    for (;;) {
        const int k = w.find(mark, pos);
        if (k == 0 || w.len() < 10 || k == w.len()) return;
        if (!w.inAddress(k) && (k == 1 || w.at(k - 1) != u' ')) w.insert(k, Blank);
        pos = k + 1;
    }
}

int leadingBlanks(const QString& s)
{
    int n = 0;
    while (n < s.size() && s.at(n) == u' ') ++n;
    return n;
}

int trailingBlanks(const QString& s)
{
    int n = 0;
    while (n < s.size() && s.at(s.size() - 1 - n) == u' ') ++n;
    return n;
}

// The short news as one paragraph: every line break outside an address goes, with the blanks
// around it; an address line keeps its break, and so does an empty line right after it.
void joinLines(Work& w)
{
    int pos = 1;
    for (;;) {
        const int k = w.find(LineBreak, pos);
        if (k == 0) return;
        if (w.inAddress(k)) {
            pos = k + 4;
            continue;
        }
        const QString before = w.text.left(k - 1);
        const QString after = w.text.mid(k + 1);
        const int lead1 = leadingBlanks(before);
        const int trail1 = lead1 == before.size() ? 0 : trailingBlanks(before);
        const int lead2 = leadingBlanks(after);
        const int trail2 = lead2 == after.size() ? 0 : trailingBlanks(after);
        // From the end backwards, so that each position still holds when it is used.
        w.remove(w.len() - trail2 + 1, trail2);
        w.remove(k - trail1, trail1 + 2 + lead2);
        w.remove(1, lead1);
        pos = std::max(k - 1, 1);
    }
}

QString withoutFinalBreak(const QString& t, int longerThan)
{
    return t.endsWith(LineBreak) && t.size() > longerThan ? t.left(t.size() - 2) : t;
}

} // namespace

QVector<AddressSpan> CollectAddressSpans(const QString& text)
{
    static const QString schemes[] = {QStringLiteral("http://"), QStringLiteral("https://")};
    QVector<AddressSpan> spans;
    qsizetype from = 0;
    for (;;) {
        qsizetype start = -1;
        qsizetype schemeLength = 0;
        for (const auto& scheme : schemes) {
            const qsizetype at = text.indexOf(scheme, from);
            if (at >= 0 && (start < 0 || at < start)) {
                start = at;
                schemeLength = scheme.size();
            }
        }
        if (start < 0) return spans;
        const qsizetype lineBreak = text.indexOf(LineBreak, start + schemeLength);
        if (lineBreak < 0) {
            spans.append({int(start) + 1, int(text.size())});
            return spans;
        }
        spans.append({int(start) + 1, int(lineBreak) + 1});
        from = lineBreak + 2;
    }
}

QString CleanTitle(const QString& title)
{
    Work w(title, false);
    spaceAfter(w, QStringLiteral("."), DotExclusions);
    spaceAfter(w, QStringLiteral(","), CommaExclusions);
    spaceAfter(w, QStringLiteral(")"), CloseExclusions);
    spaceAfter(w, QStringLiteral("]"), CloseExclusions);
    spaceBefore(w, QStringLiteral("("));
    spaceBefore(w, QStringLiteral("["));
    return w.text;
}

QString CleanTags(const QString& tags)
{
    Work w(tags, false);
    spaceAfter(w, QStringLiteral(","), CommaExclusions);
    return w.text;
}

QString SpaceSizeUnits(const QString& fileInfo)
{
    static const QString units[] = {QStringLiteral("mb"), QStringLiteral("мб"), QStringLiteral("gb"),
                                    QStringLiteral("гб")};
    Work w(fileInfo, true);
    for (const auto& unit : units) {
        if (w.len() < 10) continue;
        QString lower = w.text;   // character by character, so that positions stay the same
        for (QChar& c : lower) c = c.toLower();
        for (qsizetype at = lower.indexOf(unit); at >= 0; at = lower.indexOf(unit, at + 1)) {
            const int k = int(at) + 1;
            if (w.inAddress(k)) continue;
            const bool afterDigit = k > 1 && isDigit(w.at(k - 1));
            const bool afterSpacedDigit = k > 2 && w.at(k - 1) == u' ' && isDigit(w.at(k - 2));
            if (!afterDigit && !afterSpacedDigit) continue;   // a word such as "Зомби"
            if (afterDigit) w.insert(k, Blank);
            break;
        }
    }
    return w.text;
}

QString CleanBoxText(const QString& text, int box, QVector<AddressSpan>* spans)
{
    Work w(text, true);
    if (box == 2) joinLines(w);
    const bool notLinks = box != 5;
    if (notLinks) spaceAfter(w, QStringLiteral("."), DotExclusions);
    spaceAfter(w, QStringLiteral(","), CommaExclusions);
    spaceAfter(w, QStringLiteral(";"), StopExclusions);
    spaceAfter(w, QStringLiteral("!"), StopExclusions);
    if (notLinks) spaceAfter(w, QStringLiteral(")"), CloseExclusions);
    spaceAfter(w, QStringLiteral(":"), ColonExclusions);
    spaceAfter(w, QStringLiteral("[/b]"), TagExclusions);
    spaceAfter(w, QStringLiteral("[/u]"), TagExclusions);
    if (notLinks) spaceBefore(w, QStringLiteral("("));
    if (spans) *spans = w.spans;
    return w.text;
}

QString TrimTitle(const QString& title)
{
    QString t = rt::Trim(title);
    if (t.endsWith(u'.') && t.size() > 1) t.chop(1);
    return withoutFinalBreak(t, 1);
}

QString TrimBox(const QString& text)
{
    QString t = withoutFinalBreak(rt::Trim(text), 2);
    if (t.startsWith(LineBreak) && t.size() > 2) t.remove(0, 2);
    return t;
}

namespace {

// The box a run cleans: any long box but the notes.
forms::TextBox* cleanedBox(Form1& f, int box) { return box == 9 ? nullptr : EditorBox(f, box); }

void rewrite(forms::TextBox& box, const QString& text)
{
    if (box.text() != text) box.setText(text);
}

} // namespace

void RunCleanup(Form1& f, const QList<int>& boxes)
{
    if (f.sDopOption3 == QStringLiteral("NO")) return;
    try {
        rewrite(f.Text1, CleanTitle(f.Text1.text()));
        rewrite(f.Text8, CleanTags(f.Text8.text()));
        for (const int box : boxes) {
            f.CleanupBoxNumber = box;
            if (box == 4) rewrite(f.Text4, SpaceSizeUnits(f.Text4.text()));
            forms::TextBox* target = cleanedBox(f, box);
            QVector<AddressSpan> spans;
            const QString cleaned = target ? CleanBoxText(target->text(), box, &spans) : QString();
            // The addresses stay listed for whoever looks after the run.
            f.ListK.clear();
            for (const auto& s : spans) {
                f.ListK.addItem(QString::number(s.start));
                f.ListK.addItem(QString::number(s.end));
            }
            if (target) rewrite(*target, cleaned);
        }
        rewrite(f.Text1, TrimTitle(f.Text1.text()));
        for (forms::TextBox* b : {&f.Text2, &f.Text3, &f.Text4, &f.Text5, &f.Text9})
            rewrite(*b, TrimBox(b->text()));
    } catch (const rt::RuntimeError&) {
        forms::showNumberedError(f, 21);
    }
}

namespace {

// The copies the switch compares Text2, Text3 and Text4 with, by box number.
QString Form1::CleanedTexts::*cleanedCopy(int box)
{
    switch (box) {
    case 2: return &Form1::CleanedTexts::Text2;
    case 3: return &Form1::CleanedTexts::Text3;
    case 4: return &Form1::CleanedTexts::Text4;
    default: return nullptr;
    }
}

QList<int> changedBoxes(Form1& f)
{
    QList<int> boxes;
    for (const int box : {2, 3, 4})
        if (cleanedBox(f, box)->text() != f.CleanedCopies.*cleanedCopy(box)) boxes << box;
    return boxes;
}

} // namespace

void ComText_Click(Form1& f)
{
    if (f.sDopOption3 == QStringLiteral("NO")) return;
    QList<int> boxes = changedBoxes(f);
    if (!boxes.contains(f.CleanupBoxNumber)) boxes.prepend(f.CleanupBoxNumber);
    RunCleanup(f, boxes);
    // The trimming reaches every box, so the unchanged ones count as cleaned too: a later
    // press of the same switch must not take what the trimming did for an edit.
    f.CleanedCopies = {f.Text2.text(), f.Text3.text(), f.Text4.text()};
}

void CleanChangedBoxes(Form1& f)
{
    const QList<int> boxes = changedBoxes(f);
    if (!boxes.isEmpty()) {
        f.CleanupBoxNumber = boxes.first();
        ComText_Click(f);
    }
    f.CleanedCopies = {f.Text2.text(), f.Text3.text(), f.Text4.text()};
}

} // namespace texttools

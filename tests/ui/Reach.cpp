#include "Reach.h"

#include "view/QtHost.h"
#include "view/FacePainter.h"
#include "view/Widgets.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QLabel>
#include <QMainWindow>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWidget>
#include <map>
#include <optional>
#include <vector>

namespace reach {

namespace {

bool takesInput(const forms::Control& c, const Rules& rules)
{
    switch (c.kind()) {
    case forms::Kind::TextBox:
    case forms::Kind::ListBox:
    case forms::Kind::ComboBox:
    case forms::Kind::CheckBox:
    case forms::Kind::OptionButton:
    case forms::Kind::CommandButton:
    case forms::Kind::ListView:
    case forms::Kind::DriveList:
    case forms::Kind::DirList:
    case forms::Kind::FileList:
    case forms::Kind::ScrollBar:
        return true;
    case forms::Kind::PictureBox:
        // A picture box is a button when something listens to its mouse; elements of a bar
        // always do, so the bar's decorations are named in the rules.
        return (c.MouseDown || c.Click) && !rules.decorations.count(nameOf(c));
    default:
        return false;
    }
}

bool inside(const forms::Control* c, const forms::Control* container)
{
    for (const forms::Control* k = c ? c->container() : nullptr; k; k = k->container())
        if (k == container) return true;
    return false;
}

// The widget drawn topmost at p (in parent's coordinates), whether or not it takes the mouse.
QWidget* drawnAt(QWidget* parent, QPoint p)
{
    const QObjectList& kids = parent->children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        auto* k = qobject_cast<QWidget*>(*it);
        if (!k || k->isWindow() || k->isHidden() || !k->geometry().contains(p)) continue;
        QWidget* deeper = drawnAt(k, p - k->pos());
        return deeper ? deeper : k;
    }
    return nullptr;
}

// A prescribed pair names a control by its full name or, for every element of an array, by
// the array's name.
bool named(const forms::Control& c, const QString& name)
{
    const QString full = nameOf(c);
    return full == name || (c.index() >= 0 && full.left(full.indexOf(u'(')) == name);
}

class Window {
public:
    Window(view::QtHost& host, forms::Form& form) : top_(nullptr)
    {
        for (forms::Control* c : form.controls())
            if (QWidget* w = host.widget(*c)) owners_[w] = c;
        top_ = host.window(form);
    }
    QWidget* top() const { return top_; }

    const forms::Control* owner(QWidget* w) const
    {
        for (; w && w != top_; w = w->parentWidget()) {
            auto it = owners_.find(w);
            if (it != owners_.end()) return it->second;
        }
        return nullptr;
    }
    QString describe(QWidget* hit) const
    {
        if (!hit) return QStringLiteral("nothing");
        if (const forms::Control* c = owner(hit)) return nameOf(*c);
        return QStringLiteral("the window's own %1").arg(QString::fromLatin1(hit->metaObject()->className()));
    }
    // The point lies outside one of the widget's containers (scrolled away or cut off)...
    bool clippedByContainer(QWidget* w, QPoint p) const
    {
        for (QWidget* a = w->parentWidget(); a && a != top_; a = a->parentWidget())
            if (!a->rect().contains(a->mapFrom(top_, p))) return true;
        return false;
    }
    // ... or outside the window.
    bool clipped(QWidget* w, QPoint p) const { return clippedByContainer(w, p) || !top_->rect().contains(p); }
    // Who stands in the way of c at p: empty when c (or a control inside it) is found there,
    // or when the design puts what is found there over c or over a container of c.
    QString blocker(const forms::Control& c, QWidget* hit, const Rules& rules) const
    {
        const forms::Control* o = owner(hit);
        if (o == &c || inside(o, &c)) return {};
        for (const forms::Control* under = &c; under; under = under->container())
            for (const forms::Control* over = o; over; over = over->container())
                for (const auto& [u, v] : rules.prescribed)
                    if (named(*under, u) && named(*over, v)) return {};
        return describe(hit);
    }

private:
    QWidget* top_;
    std::map<QWidget*, forms::Control*> owners_;
};

// Points of a label's text: the start of its first line and the middle of its first word (a
// caption may run on into dot leaders under the list it names).
QList<QPoint> textPoints(const forms::Label& label, QWidget* w)
{
    int flags = label.alignment == 1 ? Qt::AlignRight : label.alignment == 2 ? Qt::AlignHCenter : Qt::AlignLeft;
    flags |= Qt::AlignTop;
    if (label.wordWrap) flags |= Qt::TextWordWrap;
    const QFontMetrics fm(w->font());
    const QString caption = label.caption().trimmed();
    const QRect text = fm.boundingRect(w->rect(), flags, caption) & w->rect();
    if (text.isEmpty()) return {};
    const QString word = caption.section(QRegularExpression(QStringLiteral("[\\s\\x{00A0}]")), 0, 0);
    const int y = text.top() + std::min(text.height(), fm.height()) / 2;
    const int wordEnd = std::min(text.right(), text.left() + fm.horizontalAdvance(word));
    return {QPoint(text.left() + 2, y), QPoint((text.left() + wordEnd) / 2, y)};
}

// The part of a rectangle of w (in w's coordinates) that is on show: in top's coordinates, cut
// by each of w's containers and by the window.
QRect shownPart(QWidget* w, QWidget* top, QRect local)
{
    QRect r(w->mapTo(top, local.topLeft()), local.size());
    for (QWidget* a = w->parentWidget(); a && a != top; a = a->parentWidget())
        r &= QRect(a->mapTo(top, QPoint(0, 0)), a->size());
    return r & top->rect();
}

// The container (or the window) whose edge cuts the rectangle of w, or nullptr.
QWidget* cutBy(QWidget* w, QWidget* top, QRect local)
{
    const QRect r(w->mapTo(top, local.topLeft()), local.size());
    for (QWidget* a = w->parentWidget(); a && a != top; a = a->parentWidget())
        if (!QRect(a->mapTo(top, QPoint(0, 0)), a->size()).contains(r)) return a;
    return top->rect().contains(r) ? nullptr : top;
}

// Whether b is painted over a: the branch of b under their nearest common parent stands after
// the branch of a. A widget is never over its own containers or the controls inside it.
bool paintedOver(QWidget* b, QWidget* a)
{
    std::vector<QWidget*> pa, pb;
    for (QWidget* w = a; w; w = w->parentWidget()) pa.insert(pa.begin(), w);
    for (QWidget* w = b; w; w = w->parentWidget()) pb.insert(pb.begin(), w);
    size_t i = 0;
    while (i < pa.size() && i < pb.size() && pa[i] == pb[i]) ++i;
    if (i == 0 || i == pa.size() || i == pb.size()) return false;
    const QObjectList& kids = pa[i - 1]->children();
    return kids.indexOf(pb[i]) > kids.indexOf(pa[i]);
}

// Whether the widget puts anything on the screen: an empty label or an empty picture area
// without a background of its own shows what lies beneath.
bool drawsSomething(QWidget* w)
{
    if (w->autoFillBackground()) return true;
    if (auto* l = qobject_cast<QLabel*>(w)) return !l->text().isEmpty();
    if (auto* p = qobject_cast<view::PictureWidget*>(w)) return p->picture() || p->border();
    if (auto* f = qobject_cast<view::FrameWidget*>(w)) return f->border();
    return true;
}

bool textOrList(forms::Kind k)
{
    switch (k) {
    case forms::Kind::TextBox:
    case forms::Kind::ListBox:
    case forms::Kind::ComboBox:
    case forms::Kind::ListView:
    case forms::Kind::DriveList:
    case forms::Kind::DirList:
    case forms::Kind::FileList:
        return true;
    default:
        return false;
    }
}

// A caption's dot leaders run on to the list or box it names, which may cover them.
QString withoutLeader(const QString& text)
{
    static const QRegularExpression leader(QStringLiteral("[\\s\\x{00A0}]*\\.{3,}[\\s\\x{00A0}.]*$"));
    QString t = text;
    return t.remove(leader);
}

// Where a caption's text stands in its widget: the whole text (unclipped) against the room the
// widget gives it, and each line's own text for what may lie over it. Dot leaders left out.
struct CaptionPlace {
    QRect text, room;
    QList<QRect> lines;
};

std::optional<CaptionPlace> captionPlace(QWidget* w)
{
    if (auto* l = qobject_cast<QLabel*>(w)) {
        const QString caption = withoutLeader(l->text());
        if (caption.trimmed().isEmpty()) return std::nullopt;
        const QRect room = l->contentsRect();
        int flags = int(l->alignment() & Qt::AlignHorizontal_Mask) | Qt::AlignTop;
        if (l->wordWrap()) flags |= Qt::TextWordWrap;
        const QFontMetrics fm = l->fontMetrics();
        // Laid out in a box as wide as the label but as tall as the text needs.
        const auto laid = [&](int top, const QString& text) {
            return fm.boundingRect(QRect(room.left(), top, room.width(), 1 << 20), flags, text);
        };
        CaptionPlace place{laid(room.top(), caption), room, {}};
        if (l->alignment() & Qt::AlignVCenter) place.text.moveTop(room.top() + (room.height() - place.text.height()) / 2);
        int y = place.text.top();
        for (const QString& line : caption.split(u'\n')) {
            const QRect r = laid(y, line.isEmpty() ? QStringLiteral(" ") : line);
            if (!line.trimmed().isEmpty()) place.lines << r;
            y += r.height();
        }
        return place;
    }
    if (auto* p = qobject_cast<view::PictureWidget*>(w)) {
        // The lettering of a face.
        if (!p->picture() || p->picture()->kind == forms::FaceKind::File) return std::nullopt;
        QRect area = p->rect();
        if (p->border()) area.adjust(2, 2, -2, -2);
        const QSize size = p->stretch() ? area.size() : view::pictureSize(*p->picture(), area.size());
        const QList<QRect> lines = view::faceTextRects(QRect(area.topLeft(), size), *p->picture());
        if (lines.isEmpty()) return std::nullopt;
        QRect all;
        for (const QRect& r : lines) all |= r;
        return CaptionPlace{all, p->rect(), lines};
    }
    auto* b = qobject_cast<QAbstractButton*>(w);
    if (!b || b->text().trimmed().isEmpty()) return std::nullopt;
    if (!w->inherits("QCheckBox") && !w->inherits("QRadioButton")) return std::nullopt;
    QStyleOptionButton opt;
    opt.initFrom(b);
    opt.text = b->text();
    const bool check = w->inherits("QCheckBox");
    const QRect room = b->style()->subElementRect(check ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents,
                                                  &opt, b);
    const QSize need = b->fontMetrics().size(Qt::TextShowMnemonic, b->text());
    const QRect text(room.left(), room.center().y() - need.height() / 2, need.width(), need.height());
    return CaptionPlace{text, room, {text & room}};
}

// A caption its own box cuts by design (the pair names the control twice).
bool ownBoxPrescribed(const forms::Control& c, const Rules& rules)
{
    for (const auto& [under, over] : rules.prescribed)
        if (under == over && named(c, under)) return true;
    return false;
}

// Whether the container is a panel that scrolls its rows past its edges.
bool scrolls(QWidget* edge, const Window& win, const Rules& rules)
{
    const forms::Control* k = win.owner(edge);
    return k && rules.scrolling.count(nameOf(*k));
}

QString size(QRect r) { return QStringLiteral("%1×%2 px").arg(r.width()).arg(r.height()); }

} // namespace

QString nameOf(const forms::Control& c) { return c.form().name() + u'.' + c.fullName(); }

QStringList faults(view::QtHost& host, forms::Form& form, const Rules& rules)
{
    QStringList out;
    Window win(host, form);
    QWidget* top = win.top();
    if (!top) return {QStringLiteral("%1 has no window").arg(form.name())};
    std::map<QString, forms::Control*> byName;
    for (forms::Control* c : form.controls()) byName[nameOf(*c)] = c;
    for (forms::Control* c : form.controls()) {
        QWidget* w = host.widget(*c);
        if (!w || !w->isVisibleTo(top) || w->width() <= 0 || w->height() <= 0) continue;
        if (takesInput(*c, rules)) {
            if (!c->enabled() || !w->isEnabled()) continue;
            const QPoint p = w->mapTo(top, w->rect().center());
            if (win.clipped(w, p)) continue;   // scrolled away or outside the window: not on show
            QWidget* hit = top->childAt(p);
            const QString by = win.blocker(*c, hit, rules);
            if (!by.isEmpty()) out << QStringLiteral("%1 covered by %2").arg(nameOf(*c), by);
            // A cover the design prescribes holds wherever the covering control is on show,
            // unless another prescribed cover lies over both.
            const forms::Control* found = win.owner(hit);
            const bool underOther = by.isEmpty() && found && found != c && !inside(found, c);
            for (const auto& [covered, cover] : rules.prescribed) {
                if (covered != nameOf(*c) || underOther) continue;
                bool held = false;
                for (const forms::Control* o = win.owner(hit); o && !held; o = o->container()) held = nameOf(*o) == cover;
                if (held) continue;
                auto it = byName.find(cover);
                QWidget* cw = it == byName.end() ? nullptr : host.widget(*it->second);
                if (cw && cw->isVisibleTo(top) && cw->rect().contains(cw->mapFrom(top, p)))
                    out << QStringLiteral("%1 on show, although %2 should cover it").arg(nameOf(*c), cover);
            }
        } else if (c->kind() == forms::Kind::Label) {
            const auto& label = static_cast<const forms::Label&>(*c);
            if (label.caption().trimmed().isEmpty()) continue;
            for (QPoint local : textPoints(label, w)) {
                const QPoint p = w->mapTo(top, local);
                // Scrolled away inside its frame: not on show. Beyond the window: cut off.
                if (win.clippedByContainer(w, p)) continue;
                if (!top->rect().contains(p)) {
                    out << QStringLiteral("caption %1 (\"%2\") cut off by the window's edge").arg(nameOf(*c), label.caption());
                    break;
                }
                const QString by = win.blocker(*c, drawnAt(top, p), rules);
                if (!by.isEmpty()) {
                    out << QStringLiteral("caption %1 (\"%2\") covered by %3").arg(nameOf(*c), label.caption(), by);
                    break;
                }
            }
        }
    }
    out << overlaps(host, form, rules);
    return out;
}

QStringList overlaps(view::QtHost& host, forms::Form& form, const Rules& rules)
{
    QStringList out;
    Window win(host, form);
    QWidget* top = win.top();
    if (!top) return {};
    // The controls on show, each with its widget.
    std::vector<std::pair<forms::Control*, QWidget*>> shown;
    for (forms::Control* c : form.controls()) {
        QWidget* w = host.widget(*c);
        if (w && w->isVisibleTo(top) && w->width() > 0 && w->height() > 0) shown.emplace_back(c, w);
    }
    const auto edgeName = [&](QWidget* edge) {
        return edge == top || !win.owner(edge) ? QStringLiteral("the window") : win.describe(edge);
    };
    // What is painted over the rectangle r (top's coordinates) of c, one line each.
    const auto over = [&](forms::Control* c, QWidget* w, QRect r) {
        QStringList found;
        for (const auto& [o, ow] : shown) {
            if (o == c || !paintedOver(ow, w) || !drawsSomething(ow)) continue;
            const QRect common = r & shownPart(ow, top, ow->rect());
            if (common.isEmpty()) continue;
            if (win.blocker(*c, ow, rules).isEmpty()) continue;
            found << QStringLiteral("%1 (%2)").arg(nameOf(*o), size(common));
        }
        return found;
    };

    for (const auto& [c, w] : shown) {
        const QRect whole = shownPart(w, top, w->rect());
        if (whole.isEmpty()) {
            // Scrolled away inside a panel that scrolls, or clipped away by a container that
            // does not: a control the user works with or reads must not be lost there.
            if ((textOrList(c->kind()) || takesInput(*c, rules) || captionPlace(w)) &&
                !rules.outOfSight.count(nameOf(*c)))
                if (QWidget* edge = cutBy(w, top, w->rect()); edge && !scrolls(edge, win, rules))
                    out << QStringLiteral("%1 clipped away by the edge of %2 (none of its %3 on show)")
                               .arg(nameOf(*c), edgeName(edge), size(w->rect()));
            continue;
        }
        if (textOrList(c->kind()))
            for (const QString& by : over(c, w, whole)) out << QStringLiteral("%1 partly under %2").arg(nameOf(*c), by);
        if (textOrList(c->kind()) || takesInput(*c, rules))
            if (QWidget* edge = cutBy(w, top, w->rect()); edge && !scrolls(edge, win, rules))
                out << QStringLiteral("%1 cut by the edge of %2 (%3 of %4 on show)")
                           .arg(nameOf(*c), edgeName(edge), size(whole), size(w->rect()));

        const std::optional<CaptionPlace> cap = captionPlace(w);
        if (!cap) continue;
        QString text = w->property("text").toString();
        if (text.isEmpty() && cap->lines.size()) text = QStringLiteral("its picture's lettering");
        const QString caption = QStringLiteral("caption %1 (\"%2\")").arg(nameOf(*c), text.left(60));
        if (!cap->room.contains(cap->text) && !ownBoxPrescribed(*c, rules))
            out << QStringLiteral("%1 cut by its own box: needs %2, has %3").arg(caption, size(cap->text), size(cap->room));
        QStringList seen;
        for (const QRect& line : cap->lines) {
            const QRect inBox = line & cap->room;
            const QRect lineShown = shownPart(w, top, inBox);
            if (lineShown.isEmpty()) continue;    // scrolled away
            if (QWidget* edge = cutBy(w, top, inBox); edge && !scrolls(edge, win, rules))
                seen << QStringLiteral("%1 cut by the edge of %2").arg(caption, edgeName(edge));
            for (const QString& by : over(c, w, lineShown)) seen << QStringLiteral("%1 partly under %2").arg(caption, by);
        }
        seen.removeDuplicates();
        out << seen;
    }
    return out;
}

} // namespace reach

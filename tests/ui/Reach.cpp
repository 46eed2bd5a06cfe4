#include "Reach.h"

#include "view/QtHost.h"

#include <QFontMetrics>
#include <QMainWindow>
#include <QRegularExpression>
#include <QWidget>
#include <map>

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
                if (rules.prescribed.count({nameOf(*under), nameOf(*over)})) return {};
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
            // A cover the design prescribes holds wherever the covering control is on show.
            for (const auto& [covered, cover] : rules.prescribed) {
                if (covered != nameOf(*c)) continue;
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
    return out;
}

} // namespace reach

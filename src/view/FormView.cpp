#include "view/FormView.h"

#include "view/Widgets.h"

#include <QApplication>
#include <QIcon>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <algorithm>

namespace view {


// The font the controls use unless the model sets one: the size of the original toolkit's
// default (8 points).
QIcon programIcon()
{
    return QIcon(QStringLiteral(":/KiporaKR.png"));
}

QFont baseFont()
{
    QFont f = QApplication::font();
    f.setPointSizeF(8.25);
    return f;
}

// The editor's text with one "\n" per line break.
QString plainEditText(const QPlainTextEdit* e)
{
    QString s = e->document()->toRawText();
    s.replace(QChar(QChar::ParagraphSeparator), QChar(u'\n'));
    return s;
}

FormView::~FormView() { detach(); }

ControlView* FormView::viewOf(const forms::Control* c) const
{
    auto it = views.find(c);
    return it == views.end() ? nullptr : it->second.get();
}

ControlView* FormView::ready(const forms::Control& c)
{
    flushPending();
    ControlView* cv = viewOf(&c);
    if (cv && cv->dirty && !cv->inUserCall) syncAll(*cv, true);
    return cv;
}

void FormView::detach()
{
    if (form) {
        if (form->observer == this) form->observer = nullptr;
        for (forms::Control* c : form->controls())
            if (c->observer == this) c->observer = nullptr;
    }
    form = nullptr;
    for (auto& [c, cv] : views) {
        if (cv->timer) cv->timer->stop();
    }
    views.clear();
    byObject.clear();
    pending.clear();
    for (QEventLoop* loop : modalLoops) loop->exit(LoopFormHidden);
}

void FormView::build()
{
    window = new QMainWindow;
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->setObjectName(form->name());
    window->setFont(baseFont());
    window->setWindowIcon(programIcon());
    // The program's other windows (message boxes, input boxes) carry its icon too.
    if (QGuiApplication::windowIcon().isNull()) QGuiApplication::setWindowIcon(programIcon());
    client = new QWidget;
    client->setObjectName(form->name() + QStringLiteral("_client"));
    client->setMouseTracking(true);
    window->setCentralWidget(client);
    window->installEventFilter(this);
    client->installEventFilter(this);
    // A sizable window is a main window with the boxes its form asks for; a window of fixed
    // border is a dialog: a close box only, nothing to minimise or maximise.
    const bool sizable = form->borderStyle == 2;
    Qt::WindowFlags flags = (sizable ? Qt::Window : Qt::Dialog) | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                            Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint;
    if (sizable) flags |= Qt::WindowMinimizeButtonHint;
    if (sizable && form->maxButton) flags |= Qt::WindowMaximizeButtonHint;
    window->setWindowFlags(flags);

    form->observer = this;
    Counter p(pushing);
    std::vector<ControlView*> made;
    for (forms::Control* c : form->controls()) made.push_back(create(*c));
    {
        Counter hold(holdStacking);
        for (ControlView* cv : made) syncAll(*cv);
    }
    restackAll();
    window->setWindowTitle(form->caption());
    pushWindowGeometry();
}

void FormView::track(ControlView& cv, QWidget* w)
{
    w->installEventFilter(this);
    w->setMouseTracking(true);
    byObject.insert(w, cv.control);
}

// ---- Control life -----------------------------------------------------------------------

void FormView::controlAdded(forms::Control& c)
{
    // The control is still being constructed (and an array element not yet copied from
    // element 0): its widget is made once control returns to the event loop.
    c.observer = this;
    pending.push_back(&c);
    if (!flushScheduled) {
        flushScheduled = true;
        QMetaObject::invokeMethod(this, [this] {
            flushScheduled = false;
            flushPending();
        }, Qt::QueuedConnection);
    }
}

void FormView::flushPending()
{
    if (pending.empty() || !form) return;
    const std::vector<forms::Control*> list = std::move(pending);
    pending.clear();
    Counter p(pushing);
    std::vector<forms::Control*> made;
    for (forms::Control* c : list) {
        if (viewOf(c)) continue;
        create(*c);
        made.push_back(c);
    }
    {
        Counter hold(holdStacking);
        for (forms::Control* c : made)
            if (ControlView* cv = viewOf(c)) syncAll(*cv);
    }
    if (!made.empty()) restackAll();
}

void FormView::controlRemoved(forms::Control& c)
{
    pending.erase(std::remove(pending.begin(), pending.end(), &c), pending.end());
    auto it = views.find(&c);
    if (it == views.end()) return;
    ControlView& cv = *it->second;
    // The control is being destroyed: whatever the widgets report while they go (a focus
    // change finishing an edit) must not reach it.
    Counter p(pushing);
    if (cv.widget) {
        byObject.remove(cv.widget);
        if (cv.viewport) byObject.remove(cv.viewport);
        cv.widget->removeEventFilter(this);
        if (cv.viewport) cv.viewport->removeEventFilter(this);
        cv.widget->hide();
        cv.widget->deleteLater();
    }
    if (cv.timer) {
        cv.timer->stop();
        cv.timer->deleteLater();
    }
    if (cv.action) {
        byObject.remove(cv.action);
        cv.action->setVisible(false);
        if (!cv.menu || cv.action != cv.menu->menuAction()) cv.action->deleteLater();
    }
    if (cv.menu) cv.menu->deleteLater();
    views.erase(it);
}

void FormView::formDestroyed(forms::Form&)
{
    host.release(this);
}

// ---- Calls into the model -----------------------------------------------------------------

bool FormView::call(const std::function<void()>& fn)
{
    QPointer<FormView> self(this);
    return host.guardImpl([self] { return self && self->form ? self->form->caption() : QString(); }, fn);
}

ControlView* FormView::userCall(forms::Control* c, const std::function<void()>& fn)
{
    ControlView* cv = viewOf(c);
    if (!cv) return nullptr;
    const quint64 serial = cv->serial;
    ++cv->inUserCall;
    QPointer<FormView> self(this);
    call(fn);
    if (!self) return nullptr;
    cv = viewOf(c);
    if (!cv || cv->serial != serial) return nullptr;
    --cv->inUserCall;
    if (cv->dirty && cv->inUserCall == 0) postSync(c);
    return cv;
}

void FormView::postSync(forms::Control* c)
{
    ControlView* cv = viewOf(c);
    if (!cv) return;
    const quint64 serial = cv->serial;
    QMetaObject::invokeMethod(this, [this, c, serial] {
        ControlView* v = viewOf(c);
        if (!v || v->serial != serial || !v->dirty || v->inUserCall) return;
        syncAll(*v);
    }, Qt::QueuedConnection);
}

// ---- Model → widgets ----------------------------------------------------------------------

void FormView::propertyChanged(forms::Control& c, Prop what)
{
    ControlView* cv = viewOf(&c);
    if (!cv) return;                       // not made yet: it is made with all it holds
    if (what == Prop::Container) {         // at once, so no widget is lost with its parent
        Counter p(pushing);
        pushContainer(*cv);
        return;
    }
    if (what == Prop::ZOrder) {            // at once, also while hidden: it is cheap
        if (cv->widget && !holdStacking) restack(cv->widget->parentWidget());
        return;
    }
    if (cv->kind == Kind::TextBox && (cv->inUserCall || host.callDepth_ > 0) && c.visible()) {
        // Not while the editor is telling us of its edit, and once at the end of a handler
        // that writes a box many times (a post is built section by section).
        cv->dirty = true;
        host.postTextFlush();
        return;
    }
    if (isListKind(cv->kind) && (what == Prop::Items || what == Prop::Index || what == Prop::Selection)) {
        // Rows and selection once control returns to the event loop (a list is filled row by
        // row), and for a list that does not show, once it shows.
        cv->dirty = true;
        host.postTextFlush();
        return;
    }
    if (cv->kind != Kind::Timer && cv->kind != Kind::Menu && !c.visible() && what != Prop::Visible) {
        cv->dirty = true;                  // hidden: brought up to date when shown
        return;
    }
    if (what == Prop::Visible && c.visible() && cv->dirty) {
        syncAll(*cv);
        return;
    }
    push(*cv, what);
}

bool shownInModel(const forms::Control& c)
{
    for (const forms::Control* k = &c; k; k = k->container())
        if (!k->visible()) return false;
    return true;
}

void FormView::syncAll(ControlView& cv, bool evenHidden)
{
    Counter p(pushing);
    cv.dirty = false;
    if (cv.kind == Kind::Timer) { pushTimer(cv); return; }
    if (cv.kind == Kind::Menu) { pushMenu(cv); return; }
    if (!cv.widget) return;
    pushContainer(cv);
    pushGeometry(cv);
    pushFont(cv);
    pushColors(cv);
    cv.widget->setToolTip(cv.control->toolTipText());
    pushEnabled(cv);
    if (evenHidden || !isListKind(cv.kind) || shownInModel(*cv.control)) pushContent(cv, Prop::Other);
    else cv.dirty = true;                  // its rows wait until it shows
    pushVisible(cv);
}

void FormView::syncListContent(ControlView& cv)
{
    if (!cv.widget) return;
    Counter p(pushing);
    cv.dirty = false;
    pushContent(cv, Prop::Other);
}

void FormView::push(ControlView& cv, Prop what)
{
    Counter p(pushing);
    if (cv.kind == Kind::Timer) { pushTimer(cv); return; }
    if (cv.kind == Kind::Menu) { pushMenu(cv); return; }
    if (!cv.widget) return;
    switch (what) {
    case Prop::Geometry: pushGeometry(cv); break;
    case Prop::Visible: pushVisible(cv); break;
    case Prop::Enabled: pushEnabled(cv); break;
    case Prop::ToolTip: cv.widget->setToolTip(cv.control->toolTipText()); break;
    case Prop::Font: pushFont(cv); break;
    case Prop::Colors: pushColors(cv); break;
    case Prop::Container: pushContainer(cv); break;
    case Prop::Look:
        pushColors(cv);     // a label's transparency
        pushContent(cv, what);
        break;
    default: pushContent(cv, what); break;
    }
}

void FormView::pushTimer(ControlView& cv)
{
    auto& t = static_cast<forms::Timer&>(*cv.control);
    if (!cv.timer) return;
    if (cv.timer->interval() != std::max(1, t.interval())) cv.timer->setInterval(std::max(1, t.interval()));
    const bool run = t.enabled() && t.interval() > 0;
    if (run && !cv.timer->isActive()) cv.timer->start();
    else if (!run && cv.timer->isActive()) cv.timer->stop();
}

void FormView::pushMenu(ControlView& cv)
{
    auto& m = static_cast<forms::MenuItem&>(*cv.control);
    if (!cv.action) return;
    QSignalBlocker block(cv.action);
    const bool separator = m.caption() == QStringLiteral("-");
    if (cv.menu && !m.parentMenu()) cv.menu->setTitle(m.caption());
    else if (!cv.menu) cv.action->setSeparator(separator);
    cv.action->setText(separator ? QString() : m.caption());   // a separator shows no text
    if (m.checked()) cv.action->setCheckable(true);
    cv.action->setChecked(m.checked());
    cv.action->setEnabled(m.enabled());
    cv.action->setVisible(m.visible());
    if (!m.parentMenu()) updateMenuBar();
}

void FormView::pushFocus()
{
    if (!form || !window) return;
    forms::Control* c = form->activeControl();
    if (!c) return;
    ControlView* cv = ready(*c);
    if (!cv || !cv->widget || cv->widget->hasFocus()) return;
    Counter p(pushing);
    cv->widget->setFocus(Qt::OtherFocusReason);
}

void FormView::formChanged(Prop what)
{
    if (!window || !form) return;
    switch (what) {
    case Prop::Caption: window->setWindowTitle(form->caption()); break;
    case Prop::Geometry: pushWindowGeometry(); break;
    case Prop::Focus: pushFocus(); break;
    case Prop::Other: pushWindowState(); break;
    default: break;
    }
}

} // namespace view

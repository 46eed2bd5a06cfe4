#include "view/FormView.h"

#include "view/Widgets.h"

#include "forms/Controls.h"
#include "forms/FormHost.h"

#include <QApplication>
#include <QIcon>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <algorithm>

namespace view {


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

FormView::FormView(QtHost& host, forms::Form& form)
    : host_(host), form_(&form), makePending_(this, [this] { flushPending(); }), events_(*this), props_(*this)
{
    settle_.setSingleShot(true);
    settle_.setInterval(40);
    connect(&settle_, &QTimer::timeout, this, [this] { settleSize(); });
}

FormView::~FormView() { detach(); }

ControlView* FormView::viewOf(const forms::Control* c) const
{
    auto it = views_.find(c);
    return it == views_.end() ? nullptr : it->second.get();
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
    if (form_) {
        if (form_->observer == this) form_->observer = nullptr;
        for (forms::Control* c : form_->controls())
            if (c->observer == this) c->observer = nullptr;
    }
    form_ = nullptr;
    for (auto& [c, cv] : views_) {
        if (cv->timer) cv->timer->stop();
    }
    views_.clear();
    byObject_.clear();
    pending_.clear();
    exitModalLoops(LoopFormHidden);
}

void FormView::closeWindow()
{
    if (!window_) return;
    window_->removeEventFilter(&events_);
    window_->hide();
    window_->deleteLater();
}

void FormView::removeModalLoop(QEventLoop* loop)
{
    modalLoops_.erase(std::remove(modalLoops_.begin(), modalLoops_.end(), loop), modalLoops_.end());
}

void FormView::exitModalLoops(int code)
{
    for (QEventLoop* loop : modalLoops_) loop->exit(code);
}

void FormView::build()
{
    window_ = new QMainWindow;
    window_->setAttribute(Qt::WA_DeleteOnClose, false);
    window_->setObjectName(form_->name());
    window_->setFont(baseFont());
    window_->setWindowIcon(programIcon());
    // The program's other windows (message boxes, input boxes) carry its icon too.
    if (QGuiApplication::windowIcon().isNull()) QGuiApplication::setWindowIcon(programIcon());
    client_ = new QWidget;
    client_->setObjectName(form_->name() + QStringLiteral("_client"));
    client_->setMouseTracking(true);
    window_->setCentralWidget(client_);
    window_->installEventFilter(&events_);
    client_->installEventFilter(&events_);
    // A sizable window is a main window with the boxes its form asks for; a window of fixed
    // border is a dialog: a close box only, nothing to minimise or maximise.
    const bool sizable = form_->borderStyle == 2;
    Qt::WindowFlags flags = (sizable ? Qt::Window : Qt::Dialog) | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                            Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint;
    if (sizable) flags |= Qt::WindowMinimizeButtonHint;
    if (sizable && form_->maxButton) flags |= Qt::WindowMaximizeButtonHint;
    window_->setWindowFlags(flags);

    form_->observer = this;
    Counter p(pushing_);
    std::vector<ControlView*> made;
    for (forms::Control* c : form_->controls()) made.push_back(create(*c));
    {
        Counter hold(holdStacking_);
        for (ControlView* cv : made) syncAll(*cv);
    }
    restackAll();
    window_->setWindowTitle(form_->caption());
    pushWindowGeometry();
}

void FormView::track(ControlView& cv, QWidget* w)
{
    w->installEventFilter(&events_);
    w->setMouseTracking(true);
    byObject_.insert(w, cv.control);
}

// ---- Control life -----------------------------------------------------------------------

void FormView::controlAdded(forms::Control& c)
{
    host_.inputOrder_.modelChanged();
    // The control is still being constructed (and an array element not yet copied from
    // element 0): its widget is made once control returns to the event loop.
    c.observer = this;
    pending_.push_back(&c);
    makePending_.request();
}

void FormView::flushPending()
{
    if (pending_.empty() || !form_) return;
    const std::vector<forms::Control*> list = std::move(pending_);
    pending_.clear();
    Counter p(pushing_);
    std::vector<forms::Control*> made;
    for (forms::Control* c : list) {
        if (viewOf(c)) continue;
        create(*c);
        made.push_back(c);
    }
    {
        Counter hold(holdStacking_);
        for (forms::Control* c : made)
            if (ControlView* cv = viewOf(c)) syncAll(*cv);
    }
    if (!made.empty()) restackAll();
}

void FormView::controlRemoved(forms::Control& c)
{
    host_.inputOrder_.modelChanged();
    pending_.erase(std::remove(pending_.begin(), pending_.end(), &c), pending_.end());
    auto it = views_.find(&c);
    if (it == views_.end()) return;
    ControlView& cv = *it->second;
    // The control is being destroyed: whatever the widgets report while they go (a focus
    // change finishing an edit) must not reach it.
    Counter p(pushing_);
    if (cv.widget) {
        byObject_.remove(cv.widget);
        if (cv.viewport) byObject_.remove(cv.viewport);
        cv.widget->removeEventFilter(&events_);
        if (cv.viewport) cv.viewport->removeEventFilter(&events_);
        cv.widget->hide();
        cv.widget->deleteLater();
    }
    if (cv.timer) {
        cv.timer->stop();
        cv.timer->deleteLater();
    }
    if (cv.action) {
        byObject_.remove(cv.action);
        cv.action->setVisible(false);
        if (!cv.menu || cv.action != cv.menu->menuAction()) cv.action->deleteLater();
    }
    if (cv.menu) cv.menu->deleteLater();
    views_.erase(it);
}

void FormView::formDestroyed(forms::Form&)
{
    host_.release(this);
}

// ---- Calls into the model -----------------------------------------------------------------

bool FormView::call(const std::function<void()>& fn)
{
    QPointer<FormView> self(this);
    return host_.guardImpl([self] { return self && self->form_ ? self->form_->caption() : QString(); }, fn);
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
    host_.inputOrder_.modelChanged();
    ControlView* cv = viewOf(&c);
    if (!cv) return;                       // not made yet: it is made with all it holds
    if (what == Prop::Container) {         // at once, so no widget is lost with its parent
        Counter p(pushing_);
        pushContainer(*cv);
        return;
    }
    if (what == Prop::ZOrder) {            // at once, also while hidden: it is cheap
        if (cv->widget && !holdStacking_) restack(cv->widget->parentWidget());
        return;
    }
    if (cv->kind == Kind::TextBox && (cv->inUserCall || host_.callDepth_ > 0) && c.visible()) {
        // Not while the editor is telling us of its edit, and once at the end of a handler
        // that writes a box many times (a post is built section by section).
        cv->dirty = true;
        host_.postTextFlush();
        return;
    }
    if (ListPush::waits(cv->kind, what)) {
        // Rows and selection once control returns to the event loop (a list is filled row by
        // row), and for a list that does not show, once it shows.
        cv->dirty = true;
        host_.postTextFlush();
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
    Counter p(pushing_);
    cv.dirty = false;
    if (cv.kind == Kind::Timer) { pushTimer(cv); return; }
    if (cv.kind == Kind::Menu) { pushMenu(cv); return; }
    if (!cv.widget) return;
    pushContainer(cv);
    pushGeometry(cv);
    props_.font(cv);
    props_.colors(cv);
    props_.toolTip(cv);
    props_.enabled(cv);
    if (evenHidden || !ListPush::isList(cv.kind) || shownInModel(*cv.control)) props_.content(cv, Prop::Other);
    else cv.dirty = true;                  // its rows wait until it shows
    pushVisible(cv);
}

void FormView::flushDirty()
{
    std::vector<ControlView*> due, lists;
    for (auto& [c, cv] : views_) {
        if (!cv->dirty || cv->inUserCall) continue;
        // A box on a hidden page keeps a long text the model let go of until it shows or the
        // heap is given back (letGoOfLeftTexts): its layout's release would hold the change up.
        if (cv->kind == Kind::TextBox && c->visible() && (shownInModel(*c) || !holdsTextLeft(*cv)))
            due.push_back(cv.get());
        // A list hidden in the model waits for its own Visible; one in a hidden frame, for
        // its widget's Show.
        else if (ListPush::isList(cv->kind) && c->visible() && shownInModel(*c)) lists.push_back(cv.get());
    }
    for (ControlView* cv : due) syncAll(*cv);
    for (ControlView* cv : lists)
        if (cv->dirty) syncListContent(*cv);
}

bool FormView::holdsTextLeft(const ControlView& cv) const
{
    if (cv.kind != Kind::TextBox) return false;
    auto* e = qobject_cast<QPlainTextEdit*>(cv.widget);
    return e && forms::longTextLeft(e->document()->characterCount(), static_cast<forms::TextBox*>(cv.control)->length());
}

void FormView::letGoOfLeftTexts()
{
    for (auto& [c, cv] : views_)
        if (cv->dirty && !cv->inUserCall && holdsTextLeft(*cv)) syncAll(*cv);
}

void FormView::syncListContent(ControlView& cv)
{
    if (!cv.widget) return;
    Counter p(pushing_);
    cv.dirty = false;
    props_.content(cv, Prop::Other);
}

void FormView::push(ControlView& cv, Prop what)
{
    Counter p(pushing_);
    if (cv.kind == Kind::Timer) { pushTimer(cv); return; }
    if (cv.kind == Kind::Menu) { pushMenu(cv); return; }
    if (!cv.widget) return;
    switch (what) {
    case Prop::Geometry: pushGeometry(cv); break;
    case Prop::Visible: pushVisible(cv); break;
    case Prop::Enabled: props_.enabled(cv); break;
    case Prop::ToolTip: props_.toolTip(cv); break;
    case Prop::Font: props_.font(cv); break;
    case Prop::Colors: props_.colors(cv); break;
    case Prop::Container: pushContainer(cv); break;
    case Prop::Look:
        props_.colors(cv);     // a label's transparency
        props_.content(cv, what);
        break;
    default: props_.content(cv, what); break;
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
    cv.action->setCheckable(m.checkable || m.checked());
    cv.action->setChecked(m.checked());
    cv.action->setEnabled(m.enabled());
    cv.action->setVisible(m.visible());
    if (!m.parentMenu()) updateMenuBar();
}

void FormView::pushFocus()
{
    if (!form_ || !window_) return;
    forms::Control* c = form_->activeControl();
    if (!c) return;
    ControlView* cv = ready(*c);
    if (!cv || !cv->widget || cv->widget->hasFocus()) return;
    Counter p(pushing_);
    cv->widget->setFocus(Qt::OtherFocusReason);
}

void FormView::formChanged(Prop what)
{
    host_.inputOrder_.modelChanged();
    if (!window_ || !form_) return;
    switch (what) {
    case Prop::Caption:
        window_->setWindowTitle(form_->caption());
        if (form_->borderStyle != 2) pushWindowGeometry();   // a fixed window fits its title
        break;
    case Prop::Geometry: pushWindowGeometry(); break;
    case Prop::Focus: pushFocus(); break;
    case Prop::Other: pushWindowState(); break;
    default: break;
    }
}

} // namespace view

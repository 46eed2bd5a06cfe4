#include "view/FormView.h"

#include "runtime/Log.h"
#include "runtime/Runtime.h"
#include "view/Keys.h"
#include "view/X11Window.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QScreen>
#include <QGuiApplication>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <utility>

namespace view {

// ---- The host -----------------------------------------------------------------------------

QtHost::QtHost(platform::Platform& platform) : platform_(platform), textFlush_(this, [this] { flushTexts(); })
{
    // The model decides when the program ends.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    if (qGuiApp) {
        activeNow_ = QGuiApplication::applicationState() == Qt::ApplicationActive;
        connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive) activeNow_ = true;
            else if (std::exchange(activeNow_, false)) ++timesAway_;
        });
        focusWatch_ = x11::watchFocus([this](quint64 window, bool left) { focusMoved(window, left); });
    }
}

QtHost::~QtHost()
{
    if (forms::formHost(platform_) == this) forms::setFormHost(platform_, nullptr);
    for (auto& [form, view] : views_) {
        view->detach();
        delete view->window();
        delete view;
    }
    views_.clear();
}

FormView* QtHost::find(const forms::Form& form) const
{
    auto it = views_.find(&form);
    return it == views_.end() ? nullptr : it->second;
}

FormView* QtHost::attach(forms::Form& form)
{
    auto* view = new FormView(*this, form);
    views_[&form] = view;
    view->build();
    return view;
}

void QtHost::release(FormView* view)
{
    for (auto it = views_.begin(); it != views_.end(); ++it) {
        if (it->second == view) {
            views_.erase(it);
            break;
        }
    }
    view->detach();
    view->closeWindow();
    view->deleteLater();
}

void QtHost::formShown(forms::Form& form)
{
    FormView* view = find(form);
    if (!view) view = attach(form);
    view->flushPending();
    QMainWindow* w = view->window();
    if (!w->isVisible() && !form.placed()) placeCentred(*view);
    if (!w->isVisible()) fitOnScreen(*view);
    {
        const Counter p = view->pushingScope();
        if (!w->isVisible()) {
            w->setWindowModality(form.modal() ? Qt::ApplicationModal : Qt::NonModal);
            // A modal window belongs to the window it opens over (the boxes it opens belong to
            // it in turn): a window manager keeps it above that window whatever raises that
            // window, where a window of the whole program could stay beneath it.
            QWidget* over = form.modal() ? ownerFor(view) : nullptr;
            w->winId();
            if (QWindow* handle = w->windowHandle())
                handle->setTransientParent(over ? over->windowHandle() : nullptr);
            // A fixed dialog has no entry of its own in the task bar.
            if (form.borderStyle == 3) x11::skipTaskbar(w);
            // A window of fixed border offers neither minimising nor maximising.
            if (form.borderStyle != 2) x11::offerNoMinimise(w);
        }
        w->setWindowTitle(form.caption());
        view->pushWindowGeometry();
        switch (form.windowState()) {
        case forms::vbMinimized:
            if (x11::windowManagerPresent()) w->showMinimized();
            else {
                w->show();
                view->minimiseRefused();
            }
            break;
        case forms::vbMaximized: w->showMaximized(); break;
        default: w->show(); break;
        }
        w->raise();
        w->activateWindow();
        keepModalsAbove(w);
    }
    view->pushFocus();
}

bool onScreen(const QWidget* w)
{
    if (!w || !w->isVisible()) return false;
    if (!w->isMinimized()) return true;
    // Minimised in name only: the window system kept it on the screen.
    const QWindow* handle = w->windowHandle();
    return handle && handle->isExposed() && !x11::windowManagerPresent();
}

QWidget* QtHost::ownerFor(const FormView* view) const
{
    auto ours = [this, view](QWidget* w) {
        for (auto& [form, v] : views_)
            if (v != view && v->window() == w && onScreen(w)) return true;
        return false;
    };
    if (QWidget* active = QApplication::activeWindow(); active && ours(active)) return active;
    for (auto& [form, v] : views_)
        if (v->window() && ours(v->window())) return v->window();
    return nullptr;
}

void QtHost::placeCentred(FormView& view)
{
    forms::Form& form = *view.form();
    QWidget* owner = ownerFor(&view);
    QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect();
    const QRect around = owner ? owner->frameGeometry() : area;
    if (!around.isValid()) return;
    const QSize size(toPixels(form.width()), toPixels(form.height()));
    QPoint at(around.x() + (around.width() - size.width()) / 2, around.y() + (around.height() - size.height()) / 2);
    // Never with its title bar off the screen.
    if (area.isValid()) {
        at.setX(std::max(area.left(), std::min(at.x(), area.right() + 1 - size.width())));
        at.setY(std::max(area.top(), std::min(at.y(), area.bottom() + 1 - size.height())));
    }
    guardImpl([&form] { return form.caption(); }, [&] { form.move(toTwips(at.x()), toTwips(at.y())); });
}

void QtHost::fitOnScreen(FormView& view)
{
    // A sizable window laid out for a larger screen opens within the free area of the screen it
    // opens on: no larger than that area (the form's own minimum size may still hold it
    // larger) and with its title bar and right edge on it.
    forms::Form& form = *view.form();
    if (form.borderStyle != 2 || form.windowState() != forms::vbNormal) return;
    const QPoint at(toPixels(form.left()), toPixels(form.top()));
    QScreen* screen = QGuiApplication::screenAt(at);
    if (!screen) screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect();
    if (!area.isValid()) return;
    const QSize size(std::min(toPixels(form.width()), area.width()), std::min(toPixels(form.height()), area.height()));
    const QPoint fitted(std::clamp(at.x(), area.left(), area.right() + 1 - size.width()),
                        std::clamp(at.y(), area.top(), area.bottom() + 1 - size.height()));
    if (fitted == at && size == QSize(toPixels(form.width()), toPixels(form.height()))) return;
    guardImpl([&form] { return form.caption(); }, [&] {
        form.move(toTwips(fitted.x()), toTwips(fitted.y()), toTwips(size.width()), toTwips(size.height()));
    });
}

void QtHost::formHidden(forms::Form& form)
{
    FormView* view = find(form);
    if (!view) return;
    if (QMainWindow* w = view->window()) {
        const Counter p = view->pushingScope();
        w->hide();
        w->setWindowModality(Qt::NonModal);
    }
    view->exitModalLoops(LoopFormHidden);
    // An unloaded form keeps no window: once the handler that unloaded it has returned, its
    // view goes (a form loaded again gets a new one when it is shown).
    QPointer<FormView> v(view);
    QMetaObject::invokeMethod(this, [this, v] {
        if (!v || !v->form()) return;
        if (!v->form()->loaded() && !v->form()->visible() && !v->inModalLoop()) release(v);
    }, Qt::QueuedConnection);
}

void QtHost::runModal(forms::Form& form)
{
    flushTexts();
    QPointer<FormView> view(find(form));
    while (!ended() && view && view->form() == &form && form.visible()) {
        QEventLoop loop;
        view->addModalLoop(&loop);
        ++runningModalLoops_;
        const int result = loop.exec();
        --runningModalLoops_;
        if (view) view->removeModalLoop(&loop);
        if (result == LoopFormHidden) continue;
        if (result != LoopProgramEnded) ended_ = true;   // the application is quitting
        break;
    }
    if (ended()) throw platform::ProgramEnded();
    if (idle()) becameIdle();
}

void QtHost::doEvents()
{
    for (auto& [form, view] : views_) view->flushPending();
    flushTexts();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    if (ended()) throw platform::ProgramEnded();
}

void QtHost::whenIdle(forms::Form& form, std::function<void()> call)
{
    idleCalls_.push_back({&form, std::move(call)});
    QMetaObject::invokeMethod(this, [this] { runIdleCalls(); }, Qt::QueuedConnection);
}

void QtHost::whenIdleAfter(forms::Form& form, int ms, std::function<void()> call)
{
    QTimer::singleShot(ms, this, [this, form = &form, call = std::move(call)]() mutable {
        if (find(*form)) whenIdle(*form, std::move(call));
    });
}

void QtHost::letGoOfLeftTexts(forms::Form& form)
{
    if (FormView* view = find(form)) view->letGoOfLeftTexts();
}

bool QtHost::idle() const { return callDepth_ == 0 && runningModalLoops_ == 0; }

void QtHost::becameIdle()
{
    if (idleCalls_.empty() && !returnWaiting_) return;
    QMetaObject::invokeMethod(this, [this] {
        runIdleCalls();
        tellReturn();
    }, Qt::QueuedConnection);
}

void QtHost::runIdleCalls()
{
    if (ended()) idleCalls_.clear();
    while (!idleCalls_.empty() && idle()) {
        // A modal window that is no form of ours (a message box): the calls wait for it to close,
        // which its hiding tells.
        if (QWidget* modal = QApplication::activeModalWidget()) {
            if (modal != watchedModal_) {
                if (watchedModal_) watchedModal_->removeEventFilter(this);
                watchedModal_ = modal;
                modal->installEventFilter(this);
                connect(modal, &QObject::destroyed, this, &QtHost::becameIdle, Qt::UniqueConnection);
            }
            return;
        }
        const IdleCall next = idleCalls_.front();
        idleCalls_.erase(idleCalls_.begin());
        guard(*next.form, next.call);
        if (ended()) idleCalls_.clear();
    }
    if (idleCalls_.empty() && watchedModal_) {
        watchedModal_->removeEventFilter(this);
        watchedModal_ = nullptr;
    }
}

bool QtHost::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == watchedModal_ && event->type() == QEvent::Hide) becameIdle();
    return QObject::eventFilter(watched, event);
}

void QtHost::returnSeen()
{
    returnWaiting_ = true;
    if (idle()) becameIdle();
}

void QtHost::tellReturn()
{
    if (!returnWaiting_ || !idle()) return;
    returnWaiting_ = false;
    if (ended()) return;
    // The window the user came back to, when it is still the active one (else its next
    // activation tells it).
    QWidget* active = QApplication::activeWindow();
    for (auto& [form, view] : views_) {
        if (active && view->window() == active) {
            view->tellReturn();
            return;
        }
    }
}

void QtHost::focusMoved(quint64 window, bool left)
{
    if (left) {
        focusLeft_ = window;
        awayAtFocusLeft_ = timesAway_;
        return;
    }
    // The focus comes back to the window it left with no other window of the program having
    // had it between, so it was in another program's window or nowhere; and Qt never said the
    // program was inactive (the two came together after a handler, or quicker than Qt waits
    // for a return): a return all the same. The same window again makes no focus events.
    const bool back = window == focusLeft_ && timesAway_ == awayAtFocusLeft_ && activeNow_;
    focusLeft_ = 0;
    if (!back) return;
    ++timesAway_;
    returnSeen();
}

bool QtHost::ended() const { return ended_ || platform_.programEnded(); }

void QtHost::bringForward(const forms::Form& form)
{
    QMainWindow* w = window(form);
    if (ended() || !w || !w->isVisible()) return;
    // Back in the state it had before it was minimised; the model learns it from the state
    // change, as after a restore by the user. A maximised window is asked back of the window
    // manager directly, as it was minimised.
    FormView* view = find(form);
    if (!(view && view->bringBackMaximised()) && w->isMinimized()) {
        Qt::WindowStates back = (w->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized)) | Qt::WindowActive;
        if (form.restoredState() == forms::vbMaximized) back |= Qt::WindowMaximized;
        w->setWindowState(back);
    }
    w->raise();
    w->activateWindow();
    keepModalsAbove(w);
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != w) modal->activateWindow();
}

void QtHost::keepModalsAbove(QWidget* raised)
{
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || modal == raised || !modal->isVisible()) return;
    // Without a window manager nothing keeps a window above the one it belongs to: the chain
    // from the modal window down to the raised one goes back on top, the lowest first.
    const QWindow* below = raised ? raised->windowHandle() : nullptr;
    std::vector<QWindow*> chain;
    for (QWindow* h = modal->windowHandle(); h && h != below && chain.size() < 16; h = h->transientParent())
        if (h->isVisible()) chain.push_back(h);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) (*it)->raise();
}

bool QtHost::guard(forms::Form& form, const std::function<void()>& call)
{
    forms::Form* f = &form;
    return guardImpl([f] { return f->caption(); }, call);
}

void QtHost::postTextFlush()
{
    textFlush_.request();
}

void QtHost::flushTexts()
{
    for (auto& [form, view] : views_) view->flushDirty();
}

bool QtHost::guardImpl(const std::function<QString()>& title, const std::function<void()>& call)
{
    if (ended()) return false;
    struct Depth {
        QtHost& h;
        explicit Depth(QtHost& h) : h(h) { ++h.callDepth_; }
        ~Depth()
        {
            if (--h.callDepth_ > 0) return;
            h.flushTexts();
            if (h.runningModalLoops_ == 0) h.becameIdle();
        }
    } depth(*this);
    try {
        call();
        return true;
    } catch (const platform::ProgramEnded&) {
        endProgram();
    } catch (const platform::EndCalledOff&) {
        // The user has just been asked, and chose to go on: nothing more to tell.
    } catch (const rt::RuntimeError& e) {
        reportError(title, rt::numberedErrorText(e.number()));
    } catch (const std::exception& e) {
        const QString what = QString::fromUtf8(e.what());
        qCWarning(rt::lcErrors).noquote() << "error box in the window" << title() << "after" << what;
        reportError(title, QStringLiteral("Произошла ошибка: ") + what);
    } catch (...) {
        qCWarning(rt::lcErrors).noquote() << "error box in the window" << title() << "after an unknown error";
        reportError(title, QStringLiteral("Произошла ошибка"));
    }
    return false;
}

void QtHost::reportError(const std::function<QString()>& title, const QString& text)
{
    try {
        platform_.msgBox(text, rt::vbOKOnly + rt::vbCritical, title());
    } catch (const platform::ProgramEnded&) {
        endProgram();
    } catch (const std::exception& e) {
        qCWarning(rt::lcErrors).noquote() << "error box not shown:" << QString::fromUtf8(e.what());
    } catch (...) {
        qCWarning(rt::lcErrors).noquote() << "error box not shown: an unknown error";
    }
}

void QtHost::endProgram()
{
    const bool first = !ended_;
    ended_ = true;
    for (auto& [form, view] : views_) {
        view->exitModalLoops(LoopProgramEnded);
        if (first && view->window()) view->window()->hide();
    }
    // Quit the application's own loop too, when one runs beneath our modal loops.
    if (QThread::currentThread()->loopLevel() > runningModalLoops_) QCoreApplication::exit(0);
}

QMainWindow* QtHost::window(const forms::Form& form)
{
    FormView* view = find(form);
    if (!view) return nullptr;
    view->flushPending();
    return view->window();
}

QWidget* QtHost::widget(const forms::Control& control)
{
    FormView* view = find(control.form());
    if (!view) return nullptr;
    ControlView* cv = view->ready(control);
    return cv ? cv->widget.data() : nullptr;
}

QTimer* QtHost::timer(const forms::Timer& timer)
{
    FormView* view = find(timer.form());
    if (!view) return nullptr;
    ControlView* cv = view->ready(timer);
    return cv ? cv->timer.data() : nullptr;
}

QAction* QtHost::action(const forms::MenuItem& item)
{
    FormView* view = find(item.form());
    if (!view) return nullptr;
    ControlView* cv = view->ready(item);
    return cv ? cv->action.data() : nullptr;
}

} // namespace view

/*
 * Implements the form's state changes: each setter returns early when nothing changes, otherwise
 * updates its fields, tells the observer through changed, then fires the form's events. Showing
 * and hiding go through the platform's form host when one is registered; without one, showModal
 * runs the modal script's next action and ticks enabled timers until the form hides. Key routing
 * lets the form preview keys before the target control. Controls register and unregister
 * themselves, so the form's list and active control never point at a control that is gone.
 */
#include "forms/Form.h"

#include "forms/FormHost.h"
#include "platform/Platform.h"
#include "runtime/Runtime.h"

#include <algorithm>
#include <stdexcept>

namespace forms {

namespace {
// Frame of a window in twips: both borders of a sizable and of a fixed window, and the title bar
// (25 pixels, the size the windows' outer sizes were drawn for: a taller one cuts the lowest
// buttons of the dialogs).
constexpr int SizableBorderTwips = 120;
constexpr int FixedBorderTwips = 90;
constexpr int TitleTwips = 375;
// Caps the host-less modal loop, so timers that never hide the form cannot spin forever.
constexpr int ModalTickLimit = 100000;
}

void raiseMissingElement(const QString& name, int index)
{
    rt::raise(340, QStringLiteral("control array element %1 does not exist%2").arg(index).arg(name));
}

Form::Form(platform::Platform& platform, QString name) : platform_(&platform), name_(std::move(name)) {}

Form::~Form()
{
    if (observer) observer->formDestroyed(*this);
}

void Form::changed(Prop what)
{
    if (observer) observer->formChanged(what);
}

void Form::setCaption(const QString& c)
{
    if (c == caption_) return;
    caption_ = c;
    changed(Prop::Caption);
}

void Form::move(int left, int top, int width, int height)
{
    // A negative width or height keeps the current one, so setWidth(6000) passes height -1 and
    // keeps the height.
    const int w = width < 0 ? width_ : width;
    const int h = height < 0 ? height_ : height;
    const bool resized = w != width_ || h != height_;
    if (left == left_ && top == top_ && !resized) return;
    // Only a changed position marks the window placed; a pure resize leaves the view free to
    // centre it on first show.
    if (left != left_ || top != top_) placed_ = true;
    left_ = left; top_ = top; width_ = w; height_ = h;
    changed(Prop::Geometry);
    // Resize fires after the observer has the new geometry, and only when the size changed.
    if (resized) fire(Resize);
}

int Form::frameWidth() const
{
    return borderStyle == 0 ? 0 : borderStyle == 2 ? SizableBorderTwips : FixedBorderTwips;
}

// For a sizable window: 120 + 375 = 495 twips down, so the default 3600 height leaves a
// scaleHeight of 3105.
int Form::frameHeight() const { return borderStyle == 0 ? 0 : frameWidth() + TitleTwips; }

// Clamped at 0, so a window smaller than its frame reports no negative client size.
int Form::scaleWidth() const { return std::max(0, width_ - frameWidth()); }
int Form::scaleHeight() const { return std::max(0, height_ - frameHeight()); }

void Form::setWindowState(WindowState s)
{
    if (s == state_) return;
    // Lets restoredState bring a window minimised while maximised back maximised.
    if (s == vbMinimized) beforeMinimised_ = state_;
    state_ = s;
    changed(Prop::Other);
    fire(Resize);
}

void Form::show()
{
    loaded_ = true;
    if (visible_) return;
    visible_ = true;
    changed(Prop::Visible);
    if (auto* host = formHost(*platform_)) host->formShown(*this);
    fire(Activate);
}

void Form::showModal()
{
    loaded_ = true;
    modal_ = true;
    visible_ = true;
    changed(Prop::Visible);
    // The destructor clears modal_ on every way out, including an exception from a handler, the
    // host or a timer.
    struct Reset { bool& m; ~Reset() { m = false; } } reset{modal_};
    if (auto* host = formHost(*platform_)) {
        host->formShown(*this);
        fire(Activate);
        host->runModal(*this);
        return;
    }
    fire(Activate);
    if (auto* script = modalScript(*platform_); script && !script->empty()) {
        // Taken out before it runs, so an action that opens another modal form leaves the script's
        // next action for that form.
        auto action = std::move(script->front());
        script->pop_front();
        action(*this);
    }
    // Without a user, the form's timers run it until it closes itself.
    for (int n = 0; visible_ && n < ModalTickLimit; ++n) {
        bool ticked = false;
        // Iterates a copy, because a timer's handler may add or remove controls.
        for (Control* c : std::vector<Control*>(controls_)) {
            if (!visible_) break;
            if (c->kind() != Kind::Timer) continue;
            auto* t = static_cast<Timer*>(c);
            if (t->enabled() && t->interval() > 0) { t->tick(); ticked = true; }
        }
        // No timer ticked, so nothing can hide the form any more.
        if (!ticked) break;
    }
    if (visible_) hide();
}

void Form::hide()
{
    if (!visible_) return;
    visible_ = false;
    changed(Prop::Visible);
    if (auto* host = formHost(*platform_)) host->formHidden(*this);
}

void Form::unload()
{
    if (!loaded_) return;
    int cancel = 0;
    // Mode 1 tells QueryUnload that code asked for it; a nonzero cancel keeps the form loaded and
    // visible.
    if (QueryUnload) QueryUnload(cancel, 1);
    if (cancel) return;
    // Unload fires before hide, so its handler still sees the form visible.
    fire(Unload);
    hide();
    loaded_ = false;
}

void Form::userActivated() { fire(Reactivated); }

void Form::userClosed()
{
    int cancel = 0;
    if (QueryUnload) QueryUnload(cancel, 0);
    if (cancel) return;
    fire(Unload);
    hide();
    loaded_ = false;
}

Control* Form::find(const QString& name, int index) const
{
    for (Control* c : controls_)
        if (c->name() == name && c->index() == index) return c;
    return nullptr;
}

void Form::setActiveControl(Control* c)
{
    if (c == active_) return;
    Control* old = active_;
    // Set before the events fire, so LostFocus and GotFocus handlers see the new active control.
    active_ = c;
    changed(Prop::Focus);
    if (old) fire(old->LostFocus);
    if (c) fire(c->GotFocus);
}

int Form::keyDown(Control* target, int keyCode, int shift)
{
    if (keyPreview && KeyDown) KeyDown(keyCode, shift);
    // The form's handler may zero keyCode through the reference, which keeps the key from the
    // control.
    if (keyCode != 0 && target && target->KeyDown) target->KeyDown(keyCode, shift);
    return keyCode;
}

int Form::keyUp(Control* target, int keyCode, int shift)
{
    if (keyPreview && KeyUp) KeyUp(keyCode, shift);
    if (keyCode != 0 && target && target->KeyUp) target->KeyUp(keyCode, shift);
    return keyCode;
}

int Form::keyPress(Control* target, int keyAscii)
{
    if (keyPreview && KeyPress) KeyPress(keyAscii);
    if (keyAscii != 0 && target && target->KeyPress) target->KeyPress(keyAscii);
    return keyAscii;
}

void Form::registerControl(Control* c)
{
    controls_.push_back(c);
    if (observer) observer->controlAdded(*c);
}

void Form::unregisterControl(Control* c)
{
    // Clearing the active control and the containers that pointed at c leaves no pointer to the
    // control being destroyed.
    if (active_ == c) active_ = nullptr;
    for (Control* other : controls_)
        if (other->container() == c) other->setContainer(nullptr);
    controls_.erase(std::remove(controls_.begin(), controls_.end(), c), controls_.end());
    if (observer) observer->controlRemoved(*c);
}

} // namespace forms

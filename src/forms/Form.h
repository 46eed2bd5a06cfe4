#pragma once
// A window as a plain object: its controls (registered by name as they are constructed), its
// caption and geometry, and its events. The Qt view renders it; tests drive it directly.
#include "forms/Controls.h"

#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace platform { class Platform; }

namespace forms {

class FormObserver {
public:
    virtual ~FormObserver() = default;
    // Called from the control's constructor: the control is not fully constructed yet (and
    // a control array's new element is copied from element 0 only after it), so the observer
    // must not look at it before control returns to the event loop.
    virtual void controlAdded(Control& control) = 0;
    // Called from the control's destructor: only its address is still meaningful.
    virtual void controlRemoved(Control& control) = 0;
    virtual void formChanged(Prop what) = 0;
    // The form is being destroyed (its controls are gone already).
    virtual void formDestroyed(Form&) {}
};

enum WindowState { vbNormal = 0, vbMinimized = 1, vbMaximized = 2 };

class Form {
public:
    Form(platform::Platform& platform, QString name);
    virtual ~Form();
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    platform::Platform& platform() const { return *platform_; }
    const QString& name() const { return name_; }

    const QString& caption() const { return caption_; }
    void setCaption(const QString& c);
    int left() const { return left_; }
    int top() const { return top_; }
    int width() const { return width_; }      // outer size, twips
    int height() const { return height_; }
    void move(int left, int top, int width = -1, int height = -1);
    void setWidth(int w) { move(left_, top_, w, -1); }
    void setHeight(int h) { move(left_, top_, -1, h); }
    // The inner (client) size the controls can use.
    int scaleWidth() const;
    int scaleHeight() const;
    // What the window's frame takes of the outer size: both borders across, both borders and
    // the title bar down. A fixed border is thinner than a sizable one.
    int frameWidth() const;
    int frameHeight() const;
    // Code has given the window a place of its own (Left or Top); otherwise the view places
    // it when it is first shown: centred on the window that opens it.
    bool placed() const { return placed_; }

    WindowState windowState() const { return state_; }
    void setWindowState(WindowState s);       // fires Resize
    // The state the window comes back to from minimised: the one it had when it was minimised
    // (a maximised window comes back maximised); the current state when it is not minimised.
    WindowState restoredState() const { return state_ == vbMinimized ? beforeMinimised_ : state_; }
    bool visible() const { return visible_; }
    bool modal() const { return modal_; }
    bool keyPreview = false;
    bool maxButton = true;
    int borderStyle = 2;                      // 2 sizable, 1 fixed, 3 fixed dialog
    // The smallest outer size a sizable window keeps in the normal state (its Resize puts it
    // back there; 0: none), twips. The view tells the window system, so that no drag of an edge
    // goes below it.
    int minimumWidth = 0, minimumHeight = 0;

    // Show: visible through the form host. ShowModal: runs until the form is hidden; without
    // a host, runs the next action of the platform's modal script, then ticks the form's
    // enabled timers until it is hidden.
    void show();
    void showModal();
    void hide();
    // Unload: fires QueryUnload/Unload, hides the form and marks it unloaded; its owner
    // destroys it once the running handler has returned (FormSlot).
    void unload();
    bool loaded() const { return loaded_; }

    const std::vector<Control*>& controls() const { return controls_; }
    Control* find(const QString& name, int index = -1) const;
    Control* activeControl() const { return active_; }
    // Makes c the active control (the observer hears Prop::Focus), firing LostFocus of the
    // old one and GotFocus of the new one.
    void setActiveControl(Control* c);

    // Keys as the view reports them: with key preview the form sees them first; a key code
    // set to 0 by the form's handler does not reach the control. Each returns the code as the
    // handlers left it (0: the key is cancelled; a KeyPress handler may change the character).
    int keyDown(Control* target, int keyCode, int shift);
    int keyUp(Control* target, int keyCode, int shift);
    int keyPress(Control* target, int keyAscii);

    Handler Load, Activate, Resize, Unload;
    std::function<void(int& cancel, int mode)> QueryUnload;
    KeyHandler KeyDown, KeyUp;
    KeyPressHandler KeyPress;
    MouseHandler MouseMove, MouseDown, MouseUp;

    FormObserver* observer = nullptr;

    // Called by Control's constructor and destructor.
    void registerControl(Control* c);
    void unregisterControl(Control* c);
    // The user closed the window by its title bar (mode 0).
    void userClosed();
    // The user made the window the desktop's active one again, coming back from another
    // program or window; fires Reactivated. (Activate is the window's own show.)
    void userActivated();
    Handler Reactivated;

protected:
    void changed(Prop what);

private:
    platform::Platform* platform_;
    QString name_;
    QString caption_;
    int left_ = 0, top_ = 0, width_ = 4800, height_ = 3600;
    WindowState state_ = vbNormal;
    WindowState beforeMinimised_ = vbNormal;
    bool visible_ = false, modal_ = false, loaded_ = true, placed_ = false;
    std::vector<Control*> controls_;
    Control* active_ = nullptr;
};

// A control array: element 0 comes with the design; further elements are created at run time
// as copies of element 0, hidden until shown. Array events receive the element's index.
template <class T>
class ControlArray {
public:
    template <class... Args>
    ControlArray(Form& form, QString name, Args&&... args) : form_(&form), name_(std::move(name))
    {
        auto e = std::make_unique<T>(form, name_, 0, std::forward<Args>(args)...);
        bind(*e, 0);
        elements_.emplace(0, std::move(e));
    }

    T& operator[](int i) const
    {
        auto it = elements_.find(i);
        if (it == elements_.end()) missing(i);
        return *it->second;
    }
    bool exists(int i) const { return elements_.count(i) != 0; }
    int count() const { return int(elements_.size()); }
    int lbound() const { return elements_.empty() ? 0 : elements_.begin()->first; }
    int ubound() const { return elements_.empty() ? -1 : elements_.rbegin()->first; }
    const QString& name() const { return name_; }

    // Load: a new element i as a copy of element 0, not visible.
    T& load(int i)
    {
        if (exists(i)) missing(-1 - i);
        auto e = std::make_unique<T>(*form_, name_, i);
        e->copyFrom(*elements_.at(0));
        e->setVisible(false);
        bind(*e, i);
        T& ref = *e;
        elements_.emplace(i, std::move(e));
        return ref;
    }
    void unload(int i)
    {
        if (i == 0 || !exists(i)) missing(i);
        elements_.erase(i);
    }

    std::function<void(int)> Click, DblClick, GotFocus, LostFocus, Change, TimerEvent;
    std::function<void(int, int button, int shift, int x, int y)> MouseMove, MouseDown, MouseUp;
    std::function<void(int, int& keyCode, int shift)> KeyDown, KeyUp;
    std::function<void(int, int& keyAscii)> KeyPress;

    template <class F>
    void forEach(F f) const { for (auto& [i, e] : elements_) f(i, *e); }

private:
    [[noreturn]] static void missing(int i);
    void bind(T& e, int i)
    {
        e.Click = [this, i] { if (Click) Click(i); };
        e.DblClick = [this, i] { if (DblClick) DblClick(i); };
        e.GotFocus = [this, i] { if (GotFocus) GotFocus(i); };
        e.LostFocus = [this, i] { if (LostFocus) LostFocus(i); };
        e.MouseMove = [this, i](int b, int s, int x, int y) { if (MouseMove) MouseMove(i, b, s, x, y); };
        e.MouseDown = [this, i](int b, int s, int x, int y) { if (MouseDown) MouseDown(i, b, s, x, y); };
        e.MouseUp = [this, i](int b, int s, int x, int y) { if (MouseUp) MouseUp(i, b, s, x, y); };
        e.KeyDown = [this, i](int& k, int s) { if (KeyDown) KeyDown(i, k, s); };
        e.KeyUp = [this, i](int& k, int s) { if (KeyUp) KeyUp(i, k, s); };
        e.KeyPress = [this, i](int& k) { if (KeyPress) KeyPress(i, k); };
        if constexpr (requires { e.Change; }) e.Change = [this, i] { if (Change) Change(i); };
        if constexpr (requires { e.TimerEvent; }) e.TimerEvent = [this, i] { if (TimerEvent) TimerEvent(i); };
    }
    Form* form_;
    QString name_;
    std::map<int, std::unique_ptr<T>> elements_;
};

[[noreturn]] void raiseMissingElement(const QString& name, int index);

template <class T>
void ControlArray<T>::missing(int i) { raiseMissingElement(QString(), i); }

// Holds a dialog that is loaded on first use and unloaded by its own commands. Unloading
// only marks it; the object is replaced when it is next needed, so a handler that unloads
// its own form may go on touching it until it returns.
template <class T>
class FormSlot {
public:
    template <class... Args>
    T& get(Args&&... args)
    {
        if (form_ && !form_->loaded()) retired_.push_back(std::move(form_));
        if (!form_) {
            form_ = std::make_unique<T>(std::forward<Args>(args)...);
            if (form_->Load) form_->Load();
        }
        return *form_;
    }
    bool isLoaded() const { return form_ && form_->loaded(); }
    T* current() const { return isLoaded() ? form_.get() : nullptr; }
private:
    std::unique_ptr<T> form_;
    std::vector<std::unique_ptr<T>> retired_;
};

} // namespace forms

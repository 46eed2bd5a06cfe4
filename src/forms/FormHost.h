#pragma once
// Who shows the forms of a platform as windows, and who stands in for the user at a modal
// form shown without one. Both are kept here, beside the forms that call them, so that the
// platform below knows nothing of forms.
#include <deque>
#include <functional>

namespace platform { class Platform; }

namespace forms {

class Form;

// Shows and hides forms as real windows; the Qt view implements it. Without a host, forms
// stay headless.
class FormHost {
public:
    // A host that goes away stops serving every platform it was set for.
    virtual ~FormHost();
    virtual void formShown(Form& form) = 0;
    virtual void formHidden(Form& form) = 0;
    // Runs a modal loop until the form is hidden.
    virtual void runModal(Form& form) = 0;
    // Lets the windows process their pending events (used while waiting on a fetch).
    virtual void doEvents() = 0;
    // Runs call once no handler runs and no modal window is open.
    virtual void whenIdle(Form& form, std::function<void()> call) = 0;
    // Brings the form's window forward, as a click on its task-bar entry would: restored when
    // minimised (to the state it had then: a maximised window comes back maximised), raised and
    // activated.
    virtual void bringForward(const Form& form) = 0;
};

// The host of the forms built on platform; nullptr (the default) keeps them headless.
FormHost* formHost(const platform::Platform& platform);
void setFormHost(platform::Platform& platform, FormHost* host);

// What a platform's report from outside the program's own handlers (a desktop opener's end)
// does to a form: call runs as FormHost::whenIdle runs it; without a host, at once.
void runWhenIdle(Form& form, std::function<void()> call);
// The form's window comes forward (FormHost::bringForward); without a host a minimised form
// takes the state it had before it was minimised.
void bringForward(Form& form);

// Scripted answers for modal forms shown without a host (tests): the next such form runs the
// front action. The fake platform owns its script and sets it here for its lifetime.
using ModalScript = std::deque<std::function<void(Form&)>>;
ModalScript* modalScript(const platform::Platform& platform);
void setModalScript(platform::Platform& platform, ModalScript* script);

} // namespace forms

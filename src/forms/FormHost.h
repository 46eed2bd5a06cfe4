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
};

// The host of the forms built on platform; nullptr (the default) keeps them headless.
FormHost* formHost(const platform::Platform& platform);
void setFormHost(platform::Platform& platform, FormHost* host);

// Scripted answers for modal forms shown without a host (tests): the next such form runs the
// front action. The fake platform owns its script and sets it here for its lifetime.
using ModalScript = std::deque<std::function<void(Form&)>>;
ModalScript* modalScript(const platform::Platform& platform);
void setModalScript(platform::Platform& platform, ModalScript* script);

} // namespace forms

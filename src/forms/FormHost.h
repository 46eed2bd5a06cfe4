#pragma once
// Who shows the forms of a platform as windows, and who stands in for the user at a modal
// form shown without one. Both are kept here, beside the forms that call them, so that the
// platform below knows nothing of forms.
#include <QtGlobal>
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
    // Runs call as whenIdle does, once ms milliseconds have passed, while the form is still
    // there (never, when it has gone meanwhile). By default at the next idle moment.
    virtual void whenIdleAfter(Form& form, int ms, std::function<void()> call)
    {
        (void)ms;
        whenIdle(form, std::move(call));
    }
    // The form's windows let go of the long texts their boxes still show where the model let
    // go of them and the box does not show (its page hidden): they keep them until it shows
    // or the heap is given back (textShrank), so that leaving a news costs no layout's release.
    virtual void letGoOfLeftTexts(Form& form) { (void)form; }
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
// A text of before characters in a box of form gave way to one of after (the box's own text,
// or what the view shows of it). A text of a million characters or more that leaves at most a
// quarter of itself is a news of megabytes left (another news loaded, a new one begun, the
// news removed, its text deleted, the post of a news no longer current emptied): once the
// program has been idle for GiveBackDelayMs after the last such text left, so that every copy
// of it has gone too and a quick return to it finds its pages still there (the windows let go
// of what their hidden boxes still show then: FormHost::letGoOfLeftTexts), and unless a box of
// the form then holds a long text (the news itself, where only the post laid out from it went,
// or the news come back), the heap's free memory goes back to the system
// (platform::giveBackFreeHeap); the program had kept it for that news' next copies. One
// give-back however many texts went meanwhile. Without a host, at once. A text that shrinks
// less, or was short, changes nothing: typing in a long news, its clean-up, save and post keep
// the heap their next copies take.
constexpr int GiveBackDelayMs = 10000;
void textShrank(Form& form, qsizetype before, qsizetype after);
// Whether a text of before characters giving way to one of after is a long text left, as
// textShrank counts it.
bool longTextLeft(qsizetype before, qsizetype after);

// The form's window comes forward (FormHost::bringForward); without a host a minimised form
// takes the state it had before it was minimised.
void bringForward(Form& form);

// Scripted answers for modal forms shown without a host (tests): the next such form runs the
// front action. The fake platform owns its script and sets it here for its lifetime.
using ModalScript = std::deque<std::function<void(Form&)>>;
ModalScript* modalScript(const platform::Platform& platform);
void setModalScript(platform::Platform& platform, ModalScript* script);

} // namespace forms

#include "forms/FormHost.h"

#include "forms/Controls.h"
#include "forms/Form.h"
#include "platform/Memory.h"

#include <memory>
#include <unordered_map>
#include <unordered_set>

namespace forms {

namespace {
// By platform: one thread runs the program, and a host or script is removed when it goes.
std::unordered_map<const platform::Platform*, FormHost*>& hosts()
{
    static std::unordered_map<const platform::Platform*, FormHost*> map;
    return map;
}

std::unordered_map<const platform::Platform*, ModalScript*>& scripts()
{
    static std::unordered_map<const platform::Platform*, ModalScript*> map;
    return map;
}
}

FormHost::~FormHost()
{
    std::erase_if(hosts(), [this](const auto& entry) { return entry.second == this; });
}

FormHost* formHost(const platform::Platform& platform)
{
    auto it = hosts().find(&platform);
    return it == hosts().end() ? nullptr : it->second;
}

void setFormHost(platform::Platform& platform, FormHost* host)
{
    if (host) hosts()[&platform] = host;
    else hosts().erase(&platform);
}

void runWhenIdle(Form& form, std::function<void()> call)
{
    if (FormHost* host = formHost(form.platform())) host->whenIdle(form, std::move(call));
    else call();
}

namespace {

// A text of at least this many characters is a news of megabytes: its copies (the box's, the
// editor's, a save's, a laid-out post's) took far more of the heap than a window of short
// texts ever needs.
constexpr qsizetype LongText = qsizetype(1) << 20;

// The platforms whose program has a give-back of the free heap waiting for it to be idle.
std::unordered_set<const platform::Platform*>& giveBacksWaiting()
{
    static std::unordered_set<const platform::Platform*> waiting;
    return waiting;
}

} // namespace

void textShrank(Form& form, qsizetype before, qsizetype after)
{
    if (before < LongText || after > before / 4) return;
    const platform::Platform* program = &form.platform();
    if (!giveBacksWaiting().insert(program).second) return;
    // The mark goes with the call, whether it runs or the program ends first.
    struct Waiting {
        const platform::Platform* program;
        explicit Waiting(const platform::Platform* p) : program(p) {}
        Waiting(const Waiting&) = delete;
        Waiting& operator=(const Waiting&) = delete;
        ~Waiting() { giveBacksWaiting().erase(program); }
    };
    // A long text still held (the news in the editor, where only the post laid out from it went)
    // keeps the heap for its next copies.
    runWhenIdle(form, [&form, waiting = std::make_shared<Waiting>(program)] {
        for (const Control* c : form.controls())
            if (c->kind() == Kind::TextBox && static_cast<const TextBox*>(c)->length() >= LongText) return;
        platform::giveBackFreeHeap();
    });
}

void bringForward(Form& form)
{
    if (FormHost* host = formHost(form.platform())) host->bringForward(form);
    else if (form.windowState() == vbMinimized) form.setWindowState(form.restoredState());
}

ModalScript* modalScript(const platform::Platform& platform)
{
    auto it = scripts().find(&platform);
    return it == scripts().end() ? nullptr : it->second;
}

void setModalScript(platform::Platform& platform, ModalScript* script)
{
    if (script) scripts()[&platform] = script;
    else scripts().erase(&platform);
}

} // namespace forms

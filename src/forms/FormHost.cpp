#include "forms/FormHost.h"

#include "forms/Controls.h"
#include "forms/Form.h"
#include "platform/Memory.h"

#include <memory>
#include <unordered_map>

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

// By platform, how many long texts have left its boxes: a give-back waits for the last one.
std::unordered_map<const platform::Platform*, quint64>& textsLeft()
{
    static std::unordered_map<const platform::Platform*, quint64> left;
    return left;
}

} // namespace

bool longTextLeft(qsizetype before, qsizetype after) { return before >= LongText && after <= before / 4; }

void textShrank(Form& form, qsizetype before, qsizetype after)
{
    if (!longTextLeft(before, after)) return;
    const platform::Platform* program = &form.platform();
    const quint64 left = ++textsLeft()[program];
    auto giveBack = [&form, program, left] {
        // A long text left since then has a give-back of its own waiting.
        if (textsLeft()[program] != left) return;
        if (FormHost* host = formHost(form.platform())) {
            host->letGoOfLeftTexts(form);
            ++textsLeft()[program];   // the texts that left the windows now go back here
        }
        // A long text still held (the news in the editor, where only the post laid out from
        // it went, or the news picked again) keeps the heap for its next copies.
        for (const Control* c : form.controls())
            if (c->kind() == Kind::TextBox && static_cast<const TextBox*>(c)->length() >= LongText) return;
        platform::giveBackFreeHeap();
    };
    if (FormHost* host = formHost(form.platform())) host->whenIdleAfter(form, GiveBackDelayMs, giveBack);
    else giveBack();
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

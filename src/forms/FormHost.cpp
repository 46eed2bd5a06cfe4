#include "forms/FormHost.h"

#include "forms/Form.h"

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

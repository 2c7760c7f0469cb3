// The common part of the control interface: headless switch and the reset of every control.
// Each platform area registers a reset hook here, so ResetAll() reaches all of them.
#include "win32_internal.h"

#include <platctl.h>

#include <cstdlib>
#include <cstring>
#include <mutex>

namespace qp
{

namespace
{
struct ControlState
{
    std::mutex                      lock;
    std::vector<void (*)()>         resetHooks;
    int                             headless = -1; // -1: not decided yet
};

ControlState& State()
{
    static ControlState s;
    return s;
}
} // namespace

void RegisterResetHook(void (*hook)())
{
    ControlState& s = State();
    std::lock_guard<std::mutex> g(s.lock);
    for (auto h : s.resetHooks)
        if (h == hook)
            return;
    s.resetHooks.push_back(hook);
}

void UnregisterResetHook(void (*hook)())
{
    // A library is being unloaded: the method names it passed to the failure book die with it.
    ForgetInjectionAddresses();
    ControlState& s = State();
    std::lock_guard<std::mutex> g(s.lock);
    for (auto it = s.resetHooks.begin(); it != s.resetHooks.end(); ++it)
        if (*it == hook)
        {
            s.resetHooks.erase(it);
            return;
        }
}

bool Headless()
{
    ControlState& s = State();
    if (s.headless < 0)
    {
        const char* env = std::getenv("QUARN_HEADLESS");
        s.headless = (env && std::strcmp(env, "0") != 0) ? 1 : 0;
    }
    return s.headless != 0;
}

} // namespace qp

namespace platctl
{

void ResetAll()
{
    std::vector<void (*)()> hooks;
    {
        qp::ControlState& s = qp::State();
        std::lock_guard<std::mutex> g(s.lock);
        hooks = s.resetHooks;
    }
    for (auto h : hooks)
        h();
}

void SetHeadless(bool headless) { qp::State().headless = headless ? 1 : 0; }

bool IsHeadless() { return qp::Headless(); }

} // namespace platctl

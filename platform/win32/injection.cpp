// Failure injection by method name, shared by every platform library (Direct3D, DirectInput,
// DirectShow, ...): platctl::FailCall names a method ("IDirectInputDevice8A::Acquire") and the
// library answers the chosen result from that method instead of doing its work.
#include "win32_internal.h"

#include <platctl.h>

#include <unordered_map>

namespace qp
{

namespace
{
struct Failure
{
    HRESULT   result;
    long long first; // call numbers (1-based, per method) that fail: first .. last
    long long last;  // -1: no end
};

struct MethodEntry
{
    std::string          name;
    long long            calls = 0;
    std::vector<Failure> failures;
};

// Unguarded, like the rest of the platform's bookkeeping: the game drives every interface from
// its one thread, and a lock here would cost more than the lookup on every call of a frame.
struct Injection
{
    // Entries by name; element addresses stay put, so the pointer caches can keep them.
    std::unordered_map<std::string, MethodEntry>  methods;
    std::unordered_map<const char*, MethodEntry*> byPointer;
    // In front of byPointer: a small direct-mapped table by address, which holds the methods
    // a frame calls over and over without a hash lookup.
    struct Slot
    {
        const char*  key = nullptr;
        MethodEntry* entry = nullptr;
    };
    static constexpr size_t kSlots = 256;
    Slot                    recent[kSlots];

    static size_t SlotOf(const char* key) { return (reinterpret_cast<uintptr_t>(key) >> 3) % kSlots; }
    void          ForgetRecent()
    {
        for (Slot& s : recent)
            s = Slot();
    }
};

// A plain global, not a function-local static: the lookup runs on every interface call of a
// frame, and the guard of a local static costs a thread-local access each time. The windowing
// library is loaded before every library that calls it, so it is built before their first call.
Injection g_book;

Injection& Book()
{
    return g_book;
}

// Interface methods pass their name as a string literal (storage for the whole run), so its
// address is the key: no string is hashed or compared on a call. Names given by the control
// interface as std::string go through the name map only and never reach the pointer cache.
MethodEntry& Entry(Injection& b, const char* method)
{
    Injection::Slot& slot = b.recent[Injection::SlotOf(method)];
    if (slot.key == method)
        return *slot.entry;
    MethodEntry* e;
    auto         hit = b.byPointer.find(method);
    if (hit != b.byPointer.end())
        e = hit->second;
    else
    {
        e = &b.methods[method];
        if (e->name.empty())
            e->name = method;
        b.byPointer[method] = e;
    }
    slot.key = method;
    slot.entry = e;
    return *e;
}

void ResetInjection()
{
    Injection&                  b = Book();
    b.ForgetRecent();
    b.methods.clear();
    b.byPointer.clear();
}

struct HookRegistrar
{
    HookRegistrar() { RegisterResetHook(&ResetInjection); }
    ~HookRegistrar() { UnregisterResetHook(&ResetInjection); }
} g_registrar;
} // namespace

void ForgetInjectionAddresses()
{
    g_book.ForgetRecent();
    g_book.byPointer.clear();
}

HRESULT InjectedResult(const char* method)
{
    if (!method)
        return S_OK;
    Injection&                  b = Book();
    MethodEntry&                e = Entry(b, method);
    long long                   call = ++e.calls;
    HRESULT                     answer = S_OK;
    for (size_t i = 0; i < e.failures.size();)
    {
        const Failure& f = e.failures[i];
        if (!answer && call >= f.first && (f.last < 0 || call <= f.last))
            answer = f.result;
        if (f.last >= 0 && call >= f.last)
            e.failures.erase(e.failures.begin() + long(i));
        else
            ++i;
    }
    return answer;
}

} // namespace qp

namespace platctl
{

void FailCall(const std::string& method, HRESULT result, int nth, int times)
{
    qp::Injection&              b = qp::Book();
    qp::MethodEntry&            e = b.methods[method];
    if (e.name.empty())
        e.name = method;
    qp::Failure f;
    f.result = result;
    f.first = e.calls + (nth < 1 ? 1 : nth);
    f.last = times <= 0 ? -1 : f.first + times - 1;
    e.failures.push_back(f);
}

void ClearFailures()
{
    qp::Injection&              b = qp::Book();
    for (auto& m : b.methods)
        m.second.failures.clear();
}

int CallCount(const std::string& method)
{
    qp::Injection&              b = qp::Book();
    auto                        it = b.methods.find(method);
    return it == b.methods.end() ? 0 : int(it->second.calls);
}

int D3DCallCount(const std::string& method)
{
    return CallCount(method);
}

} // namespace platctl

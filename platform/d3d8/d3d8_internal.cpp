// Bookkeeping shared by every Direct3D object of libqpd3d8: the live-object count, failure
// injection by method name and the call trace. The control interface (control_d3d8.cpp) sets
// them up; every interface method reports to them.
#include "device8.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <unordered_map>

namespace qp
{
namespace d3d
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

struct Bookkeeping
{
    std::atomic<int> live{0};
    // Entries by name; element addresses stay put, so the pointer cache can keep them.
    std::unordered_map<std::string, MethodEntry>  methods;
    std::unordered_map<const char*, MethodEntry*> byPointer;
    bool                                          trace = false;
    std::vector<platctl::D3DCallRecord>           records;
    bool                                          skipRaster = false;
};

Bookkeeping& Books()
{
    static Bookkeeping b;
    return b;
}

MethodEntry& Entry(const char* method)
{
    Bookkeeping& b = Books();
    auto         hit = b.byPointer.find(method);
    // Callers pass string literals or names built once; a recycled address with another name
    // must not reach the wrong entry.
    if (hit != b.byPointer.end() && hit->second->name == method)
        return *hit->second;
    MethodEntry& e = b.methods[method];
    if (e.name.empty())
        e.name = method;
    b.byPointer[method] = &e;
    return e;
}

void FormatInto(std::string& out, const char* fmt, va_list args)
{
    char    buffer[512];
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(buffer, sizeof buffer, fmt, copy);
    va_end(copy);
    if (n < 0)
        return;
    if (size_t(n) < sizeof buffer)
    {
        out.assign(buffer, size_t(n));
        return;
    }
    out.resize(size_t(n) + 1);
    std::vsnprintf(&out[0], out.size(), fmt, args);
    out.resize(size_t(n));
}
} // namespace

void ObjectCreated()
{
    ++Books().live;
}

void ObjectDestroyed()
{
    --Books().live;
}

int LiveObjects()
{
    return Books().live.load();
}

HRESULT Injected(const char* method)
{
    if (!method)
        return S_OK;
    MethodEntry& e = Entry(method);
    long long    call = ++e.calls;
    HRESULT      answer = S_OK;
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

bool TraceEnabled()
{
    return Books().trace;
}

void TraceCall(const char* method, const std::string& args, HRESULT result)
{
    Bookkeeping& b = Books();
    if (!b.trace)
        return;
    b.records.push_back(platctl::D3DCallRecord{method ? method : "", args, result});
}

std::string ArgText(const char* fmt, ...)
{
    std::string out;
    va_list     args;
    va_start(args, fmt);
    FormatInto(out, fmt, args);
    va_end(args);
    return out;
}

HRESULT Answer(const char* method, HRESULT hr, const char* fmt, ...)
{
    if (!Books().trace)
        return hr;
    std::string text;
    va_list     args;
    va_start(args, fmt);
    FormatInto(text, fmt, args);
    va_end(args);
    TraceCall(method, text, hr);
    return hr;
}

// ---- Control side -------------------------------------------------------------------------------

void InjectFailure(const std::string& method, HRESULT result, int nth, int times)
{
    MethodEntry& e = Entry(method.c_str());
    // The entry was found through a temporary address: forget it so the cache never holds it.
    Books().byPointer.erase(method.c_str());
    Failure f;
    f.result = result;
    f.first = e.calls + (nth < 1 ? 1 : nth);
    f.last = times <= 0 ? -1 : f.first + times - 1;
    e.failures.push_back(f);
}

void ClearInjectedFailures()
{
    for (auto& m : Books().methods)
        m.second.failures.clear();
}

int CallCount(const std::string& method)
{
    auto it = Books().methods.find(method);
    return it == Books().methods.end() ? 0 : int(it->second.calls);
}

void ResetBookkeeping()
{
    Bookkeeping& b = Books();
    b.methods.clear();
    b.byPointer.clear();
    b.trace = false;
    b.records.clear();
    b.skipRaster = false;
}

bool RasterSkipped()
{
    return Books().skipRaster;
}

void SetRasterSkipped(bool skip)
{
    Books().skipRaster = skip;
}

void SetTrace(bool on)
{
    Books().trace = on;
}

std::vector<platctl::D3DCallRecord> TraceRecords()
{
    return Books().records;
}

void ClearTraceRecords()
{
    Books().records.clear();
}

} // namespace d3d
} // namespace qp

// Bookkeeping shared by every Direct3D object of libqpd3d8: the live-object count, failure
// injection by method name (the windowing library's book, shared by every platform library) and
// the call trace. The control interface (control_d3d8.cpp) sets them up; every interface method
// reports to them.
#include "device8.h"

#include "../win32/win32_internal.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace qp
{
namespace d3d
{

namespace
{
struct Bookkeeping
{
    std::atomic<int>                    live{0};
    bool                                trace = false;
    std::vector<platctl::D3DCallRecord> records;
    bool                                skipRaster = false;
};

// A plain global rather than a function-local static: every interface call reads it, and the
// guard of a local static is a check on each of them.
Bookkeeping g_books;

Bookkeeping& Books()
{
    return g_books;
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
    return qp::InjectedResult(method);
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

void ResetBookkeeping()
{
    Bookkeeping& b = Books();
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

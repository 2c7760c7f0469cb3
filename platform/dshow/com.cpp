// The COM runtime, as far as the filter graph needs it: per-thread initialisation counts and
// CoCreateInstance for the one class this library serves, CLSID_FilterGraph.
#include "dshow_internal.h"
#include "inject.h"

namespace
{
thread_local int t_initCount = 0; // successful CoInitialize(Ex) calls not yet uninitialised
thread_local int t_model = -1;    // concurrency model of the thread's first call

HRESULT Initialize(LPVOID reserved, DWORD model)
{
    if (reserved)
        return E_INVALIDARG;
    if (model != COINIT_APARTMENTTHREADED && model != COINIT_MULTITHREADED)
        return E_INVALIDARG;
    if (t_initCount > 0 && (DWORD)t_model != model)
        return RPC_E_CHANGED_MODE;
    t_model = (int)model;
    return ++t_initCount == 1 ? S_OK : S_FALSE;
}
} // namespace

namespace qp
{
namespace dshow
{
int ComInitCount() { return t_initCount; }
} // namespace dshow
} // namespace qp

extern "C" {

HRESULT WINAPI CoInitialize(LPVOID pvReserved)
{
    QP_DSHOW_INJECT("CoInitialize");
    return Initialize(pvReserved, COINIT_APARTMENTTHREADED);
}

HRESULT WINAPI CoInitializeEx(LPVOID pvReserved, DWORD dwCoInit)
{
    QP_DSHOW_INJECT("CoInitializeEx");
    return Initialize(pvReserved, dwCoInit & COINIT_APARTMENTTHREADED);
}

void WINAPI CoUninitialize(void)
{
    // Counted like every method; an injected failure makes the call do nothing.
    if (qp::InjectedResult("CoUninitialize") != S_OK)
        return;
    if (t_initCount > 0 && --t_initCount == 0)
        t_model = -1;
}

HRESULT WINAPI CoCreateInstance(REFCLSID rclsid, LPUNKNOWN pUnkOuter, DWORD dwClsContext, REFIID riid,
                                LPVOID* ppv)
{
    QP_DSHOW_INJECT("CoCreateInstance");
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    if (t_initCount == 0)
        return CO_E_NOTINITIALIZED;
    if (rclsid != CLSID_FilterGraph || !(dwClsContext & CLSCTX_INPROC_SERVER))
        return REGDB_E_CLASSNOTREG;
    if (pUnkOuter)
        return CLASS_E_NOAGGREGATION;
    qp::dshow::Graph* graph = new qp::dshow::Graph; // one reference, handed to the caller
    *ppv = graph->Find(riid);
    if (!*ppv)
    {
        graph->Release();
        return E_NOINTERFACE;
    }
    return S_OK;
}

} // extern "C"

// IMediaEvent and IMediaEventEx of the filter graph: the queue of EC_COMPLETE, EC_USERABORT and
// EC_ERRORABORT events. Reading the queue pumps the graph first, so a caller that polls with a
// time-out of 0 keeps playback going; a waiting call sleeps on the platform clock between pumps.
#include "dshow_internal.h"
#include "inject.h"

namespace qp
{
namespace dshow
{

namespace
{
// Waits in steps of a millisecond (Sleep moves a stepped clock on by itself) until `ready`
// holds or msTimeout has passed; INFINITE (-1 as LONG) waits for ever.
template <typename Ready>
bool WaitFor(Graph& graph, LONG msTimeout, Ready ready)
{
    graph.Pump();
    if (ready())
        return true;
    const uint64_t start = qp::ClockNanoseconds();
    while (msTimeout < 0 || qp::ClockNanoseconds() - start < (uint64_t)msTimeout * 1000000ull)
    {
        Sleep(1);
        graph.Pump();
        if (ready())
            return true;
    }
    return false;
}
} // namespace

HRESULT Graph::GetEventHandle(OAEVENT* hEvent)
{
    QP_DSHOW_INJECT("IMediaEvent::GetEventHandle");
    if (!hEvent)
        return E_POINTER;
    *hEvent = 0;
    return E_NOTIMPL; // no kernel events here: poll GetEvent or use SetNotifyWindow
}

HRESULT Graph::GetEvent(LONG* code, LONG_PTR* p1, LONG_PTR* p2, LONG msTimeout)
{
    QP_DSHOW_INJECT("IMediaEvent::GetEvent");
    if (!code || !p1 || !p2)
        return E_POINTER;
    if (!WaitFor(*this, msTimeout, [this] { return !m_events.empty(); }))
    {
        *code = 0;
        *p1 = *p2 = 0;
        return E_ABORT;
    }
    const Event e = m_events.front();
    m_events.pop_front();
    *code = e.code;
    *p1 = e.p1;
    *p2 = e.p2;
    return S_OK;
}

HRESULT Graph::WaitForCompletion(LONG msTimeout, LONG* pEvCode)
{
    QP_DSHOW_INJECT("IMediaEvent::WaitForCompletion");
    if (!pEvCode)
        return E_POINTER;
    *pEvCode = 0;
    if (m_state != State_Running)
        return VFW_E_WRONG_STATE;
    auto ending = [this] {
        for (const Event& e : m_events)
            if (e.code == EC_COMPLETE || e.code == EC_USERABORT || e.code == EC_ERRORABORT)
                return true;
        return false;
    };
    if (!WaitFor(*this, msTimeout, ending))
        return E_ABORT;
    for (auto it = m_events.begin(); it != m_events.end(); ++it)
        if (it->code == EC_COMPLETE || it->code == EC_USERABORT || it->code == EC_ERRORABORT)
        {
            *pEvCode = it->code;
            m_events.erase(it);
            break;
        }
    return S_OK;
}

HRESULT Graph::CancelDefaultHandling(LONG)
{
    QP_DSHOW_INJECT("IMediaEvent::CancelDefaultHandling");
    return S_OK;
}

HRESULT Graph::RestoreDefaultHandling(LONG)
{
    QP_DSHOW_INJECT("IMediaEvent::RestoreDefaultHandling");
    return S_OK;
}

HRESULT Graph::FreeEventParams(LONG, LONG_PTR, LONG_PTR)
{
    QP_DSHOW_INJECT("IMediaEvent::FreeEventParams");
    return S_OK; // our events carry numbers only, nothing allocated
}

HRESULT Graph::SetNotifyWindow(OAHWND hwnd, LONG msg, LONG_PTR instance)
{
    QP_DSHOW_INJECT("IMediaEventEx::SetNotifyWindow");
    if (hwnd && !IsWindow((HWND)hwnd))
        return E_INVALIDARG;
    m_notifyWindow = (HWND)hwnd;
    m_notifyMessage = msg;
    m_notifyInstance = instance;
    return S_OK;
}

HRESULT Graph::SetNotifyFlags(LONG flags)
{
    QP_DSHOW_INJECT("IMediaEventEx::SetNotifyFlags");
    if (flags & ~AM_MEDIAEVENT_NONOTIFY)
        return E_INVALIDARG;
    m_notifyFlags = flags;
    return S_OK;
}

HRESULT Graph::GetNotifyFlags(LONG* flags)
{
    QP_DSHOW_INJECT("IMediaEventEx::GetNotifyFlags");
    if (!flags)
        return E_POINTER;
    *flags = m_notifyFlags;
    return S_OK;
}

} // namespace dshow
} // namespace qp

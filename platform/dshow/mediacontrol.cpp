// IMediaControl of the filter graph: the run, pause and stop states. Running moves the
// playback clock from the current position; pausing holds it there with the frame on show;
// stopping holds it too (without rewinding, as on Windows) and empties the audio queue.
#include "dshow_internal.h"
#include "inject.h"

namespace qp
{
namespace dshow
{

void Graph::StopStreams()
{
    m_clock.Hold(qp::ClockNanoseconds());
    m_audio.Play(false);
    m_audio.Clear();
}

HRESULT Graph::SetState(FILTER_STATE state)
{
    const uint64_t now = qp::ClockNanoseconds();
    if (state == State_Stopped)
    {
        StopStreams();
        m_state = State_Stopped;
        return S_OK;
    }
    if (state == State_Paused)
        m_clock.Hold(now);
    if (m_window.hwnd && m_window.autoShow && !m_window.visible && !m_window.hiddenByCaller)
    {
        m_window.visible = true;
        ApplyVisibility();
    }
    const bool wasRunning = m_state == State_Running;
    m_state = state;
    m_audio.Play(state == State_Running);
    if (state != State_Running)
    {
        Pump();
        return S_OK;
    }
    if (!wasRunning)
        m_clock.Start(now);
    if (!m_rendered)
        return S_OK;
    // A graph that has played to its end says so again at once, as DirectShow's does, so a
    // caller waiting for the end of a second run is not left waiting for ever.
    const int64_t t = m_clock.Position(now);
    const bool    atEnd = m_media->Ended(t) || (m_stopPosition >= 0 && t >= m_stopPosition);
    if (m_aborted)
        PostEvent(EC_ERRORABORT, m_abortResult, 0);
    else if (atEnd)
    {
        m_completeSent = true;
        PostEvent(EC_COMPLETE, S_OK, 0);
    }
    else
        Pump();
    return S_OK;
}

HRESULT Graph::Run()
{
    QP_DSHOW_INJECT("IMediaControl::Run");
    return SetState(State_Running);
}

HRESULT Graph::Pause()
{
    QP_DSHOW_INJECT("IMediaControl::Pause");
    return SetState(State_Paused);
}

HRESULT Graph::Stop()
{
    QP_DSHOW_INJECT("IMediaControl::Stop");
    return SetState(State_Stopped);
}

HRESULT Graph::GetState(LONG, OAFilterState* pfs)
{
    QP_DSHOW_INJECT("IMediaControl::GetState");
    if (!pfs)
        return E_POINTER;
    Pump();
    *pfs = m_state; // state changes complete inside the call: never intermediate
    return S_OK;
}

HRESULT Graph::RenderFile(BSTR strFilename)
{
    QP_DSHOW_INJECT("IMediaControl::RenderFile");
    return RenderFile((LPCWSTR)strFilename, nullptr);
}

HRESULT Graph::AddSourceFilter(BSTR, IDispatch** ppUnk)
{
    QP_DSHOW_INJECT("IMediaControl::AddSourceFilter");
    if (ppUnk)
        *ppUnk = nullptr;
    return E_NOTIMPL;
}

HRESULT Graph::get_FilterCollection(IDispatch** ppUnk)
{
    QP_DSHOW_INJECT("IMediaControl::get_FilterCollection");
    if (ppUnk)
        *ppUnk = nullptr;
    return E_NOTIMPL;
}

HRESULT Graph::get_RegFilterCollection(IDispatch** ppUnk)
{
    QP_DSHOW_INJECT("IMediaControl::get_RegFilterCollection");
    if (ppUnk)
        *ppUnk = nullptr;
    return E_NOTIMPL;
}

HRESULT Graph::StopWhenReady()
{
    QP_DSHOW_INJECT("IMediaControl::StopWhenReady");
    return SetState(State_Stopped);
}

} // namespace dshow
} // namespace qp

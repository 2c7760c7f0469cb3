// IMediaSeeking of the filter graph: media time only (100-nanosecond units), absolute,
// relative and incremental positioning of the current and the stop position, rate 1.
#include "dshow_internal.h"
#include "inject.h"

#include <algorithm>

namespace qp
{
namespace dshow
{

namespace
{
// Offered once a file is rendered; GetCapabilities and CheckCapabilities both answer from this
// mask.
const DWORD kCaps = AM_SEEKING_CanSeekAbsolute | AM_SEEKING_CanSeekForwards |
                    AM_SEEKING_CanSeekBackwards | AM_SEEKING_CanGetCurrentPos |
                    AM_SEEKING_CanGetStopPos | AM_SEEKING_CanGetDuration;

bool IsMediaTime(const GUID* format) { return format && *format == TIME_FORMAT_MEDIA_TIME; }
} // namespace

// Takes nanoseconds, while the interface methods count in units of 100 ns, so SetPositions
// multiplies by 100 first. S_OK comes back even when the media fails to seek: the failure travels
// as an EC_ERRORABORT event and stays in m_abortResult, which SetState posts again on a later Run.
HRESULT Graph::SeekTo(int64_t position)
{
    const int64_t duration = m_media->Duration();
    position = std::max<int64_t>(0, position);
    // A duration of 0 or less sets no upper limit.
    if (duration > 0)
        position = std::min(position, duration);
    // Sound queued from the old position must not play on after the jump.
    m_audio.Clear();
    bool    newFrame = false;
    HRESULT hr = m_media->Seek(position, newFrame);
    m_clock.SetPosition(position);
    // Pump posts EC_COMPLETE once and decodes nothing while m_aborted is set, so both flags are
    // cleared to let playback go on from here and reach its end again.
    m_completeSent = false;
    m_aborted = false;
    if (FAILED(hr))
    {
        m_aborted = true;
        m_abortResult = hr;
        // Holds the clock but leaves m_state alone, so a running graph still reports
        // State_Running.
        StopStreams();
        PostEvent(EC_ERRORABORT, hr, 0);
    }
    else if (newFrame)
        PresentCurrentFrame();
    return S_OK;
}

HRESULT Graph::GetCapabilities(DWORD* caps)
{
    QP_DSHOW_INJECT("IMediaSeeking::GetCapabilities");
    if (!caps)
        return E_POINTER;
    *caps = m_rendered ? kCaps : 0;
    return S_OK;
}

// Narrows *caps to what is offered: S_OK if everything asked for is there, S_FALSE if only part of
// it, E_FAIL if none. Asking for 0 gives S_OK, even before a file is rendered.
HRESULT Graph::CheckCapabilities(DWORD* caps)
{
    QP_DSHOW_INJECT("IMediaSeeking::CheckCapabilities");
    if (!caps)
        return E_POINTER;
    const DWORD asked = *caps;
    *caps &= m_rendered ? kCaps : 0;
    if (*caps == asked)
        return S_OK;
    return *caps ? S_FALSE : E_FAIL;
}

// S_FALSE passes the SUCCEEDED macro, so a caller has to compare with S_OK to learn the answer.
HRESULT Graph::IsFormatSupported(const GUID* format)
{
    QP_DSHOW_INJECT("IMediaSeeking::IsFormatSupported");
    if (!format)
        return E_POINTER;
    return IsMediaTime(format) ? S_OK : S_FALSE;
}

HRESULT Graph::QueryPreferredFormat(GUID* format)
{
    QP_DSHOW_INJECT("IMediaSeeking::QueryPreferredFormat");
    if (!format)
        return E_POINTER;
    *format = TIME_FORMAT_MEDIA_TIME;
    return S_OK;
}

HRESULT Graph::GetTimeFormat(GUID* format)
{
    QP_DSHOW_INJECT("IMediaSeeking::GetTimeFormat");
    if (!format)
        return E_POINTER;
    *format = TIME_FORMAT_MEDIA_TIME;
    return S_OK;
}

HRESULT Graph::IsUsingTimeFormat(const GUID* format)
{
    QP_DSHOW_INJECT("IMediaSeeking::IsUsingTimeFormat");
    if (!format)
        return E_POINTER;
    return IsMediaTime(format) ? S_OK : S_FALSE;
}

HRESULT Graph::SetTimeFormat(const GUID* format)
{
    QP_DSHOW_INJECT("IMediaSeeking::SetTimeFormat");
    if (!format)
        return E_POINTER;
    // The state is tested before the format: a paused graph refuses even media time. Nothing is
    // stored, as there is one format.
    if (m_state != State_Stopped)
        return VFW_E_WRONG_STATE;
    return IsMediaTime(format) ? S_OK : E_INVALIDARG;
}

// Nanoseconds become 100 ns units: 2.5 s is 2,500,000,000 ns and is returned as 25,000,000.
HRESULT Graph::GetDuration(LONGLONG* duration)
{
    QP_DSHOW_INJECT("IMediaSeeking::GetDuration");
    if (!duration)
        return E_POINTER;
    *duration = m_rendered ? m_media->Duration() / 100 : 0;
    return m_rendered ? S_OK : E_NOTIMPL;
}

// A negative m_stopPosition means that no stop was set, and the end of the media stands in for it.
HRESULT Graph::GetStopPosition(LONGLONG* stop)
{
    QP_DSHOW_INJECT("IMediaSeeking::GetStopPosition");
    if (!stop)
        return E_POINTER;
    *stop = !m_rendered ? 0 : (m_stopPosition >= 0 ? m_stopPosition : m_media->Duration()) / 100;
    return m_rendered ? S_OK : E_NOTIMPL;
}

HRESULT Graph::GetCurrentPosition(LONGLONG* current)
{
    QP_DSHOW_INJECT("IMediaSeeking::GetCurrentPosition");
    if (!current)
        return E_POINTER;
    *current = 0;
    if (!m_rendered)
        return E_NOTIMPL;
    // Brings decoding up to the clock first; this may queue events and show a frame.
    Pump();
    int64_t t = m_clock.Position(qp::ClockNanoseconds());
    // Past the end the clock runs on, the position does not.
    const int64_t end = m_stopPosition >= 0 ? m_stopPosition : m_media->Duration();
    // With a 10 s file and the clock at 12 s, the answer is 100,000,000 units, that is 10 s.
    if (end > 0)
        t = std::min(t, end);
    *current = std::max<int64_t>(0, t) / 100;
    return S_OK;
}

HRESULT Graph::ConvertTimeFormat(LONGLONG* target, const GUID* targetFormat, LONGLONG source,
                                 const GUID* sourceFormat)
{
    QP_DSHOW_INJECT("IMediaSeeking::ConvertTimeFormat");
    if (!target)
        return E_POINTER;
    // A null format means the current one, which is media time.
    if ((targetFormat && !IsMediaTime(targetFormat)) || (sourceFormat && !IsMediaTime(sourceFormat)))
        return E_INVALIDARG;
    *target = source;
    return S_OK;
}

HRESULT Graph::SetPositions(LONGLONG* current, DWORD currentFlags, LONGLONG* stop, DWORD stopFlags)
{
    QP_DSHOW_INJECT("IMediaSeeking::SetPositions");
    if (!m_rendered)
        return E_NOTIMPL;
    const DWORD curMode = currentFlags & AM_SEEKING_PositioningBitsMask;
    const DWORD stopMode = stopFlags & AM_SEEKING_PositioningBitsMask;
    // A pointer may be null as long as its mode is AM_SEEKING_NoPositioning.
    if ((curMode != AM_SEEKING_NoPositioning && !current) || (stopMode != AM_SEEKING_NoPositioning && !stop))
        return E_POINTER;
    LONGLONG now = 0;
    GetCurrentPosition(&now);
    LONGLONG target = now;
    if (curMode == AM_SEEKING_AbsolutePositioning)
        target = *current;
    else if (curMode == AM_SEEKING_RelativePositioning || curMode == AM_SEEKING_IncrementalPositioning)
        target = now + *current;
    // A relative stop counts from the old stop, an incremental one from the new current position.
    // With current set to 30,000,000 absolute and stop to 20,000,000 incremental, s is 50,000,000
    // and m_stopPosition 5,000,000,000 ns, or 5 s.
    if (stopMode != AM_SEEKING_NoPositioning)
    {
        const LONGLONG oldStop = (m_stopPosition >= 0 ? m_stopPosition : m_media->Duration()) / 100;
        LONGLONG       s = *stop;
        if (stopMode == AM_SEEKING_RelativePositioning)
            s = oldStop + *stop;
        else if (stopMode == AM_SEEKING_IncrementalPositioning)
            s = target + *stop;
        // Held at 0 or above, because a negative value would read as no stop at all.
        m_stopPosition = std::max<LONGLONG>(0, s) * 100;
        // The stop has moved, so reaching it counts as a new completion.
        m_completeSent = false;
    }
    // Changing the stop alone does not seek, so the queued audio and the frame on show are left as
    // they are.
    if (curMode != AM_SEEKING_NoPositioning)
        SeekTo(target * 100);
    // Read back after the seek, so the caller sees the position as SeekTo limited it, not the one
    // it asked for.
    if (current && (currentFlags & AM_SEEKING_ReturnTime))
        GetCurrentPosition(current);
    if (stop && (stopFlags & AM_SEEKING_ReturnTime))
        GetStopPosition(stop);
    return S_OK;
}

// Either pointer may be null. Before a file is rendered the values given are 0 and the result is
// E_NOTIMPL.
HRESULT Graph::GetPositions(LONGLONG* current, LONGLONG* stop)
{
    QP_DSHOW_INJECT("IMediaSeeking::GetPositions");
    if (current)
        GetCurrentPosition(current);
    if (stop)
        GetStopPosition(stop);
    return m_rendered ? S_OK : E_NOTIMPL;
}

HRESULT Graph::GetAvailable(LONGLONG* earliest, LONGLONG* latest)
{
    QP_DSHOW_INJECT("IMediaSeeking::GetAvailable");
    if (earliest)
        *earliest = 0;
    if (latest)
        *latest = m_rendered ? m_media->Duration() / 100 : 0;
    return m_rendered ? S_OK : E_NOTIMPL;
}

// A rate of 0 is an invalid argument; other rates than 1 are valid but not supported, hence the
// two error codes.
HRESULT Graph::SetRate(double rate)
{
    QP_DSHOW_INJECT("IMediaSeeking::SetRate");
    if (rate == 0.0)
        return E_INVALIDARG;
    return rate == 1.0 ? S_OK : E_NOTIMPL; // playback runs at the clock's own pace only
}

HRESULT Graph::GetRate(double* rate)
{
    QP_DSHOW_INJECT("IMediaSeeking::GetRate");
    if (!rate)
        return E_POINTER;
    *rate = 1.0;
    return S_OK;
}

HRESULT Graph::GetPreroll(LONGLONG* preroll)
{
    QP_DSHOW_INJECT("IMediaSeeking::GetPreroll");
    if (!preroll)
        return E_POINTER;
    *preroll = 0;
    return S_OK;
}

} // namespace dshow
} // namespace qp

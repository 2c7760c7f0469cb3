// The playback clock and the pump that keeps the graph up to it. The graph has no threads of
// its own: every call that looks at the graph's state (GetEvent above all, which a player's loop
// calls on every pass) first runs Pump, which decodes what became due since the last call and
// shows the newest frame. A stepped test clock therefore drives playback exactly: moved by a
// second, the next call decodes that second's frames in order and shows the last of them.
#include "dshow_internal.h"

#include "win32/win32_internal.h"

namespace qp
{
namespace dshow
{

void PlayClock::Start(uint64_t now)
{
    if (m_running)
        return;
    m_started = now;
    m_running = true;
}

void PlayClock::Hold(uint64_t now)
{
    if (!m_running)
        return;
    m_base = Position(now);
    m_running = false;
}

void PlayClock::SetPosition(int64_t position)
{
    m_base = position;
    m_started = qp::ClockNanoseconds();
}

int64_t PlayClock::Position(uint64_t now) const
{
    if (!m_running)
        return m_base;
    return m_base + (int64_t)(now - m_started);
}

void Graph::PostEvent(LONG code, LONG_PTR p1, LONG_PTR p2)
{
    m_events.push_back({code, p1, p2});
    if (m_notifyWindow && !(m_notifyFlags & AM_MEDIAEVENT_NONOTIFY))
        PostMessageA(m_notifyWindow, (UINT)m_notifyMessage, 0, m_notifyInstance);
}

void Graph::Pump()
{
    if (m_pumping)
        return; // a window procedure called back into the graph
    m_pumping = true;
    DispatchWindowMessages();
    if (m_rendered && m_state != State_Stopped && !m_aborted)
    {
        int64_t t = m_clock.Position(qp::ClockNanoseconds());
        if (m_stopPosition >= 0 && t > m_stopPosition)
            t = m_stopPosition;
        bool    newFrame = false;
        HRESULT hr = m_media->Advance(t, newFrame);
        if (FAILED(hr))
        {
            // A decoder that fails stops the streams; the application hears it once.
            m_aborted = true;
            StopStreams();
            PostEvent(EC_ERRORABORT, hr, 0);
        }
        else
        {
            if (newFrame)
                PresentCurrentFrame();
            const bool atStop = m_stopPosition >= 0 && t >= m_stopPosition;
            if (m_state == State_Running && !m_completeSent && (m_media->Ended(t) || atStop))
            {
                m_completeSent = true;
                PostEvent(EC_COMPLETE, S_OK, 0);
            }
        }
    }
    m_pumping = false;
}

} // namespace dshow
} // namespace qp

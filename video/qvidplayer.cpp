// qVidPlayer: the graph is built in Init (COM, filter graph, RenderFile, the four control
// interfaces, the video window placed in the middle of the screen); Render runs it and polls
// its events and the Escape key without waiting; Shutdown gives the window back and releases.
#include "video/qvidplayer.h"

#include "system/qreport.h"

#include <cstring>

namespace
{
const long kChildStyle = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN; // 0x46000000
const int  kNameChars = 260; // wide characters of the converted file name, terminator included

template <typename T>
void AddRefIf(T* p)
{
    if (p)
        p->AddRef();
}

template <typename T>
void ReleaseIf(T*& p)
{
    if (p)
        p->Release();
    p = nullptr;
}
} // namespace

qVidPlayer::qVidPlayer()
    : m_pGraph(nullptr), m_pMediaControl(nullptr), m_pMediaEvent(nullptr), m_pVideoWindow(nullptr),
      m_pMediaSeeking(nullptr), m_bPlaying(false), m_hr(S_OK), m_bComInitialised(false)
{
    m_ErrorText[0] = '\0';
}

qVidPlayer::qVidPlayer(const qVidPlayer& other)
    : m_pGraph(other.m_pGraph), m_pMediaControl(other.m_pMediaControl),
      m_pMediaEvent(other.m_pMediaEvent), m_pVideoWindow(other.m_pVideoWindow),
      m_pMediaSeeking(other.m_pMediaSeeking), m_bPlaying(other.m_bPlaying), m_hr(other.m_hr),
      m_bComInitialised(false)
{
    std::memcpy(m_ErrorText, other.m_ErrorText, sizeof(m_ErrorText));
    AddRefIf(m_pGraph);
    AddRefIf(m_pMediaControl);
    AddRefIf(m_pMediaEvent);
    AddRefIf(m_pVideoWindow);
    AddRefIf(m_pMediaSeeking);
}

qVidPlayer& qVidPlayer::operator=(const qVidPlayer& other)
{
    if (this == &other)
        return *this;
    Shutdown(); // what this player held is its own to give up
    qVidPlayer copy(other);
    m_pGraph = copy.m_pGraph;
    m_pMediaControl = copy.m_pMediaControl;
    m_pMediaEvent = copy.m_pMediaEvent;
    m_pVideoWindow = copy.m_pVideoWindow;
    m_pMediaSeeking = copy.m_pMediaSeeking;
    m_bPlaying = copy.m_bPlaying;
    m_hr = copy.m_hr;
    std::memcpy(m_ErrorText, copy.m_ErrorText, sizeof(m_ErrorText));
    m_bComInitialised = false;
    // The references now belong to this player.
    copy.m_pGraph = nullptr;
    copy.m_pMediaControl = nullptr;
    copy.m_pMediaEvent = nullptr;
    copy.m_pVideoWindow = nullptr;
    copy.m_pMediaSeeking = nullptr;
    return *this;
}

qVidPlayer::~qVidPlayer() { Shutdown(); }

// The one place a failed call is reported: its DirectShow text into m_ErrorText, then to the
// debugger output. The release library has no error-text function to call.
bool qVidPlayer::Check(HRESULT hr)
{
    m_hr = hr;
    if (SUCCEEDED(hr))
        return true;
#ifdef _DEBUG
    AMGetErrorTextA(hr, m_ErrorText, sizeof(m_ErrorText));
    qReportDebugOutput(m_ErrorText);
    qReportDebugOutput("\n");
#endif
    return false;
}

bool qVidPlayer::Init(const char* fileName, HWND owner)
{
    if (m_pGraph)
        Shutdown();
    WCHAR wideName[kNameChars];
    // A name that does not fit the buffer (or no name) fails like any other call.
    if (!fileName || MultiByteToWideChar(CP_ACP, 0, fileName, -1, wideName, kNameChars) == 0)
        return Check(fileName ? HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER) : E_POINTER);

    if (!Check(CoInitialize(nullptr)))
        return false;
    if (!Check(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                                (void**)&m_pGraph)))
    {
        // Without a graph Shutdown has nothing to undo, so the initialisation is undone here.
        m_pGraph = nullptr;
        CoUninitialize();
        return false;
    }
    m_bComInitialised = true;

    if (!Check(m_pGraph->RenderFile(wideName, nullptr)))
        return false;
    if (!Check(m_pGraph->QueryInterface(IID_IMediaControl, (void**)&m_pMediaControl)) ||
        !Check(m_pGraph->QueryInterface(IID_IMediaEventEx, (void**)&m_pMediaEvent)) ||
        !Check(m_pGraph->QueryInterface(IID_IVideoWindow, (void**)&m_pVideoWindow)) ||
        !Check(m_pGraph->QueryInterface(IID_IMediaSeeking, (void**)&m_pMediaSeeking)))
        return false;

    if (owner)
    {
        if (!Check(m_pVideoWindow->put_Owner((OAHWND)owner)) ||
            !Check(m_pVideoWindow->put_WindowStyle(kChildStyle)))
            return false;
    }
    else if (!Check(m_pVideoWindow->put_Owner(0)))
        return false;
    if (!Check(m_pVideoWindow->put_FullScreenMode(OAFALSE)))
        return false;
    return Centre();
}

bool qVidPlayer::Centre()
{
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    LONG      width = 0, height = 0;
    if (!Check(m_pVideoWindow->get_Width(&width)) || !Check(m_pVideoWindow->get_Height(&height)))
        return false;
    // C++ division truncates toward zero: (800 - 1000) / 2 is -100, (1023 - 320) / 2 is 351.
    return Check(m_pVideoWindow->put_Left((screenWidth - width) / 2)) &&
           Check(m_pVideoWindow->put_Top((screenHeight - height) / 2));
}

bool qVidPlayer::SetWindowStyleEx(long style)
{
    if (!m_pVideoWindow)
        return false;
    return Check(m_pVideoWindow->put_WindowStyleEx((LONG)style));
}

bool qVidPlayer::SetShowWindow(long showCommand)
{
    if (!m_pVideoWindow)
        return false;
    return Check(m_pVideoWindow->put_WindowState((LONG)showCommand));
}

bool qVidPlayer::Render(void (*callback)(), float scale)
{
    if (!m_pVideoWindow || !m_pMediaControl || !m_pMediaEvent)
        return false; // Init did not succeed
    m_bPlaying = true;
    bool ok = true;
    if (scale != 1.0f)
    {
        LONG width = 0, height = 0;
        ok = Check(m_pVideoWindow->get_Width(&width)) && Check(m_pVideoWindow->get_Height(&height)) &&
             Check(m_pVideoWindow->put_Width((LONG)(width * scale))) &&
             Check(m_pVideoWindow->put_Height((LONG)(height * scale)));
    }
    ok = ok && Centre() && Check(m_pMediaControl->Run());

    while (ok)
    {
        LONG     code;
        LONG_PTR param1, param2;
        bool     failed = false;
        while (SUCCEEDED(m_pMediaEvent->GetEvent(&code, &param1, &param2, 0)))
        {
            m_hr = m_pMediaEvent->FreeEventParams(code, param1, param2);
            // A clip that cannot end (closed window, broken stream) must not keep the loop
            // spinning; a decoding failure answers false.
            if (code == EC_COMPLETE || code == EC_USERABORT || code == EC_ERRORABORT)
                m_bPlaying = false;
            if (code == EC_ERRORABORT)
            {
                failed = true;
                Check((HRESULT)param1);
            }
        }
        if (!m_bPlaying)
        {
            ok = !failed;
            break;
        }
        if (GetAsyncKeyState(VK_ESCAPE) & 0x8000)
        {
            ok = Check(m_pMediaControl->Stop());
            break;
        }
        if (callback)
        {
            IMediaControl* control = m_pMediaControl;
            IMediaEventEx* events = m_pMediaEvent;
            callback();
            // The callback may have shut the player down or built a new graph: the loop only
            // goes on with the interfaces it started with.
            if (m_pMediaControl != control || m_pMediaEvent != events || !m_pMediaControl)
                break;
        }
    }
    m_bPlaying = false;
    return ok;
}

bool qVidPlayer::Play()
{
    if (!m_bPlaying)
        return true;
    return Check(m_pMediaControl->Run());
}

bool qVidPlayer::Pause()
{
    if (!m_bPlaying)
        return true;
    return Check(m_pMediaControl->Pause());
}

bool qVidPlayer::Rewind(bool run)
{
    if (!Check(m_pMediaControl->Stop()))
        return false;
    LONGLONG start = 0;
    m_hr = m_pMediaSeeking->SetPositions(&start, AM_SEEKING_AbsolutePositioning, nullptr,
                                         AM_SEEKING_NoPositioning);
    m_hr = run ? m_pMediaControl->Run() : m_pMediaControl->Pause();
    return true;
}

bool qVidPlayer::Stop()
{
    if (!m_bPlaying)
        return true;
    return Rewind(false);
}

bool qVidPlayer::Restart()
{
    if (!m_bPlaying)
        return true;
    return Rewind(true);
}

void qVidPlayer::Release()
{
    ReleaseIf(m_pGraph);
    ReleaseIf(m_pMediaControl);
    ReleaseIf(m_pMediaEvent);
    ReleaseIf(m_pVideoWindow);
    ReleaseIf(m_pMediaSeeking);
}

void qVidPlayer::Shutdown()
{
    if (!m_pGraph)
        return;
    if (m_pVideoWindow)
        m_pVideoWindow->put_Owner(0); // give the video window back before the graph goes
    Release();
    if (m_bComInitialised)
        CoUninitialize();
    m_bComInitialised = false;
}

// The filter graph manager: one object behind IGraphBuilder and the control interfaces, its
// reference count and QueryInterface, and RenderFile, which opens the file with the FFmpeg
// source (media.cpp) and sets up the video window and the audio output for its streams.
#include "dshow_internal.h"
#include "inject.h"

#include <algorithm>
#include <atomic>
#include <mutex>

namespace qp
{
namespace dshow
{

namespace
{
std::atomic<int>    g_live{0};
std::mutex          g_graphsLock;
std::vector<Graph*> g_graphs;
} // namespace

void ObjectCreated() { ++g_live; }
void ObjectDestroyed() { --g_live; }
int  LiveObjects() { return g_live; }

namespace
{
std::atomic<bool> g_convertOffScreen{false};
} // namespace

bool ConvertOffScreen() { return g_convertOffScreen; }
void SetConvertOffScreen(bool on) { g_convertOffScreen = on; }

std::vector<Graph*> LiveGraphs()
{
    std::lock_guard<std::mutex> g(g_graphsLock);
    return g_graphs;
}

std::string PathOfWide(LPCWSTR name)
{
    std::string out;
    for (; name && *name; ++name)
    {
        unsigned c = (unsigned)*name;
        if (c == '\\')
            c = '/'; // Windows separators, as the platform's file functions take them
        if (c < 0x80)
            out += (char)c;
        else if (c < 0x800)
        {
            out += (char)(0xC0 | (c >> 6));
            out += (char)(0x80 | (c & 0x3F));
        }
        else if (c < 0x10000)
        {
            out += (char)(0xE0 | (c >> 12));
            out += (char)(0x80 | ((c >> 6) & 0x3F));
            out += (char)(0x80 | (c & 0x3F));
        }
        else
        {
            out += (char)(0xF0 | (c >> 18));
            out += (char)(0x80 | ((c >> 12) & 0x3F));
            out += (char)(0x80 | ((c >> 6) & 0x3F));
            out += (char)(0x80 | (c & 0x3F));
        }
    }
    return out;
}

Graph::Graph()
{
    ObjectCreated();
    std::lock_guard<std::mutex> g(g_graphsLock);
    g_graphs.push_back(this);
}

Graph::~Graph()
{
    {
        std::lock_guard<std::mutex> g(g_graphsLock);
        g_graphs.erase(std::remove(g_graphs.begin(), g_graphs.end(), this), g_graphs.end());
    }
    DestroyVideoWindow();
    m_media.reset(); // before the audio output it feeds
    ObjectDestroyed();
}

// ---- IUnknown ---------------------------------------------------------------------------------

void* Graph::Find(REFIID riid)
{
    if (riid == IID_IUnknown || riid == IID_IFilterGraph || riid == IID_IGraphBuilder)
        return static_cast<IGraphBuilder*>(this);
    if (riid == IID_IMediaControl)
        return static_cast<IMediaControl*>(this);
    if (riid == IID_IMediaEvent || riid == IID_IMediaEventEx)
        return static_cast<IMediaEventEx*>(this);
    if (riid == IID_IVideoWindow)
        return static_cast<IVideoWindow*>(this);
    if (riid == IID_IMediaSeeking)
        return static_cast<IMediaSeeking*>(this);
    return nullptr;
}

// Through whichever interface it is called, QueryInterface counts as the graph builder's.
HRESULT Graph::QueryInterface(REFIID riid, void** ppv)
{
    QP_DSHOW_INJECT("IGraphBuilder::QueryInterface");
    if (!ppv)
        return E_POINTER;
    *ppv = Find(riid);
    if (!*ppv)
        return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

ULONG Graph::AddRef() { return (ULONG)++m_refs; }

ULONG Graph::Release()
{
    const LONG left = --m_refs;
    if (left == 0)
        delete this;
    return (ULONG)(left < 0 ? 0 : left);
}

// ---- IDispatch: no type library behind our automation interfaces ---------------------------------

HRESULT Graph::GetTypeInfoCount(UINT* pctinfo)
{
    QP_DSHOW_INJECT("IDispatch::GetTypeInfoCount");
    if (!pctinfo)
        return E_POINTER;
    *pctinfo = 0;
    return S_OK;
}

HRESULT Graph::GetTypeInfo(UINT, LCID, ITypeInfo** ppTInfo)
{
    QP_DSHOW_INJECT("IDispatch::GetTypeInfo");
    if (ppTInfo)
        *ppTInfo = nullptr;
    return E_NOTIMPL;
}

HRESULT Graph::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*)
{
    QP_DSHOW_INJECT("IDispatch::GetIDsOfNames");
    return E_NOTIMPL;
}

HRESULT Graph::Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*)
{
    QP_DSHOW_INJECT("IDispatch::Invoke");
    return E_NOTIMPL;
}

// ---- IFilterGraph: the graph's filters are built by RenderFile and not exposed ------------------

HRESULT Graph::AddFilter(IBaseFilter*, LPCWSTR)
{
    QP_DSHOW_INJECT("IFilterGraph::AddFilter");
    return E_NOTIMPL;
}
HRESULT Graph::RemoveFilter(IBaseFilter*)
{
    QP_DSHOW_INJECT("IFilterGraph::RemoveFilter");
    return E_NOTIMPL;
}
HRESULT Graph::EnumFilters(IEnumFilters** ppEnum)
{
    QP_DSHOW_INJECT("IFilterGraph::EnumFilters");
    if (ppEnum)
        *ppEnum = nullptr;
    return E_NOTIMPL;
}
HRESULT Graph::FindFilterByName(LPCWSTR, IBaseFilter** ppFilter)
{
    QP_DSHOW_INJECT("IFilterGraph::FindFilterByName");
    if (ppFilter)
        *ppFilter = nullptr;
    return VFW_E_NOT_FOUND;
}
HRESULT Graph::ConnectDirect(IPin*, IPin*, const AM_MEDIA_TYPE*)
{
    QP_DSHOW_INJECT("IFilterGraph::ConnectDirect");
    return E_NOTIMPL;
}
HRESULT Graph::Reconnect(IPin*)
{
    QP_DSHOW_INJECT("IFilterGraph::Reconnect");
    return E_NOTIMPL;
}
HRESULT Graph::Disconnect(IPin*)
{
    QP_DSHOW_INJECT("IFilterGraph::Disconnect");
    return E_NOTIMPL;
}
HRESULT Graph::SetDefaultSyncSource()
{
    QP_DSHOW_INJECT("IFilterGraph::SetDefaultSyncSource");
    return S_OK; // the platform clock is the only reference clock
}

// ---- IGraphBuilder ------------------------------------------------------------------------------

HRESULT Graph::Connect(IPin*, IPin*)
{
    QP_DSHOW_INJECT("IGraphBuilder::Connect");
    return E_NOTIMPL;
}
HRESULT Graph::Render(IPin*)
{
    QP_DSHOW_INJECT("IGraphBuilder::Render");
    return E_NOTIMPL;
}

HRESULT Graph::RenderFile(LPCWSTR file, LPCWSTR playList)
{
    QP_DSHOW_INJECT("IGraphBuilder::RenderFile");
    if (!file)
        return E_POINTER;
    if (playList && *playList)
        return E_INVALIDARG;
    if (m_rendered)
        return VFW_E_WRONG_STATE; // one file per graph, as our graph renders it
    std::unique_ptr<Media> media(new Media);
    const HRESULT          hr = media->Open(PathOfWide(file));
    if (FAILED(hr))
        return hr;
    m_media = std::move(media);
    m_media->SetAudio(&m_audio);
    m_rendered = true;
    m_clock.SetPosition(0);
    if (m_media->HasVideo())
    {
        m_window.width = m_media->VideoWidth();
        m_window.height = m_media->VideoHeight();
        m_window.restoreWidth = m_window.width;
        m_window.restoreHeight = m_window.height;
        m_window.style = (LONG)(WS_OVERLAPPEDWINDOW | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
        CreateVideoWindow();
        // The first frame is ready before the graph runs, as a paused graph would show it.
        bool newFrame = false;
        m_media->Advance(0, newFrame);
    }
    return hr;
}

HRESULT Graph::AddSourceFilter(LPCWSTR, LPCWSTR, IBaseFilter** ppFilter)
{
    QP_DSHOW_INJECT("IGraphBuilder::AddSourceFilter");
    if (ppFilter)
        *ppFilter = nullptr;
    return E_NOTIMPL;
}
HRESULT Graph::SetLogFile(DWORD_PTR)
{
    QP_DSHOW_INJECT("IGraphBuilder::SetLogFile");
    return S_OK;
}
HRESULT Graph::Abort()
{
    QP_DSHOW_INJECT("IGraphBuilder::Abort");
    return S_OK; // RenderFile runs to its end inside the call: nothing to abort
}
HRESULT Graph::ShouldOperationContinue()
{
    QP_DSHOW_INJECT("IGraphBuilder::ShouldOperationContinue");
    return S_OK;
}

bool Graph::ReadFrame(VideoFrameImage& out)
{
    if (!m_media || !m_media->HasVideo() || !m_media->HasCurrentFrame())
        return false;
    out = m_media->CurrentImage();
    return true;
}

void Graph::PresentCurrentFrame()
{
    // Off-screen the frame is decoded and timed, but converting it would be wasted work: only a
    // window on a display (or the control interface) asks for the picture.
    if (!m_window.hwnd || !m_media || !m_media->HasCurrentFrame() || !IsWindowVisible(m_window.hwnd))
        return;
    const bool display = qp::HasDisplay();
    if (!display && !ConvertOffScreen())
        return;
    const VideoFrameImage& image = m_media->CurrentImage();
    if (display)
        qp::PresentToWindow(m_window.hwnd, image.pixels.data(), image.width, image.height,
                            image.width * 4);
}

} // namespace dshow
} // namespace qp

/* DirectShow's automation control interfaces of the filter graph: IMediaControl (run, pause,
   stop), IMediaEvent/IMediaEventEx (the graph's event queue) and IVideoWindow (the video
   renderer's window), with Windows' method order and GUIDs. IDL "long" is LONG (32 bits). */
#ifndef QP_CONTROL_H
#define QP_CONTROL_H

#include "oaidl.h"

/* Pointer-sized integers, so an event handle or window handle fits through an automation signature
   with a cast at each end. A LONG would drop the upper half of a handle on a 64-bit build. */
typedef LONG_PTR OAEVENT;
typedef LONG_PTR OAHWND;
typedef double   REFTIME;
/* The state travels as a plain LONG, so GetState needs the address of an OAFilterState, not of a
   FILTER_STATE; the values are those of the enum below. */
typedef LONG     OAFilterState;

/* Automation's true has all bits set, so a flag read back here does not equal TRUE (1). Compare
   against OAFALSE instead. */
#define OATRUE  (-1)
#define OAFALSE (0)

/* Filter states (GetState) */
enum _FilterState
{
    State_Stopped = 0,
    State_Paused = 1,
    State_Running = 2
};
typedef enum _FilterState FILTER_STATE;

#ifdef __cplusplus
/* The four identifiers differ only in the low byte of the first field (B1, B6, C0, B4), so a slip
   there names another interface instead of an unknown one. */
DEFINE_GUID(IID_IMediaControl, 0x56A868B1, 0x0AD4, 0x11CE, 0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70);
DEFINE_GUID(IID_IMediaEvent, 0x56A868B6, 0x0AD4, 0x11CE, 0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70);
DEFINE_GUID(IID_IMediaEventEx, 0x56A868C0, 0x0AD4, 0x11CE, 0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70);
DEFINE_GUID(IID_IVideoWindow, 0x56A868B4, 0x0AD4, 0x11CE, 0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70);

/* Run sits in slot 7 counted from zero, after three methods of IUnknown and four of IDispatch.
   Adding, removing or moving a method shifts all the slots behind it and breaks callers built
   against the old order. */
struct IMediaControl : public IDispatch
{
    virtual HRESULT STDMETHODCALLTYPE Run() = 0;
    virtual HRESULT STDMETHODCALLTYPE Pause() = 0;
    virtual HRESULT STDMETHODCALLTYPE Stop() = 0;
    /* Run and Pause may return before the graph has finished changing state; this call waits up to
       msTimeout milliseconds for the change to end. */
    virtual HRESULT STDMETHODCALLTYPE GetState(LONG msTimeout, OAFilterState* pfs) = 0;
    /* A BSTR carries its length in front of the text, so it must come from SysAllocString or a
       relative; a wide string literal will not do. */
    virtual HRESULT STDMETHODCALLTYPE RenderFile(BSTR strFilename) = 0;
    virtual HRESULT STDMETHODCALLTYPE AddSourceFilter(BSTR strFilename, IDispatch** ppUnk) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_FilterCollection(IDispatch** ppUnk) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_RegFilterCollection(IDispatch** ppUnk) = 0;
    virtual HRESULT STDMETHODCALLTYPE StopWhenReady() = 0;
protected:
    /* Protected and not virtual: delete through the interface does not compile, so Release stays
       the way to let go, and the destructor takes no vtable slot. */
    ~IMediaControl() {}
};

struct IMediaEvent : public IDispatch
{
    /* The handle still belongs to the graph; the caller waits on it but must not close it. */
    virtual HRESULT STDMETHODCALLTYPE GetEventHandle(OAEVENT* hEvent) = 0;
    /* Takes the oldest event; with an empty queue E_ABORT once msTimeout has passed (0: at
       once; INFINITE waits while the graph plays). */
    virtual HRESULT STDMETHODCALLTYPE GetEvent(LONG* lEventCode, LONG_PTR* lParam1, LONG_PTR* lParam2,
                                               LONG msTimeout) = 0;
    virtual HRESULT STDMETHODCALLTYPE WaitForCompletion(LONG msTimeout, LONG* pEvCode) = 0;
    virtual HRESULT STDMETHODCALLTYPE CancelDefaultHandling(LONG lEvCode) = 0;
    virtual HRESULT STDMETHODCALLTYPE RestoreDefaultHandling(LONG lEvCode) = 0;
    /* Call it with the unchanged values of each successful GetEvent, since the parameters may own
       a string or an interface reference that would otherwise leak. */
    virtual HRESULT STDMETHODCALLTYPE FreeEventParams(LONG lEvCode, LONG_PTR lParam1, LONG_PTR lParam2) = 0;
protected:
    ~IMediaEvent() {}
};

/* The new methods come after those of IMediaEvent, so a pointer to this interface also serves
   wherever the base is expected. */
struct IMediaEventEx : public IMediaEvent
{
    /* The window message only says that events are waiting. Its handler should call GetEvent with
       a timeout of 0 until that fails, because one message may stand for several events. */
    virtual HRESULT STDMETHODCALLTYPE SetNotifyWindow(OAHWND hwnd, LONG lMsg, LONG_PTR lInstanceData) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetNotifyFlags(LONG lNoNotifyFlags) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetNotifyFlags(LONG* lplNoNotifyFlags) = 0;
protected:
    ~IMediaEventEx() {}
};

#define AM_MEDIAEVENT_NONOTIFY 0x01

struct IVideoWindow : public IDispatch
{
    virtual HRESULT STDMETHODCALLTYPE put_Caption(BSTR strCaption) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Caption(BSTR* strCaption) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_WindowStyle(LONG WindowStyle) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_WindowStyle(LONG* WindowStyle) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_WindowStyleEx(LONG WindowStyleEx) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_WindowStyleEx(LONG* WindowStyleEx) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_AutoShow(LONG AutoShow) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_AutoShow(LONG* AutoShow) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_WindowState(LONG WindowState) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_WindowState(LONG* WindowState) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_BackgroundPalette(LONG BackgroundPalette) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_BackgroundPalette(LONG* pBackgroundPalette) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Visible(LONG Visible) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Visible(LONG* pVisible) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Left(LONG Left) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Left(LONG* pLeft) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Width(LONG Width) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Width(LONG* pWidth) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Top(LONG Top) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Top(LONG* pTop) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Height(LONG Height) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Height(LONG* pHeight) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Owner(OAHWND Owner) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Owner(OAHWND* Owner) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_MessageDrain(OAHWND Drain) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_MessageDrain(OAHWND* Drain) = 0;
    /* For this property and the next the getter comes first, against the pattern above. Putting
       them in line would swap slots, and a getter's pointer would be taken for a value. */
    virtual HRESULT STDMETHODCALLTYPE get_BorderColor(LONG* Color) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_BorderColor(LONG Color) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_FullScreenMode(LONG* FullScreenMode) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_FullScreenMode(LONG FullScreenMode) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetWindowForeground(LONG Focus) = 0;
    virtual HRESULT STDMETHODCALLTYPE NotifyOwnerMessage(OAHWND hwnd, LONG uMsg, LONG_PTR wParam,
                                                         LONG_PTR lParam) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetWindowPosition(LONG Left, LONG Top, LONG Width, LONG Height) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetWindowPosition(LONG* pLeft, LONG* pTop, LONG* pWidth,
                                                        LONG* pHeight) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetMinIdealImageSize(LONG* pWidth, LONG* pHeight) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetMaxIdealImageSize(LONG* pWidth, LONG* pHeight) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetRestorePosition(LONG* pLeft, LONG* pTop, LONG* pWidth,
                                                         LONG* pHeight) = 0;
    virtual HRESULT STDMETHODCALLTYPE HideCursor(LONG HideCursor) = 0;
    virtual HRESULT STDMETHODCALLTYPE IsCursorHidden(LONG* CursorHidden) = 0;
protected:
    ~IVideoWindow() {}
};
#endif

#endif

/* DirectShow stream interfaces: the filter graph (IFilterGraph, IGraphBuilder) and seeking
   (IMediaSeeking), with Windows' method order, GUIDs and values. The filters and pins of a
   graph are not exposed by our graph; their types are only named for the signatures. */
#ifndef QP_STRMIF_H
#define QP_STRMIF_H

#include "unknwn.h"

/* Media time: 100-nanosecond units */
typedef LONGLONG REFERENCE_TIME;

#ifdef __cplusplus
/* These types stay incomplete here, which is enough because the signatures below pass them only
   through pointers. Code that has nothing but these declarations can hand such a pointer on, but
   cannot dereference it or take the size of its target. */
struct IBaseFilter;
struct IPin;
struct IEnumFilters;
struct _AMMediaType;
typedef struct _AMMediaType AM_MEDIA_TYPE;

DEFINE_GUID(IID_IFilterGraph, 0x56A8689F, 0x0AD4, 0x11CE, 0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70);
DEFINE_GUID(IID_IGraphBuilder, 0x56A868A9, 0x0AD4, 0x11CE, 0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70);
DEFINE_GUID(IID_IMediaSeeking, 0x36B73880, 0xC2C8, 0x11CF, 0x8B, 0x46, 0x00, 0x80, 0x5F, 0x6C, 0xEF, 0x60);

/* Declaration order is the binary contract: a call goes through the vtable slot, not the name.
   IUnknown's three methods take slots 0 to 2, so AddFilter is slot 3 and SetDefaultSyncSource slot
   10. Inserting or reordering a method shifts the later slots, including those of IGraphBuilder,
   and separately built modules would then call the wrong method. */
struct IFilterGraph : public IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE AddFilter(IBaseFilter* pFilter, LPCWSTR pName) = 0;
    virtual HRESULT STDMETHODCALLTYPE RemoveFilter(IBaseFilter* pFilter) = 0;
    virtual HRESULT STDMETHODCALLTYPE EnumFilters(IEnumFilters** ppEnum) = 0;
    virtual HRESULT STDMETHODCALLTYPE FindFilterByName(LPCWSTR pName, IBaseFilter** ppFilter) = 0;
    virtual HRESULT STDMETHODCALLTYPE ConnectDirect(IPin* ppinOut, IPin* ppinIn, const AM_MEDIA_TYPE* pmt) = 0;
    virtual HRESULT STDMETHODCALLTYPE Reconnect(IPin* ppin) = 0;
    virtual HRESULT STDMETHODCALLTYPE Disconnect(IPin* ppin) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetDefaultSyncSource() = 0;
protected:
    /* Being protected, this makes delete through an interface pointer a compile error, so callers
       give up their reference with Release. It is deliberately non-virtual, since a virtual
       destructor would add vtable entries and move the methods of derived interfaces. */
    ~IFilterGraph() {}
};

/* Continues the base's vtable: Connect is slot 11, RenderFile 13 and ShouldOperationContinue 17.
   An IGraphBuilder pointer therefore also serves as an IFilterGraph pointer without a query. */
struct IGraphBuilder : public IFilterGraph
{
    virtual HRESULT STDMETHODCALLTYPE Connect(IPin* ppinOut, IPin* ppinIn) = 0;
    virtual HRESULT STDMETHODCALLTYPE Render(IPin* ppinOut) = 0;
    /* Builds the playback graph for a file; lpwstrPlayList must be null. */
    virtual HRESULT STDMETHODCALLTYPE RenderFile(LPCWSTR lpcwstrFile, LPCWSTR lpcwstrPlayList) = 0;
    virtual HRESULT STDMETHODCALLTYPE AddSourceFilter(LPCWSTR lpcwstrFileName, LPCWSTR lpcwstrFilterName,
                                                      IBaseFilter** ppFilter) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetLogFile(DWORD_PTR hFile) = 0;
    virtual HRESULT STDMETHODCALLTYPE Abort() = 0;
    virtual HRESULT STDMETHODCALLTYPE ShouldOperationContinue() = 0;
protected:
    ~IGraphBuilder() {}
};
typedef IGraphBuilder* LPGRAPHBUILDER;

/* Seeking capabilities */
enum AM_SEEKING_SEEKING_CAPABILITIES
{
    /* Each capability is a separate bit, so they combine with OR: absolute seeking plus a known
       duration is 0x1 | 0x20 = 0x21. */
    AM_SEEKING_CanSeekAbsolute = 0x1,
    AM_SEEKING_CanSeekForwards = 0x2,
    AM_SEEKING_CanSeekBackwards = 0x4,
    AM_SEEKING_CanGetCurrentPos = 0x8,
    AM_SEEKING_CanGetStopPos = 0x10,
    AM_SEEKING_CanGetDuration = 0x20,
    AM_SEEKING_CanPlayBackwards = 0x40,
    AM_SEEKING_CanDoSegments = 0x80,
    AM_SEEKING_Source = 0x100
};

/* Flags of SetPositions */
enum AM_SEEKING_SeekingFlags
{
    AM_SEEKING_NoPositioning = 0x0,
    AM_SEEKING_AbsolutePositioning = 0x1,
    AM_SEEKING_RelativePositioning = 0x2,
    /* The low two bits form one number, not two switches: 0x3 is a mode of its own, although it
       equals absolute OR relative. Apply AM_SEEKING_PositioningBitsMask before comparing; 0x5 &
       0x3 gives 0x1, absolute positioning, with 0x4 left over as the key-frame modifier. */
    AM_SEEKING_IncrementalPositioning = 0x3,
    AM_SEEKING_PositioningBitsMask = 0x3,
    AM_SEEKING_SeekToKeyFrame = 0x4,
    AM_SEEKING_ReturnTime = 0x8,
    AM_SEEKING_Segment = 0x10,
    AM_SEEKING_NoFlush = 0x20
};

/* Derives straight from IUnknown, so it is unrelated to IGraphBuilder by type; a graph's seeking
   interface is reached through QueryInterface with IID_IMediaSeeking, not by a static cast. */
struct IMediaSeeking : public IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE GetCapabilities(DWORD* pCapabilities) = 0;
    virtual HRESULT STDMETHODCALLTYPE CheckCapabilities(DWORD* pCapabilities) = 0;
    virtual HRESULT STDMETHODCALLTYPE IsFormatSupported(const GUID* pFormat) = 0;
    virtual HRESULT STDMETHODCALLTYPE QueryPreferredFormat(GUID* pFormat) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetTimeFormat(GUID* pFormat) = 0;
    virtual HRESULT STDMETHODCALLTYPE IsUsingTimeFormat(const GUID* pFormat) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetTimeFormat(const GUID* pFormat) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetDuration(LONGLONG* pDuration) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetStopPosition(LONGLONG* pStop) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetCurrentPosition(LONGLONG* pCurrent) = 0;
    virtual HRESULT STDMETHODCALLTYPE ConvertTimeFormat(LONGLONG* pTarget, const GUID* pTargetFormat,
                                                        LONGLONG Source, const GUID* pSourceFormat) = 0;
    /* Each position has its own flags word, so one can move while the other passes
       AM_SEEKING_NoPositioning. Values count in the current time format; in media time, 5 seconds
       is 50,000,000. */
    virtual HRESULT STDMETHODCALLTYPE SetPositions(LONGLONG* pCurrent, DWORD dwCurrentFlags,
                                                   LONGLONG* pStop, DWORD dwStopFlags) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetPositions(LONGLONG* pCurrent, LONGLONG* pStop) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetAvailable(LONGLONG* pEarliest, LONGLONG* pLatest) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetRate(double dRate) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetRate(double* pdRate) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetPreroll(LONGLONG* pllPreroll) = 0;
protected:
    ~IMediaSeeking() {}
};
typedef IMediaSeeking* PMEDIASEEKING;
#endif

#endif

// D3DXGetErrorStringA: the symbolic name of a result code, looked up by binary search in one
// table sorted by the code's unsigned value. It covers Direct3D 8, D3DX8, DirectInput 8, the
// DirectShow codes a player meets and the common COM codes; anything else is formatted.
#include <d3dx8.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>

namespace
{
struct ErrorName
{
    unsigned    code;
    const char* name;
};

// Several families give their own names to one value (DI_OK and D3D_OK are S_OK,
// DIERR_OUTOFMEMORY is E_OUTOFMEMORY, DIERR_UNPLUGGED and VFW_E_NOT_CONNECTED share
// 0x80040209). Each value has one entry, named by the first family in this order:
//   1. Direct3D 8 and D3DX8 (D3D_OK, D3DERR_*, D3DXERR_*)
//   2. the generic COM name (E_*, S_FALSE, CO_E_*, REGDB_E_*, CLASS_E_*): Direct3D returns
//      these under their generic names (E_OUTOFMEMORY from CreateVertexBuffer), and
//      DirectInput's aliases of them (DIERR_GENERIC for E_FAIL, DI_NOTATTACHED for S_FALSE)
//      would mislead whoever reads the name of a failed Direct3D call
//   3. DirectInput 8 (DI_*, DIERR_*) for the values only it names
//   4. DirectShow (VFW_E_*, VFW_S_*), whose codes overlap DirectInput's in FACILITY_ITF.
// The values are the documented Windows ones.
constexpr ErrorName kErrorNames[] = {
    {0x00000000u, "D3D_OK"},
    {0x00000001u, "S_FALSE"},
    {0x00000002u, "DI_POLLEDDEVICE"},
    {0x00000003u, "DI_DOWNLOADSKIPPED"},
    {0x00000004u, "DI_EFFECTRESTARTED"},
    {0x00000008u, "DI_TRUNCATED"},
    {0x0000000Bu, "DI_SETTINGSNOTSAVED"},
    {0x0000000Cu, "DI_TRUNCATEDANDRESTARTED"},
    {0x00000013u, "DI_WRITEPROTECT"},
    {0x0004022Du, "VFW_S_DUPLICATE_NAME"},
    {0x00040237u, "VFW_S_STATE_INTERMEDIATE"},
    {0x00040242u, "VFW_S_PARTIAL_RENDER"},
    {0x00040245u, "VFW_S_SOME_DATA_IGNORED"},
    {0x00040246u, "VFW_S_CONNECTIONS_DEFERRED"},
    {0x00040250u, "VFW_S_RESOURCE_NOT_NEEDED"},
    {0x00040254u, "VFW_S_MEDIA_TYPE_IGNORED"},
    {0x00040257u, "VFW_S_VIDEO_NOT_RENDERED"},
    {0x00040258u, "VFW_S_AUDIO_NOT_RENDERED"},
    {0x00040260u, "VFW_S_ESTIMATED"},
    {0x00040267u, "VFW_S_STREAM_OFF"},
    {0x00040268u, "VFW_S_CANT_CUE"},
    {0x00040270u, "VFW_S_NO_STOP_TIME"},
    {0x8000000Au, "E_PENDING"},
    {0x80004001u, "E_NOTIMPL"},
    {0x80004002u, "E_NOINTERFACE"},
    {0x80004003u, "E_POINTER"},
    {0x80004004u, "E_ABORT"},
    {0x80004005u, "E_FAIL"},
    {0x8000FFFFu, "E_UNEXPECTED"},
    {0x80010106u, "RPC_E_CHANGED_MODE"},
    {0x80040110u, "CLASS_E_NOAGGREGATION"},
    {0x80040111u, "CLASS_E_CLASSNOTAVAILABLE"},
    {0x80040154u, "REGDB_E_CLASSNOTREG"},
    {0x800401F0u, "CO_E_NOTINITIALIZED"},
    {0x800401F1u, "CO_E_ALREADYINITIALIZED"},
    {0x80040200u, "DIERR_INSUFFICIENTPRIVS"},
    {0x80040201u, "DIERR_DEVICEFULL"},
    {0x80040202u, "DIERR_MOREDATA"},
    {0x80040203u, "DIERR_NOTDOWNLOADED"},
    {0x80040204u, "DIERR_HASEFFECTS"},
    {0x80040205u, "DIERR_NOTEXCLUSIVEACQUIRED"},
    {0x80040206u, "DIERR_INCOMPLETEEFFECT"},
    {0x80040207u, "DIERR_NOTBUFFERED"},
    {0x80040208u, "DIERR_EFFECTPLAYING"},
    {0x80040209u, "DIERR_UNPLUGGED"},
    {0x8004020Au, "DIERR_REPORTFULL"},
    {0x8004020Bu, "DIERR_MAPFILEFAIL"},
    {0x8004020Cu, "VFW_E_BUFFER_NOTSET"},
    {0x8004020Du, "VFW_E_BUFFER_OVERFLOW"},
    {0x8004020Eu, "VFW_E_BADALIGN"},
    {0x8004020Fu, "VFW_E_ALREADY_COMMITTED"},
    {0x80040210u, "VFW_E_BUFFERS_OUTSTANDING"},
    {0x80040211u, "VFW_E_NOT_COMMITTED"},
    {0x80040212u, "VFW_E_SIZENOTSET"},
    {0x80040213u, "VFW_E_NO_CLOCK"},
    {0x80040214u, "VFW_E_NO_SINK"},
    {0x80040215u, "VFW_E_NO_INTERFACE"},
    {0x80040216u, "VFW_E_NOT_FOUND"},
    {0x80040217u, "VFW_E_CANNOT_CONNECT"},
    {0x80040218u, "VFW_E_CANNOT_RENDER"},
    {0x80040219u, "VFW_E_CHANGING_FORMAT"},
    {0x8004021Au, "VFW_E_NO_COLOR_KEY_SET"},
    {0x8004021Bu, "VFW_E_NOT_OVERLAY_CONNECTION"},
    {0x8004021Cu, "VFW_E_NOT_SAMPLE_CONNECTION"},
    {0x8004021Du, "VFW_E_PALETTE_SET"},
    {0x8004021Eu, "VFW_E_COLOR_KEY_SET"},
    {0x8004021Fu, "VFW_E_NO_COLOR_KEY_FOUND"},
    {0x80040220u, "VFW_E_NO_PALETTE_AVAILABLE"},
    {0x80040221u, "VFW_E_NO_DISPLAY_PALETTE"},
    {0x80040222u, "VFW_E_TOO_MANY_COLORS"},
    {0x80040223u, "VFW_E_STATE_CHANGED"},
    {0x80040224u, "VFW_E_NOT_STOPPED"},
    {0x80040225u, "VFW_E_NOT_PAUSED"},
    {0x80040226u, "VFW_E_NOT_RUNNING"},
    {0x80040227u, "VFW_E_WRONG_STATE"},
    {0x80040228u, "VFW_E_START_TIME_AFTER_END"},
    {0x80040229u, "VFW_E_INVALID_RECT"},
    {0x8004022Au, "VFW_E_TYPE_NOT_ACCEPTED"},
    {0x8004022Bu, "VFW_E_SAMPLE_REJECTED"},
    {0x8004022Cu, "VFW_E_SAMPLE_REJECTED_EOS"},
    {0x8004022Du, "VFW_E_DUPLICATE_NAME"},
    {0x8004022Eu, "VFW_E_TIMEOUT"},
    {0x8004022Fu, "VFW_E_INVALID_FILE_FORMAT"},
    {0x80040230u, "VFW_E_ENUM_OUT_OF_RANGE"},
    {0x80040231u, "VFW_E_CIRCULAR_GRAPH"},
    {0x80040232u, "VFW_E_NOT_ALLOWED_TO_SAVE"},
    {0x80040233u, "VFW_E_TIME_ALREADY_PASSED"},
    {0x80040234u, "VFW_E_ALREADY_CANCELLED"},
    {0x80040235u, "VFW_E_CORRUPT_GRAPH_FILE"},
    {0x80040236u, "VFW_E_ADVISE_ALREADY_SET"},
    {0x80040238u, "VFW_E_NO_MODEX_AVAILABLE"},
    {0x80040239u, "VFW_E_NO_ADVISE_SET"},
    {0x8004023Au, "VFW_E_NO_FULLSCREEN"},
    {0x8004023Bu, "VFW_E_IN_FULLSCREEN_MODE"},
    {0x80040240u, "VFW_E_UNKNOWN_FILE_TYPE"},
    {0x80040241u, "VFW_E_CANNOT_LOAD_SOURCE_FILTER"},
    {0x80040243u, "VFW_E_FILE_TOO_SHORT"},
    {0x80040244u, "VFW_E_INVALID_FILE_VERSION"},
    {0x80040247u, "VFW_E_INVALID_CLSID"},
    {0x80040248u, "VFW_E_INVALID_MEDIA_TYPE"},
    {0x80040249u, "VFW_E_SAMPLE_TIME_NOT_SET"},
    {0x80040251u, "VFW_E_MEDIA_TIME_NOT_SET"},
    {0x80040252u, "VFW_E_NO_TIME_FORMAT_SET"},
    {0x80040253u, "VFW_E_MONO_AUDIO_HW"},
    {0x80040255u, "VFW_E_NO_DECOMPRESSOR"},
    {0x80040256u, "VFW_E_NO_AUDIO_HARDWARE"},
    {0x80040259u, "VFW_E_RPZA"},
    {0x8004025Bu, "VFW_E_PROCESSOR_NOT_SUITABLE"},
    {0x8004025Cu, "VFW_E_UNSUPPORTED_AUDIO"},
    {0x8004025Du, "VFW_E_UNSUPPORTED_VIDEO"},
    {0x8004025Eu, "VFW_E_MPEG_NOT_CONSTRAINED"},
    {0x8004025Fu, "VFW_E_NOT_IN_GRAPH"},
    {0x80040261u, "VFW_E_NO_TIME_FORMAT"},
    {0x80040262u, "VFW_E_READ_ONLY"},
    {0x80040264u, "VFW_E_BUFFER_UNDERFLOW"},
    {0x80040265u, "VFW_E_UNSUPPORTED_STREAM"},
    {0x80040266u, "VFW_E_NO_TRANSPORT"},
    {0x80040269u, "VFW_E_BAD_VIDEOCD"},
    {0x80040271u, "VFW_E_OUT_OF_VIDEO_MEMORY"},
    {0x80070002u, "DIERR_NOTFOUND"}, // also DIERR_OBJECTNOTFOUND
    {0x80070005u, "E_ACCESSDENIED"}, // also DIERR_OTHERAPPHASPRIO, DIERR_READONLY, ...
    {0x80070006u, "E_HANDLE"},
    {0x8007000Cu, "DIERR_NOTACQUIRED"},
    {0x8007000Eu, "E_OUTOFMEMORY"},
    {0x80070015u, "DIERR_NOTINITIALIZED"},
    {0x8007001Eu, "DIERR_INPUTLOST"},
    {0x80070057u, "E_INVALIDARG"},
    {0x80070077u, "DIERR_BADDRIVERVER"},
    {0x800700AAu, "DIERR_ACQUIRED"},
    {0x8007047Eu, "DIERR_OLDDIRECTINPUTVERSION"},
    {0x80070481u, "DIERR_BETADIRECTINPUTVERSION"},
    {0x800704DFu, "DIERR_ALREADYINITIALIZED"},
    {0x8876017Cu, "D3DERR_OUTOFVIDEOMEMORY"},
    {0x88760818u, "D3DERR_WRONGTEXTUREFORMAT"},
    {0x88760819u, "D3DERR_UNSUPPORTEDCOLOROPERATION"},
    {0x8876081Au, "D3DERR_UNSUPPORTEDCOLORARG"},
    {0x8876081Bu, "D3DERR_UNSUPPORTEDALPHAOPERATION"},
    {0x8876081Cu, "D3DERR_UNSUPPORTEDALPHAARG"},
    {0x8876081Du, "D3DERR_TOOMANYOPERATIONS"},
    {0x8876081Eu, "D3DERR_CONFLICTINGTEXTUREFILTER"},
    {0x8876081Fu, "D3DERR_UNSUPPORTEDFACTORVALUE"},
    {0x88760821u, "D3DERR_CONFLICTINGRENDERSTATE"},
    {0x88760822u, "D3DERR_UNSUPPORTEDTEXTUREFILTER"},
    {0x88760826u, "D3DERR_CONFLICTINGTEXTUREPALETTE"},
    {0x88760827u, "D3DERR_DRIVERINTERNALERROR"},
    {0x88760866u, "D3DERR_NOTFOUND"},
    {0x88760867u, "D3DERR_MOREDATA"},
    {0x88760868u, "D3DERR_DEVICELOST"},
    {0x88760869u, "D3DERR_DEVICENOTRESET"},
    {0x8876086Au, "D3DERR_NOTAVAILABLE"},
    {0x8876086Bu, "D3DERR_INVALIDDEVICE"},
    {0x8876086Cu, "D3DERR_INVALIDCALL"},
    {0x8876086Du, "D3DERR_DRIVERINVALIDCALL"},
    {0x88760B54u, "D3DXERR_CANNOTMODIFYINDEXBUFFER"},
    {0x88760B55u, "D3DXERR_INVALIDMESH"},
    {0x88760B56u, "D3DXERR_CANNOTATTRSORT"},
    {0x88760B57u, "D3DXERR_SKINNINGNOTSUPPORTED"},
    {0x88760B58u, "D3DXERR_TOOMANYINFLUENCES"},
    {0x88760B59u, "D3DXERR_INVALIDDATA"},
    {0x88760B5Au, "D3DXERR_LOADEDMESHASNODATA"},
};

constexpr bool StrictlyAscending()
{
    for (size_t i = 1; i < sizeof(kErrorNames) / sizeof(kErrorNames[0]); ++i)
        if (!(kErrorNames[i - 1].code < kErrorNames[i].code))
            return false;
    return true;
}
static_assert(StrictlyAscending(), "the result-code table must be sorted, one entry per value");

// The D3DX8 header's own codes must agree with the table.
static_assert((unsigned)D3DXERR_CANNOTMODIFYINDEXBUFFER == 0x88760B54u, "D3DX code base");
static_assert((unsigned)D3DXERR_LOADEDMESHASNODATA == 0x88760B5Au, "D3DX code range");

// Copies s into buffer, cut so that it keeps its terminator within length bytes (length > 0).
void CopyCut(char* buffer, UINT length, const char* s)
{
    size_t n = std::strlen(s);
    if (n > (size_t)length - 1)
        n = (size_t)length - 1;
    std::memcpy(buffer, s, n);
    buffer[n] = '\0';
}
} // namespace

extern "C" HRESULT WINAPI D3DXGetErrorStringA(HRESULT hr, LPSTR pBuffer, UINT BufferLen)
{
    if (!pBuffer || BufferLen == 0)
        return E_INVALIDARG;

    const unsigned code = (unsigned)hr;
    const ErrorName* end = std::end(kErrorNames);
    const ErrorName* it = std::lower_bound(std::begin(kErrorNames), end, code,
        [](const ErrorName& e, unsigned c) { return e.code < c; });
    if (it != end && it->code == code)
    {
        CopyCut(pBuffer, BufferLen, it->name);
        return S_OK;
    }
    // "%.8x" is the same as "%0.8x": the precision alone asks for eight digits, zero padded.
    char unknown[40];
    std::snprintf(unknown, sizeof(unknown), "Unrecognized error: 0x%.8x", code);
    CopyCut(pBuffer, BufferLen, unknown);
    return S_OK;
}

// AMGetErrorTextA: readable texts of the result codes the filter graph and COM answer, one
// table looked up by code.
#include "dshow_internal.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{
// Turns an HRESULT into a short English sentence in the caller's buffer. The code is searched for
// in a constant table; a code without an entry gets a generic sentence with its hexadecimal value
// instead. Either text then takes the same path: cut to fit, copied and terminated. Nothing is
// allocated and no state changes between calls.
struct ErrorText
{
    // Compared for exact equality, so a failure code matches only with its severity and facility
    // bits in place; Win32 errors are therefore listed through HRESULT_FROM_WIN32.
    HRESULT     code;
    const char* text;
};

// In the order of the codes as unsigned numbers, the way the Windows headers list them.
const ErrorText kTexts[] = {
    {S_OK, "The operation completed successfully."},
    {S_FALSE, "The operation completed, with a false result."},
    {VFW_S_PARTIAL_RENDER, "Some of the streams in this movie are in an unsupported format."},
    {VFW_S_VIDEO_NOT_RENDERED, "The video stream cannot be played back; the rest of the file plays."},
    {VFW_S_AUDIO_NOT_RENDERED, "The audio stream cannot be played back; the rest of the file plays."},
    {E_NOTIMPL, "Not implemented."},
    {E_NOINTERFACE, "No such interface supported."},
    {E_POINTER, "Invalid pointer."},
    {E_ABORT, "Operation aborted."},
    {E_FAIL, "Unspecified error."},
    {E_PENDING, "The data necessary to complete this operation is not yet available."},
    {RPC_E_CHANGED_MODE, "Cannot change thread mode after it is set."},
    {VFW_E_INVALIDMEDIATYPE, "An invalid media type was specified."},
    {VFW_E_NOT_CONNECTED, "The operation cannot be performed because the pins are not connected."},
    {VFW_E_RUNTIME_ERROR, "A run-time error occurred."},
    {CLASS_E_NOAGGREGATION, "Class does not support aggregation."},
    {REGDB_E_CLASSNOTREG, "Class not registered."},
    {VFW_E_NOT_FOUND, "An object or name was not found."},
    {VFW_E_CANNOT_CONNECT, "No combination of intermediate filters could be found to make the connection."},
    {VFW_E_CANNOT_RENDER, "No combination of filters could be found to render the stream."},
    {VFW_E_WRONG_STATE, "The operation could not be performed because the filter is in the wrong state."},
    {VFW_E_TYPE_NOT_ACCEPTED, "This pin cannot use the supplied media type."},
    {VFW_E_INVALID_FILE_FORMAT, "The file format is invalid."},
    {VFW_E_UNKNOWN_FILE_TYPE, "The media type of this file is not recognized."},
    {VFW_E_NO_AUDIO_HARDWARE, "Cannot play back the audio stream: no audio hardware is available."},
    {VFW_E_UNSUPPORTED_STREAM, "Cannot play back the file. The format is not supported."},
    {CO_E_NOTINITIALIZED, "CoInitialize has not been called."},
    {CO_E_ALREADYINITIALIZED, "CoInitialize has already been called."},
    {E_ACCESSDENIED, "General access denied error."},
    {HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND), "The system cannot find the file specified."},
    {HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND), "The system cannot find the path specified."},
    {E_HANDLE, "Invalid handle."},
    {E_OUTOFMEMORY, "Not enough storage is available to complete this operation."},
    {E_INVALIDARG, "The parameter is incorrect."},
    {HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER), "The data area passed to a system call is too small."},
    {E_UNEXPECTED, "Catastrophic failure."},
};
} // namespace

// Returns the number of characters written, without the terminator. MaxLen counts the terminator
// too, so a buffer of 1 receives an empty string and the result is 0.
extern "C" DWORD WINAPI AMGetErrorTextA(HRESULT hr, LPSTR pBuffer, DWORD MaxLen)
{
    // The zero check must come before MaxLen - 1 below, which is unsigned and would wrap to
    // 0xFFFFFFFF.
    if (!pBuffer || MaxLen == 0)
        return 0;
    const ErrorText* end = kTexts + sizeof(kTexts) / sizeof(kTexts[0]);
    // A linear search, so the lookup doesn't depend on the table's order; if a code were listed
    // twice, the first entry would win.
    const ErrorText* hit = std::find_if(kTexts, end, [hr](const ErrorText& e) { return e.code == hr; });
    // Declared outside the branch because text may still point here at the copy. The longest
    // result, such as "Unknown error 0x80001234.", takes 25 characters plus the terminator.
    char generic[64];
    const char* text = generic;
    if (hit != end)
        text = hit->text;
    else
        std::snprintf(generic, sizeof(generic), "Unknown error 0x%08X.", (unsigned)hr);
    // Long texts are cut, not refused: S_OK's 37 characters with MaxLen 10 give n = 9 and "The
    // opera".
    const size_t n = std::min<size_t>(std::strlen(text), MaxLen - 1);
    std::memcpy(pBuffer, text, n);
    pBuffer[n] = '\0';
    return (DWORD)n;
}

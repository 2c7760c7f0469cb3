// Debug-only reporting of the engine's own classes (internal header, not installed).
// The debug library reports progress and failures through EM; the release library reports
// nothing. Engine code states each report once, with these helpers, instead of wrapping it in
// #ifdef _DEBUG at every call: the operation's logic reads the same in both configurations,
// and in the release library the helpers are empty, so it provably writes no log line, shows
// no box and sends no debugger output.
//
//   qReportLog(text)            EM.Write(text): one log line (the text brings its own "\n")
//   qReportFormat(format, ...)  EM.WriteFormat(format, ...): a printf-formatted log line
//   qReportError(text, hr)      EM.Error(text, hr): error box naming the result code, and log
//   qReportBox(text)            EM.Error(text): error box with the text alone, and log
//   qReportDebugOutput(text)    OutputDebugStringA(text): a line for the debugger
//   qReportEnabled              true in the debug library; for the rare report whose text must
//                               be composed first (`if (qReportEnabled) { ... }` folds away)
//
// Release: qReportLog, qReportError, qReportBox and qReportDebugOutput are empty inline
// functions (their arguments count as used, so nothing warns about variables kept only for a
// report); qReportFormat does not evaluate its arguments at all, but they still count as used.
#ifndef QREPORT_H
#define QREPORT_H

#include "system/qenginemanager.h"

#include <windows.h>

#ifdef _DEBUG

constexpr bool qReportEnabled = true;

inline void qReportLog(const char* text) { EM.Write(text); }
inline void qReportError(const char* text, HRESULT hr) { EM.Error(text, (long)hr); }
inline void qReportBox(const char* text) { EM.Error(text); }
inline void qReportDebugOutput(const char* text) { OutputDebugStringA(text); }
#define qReportFormat(...) EM.WriteFormat(__VA_ARGS__)

#else

constexpr bool qReportEnabled = false;

inline void qReportLog(const char*) {}
inline void qReportError(const char*, HRESULT) {}
inline void qReportBox(const char*) {}
inline void qReportDebugOutput(const char*) {}

namespace qreport_detail
{
// Never defined: only named inside sizeof, which evaluates nothing but still checks that the
// arguments make a valid call and marks the variables in them as used.
int Swallow(const char* format, ...);
} // namespace qreport_detail
#define qReportFormat(...) ((void)sizeof(::qreport_detail::Swallow(__VA_ARGS__)))

#endif

#endif

// Internal contract between the parts of the Direct3D 8 library (libqpd3d8): the object and the
// device (direct3d8.cpp, device8*.cpp, stateblock8.cpp), the resources (resource8.h and the
// buffer, texture and surface sources) and the software rasteriser (raster/). Not installed;
// engine code never includes it.
#ifndef QP_D3D8_INTERNAL_H
#define QP_D3D8_INTERNAL_H

#include <d3d8.h>

#include <string>

namespace qp
{
namespace d3d
{

class Device; // our IDirect3DDevice8 (device8.h)

// ---- Live Direct3D objects ------------------------------------------------------------------
// Every COM object of the library (Direct3D object, device, resources, state blocks don't count:
// they are tokens) calls ObjectCreated() when it is made and ObjectDestroyed() when its last
// reference goes; platctl::LiveD3DObjects() answers the difference.
void ObjectCreated();
void ObjectDestroyed();
int  LiveObjects();

// ---- Failure injection and call trace -------------------------------------------------------
// Every method of every Direct3D interface has the shape
//     HRESULT hr = qp::d3d::Injected(method);  ...  return Answer(method, hr, "%u, ...", ...);
// Injected() answers 0 (S_OK) unless the control interface asked this call to fail; it counts
// the calls of each method name so "the n-th call" can be targeted.
HRESULT Injected(const char* method);
// True when the control interface has switched the trace on.
bool TraceEnabled();
// Appends one record (method, printable arguments, result) to the trace.
void TraceCall(const char* method, const std::string& args, HRESULT result);
// printf-style text of a call's arguments.
std::string ArgText(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// Records the call when the trace is on and answers hr; the arguments are only formatted then.
HRESULT Answer(const char* method, HRESULT hr, const char* fmt, ...)
    __attribute__((format(printf, 3, 4)));

// True while the control interface has the rasteriser switched off (draws check and count only).
bool RasterSkipped();
void SetRasterSkipped(bool skip);

} // namespace d3d
} // namespace qp

#endif

// The control interface's failure injection and call counts reach the win32 library's own
// functions (GDI's CreateCompatibleDC, CreateDIBSection, CreateFontA ...) through this: the
// books of injected failures are this library's, and it lends them while it is loaded.
#include "d3d8_internal.h"

#include "../win32/win32_internal.h"

namespace
{
struct InjectorRegistrar
{
    InjectorRegistrar() { qp::SetCallInjector(&qp::d3d::Injected); }
    // Unloaded first: the win32 library must not call into unmapped code afterwards.
    ~InjectorRegistrar() { qp::SetCallInjector(nullptr); }
} g_injectorRegistrar;
} // namespace

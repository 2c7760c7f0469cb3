// The DirectInput section of the control interface: the count of live DirectInput objects and
// devices, by which tests see that every reference was given back. Failure injection is the
// windowing library's book (platctl::FailCall), shared by every platform library.
#include "dinput8_internal.h"

#include <platctl.h>

#include <atomic>

namespace qp
{
namespace dinput
{

namespace
{
std::atomic<int> g_live{0};
}

void ObjectCreated()
{
    ++g_live;
}

void ObjectDestroyed()
{
    --g_live;
}

} // namespace dinput
} // namespace qp

namespace platctl
{

int LiveDirectInputObjects()
{
    return qp::dinput::g_live.load();
}

} // namespace platctl

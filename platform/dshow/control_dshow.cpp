// The control interface's DirectShow part: live graphs, the calling thread's COM count, the
// video window of the newest graph and the frame it shows.
#include "dshow_internal.h"

#include "win32/win32_internal.h"

#include <platctl.h>

namespace
{
void ResetDShowControls() { qp::dshow::SetConvertOffScreen(false); }

struct HookRegistrar
{
    HookRegistrar() { qp::RegisterResetHook(&ResetDShowControls); }
    ~HookRegistrar() { qp::UnregisterResetHook(&ResetDShowControls); }
} g_registrar;
} // namespace

namespace platctl
{

int LiveDShowObjects() { return qp::dshow::LiveObjects(); }

void SetDShowConvertOffScreen(bool on) { qp::dshow::SetConvertOffScreen(on); }

int ComInitCount() { return qp::dshow::ComInitCount(); }

HWND DShowVideoWindow()
{
    const std::vector<qp::dshow::Graph*> graphs = qp::dshow::LiveGraphs();
    return graphs.empty() ? nullptr : graphs.back()->VideoWindowHandle();
}

bool DShowReadVideoFrame(std::vector<DWORD>& pixels, int& width, int& height, LONGLONG& time)
{
    const std::vector<qp::dshow::Graph*> graphs = qp::dshow::LiveGraphs();
    qp::dshow::VideoFrameImage           image;
    if (graphs.empty() || !graphs.back()->ReadFrame(image))
        return false;
    pixels.assign(image.pixels.begin(), image.pixels.end());
    width = image.width;
    height = image.height;
    time = image.time / 100;
    return true;
}

} // namespace platctl

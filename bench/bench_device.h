// A small Direct3D 8 device for the benchmark programs: a headless 64x64 window, the Direct3D
// object and a windowed HAL device in the desktop's format with software vertex processing.
#ifndef BENCH_DEVICE_H
#define BENCH_DEVICE_H

#include <d3d8.h>
#include <platctl.h>
#include <windows.h>

#include <cstdlib>

// False when the window, the Direct3D object or the device cannot be made; what was made
// stays in *d3d and *dev for the caller to release.
inline bool MakeBenchDevice(const char* className, IDirect3D8** d3d, IDirect3DDevice8** dev)
{
    setenv("QUARN_HEADLESS", "1", 0);
    platctl::SetHeadless(true);
    WNDCLASSA wc = {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = className;
    RegisterClassA(&wc);
    HWND wnd = CreateWindowExA(0, className, "bench", WS_OVERLAPPEDWINDOW, 0, 0, 64, 64, nullptr,
                               nullptr, nullptr, nullptr);
    *d3d = Direct3DCreate8(D3D_SDK_VERSION);
    if (!*d3d || !wnd)
        return false;
    D3DDISPLAYMODE mode;
    if (FAILED((*d3d)->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &mode)))
        return false;
    D3DPRESENT_PARAMETERS pp = {};
    pp.BackBufferWidth = 64;
    pp.BackBufferHeight = 64;
    pp.BackBufferFormat = mode.Format;
    pp.BackBufferCount = 1;
    pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    pp.hDeviceWindow = wnd;
    pp.Windowed = TRUE;
    return SUCCEEDED((*d3d)->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, wnd,
                                          D3DCREATE_SOFTWARE_VERTEXPROCESSING, &pp, dev));
}

#endif

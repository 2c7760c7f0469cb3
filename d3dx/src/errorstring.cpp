// D3DXGetErrorStringA: symbolic names of result codes (placeholder until the table lands).
#include <d3dx8.h>

#include <cstdio>

extern "C" HRESULT WINAPI D3DXGetErrorStringA(HRESULT hr, LPSTR pBuffer, UINT BufferLen)
{
    if (!pBuffer || BufferLen == 0)
        return E_INVALIDARG;
    std::snprintf(pBuffer, BufferLen, "Unrecognized error: 0x%0.8x", (unsigned)hr);
    return S_OK;
}

// IDirect3DVertexBuffer8's factory CreateVertexBuffer, which the device calls: what only vertex
// buffers check (the vertex format against the length). The buffer itself is the one buffer
// implementation (buffer8.h); the rasteriser reads it through GetVertexBufferMemory.
#include "buffer8.h"
#include "fvf.h"

namespace qp
{
namespace d3d
{

HRESULT CreateVertexBuffer(Device* device, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                           IDirect3DVertexBuffer8** out)
{
    if (HRESULT hr = CheckBufferCreation(out, length, usage, pool))
        return hr;
    // An FVF buffer must hold at least one vertex; its length need not be a multiple of it.
    // Any code with a layout is taken, also one the device does not draw with.
    FvfLayout layout;
    if (fvf != 0 && (!DescribeFvf(fvf, layout) || layout.size == 0 || length < layout.size))
        return D3DERR_INVALIDCALL;
    return PublishBuffer(device, length, usage, D3DFMT_VERTEXDATA, fvf, pool, out);
}

} // namespace d3d
} // namespace qp

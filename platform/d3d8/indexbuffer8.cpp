// IDirect3DIndexBuffer8's factory CreateIndexBuffer, which the device calls: what only index
// buffers check (16- or 32-bit indices). The buffer itself is the one buffer implementation
// (buffer8.h); the rasteriser reads the indices through GetIndexBufferMemory.
#include "buffer8.h"

namespace qp
{
namespace d3d
{

HRESULT CreateIndexBuffer(Device* device, UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                          IDirect3DIndexBuffer8** out)
{
    if (HRESULT hr = CheckBufferCreation(out, length, usage, pool))
        return hr;
    if (format != D3DFMT_INDEX16 && format != D3DFMT_INDEX32)
        return D3DERR_INVALIDCALL;
    return PublishBuffer(device, length, usage, format, 0, pool, out);
}

} // namespace d3d
} // namespace qp

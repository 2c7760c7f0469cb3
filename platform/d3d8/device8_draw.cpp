// IDirect3DDevice8, part four: the draw calls. Each is checked against the scene, the vertex
// format, the bound streams and indices and the primitive count as Direct3D 8 checks it (no
// vertex or index is ever read out of its buffer), then handed to the rasteriser with a
// DrawState gathered from the device. Also ProcessVertices and the (unsupported) patches.
#include "device8.h"

#include "raster/raster.h"

#include <algorithm>
#include <cstring>

namespace qp
{
namespace d3d
{

namespace
{
// Vertices (or indices) a primitive list of this length reads; 0 for an unknown type.
uint64_t VerticesOf(D3DPRIMITIVETYPE type, UINT primitives)
{
    // Widened first because 3 * n can pass 32 bits: 1,500,000,000 triangles would need
    // 4,500,000,000 vertices, which wraps in a UINT. Strips and fans give 1 or 2 even for 0
    // primitives, so CheckDrawCommon tests for that case itself.
    const uint64_t n = primitives;
    switch (type)
    {
    case D3DPT_POINTLIST:
        return n;
    case D3DPT_LINELIST:
        return 2 * n;
    case D3DPT_LINESTRIP:
        return n + 1;
    case D3DPT_TRIANGLELIST:
        return 3 * n;
    case D3DPT_TRIANGLESTRIP:
        return n + 2;
    case D3DPT_TRIANGLEFAN:
        return n + 2;
    default:
        return 0;
    }
}

// Decides whether a draw adds to m_trianglesDrawn; points and lines leave the counter alone.
bool IsTriangles(D3DPRIMITIVETYPE type)
{
    return type == D3DPT_TRIANGLELIST || type == D3DPT_TRIANGLESTRIP || type == D3DPT_TRIANGLEFAN;
}

// Whole vertices that fit in 'size' bytes read with this stride.
UINT VerticesIn(UINT size, UINT stride, UINT vertexSize)
{
    // Also keeps the subtraction below from wrapping when the buffer is smaller than one vertex,
    // and the division from having a zero divisor.
    if (stride == 0 || size < vertexSize)
        return 0;
    // The last vertex needs its own bytes but not a full stride. With 100 bytes, stride 32 and
    // 28-byte vertices this is 72 / 32 + 1 = 3: they start at 0, 32 and 64, and the third ends at
    // 92.
    return (size - vertexSize) / stride + 1;
}

// True when every index of the list lies in [low, low + count).
bool IndicesInRange(const void* indices, UINT indexSize, UINT first, UINT n, UINT low, UINT count)
{
    // A 64-bit end, so that a large low plus count cannot wrap round to a small number and turn
    // good indices away.
    const uint64_t high = uint64_t(low) + count;
    if (indexSize == 2)
    {
        // 'first' counts indices, not bytes, so it is added after the cast. The caller must
        // already know that first + n entries lie inside the index memory.
        const WORD* p = static_cast<const WORD*>(indices) + first;
        for (UINT i = 0; i < n; ++i)
            if (p[i] < low || p[i] >= high)
                return false;
    }
    else
    {
        const DWORD* p = static_cast<const DWORD*>(indices) + first;
        for (UINT i = 0; i < n; ++i)
            if (p[i] < low || p[i] >= high)
                return false;
    }
    return true;
}

// Text for the argument list given to Answer. An unknown type gets "?" and not null, because
// refused calls are formatted with %s too.
const char* PrimitiveName(D3DPRIMITIVETYPE type)
{
    switch (type)
    {
    case D3DPT_POINTLIST:
        return "D3DPT_POINTLIST";
    case D3DPT_LINELIST:
        return "D3DPT_LINELIST";
    case D3DPT_LINESTRIP:
        return "D3DPT_LINESTRIP";
    case D3DPT_TRIANGLELIST:
        return "D3DPT_TRIANGLELIST";
    case D3DPT_TRIANGLESTRIP:
        return "D3DPT_TRIANGLESTRIP";
    case D3DPT_TRIANGLEFAN:
        return "D3DPT_TRIANGLEFAN";
    default:
        return "?";
    }
}
} // namespace

// Finds the vertex format for the current m_state.vertexShader, or 0 when there is none to draw
// with. CheckDrawCommon and ProcessVertices both treat 0 as a refusal.
DWORD Device::CurrentFvf() const
{
    // The value has two meanings: with bit 0 set it is a key into m_vertexShaders, otherwise it is
    // the format code itself. A key that is no longer in the map gives 0.
    const DWORD vs = m_state.vertexShader;
    if (vs & 1)
    {
        auto it = m_vertexShaders.find(vs);
        return it == m_vertexShaders.end() ? 0 : it->second.fvf;
    }
    return FvfValid(vs) ? vs : 0;
}

// The checks shared by the four draw calls, made before they look at their own buffers. On failure
// the two counts are left untouched, which is why the callers start them at 0.
HRESULT Device::CheckDrawCommon(D3DPRIMITIVETYPE type, UINT primitives, UINT& vertexCount,
                                UINT& indexCount) const
{
    if (!m_inScene)
        return D3DERR_INVALIDCALL; // drawing happens inside BeginScene / EndScene
    const uint64_t n = VerticesOf(type, primitives);
    // n == 0 catches an unknown primitive type. The test on primitives is separate because an
    // empty strip still yields a nonzero n.
    if (n == 0 || primitives == 0 || primitives > m_caps.MaxPrimitiveCount)
        return D3DERR_INVALIDCALL;
    if (CurrentFvf() == 0)
        return D3DERR_INVALIDCALL; // no vertex format to read the vertices with
    // One number serves both purposes: a plain draw reads that many vertices, an indexed draw that
    // many indices. Each caller uses one output and ignores the other.
    vertexCount = indexCount = UINT(n);
    return D3D_OK;
}

// Gathers the device state into a DrawState and runs the draw. It returns no error, so the callers
// must have checked ranges, strides and formats beforehand. firstVertex is for plain draws;
// indexed draws pass 0 there and use startIndex and baseVertex.
void Device::Rasterise(D3DPRIMITIVETYPE type, UINT primitives, const BYTE* vertices, UINT stride,
                       UINT vertexCount, UINT firstVertex, const void* indices, UINT indexSize,
                       UINT indexCount, UINT startIndex, INT baseVertex)
{
    if (RasterSkipped())
    {
        // Checked and counted like a drawn call, without the pixels (benchmarks of callers).
        if (IsTriangles(type))
            m_trianglesDrawn += primitives;
        return;
    }
    raster::DrawState state{};
    if (!GetSurfaceMemory(m_renderTarget, state.target) || !state.target.bits)
        return;
    // Depth is optional: with no depth buffer, or one whose memory cannot be had, the draw goes on
    // with an empty description.
    if (!m_depthStencil || !GetSurfaceMemory(m_depthStencil, state.depth))
        state.depth = SurfaceMemory{};

    // The viewport may have been set for another target (a state block applied later): keep
    // it inside this one.
    D3DVIEWPORT8 vp = m_state.viewport;
    // X and Y are clamped before the sizes, so the unsigned subtractions below cannot wrap. On a
    // 640-wide target, X = 600 with Width = 200 becomes Width = 40; X = 800 becomes X = 640 with
    // Width = 0, and nothing is drawn. The device's own viewport is not changed.
    vp.X = std::min(vp.X, state.target.width);
    vp.Y = std::min(vp.Y, state.target.height);
    vp.Width = std::min(vp.Width, state.target.width - vp.X);
    vp.Height = std::min(vp.Height, state.target.height - vp.Y);
    if (vp.Width == 0 || vp.Height == 0)
        return;

    // The list of enabled lights is kept between draws and rebuilt when this flag is set, so code
    // that changes m_state.lights must set it or draws will go on using the old list.
    if (m_lightsDirty)
    {
        m_enabledLights.clear();
        for (const auto& entry : m_state.lights)
            if (entry.second.enabled)
                m_enabledLights.push_back(entry.second.light);
        m_lightsDirty = false;
    }

    // state.textures points into this array, and its entries point into m_levelScratch, so these
    // pointers are good for the length of this call.
    raster::Texture textures[kMaxStages];
    for (DWORD stage = 0; stage < kMaxStages; ++stage)
    {
        state.textures[stage] = nullptr;
        IDirect3DBaseTexture8* t = m_state.textures[stage];
        if (!t)
            continue;
        const UINT                  levels = GetTextureLevelCount(t);
        // One scratch vector per stage, since the levels of several stages must stay in place
        // together until the draw is done. As a member it keeps its capacity from draw to draw.
        std::vector<SurfaceMemory>& memory = m_levelScratch[stage];
        memory.resize(levels);
        UINT got = 0;
        // Stops at the first level whose memory cannot be had, so the rasteriser gets an unbroken
        // chain from level 0. If even level 0 fails, the stage is treated as having no texture.
        while (got < levels && GetTextureLevelMemory(t, got, memory[got]))
            ++got;
        if (got == 0)
            continue;
        // data() is taken after the resize above, which may have moved the vector's storage.
        textures[stage] = raster::Texture{got, memory.data()};
        state.textures[stage] = &textures[stage];
    }

    state.renderStates = m_state.renderStates;
    state.textureStates = m_state.stageStates;
    // Slot 0 holds the world matrix; ProcessVertices reads it from the same place.
    state.world = m_state.transforms[0];
    state.view = m_state.transforms[kTransformView];
    state.projection = m_state.transforms[kTransformProjection];
    for (DWORD i = 0; i < kMaxStages; ++i)
        state.textureTransform[i] = m_state.transforms[kTransformTexture0 + i];
    state.viewport = vp;
    state.material = m_state.material;
    state.enabledLights = m_enabledLights.empty() ? nullptr : m_enabledLights.data();
    state.enabledLightCount = UINT(m_enabledLights.size());
    state.fvf = CurrentFvf();

    // vertexCount is an upper limit and not the number of vertices this draw uses: the buffer
    // draws pass what the whole vertex buffer can hold.
    raster::DrawCall call{};
    call.primitive = type;
    call.primitiveCount = primitives;
    call.vertices = vertices;
    call.stride = stride;
    call.vertexCount = vertexCount;
    call.firstVertex = firstVertex;
    call.indices = indices;
    call.indexSize = indexSize;
    call.indexCount = indexCount;
    call.startIndex = startIndex;
    call.baseVertex = baseVertex;
    raster::Draw(state, call);
    // Counted after the draw, so calls that returned early for want of a target or a visible
    // viewport add nothing.
    if (IsTriangles(type))
        m_trianglesDrawn += primitives;
}

// Draws from the vertex buffer bound to stream 0. A nonzero result from Injected skips the work
// and goes straight to Answer, a pattern the other methods here share.
HRESULT Device::DrawPrimitive(D3DPRIMITIVETYPE PrimitiveType, UINT StartVertex, UINT PrimitiveCount)
{
    static const char* const method = "IDirect3DDevice8::DrawPrimitive";
    HRESULT                  hr = Injected(method);
    UINT                     vertices = 0, unused = 0;
    const BYTE*              data = nullptr;
    UINT                     size = 0, available = 0;
    const StreamBinding&     stream = m_state.streams[0];
    // A lost device accepts draws and draws nothing.
    if (!hr && !IsLost())
    {
        // On a lost device this whole block is skipped, so even a call with bad arguments succeeds
        // there.
        hr = CheckDrawCommon(PrimitiveType, PrimitiveCount, vertices, unused);
        const UINT   vertexSize = FvfVertexSize(CurrentFvf());
        ResourceInfo info{};
        // The order matters: the null test comes before the buffer is asked for its memory. A
        // stride shorter than the vertex would make neighbours overlap, and a locked buffer is
        // still being written by the application.
        if (!hr && (!stream.buffer || stream.stride < vertexSize ||
                    !GetVertexBufferMemory(stream.buffer, data, size) ||
                    !GetResourceInfo(stream.buffer, info) || info.locked))
            hr = D3DERR_INVALIDCALL;
        if (!hr)
        {
            available = VerticesIn(size, stream.stride, vertexSize);
            // The sum is 64-bit so that a huge StartVertex cannot wrap. With 10 vertices
            // available, StartVertex = 4 and 2 list triangles end exactly at 10 and pass;
            // StartVertex = 5 is refused.
            if (uint64_t(StartVertex) + vertices > available)
                hr = D3DERR_INVALIDCALL;
        }
        if (!hr)
            Rasterise(PrimitiveType, PrimitiveCount, data, stream.stride, available, StartVertex,
                      nullptr, 0, 0, 0, 0);
    }
    return Answer(method, hr, "%s, %u, %u", PrimitiveName(PrimitiveType), StartVertex,
                  PrimitiveCount);
}

// Draws through the bound index buffer. minIndex and NumVertices are the caller's promise about
// which vertices the indices name, and the promise is checked against the indices themselves.
HRESULT Device::DrawIndexedPrimitive(D3DPRIMITIVETYPE PrimitiveType, UINT minIndex,
                                     UINT NumVertices, UINT startIndex, UINT primCount)
{
    static const char* const method = "IDirect3DDevice8::DrawIndexedPrimitive";
    HRESULT                  hr = Injected(method);
    if (!hr && !IsLost())
    {
        UINT unused = 0, indexCount = 0;
        hr = CheckDrawCommon(PrimitiveType, primCount, unused, indexCount);
        const StreamBinding& stream = m_state.streams[0];
        const UINT           vertexSize = FvfVertexSize(CurrentFvf());
        const BYTE*          vdata = nullptr;
        const BYTE*          idata = nullptr;
        UINT                 vsize = 0, isize = 0;
        D3DFORMAT            ifmt = D3DFMT_UNKNOWN;
        ResourceInfo         vinfo{}, iinfo{};
        if (!hr && (!stream.buffer || stream.stride < vertexSize || !m_state.indices ||
                    NumVertices == 0 || !GetVertexBufferMemory(stream.buffer, vdata, vsize) ||
                    !GetIndexBufferMemory(m_state.indices, idata, isize, ifmt) ||
                    !GetResourceInfo(stream.buffer, vinfo) || vinfo.locked ||
                    !GetResourceInfo(m_state.indices, iinfo) || iinfo.locked))
            hr = D3DERR_INVALIDCALL;
        // Still 2 when the checks above failed and ifmt is unknown, so the division below has a
        // nonzero divisor in every case.
        const UINT indexSize = ifmt == D3DFMT_INDEX32 ? 4 : 2;
        // Zero after a failure, when vsize and vdata may not have been filled in.
        const UINT available = hr ? 0 : VerticesIn(vsize, stream.stride, vertexSize);
        const UINT indexTotal = isize / indexSize;
        // Indices are relative to this base: with base 100, minIndex 0 and NumVertices 4, the
        // buffer must hold vertices 100 to 103. The range test on the indices runs last because it
        // reads the index memory, which the first comparison has to cover.
        const UINT base = m_state.baseVertexIndex;
        // The index list must lie in the index buffer, the vertex range in the vertex buffer,
        // and every index in the range the call names.
        if (!hr &&
            (uint64_t(startIndex) + indexCount > indexTotal ||
             uint64_t(base) + minIndex + NumVertices > available ||
             !IndicesInRange(idata, indexSize, startIndex, indexCount, minIndex, NumVertices)))
            hr = D3DERR_INVALIDCALL;
        // The base goes along separately, and indexTotal is the size of the whole index buffer,
        // with startIndex marking where this draw begins.
        if (!hr)
            Rasterise(PrimitiveType, primCount, vdata, stream.stride, available, 0, idata,
                      indexSize, indexTotal, startIndex, INT(base));
    }
    return Answer(method, hr, "%s, %u, %u, %u, %u", PrimitiveName(PrimitiveType), minIndex,
                  NumVertices, startIndex, primCount);
}

HRESULT Device::DrawPrimitiveUP(D3DPRIMITIVETYPE PrimitiveType, UINT PrimitiveCount,
                                CONST void* pVertexStreamZeroData, UINT VertexStreamZeroStride)
{
    static const char* const method = "IDirect3DDevice8::DrawPrimitiveUP";
    HRESULT                  hr = Injected(method);
    if (!hr && !IsLost())
    {
        UINT vertices = 0, unused = 0;
        hr = CheckDrawCommon(PrimitiveType, PrimitiveCount, vertices, unused);
        // The length of user memory cannot be checked; the caller has to supply as many vertices
        // as the primitive count calls for. Just the pointer and the stride can be tested.
        if (!hr && (!pVertexStreamZeroData || VertexStreamZeroStride < FvfVertexSize(CurrentFvf())))
            hr = D3DERR_INVALIDCALL;
        if (!hr)
            Rasterise(PrimitiveType, PrimitiveCount,
                      static_cast<const BYTE*>(pVertexStreamZeroData), VertexStreamZeroStride,
                      vertices, 0, nullptr, 0, 0, 0, 0);
    }
    // Drawing from user memory leaves stream 0 unset, as Direct3D 8 does.
    if (!hr)
        BindStream(m_state, 0, nullptr, 0);
    return Answer(method, hr, "%s, %u, %p, %u", PrimitiveName(PrimitiveType), PrimitiveCount,
                  pVertexStreamZeroData, VertexStreamZeroStride);
}

HRESULT Device::DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE PrimitiveType, UINT MinVertexIndex,
                                       UINT NumVertexIndices, UINT PrimitiveCount,
                                       CONST void* pIndexData, D3DFORMAT IndexDataFormat,
                                       CONST void* pVertexStreamZeroData,
                                       UINT        VertexStreamZeroStride)
{
    static const char* const method = "IDirect3DDevice8::DrawIndexedPrimitiveUP";
    HRESULT                  hr = Injected(method);
    if (!hr && !IsLost())
    {
        UINT unused = 0, indexCount = 0;
        hr = CheckDrawCommon(PrimitiveType, PrimitiveCount, unused, indexCount);
        // Any other format counts as 2 bytes for the moment. The format test below comes before
        // IndicesInRange, so the list is not read with a wrong width.
        const UINT indexSize = IndexDataFormat == D3DFMT_INDEX32 ? 4 : 2;
        if (!hr && (!pIndexData || !pVertexStreamZeroData || NumVertexIndices == 0 ||
                    (IndexDataFormat != D3DFMT_INDEX16 && IndexDataFormat != D3DFMT_INDEX32) ||
                    VertexStreamZeroStride < FvfVertexSize(CurrentFvf()) ||
                    !IndicesInRange(pIndexData, indexSize, 0, indexCount, MinVertexIndex,
                                    NumVertexIndices)))
            hr = D3DERR_INVALIDCALL;
        if (!hr)
            Rasterise(PrimitiveType, PrimitiveCount,
                      static_cast<const BYTE*>(pVertexStreamZeroData), VertexStreamZeroStride,
                      MinVertexIndex + NumVertexIndices, 0, pIndexData, indexSize, indexCount, 0,
                      0);
    }
    // Drawing from user memory leaves stream 0 and the indices unset, as Direct3D 8 does.
    if (!hr)
    {
        BindStream(m_state, 0, nullptr, 0);
        BindIndices(m_state, nullptr, 0);
    }
    return Answer(method, hr, "%s, %u, %u, %u, %p, %lu, %p, %u", PrimitiveName(PrimitiveType),
                  MinVertexIndex, NumVertexIndices, PrimitiveCount, pIndexData,
                  static_cast<unsigned long>(IndexDataFormat), pVertexStreamZeroData,
                  VertexStreamZeroStride);
}

// ---- ProcessVertices ----------------------------------------------------------------------------
// Software vertex processing only: positions go through world, view, projection and the
// viewport into an XYZRHW buffer; colours and texture coordinates are copied where both
// formats have them. Vertices are not lit here.

namespace
{
// Texture coordinates run from the first set to the end of the vertex.
UINT TexBytes(const FvfLayout& l)
{
    // tex[0] means something only when there is at least one set. With a position of 16 bytes, a
    // 4-byte colour and one pair of floats, size is 28 and tex[0] is 20, which leaves 8.
    return l.texCount ? l.size - l.tex[0] : 0;
}
} // namespace

// Transforms vertices from stream 0 into pDestBuffer on the CPU, without the rasteriser and
// without needing a scene. Arguments are checked in full before the lost test, so unlike the draws
// a bad call fails on a lost device too.
HRESULT Device::ProcessVertices(UINT SrcStartIndex, UINT DestIndex, UINT VertexCount,
                                IDirect3DVertexBuffer8* pDestBuffer, DWORD Flags)
{
    static const char* const method = "IDirect3DDevice8::ProcessVertices";
    HRESULT                  hr = Injected(method);
    D3DVERTEXBUFFER_DESC     desc{};
    ResourceInfo             info{};
    const DWORD              srcFvf = CurrentFvf();
    const StreamBinding&     stream = m_state.streams[0];
    const BYTE*              src = nullptr;
    const BYTE*              dstConst = nullptr;
    UINT                     srcSize = 0, dstSize = 0;
    // The source must still be untransformed and the destination must be XYZRHW.
    // D3DPV_DONOTCOPYDATA is the one flag accepted. The tests rely on short-circuiting: pointers
    // are tested before they are used.
    if (!hr &&
        (!IsSoftwareProcessing() || !pDestBuffer || VertexCount == 0 ||
         (Flags & ~DWORD(D3DPV_DONOTCOPYDATA)) || !GetResourceInfo(pDestBuffer, info) ||
         info.type != D3DRTYPE_VERTEXBUFFER || info.device != this || info.locked || srcFvf == 0 ||
         (srcFvf & D3DFVF_POSITION_MASK) == D3DFVF_XYZRHW || !stream.buffer ||
         !GetVertexBufferMemory(stream.buffer, src, srcSize) ||
         !GetVertexBufferMemory(pDestBuffer, dstConst, dstSize) ||
         FAILED(pDestBuffer->GetDesc(&desc)) || (desc.FVF & D3DFVF_POSITION_MASK) != D3DFVF_XYZRHW))
        hr = D3DERR_INVALIDCALL;
    FvfLayout from{}, to{};
    if (!hr)
    {
        // The destination's layout is read from its code alone: the buffer factory takes
        // formats the device does not draw with (a normal after XYZRHW), and a size of 0 for
        // them would divide by zero below.
        DescribeFvf(srcFvf, from);
        // The source is stepped by the stream's stride, the destination is packed at to.size. A
        // 280-byte destination with 28-byte vertices holds 10, so DestIndex 8 with 3 vertices is
        // refused.
        if (!DescribeFvf(desc.FVF, to) || stream.stride < from.size ||
            uint64_t(SrcStartIndex) + VertexCount > VerticesIn(srcSize, stream.stride, from.size) ||
            uint64_t(DestIndex) + VertexCount > dstSize / to.size)
            hr = D3DERR_INVALIDCALL;
    }
    if (!hr && !IsLost())
    {
        BYTE*            dst = const_cast<BYTE*>(dstConst); // our own buffer's memory
        const D3DMATRIX& w = m_state.transforms[0];
        const D3DMATRIX& v = m_state.transforms[kTransformView];
        const D3DMATRIX& p = m_state.transforms[kTransformProjection];
        // Direct3D multiplies a row vector from the left, so world comes first and projection
        // last. Multiplying once here saves two matrix products per vertex.
        const D3DMATRIX     wvp = MultiplyMatrices(MultiplyMatrices(w, v), p);
        const D3DVIEWPORT8& vp = m_state.viewport;
        for (UINT i = 0; i < VertexCount; ++i)
        {
            const BYTE* s = src + size_t(SrcStartIndex + i) * stream.stride;
            BYTE*       d = dst + size_t(DestIndex + i) * to.size;
            float       in[3];
            std::memcpy(in, s, sizeof in);
            float out[4];
            // The input has no w and counts as 1, so row 3 of the matrix is added unscaled.
            for (int j = 0; j < 4; ++j)
                out[j] =
                    in[0] * wvp.m[0][j] + in[1] * wvp.m[1][j] + in[2] * wvp.m[2][j] + wvp.m[3][j];
            // With w = 0 there is no perspective divide to make; a zero rhw avoids the division
            // and puts the vertex at the viewport's centre with depth MinZ.
            const float rhw = out[3] != 0.f ? 1.f / out[3] : 0.f;
            // Maps -1..1 to the viewport, with y turned over because screen rows run downward. In
            // a 640x480 viewport at 0,0, x = 1, y = 1 and w = 2 give rhw 0.5 and land at 480, 120.
            const float screen[4] = {float(vp.X) + (1.f + out[0] * rhw) * 0.5f * float(vp.Width),
                                     float(vp.Y) + (1.f - out[1] * rhw) * 0.5f * float(vp.Height),
                                     vp.MinZ + out[2] * rhw * (vp.MaxZ - vp.MinZ), rhw};
            std::memcpy(d, screen, sizeof screen);
            // The remaining bytes of the destination vertex keep what they held.
            if (Flags & D3DPV_DONOTCOPYDATA)
                continue;
            const DWORD white = 0xFFFFFFFF, black = 0;
            // A destination colour with no source gets opaque white for diffuse and zero for
            // specular, so the specular adds nothing to the result.
            if (to.diffuse != kFvfAbsent)
                std::memcpy(d + to.diffuse,
                            from.diffuse != kFvfAbsent ? s + from.diffuse
                                                       : reinterpret_cast<const BYTE*>(&white),
                            4);
            if (to.specular != kFvfAbsent)
                std::memcpy(d + to.specular,
                            from.specular != kFvfAbsent ? s + from.specular
                                                        : reinterpret_cast<const BYTE*>(&black),
                            4);
            if (const UINT toTex = TexBytes(to))
            {
                // Copied as one run of bytes up to the shorter length. If the destination has room
                // for 16 and the source has 8, 8 are copied and the other 8 are zeroed, so no old
                // data stays behind.
                const UINT n = std::min(toTex, TexBytes(from));
                if (n)
                    std::memcpy(d + to.tex[0], s + from.tex[0], n);
                if (n < toTex)
                    std::memset(d + to.tex[0] + n, 0, toTex - n);
            }
        }
    }
    return Answer(method, hr, "%u, %u, %u, %p, 0x%lx", SrcStartIndex, DestIndex, VertexCount,
                  static_cast<void*>(pDestBuffer), static_cast<unsigned long>(Flags));
}

// ---- Patches ------------------------------------------------------------------------------------
// The caps offer no higher-order surfaces.

HRESULT Device::DrawRectPatch(UINT Handle, CONST float* pNumSegs,
                              CONST D3DRECTPATCH_INFO* pRectPatchInfo)
{
    // The arguments are not looked at beyond the text for Answer. An injected result is passed on
    // as it is; otherwise the call is refused.
    static const char* const method = "IDirect3DDevice8::DrawRectPatch";
    HRESULT                  hr = Injected(method);
    if (!hr)
        hr = D3DERR_INVALIDCALL;
    return Answer(method, hr, "%u, %p, %p", Handle, static_cast<const void*>(pNumSegs),
                  static_cast<const void*>(pRectPatchInfo));
}

// Refused in the same way as DrawRectPatch, whatever the arguments.
HRESULT Device::DrawTriPatch(UINT Handle, CONST float* pNumSegs,
                             CONST D3DTRIPATCH_INFO* pTriPatchInfo)
{
    static const char* const method = "IDirect3DDevice8::DrawTriPatch";
    HRESULT                  hr = Injected(method);
    if (!hr)
        hr = D3DERR_INVALIDCALL;
    return Answer(method, hr, "%u, %p, %p", Handle, static_cast<const void*>(pNumSegs),
                  static_cast<const void*>(pTriPatchInfo));
}

// Both patch draws are refused, so no handle can have been given a patch and there is nothing to
// delete.
HRESULT Device::DeletePatch(UINT Handle)
{
    static const char* const method = "IDirect3DDevice8::DeletePatch";
    HRESULT                  hr = Injected(method);
    if (!hr)
        hr = D3DERR_INVALIDCALL;
    return Answer(method, hr, "%u", Handle);
}

} // namespace d3d
} // namespace qp

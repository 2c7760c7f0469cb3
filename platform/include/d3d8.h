/* Direct3D 8 of the Linux platform layer: the interfaces, their IIDs, the result codes and
   Direct3DCreate8, with Windows' method order and signatures so code written for Direct3D 8
   builds unchanged. libqpd3d8 implements them over our software rasteriser. */
#ifndef QP_D3D8_H
#define QP_D3D8_H

#include <windows.h>

#include "d3d8types.h"
#include "d3d8caps.h"

/* The major version is in the high byte and the minor one in the low byte: 0x0800 is 8.0. */
#define DIRECT3D_VERSION 0x0800
/* Pass this constant to Direct3DCreate8, which compares it with the version it was built for;
   another number yields NULL instead of an object. */
#define D3D_SDK_VERSION 220

/* ---- Interface identifiers ---------------------------------------------------------------- */
DEFINE_GUID(IID_IDirect3D8, 0x1dd9e8da, 0x1c77, 0x4d40, 0xb0, 0xcf, 0x98, 0xfe, 0xfd, 0xff, 0x95, 0x12);
/* These identifiers are what QueryInterface and GetContainer compare, all 16 bytes of them, so
   they must stay the same in the library and in its callers. */
DEFINE_GUID(IID_IDirect3DDevice8, 0x7385e5df, 0x8fe8, 0x41d5, 0x86, 0xb6, 0xd7, 0xb4, 0x85, 0x47, 0xb6, 0xcf);
DEFINE_GUID(IID_IDirect3DResource8, 0x1b36bb7b, 0x09b7, 0x410a, 0xb4, 0x45, 0x7d, 0x14, 0x30, 0xd7, 0xb3, 0x3f);
DEFINE_GUID(IID_IDirect3DBaseTexture8, 0xb4211cfa, 0x51b9, 0x4a9f, 0xab, 0x78, 0xdb, 0x99, 0xb2, 0xbb, 0x67, 0x8e);
DEFINE_GUID(IID_IDirect3DTexture8, 0xe4cdd575, 0x2866, 0x4f01, 0xb1, 0x2e, 0x7e, 0xec, 0xe1, 0xec, 0x93, 0x58);
DEFINE_GUID(IID_IDirect3DCubeTexture8, 0x3ee5b968, 0x2aca, 0x4c34, 0x8b, 0xb5, 0x7e, 0x0c, 0x3d, 0x19, 0xb7, 0x50);
DEFINE_GUID(IID_IDirect3DVolumeTexture8, 0x4b8aaafa, 0x140f, 0x42ba, 0x91, 0x31, 0x59, 0x7e, 0xaf, 0xaa, 0x2e, 0xad);
DEFINE_GUID(IID_IDirect3DVertexBuffer8, 0x8aeeeac7, 0x05f9, 0x44d4, 0xb5, 0x91, 0x00, 0x0b, 0x0d, 0xf1, 0xcb, 0x95);
DEFINE_GUID(IID_IDirect3DIndexBuffer8, 0x0e689c9a, 0x053d, 0x44a0, 0x9d, 0x92, 0xdb, 0x0e, 0x3d, 0x75, 0x0f, 0x86);
DEFINE_GUID(IID_IDirect3DSurface8, 0xb96eebca, 0xb326, 0x4ea5, 0x88, 0x2f, 0x2f, 0xf5, 0xba, 0xe0, 0x21, 0xdd);
DEFINE_GUID(IID_IDirect3DVolume8, 0xbd7349f5, 0x14f1, 0x42e4, 0x9c, 0x79, 0x97, 0x23, 0x80, 0xdb, 0x40, 0xc0);
DEFINE_GUID(IID_IDirect3DSwapChain8, 0x928c088b, 0x76b9, 0x4c6b, 0xa5, 0x36, 0xa5, 0x90, 0x85, 0x38, 0x76, 0xcd);

/* ---- Interfaces --------------------------------------------------------------------------- */
struct IDirect3D8;
/* The interfaces name each other in their signatures: CreateDevice hands out an IDirect3DDevice8
   and GetDirect3D leads back to an IDirect3D8. Pointers to incomplete types are enough for that,
   so no order of definition has to be found. */
struct IDirect3DDevice8;
struct IDirect3DResource8;
struct IDirect3DBaseTexture8;
struct IDirect3DTexture8;
struct IDirect3DVolumeTexture8;
struct IDirect3DCubeTexture8;
struct IDirect3DVertexBuffer8;
struct IDirect3DIndexBuffer8;
struct IDirect3DSurface8;
struct IDirect3DVolume8;
struct IDirect3DSwapChain8;

/* The second name needs its own asterisk, as the first one binds to the first name only. A const
   put before such an alias makes the pointer constant, not the object. */
typedef struct IDirect3D8*              LPDIRECT3D8, *PDIRECT3D8;
typedef struct IDirect3DDevice8*        LPDIRECT3DDEVICE8, *PDIRECT3DDEVICE8;
typedef struct IDirect3DResource8*      LPDIRECT3DRESOURCE8, *PDIRECT3DRESOURCE8;
typedef struct IDirect3DBaseTexture8*   LPDIRECT3DBASETEXTURE8, *PDIRECT3DBASETEXTURE8;
typedef struct IDirect3DTexture8*       LPDIRECT3DTEXTURE8, *PDIRECT3DTEXTURE8;
typedef struct IDirect3DVolumeTexture8* LPDIRECT3DVOLUMETEXTURE8, *PDIRECT3DVOLUMETEXTURE8;
typedef struct IDirect3DCubeTexture8*   LPDIRECT3DCUBETEXTURE8, *PDIRECT3DCUBETEXTURE8;
typedef struct IDirect3DVertexBuffer8*  LPDIRECT3DVERTEXBUFFER8, *PDIRECT3DVERTEXBUFFER8;
typedef struct IDirect3DIndexBuffer8*   LPDIRECT3DINDEXBUFFER8, *PDIRECT3DINDEXBUFFER8;
typedef struct IDirect3DSurface8*       LPDIRECT3DSURFACE8, *PDIRECT3DSURFACE8;
typedef struct IDirect3DVolume8*        LPDIRECT3DVOLUME8, *PDIRECT3DVOLUME8;
typedef struct IDirect3DSwapChain8*     LPDIRECT3DSWAPCHAIN8, *PDIRECT3DSWAPCHAIN8;

/* Objects are released, never deleted through an interface: the destructors are protected. */

struct IDirect3D8 : public IUnknown
{
    /* STDMETHOD declares a virtual method returning HRESULT, STDMETHOD_ one with the return type
       given first, and PURE makes it abstract. The order of declaration is the vtable layout, so
       this method must stay right behind the three of IUnknown. */
    STDMETHOD(RegisterSoftwareDevice)(void* pInitializeFunction) PURE;
    /* Adapters are numbered from 0 to this count minus 1. As the method returns a plain number, it
       has no way to report an error. */
    STDMETHOD_(UINT, GetAdapterCount)() PURE;
    STDMETHOD(GetAdapterIdentifier)(UINT Adapter, DWORD Flags,
                                    D3DADAPTER_IDENTIFIER8* pIdentifier) PURE;
    STDMETHOD_(UINT, GetAdapterModeCount)(UINT Adapter) PURE;
    /* Mode runs from 0 to GetAdapterModeCount minus 1 for the same adapter, so ask for the count
       first and then loop. */
    STDMETHOD(EnumAdapterModes)(UINT Adapter, UINT Mode, D3DDISPLAYMODE* pMode) PURE;
    STDMETHOD(GetAdapterDisplayMode)(UINT Adapter, D3DDISPLAYMODE* pMode) PURE;
    STDMETHOD(CheckDeviceType)(UINT Adapter, D3DDEVTYPE CheckType, D3DFORMAT DisplayFormat,
                               D3DFORMAT BackBufferFormat, BOOL Windowed) PURE;
    /* The answer is the result code itself: D3D_OK means the combination works and
       D3DERR_NOTAVAILABLE that it does not. Test it with SUCCEEDED, not as a boolean, because
       D3D_OK is zero. */
    STDMETHOD(CheckDeviceFormat)(UINT Adapter, D3DDEVTYPE DeviceType, D3DFORMAT AdapterFormat,
                                 DWORD Usage, D3DRESOURCETYPE RType, D3DFORMAT CheckFormat) PURE;
    STDMETHOD(CheckDeviceMultiSampleType)(UINT Adapter, D3DDEVTYPE DeviceType,
                                          D3DFORMAT SurfaceFormat, BOOL Windowed,
                                          D3DMULTISAMPLE_TYPE MultiSampleType) PURE;
    /* A depth format that passes CheckDeviceFormat may still not work beside a given render target
       format, so the pair needs this check of its own. */
    STDMETHOD(CheckDepthStencilMatch)(UINT Adapter, D3DDEVTYPE DeviceType,
                                      D3DFORMAT AdapterFormat, D3DFORMAT RenderTargetFormat,
                                      D3DFORMAT DepthStencilFormat) PURE;
    STDMETHOD(GetDeviceCaps)(UINT Adapter, D3DDEVTYPE DeviceType, D3DCAPS8* pCaps) PURE;
    STDMETHOD_(HMONITOR, GetAdapterMonitor)(UINT Adapter) PURE;
    /* The presentation parameters are not const because the call may fill in fields left at zero,
       such as the back buffer size of a windowed device. The device comes back with one reference
       that the caller must release. */
    STDMETHOD(CreateDevice)(UINT Adapter, D3DDEVTYPE DeviceType, HWND hFocusWindow,
                            DWORD BehaviorFlags, D3DPRESENT_PARAMETERS* pPresentationParameters,
                            IDirect3DDevice8** ppReturnedDeviceInterface) PURE;

protected:
    ~IDirect3D8() {}
};

struct IDirect3DDevice8 : public IUnknown
{
    /* Steers recovery: on D3DERR_DEVICELOST keep waiting and ask again later, on
       D3DERR_DEVICENOTRESET call Reset, on D3D_OK go on drawing. */
    STDMETHOD(TestCooperativeLevel)() PURE;
    STDMETHOD_(UINT, GetAvailableTextureMem)() PURE;
    STDMETHOD(ResourceManagerDiscardBytes)(DWORD Bytes) PURE;
    /* Adds a reference to the returned object, as do the other methods here that hand out an
       interface through a double pointer. Each such call needs a matching Release. */
    STDMETHOD(GetDirect3D)(IDirect3D8** ppD3D8) PURE;
    STDMETHOD(GetDeviceCaps)(D3DCAPS8* pCaps) PURE;
    STDMETHOD(GetDisplayMode)(D3DDISPLAYMODE* pMode) PURE;
    STDMETHOD(GetCreationParameters)(D3DDEVICE_CREATION_PARAMETERS* pParameters) PURE;
    STDMETHOD(SetCursorProperties)(UINT XHotSpot, UINT YHotSpot,
                                   IDirect3DSurface8* pCursorBitmap) PURE;
    STDMETHOD_(void, SetCursorPosition)(UINT XScreenSpace, UINT YScreenSpace, DWORD Flags) PURE;
    STDMETHOD_(BOOL, ShowCursor)(BOOL bShow) PURE;
    STDMETHOD(CreateAdditionalSwapChain)(D3DPRESENT_PARAMETERS* pPresentationParameters,
                                         IDirect3DSwapChain8** pSwapChain) PURE;
    /* Resources in D3DPOOL_DEFAULT, extra swap chains and any held back buffer or render target
       must be released first, or the reset fails. Device state goes back to its defaults, so the
       caller sets it again afterwards. */
    STDMETHOD(Reset)(D3DPRESENT_PARAMETERS* pPresentationParameters) PURE;
    /* Null rectangles stand for the whole source and the whole client area, and a null window for
       the one named at creation. Call it after EndScene, not between the scene calls. */
    STDMETHOD(Present)(CONST RECT* pSourceRect, CONST RECT* pDestRect,
                       HWND hDestWindowOverride, CONST RGNDATA* pDirtyRegion) PURE;
    STDMETHOD(GetBackBuffer)(UINT BackBuffer, D3DBACKBUFFER_TYPE Type,
                             IDirect3DSurface8** ppBackBuffer) PURE;
    STDMETHOD(GetRasterStatus)(D3DRASTER_STATUS* pRasterStatus) PURE;
    STDMETHOD_(void, SetGammaRamp)(DWORD Flags, CONST D3DGAMMARAMP* pRamp) PURE;
    STDMETHOD_(void, GetGammaRamp)(D3DGAMMARAMP* pRamp) PURE;
    /* Levels counts the mipmaps, and 0 asks for the full chain down to 1x1. A 256x64 texture then
       gets 9 levels, as the longer side halves eight times: 256, 128, 64, 32, 16, 8, 4, 2, 1. */
    STDMETHOD(CreateTexture)(UINT Width, UINT Height, UINT Levels, DWORD Usage, D3DFORMAT Format,
                             D3DPOOL Pool, IDirect3DTexture8** ppTexture) PURE;
    STDMETHOD(CreateVolumeTexture)(UINT Width, UINT Height, UINT Depth, UINT Levels, DWORD Usage,
                                   D3DFORMAT Format, D3DPOOL Pool,
                                   IDirect3DVolumeTexture8** ppVolumeTexture) PURE;
    STDMETHOD(CreateCubeTexture)(UINT EdgeLength, UINT Levels, DWORD Usage, D3DFORMAT Format,
                                 D3DPOOL Pool, IDirect3DCubeTexture8** ppCubeTexture) PURE;
    /* Length is in bytes, not vertices: 100 vertices of 32 bytes need 3200. FVF may be 0 when a
       vertex shader declaration describes the layout instead. */
    STDMETHOD(CreateVertexBuffer)(UINT Length, DWORD Usage, DWORD FVF, D3DPOOL Pool,
                                  IDirect3DVertexBuffer8** ppVertexBuffer) PURE;
    /* Length is in bytes here too, so 300 indices take 600 bytes as D3DFMT_INDEX16 and 1200 as
       D3DFMT_INDEX32. */
    STDMETHOD(CreateIndexBuffer)(UINT Length, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
                                 IDirect3DIndexBuffer8** ppIndexBuffer) PURE;
    STDMETHOD(CreateRenderTarget)(UINT Width, UINT Height, D3DFORMAT Format,
                                  D3DMULTISAMPLE_TYPE MultiSample, BOOL Lockable,
                                  IDirect3DSurface8** ppSurface) PURE;
    STDMETHOD(CreateDepthStencilSurface)(UINT Width, UINT Height, D3DFORMAT Format,
                                         D3DMULTISAMPLE_TYPE MultiSample,
                                         IDirect3DSurface8** ppSurface) PURE;
    /* There is no pool argument because an image surface lives in system memory. It suits locking
       and CopyRects but cannot serve as a render target. */
    STDMETHOD(CreateImageSurface)(UINT Width, UINT Height, D3DFORMAT Format,
                                  IDirect3DSurface8** ppSurface) PURE;
    /* Destinations are points, not rectangles, since the size comes from the source rectangle:
       nothing is stretched, and the formats must match. A null rectangle array copies the whole
       surface. */
    STDMETHOD(CopyRects)(IDirect3DSurface8* pSourceSurface, CONST RECT* pSourceRectsArray,
                         UINT cRects, IDirect3DSurface8* pDestinationSurface,
                         CONST POINT* pDestPointsArray) PURE;
    /* Copies from a system memory texture to one in D3DPOOL_DEFAULT, and only the regions marked
       dirty. Locking marks them, and AddDirtyRect or AddDirtyBox adds more by hand. */
    STDMETHOD(UpdateTexture)(IDirect3DBaseTexture8* pSourceTexture,
                             IDirect3DBaseTexture8* pDestinationTexture) PURE;
    STDMETHOD(GetFrontBuffer)(IDirect3DSurface8* pDestSurface) PURE;
    /* The two pointers treat null differently: a null pRenderTarget keeps the current colour
       target, while a null pNewZStencil leaves the device without a depth buffer. A new target
       also resets the viewport to its full size, so set the viewport afterwards. */
    STDMETHOD(SetRenderTarget)(IDirect3DSurface8* pRenderTarget,
                               IDirect3DSurface8* pNewZStencil) PURE;
    STDMETHOD(GetRenderTarget)(IDirect3DSurface8** ppRenderTarget) PURE;
    STDMETHOD(GetDepthStencilSurface)(IDirect3DSurface8** ppZStencilSurface) PURE;
    /* Drawing calls belong between this and EndScene. The two must alternate; a second BeginScene
       without an EndScene fails. */
    STDMETHOD(BeginScene)() PURE;
    STDMETHOD(EndScene)() PURE;
    /* Count 0 with a null pRects clears the whole viewport, not the whole target. Flags picks
       colour, depth and stencil separately, and the values for parts not picked are ignored. */
    STDMETHOD(Clear)(DWORD Count, CONST D3DRECT* pRects, DWORD Flags, D3DCOLOR Color, float Z,
                     DWORD Stencil) PURE;
    STDMETHOD(SetTransform)(D3DTRANSFORMSTATETYPE State, CONST D3DMATRIX* pMatrix) PURE;
    STDMETHOD(GetTransform)(D3DTRANSFORMSTATETYPE State, D3DMATRIX* pMatrix) PURE;
    /* Combines the matrix with the current one instead of replacing it, so repeated calls add up;
       SetTransform starts afresh. */
    STDMETHOD(MultiplyTransform)(D3DTRANSFORMSTATETYPE State, CONST D3DMATRIX* pMatrix) PURE;
    STDMETHOD(SetViewport)(CONST D3DVIEWPORT8* pViewport) PURE;
    STDMETHOD(GetViewport)(D3DVIEWPORT8* pViewport) PURE;
    STDMETHOD(SetMaterial)(CONST D3DMATERIAL8* pMaterial) PURE;
    STDMETHOD(GetMaterial)(D3DMATERIAL8* pMaterial) PURE;
    STDMETHOD(SetLight)(DWORD Index, CONST D3DLIGHT8* pLight) PURE;
    STDMETHOD(GetLight)(DWORD Index, D3DLIGHT8* pLight) PURE;
    STDMETHOD(LightEnable)(DWORD Index, BOOL Enable) PURE;
    STDMETHOD(GetLightEnable)(DWORD Index, BOOL* pEnable) PURE;
    /* Reads four floats A, B, C, D and keeps points where Ax + By + Cz + Dw is not negative. With
       (0, 1, 0, -2) and w = 1, that is everything from y = 2 upwards. */
    STDMETHOD(SetClipPlane)(DWORD Index, CONST float* pPlane) PURE;
    STDMETHOD(GetClipPlane)(DWORD Index, float* pPlane) PURE;
    /* States that hold a float take its bit pattern in the DWORD, not a converted number: 1.0f
       must arrive as 0x3F800000. A plain cast would pass 1. */
    STDMETHOD(SetRenderState)(D3DRENDERSTATETYPE State, DWORD Value) PURE;
    STDMETHOD(GetRenderState)(D3DRENDERSTATETYPE State, DWORD* pValue) PURE;
    /* Until EndStateBlock, state calls are recorded and not applied. EndStateBlock gives the token
       that ApplyStateBlock replays and DeleteStateBlock frees. */
    STDMETHOD(BeginStateBlock)() PURE;
    STDMETHOD(EndStateBlock)(DWORD* pToken) PURE;
    STDMETHOD(ApplyStateBlock)(DWORD Token) PURE;
    /* Refreshes the block with the device's current values, but only for states it already
       contains; it adds no new ones. */
    STDMETHOD(CaptureStateBlock)(DWORD Token) PURE;
    STDMETHOD(DeleteStateBlock)(DWORD Token) PURE;
    STDMETHOD(CreateStateBlock)(D3DSTATEBLOCKTYPE Type, DWORD* pToken) PURE;
    STDMETHOD(SetClipStatus)(CONST D3DCLIPSTATUS8* pClipStatus) PURE;
    STDMETHOD(GetClipStatus)(D3DCLIPSTATUS8* pClipStatus) PURE;
    STDMETHOD(GetTexture)(DWORD Stage, IDirect3DBaseTexture8** ppTexture) PURE;
    /* The device keeps a reference to a bound texture, so releasing the caller's own does not free
       it. Setting null on the stage drops the device's reference. */
    STDMETHOD(SetTexture)(DWORD Stage, IDirect3DBaseTexture8* pTexture) PURE;
    STDMETHOD(GetTextureStageState)(DWORD Stage, D3DTEXTURESTAGESTATETYPE Type,
                                    DWORD* pValue) PURE;
    /* Filtering and addressing are set here as well, because Direct3D 8 has no separate sampler
       states. Float values go in as bit patterns, as with SetRenderState. */
    STDMETHOD(SetTextureStageState)(DWORD Stage, D3DTEXTURESTAGESTATETYPE Type,
                                    DWORD Value) PURE;
    STDMETHOD(ValidateDevice)(DWORD* pNumPasses) PURE;
    STDMETHOD(GetInfo)(DWORD DevInfoID, void* pDevInfoStruct, DWORD DevInfoStructSize) PURE;
    /* No count is passed: pEntries must point to 256 entries, or the read runs past the array. */
    STDMETHOD(SetPaletteEntries)(UINT PaletteNumber, CONST PALETTEENTRY* pEntries) PURE;
    STDMETHOD(GetPaletteEntries)(UINT PaletteNumber, PALETTEENTRY* pEntries) PURE;
    STDMETHOD(SetCurrentTexturePalette)(UINT PaletteNumber) PURE;
    STDMETHOD(GetCurrentTexturePalette)(UINT* PaletteNumber) PURE;
    /* PrimitiveCount counts primitives, not vertices. Ten triangles read 30 vertices as a list but
       12 as a strip. */
    STDMETHOD(DrawPrimitive)(D3DPRIMITIVETYPE PrimitiveType, UINT StartVertex,
                             UINT PrimitiveCount) PURE;
    /* minIndex and NumVertices bound the vertices that the indices touch, before the base from
       SetIndices is added. If the indices run from 20 to 59, pass 20 and 40. startIndex counts
       indices, not bytes. */
    STDMETHOD(DrawIndexedPrimitive)(D3DPRIMITIVETYPE PrimitiveType, UINT minIndex,
                                    UINT NumVertices, UINT startIndex, UINT primCount) PURE;
    /* Reads the vertices straight from the caller's memory. Afterwards stream 0 is unset, so a
       following DrawPrimitive needs SetStreamSource again; the indexed variant below also unsets
       the index buffer. */
    STDMETHOD(DrawPrimitiveUP)(D3DPRIMITIVETYPE PrimitiveType, UINT PrimitiveCount,
                               CONST void* pVertexStreamZeroData,
                               UINT VertexStreamZeroStride) PURE;
    STDMETHOD(DrawIndexedPrimitiveUP)(D3DPRIMITIVETYPE PrimitiveType, UINT MinVertexIndex,
                                      UINT NumVertexIndices, UINT PrimitiveCount,
                                      CONST void* pIndexData, D3DFORMAT IndexDataFormat,
                                      CONST void* pVertexStreamZeroData,
                                      UINT VertexStreamZeroStride) PURE;
    STDMETHOD(ProcessVertices)(UINT SrcStartIndex, UINT DestIndex, UINT VertexCount,
                               IDirect3DVertexBuffer8* pDestBuffer, DWORD Flags) PURE;
    /* Both arrays are token streams closed by an end token, which is why no length is passed. A
       null pFunction gives a declaration for the fixed-function pipeline. */
    STDMETHOD(CreateVertexShader)(CONST DWORD* pDeclaration, CONST DWORD* pFunction,
                                  DWORD* pHandle, DWORD Usage) PURE;
    /* Handle is either one from CreateVertexShader or a plain FVF code; Direct3D 8 has no separate
       call for setting the vertex format. */
    STDMETHOD(SetVertexShader)(DWORD Handle) PURE;
    STDMETHOD(GetVertexShader)(DWORD* pHandle) PURE;
    STDMETHOD(DeleteVertexShader)(DWORD Handle) PURE;
    /* ConstantCount counts registers of four floats, not bytes or floats. A 4x4 matrix is 4, for
       which 64 bytes are read from pConstantData. */
    STDMETHOD(SetVertexShaderConstant)(DWORD Register, CONST void* pConstantData,
                                       DWORD ConstantCount) PURE;
    STDMETHOD(GetVertexShaderConstant)(DWORD Register, void* pConstantData,
                                       DWORD ConstantCount) PURE;
    /* Meant to be called twice: with a null pData it stores the needed size in pSizeOfData, then
       it fills a buffer of that size. A buffer that is too small gives D3DERR_MOREDATA. */
    STDMETHOD(GetVertexShaderDeclaration)(DWORD Handle, void* pData, DWORD* pSizeOfData) PURE;
    STDMETHOD(GetVertexShaderFunction)(DWORD Handle, void* pData, DWORD* pSizeOfData) PURE;
    STDMETHOD(SetStreamSource)(UINT StreamNumber, IDirect3DVertexBuffer8* pStreamData,
                               UINT Stride) PURE;
    STDMETHOD(GetStreamSource)(UINT StreamNumber, IDirect3DVertexBuffer8** ppStreamData,
                               UINT* pStride) PURE;
    /* BaseVertexIndex is added to each index before the fetch: index 5 with base 100 reads vertex
       105. It is set here because DrawIndexedPrimitive has no parameter for it. */
    STDMETHOD(SetIndices)(IDirect3DIndexBuffer8* pIndexData, UINT BaseVertexIndex) PURE;
    STDMETHOD(GetIndices)(IDirect3DIndexBuffer8** ppIndexData, UINT* pBaseVertexIndex) PURE;
    STDMETHOD(CreatePixelShader)(CONST DWORD* pFunction, DWORD* pHandle) PURE;
    /* A handle of 0 turns pixel shaders off and hands blending back to the texture stage states. */
    STDMETHOD(SetPixelShader)(DWORD Handle) PURE;
    STDMETHOD(GetPixelShader)(DWORD* pHandle) PURE;
    STDMETHOD(DeletePixelShader)(DWORD Handle) PURE;
    STDMETHOD(SetPixelShaderConstant)(DWORD Register, CONST void* pConstantData,
                                      DWORD ConstantCount) PURE;
    STDMETHOD(GetPixelShaderConstant)(DWORD Register, void* pConstantData,
                                      DWORD ConstantCount) PURE;
    STDMETHOD(GetPixelShaderFunction)(DWORD Handle, void* pData, DWORD* pSizeOfData) PURE;
    /* pNumSegs holds one segment count per edge, so four floats here and three for DrawTriPatch. A
       nonzero Handle caches the patch for later calls until DeletePatch frees it; 0 caches
       nothing. */
    STDMETHOD(DrawRectPatch)(UINT Handle, CONST float* pNumSegs,
                             CONST D3DRECTPATCH_INFO* pRectPatchInfo) PURE;
    STDMETHOD(DrawTriPatch)(UINT Handle, CONST float* pNumSegs,
                            CONST D3DTRIPATCH_INFO* pTriPatchInfo) PURE;
    STDMETHOD(DeletePatch)(UINT Handle) PURE;

protected:
    ~IDirect3DDevice8() {}
};

/* Stands for the chains made by CreateAdditionalSwapChain, each presenting on its own. The chain
   created along with the device is driven through the device's own Present and GetBackBuffer. */
struct IDirect3DSwapChain8 : public IUnknown
{
    STDMETHOD(Present)(CONST RECT* pSourceRect, CONST RECT* pDestRect,
                       HWND hDestWindowOverride, CONST RGNDATA* pDirtyRegion) PURE;
    STDMETHOD(GetBackBuffer)(UINT BackBuffer, D3DBACKBUFFER_TYPE Type,
                             IDirect3DSurface8** ppBackBuffer) PURE;

protected:
    ~IDirect3DSwapChain8() {}
};

/* Common base of textures, vertex buffers and index buffers. Surfaces and volumes do not derive
   from it, so a surface pointer must not be cast to this type. */
struct IDirect3DResource8 : public IUnknown
{
    STDMETHOD(GetDevice)(IDirect3DDevice8** ppDevice) PURE;
    /* Copies SizeOfData bytes under the given GUID. With D3DSPD_IUNKNOWN, pData is the interface
       pointer itself and the size is that of a pointer; the resource then holds a reference until
       the entry is freed. */
    STDMETHOD(SetPrivateData)(REFGUID refguid, CONST void* pData, DWORD SizeOfData,
                              DWORD Flags) PURE;
    STDMETHOD(GetPrivateData)(REFGUID refguid, void* pData, DWORD* pSizeOfData) PURE;
    STDMETHOD(FreePrivateData)(REFGUID refguid) PURE;
    /* Returns the previous priority, not a result code, so the value must not be tested with
       FAILED. */
    STDMETHOD_(DWORD, SetPriority)(DWORD PriorityNew) PURE;
    STDMETHOD_(DWORD, GetPriority)() PURE;
    STDMETHOD_(void, PreLoad)() PURE;
    /* Tells which derived interface stands behind a base pointer, for instance one from
       GetTexture, and so which downcast is valid. */
    STDMETHOD_(D3DRESOURCETYPE, GetType)() PURE;

protected:
    ~IDirect3DResource8() {}
};

struct IDirect3DBaseTexture8 : public IDirect3DResource8
{
    /* Sets the most detailed mipmap level that may be used, with 0 the largest, and returns the
       previous setting. It matters for managed textures only. */
    STDMETHOD_(DWORD, SetLOD)(DWORD LODNew) PURE;
    STDMETHOD_(DWORD, GetLOD)() PURE;
    STDMETHOD_(DWORD, GetLevelCount)() PURE;

protected:
    ~IDirect3DBaseTexture8() {}
};

struct IDirect3DTexture8 : public IDirect3DBaseTexture8
{
    STDMETHOD(GetLevelDesc)(UINT Level, D3DSURFACE_DESC* pDesc) PURE;
    STDMETHOD(GetSurfaceLevel)(UINT Level, IDirect3DSurface8** ppSurfaceLevel) PURE;
    /* A null pRect locks the whole level. Step from row to row by the returned Pitch, not by width
       times pixel size, since rows may be padded. With a rectangle, the pointer already stands at
       its top left corner. Each level locked needs its own UnlockRect. */
    STDMETHOD(LockRect)(UINT Level, D3DLOCKED_RECT* pLockedRect, CONST RECT* pRect,
                        DWORD Flags) PURE;
    STDMETHOD(UnlockRect)(UINT Level) PURE;
    STDMETHOD(AddDirtyRect)(CONST RECT* pDirtyRect) PURE;

protected:
    ~IDirect3DTexture8() {}
};

struct IDirect3DVolumeTexture8 : public IDirect3DBaseTexture8
{
    STDMETHOD(GetLevelDesc)(UINT Level, D3DVOLUME_DESC* pDesc) PURE;
    STDMETHOD(GetVolumeLevel)(UINT Level, IDirect3DVolume8** ppVolumeLevel) PURE;
    /* A volume has two steps: RowPitch leads to the next row and SlicePitch to the next depth
       slice. Both may include padding, so neither should be worked out from the dimensions. */
    STDMETHOD(LockBox)(UINT Level, D3DLOCKED_BOX* pLockedVolume, CONST D3DBOX* pBox,
                       DWORD Flags) PURE;
    STDMETHOD(UnlockBox)(UINT Level) PURE;
    STDMETHOD(AddDirtyBox)(CONST D3DBOX* pDirtyBox) PURE;

protected:
    ~IDirect3DVolumeTexture8() {}
};

struct IDirect3DCubeTexture8 : public IDirect3DBaseTexture8
{
    STDMETHOD(GetLevelDesc)(UINT Level, D3DSURFACE_DESC* pDesc) PURE;
    STDMETHOD(GetCubeMapSurface)(D3DCUBEMAP_FACES FaceType, UINT Level,
                                 IDirect3DSurface8** ppCubeMapSurface) PURE;
    /* A face and a level together pick the image, so UnlockRect must be given the same pair as the
       lock. */
    STDMETHOD(LockRect)(D3DCUBEMAP_FACES FaceType, UINT Level, D3DLOCKED_RECT* pLockedRect,
                        CONST RECT* pRect, DWORD Flags) PURE;
    STDMETHOD(UnlockRect)(D3DCUBEMAP_FACES FaceType, UINT Level) PURE;
    STDMETHOD(AddDirtyRect)(D3DCUBEMAP_FACES FaceType, CONST RECT* pDirtyRect) PURE;

protected:
    ~IDirect3DCubeTexture8() {}
};

struct IDirect3DVertexBuffer8 : public IDirect3DResource8
{
    /* Offset and size are in bytes, and 0 for both locks the entire buffer. The pointer is valid
       only until Unlock, which has to come before drawing from the buffer. */
    STDMETHOD(Lock)(UINT OffsetToLock, UINT SizeToLock, BYTE** ppbData, DWORD Flags) PURE;
    STDMETHOD(Unlock)() PURE;
    STDMETHOD(GetDesc)(D3DVERTEXBUFFER_DESC* pDesc) PURE;

protected:
    ~IDirect3DVertexBuffer8() {}
};

struct IDirect3DIndexBuffer8 : public IDirect3DResource8
{
    STDMETHOD(Lock)(UINT OffsetToLock, UINT SizeToLock, BYTE** ppbData, DWORD Flags) PURE;
    STDMETHOD(Unlock)() PURE;
    STDMETHOD(GetDesc)(D3DINDEXBUFFER_DESC* pDesc) PURE;

protected:
    ~IDirect3DIndexBuffer8() {}
};

/* Derives from IUnknown directly and repeats the device and private data methods of
   IDirect3DResource8. Their slots match only as far as FreePrivateData; after that come different
   methods. */
struct IDirect3DSurface8 : public IUnknown
{
    STDMETHOD(GetDevice)(IDirect3DDevice8** ppDevice) PURE;
    STDMETHOD(SetPrivateData)(REFGUID refguid, CONST void* pData, DWORD SizeOfData,
                              DWORD Flags) PURE;
    STDMETHOD(GetPrivateData)(REFGUID refguid, void* pData, DWORD* pSizeOfData) PURE;
    STDMETHOD(FreePrivateData)(REFGUID refguid) PURE;
    /* Asks the owner, such as a texture or the device, for the interface riid. On success the
       returned pointer carries a reference to release; if the owner lacks that interface, the call
       fails. */
    STDMETHOD(GetContainer)(REFIID riid, void** ppContainer) PURE;
    STDMETHOD(GetDesc)(D3DSURFACE_DESC* pDesc) PURE;
    STDMETHOD(LockRect)(D3DLOCKED_RECT* pLockedRect, CONST RECT* pRect, DWORD Flags) PURE;
    STDMETHOD(UnlockRect)() PURE;

protected:
    ~IDirect3DSurface8() {}
};

/* One level of a volume texture, built like IDirect3DSurface8 but locked with a box instead of a
   rectangle. */
struct IDirect3DVolume8 : public IUnknown
{
    STDMETHOD(GetDevice)(IDirect3DDevice8** ppDevice) PURE;
    STDMETHOD(SetPrivateData)(REFGUID refguid, CONST void* pData, DWORD SizeOfData,
                              DWORD Flags) PURE;
    STDMETHOD(GetPrivateData)(REFGUID refguid, void* pData, DWORD* pSizeOfData) PURE;
    STDMETHOD(FreePrivateData)(REFGUID refguid) PURE;
    STDMETHOD(GetContainer)(REFIID riid, void** ppContainer) PURE;
    STDMETHOD(GetDesc)(D3DVOLUME_DESC* pDesc) PURE;
    STDMETHOD(LockBox)(D3DLOCKED_BOX* pLockedVolume, CONST D3DBOX* pBox, DWORD Flags) PURE;
    STDMETHOD(UnlockBox)() PURE;

protected:
    ~IDirect3DVolume8() {}
};

/* ---- Flags of IDirect3D8 and CreateDevice ------------------------------------------------- */
#define D3DSPD_IUNKNOWN 0x00000001

#define D3DCURRENT_DISPLAY_MODE 0x00EFFFFF

/* Single bits to be joined with OR, but exactly one of the software, hardware and mixed vertex
   processing flags must be present. D3DCREATE_PUREDEVICE goes with the hardware one only. */
#define D3DCREATE_FPU_PRESERVE              0x00000002
#define D3DCREATE_MULTITHREADED             0x00000004
#define D3DCREATE_PUREDEVICE                0x00000010
#define D3DCREATE_SOFTWARE_VERTEXPROCESSING 0x00000020
#define D3DCREATE_HARDWARE_VERTEXPROCESSING 0x00000040
#define D3DCREATE_MIXED_VERTEXPROCESSING    0x00000080
#define D3DCREATE_DISABLE_DRIVER_MANAGEMENT 0x00000100

#define D3DADAPTER_DEFAULT 0

/* GetAdapterIdentifier flag: skip the (slow) driver certification check */
#define D3DENUM_NO_WHQL_LEVEL 0x00000002

/* ---- Result codes ------------------------------------------------------------------------- */
#define _FACD3D 0x876
/* Severity 1 sets the top bit, so FAILED holds for every code built here. D3DERR_DEVICELOST is
   2152, or 0x868, which gives 0x88760868. */
#define MAKE_D3DHRESULT(code) MAKE_HRESULT(1, _FACD3D, code)

#define D3D_OK S_OK

/* The codes about texture operations, arguments, filters and conflicting states are mainly answers
   of ValidateDevice, which tells whether the current stage setup can be drawn. */
#define D3DERR_WRONGTEXTUREFORMAT        MAKE_D3DHRESULT(2072)
#define D3DERR_UNSUPPORTEDCOLOROPERATION MAKE_D3DHRESULT(2073)
#define D3DERR_UNSUPPORTEDCOLORARG       MAKE_D3DHRESULT(2074)
#define D3DERR_UNSUPPORTEDALPHAOPERATION MAKE_D3DHRESULT(2075)
#define D3DERR_UNSUPPORTEDALPHAARG       MAKE_D3DHRESULT(2076)
#define D3DERR_TOOMANYOPERATIONS         MAKE_D3DHRESULT(2077)
#define D3DERR_CONFLICTINGTEXTUREFILTER  MAKE_D3DHRESULT(2078)
#define D3DERR_UNSUPPORTEDFACTORVALUE    MAKE_D3DHRESULT(2079)
#define D3DERR_CONFLICTINGRENDERSTATE    MAKE_D3DHRESULT(2081)
#define D3DERR_UNSUPPORTEDTEXTUREFILTER  MAKE_D3DHRESULT(2082)
#define D3DERR_CONFLICTINGTEXTUREPALETTE MAKE_D3DHRESULT(2086)
#define D3DERR_DRIVERINTERNALERROR       MAKE_D3DHRESULT(2087)
#define D3DERR_NOTFOUND                  MAKE_D3DHRESULT(2150)
#define D3DERR_MOREDATA                  MAKE_D3DHRESULT(2151)
#define D3DERR_DEVICELOST                MAKE_D3DHRESULT(2152)
#define D3DERR_DEVICENOTRESET            MAKE_D3DHRESULT(2153)
#define D3DERR_NOTAVAILABLE              MAKE_D3DHRESULT(2154)
/* The number lies outside the 2000 range of its neighbours: 380 is 0x17C, so the full code is
   0x8876017C. It is distinct from E_OUTOFMEMORY, which stands for system memory. */
#define D3DERR_OUTOFVIDEOMEMORY          MAKE_D3DHRESULT(380)
#define D3DERR_INVALIDDEVICE             MAKE_D3DHRESULT(2155)
#define D3DERR_INVALIDCALL               MAKE_D3DHRESULT(2156)
#define D3DERR_DRIVERINVALIDCALL         MAKE_D3DHRESULT(2157)

/* ---- Entry point -------------------------------------------------------------------------- */
/* Answers NULL when SDKVersion is not the one these declarations describe. */
QP_EXTERN_C QPLATAPI IDirect3D8* WINAPI Direct3DCreate8(UINT SDKVersion);

#endif

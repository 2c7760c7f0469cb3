// Our IDirect3D8 and IDirect3DDevice8: the adapter set they read, the device state that state
// blocks save and restore, and the device class whose methods live in device8*.cpp (creation,
// states, scenes and presentation, draw calls) and stateblock8.cpp.
#ifndef QP_DEVICE8_H
#define QP_DEVICE8_H

#include "d3d8_internal.h"
#include "fvf.h"
#include "resource8.h"

#include <platctl.h>

#include <bitset>
#include <cstdarg>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace qp
{
namespace d3d
{

// ---- Adapters -----------------------------------------------------------------------------------
// One list of adapters, shared by the Direct3D objects created while it was current and by
// their devices; a full-screen device changes its adapter's current mode here.
struct AdapterSet
{
    std::vector<platctl::D3DAdapterDesc> adapters;
    std::vector<D3DDISPLAYMODE>          current; // per adapter: the mode the display is in
};
std::shared_ptr<AdapterSet> CurrentAdapterSet(); // control_d3d8.cpp

// Answers of the IDirect3D8 checks, shared by IDirect3D8 and the device's own validation.
const platctl::D3DDeviceTypeDesc* FindDeviceType(const platctl::D3DAdapterDesc& adapter,
                                                 D3DDEVTYPE                     type);
bool    AdapterHasDisplayFormat(const platctl::D3DAdapterDesc& adapter, D3DFORMAT format);
HRESULT CheckDeviceTypeRule(const AdapterSet& set, UINT adapter, D3DDEVTYPE type, D3DFORMAT display,
                            D3DFORMAT backBuffer, BOOL windowed);
HRESULT CheckDeviceFormatRule(const AdapterSet& set, UINT adapter, D3DDEVTYPE type,
                              D3DFORMAT adapterFormat, DWORD usage, D3DRESOURCETYPE rtype,
                              D3DFORMAT format);
HRESULT CheckDepthStencilRule(const AdapterSet& set, UINT adapter, D3DDEVTYPE type,
                              D3DFORMAT adapterFormat, D3DFORMAT renderTarget,
                              D3DFORMAT depthStencil);

// ---- Trace helpers (ArgText and Answer: d3d8_internal.h) ----------------------------------------
// Symbolic names for the trace ("D3DRS_LIGHTING"); a number when the value has no name.
std::string RenderStateName(DWORD state);
std::string TextureStateName(DWORD type);
std::string TransformName(DWORD state);

// Control side of the bookkeeping (d3d8_internal.cpp), for control_d3d8.cpp.
void ResetBookkeeping(); // the trace (not the live objects; failures are the windowing book's)
void SetTrace(bool on);
std::vector<platctl::D3DCallRecord> TraceRecords();
void                                ClearTraceRecords();
// Every live device, for the device-loss switch (device8.cpp).
void          ForEachDevice(void (*fn)(class Device* device));
class Device* FindLiveDevice(IDirect3DDevice8* device); // null when it is not a live device

// ---- Method bodies the interfaces share ---------------------------------------------------------
// QueryInterface of an object that has one interface besides IUnknown.
template <class Interface>
HRESULT AnswerQuery(const char* method, Interface* self, REFIID own, REFIID riid, void** ppvObj)
{
    HRESULT hr = Injected(method);
    if (!hr)
    {
        if (!ppvObj)
            hr = E_POINTER;
        else if (IsEqualGUID(riid, IID_IUnknown) || IsEqualGUID(riid, own))
        {
            *ppvObj = self;
            self->AddRef();
        }
        else
        {
            *ppvObj = nullptr;
            hr = E_NOINTERFACE;
        }
    }
    else if (ppvObj)
        *ppvObj = nullptr;
    return Answer(method, hr, "%p", static_cast<void*>(ppvObj));
}

// The getters that copy one value out: the injected failure, the pointer check (and a refusal,
// such as a pure device's), the copy and the trace.
template <class T>
HRESULT AnswerCopy(const char* method, T* out, const T& value, bool refused = false)
{
    HRESULT hr = Injected(method);
    if (!hr && (refused || !out))
        hr = D3DERR_INVALIDCALL;
    if (!hr)
        *out = value;
    return Answer(method, hr, "%p", static_cast<void*>(out));
}

// ---- Device state -------------------------------------------------------------------------------
constexpr DWORD kMaxStages = 8;     // texture stages
constexpr DWORD kMaxStreams = 16;   // vertex streams
constexpr DWORD kMaxClipPlanes = 6; // user clip planes
constexpr DWORD kRenderStateCount = 256;
constexpr DWORD kStageStateCount = 32;
// Transform slots: the 256 world matrices, then view, projection and the 8 texture transforms.
constexpr DWORD kTransformView = 256;
constexpr DWORD kTransformProjection = 257;
constexpr DWORD kTransformTexture0 = 258;
constexpr DWORD kTransformCount = 266;
constexpr DWORD kVertexShaderConstants = 96;
constexpr DWORD kPixelShaderConstants = 8;

// The slot of a D3DTRANSFORMSTATETYPE, or -1 for a value that names no transform.
int TransformSlot(D3DTRANSFORMSTATETYPE state);
// True for the render states and stage states Direct3D 8 defines.
bool IsRenderState(DWORD state);
bool IsStageState(DWORD type);

struct LightSlot
{
    D3DLIGHT8 light;
    BOOL      enabled;
};

struct StreamBinding
{
    IDirect3DVertexBuffer8* buffer; // held with a binding reference
    UINT                    stride;
};

// Every state a state block can hold. The device keeps its current values in one; a state block
// keeps the values of its recorded states. Pointers hold binding references (AddBindingRef).
struct StateValues
{
    DWORD                      renderStates[kRenderStateCount]{};
    DWORD                      stageStates[kMaxStages][kStageStateCount]{};
    IDirect3DBaseTexture8*     textures[kMaxStages]{};
    D3DMATRIX                  transforms[kTransformCount]{};
    D3DVIEWPORT8               viewport{};
    D3DMATERIAL8               material{};
    std::map<DWORD, LightSlot> lights; // by light index: the lights that were ever set
    float                      clipPlanes[kMaxClipPlanes][4]{};
    DWORD                      vertexShader = 0; // an FVF code or a shader handle
    DWORD                      pixelShader = 0;
    StreamBinding              streams[kMaxStreams]{};
    IDirect3DIndexBuffer8*     indices = nullptr;
    UINT                       baseVertexIndex = 0;
    float                      vsConstants[kVertexShaderConstants][4]{};
    float                      psConstants[kPixelShaderConstants][4]{};
};

// Which states a state block holds.
struct StateMask
{
    std::bitset<kRenderStateCount> renderStates;
    std::bitset<kStageStateCount>  stageStates[kMaxStages];
    std::bitset<kMaxStages>        textures;
    std::bitset<kTransformCount>   transforms;
    std::bitset<kMaxClipPlanes>    clipPlanes;
    std::bitset<kMaxStreams>       streams;
    std::bitset<kVertexShaderConstants> vsConstants; // constant registers
    std::bitset<kPixelShaderConstants>  psConstants;
    bool                           viewport = false;
    bool                           material = false;
    bool                           vertexShader = false;
    bool                           pixelShader = false;
    bool                           indices = false;
    // Lights: SetLight records the light, LightEnable its switch; the predefined blocks take
    // every light that exists when they capture.
    std::map<DWORD, int> lights; // index -> kLightParams | kLightEnable
    bool                 allLights = false;
};
constexpr int kLightParams = 1;
constexpr int kLightEnable = 2;

// Direct3D 8's documented defaults.
void SetDefaultStates(StateValues& values, bool autoDepth, UINT width, UINT height);
// The lists of D3DSBT_PIXELSTATE and D3DSBT_VERTEXSTATE, and everything for D3DSBT_ALL.
void FillPredefinedMask(D3DSTATEBLOCKTYPE type, StateMask& mask);
// The light LightEnable gives an index that was never set.
D3DLIGHT8 DefaultLight();
// Sets a light's parameters, keeping its switch (off for a light that was never set).
void StoreLight(StateValues& values, DWORD index, const D3DLIGHT8& light);
// a x b, row vectors as Direct3D multiplies them.
D3DMATRIX MultiplyMatrices(const D3DMATRIX& a, const D3DMATRIX& b);

// Binding references of a StateValues: set one slot (takes the new, drops the old).
void BindTexture(StateValues& values, DWORD stage, IDirect3DBaseTexture8* texture);
void BindStream(StateValues& values, DWORD stream, IDirect3DVertexBuffer8* buffer, UINT stride);
void BindIndices(StateValues& values, IDirect3DIndexBuffer8* indices, UINT baseVertex);
void ReleaseBindings(StateValues& values);

class StateBlock
{
public:
    StateBlock();
    ~StateBlock();
    StateBlock(const StateBlock&) = delete;
    StateBlock& operator=(const StateBlock&) = delete;

    StateMask   mask;
    StateValues values; // only the masked entries mean something; the others hold no reference
};

// ---- The Direct3D object ------------------------------------------------------------------------
class Direct3D8;
// Creation answers; Direct3D8 owns the adapter set the device came from.
HRESULT CreateDeviceObject(Direct3D8* d3d, IDirect3D8* d3dInterface,
                           std::shared_ptr<AdapterSet> set, UINT adapter, D3DDEVTYPE type,
                           HWND focusWindow, DWORD behavior, D3DPRESENT_PARAMETERS* params,
                           IDirect3DDevice8** out);

// ---- The device ---------------------------------------------------------------------------------
class Device final : public IDirect3DDevice8
{
public:
    Device(IDirect3D8* d3d, std::shared_ptr<AdapterSet> set, UINT adapter, D3DDEVTYPE type,
           HWND focusWindow, DWORD behavior, const D3DCAPS8& caps);
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    // Builds the swap chain and depth buffer for validated parameters and sets every state to
    // its default. Used by CreateDevice and Reset.
    HRESULT BuildPresentation(const D3DPRESENT_PARAMETERS& params);

    // Device loss, from the control interface.
    enum class Loss
    {
        None,    // usable
        Lost,    // TestCooperativeLevel: D3DERR_DEVICELOST
        NotReset // the window is back: D3DERR_DEVICENOTRESET until Reset
    };
    void SetLoss(Loss loss) { m_loss = loss; }
    Loss loss() const { return m_loss; }
    bool IsLost() const { return m_loss != Loss::None; }

    // For the control interface's pixel queries: the displayed image (X8R8G8B8) and the
    // back buffers, read without going through the interface.
    const std::vector<DWORD>& FrontPixels() const { return m_front; }
    UINT                      FrontWidth() const { return m_frontWidth; }
    UINT                      FrontHeight() const { return m_frontHeight; }
    IDirect3DSurface8*        BackBufferSurface(UINT index) const
    {
        return index < m_backBuffers.size() ? m_backBuffers[index] : nullptr;
    }

    // ---- IUnknown -------------------------------------------------------------------------------
    STDMETHOD(QueryInterface)(REFIID riid, void** ppvObj) override;
    STDMETHOD_(ULONG, AddRef)() override;
    STDMETHOD_(ULONG, Release)() override;

    // ---- IDirect3DDevice8 (device8.cpp) ---------------------------------------------------------
    STDMETHOD(TestCooperativeLevel)() override;
    STDMETHOD_(UINT, GetAvailableTextureMem)() override;
    STDMETHOD(ResourceManagerDiscardBytes)(DWORD Bytes) override;
    STDMETHOD(GetDirect3D)(IDirect3D8** ppD3D8) override;
    STDMETHOD(GetDeviceCaps)(D3DCAPS8* pCaps) override;
    STDMETHOD(GetDisplayMode)(D3DDISPLAYMODE* pMode) override;
    STDMETHOD(GetCreationParameters)(D3DDEVICE_CREATION_PARAMETERS* pParameters) override;
    STDMETHOD(SetCursorProperties)
    (UINT XHotSpot, UINT YHotSpot, IDirect3DSurface8* pCursorBitmap) override;
    STDMETHOD_(void, SetCursorPosition)(UINT XScreenSpace, UINT YScreenSpace, DWORD Flags) override;
    STDMETHOD_(BOOL, ShowCursor)(BOOL bShow) override;
    STDMETHOD(CreateAdditionalSwapChain)
    (D3DPRESENT_PARAMETERS* pPresentationParameters, IDirect3DSwapChain8** pSwapChain) override;
    STDMETHOD(Reset)(D3DPRESENT_PARAMETERS* pPresentationParameters) override;
    STDMETHOD(GetRasterStatus)(D3DRASTER_STATUS* pRasterStatus) override;
    STDMETHOD_(void, SetGammaRamp)(DWORD Flags, CONST D3DGAMMARAMP* pRamp) override;
    STDMETHOD_(void, GetGammaRamp)(D3DGAMMARAMP* pRamp) override;
    STDMETHOD(CreateTexture)
    (UINT Width, UINT Height, UINT Levels, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
     IDirect3DTexture8** ppTexture) override;
    STDMETHOD(CreateVolumeTexture)
    (UINT Width, UINT Height, UINT Depth, UINT Levels, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
     IDirect3DVolumeTexture8** ppVolumeTexture) override;
    STDMETHOD(CreateCubeTexture)
    (UINT EdgeLength, UINT Levels, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
     IDirect3DCubeTexture8** ppCubeTexture) override;
    STDMETHOD(CreateVertexBuffer)
    (UINT Length, DWORD Usage, DWORD FVF, D3DPOOL Pool,
     IDirect3DVertexBuffer8** ppVertexBuffer) override;
    STDMETHOD(CreateIndexBuffer)
    (UINT Length, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
     IDirect3DIndexBuffer8** ppIndexBuffer) override;
    STDMETHOD(CreateRenderTarget)
    (UINT Width, UINT Height, D3DFORMAT Format, D3DMULTISAMPLE_TYPE MultiSample, BOOL Lockable,
     IDirect3DSurface8** ppSurface) override;
    STDMETHOD(CreateDepthStencilSurface)
    (UINT Width, UINT Height, D3DFORMAT Format, D3DMULTISAMPLE_TYPE MultiSample,
     IDirect3DSurface8** ppSurface) override;
    STDMETHOD(CreateImageSurface)
    (UINT Width, UINT Height, D3DFORMAT Format, IDirect3DSurface8** ppSurface) override;
    STDMETHOD(GetInfo)(DWORD DevInfoID, void* pDevInfoStruct, DWORD DevInfoStructSize) override;
    STDMETHOD(ValidateDevice)(DWORD* pNumPasses) override;

    // ---- Scenes, presentation and surfaces (device8_scene.cpp) ----------------------------------
    STDMETHOD(Present)
    (CONST RECT* pSourceRect, CONST RECT* pDestRect, HWND hDestWindowOverride,
     CONST RGNDATA* pDirtyRegion) override;
    STDMETHOD(GetBackBuffer)
    (UINT BackBuffer, D3DBACKBUFFER_TYPE Type, IDirect3DSurface8** ppBackBuffer) override;
    STDMETHOD(CopyRects)
    (IDirect3DSurface8* pSourceSurface, CONST RECT* pSourceRectsArray, UINT cRects,
     IDirect3DSurface8* pDestinationSurface, CONST POINT* pDestPointsArray) override;
    STDMETHOD(UpdateTexture)
    (IDirect3DBaseTexture8* pSourceTexture, IDirect3DBaseTexture8* pDestinationTexture) override;
    STDMETHOD(GetFrontBuffer)(IDirect3DSurface8* pDestSurface) override;
    STDMETHOD(SetRenderTarget)
    (IDirect3DSurface8* pRenderTarget, IDirect3DSurface8* pNewZStencil) override;
    STDMETHOD(GetRenderTarget)(IDirect3DSurface8** ppRenderTarget) override;
    STDMETHOD(GetDepthStencilSurface)(IDirect3DSurface8** ppZStencilSurface) override;
    STDMETHOD(BeginScene)() override;
    STDMETHOD(EndScene)() override;
    STDMETHOD(Clear)
    (DWORD Count, CONST D3DRECT* pRects, DWORD Flags, D3DCOLOR Color, float Z,
     DWORD Stencil) override;

    // ---- States (device8_state.cpp) -------------------------------------------------------------
    STDMETHOD(SetTransform)(D3DTRANSFORMSTATETYPE State, CONST D3DMATRIX* pMatrix) override;
    STDMETHOD(GetTransform)(D3DTRANSFORMSTATETYPE State, D3DMATRIX* pMatrix) override;
    STDMETHOD(MultiplyTransform)(D3DTRANSFORMSTATETYPE State, CONST D3DMATRIX* pMatrix) override;
    STDMETHOD(SetViewport)(CONST D3DVIEWPORT8* pViewport) override;
    STDMETHOD(GetViewport)(D3DVIEWPORT8* pViewport) override;
    STDMETHOD(SetMaterial)(CONST D3DMATERIAL8* pMaterial) override;
    STDMETHOD(GetMaterial)(D3DMATERIAL8* pMaterial) override;
    STDMETHOD(SetLight)(DWORD Index, CONST D3DLIGHT8* pLight) override;
    STDMETHOD(GetLight)(DWORD Index, D3DLIGHT8* pLight) override;
    STDMETHOD(LightEnable)(DWORD Index, BOOL Enable) override;
    STDMETHOD(GetLightEnable)(DWORD Index, BOOL* pEnable) override;
    STDMETHOD(SetClipPlane)(DWORD Index, CONST float* pPlane) override;
    STDMETHOD(GetClipPlane)(DWORD Index, float* pPlane) override;
    STDMETHOD(SetRenderState)(D3DRENDERSTATETYPE State, DWORD Value) override;
    STDMETHOD(GetRenderState)(D3DRENDERSTATETYPE State, DWORD* pValue) override;
    STDMETHOD(SetClipStatus)(CONST D3DCLIPSTATUS8* pClipStatus) override;
    STDMETHOD(GetClipStatus)(D3DCLIPSTATUS8* pClipStatus) override;
    STDMETHOD(GetTexture)(DWORD Stage, IDirect3DBaseTexture8** ppTexture) override;
    STDMETHOD(SetTexture)(DWORD Stage, IDirect3DBaseTexture8* pTexture) override;
    STDMETHOD(GetTextureStageState)
    (DWORD Stage, D3DTEXTURESTAGESTATETYPE Type, DWORD* pValue) override;
    STDMETHOD(SetTextureStageState)
    (DWORD Stage, D3DTEXTURESTAGESTATETYPE Type, DWORD Value) override;
    STDMETHOD(SetPaletteEntries)(UINT PaletteNumber, CONST PALETTEENTRY* pEntries) override;
    STDMETHOD(GetPaletteEntries)(UINT PaletteNumber, PALETTEENTRY* pEntries) override;
    STDMETHOD(SetCurrentTexturePalette)(UINT PaletteNumber) override;
    STDMETHOD(GetCurrentTexturePalette)(UINT* PaletteNumber) override;
    STDMETHOD(CreateVertexShader)
    (CONST DWORD* pDeclaration, CONST DWORD* pFunction, DWORD* pHandle, DWORD Usage) override;
    STDMETHOD(SetVertexShader)(DWORD Handle) override;
    STDMETHOD(GetVertexShader)(DWORD* pHandle) override;
    STDMETHOD(DeleteVertexShader)(DWORD Handle) override;
    STDMETHOD(SetVertexShaderConstant)
    (DWORD Register, CONST void* pConstantData, DWORD ConstantCount) override;
    STDMETHOD(GetVertexShaderConstant)
    (DWORD Register, void* pConstantData, DWORD ConstantCount) override;
    STDMETHOD(GetVertexShaderDeclaration)(DWORD Handle, void* pData, DWORD* pSizeOfData) override;
    STDMETHOD(GetVertexShaderFunction)(DWORD Handle, void* pData, DWORD* pSizeOfData) override;
    STDMETHOD(SetStreamSource)
    (UINT StreamNumber, IDirect3DVertexBuffer8* pStreamData, UINT Stride) override;
    STDMETHOD(GetStreamSource)
    (UINT StreamNumber, IDirect3DVertexBuffer8** ppStreamData, UINT* pStride) override;
    STDMETHOD(SetIndices)(IDirect3DIndexBuffer8* pIndexData, UINT BaseVertexIndex) override;
    STDMETHOD(GetIndices)(IDirect3DIndexBuffer8** ppIndexData, UINT* pBaseVertexIndex) override;
    STDMETHOD(CreatePixelShader)(CONST DWORD* pFunction, DWORD* pHandle) override;
    STDMETHOD(SetPixelShader)(DWORD Handle) override;
    STDMETHOD(GetPixelShader)(DWORD* pHandle) override;
    STDMETHOD(DeletePixelShader)(DWORD Handle) override;
    STDMETHOD(SetPixelShaderConstant)
    (DWORD Register, CONST void* pConstantData, DWORD ConstantCount) override;
    STDMETHOD(GetPixelShaderConstant)
    (DWORD Register, void* pConstantData, DWORD ConstantCount) override;
    STDMETHOD(GetPixelShaderFunction)(DWORD Handle, void* pData, DWORD* pSizeOfData) override;

    // ---- State blocks (stateblock8.cpp) ---------------------------------------------------------
    STDMETHOD(BeginStateBlock)() override;
    STDMETHOD(EndStateBlock)(DWORD* pToken) override;
    STDMETHOD(ApplyStateBlock)(DWORD Token) override;
    STDMETHOD(CaptureStateBlock)(DWORD Token) override;
    STDMETHOD(DeleteStateBlock)(DWORD Token) override;
    STDMETHOD(CreateStateBlock)(D3DSTATEBLOCKTYPE Type, DWORD* pToken) override;

    // ---- Draw calls (device8_draw.cpp) ----------------------------------------------------------
    STDMETHOD(DrawPrimitive)
    (D3DPRIMITIVETYPE PrimitiveType, UINT StartVertex, UINT PrimitiveCount) override;
    STDMETHOD(DrawIndexedPrimitive)
    (D3DPRIMITIVETYPE PrimitiveType, UINT minIndex, UINT NumVertices, UINT startIndex,
     UINT primCount) override;
    STDMETHOD(DrawPrimitiveUP)
    (D3DPRIMITIVETYPE PrimitiveType, UINT PrimitiveCount, CONST void* pVertexStreamZeroData,
     UINT VertexStreamZeroStride) override;
    STDMETHOD(DrawIndexedPrimitiveUP)
    (D3DPRIMITIVETYPE PrimitiveType, UINT MinVertexIndex, UINT NumVertexIndices,
     UINT PrimitiveCount, CONST void* pIndexData, D3DFORMAT IndexDataFormat,
     CONST void* pVertexStreamZeroData, UINT VertexStreamZeroStride) override;
    STDMETHOD(ProcessVertices)
    (UINT SrcStartIndex, UINT DestIndex, UINT VertexCount, IDirect3DVertexBuffer8* pDestBuffer,
     DWORD Flags) override;
    STDMETHOD(DrawRectPatch)
    (UINT Handle, CONST float* pNumSegs, CONST D3DRECTPATCH_INFO* pRectPatchInfo) override;
    STDMETHOD(DrawTriPatch)
    (UINT Handle, CONST float* pNumSegs, CONST D3DTRIPATCH_INFO* pTriPatchInfo) override;
    STDMETHOD(DeletePatch)(UINT Handle) override;

private:
    ~Device();

    friend HRESULT CreateDeviceObject(Direct3D8*, IDirect3D8*, std::shared_ptr<AdapterSet>, UINT,
                                      D3DDEVTYPE, HWND, DWORD, D3DPRESENT_PARAMETERS*,
                                      IDirect3DDevice8**);

    // Validates present parameters as CreateDevice and Reset do; may complete them (a windowed
    // back buffer of size 0 takes the window's client size, a back-buffer count of 0 means 1).
    HRESULT ValidatePresentation(D3DPRESENT_PARAMETERS& params) const;
    void    ReleasePresentation();
    void    TakeDisplayMode();
    void    GiveBackDisplayMode();
    bool    IsPure() const { return (m_behavior & D3DCREATE_PUREDEVICE) != 0; }
    bool    IsSoftwareProcessing() const;
    // Reset refuses while the application holds default-pool resources.
    bool ApplicationHoldsDefaultPool();

    // Where a setter writes: into the block being recorded, whose mask Recorded() answers, or
    // into the current state (Recorded() null).
    StateValues& Target() { return m_recording ? m_recording->values : m_state; }
    StateMask*   Recorded() { return m_recording ? &m_recording->mask : nullptr; }
    // Set/Get{Vertex,Pixel}ShaderConstant for either register file (device8_state.cpp).
    template <size_t N> using Registers = float (StateValues::*)[N][4];
    template <size_t N> using RecordedRegisters = std::bitset<N> StateMask::*;
    template <size_t N>
    HRESULT SetConstants(const char* method, Registers<N> registers,
                         RecordedRegisters<N> recordedRegisters, DWORD Register,
                         const void* pConstantData, DWORD ConstantCount);
    template <size_t N>
    HRESULT GetConstants(const char* method, Registers<N> registers, DWORD Register,
                         void* pConstantData, DWORD ConstantCount);

    // State setters without validation, tracing or recording (used by Set*, Apply and Reset).
    void ApplyValues(const StateMask& mask, const StateValues& from);
    void CaptureValues(const StateMask& mask, StateValues& into) const;
    void DeleteAllStateBlocks();
    void EnableLight(StateValues& values, DWORD index, BOOL enable) const;

    // Draw helpers (device8_draw.cpp).
    DWORD   CurrentFvf() const; // the vertex format of the current vertex shader, 0 if none
    HRESULT CheckDrawCommon(D3DPRIMITIVETYPE type, UINT primitives, UINT& vertexCount,
                            UINT& indexCount) const;
    void    Rasterise(D3DPRIMITIVETYPE type, UINT primitives, const BYTE* vertices, UINT stride,
                      UINT vertexCount, UINT firstVertex, const void* indices, UINT indexSize,
                      UINT indexCount, UINT startIndex, INT baseVertex);

    // Front buffer helpers (device8_scene.cpp).
    void UpdateFrontBuffer(const RECT* source, const RECT* dest);
    void ShowFrontBuffer(HWND window);

    // ---- Identity -------------------------------------------------------------------------------
    ULONG                       m_refs = 1;
    IDirect3D8*                 m_d3d; // holds one reference
    std::shared_ptr<AdapterSet> m_adapters;
    UINT                        m_adapter;
    D3DDEVTYPE                  m_type;
    HWND                        m_focusWindow;
    DWORD                       m_behavior;
    D3DCAPS8                    m_caps;
    Loss                        m_loss = Loss::None;

    // ---- Presentation ---------------------------------------------------------------------------
    D3DPRESENT_PARAMETERS           m_params{};
    std::vector<IDirect3DSurface8*> m_backBuffers;            // device-owned
    IDirect3DSurface8*              m_autoDepth = nullptr;    // device-owned
    IDirect3DSurface8*              m_renderTarget = nullptr; // binding reference
    IDirect3DSurface8*              m_depthStencil = nullptr; // binding reference
    std::vector<DWORD>              m_front;                  // X8R8G8B8, display size
    UINT                            m_frontWidth = 0;
    UINT                            m_frontHeight = 0;
    bool                            m_tookMode = false;
    bool                            m_inScene = false;
    D3DGAMMARAMP                    m_gamma{};
    BOOL                            m_cursorShown = FALSE;
    POINT                           m_cursorPos{};
    DWORD                           m_trianglesDrawn = 0;

    // ---- States ---------------------------------------------------------------------------------
    StateValues                               m_state;
    D3DCLIPSTATUS8                            m_clipStatus{};
    std::map<UINT, std::vector<PALETTEENTRY>> m_palettes;
    UINT                                      m_currentPalette = 0xFFFF;
    struct VertexShader
    {
        std::vector<DWORD> declaration;
        DWORD              fvf; // the equivalent vertex format
    };
    std::map<DWORD, VertexShader> m_vertexShaders; // by handle (odd numbers)
    DWORD                         m_nextShader = 1;

    // ---- State blocks ---------------------------------------------------------------------------
    std::map<DWORD, std::unique_ptr<StateBlock>> m_stateBlocks; // by token
    std::unique_ptr<StateBlock>                  m_recording;   // between Begin/EndStateBlock
    DWORD                                        m_nextToken = 1;

    // ---- Cached view of the state for the rasteriser --------------------------------------------
    std::vector<D3DLIGHT8>     m_enabledLights;
    bool                       m_lightsDirty = true;
    std::vector<SurfaceMemory> m_levelScratch[kMaxStages]; // texture levels of one draw
};

} // namespace d3d
} // namespace qp

#endif

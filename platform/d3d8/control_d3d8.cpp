// The Direct3D section of the control interface: the adapter list (by default the displays of
// the windowing layer or the built-in virtual adapter), failure injection, trace, device loss
// and the live-object count. ResetAll() reaches it through the reset hook registered here.
#include "device8.h"

#include "raster/raster.h"

#include "../win32/win32_internal.h"

#include <cstring>

namespace qp
{
namespace d3d
{

namespace
{
// Used for the built-in adapter and also for a real display whose windowing-layer name is empty.
const char kVirtualName[] = "Quarn Software Rasterizer";
const char kDriverName[] = "libqpd3d8.so";

// Colour formats our rasteriser renders into, and the ones it only samples.
const D3DFORMAT kRenderFormats[] = {D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8, D3DFMT_R5G6B5,
                                    D3DFMT_X1R5G5B5};
// The four render formats are all in this list too. DefaultDeviceType gives those four the
// render-target usage and leaves the other eight for sampling only.
const D3DFORMAT kTextureFormats[] = {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_R8G8B8,
                                     D3DFMT_R5G6B5,   D3DFMT_X1R5G5B5, D3DFMT_A1R5G5B5,
                                     D3DFMT_A4R4G4B4, D3DFMT_DXT1,     D3DFMT_DXT2,
                                     D3DFMT_DXT3,     D3DFMT_DXT4,     D3DFMT_DXT5};
// D3DFMT_D16_LOCKABLE is not in this table; DefaultDeviceType adds it by hand with the same
// entries.
const D3DFORMAT kDepthFormats[] = {D3DFMT_D16,   D3DFMT_D15S1,   D3DFMT_D24X8,
                                   D3DFMT_D24S8, D3DFMT_D24X4S4, D3DFMT_D32};
// The order matters to D3DVirtualAdapter, which lists its modes format by format in this sequence.
const D3DFORMAT kDisplayFormats[] = {D3DFMT_R5G6B5, D3DFMT_X1R5G5B5, D3DFMT_X8R8G8B8};

struct ModeSize
{
    UINT width;
    UINT height;
};
const ModeSize kVirtualSizes[] = {{320, 200},  {320, 240},  {400, 300},   {512, 384},
                                  {640, 400},  {640, 480},  {800, 600},   {1024, 768},
                                  {1152, 864}, {1280, 960}, {1280, 1024}, {1600, 1200}};
const UINT     kVirtualRates[] = {60, 75};

bool IsRenderFormat(D3DFORMAT f)
{
    // A linear search is enough for four entries. A format added to kRenderFormats gains texture,
    // surface and depth-match entries, but no back-buffer entry.
    for (D3DFORMAT r : kRenderFormats)
        if (r == f)
            return true;
    return false;
}

// The rules of one device type: what our rasteriser can do, for every display format.
platctl::D3DDeviceTypeDesc DefaultDeviceType(D3DDEVTYPE type)
{
    platctl::D3DDeviceTypeDesc d;
    d.type = type;
    d.caps = platctl::D3DDefaultCaps(type);
    // These three pairs use the display format itself as back buffer. The two pairs pushed after
    // the loop differ in their third field, false, which keeps the alpha variants to windowed use.
    for (D3DFORMAT f : kDisplayFormats)
        d.backBuffers.push_back({f, f, true, true});
    // Windowed, the alpha variant of the desktop format renders as well.
    d.backBuffers.push_back({D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8, false, true});
    d.backBuffers.push_back({D3DFMT_X1R5G5B5, D3DFMT_A1R5G5B5, false, true});

    for (D3DFORMAT f : kTextureFormats)
    {
        // For example, D3DFMT_X8R8G8B8 textures get DYNAMIC | RENDERTARGET and its surfaces
        // RENDERTARGET, while D3DFMT_DXT1 textures get DYNAMIC alone and its surfaces no usage.
        // D3DFMT_UNKNOWN in the first field ties the entry to no particular display format.
        DWORD rt = IsRenderFormat(f) ? D3DUSAGE_RENDERTARGET : 0;
        d.formats.push_back({D3DFMT_UNKNOWN, D3DRTYPE_TEXTURE, f, D3DUSAGE_DYNAMIC | rt});
        d.formats.push_back({D3DFMT_UNKNOWN, D3DRTYPE_SURFACE, f, rt});
    }
    for (D3DFORMAT f : kDepthFormats)
    {
        d.formats.push_back({D3DFMT_UNKNOWN, D3DRTYPE_SURFACE, f, D3DUSAGE_DEPTHSTENCIL});
        // Depth formats are matched with every render format, so colour and depth depths may be
        // mixed. With the lockable format below this makes 7 x 4 = 28 matches.
        for (D3DFORMAT rt : kRenderFormats)
            d.depthMatches.push_back({D3DFMT_UNKNOWN, rt, f});
    }
    d.formats.push_back(
        {D3DFMT_UNKNOWN, D3DRTYPE_SURFACE, D3DFMT_D16_LOCKABLE, D3DUSAGE_DEPTHSTENCIL});
    for (D3DFORMAT rt : kRenderFormats)
        d.depthMatches.push_back({D3DFMT_UNKNOWN, rt, D3DFMT_D16_LOCKABLE});
    // Vertex and index buffers share one set of usage flags, so a flag added here is reported for
    // all three buffer entries below.
    const DWORD bufferUsage = D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC | D3DUSAGE_SOFTWAREPROCESSING |
                              D3DUSAGE_DONOTCLIP | D3DUSAGE_POINTS;
    d.formats.push_back({D3DFMT_UNKNOWN, D3DRTYPE_VERTEXBUFFER, D3DFMT_VERTEXDATA, bufferUsage});
    d.formats.push_back({D3DFMT_UNKNOWN, D3DRTYPE_INDEXBUFFER, D3DFMT_INDEX16, bufferUsage});
    d.formats.push_back({D3DFMT_UNKNOWN, D3DRTYPE_INDEXBUFFER, D3DFMT_INDEX32, bufferUsage});
    return d;
}

// Taking the array by reference keeps its size in the type, so sizeof gives the whole field and
// not a pointer's size.
void SetText(char (&field)[MAX_DEVICE_IDENTIFIER_STRING], const std::string& text)
{
    // strncpy writes no terminator when the text fills the limit, so the last byte is set
    // separately. Longer text is cut and shorter text is padded with zeros.
    std::strncpy(field, text.c_str(), sizeof field - 1);
    field[sizeof field - 1] = '\0';
}

D3DADAPTER_IDENTIFIER8 MakeIdentifier(const std::string& description, DWORD index)
{
    D3DADAPTER_IDENTIFIER8 id;
    std::memset(&id, 0, sizeof id);
    SetText(id.Driver, kDriverName);
    SetText(id.Description, description);
    // The version is four 16-bit words packed from the top: 8 in bits 48 to 63, 1 in bits 32 to
    // 47, then 0 and 220. This reads as 8.1.0.220.
    id.DriverVersion.QuadPart = (LONGLONG(8) << 48) | (LONGLONG(1) << 32) | 220;
    id.VendorId = 0x5141; // "QA"
    id.DeviceId = 0x0008;
    id.SubSysId = 0;
    id.Revision = 1;
    // Only the last byte depends on the adapter, so adapters 0 to 255 get different identifiers,
    // and the same index gives the same one on each run.
    id.DeviceIdentifier =
        GUID{0x51756172, 0x6e34, 0x4444, {0x9a, 0x5e, 0x44, 0x33, 0x44, 0x38, 0x00, BYTE(index)}};
    id.WHQLLevel = 1;
    return id;
}

D3DFORMAT FormatOfBits(int bits)
{
    // Any depth other than 16 becomes the 32-bit format, so displays reporting 24 or 32 bits are
    // listed alike.
    return bits == 16 ? D3DFMT_R5G6B5 : D3DFMT_X8R8G8B8;
}

// One adapter per display of the windowing layer, with the display's own modes.
std::vector<platctl::D3DAdapterDesc> DisplayAdapters()
{
    std::vector<platctl::D3DAdapterDesc> list;
    int                                  count = qp::DisplayCount();
    for (int i = 0; i < count; ++i)
    {
        platctl::D3DAdapterDesc a;
        std::string             name = qp::DisplayName(i);
        a.identifier = MakeIdentifier(name.empty() ? kVirtualName : name, DWORD(i));
        for (const qp::DisplayMode& m : qp::DisplayModes(i))
        {
            // A mode without a positive size is dropped, because the cast to UINT would turn a
            // negative width into a huge one. A negative refresh rate is kept as 0 for the same
            // reason.
            if (m.width <= 0 || m.height <= 0)
                continue;
            a.modes.push_back({UINT(m.width), UINT(m.height),
                               UINT(m.refreshRate < 0 ? 0 : m.refreshRate),
                               FormatOfBits(m.bitsPerPixel)});
        }
        // The desktop mode falls back in steps: the reported mode if its size is positive, else
        // the last mode listed, else a fixed 1024 x 768.
        qp::DisplayMode d = qp::DisplayDesktopMode(i);
        if (d.width > 0 && d.height > 0)
            a.desktop = {UINT(d.width), UINT(d.height), UINT(d.refreshRate < 0 ? 0 : d.refreshRate),
                         FormatOfBits(d.bitsPerPixel)};
        else if (!a.modes.empty())
            a.desktop = a.modes.back();
        else
            a.desktop = {1024, 768, 60, D3DFMT_X8R8G8B8};
        // This must follow the choice of desktop, which it copies. It ensures that each adapter
        // has at least one mode, even when the display reported none.
        if (a.modes.empty())
            a.modes.push_back(a.desktop);
        a.devices.push_back(DefaultDeviceType(D3DDEVTYPE_HAL));
        a.devices.push_back(DefaultDeviceType(D3DDEVTYPE_REF));
        list.push_back(a);
    }
    return list;
}

// Builds a list that Direct3D objects can share. The adapters are copied, so later changes to the
// caller's vector have no effect here.
std::shared_ptr<AdapterSet> MakeSet(const std::vector<platctl::D3DAdapterDesc>& adapters)
{
    auto set = std::make_shared<AdapterSet>();
    set->adapters = adapters;
    for (size_t i = 0; i < set->adapters.size(); ++i)
    {
        platctl::D3DAdapterDesc& a = set->adapters[i];
        for (platctl::D3DDeviceTypeDesc& d : a.devices)
        {
            // The caps are stamped from the adapter's real place in the list, whatever the
            // supplier filled in. D3DDefaultCaps sets ordinal 0, for instance, so the second
            // adapter's devices are corrected to 1 here.
            d.caps.DeviceType = d.type;
            d.caps.AdapterOrdinal = UINT(i);
        }
        // current runs parallel to adapters: entry i is the mode adapter i is in, and it starts as
        // the desktop mode.
        set->current.push_back(a.desktop);
    }
    return set;
}

// When explicitList is true, set is filled: SetD3DAdapters writes both, and ResetD3DControls
// clears both. With the flag false, set is only a cache of the default list and may be null.
struct ControlState
{
    bool                        explicitList = false;
    std::shared_ptr<AdapterSet> set; // the list new Direct3D objects get
};

ControlState& Control()
{
    // A function-local static is built on first use, so it is ready even if a static object
    // elsewhere asks for it during start-up.
    static ControlState c;
    return c;
}

std::vector<platctl::D3DAdapterDesc> DefaultAdapters()
{
    std::vector<platctl::D3DAdapterDesc> list = DisplayAdapters();
    if (list.empty())
        list.push_back(platctl::D3DVirtualAdapter());
    return list;
}

void ResetD3DControls()
{
    ControlState& c = Control();
    c.explicitList = false;
    // This drops only the reference held here. An object that still shares the old list keeps it
    // alive, and the next CurrentAdapterSet builds a new one.
    c.set.reset();
    ResetBookkeeping();
}

// The global object's constructor registers the hook when the library is loaded, so no set-up call
// is needed.
struct HookRegistrar
{
    HookRegistrar() { qp::RegisterResetHook(&ResetD3DControls); }
    // The Direct3D library can be unloaded while the windowing library stays.
    ~HookRegistrar() { qp::UnregisterResetHook(&ResetD3DControls); }
} g_registrar;
} // namespace

namespace
{
// The displays a default list was made from, to see when they change.
bool SameDisplays(const std::vector<platctl::D3DAdapterDesc>& a,
                  const std::vector<platctl::D3DAdapterDesc>& b)
{
    // The lengths must agree first, since the loop indexes both lists with the same i. The mode
    // counts are likewise compared before the mode arrays, and empty arrays are skipped because
    // data() may then be null. D3DDISPLAYMODE is four 32-bit fields without padding, so memcmp
    // compares just their values. Caps are left out, so MakeSet's stamping does not count as a
    // change.
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::strcmp(a[i].identifier.Description, b[i].identifier.Description) != 0 ||
            a[i].modes.size() != b[i].modes.size() ||
            std::memcmp(&a[i].desktop, &b[i].desktop, sizeof a[i].desktop) != 0 ||
            (!a[i].modes.empty() && std::memcmp(a[i].modes.data(), b[i].modes.data(),
                                                a[i].modes.size() * sizeof(D3DDISPLAYMODE)) != 0))
            return false;
    return true;
}
} // namespace

std::shared_ptr<AdapterSet> CurrentAdapterSet()
{
    ControlState& c = Control();
    if (c.explicitList)
        return c.set;
    // The default list follows the displays. Objects share one list while the displays stay
    // the same, so they agree on the display mode a full-screen device has taken.
    std::vector<platctl::D3DAdapterDesc> now = DefaultAdapters();
    // A replacement list starts with every adapter in its desktop mode. Keeping the old list while
    // nothing has changed is what preserves the entries in current between calls.
    if (!c.set || !SameDisplays(c.set->adapters, now))
        c.set = MakeSet(now);
    return c.set;
}

} // namespace d3d
} // namespace qp

namespace platctl
{

D3DCAPS8 D3DDefaultCaps(D3DDEVTYPE type)
{
    D3DCAPS8 c;
    // Clearing first gives any field not assigned below a defined value of zero, which reports no
    // capability.
    std::memset(&c, 0, sizeof c);
    c.DeviceType = type;
    c.AdapterOrdinal = 0;
    c.Caps = D3DCAPS_READ_SCANLINE;
    c.Caps2 = D3DCAPS2_FULLSCREENGAMMA | D3DCAPS2_CANRENDERWINDOWED | D3DCAPS2_CANMANAGERESOURCE |
              D3DCAPS2_DYNAMICTEXTURES;
    c.Caps3 = 0;
    c.PresentationIntervals = D3DPRESENT_INTERVAL_ONE | D3DPRESENT_INTERVAL_IMMEDIATE;
    c.CursorCaps = D3DCURSORCAPS_COLOR;
    c.DevCaps = D3DDEVCAPS_EXECUTESYSTEMMEMORY | D3DDEVCAPS_EXECUTEVIDEOMEMORY |
                D3DDEVCAPS_TLVERTEXSYSTEMMEMORY | D3DDEVCAPS_TLVERTEXVIDEOMEMORY |
                D3DDEVCAPS_TEXTURESYSTEMMEMORY | D3DDEVCAPS_TEXTUREVIDEOMEMORY |
                D3DDEVCAPS_DRAWPRIMTLVERTEX | D3DDEVCAPS_CANRENDERAFTERFLIP |
                D3DDEVCAPS_DRAWPRIMITIVES2 | D3DDEVCAPS_DRAWPRIMITIVES2EX |
                D3DDEVCAPS_CANBLTSYSTONONLOCAL;
    // Only the HAL type reports hardware transform and rasterisation; the other caps are the same
    // for each type except DeviceType itself.
    if (type == D3DDEVTYPE_HAL)
        c.DevCaps |= D3DDEVCAPS_HWTRANSFORMANDLIGHT | D3DDEVCAPS_HWRASTERIZATION;
    c.PrimitiveMiscCaps = D3DPMISCCAPS_MASKZ | D3DPMISCCAPS_CULLNONE | D3DPMISCCAPS_CULLCW |
                          D3DPMISCCAPS_CULLCCW | D3DPMISCCAPS_COLORWRITEENABLE |
                          D3DPMISCCAPS_CLIPTLVERTS | D3DPMISCCAPS_BLENDOP | D3DPMISCCAPS_TSSARGTEMP;
    c.RasterCaps = D3DPRASTERCAPS_ZTEST | D3DPRASTERCAPS_FOGVERTEX | D3DPRASTERCAPS_FOGTABLE |
                   D3DPRASTERCAPS_FOGRANGE | D3DPRASTERCAPS_MIPMAPLODBIAS | D3DPRASTERCAPS_ZFOG |
                   D3DPRASTERCAPS_WFOG | D3DPRASTERCAPS_ZBIAS | D3DPRASTERCAPS_COLORPERSPECTIVE;
    const DWORD allCmp = D3DPCMPCAPS_NEVER | D3DPCMPCAPS_LESS | D3DPCMPCAPS_EQUAL |
                         D3DPCMPCAPS_LESSEQUAL | D3DPCMPCAPS_GREATER | D3DPCMPCAPS_NOTEQUAL |
                         D3DPCMPCAPS_GREATEREQUAL | D3DPCMPCAPS_ALWAYS;
    c.ZCmpCaps = allCmp;
    c.AlphaCmpCaps = allCmp;
    const DWORD blends = D3DPBLENDCAPS_ZERO | D3DPBLENDCAPS_ONE | D3DPBLENDCAPS_SRCCOLOR |
                         D3DPBLENDCAPS_INVSRCCOLOR | D3DPBLENDCAPS_SRCALPHA |
                         D3DPBLENDCAPS_INVSRCALPHA | D3DPBLENDCAPS_DESTALPHA |
                         D3DPBLENDCAPS_INVDESTALPHA | D3DPBLENDCAPS_DESTCOLOR |
                         D3DPBLENDCAPS_INVDESTCOLOR | D3DPBLENDCAPS_SRCALPHASAT |
                         D3DPBLENDCAPS_BOTHSRCALPHA | D3DPBLENDCAPS_BOTHINVSRCALPHA;
    c.SrcBlendCaps = blends;
    c.DestBlendCaps = blends;
    c.ShadeCaps = D3DPSHADECAPS_COLORGOURAUDRGB | D3DPSHADECAPS_SPECULARGOURAUDRGB |
                  D3DPSHADECAPS_ALPHAGOURAUDBLEND | D3DPSHADECAPS_FOGGOURAUD;
    // Neither POW2 nor SQUAREONLY is set, which tells an application that textures need not have
    // power-of-two sides or be square. Cube and volume maps are not reported, in line with their
    // zero filter caps below.
    c.TextureCaps = D3DPTEXTURECAPS_PERSPECTIVE | D3DPTEXTURECAPS_ALPHA | D3DPTEXTURECAPS_MIPMAP |
                    D3DPTEXTURECAPS_PROJECTED;
    c.TextureFilterCaps = D3DPTFILTERCAPS_MINFPOINT | D3DPTFILTERCAPS_MINFLINEAR |
                          D3DPTFILTERCAPS_MIPFPOINT | D3DPTFILTERCAPS_MIPFLINEAR |
                          D3DPTFILTERCAPS_MAGFPOINT | D3DPTFILTERCAPS_MAGFLINEAR;
    c.CubeTextureFilterCaps = 0;
    c.VolumeTextureFilterCaps = 0;
    c.TextureAddressCaps = D3DPTADDRESSCAPS_WRAP | D3DPTADDRESSCAPS_MIRROR |
                           D3DPTADDRESSCAPS_CLAMP | D3DPTADDRESSCAPS_BORDER |
                           D3DPTADDRESSCAPS_INDEPENDENTUV | D3DPTADDRESSCAPS_MIRRORONCE;
    c.VolumeTextureAddressCaps = 0;
    c.LineCaps = D3DLINECAPS_TEXTURE | D3DLINECAPS_ZTEST | D3DLINECAPS_BLEND |
                 D3DLINECAPS_ALPHACMP | D3DLINECAPS_FOG;
    c.MaxTextureWidth = 2048;
    c.MaxTextureHeight = 2048;
    c.MaxVolumeExtent = 0;
    c.MaxTextureRepeat = 8192;
    // Equal to the largest side, so a 2048 x 1 texture is within the limit and the ratio restricts
    // nothing further.
    c.MaxTextureAspectRatio = 2048;
    c.MaxAnisotropy = 1;
    c.MaxVertexW = 1e10f;
    c.GuardBandLeft = -8192.f;
    c.GuardBandTop = -8192.f;
    c.GuardBandRight = 8192.f;
    c.GuardBandBottom = 8192.f;
    c.ExtentsAdjust = 0.f;
    c.StencilCaps = D3DSTENCILCAPS_KEEP | D3DSTENCILCAPS_ZERO | D3DSTENCILCAPS_REPLACE |
                    D3DSTENCILCAPS_INCRSAT | D3DSTENCILCAPS_DECRSAT | D3DSTENCILCAPS_INVERT |
                    D3DSTENCILCAPS_INCR | D3DSTENCILCAPS_DECR;
    // The low 16 bits hold the number of texture-coordinate sets, here 8, and the flag adds a
    // point size per vertex.
    c.FVFCaps = 8 | D3DFVFCAPS_PSIZE;
    c.TextureOpCaps = D3DTEXOPCAPS_DISABLE | D3DTEXOPCAPS_SELECTARG1 | D3DTEXOPCAPS_SELECTARG2 |
                      D3DTEXOPCAPS_MODULATE | D3DTEXOPCAPS_MODULATE2X | D3DTEXOPCAPS_MODULATE4X |
                      D3DTEXOPCAPS_ADD | D3DTEXOPCAPS_ADDSIGNED | D3DTEXOPCAPS_ADDSIGNED2X |
                      D3DTEXOPCAPS_SUBTRACT | D3DTEXOPCAPS_ADDSMOOTH |
                      D3DTEXOPCAPS_BLENDDIFFUSEALPHA | D3DTEXOPCAPS_BLENDTEXTUREALPHA |
                      D3DTEXOPCAPS_BLENDFACTORALPHA | D3DTEXOPCAPS_BLENDTEXTUREALPHAPM |
                      D3DTEXOPCAPS_BLENDCURRENTALPHA | D3DTEXOPCAPS_MODULATEALPHA_ADDCOLOR |
                      D3DTEXOPCAPS_MODULATECOLOR_ADDALPHA | D3DTEXOPCAPS_MODULATEINVALPHA_ADDCOLOR |
                      D3DTEXOPCAPS_MODULATEINVCOLOR_ADDALPHA | D3DTEXOPCAPS_DOTPRODUCT3 |
                      D3DTEXOPCAPS_MULTIPLYADD | D3DTEXOPCAPS_LERP;
    c.MaxTextureBlendStages = 8;
    c.MaxSimultaneousTextures = 8;
    c.VertexProcessingCaps = D3DVTXPCAPS_TEXGEN | D3DVTXPCAPS_MATERIALSOURCE7 |
                             D3DVTXPCAPS_DIRECTIONALLIGHTS | D3DVTXPCAPS_POSITIONALLIGHTS |
                             D3DVTXPCAPS_LOCALVIEWER;
    c.MaxActiveLights = 8;
    c.MaxUserClipPlanes = 0; // the rasteriser clips to the view volume only
    c.MaxVertexBlendMatrices = 1;
    c.MaxVertexBlendMatrixIndex = 0;
    c.MaxPointSize = 64.f;
    c.MaxPrimitiveCount = 0x000FFFFF;
    c.MaxVertexIndex = 0x00FFFFFF;
    c.MaxStreams = qp::d3d::kMaxStreams;
    c.MaxStreamStride = 255;
    // Version 0 for both shader kinds tells applications to use the fixed-function pipeline.
    c.VertexShaderVersion = 0;
    c.MaxVertexShaderConst = 0;
    c.PixelShaderVersion = 0;
    c.MaxPixelShaderValue = 0.f;
    return c;
}

D3DAdapterDesc D3DVirtualAdapter()
{
    D3DAdapterDesc a;
    a.identifier = qp::d3d::MakeIdentifier(qp::d3d::kVirtualName, 0);
    // Three formats, twelve sizes and two rates give 72 modes, with the rate changing fastest and
    // the format slowest.
    for (D3DFORMAT f : qp::d3d::kDisplayFormats)
        for (const qp::d3d::ModeSize& s : qp::d3d::kVirtualSizes)
            for (UINT rate : qp::d3d::kVirtualRates)
                a.modes.push_back({s.width, s.height, rate, f});
    // The desktop is itself one of the modes above: format 2, size 7 and rate 0 give entry 2 x 24
    // + 7 x 2 + 0 = 62.
    a.desktop = {1024, 768, 60, D3DFMT_X8R8G8B8};
    a.devices.push_back(qp::d3d::DefaultDeviceType(D3DDEVTYPE_HAL));
    a.devices.push_back(qp::d3d::DefaultDeviceType(D3DDEVTYPE_REF));
    return a;
}

void SetD3DAdapters(const std::vector<D3DAdapterDesc>& adapters)
{
    qp::d3d::ControlState& c = qp::d3d::Control();
    // From here on the displays are no longer consulted; the given list stays in force until the
    // reset hook runs or another list is set.
    c.explicitList = true;
    c.set = qp::d3d::MakeSet(adapters);
}

std::vector<D3DAdapterDesc> D3DAdapters()
{
    // Returns a copy, so changing it does nothing until it is passed to SetD3DAdapters. Without an
    // explicit list, the call also looks at the displays again.
    return qp::d3d::CurrentAdapterSet()->adapters;
}

void SetD3DTrace(bool on)
{
    qp::d3d::SetTrace(on);
}

std::vector<D3DCallRecord> D3DTrace()
{
    return qp::d3d::TraceRecords();
}

void ClearD3DTrace()
{
    qp::d3d::ClearTraceRecords();
}

void SetD3DSkipRaster(bool skip)
{
    qp::d3d::SetRasterSkipped(skip);
}

void LoseDevice()
{
    // Applies to each live device whatever its present state, so one that was waiting for a reset
    // becomes lost again.
    qp::d3d::ForEachDevice([](qp::d3d::Device* d) { d->SetLoss(qp::d3d::Device::Loss::Lost); });
}

void RestoreDevice()
{
    qp::d3d::ForEachDevice(
        [](qp::d3d::Device* d)
        {
            // A lost device moves on to NotReset and not straight to working order, as in Direct3D
            // 8, where the application must still call Reset. Devices in other states are left
            // alone.
            if (d->loss() == qp::d3d::Device::Loss::Lost)
                d->SetLoss(qp::d3d::Device::Loss::NotReset);
        });
}

int LiveD3DObjects()
{
    return qp::d3d::LiveObjects();
}

bool D3DReadFrontBuffer(IDirect3DDevice8* device, std::vector<DWORD>& pixels, UINT& width,
                        UINT& height)
{
    // The pointer is looked up among the live devices before use. When it is not found, the result
    // is false and the output arguments stay unchanged.
    qp::d3d::Device* d = qp::d3d::FindLiveDevice(device);
    if (!d)
        return false;
    width = d->FrontWidth();
    height = d->FrontHeight();
    pixels = d->FrontPixels();
    for (DWORD& p : pixels)
        p |= 0xFF000000u; // the display has no alpha
    return true;
}

bool D3DReadBackBuffer(IDirect3DDevice8* device, UINT index, std::vector<DWORD>& pixels,
                       UINT& width, UINT& height)
{
    qp::d3d::Device*       d = qp::d3d::FindLiveDevice(device);
    qp::d3d::SurfaceMemory m{};
    // The device is tested first, since the surface is fetched through it. On failure no output
    // has been written yet.
    if (!d || !qp::d3d::GetSurfaceMemory(d->BackBufferSurface(index), m))
        return false;
    width = m.width;
    height = m.height;
    // Widening to size_t before multiplying keeps the product from wrapping at 32 bits. The result
    // is packed row by row without padding: at width 640, pixel (3, 2) is entry 2 x 640 + 3 =
    // 1283. Unlike the front-buffer reader, this one leaves alpha as ReadPixel returns it.
    pixels.resize(size_t(width) * height);
    for (UINT y = 0; y < height; ++y)
        for (UINT x = 0; x < width; ++x)
            pixels[size_t(y) * width + x] = qp::raster::ReadPixel(m, x, y);
    return true;
}

} // namespace platctl

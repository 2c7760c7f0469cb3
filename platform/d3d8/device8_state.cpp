// IDirect3DDevice8, part two: every state the device keeps. The tables below hold Direct3D 8's
// render and texture stage states with their documented defaults and the predefined state
// block each belongs to; the setters validate, record into a state block being recorded or
// change the current state, and the getters answer it (not on a pure device).
#include "device8.h"

#include <cmath>
#include <cstring>

namespace qp
{
namespace d3d
{

namespace
{
// Groups of the predefined state blocks.
constexpr unsigned char P = 1; // D3DSBT_PIXELSTATE
constexpr unsigned char V = 2; // D3DSBT_VERTEXSTATE

// Render states are stored as DWORDs, so a state that holds a float is kept as the float's bit
// pattern. The plain 0 used for D3DRS_FOGSTART therefore also reads as 0.0f.
constexpr DWORD kOne = 0x3F800000;       // 1.0f
constexpr DWORD kSixtyFour = 0x42800000; // 64.0f

// One row feeds everything this code knows about a render state: whether it exists, its name in
// the trace, its default and its place in the predefined blocks. The state number must stay below
// kRenderStateCount, because Lookup and SetDefaultStates index their arrays with it unchecked.
struct RenderStateInfo
{
    DWORD         state;
    const char*   name;
    DWORD         value; // default (D3DRS_ZENABLE: with an automatic depth buffer)
    // A mask of P and V. A state with 0 here, such as D3DRS_ZVISIBLE, enters a predefined block
    // only for D3DSBT_ALL, since FillPredefinedMask takes every row for that type without looking
    // at the groups.
    unsigned char groups;
};

// The order of rows does not matter, but each state should appear once: with a duplicate,
// FindRenderState would take the name from the first row while SetDefaultStates would leave the
// default of the last.
const RenderStateInfo kRenderStates[] = {
    {D3DRS_ZENABLE, "D3DRS_ZENABLE", D3DZB_TRUE, P},
    {D3DRS_FILLMODE, "D3DRS_FILLMODE", D3DFILL_SOLID, P},
    // Shading is on both lists: it decides how vertex colours are carried across the pixels.
    {D3DRS_SHADEMODE, "D3DRS_SHADEMODE", D3DSHADE_GOURAUD, P | V},
    {D3DRS_LINEPATTERN, "D3DRS_LINEPATTERN", 0, P},
    {D3DRS_ZWRITEENABLE, "D3DRS_ZWRITEENABLE", TRUE, P},
    {D3DRS_ALPHATESTENABLE, "D3DRS_ALPHATESTENABLE", FALSE, P},
    {D3DRS_LASTPIXEL, "D3DRS_LASTPIXEL", TRUE, P},
    {D3DRS_SRCBLEND, "D3DRS_SRCBLEND", D3DBLEND_ONE, P},
    {D3DRS_DESTBLEND, "D3DRS_DESTBLEND", D3DBLEND_ZERO, P},
    {D3DRS_CULLMODE, "D3DRS_CULLMODE", D3DCULL_CCW, V},
    {D3DRS_ZFUNC, "D3DRS_ZFUNC", D3DCMP_LESSEQUAL, P},
    {D3DRS_ALPHAREF, "D3DRS_ALPHAREF", 0, P},
    {D3DRS_ALPHAFUNC, "D3DRS_ALPHAFUNC", D3DCMP_ALWAYS, P},
    {D3DRS_DITHERENABLE, "D3DRS_DITHERENABLE", FALSE, P},
    {D3DRS_ALPHABLENDENABLE, "D3DRS_ALPHABLENDENABLE", FALSE, P},
    {D3DRS_FOGENABLE, "D3DRS_FOGENABLE", FALSE, V},
    {D3DRS_SPECULARENABLE, "D3DRS_SPECULARENABLE", FALSE, V},
    {D3DRS_ZVISIBLE, "D3DRS_ZVISIBLE", 0, 0},
    {D3DRS_FOGCOLOR, "D3DRS_FOGCOLOR", 0, V},
    {D3DRS_FOGTABLEMODE, "D3DRS_FOGTABLEMODE", D3DFOG_NONE, V},
    {D3DRS_FOGSTART, "D3DRS_FOGSTART", 0, P | V},
    {D3DRS_FOGEND, "D3DRS_FOGEND", kOne, P | V},
    {D3DRS_FOGDENSITY, "D3DRS_FOGDENSITY", kOne, P | V},
    {D3DRS_EDGEANTIALIAS, "D3DRS_EDGEANTIALIAS", FALSE, P},
    {D3DRS_ZBIAS, "D3DRS_ZBIAS", 0, P},
    {D3DRS_RANGEFOGENABLE, "D3DRS_RANGEFOGENABLE", FALSE, V},
    {D3DRS_STENCILENABLE, "D3DRS_STENCILENABLE", FALSE, P},
    {D3DRS_STENCILFAIL, "D3DRS_STENCILFAIL", D3DSTENCILOP_KEEP, P},
    {D3DRS_STENCILZFAIL, "D3DRS_STENCILZFAIL", D3DSTENCILOP_KEEP, P},
    {D3DRS_STENCILPASS, "D3DRS_STENCILPASS", D3DSTENCILOP_KEEP, P},
    {D3DRS_STENCILFUNC, "D3DRS_STENCILFUNC", D3DCMP_ALWAYS, P},
    {D3DRS_STENCILREF, "D3DRS_STENCILREF", 0, P},
    {D3DRS_STENCILMASK, "D3DRS_STENCILMASK", 0xFFFFFFFF, P},
    {D3DRS_STENCILWRITEMASK, "D3DRS_STENCILWRITEMASK", 0xFFFFFFFF, P},
    {D3DRS_TEXTUREFACTOR, "D3DRS_TEXTUREFACTOR", 0xFFFFFFFF, P},
    {D3DRS_WRAP0, "D3DRS_WRAP0", 0, P},
    {D3DRS_WRAP1, "D3DRS_WRAP1", 0, P},
    {D3DRS_WRAP2, "D3DRS_WRAP2", 0, P},
    {D3DRS_WRAP3, "D3DRS_WRAP3", 0, P},
    {D3DRS_WRAP4, "D3DRS_WRAP4", 0, P},
    {D3DRS_WRAP5, "D3DRS_WRAP5", 0, P},
    {D3DRS_WRAP6, "D3DRS_WRAP6", 0, P},
    {D3DRS_WRAP7, "D3DRS_WRAP7", 0, P},
    {D3DRS_CLIPPING, "D3DRS_CLIPPING", TRUE, V},
    {D3DRS_LIGHTING, "D3DRS_LIGHTING", TRUE, V},
    {D3DRS_AMBIENT, "D3DRS_AMBIENT", 0, V},
    {D3DRS_FOGVERTEXMODE, "D3DRS_FOGVERTEXMODE", D3DFOG_NONE, V},
    {D3DRS_COLORVERTEX, "D3DRS_COLORVERTEX", TRUE, V},
    {D3DRS_LOCALVIEWER, "D3DRS_LOCALVIEWER", TRUE, V},
    {D3DRS_NORMALIZENORMALS, "D3DRS_NORMALIZENORMALS", FALSE, V},
    {D3DRS_DIFFUSEMATERIALSOURCE, "D3DRS_DIFFUSEMATERIALSOURCE", D3DMCS_COLOR1, V},
    {D3DRS_SPECULARMATERIALSOURCE, "D3DRS_SPECULARMATERIALSOURCE", D3DMCS_COLOR2, V},
    {D3DRS_AMBIENTMATERIALSOURCE, "D3DRS_AMBIENTMATERIALSOURCE", D3DMCS_MATERIAL, V},
    {D3DRS_EMISSIVEMATERIALSOURCE, "D3DRS_EMISSIVEMATERIALSOURCE", D3DMCS_MATERIAL, V},
    {D3DRS_VERTEXBLEND, "D3DRS_VERTEXBLEND", D3DVBF_DISABLE, V},
    {D3DRS_CLIPPLANEENABLE, "D3DRS_CLIPPLANEENABLE", 0, V},
    {D3DRS_SOFTWAREVERTEXPROCESSING, "D3DRS_SOFTWAREVERTEXPROCESSING", FALSE, V},
    {D3DRS_POINTSIZE, "D3DRS_POINTSIZE", kOne, V},
    // 1.0f, as Direct3D 8 documents it: smaller points would drop out between pixel centres,
    // so a game that wants them (particles scaled by distance) lowers the minimum itself.
    {D3DRS_POINTSIZE_MIN, "D3DRS_POINTSIZE_MIN", kOne, V},
    {D3DRS_POINTSPRITEENABLE, "D3DRS_POINTSPRITEENABLE", FALSE, V},
    {D3DRS_POINTSCALEENABLE, "D3DRS_POINTSCALEENABLE", FALSE, V},
    {D3DRS_POINTSCALE_A, "D3DRS_POINTSCALE_A", kOne, V},
    {D3DRS_POINTSCALE_B, "D3DRS_POINTSCALE_B", 0, V},
    {D3DRS_POINTSCALE_C, "D3DRS_POINTSCALE_C", 0, V},
    {D3DRS_MULTISAMPLEANTIALIAS, "D3DRS_MULTISAMPLEANTIALIAS", TRUE, V},
    {D3DRS_MULTISAMPLEMASK, "D3DRS_MULTISAMPLEMASK", 0xFFFFFFFF, V},
    {D3DRS_PATCHEDGESTYLE, "D3DRS_PATCHEDGESTYLE", D3DPATCHEDGE_DISCRETE, V},
    {D3DRS_PATCHSEGMENTS, "D3DRS_PATCHSEGMENTS", kOne, V},
    {D3DRS_DEBUGMONITORTOKEN, "D3DRS_DEBUGMONITORTOKEN", D3DDMT_ENABLE, 0},
    {D3DRS_POINTSIZE_MAX, "D3DRS_POINTSIZE_MAX", kSixtyFour, V},
    {D3DRS_INDEXEDVERTEXBLENDENABLE, "D3DRS_INDEXEDVERTEXBLENDENABLE", FALSE, V},
    {D3DRS_COLORWRITEENABLE, "D3DRS_COLORWRITEENABLE", 0x0000000F, P},
    {D3DRS_TWEENFACTOR, "D3DRS_TWEENFACTOR", 0, V},
    {D3DRS_BLENDOP, "D3DRS_BLENDOP", D3DBLENDOP_ADD, P},
    {D3DRS_POSITIONORDER, "D3DRS_POSITIONORDER", D3DORDER_CUBIC, V},
    {D3DRS_NORMALORDER, "D3DRS_NORMALORDER", D3DORDER_LINEAR, V},
};

// The stage counterpart of RenderStateInfo. It needs two defaults because stage 0 starts out
// active while the later stages start disabled. The type must stay below kStageStateCount, as it
// is used unchecked as an array index.
struct StageStateInfo
{
    DWORD         type;
    const char*   name;
    DWORD         stage0; // default on stage 0
    DWORD         others; // default on stages 1..7 (D3DTSS_TEXCOORDINDEX: the stage number)
    unsigned char groups;
};

// The zeroes for D3DTSS_TEXCOORDINDEX are only placeholders: its default differs on every stage,
// so SetDefaultStates writes the stage number over them after it has applied this table.
const StageStateInfo kStageStates[] = {
    {D3DTSS_COLOROP, "D3DTSS_COLOROP", D3DTOP_MODULATE, D3DTOP_DISABLE, P},
    {D3DTSS_COLORARG1, "D3DTSS_COLORARG1", D3DTA_TEXTURE, D3DTA_TEXTURE, P},
    {D3DTSS_COLORARG2, "D3DTSS_COLORARG2", D3DTA_CURRENT, D3DTA_CURRENT, P},
    {D3DTSS_ALPHAOP, "D3DTSS_ALPHAOP", D3DTOP_SELECTARG1, D3DTOP_DISABLE, P},
    {D3DTSS_ALPHAARG1, "D3DTSS_ALPHAARG1", D3DTA_TEXTURE, D3DTA_TEXTURE, P},
    {D3DTSS_ALPHAARG2, "D3DTSS_ALPHAARG2", D3DTA_CURRENT, D3DTA_CURRENT, P},
    {D3DTSS_BUMPENVMAT00, "D3DTSS_BUMPENVMAT00", 0, 0, P},
    {D3DTSS_BUMPENVMAT01, "D3DTSS_BUMPENVMAT01", 0, 0, P},
    {D3DTSS_BUMPENVMAT10, "D3DTSS_BUMPENVMAT10", 0, 0, P},
    {D3DTSS_BUMPENVMAT11, "D3DTSS_BUMPENVMAT11", 0, 0, P},
    {D3DTSS_TEXCOORDINDEX, "D3DTSS_TEXCOORDINDEX", 0, 0, P | V},
    {D3DTSS_ADDRESSU, "D3DTSS_ADDRESSU", D3DTADDRESS_WRAP, D3DTADDRESS_WRAP, P},
    {D3DTSS_ADDRESSV, "D3DTSS_ADDRESSV", D3DTADDRESS_WRAP, D3DTADDRESS_WRAP, P},
    {D3DTSS_BORDERCOLOR, "D3DTSS_BORDERCOLOR", 0, 0, P},
    {D3DTSS_MAGFILTER, "D3DTSS_MAGFILTER", D3DTEXF_POINT, D3DTEXF_POINT, P},
    {D3DTSS_MINFILTER, "D3DTSS_MINFILTER", D3DTEXF_POINT, D3DTEXF_POINT, P},
    {D3DTSS_MIPFILTER, "D3DTSS_MIPFILTER", D3DTEXF_NONE, D3DTEXF_NONE, P},
    {D3DTSS_MIPMAPLODBIAS, "D3DTSS_MIPMAPLODBIAS", 0, 0, P},
    {D3DTSS_MAXMIPLEVEL, "D3DTSS_MAXMIPLEVEL", 0, 0, P},
    {D3DTSS_MAXANISOTROPY, "D3DTSS_MAXANISOTROPY", 1, 1, P},
    {D3DTSS_BUMPENVLSCALE, "D3DTSS_BUMPENVLSCALE", 0, 0, P},
    {D3DTSS_BUMPENVLOFFSET, "D3DTSS_BUMPENVLOFFSET", 0, 0, P},
    {D3DTSS_TEXTURETRANSFORMFLAGS, "D3DTSS_TEXTURETRANSFORMFLAGS", D3DTTFF_DISABLE, D3DTTFF_DISABLE,
     P | V},
    {D3DTSS_ADDRESSW, "D3DTSS_ADDRESSW", D3DTADDRESS_WRAP, D3DTADDRESS_WRAP, P},
    {D3DTSS_COLORARG0, "D3DTSS_COLORARG0", D3DTA_CURRENT, D3DTA_CURRENT, P},
    {D3DTSS_ALPHAARG0, "D3DTSS_ALPHAARG0", D3DTA_CURRENT, D3DTA_CURRENT, P},
    {D3DTSS_RESULTARG, "D3DTSS_RESULTARG", D3DTA_CURRENT, D3DTA_CURRENT, P},
};

// A linear scan that ends in null for an unknown number. RenderStateName uses it for trace text;
// the setters and getters check validity through kLookup, which costs one array read.
const RenderStateInfo* FindRenderState(DWORD state)
{
    for (const RenderStateInfo& r : kRenderStates)
        if (r.state == state)
            return &r;
    return nullptr;
}

const StageStateInfo* FindStageState(DWORD type)
{
    for (const StageStateInfo& s : kStageStates)
        if (s.type == type)
            return &s;
    return nullptr;
}

// Which render states and stage states exist, looked up on every set and get.
struct Lookup
{
    // Both arrays start out all false, so numbers that fall in the gaps between the defined states
    // stay unknown even though they are below the array size.
    bool renderStates[kRenderStateCount] = {};
    bool stageStates[kStageStateCount] = {};
    Lookup()
    {
        for (const RenderStateInfo& r : kRenderStates)
            renderStates[r.state] = true;
        for (const StageStateInfo& s : kStageStates)
            stageStates[s.type] = true;
    }
};
// Filled during static initialisation from the two tables above, which are constant data and so
// ready by then. Code that asks from a static initialiser in another source file may run earlier
// and would find every state unknown.
const Lookup kLookup;

// All-zero bytes are 0.0f in each of the sixteen elements, so only the diagonal has to be written
// after the clear.
D3DMATRIX Identity()
{
    D3DMATRIX m;
    std::memset(&m, 0, sizeof m);
    m._11 = m._22 = m._33 = m._44 = 1.f;
    return m;
}

// False for NaN as well as for both infinities. The NaN case matters because comparisons with NaN
// are false, so a test such as v < 0 || v > 1 would let one through on its own.
bool Finite(float f)
{
    return std::isfinite(f);
}

// The checks SetLight makes before it takes a light.
bool LightValid(const D3DLIGHT8& l)
{
    if (l.Type != D3DLIGHT_POINT && l.Type != D3DLIGHT_SPOT && l.Type != D3DLIGHT_DIRECTIONAL)
        return false;
    // All 25 floats are checked whatever the type, so a directional light with a NaN in Range is
    // refused even though that type makes no use of a range.
    const float values[] = {
        l.Diffuse.r,    l.Diffuse.g,    l.Diffuse.b,    l.Diffuse.a,  l.Specular.r,
        l.Specular.g,   l.Specular.b,   l.Specular.a,   l.Ambient.r,  l.Ambient.g,
        l.Ambient.b,    l.Ambient.a,    l.Position.x,   l.Position.y, l.Position.z,
        l.Direction.x,  l.Direction.y,  l.Direction.z,  l.Range,      l.Falloff,
        l.Attenuation0, l.Attenuation1, l.Attenuation2, l.Theta,      l.Phi};
    for (float v : values)
        if (!Finite(v))
            return false;
    // Range and attenuation apply only to lights that have a position. A directional light may
    // carry a negative Range and still be accepted, as long as the number is finite.
    if (l.Type != D3DLIGHT_DIRECTIONAL)
    {
        // The square root of the largest float, about 1.84e19. Up to this limit the square of the
        // range still fits in a float.
        const float maxRange = std::sqrt(3.402823466e+38f);
        if (l.Range < 0.f || l.Range > maxRange)
            return false;
        if (l.Attenuation0 < 0.f || l.Attenuation1 < 0.f || l.Attenuation2 < 0.f)
            return false;
    }
    // Spot and directional lights need a direction, a point light does not. The length is not
    // checked or normalised: (0, 0, 2) is accepted and stored as it came.
    if (l.Type != D3DLIGHT_POINT && l.Direction.x == 0.f && l.Direction.y == 0.f &&
        l.Direction.z == 0.f)
        return false;
    if (l.Type == D3DLIGHT_SPOT)
    {
        const float pi = 3.14159265358979f;
        // Theta, the inner cone, must fit inside Phi, the outer one. Bounding Phi by pi therefore
        // bounds Theta too: Phi 1.0 with Theta 1.2 is refused, equal angles pass. The constant is
        // rounded to float, so a caller who passes pi as a float compares equal and is accepted.
        if (l.Phi < 0.f || l.Phi > pi || l.Theta < 0.f || l.Theta > l.Phi)
            return false;
    }
    return true;
}

std::string MatrixText(const D3DMATRIX* m)
{
    // The setters build their trace text after refusing a null matrix as well, so null has to be
    // printable here.
    if (!m)
        return "null";
    return ArgText("[%g %g %g %g | %g %g %g %g | %g %g %g %g | %g %g %g %g]", m->_11, m->_12,
                   m->_13, m->_14, m->_21, m->_22, m->_23, m->_24, m->_31, m->_32, m->_33, m->_34,
                   m->_41, m->_42, m->_43, m->_44);
}
} // namespace

// ---- Tables -------------------------------------------------------------------------------------

bool IsRenderState(DWORD state)
{
    // The range test must come first. The number arrives straight from the caller and may be any
    // DWORD, and the array holds only kRenderStateCount flags.
    return state < kRenderStateCount && kLookup.renderStates[state];
}

bool IsStageState(DWORD type)
{
    return type < kStageStateCount && kLookup.stageStates[type];
}

std::string RenderStateName(DWORD state)
{
    const RenderStateInfo* r = FindRenderState(state);
    // An unknown state is shown by its number, so that the trace of a refused call still tells
    // what the caller passed.
    return r ? std::string(r->name) : std::to_string(state);
}

std::string TextureStateName(DWORD type)
{
    const StageStateInfo* s = FindStageState(type);
    return s ? std::string(s->name) : std::to_string(type);
}

// Maps the sparse transform numbers of the API onto a dense index into StateValues::transforms.
// World matrices 256 to 511 become slots 0 to 255, so 259 gives slot 3; D3DTS_TEXTURE2 gives
// kTransformTexture0 + 2. Everything else gives -1, which callers must rule out before they index
// with it.
int TransformSlot(D3DTRANSFORMSTATETYPE state)
{
    const DWORD s = DWORD(state);
    if (s >= 256 && s < 512)
        return int(s - 256);
    if (s == D3DTS_VIEW)
        return int(kTransformView);
    if (s == D3DTS_PROJECTION)
        return int(kTransformProjection);
    if (s >= D3DTS_TEXTURE0 && s <= D3DTS_TEXTURE7)
        return int(kTransformTexture0 + (s - D3DTS_TEXTURE0));
    return -1;
}

// Recognises the same ranges as TransformSlot, and the two should change together. World matrix 0
// gets its usual name: 256 prints as D3DTS_WORLD, 257 as D3DTS_WORLDMATRIX(1), and a number that
// is no transform prints as itself.
std::string TransformName(DWORD state)
{
    if (state == D3DTS_VIEW)
        return "D3DTS_VIEW";
    if (state == D3DTS_PROJECTION)
        return "D3DTS_PROJECTION";
    if (state >= D3DTS_TEXTURE0 && state <= D3DTS_TEXTURE7)
        return "D3DTS_TEXTURE" + std::to_string(state - D3DTS_TEXTURE0);
    if (state == 256)
        return "D3DTS_WORLD";
    if (state > 256 && state < 512)
        return "D3DTS_WORLDMATRIX(" + std::to_string(state - 256) + ")";
    return std::to_string(state);
}

// The light that EnableLight creates for an index that was not set before: white diffuse light
// shining along +z. Position, range, attenuation and the other colours stay zero, which a
// directional light can do without.
D3DLIGHT8 DefaultLight()
{
    D3DLIGHT8 l;
    std::memset(&l, 0, sizeof l);
    l.Type = D3DLIGHT_DIRECTIONAL;
    l.Diffuse = D3DCOLORVALUE{1.f, 1.f, 1.f, 0.f};
    l.Direction = D3DVECTOR{0.f, 0.f, 1.f};
    return l;
}

// Brings a whole set of values to the state of a fresh device. Bound textures, streams and indices
// are overwritten with null and not released here, so any references these values hold must be
// given up before the call.
void SetDefaultStates(StateValues& v, bool autoDepth, UINT width, UINT height)
{
    // The clear gives the gaps between defined states a fixed value; the table then fills in only
    // the states that exist.
    std::memset(v.renderStates, 0, sizeof v.renderStates);
    for (const RenderStateInfo& r : kRenderStates)
        v.renderStates[r.state] = r.value;
    // Must follow the loop, which has just written the table's D3DZB_TRUE. Without an automatic
    // depth buffer there is nothing to test against, so the depth test starts switched off.
    v.renderStates[D3DRS_ZENABLE] = autoDepth ? D3DZB_TRUE : D3DZB_FALSE;
    std::memset(v.stageStates, 0, sizeof v.stageStates);
    // For D3DTSS_COLOROP this puts D3DTOP_MODULATE on stage 0 and D3DTOP_DISABLE on each later
    // stage, so texturing starts with a single active stage.
    for (DWORD stage = 0; stage < kMaxStages; ++stage)
        for (const StageStateInfo& s : kStageStates)
            v.stageStates[stage][s.type] = stage == 0 ? s.stage0 : s.others;
    // Runs after the table has been applied, which left 0 on every stage. Stage 3 now reads
    // texture coordinate set 3, and so on.
    for (DWORD stage = 0; stage < kMaxStages; ++stage)
        v.stageStates[stage][D3DTSS_TEXCOORDINDEX] = stage;
    const D3DMATRIX identity = Identity();
    for (D3DMATRIX& m : v.transforms)
        m = identity;
    // Covers the full width and height passed in, with the whole depth range from 0 to 1.
    v.viewport = D3DVIEWPORT8{0, 0, width, height, 0.f, 1.f};
    std::memset(&v.material, 0, sizeof v.material);
    // No light exists after this, which differs from having disabled ones: GetLight and
    // GetLightEnable refuse any index until SetLight or LightEnable creates it.
    v.lights.clear();
    std::memset(v.clipPlanes, 0, sizeof v.clipPlanes);
    v.vertexShader = 0;
    v.pixelShader = 0;
    for (StreamBinding& s : v.streams)
        s = StreamBinding{nullptr, 0};
    v.indices = nullptr;
    v.baseVertexIndex = 0;
    for (IDirect3DBaseTexture8*& t : v.textures)
        t = nullptr;
    std::memset(v.vsConstants, 0, sizeof v.vsConstants);
    std::memset(v.psConstants, 0, sizeof v.psConstants);
}

// Marks which states a predefined block covers, not their values. It only adds marks and clears
// none, so the caller must start with an empty mask to get exactly the predefined set.
void FillPredefinedMask(D3DSTATEBLOCKTYPE type, StateMask& mask)
{
    // For D3DSBT_ALL the group is 0 and the separate flag does the work. A type that is none of
    // the three leaves both at zero and false, so nothing is marked.
    const unsigned char group = type == D3DSBT_PIXELSTATE ? P : type == D3DSBT_VERTEXSTATE ? V : 0;
    const bool          all = type == D3DSBT_ALL;
    // A state in both groups, such as D3DRS_FOGSTART with P | V, passes for either type: (P | V) &
    // V is nonzero.
    for (const RenderStateInfo& r : kRenderStates)
        if (all || (r.groups & group))
            mask.renderStates.set(r.state);
    // The groups belong to the state type and not to a stage, so a type that matches is marked on
    // all kMaxStages stages.
    for (const StageStateInfo& s : kStageStates)
        if (all || (s.groups & group))
            for (DWORD stage = 0; stage < kMaxStages; ++stage)
                mask.stageStates[stage].set(s.type);
    // Lights are kept in a map with arbitrary indices, so the block type alone cannot list them;
    // one flag stands for all of them instead of an entry for each index.
    if (all || group == V)
    {
        mask.allLights = true;
        mask.vertexShader = true;
        mask.vsConstants.set();
    }
    if (all || group == P)
    {
        mask.pixelShader = true;
        mask.psConstants.set();
    }
    // These belong to D3DSBT_ALL alone: a pixel or vertex block leaves textures, transforms,
    // streams, indices, viewport, material and clip planes untouched. For D3DSBT_ALL the two
    // branches above have run too, so shaders, constants and lights are already marked.
    if (all)
    {
        mask.textures.set();
        mask.transforms.set();
        mask.clipPlanes.set();
        mask.streams.set();
        mask.viewport = true;
        mask.material = true;
        mask.indices = true;
    }
}

// Row i of a times column j of b. Direct3D multiplies row vectors from the left, so the product
// applies a first and b second. The result is built in a local, so an argument may refer to the
// matrix the caller is about to overwrite.
D3DMATRIX MultiplyMatrices(const D3DMATRIX& a, const D3DMATRIX& b)
{
    D3DMATRIX r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] +
                        a.m[i][3] * b.m[3][j];
    return r;
}

// Setting a light leaves its on or off state alone: an existing entry only gets new parameters,
// and a new one starts disabled until LightEnable is called for it.
void StoreLight(StateValues& values, DWORD index, const D3DLIGHT8& light)
{
    auto it = values.lights.find(index);
    if (it == values.lights.end())
        values.lights.emplace(index, LightSlot{light, FALSE});
    else
        it->second.light = light;
}

// Creates a missing light even when asked to disable it, so the index exists afterwards either
// way. The flag is stored as exactly TRUE or FALSE: enabling with 5 makes GetLightEnable answer 1.
void Device::EnableLight(StateValues& values, DWORD index, BOOL enable) const
{
    auto it = values.lights.find(index);
    if (it == values.lights.end())
        it = values.lights.emplace(index, LightSlot{DefaultLight(), FALSE}).first;
    it->second.enabled = enable ? TRUE : FALSE;
}

// ---- Transforms ---------------------------------------------------------------------------------

HRESULT Device::SetTransform(D3DTRANSFORMSTATETYPE State, CONST D3DMATRIX* pMatrix)
{
    static const char* const method = "IDirect3DDevice8::SetTransform";
    // The entry points here start this way. A nonzero result from Injected skips both the argument
    // checks and the change and becomes the outcome of the call; the !hr tests let only S_OK go
    // on.
    HRESULT                  hr = Injected(method);
    // May be -1 at this point. It is computed before the check but used as an index only once hr
    // is known to be zero, which rules out a negative slot.
    const int                slot = TransformSlot(State);
    if (!hr && (slot < 0 || !pMatrix))
        hr = D3DERR_INVALIDCALL;
    if (!hr)
    {
        // The pattern of the setters: Target() gives the values to write, and while a block is
        // being recorded, Recorded() gives the mask in which the same item must be marked. The two
        // belong together, since a value without its mark does not count as recorded in the block.
        Target().transforms[slot] = *pMatrix;
        if (StateMask* recorded = Recorded())
            recorded->transforms.set(size_t(slot));
    }
    // With tracing off the call ends here, before any text is formatted. Games call these methods
    // very often, and building the strings would cost far more than storing the value.
    if (!TraceEnabled())
        return hr;
    return Answer(method, hr, "%s, %s", TransformName(State).c_str(), MatrixText(pMatrix).c_str());
}

// Reads m_state and not Target(), so while a block is being recorded it still answers the device's
// current matrix and not the one just recorded.
HRESULT Device::GetTransform(D3DTRANSFORMSTATETYPE State, D3DMATRIX* pMatrix)
{
    static const char* const method = "IDirect3DDevice8::GetTransform";
    HRESULT                  hr = Injected(method);
    const int                slot = TransformSlot(State);
    if (!hr && (IsPure() || slot < 0 || !pMatrix))
        hr = D3DERR_INVALIDCALL;
    if (!hr)
        *pMatrix = m_state.transforms[slot];
    if (!TraceEnabled())
        return hr;
    return Answer(method, hr, "%s, %p", TransformName(State).c_str(), static_cast<void*>(pMatrix));
}

// With T as the current matrix, passing R stores R x T, so vertices go through R first and then T.
// This suits hierarchies, where a child's local matrix is multiplied onto its parent's.
HRESULT Device::MultiplyTransform(D3DTRANSFORMSTATETYPE State, CONST D3DMATRIX* pMatrix)
{
    static const char* const method = "IDirect3DDevice8::MultiplyTransform";
    HRESULT                  hr = Injected(method);
    const int                slot = TransformSlot(State);
    if (!hr && (slot < 0 || !pMatrix))
        hr = D3DERR_INVALIDCALL;
    if (!hr)
    {
        // The new matrix comes first: the product is pMatrix x current, where a block being
        // recorded has its own current matrix once it recorded one.
        StateMask*       recorded = Recorded();
        // The first multiplication in a block starts from the device's matrix, later ones from the
        // block's own result. Recording A and then B over a device matrix M thus gives B x A x M.
        // The block holds that finished matrix, so later changes to M do not alter it.
        const D3DMATRIX& current = recorded && recorded->transforms.test(size_t(slot))
                                       ? m_recording->values.transforms[slot]
                                       : m_state.transforms[slot];
        // current may refer to the very slot written here. That works because MultiplyMatrices
        // finishes the product in a matrix of its own before the assignment takes place.
        Target().transforms[slot] = MultiplyMatrices(*pMatrix, current);
        if (recorded)
            recorded->transforms.set(size_t(slot));
    }
    if (!TraceEnabled())
        return hr;
    return Answer(method, hr, "%s, %s", TransformName(State).c_str(), MatrixText(pMatrix).c_str());
}

// ---- Viewport, material, lights, clip planes ----------------------------------------------------

HRESULT Device::SetViewport(CONST D3DVIEWPORT8* pViewport)
{
    static const char* const method = "IDirect3DDevice8::SetViewport";
    HRESULT                  hr = Injected(method);
    if (!hr)
    {
        SurfaceMemory rt{};
        // When the render target's size cannot be had, the bounds test is left out and the other
        // checks still apply. While recording, the viewport is measured against the target bound
        // now, not the one in use when the block is applied.
        const bool    haveTarget = GetSurfaceMemory(m_renderTarget, rt);
        // The viewport must lie inside the render target, with depths between 0 and 1.
        if (!pViewport || pViewport->Width == 0 || pViewport->Height == 0 ||
            !Finite(pViewport->MinZ) || !Finite(pViewport->MaxZ) || pViewport->MinZ < 0.f ||
            pViewport->MinZ > 1.f || pViewport->MaxZ < 0.f || pViewport->MaxZ > 1.f ||
            (haveTarget && (uint64_t(pViewport->X) + pViewport->Width > rt.width ||
                            uint64_t(pViewport->Y) + pViewport->Height > rt.height)))
            hr = D3DERR_INVALIDCALL;
        else
        {
            // MinZ and MaxZ are each held to 0..1 but not compared with each other, so a reversed
            // range such as MinZ 1 and MaxZ 0 is accepted. The sums in the test above are 64 bits
            // wide: X 0xFFFFFFFF plus Width 2 would wrap to 1 in 32 bits and pass.
            Target().viewport = *pViewport;
            if (StateMask* recorded = Recorded())
                recorded->viewport = true;
        }
    }
    if (!TraceEnabled())
        return hr;
    // Built even when the call was refused, so a null pointer has to be handled here before any
    // field is read.
    std::string text = pViewport ? ArgText("{%lu, %lu, %lu, %lu, %g, %g}",
                                           static_cast<unsigned long>(pViewport->X),
                                           static_cast<unsigned long>(pViewport->Y),
                                           static_cast<unsigned long>(pViewport->Width),
                                           static_cast<unsigned long>(pViewport->Height),
                                           pViewport->MinZ, pViewport->MaxZ)
                                 : std::string("null");
    return Answer(method, hr, "%s", text.c_str());
}

HRESULT Device::GetViewport(D3DVIEWPORT8* pViewport)
{
    return AnswerCopy("IDirect3DDevice8::GetViewport", pViewport, m_state.viewport);
}

HRESULT Device::SetMaterial(CONST D3DMATERIAL8* pMaterial)
{
    static const char* const method = "IDirect3DDevice8::SetMaterial";
    HRESULT                  hr = Injected(method);
    if (!hr && !pMaterial)
        hr = D3DERR_INVALIDCALL;
    if (!hr)
    {
        // The material is taken without looking at its numbers; unlike SetLight, this method
        // refuses only a null pointer.
        Target().material = *pMaterial;
        if (StateMask* recorded = Recorded())
            recorded->material = true;
    }
    if (!TraceEnabled())
        return hr;
    std::string text =
        pMaterial ? ArgText("{diffuse %g %g %g %g, ambient %g %g %g %g, specular %g %g %g %g, "
                            "emissive %g %g %g %g, power %g}",
                            pMaterial->Diffuse.r, pMaterial->Diffuse.g, pMaterial->Diffuse.b,
                            pMaterial->Diffuse.a, pMaterial->Ambient.r, pMaterial->Ambient.g,
                            pMaterial->Ambient.b, pMaterial->Ambient.a, pMaterial->Specular.r,
                            pMaterial->Specular.g, pMaterial->Specular.b, pMaterial->Specular.a,
                            pMaterial->Emissive.r, pMaterial->Emissive.g, pMaterial->Emissive.b,
                            pMaterial->Emissive.a, pMaterial->Power)
                  : std::string("null");
    return Answer(method, hr, "%s", text.c_str());
}

HRESULT Device::GetMaterial(D3DMATERIAL8* pMaterial)
{
    // Passes IsPure() along, in keeping with the refusal in GetTransform and GetLight; the
    // viewport getter passes no such condition.
    return AnswerCopy("IDirect3DDevice8::GetMaterial", pMaterial, m_state.material, IsPure());
}

// Index may be any DWORD, as lights live in a map and not in a fixed array. A refused light
// changes nothing, so one stored earlier under the same index stays as it was.
HRESULT Device::SetLight(DWORD Index, CONST D3DLIGHT8* pLight)
{
    static const char* const method = "IDirect3DDevice8::SetLight";
    HRESULT                  hr = Injected(method);
    if (!hr && (!pLight || !LightValid(*pLight)))
        hr = D3DERR_INVALIDCALL;
    if (!hr)
    {
        StoreLight(Target(), Index, *pLight);
        // A first use of lights[Index] creates an entry with no bits set. The bits are combined
        // with |=, so a block that records both SetLight and LightEnable for one index keeps both
        // marks. m_lightsDirty is raised only when the current state itself changed.
        if (StateMask* recorded = Recorded())
            recorded->lights[Index] |= kLightParams;
        else
            m_lightsDirty = true;
    }
    if (!TraceEnabled())
        return hr;
    std::string text =
        pLight
            ? ArgText("{type %d, diffuse %g %g %g %g, specular %g %g %g %g, ambient %g %g %g "
                      "%g, position %g %g %g, direction %g %g %g, range %g, falloff %g, "
                      "attenuation %g %g %g, theta %g, phi %g}",
                      int(pLight->Type), pLight->Diffuse.r, pLight->Diffuse.g, pLight->Diffuse.b,
                      pLight->Diffuse.a, pLight->Specular.r, pLight->Specular.g, pLight->Specular.b,
                      pLight->Specular.a, pLight->Ambient.r, pLight->Ambient.g, pLight->Ambient.b,
                      pLight->Ambient.a, pLight->Position.x, pLight->Position.y, pLight->Position.z,
                      pLight->Direction.x, pLight->Direction.y, pLight->Direction.z, pLight->Range,
                      pLight->Falloff, pLight->Attenuation0, pLight->Attenuation1,
                      pLight->Attenuation2, pLight->Theta, pLight->Phi)
            : std::string("null");
    return Answer(method, hr, "%lu, %s", static_cast<unsigned long>(Index), text.c_str());
}

// Fails for an index that does not exist. After LightEnable alone the index does exist, and the
// answer is the light from DefaultLight.
HRESULT Device::GetLight(DWORD Index, D3DLIGHT8* pLight)
{
    static const char* const method = "IDirect3DDevice8::GetLight";
    HRESULT                  hr = Injected(method);
    auto                     it = m_state.lights.find(Index);
    if (!hr && (IsPure() || !pLight || it == m_state.lights.end()))
        hr = D3DERR_INVALIDCALL;
    if (!hr)
        *pLight = it->second.light;
    return Answer(method, hr, "%lu, %p", static_cast<unsigned long>(Index),
                  static_cast<void*>(pLight));
}

HRESULT Device::LightEnable(DWORD Index, BOOL Enable)
{
    static const char* const method = "IDirect3DDevice8::LightEnable";
    HRESULT                  hr = Injected(method);
    if (!hr)
    {
        // A light that was never set comes into being with the default light.
        EnableLight(Target(), Index, Enable);
        // Only the enable bit is marked. If EnableLight had to create the light inside the block,
        // its default parameters are not marked as recorded.
        if (StateMask* recorded = Recorded())
            recorded->lights[Index] |= kLightEnable;
        else
            m_lightsDirty = true;
    }
    return Answer(method, hr, "%lu, %d", static_cast<unsigned long>(Index), int(Enable));
}

// An index that was neither set nor enabled is an error here and does not read as FALSE.
HRESULT Device::GetLightEnable(DWORD Index, BOOL* pEnable)
{
    static const char* const method = "IDirect3DDevice8::GetLightEnable";
    HRESULT                  hr = Injected(method);
    auto                     it = m_state.lights.find(Index);
    if (!hr && (IsPure() || !pEnable || it == m_state.lights.end()))
        hr = D3DERR_INVALIDCALL;
    if (!hr)
        *pEnable = it->second.enabled;
    return Answer(method, hr, "%lu, %p", static_cast<unsigned long>(Index),
                  static_cast<void*>(pEnable));
}

HRESULT Device::SetClipPlane(DWORD Index, CONST float* pPlane)
{
    static const char* const method = "IDirect3DDevice8::SetClipPlane";
    HRESULT                  hr = Injected(method);
    // There are two limits: kMaxClipPlanes guards the array, while MaxUserClipPlanes is what the
    // device reports and may be lower. Both are tested before pPlane is used.
    if (!hr && (Index >= kMaxClipPlanes || Index >= m_caps.MaxUserClipPlanes || !pPlane))
        hr = D3DERR_INVALIDCALL;
    if (!hr)
    {
        // Four floats, the A, B, C and D of the plane equation, copied as they are. Storing a
        // plane does not switch it on; that is the job of the bits in D3DRS_CLIPPLANEENABLE.
        std::memcpy(Target().clipPlanes[Index], pPlane, 4 * sizeof(float));
        if (StateMask* recorded = Recorded())
            recorded->clipPlanes.set(Index);
    }
    if (!TraceEnabled())
        return hr;
    std::string text = pPlane
                           ? ArgText("{%g, %g, %g, %g}", pPlane[0], pPlane[1], pPlane[2], pPlane[3])
                           : std::string("null");
    return Answer(method, hr, "%lu, %s", static_cast<unsigned long>(Index), text.c_str());
}

HRESULT Device::GetClipPlane(DWORD Index, float* pPlane)
{
    static const char* const method = "IDirect3DDevice8::GetClipPlane";
    HRESULT                  hr = Injected(method);
    if (!hr &&
        (IsPure() || Index >= kMaxClipPlanes || Index >= m_caps.MaxUserClipPlanes || !pPlane))
        hr = D3DERR_INVALIDCALL;
    if (!hr)
        std::memcpy(pPlane, m_state.clipPlanes[Index], 4 * sizeof(float));
    return Answer(method, hr, "%lu, %p", static_cast<unsigned long>(Index),
                  static_cast<void*>(pPlane));
}

// ---- Render states and texture stage states -----------------------------------------------------

HRESULT Device::SetRenderState(D3DRENDERSTATETYPE State, DWORD Value)
{
    static const char* const method = "IDirect3DDevice8::SetRenderState";
    HRESULT                  hr = Injected(method);
    // Only the state number is checked. The value is stored whatever it is, so code that later
    // reads a state must be ready for numbers outside the enumeration it belongs to.
    if (!hr && !IsRenderState(State))
        hr = D3DERR_INVALIDCALL;
    if (!hr)
    {
        Target().renderStates[State] = Value;
        if (StateMask* recorded = Recorded())
            recorded->renderStates.set(State);
    }
    if (!TraceEnabled())
        return hr;
    return Answer(method, hr, "%s, %lu", RenderStateName(State).c_str(),
                  static_cast<unsigned long>(Value));
}

// Gives back the raw DWORD. For states that hold a float, such as D3DRS_FOGEND, the caller must
// reinterpret the bits: the default reads as 0x3F800000, meaning 1.0f.
HRESULT Device::GetRenderState(D3DRENDERSTATETYPE State, DWORD* pValue)
{
    static const char* const method = "IDirect3DDevice8::GetRenderState";
    HRESULT                  hr = Injected(method);
    if (!hr && (IsPure() || !IsRenderState(State) || !pValue))
        hr = D3DERR_INVALIDCALL;
    if (!hr)
        *pValue = m_state.renderStates[State];
    if (!TraceEnabled())
        return hr;
    return Answer(method, hr, "%s, %p", RenderStateName(State).c_str(), static_cast<void*>(pValue));
}

HRESULT Device::SetTextureStageState(DWORD Stage, D3DTEXTURESTAGESTATETYPE Type, DWORD Value)
{
    static const char* const method = "IDirect3DDevice8::SetTextureStageState";
    HRESULT                  hr = Injected(method);
    // Both indices into stageStates are checked here. As with render states the value itself is
    // not, so any DWORD can be stored.
    if (!hr && (Stage >= kMaxStages || !IsStageState(Type)))
        hr = D3DERR_INVALIDCALL;
    if (!hr)
    {
        Target().stageStates[Stage][Type] = Value;
        if (StateMask* recorded = Recorded())
            recorded->stageStates[Stage].set(Type);
    }
    if (!TraceEnabled())
        return hr;
    return Answer(method, hr, "%lu, %s, %lu", static_cast<unsigned long>(Stage),
                  TextureStateName(Type).c_str(), static_cast<unsigned long>(Value));
}

HRESULT Device::GetTextureStageState(DWORD Stage, D3DTEXTURESTAGESTATETYPE Type, DWORD* pValue)
{
    static const char* const method = "IDirect3DDevice8::GetTextureStageState";
    HRESULT                  hr = Injected(method);
    if (!hr && (IsPure() || Stage >= kMaxStages || !IsStageState(Type) || !pValue))
        hr = D3DERR_INVALIDCALL;
    if (!hr)
        *pValue = m_state.stageStates[Stage][Type];
    if (!TraceEnabled())
        return hr;
    return Answer(method, hr, "%lu, %s, %p", static_cast<unsigned long>(Stage),
                  TextureStateName(Type).c_str(), static_cast<void*>(pValue));
}

// The clip status lives in m_clipStatus, outside StateValues. It is therefore set at once even
// while a block is being recorded, and does not become part of that block.
HRESULT Device::SetClipStatus(CONST D3DCLIPSTATUS8* pClipStatus)
{
    static const char* const method = "IDirect3DDevice8::SetClipStatus";
    HRESULT                  hr = Injected(method);
    if (!hr && !pClipStatus)
        hr = D3DERR_INVALIDCALL;
    if (!hr)
        m_clipStatus = *pClipStatus;
    return Answer(method, hr, "%p", static_cast<const void*>(pClipStatus));
}

HRESULT Device::GetClipStatus(D3DCLIPSTATUS8* pClipStatus)
{
    return AnswerCopy("IDirect3DDevice8::GetClipStatus", pClipStatus, m_clipStatus);
}

// ---- Textures, streams, indices -----------------------------------------------------------------

HRESULT Device::SetTexture(DWORD Stage, IDirect3DBaseTexture8* pTexture)
{
    static const char* const method = "IDirect3DDevice8::SetTexture";
    HRESULT                  hr = Injected(method);
    if (!hr && Stage >= kMaxStages)
        hr = D3DERR_INVALIDCALL;
    // Null skips these checks and goes on to BindTexture, which is how a stage is emptied.
    if (!hr && pTexture)
    {
        // Only textures of this device that it can sample: not system-memory copies.
        ResourceInfo info;
        // GetResourceInfo must succeed before the fields of info mean anything, and the || keeps
        // that order. Resources of another device are refused, as are types other than
        // D3DRTYPE_TEXTURE, so cube and volume textures cannot be bound.
        if (!GetResourceInfo(pTexture, info) || info.type != D3DRTYPE_TEXTURE ||
            info.device != this || info.pool == D3DPOOL_SYSTEMMEM)
            hr = D3DERR_INVALIDCALL;
    }
    if (!hr)
    {
        BindTexture(Target(), Stage, pTexture);
        if (StateMask* recorded = Recorded())
            recorded->textures.set(Stage);
    }
    return Answer(method, hr, "%lu, %p", static_cast<unsigned long>(Stage),
                  static_cast<void*>(pTexture));
}

HRESULT Device::GetTexture(DWORD Stage, IDirect3DBaseTexture8** ppTexture)
{
    static const char* const method = "IDirect3DDevice8::GetTexture";
    HRESULT                  hr = Injected(method);
    if (!hr && (Stage >= kMaxStages || !ppTexture))
        hr = D3DERR_INVALIDCALL;
    if (!hr)
    {
        *ppTexture = m_state.textures[Stage];
        // The caller receives a reference of its own and must release it. An empty stage succeeds
        // with null, so null alone does not mean failure; on an error the output is set to null as
        // well.
        if (*ppTexture)
            (*ppTexture)->AddRef();
    }
    else if (ppTexture)
        *ppTexture = nullptr;
    return Answer(method, hr, "%lu, %p", static_cast<unsigned long>(Stage),
                  static_cast<void*>(ppTexture));
}

HRESULT Device::SetStreamSource(UINT StreamNumber, IDirect3DVertexBuffer8* pStreamData, UINT Stride)
{
    static const char* const method = "IDirect3DDevice8::SetStreamSource";
    HRESULT                  hr = Injected(method);
    // kMaxStreams guards the array and MaxStreams is the limit the device reports. A stride of 0
    // passes, since only the upper limit is tested.
    if (!hr && (StreamNumber >= kMaxStreams || StreamNumber >= m_caps.MaxStreams ||
                Stride > m_caps.MaxStreamStride))
        hr = D3DERR_INVALIDCALL;
    if (!hr && pStreamData)
    {
        ResourceInfo info;
        if (!GetResourceInfo(pStreamData, info) || info.type != D3DRTYPE_VERTEXBUFFER ||
            info.device != this)
            hr = D3DERR_INVALIDCALL;
    }
    if (!hr)
    {
        // A null buffer reaches this point unchecked and unbinds the stream, with its stride
        // stored all the same.
        BindStream(Target(), StreamNumber, pStreamData, Stride);
        if (StateMask* recorded = Recorded())
            recorded->streams.set(StreamNumber);
    }
    return Answer(method, hr, "%u, %p, %u", StreamNumber, static_cast<void*>(pStreamData), Stride);
}

// Tests the stream number against the array size only, not against the caps. On success the buffer
// comes with a reference that the caller must release; on failure the buffer pointer is set to
// null while *pStride is left as it was.
HRESULT Device::GetStreamSource(UINT StreamNumber, IDirect3DVertexBuffer8** ppStreamData,
                                UINT* pStride)
{
    static const char* const method = "IDirect3DDevice8::GetStreamSource";
    HRESULT                  hr = Injected(method);
    if (!hr && (StreamNumber >= kMaxStreams || !ppStreamData || !pStride))
        hr = D3DERR_INVALIDCALL;
    if (!hr)
    {
        *ppStreamData = m_state.streams[StreamNumber].buffer;
        *pStride = m_state.streams[StreamNumber].stride;
        if (*ppStreamData)
            (*ppStreamData)->AddRef();
    }
    else if (ppStreamData)
        *ppStreamData = nullptr;
    return Answer(method, hr, "%u, %p, %p", StreamNumber, static_cast<void*>(ppStreamData),
                  static_cast<void*>(pStride));
}

// BaseVertexIndex is taken unchecked, because whether it fits depends on the vertex buffers and on
// the draw call that will use it. It is stored together with the buffer, so both are replaced by
// each call.
HRESULT Device::SetIndices(IDirect3DIndexBuffer8* pIndexData, UINT BaseVertexIndex)
{
    static const char* const method = "IDirect3DDevice8::SetIndices";
    HRESULT                  hr = Injected(method);
    if (!hr && pIndexData)
    {
        ResourceInfo info;
        if (!GetResourceInfo(pIndexData, info) || info.type != D3DRTYPE_INDEXBUFFER ||
            info.device != this)
            hr = D3DERR_INVALIDCALL;
    }
    if (!hr)
    {
        BindIndices(Target(), pIndexData, BaseVertexIndex);
        if (StateMask* recorded = Recorded())
            recorded->indices = true;
    }
    return Answer(method, hr, "%p, %u", static_cast<void*>(pIndexData), BaseVertexIndex);
}

// Both outputs are required, even if the caller wants only one of them. A buffer handed out
// carries an added reference for the caller to release.
HRESULT Device::GetIndices(IDirect3DIndexBuffer8** ppIndexData, UINT* pBaseVertexIndex)
{
    static const char* const method = "IDirect3DDevice8::GetIndices";
    HRESULT                  hr = Injected(method);
    if (!hr && (!ppIndexData || !pBaseVertexIndex))
        hr = D3DERR_INVALIDCALL;
    if (!hr)
    {
        *ppIndexData = m_state.indices;
        *pBaseVertexIndex = m_state.baseVertexIndex;
        if (*ppIndexData)
            (*ppIndexData)->AddRef();
    }
    else if (ppIndexData)
        *ppIndexData = nullptr;
    return Answer(method, hr, "%p, %p", static_cast<void*>(ppIndexData),
                  static_cast<void*>(pBaseVertexIndex));
}

// ---- Palettes -----------------------------------------------------------------------------------

HRESULT Device::SetPaletteEntries(UINT PaletteNumber, CONST PALETTEENTRY* pEntries)
{
    static const char* const method = "IDirect3DDevice8::SetPaletteEntries";
    HRESULT                  hr = Injected(method);
    // Palette numbers are limited to 16 bits, 0 to 65535. The caller must supply all 256 entries,
    // since there is no count to check them against.
    if (!hr && (!pEntries || PaletteNumber > 0xFFFF))
        hr = D3DERR_INVALIDCALL;
    // Without alpha palettes every entry must be opaque.
    if (!hr && !(m_caps.TextureCaps & D3DPTEXTURECAPS_ALPHAPALETTE))
        for (int i = 0; i < 256 && !hr; ++i)
            if (pEntries[i].peFlags != 0xFF)
                hr = D3DERR_INVALIDCALL;
    // Copies the entries and replaces an earlier palette of the same number. Each stored vector
    // has exactly 256 entries, which GetPaletteEntries relies on for its fixed-size copy. Palettes
    // lie outside StateValues, so recording a state block does not capture them.
    if (!hr)
        m_palettes[PaletteNumber].assign(pEntries, pEntries + 256);
    return Answer(method, hr, "%u, %p", PaletteNumber, static_cast<const void*>(pEntries));
}

HRESULT Device::GetPaletteEntries(UINT PaletteNumber, PALETTEENTRY* pEntries)
{
    static const char* const method = "IDirect3DDevice8::GetPaletteEntries";
    HRESULT                  hr = Injected(method);
    auto                     it = m_palettes.find(PaletteNumber);
    // A palette that was not set before is an error and does not read as blank; the iterator is
    // used only after this test.
    if (!hr && (!pEntries || it == m_palettes.end()))
        hr = D3DERR_INVALIDCALL;
    if (!hr)
        std::memcpy(pEntries, it->second.data(), 256 * sizeof(PALETTEENTRY));
    return Answer(method, hr, "%u, %p", PaletteNumber, static_cast<void*>(pEntries));
}

HRESULT Device::SetCurrentTexturePalette(UINT PaletteNumber)
{
    static const char* const method = "IDirect3DDevice8::SetCurrentTexturePalette";
    HRESULT                  hr = Injected(method);
    // The palette must have been filled with SetPaletteEntries first. Only its number is kept, so
    // entries replaced later under that number belong to the current palette without selecting it
    // again.
    if (!hr && m_palettes.find(PaletteNumber) == m_palettes.end())
        hr = D3DERR_INVALIDCALL;
    if (!hr)
        m_currentPalette = PaletteNumber;
    return Answer(method, hr, "%u", PaletteNumber);
}

HRESULT Device::GetCurrentTexturePalette(UINT* PaletteNumber)
{
    return AnswerCopy("IDirect3DDevice8::GetCurrentTexturePalette", PaletteNumber,
                      m_currentPalette);
}

// ---- Vertex format and shaders ------------------------------------------------------------------
// Our device runs the fixed-function pipeline only (the caps report shader version 0): a vertex
// shader is a declaration that maps onto a flexible vertex format, and there are no pixel shaders.

namespace
{
// The vertex format equivalent to a declaration with one stream whose registers come in
// vertex-format order; 0 when the declaration cannot be drawn by the fixed pipeline.
DWORD DeclarationFvf(const std::vector<DWORD>& decl)
{
    // Example: stream 0, position as FLOAT3, diffuse as D3DCOLOR and texture coordinate 0 as
    // FLOAT2 move stage from 0 to 1, 4 and 6. The result is D3DFVF_XYZ | D3DFVF_DIFFUSE with one
    // texture set, or 0x142, because the format bits for two floats are 0.
    DWORD fvf = 0;
    int   stage = 0; // registers must come in order: position, normal, psize, colours, tex
    int   texCount = 0;
    bool  streamSeen = false;
    for (DWORD token : decl)
    {
        const DWORD kind = (token & D3DVSD_TOKENTYPEMASK) >> D3DVSD_TOKENTYPESHIFT;
        // The end token must be recognised before its kind is judged: it has all bits set, so it
        // would otherwise fall through to the refusal of unknown kinds.
        if (token == D3DVSD_END())
            break;
        if (kind == D3DVSD_TOKEN_NOP)
            continue;
        if (kind == D3DVSD_TOKEN_STREAM)
        {
            // A flexible vertex format describes one interleaved stream, so a second stream token,
            // a stream other than 0 or a tessellator stream makes the declaration impossible to
            // express.
            if (streamSeen || (token & D3DVSD_STREAMNUMBERMASK) != 0 ||
                (token & D3DVSD_STREAMTESSMASK))
                return 0;
            streamSeen = true;
            continue;
        }
        if (kind == D3DVSD_TOKEN_CONSTMEM)
            continue;
        // Element tokens are accepted only after the stream token. The load-type bit marks a skip
        // over unused bytes, and a vertex format has no way to describe such a gap.
        if (kind != D3DVSD_TOKEN_STREAMDATA || !streamSeen || (token & D3DVSD_DATALOADTYPEMASK))
            return 0;
        const DWORD reg = token & D3DVSD_VERTEXREGMASK;
        const DWORD type = (token & D3DVSD_DATATYPEMASK) >> D3DVSD_DATATYPESHIFT;
        // Registers may be left out but not repeated or moved back. After diffuse, stage is 4:
        // specular passes because 4 <= 4, while a normal fails because 4 <= 1 is false, and the
        // declaration is refused. The data type must also match what the format prescribes for
        // that register.
        auto need = [&](int order, DWORD wanted) { return stage <= order && type == wanted; };
        if (reg == D3DVSDE_POSITION && need(0, D3DVSDT_FLOAT3))
            fvf |= D3DFVF_XYZ, stage = 1;
        else if (reg == D3DVSDE_NORMAL && need(1, D3DVSDT_FLOAT3))
            fvf |= D3DFVF_NORMAL, stage = 2;
        else if (reg == D3DVSDE_PSIZE && need(2, D3DVSDT_FLOAT1))
            fvf |= D3DFVF_PSIZE, stage = 3;
        else if (reg == D3DVSDE_DIFFUSE && need(3, D3DVSDT_D3DCOLOR))
            fvf |= D3DFVF_DIFFUSE, stage = 4;
        else if (reg == D3DVSDE_SPECULAR && need(4, D3DVSDT_D3DCOLOR))
            fvf |= D3DFVF_SPECULAR, stage = 5;
        else if (reg == DWORD(D3DVSDE_TEXCOORD0 + texCount) && stage <= 5 + texCount &&
                 type <= D3DVSDT_FLOAT4)
        {
            // Indexed by the data type: D3DVSDT_FLOAT1 to D3DVSDT_FLOAT4 are 0 to 3, and the
            // condition above has ruled out anything larger.
            static const DWORD sizeBits[] = {D3DFVF_TEXTUREFORMAT1, D3DFVF_TEXTUREFORMAT2,
                                             D3DFVF_TEXTUREFORMAT3, D3DFVF_TEXTUREFORMAT4};
            // Each texture set has two size bits, starting at bit 16. Set 1 with three floats
            // shifts D3DFVF_TEXTUREFORMAT3, which is 1, by 18 and so adds 0x40000.
            fvf |= sizeBits[type] << (texCount * 2 + 16);
            ++texCount;
            stage = 5 + texCount;
        }
        else
            return 0;
    }
    // A position is required, and it must be untransformed. An empty declaration also ends here,
    // so 0 can serve as the failure value: a usable format always has the position bit.
    if (!(fvf & D3DFVF_XYZ))
        return 0;
    return fvf | (DWORD(texCount) << D3DFVF_TEXCOUNT_SHIFT);
}
} // namespace

// Constant registers of either shader kind: [Register, Register + ConstantCount) of N, four
// floats each. An empty call touches no register, but still needs its pointer.
template <size_t N>
HRESULT Device::SetConstants(const char* method, Registers<N> registers,
                             RecordedRegisters<N> recordedRegisters, DWORD Register,
                             const void* pConstantData, DWORD ConstantCount)
{
    // The pointers to members select the value array and its mask, so the vertex and pixel
    // versions share one body and one set of rules, with N taken from the array.
    HRESULT hr = Injected(method);
    // The sum is 64 bits wide, so a Register near 0xFFFFFFFF cannot wrap round to a small number
    // and pass. Register N - 1 with a count of 1 is the last that fits; a count of 2 there is
    // refused.
    if (!hr && (!pConstantData || uint64_t(Register) + ConstantCount > N))
        hr = D3DERR_INVALIDCALL;
    // A count of 0 succeeds without a copy or a mark. This also covers Register equal to N, which
    // passes the range test with a count of 0 but has no register behind it.
    if (!hr && ConstantCount)
    {
        // One register is four floats, hence 16 bytes each: a count of 3 copies 48 bytes.
        std::memcpy((Target().*registers)[Register], pConstantData, size_t(ConstantCount) * 16);
        // Marks exactly the registers written, one by one, so a block that recorded registers 4
        // and 5 leaves the others out.
        if (StateMask* recorded = Recorded())
            for (DWORD i = 0; i < ConstantCount; ++i)
                (recorded->*recordedRegisters).set(Register + i);
    }
    return Answer(method, hr, "%lu, %p, %lu", static_cast<unsigned long>(Register), pConstantData,
                  static_cast<unsigned long>(ConstantCount));
}

template <size_t N>
HRESULT Device::GetConstants(const char* method, Registers<N> registers, DWORD Register,
                             void* pConstantData, DWORD ConstantCount)
{
    HRESULT hr = Injected(method);
    // The same range rule as SetConstants, plus the refusal on a pure device. The values come from
    // the current state, not from a block being recorded.
    if (!hr && (IsPure() || !pConstantData || uint64_t(Register) + ConstantCount > N))
        hr = D3DERR_INVALIDCALL;
    if (!hr && ConstantCount)
        std::memcpy(pConstantData, (m_state.*registers)[Register], size_t(ConstantCount) * 16);
    return Answer(method, hr, "%lu, %p, %lu", static_cast<unsigned long>(Register), pConstantData,
                  static_cast<unsigned long>(ConstantCount));
}

HRESULT Device::CreateVertexShader(CONST DWORD* pDeclaration, CONST DWORD* pFunction,
                                   DWORD* pHandle, DWORD Usage)
{
    static const char* const method = "IDirect3DDevice8::CreateVertexShader";
    HRESULT                  hr = Injected(method);
    std::vector<DWORD>       decl;
    // A shader program in pFunction is refused, since only declarations can be carried out. The
    // one usage flag let through is D3DUSAGE_SOFTWAREPROCESSING, which has no further effect here.
    if (!hr &&
        (!pDeclaration || !pHandle || pFunction || (Usage & ~DWORD(D3DUSAGE_SOFTWAREPROCESSING))))
        hr = D3DERR_INVALIDCALL;
    if (!hr)
    {
        // A declaration ends with D3DVSD_END; a runaway one is refused, not read forever.
        const size_t kMaxTokens = 4096;
        size_t       n = 0;
        // The bound is tested before the token is read, so at most 4096 tokens are looked at. The
        // end token may be the 4096th at the latest; the copy below takes n + 1 tokens so that it
        // is kept too.
        while (n < kMaxTokens && pDeclaration[n] != D3DVSD_END())
            ++n;
        if (n == kMaxTokens)
            hr = D3DERR_INVALIDCALL;
        else
            decl.assign(pDeclaration, pDeclaration + n + 1);
    }
    DWORD fvf = 0;
    // A declaration that DeclarationFvf cannot express is refused at creation, so each stored
    // shader has a nonzero vertex format.
    if (!hr && (fvf = DeclarationFvf(decl)) == 0)
        hr = D3DERR_INVALIDCALL;
    if (!hr)
    {
        // A counter of 5 gives handle 11. The low bit is what SetVertexShader uses to tell a
        // created shader from a vertex format code, so handles must stay odd.
        const DWORD handle = (m_nextShader++ << 1) | 1; // odd: never a vertex format
        // The full declaration is kept, end token included, so that GetVertexShaderDeclaration can
        // return it as the caller wrote it; the format beside it is its fixed-function equivalent.
        m_vertexShaders[handle] = VertexShader{decl, fvf};
        *pHandle = handle;
    }
    return Answer(method, hr, "%p, %p, %p, 0x%lx", static_cast<const void*>(pDeclaration),
                  static_cast<const void*>(pFunction), static_cast<void*>(pHandle),
                  static_cast<unsigned long>(Usage));
}

HRESULT Device::SetVertexShader(DWORD Handle)
{
    static const char* const method = "IDirect3DDevice8::SetVertexShader";
    HRESULT                  hr = Injected(method);
    if (!hr)
    {
        // The same argument carries either kind of vertex description. An odd value must be the
        // handle of a shader that still exists; an even one is judged as a vertex format code by
        // FvfValid.
        const bool valid = (Handle & 1) ? m_vertexShaders.count(Handle) != 0 : FvfValid(Handle);
        if (!valid)
            hr = D3DERR_INVALIDCALL;
        else
        {
            Target().vertexShader = Handle;
            if (StateMask* recorded = Recorded())
                recorded->vertexShader = true;
        }
    }
    return Answer(method, hr, "0x%lx", static_cast<unsigned long>(Handle));
}

HRESULT Device::GetVertexShader(DWORD* pHandle)
{
    return AnswerCopy("IDirect3DDevice8::GetVertexShader", pHandle, m_state.vertexShader);
}

HRESULT Device::DeleteVertexShader(DWORD Handle)
{
    static const char* const method = "IDirect3DDevice8::DeleteVertexShader";
    HRESULT                  hr = Injected(method);
    // erase returns the number of entries removed, so 0 means an unknown handle. Vertex format
    // codes are not in the map and cannot be deleted.
    if (!hr && m_vertexShaders.erase(Handle) == 0)
        hr = D3DERR_INVALIDCALL;
    // Deleting the shader in use resets the current one to 0, so the current state does not go on
    // naming a handle that no longer has an entry.
    if (!hr && m_state.vertexShader == Handle)
        m_state.vertexShader = 0;
    return Answer(method, hr, "0x%lx", static_cast<unsigned long>(Handle));
}

HRESULT Device::SetVertexShaderConstant(DWORD Register, CONST void* pConstantData,
                                        DWORD ConstantCount)
{
    return SetConstants("IDirect3DDevice8::SetVertexShaderConstant", &StateValues::vsConstants,
                        &StateMask::vsConstants, Register, pConstantData, ConstantCount);
}

HRESULT Device::GetVertexShaderConstant(DWORD Register, void* pConstantData, DWORD ConstantCount)
{
    return GetConstants("IDirect3DDevice8::GetVertexShaderConstant", &StateValues::vsConstants,
                        Register, pConstantData, ConstantCount);
}

HRESULT Device::GetVertexShaderDeclaration(DWORD Handle, void* pData, DWORD* pSizeOfData)
{
    static const char* const method = "IDirect3DDevice8::GetVertexShaderDeclaration";
    HRESULT                  hr = Injected(method);
    auto                     it = m_vertexShaders.find(Handle);
    if (!hr && (!pSizeOfData || it == m_vertexShaders.end()))
        hr = D3DERR_INVALIDCALL;
    if (!hr)
    {
        // Callers usually ask twice: with a null pData to learn the size, then with a buffer. A
        // declaration of four tokens takes 16 bytes; a buffer of 8 yields D3DERR_MOREDATA with
        // nothing copied, and the size comes back as 16 in each of these cases.
        const DWORD bytes = DWORD(it->second.declaration.size() * sizeof(DWORD));
        if (pData && *pSizeOfData < bytes)
            hr = D3DERR_MOREDATA;
        else if (pData)
            std::memcpy(pData, it->second.declaration.data(), bytes);
        *pSizeOfData = bytes;
    }
    return Answer(method, hr, "0x%lx, %p, %p", static_cast<unsigned long>(Handle), pData,
                  static_cast<void*>(pSizeOfData));
}

HRESULT Device::GetVertexShaderFunction(DWORD Handle, void* pData, DWORD* pSizeOfData)
{
    static const char* const method = "IDirect3DDevice8::GetVertexShaderFunction";
    HRESULT                  hr = Injected(method);
    if (!hr && (!pSizeOfData || m_vertexShaders.find(Handle) == m_vertexShaders.end()))
        hr = D3DERR_INVALIDCALL;
    // Succeeds with a size of 0 for an existing shader and leaves pData untouched, so a caller can
    // tell "no program" from an invalid handle.
    if (!hr)
        *pSizeOfData = 0; // fixed-function shaders have no program
    return Answer(method, hr, "0x%lx, %p, %p", static_cast<unsigned long>(Handle), pData,
                  static_cast<void*>(pSizeOfData));
}

HRESULT Device::CreatePixelShader(CONST DWORD* pFunction, DWORD* pHandle)
{
    static const char* const method = "IDirect3DDevice8::CreatePixelShader";
    HRESULT                  hr = Injected(method);
    // Cleared before anything else, so even a caller that ignores the error is left with 0, the
    // handle that means no pixel shader.
    if (pHandle)
        *pHandle = 0;
    if (!hr)
        hr = D3DERR_INVALIDCALL; // pixel shader version 0: none can be created
    return Answer(method, hr, "%p, %p", static_cast<const void*>(pFunction),
                  static_cast<void*>(pHandle));
}

HRESULT Device::SetPixelShader(DWORD Handle)
{
    static const char* const method = "IDirect3DDevice8::SetPixelShader";
    HRESULT                  hr = Injected(method);
    // Only 0, meaning no pixel shader, can be set. Since no handle can be created, any other value
    // is bound to be wrong.
    if (!hr && Handle != 0)
        hr = D3DERR_INVALIDCALL;
    if (!hr)
    {
        // The value is the only one possible, but the call is still recorded, so the block's mask
        // shows that the pixel shader was set.
        Target().pixelShader = 0;
        if (StateMask* recorded = Recorded())
            recorded->pixelShader = true;
    }
    return Answer(method, hr, "0x%lx", static_cast<unsigned long>(Handle));
}

HRESULT Device::GetPixelShader(DWORD* pHandle)
{
    return AnswerCopy("IDirect3DDevice8::GetPixelShader", pHandle, m_state.pixelShader);
}

HRESULT Device::DeletePixelShader(DWORD Handle)
{
    static const char* const method = "IDirect3DDevice8::DeletePixelShader";
    HRESULT                  hr = Injected(method);
    // Every handle is refused, 0 included, because CreatePixelShader gives out none that could be
    // deleted.
    if (!hr)
        hr = D3DERR_INVALIDCALL;
    return Answer(method, hr, "0x%lx", static_cast<unsigned long>(Handle));
}

HRESULT Device::SetPixelShaderConstant(DWORD Register, CONST void* pConstantData,
                                       DWORD ConstantCount)
{
    // The constants are stored, recorded and readable again although no pixel shader can be
    // created to use them, so programs that set them regardless do not get an error.
    return SetConstants("IDirect3DDevice8::SetPixelShaderConstant", &StateValues::psConstants,
                        &StateMask::psConstants, Register, pConstantData, ConstantCount);
}

HRESULT Device::GetPixelShaderConstant(DWORD Register, void* pConstantData, DWORD ConstantCount)
{
    return GetConstants("IDirect3DDevice8::GetPixelShaderConstant", &StateValues::psConstants,
                        Register, pConstantData, ConstantCount);
}

HRESULT Device::GetPixelShaderFunction(DWORD Handle, void* pData, DWORD* pSizeOfData)
{
    static const char* const method = "IDirect3DDevice8::GetPixelShaderFunction";
    HRESULT                  hr = Injected(method);
    // There is no pixel shader whose program could be returned. *pSizeOfData is not written,
    // unlike in GetVertexShaderFunction, which reports 0 for a shader that exists.
    if (!hr)
        hr = D3DERR_INVALIDCALL;
    return Answer(method, hr, "0x%lx, %p, %p", static_cast<unsigned long>(Handle), pData,
                  static_cast<void*>(pSizeOfData));
}

} // namespace d3d
} // namespace qp

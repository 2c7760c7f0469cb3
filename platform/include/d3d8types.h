/* Direct3D 8 types of the Linux platform layer: colours, vectors, matrices, lights, states,
   formats, flags and the descriptions of resources, with Windows' names, values and layouts.
   d3d8.h includes this; the device, the rasteriser, D3DX8 and the engine all speak these. */
#ifndef QP_D3D8TYPES_H
#define QP_D3D8TYPES_H

#include "windef.h"
#include "unknwn.h"

/* ---- Colours ------------------------------------------------------------------------------ */
typedef DWORD D3DCOLOR;

/* Each channel is cut to its low 8 bits before it is shifted, so an out-of-range value wraps
   instead of spilling into its neighbour: 256 becomes 0. D3DCOLOR_ARGB(0xff, 0x10, 0x20, 0x30)
   gives 0xff102030. */
#define D3DCOLOR_ARGB(a, r, g, b)                                                              \
    ((D3DCOLOR)((((DWORD)(a) & 0xff) << 24) | (((DWORD)(r) & 0xff) << 16) |                    \
                (((DWORD)(g) & 0xff) << 8) | ((DWORD)(b) & 0xff)))
#define D3DCOLOR_RGBA(r, g, b, a) D3DCOLOR_ARGB(a, r, g, b)
#define D3DCOLOR_XRGB(r, g, b)    D3DCOLOR_ARGB(0xff, r, g, b)
/* Scales 0..1 floats to bytes by truncation, not rounding: 0.5 becomes 127.5 and then 127. Values
   are not clamped. 2.0 becomes 510 (0x1fe), which the byte mask turns into 0xfe, so callers must
   keep each component within 0..1. */
#define D3DCOLOR_COLORVALUE(r, g, b, a)                                                        \
    D3DCOLOR_RGBA((DWORD)((r) * 255.f), (DWORD)((g) * 255.f), (DWORD)((b) * 255.f),            \
                  (DWORD)((a) * 255.f))

#ifndef MAKEFOURCC
/* The first character lands in the lowest byte, so on a little-endian machine the code reads in
   order in memory: 'D','X','T','1' gives 0x31545844. The BYTE casts stop a negative char from
   sign-extending over the other three bytes. */
#define MAKEFOURCC(ch0, ch1, ch2, ch3)                                                         \
    ((DWORD)(BYTE)(ch0) | ((DWORD)(BYTE)(ch1) << 8) | ((DWORD)(BYTE)(ch2) << 16) |             \
     ((DWORD)(BYTE)(ch3) << 24))
#endif

/* ---- Basic geometry ----------------------------------------------------------------------- */
#ifndef D3DVECTOR_DEFINED
#define D3DVECTOR_DEFINED
/* The guard macro lets another header that defines the same structure under the same macro come
   first without a redefinition error. */
typedef struct _D3DVECTOR
{
    float x;
    float y;
    float z;
} D3DVECTOR;
#endif

#ifndef D3DCOLORVALUE_DEFINED
#define D3DCOLORVALUE_DEFINED
/* Alpha comes last here, while the packed D3DCOLOR keeps it in the top byte, so converting between
   the two is a reorder as well as a rescale. */
typedef struct _D3DCOLORVALUE
{
    float r;
    float g;
    float b;
    float a;
} D3DCOLORVALUE;
#endif

#ifndef D3DRECT_DEFINED
#define D3DRECT_DEFINED
/* The 16-byte assertion at the end of the header holds only if LONG is 32 bits wide, which plain
   long is not on 64-bit Linux. */
typedef struct _D3DRECT
{
    LONG x1;
    LONG y1;
    LONG x2;
    LONG y2;
} D3DRECT;
#endif

#ifndef D3DMATRIX_DEFINED
#define D3DMATRIX_DEFINED
typedef struct _D3DMATRIX
{
    /* Both views name the same 16 floats. The member names count from one and the array from zero,
       row first: _11 is m[0][0] and _43 is m[3][2]. Direct3D multiplies row vectors from the left,
       so a translation sits in _41, _42 and _43. */
    union
    {
        struct
        {
            float _11, _12, _13, _14;
            float _21, _22, _23, _24;
            float _31, _32, _33, _34;
            float _41, _42, _43, _44;
        };
        float m[4][4];
    };
} D3DMATRIX;
#endif

typedef struct _D3DVIEWPORT8
{
    DWORD X;
    DWORD Y;
    DWORD Width;
    DWORD Height;
    /* The depth range that normalised z is mapped into; 0 to 1 uses the whole depth buffer. */
    float MinZ;
    float MaxZ;
} D3DVIEWPORT8;

/* ---- User clip planes and clip status ----------------------------------------------------- */
#define D3DMAXUSERCLIPPLANES 32

/* Plane n is bit n of the D3DRS_CLIPPLANEENABLE mask, so planes 0 and 2 together are 5. These are
   masks, not plane indices. */
#define D3DCLIPPLANE0 (1 << 0)
#define D3DCLIPPLANE1 (1 << 1)
#define D3DCLIPPLANE2 (1 << 2)
#define D3DCLIPPLANE3 (1 << 3)
#define D3DCLIPPLANE4 (1 << 4)
#define D3DCLIPPLANE5 (1 << 5)

/* The six frustum sides take bits 0..5 and the user planes follow from bit 6, so D3DCS_PLANEn
   equals D3DCLIPPLANEn << 6: plane 3 is 0x8 << 6 = 0x200. */
#define D3DCS_LEFT    0x00000001
#define D3DCS_RIGHT   0x00000002
#define D3DCS_TOP     0x00000004
#define D3DCS_BOTTOM  0x00000008
#define D3DCS_FRONT   0x00000010
#define D3DCS_BACK    0x00000020
#define D3DCS_PLANE0  0x00000040
#define D3DCS_PLANE1  0x00000080
#define D3DCS_PLANE2  0x00000100
#define D3DCS_PLANE3  0x00000200
#define D3DCS_PLANE4  0x00000400
#define D3DCS_PLANE5  0x00000800
/* All twelve bits together, 0xfff. */
#define D3DCS_ALL                                                                              \
    (D3DCS_LEFT | D3DCS_RIGHT | D3DCS_TOP | D3DCS_BOTTOM | D3DCS_FRONT | D3DCS_BACK |          \
     D3DCS_PLANE0 | D3DCS_PLANE1 | D3DCS_PLANE2 | D3DCS_PLANE3 | D3DCS_PLANE4 | D3DCS_PLANE5)

typedef struct _D3DCLIPSTATUS8
{
    /* The OR of the vertices' clip codes: zero means that no vertex lies outside any tested plane. */
    DWORD ClipUnion;
    /* The AND of the vertices' clip codes: a bit left set means that every vertex is outside that
       same plane, so the geometry cannot be visible. */
    DWORD ClipIntersection;
} D3DCLIPSTATUS8;

/* ---- Materials and lights ----------------------------------------------------------------- */
typedef struct _D3DMATERIAL8
{
    D3DCOLORVALUE Diffuse;
    D3DCOLORVALUE Ambient;
    D3DCOLORVALUE Specular;
    D3DCOLORVALUE Emissive;
    /* The specular exponent: larger values give a smaller, sharper highlight. With the four
       16-byte colours before it, this float makes up the asserted 68 bytes. */
    float         Power;
} D3DMATERIAL8;

typedef enum _D3DLIGHTTYPE
{
    /* Numbering starts at 1, so a zero-filled D3DLIGHT8 does not hold a valid type. */
    D3DLIGHT_POINT = 1,
    D3DLIGHT_SPOT = 2,
    D3DLIGHT_DIRECTIONAL = 3,
    /* Never a real value. An enumerator this large makes the compiler pick at least a 32-bit type
       for the enumeration, which the structure layouts rely on. The other FORCE_DWORD entries do
       the same for their enumerations. */
    D3DLIGHT_FORCE_DWORD = 0x7fffffff
} D3DLIGHTTYPE;

typedef struct _D3DLIGHT8
{
    D3DLIGHTTYPE  Type;
    D3DCOLORVALUE Diffuse;
    D3DCOLORVALUE Specular;
    D3DCOLORVALUE Ambient;
    /* Has no meaning for a directional light, just as Direction has none for a point light; a spot
       light needs both. */
    D3DVECTOR     Position;
    D3DVECTOR     Direction;
    /* Beyond this distance a point or spot light contributes nothing, whatever the attenuation
       yields. */
    float         Range;
    float         Falloff;
    /* Brightness at distance d is scaled by 1 / (Attenuation0 + Attenuation1 * d + Attenuation2 *
       d * d). With 1, 0 and 0.25, a vertex at distance 2 gets 1 / (1 + 1) = 0.5. All three at zero
       would leave nothing to divide by. */
    float         Attenuation0;
    float         Attenuation1;
    float         Attenuation2;
    /* Theta is the full angle of the bright inner cone and Phi that of the outer cone, in radians,
       so tests against the axis use half of each. Falloff shapes the fade between them. */
    float         Theta;
    float         Phi;
} D3DLIGHT8;

/* ---- Clear flags -------------------------------------------------------------------------- */
#define D3DCLEAR_TARGET  0x00000001
/* The clear flags are separate bits to be OR'ed, so depth can be cleared while colour is kept;
   TARGET with ZBUFFER is 3. */
#define D3DCLEAR_ZBUFFER 0x00000002
/* Has meaning only for a depth format with stencil bits: D3DFMT_D15S1, D3DFMT_D24S8 or
   D3DFMT_D24X4S4. */
#define D3DCLEAR_STENCIL 0x00000004

/* ---- Render state values ------------------------------------------------------------------ */
typedef enum _D3DSHADEMODE
{
    D3DSHADE_FLAT = 1,
    D3DSHADE_GOURAUD = 2,
    D3DSHADE_PHONG = 3,
    D3DSHADE_FORCE_DWORD = 0x7fffffff
} D3DSHADEMODE;

typedef enum _D3DFILLMODE
{
    D3DFILL_POINT = 1,
    D3DFILL_WIREFRAME = 2,
    D3DFILL_SOLID = 3,
    D3DFILL_FORCE_DWORD = 0x7fffffff
} D3DFILLMODE;

/* Two 16-bit halves that fill one DWORD render state. On a little-endian machine the repeat factor
   is the low half: factor 2 with pattern 0x00ff packs to 0x00ff0002. */
typedef struct _D3DLINEPATTERN
{
    WORD wRepeatFactor;
    WORD wLinePattern;
} D3DLINEPATTERN;

/* Factors that scale the source and destination colours before D3DBLENDOP combines them. SRCALPHA
   with INVSRCALPHA and a source alpha of 0.25 gives 0.25 * source + 0.75 * destination. */
typedef enum _D3DBLEND
{
    D3DBLEND_ZERO = 1,
    D3DBLEND_ONE = 2,
    D3DBLEND_SRCCOLOR = 3,
    D3DBLEND_INVSRCCOLOR = 4,
    D3DBLEND_SRCALPHA = 5,
    D3DBLEND_INVSRCALPHA = 6,
    D3DBLEND_DESTALPHA = 7,
    D3DBLEND_INVDESTALPHA = 8,
    D3DBLEND_DESTCOLOR = 9,
    D3DBLEND_INVDESTCOLOR = 10,
    /* The colour factor is the smaller of source alpha and 1 - destination alpha; the alpha factor
       is 1. */
    D3DBLEND_SRCALPHASAT = 11,
    /* The two BOTH values stand for a pair: chosen as the source blend, they fix the destination
       factor too and override D3DRS_DESTBLEND. Here source alpha scales the source and its inverse
       the destination. */
    D3DBLEND_BOTHSRCALPHA = 12,
    D3DBLEND_BOTHINVSRCALPHA = 13,
    D3DBLEND_FORCE_DWORD = 0x7fffffff
} D3DBLEND;

typedef enum _D3DBLENDOP
{
    D3DBLENDOP_ADD = 1,
    /* Source minus destination, while REVSUBTRACT is destination minus source. For 0.5 and 0.2 the
       first gives 0.3, and the second gives -0.3, which an ordinary colour target stores as 0. */
    D3DBLENDOP_SUBTRACT = 2,
    D3DBLENDOP_REVSUBTRACT = 3,
    D3DBLENDOP_MIN = 4,
    D3DBLENDOP_MAX = 5,
    D3DBLENDOP_FORCE_DWORD = 0x7fffffff
} D3DBLENDOP;

/* What a coordinate outside 0..1 samples. At 1.25, WRAP reads 0.25, MIRROR reads 0.75, CLAMP reads
   the edge texel and BORDER returns the border colour. MIRRORONCE mirrors about zero once and then
   clamps, so -0.25 reads 0.25. */
typedef enum _D3DTEXTUREADDRESS
{
    D3DTADDRESS_WRAP = 1,
    D3DTADDRESS_MIRROR = 2,
    D3DTADDRESS_CLAMP = 3,
    D3DTADDRESS_BORDER = 4,
    D3DTADDRESS_MIRRORONCE = 5,
    D3DTADDRESS_FORCE_DWORD = 0x7fffffff
} D3DTEXTUREADDRESS;

/* The value names the winding that is thrown away, not the one that is kept: D3DCULL_CCW drops
   counter-clockwise triangles as seen on screen. */
typedef enum _D3DCULL
{
    D3DCULL_NONE = 1,
    D3DCULL_CW = 2,
    D3DCULL_CCW = 3,
    D3DCULL_FORCE_DWORD = 0x7fffffff
} D3DCULL;

/* The incoming value is on the left and the stored or reference value on the right, so LESS passes
   when new < stored. Value minus 1 is a bit set of less = 1, equal = 2 and greater = 4: LESSEQUAL
   is 4 - 1 = 3 (1 | 2), and NOTEQUAL is 6 - 1 = 5 (1 | 4). Reordering the entries would break that
   pattern. */
typedef enum _D3DCMPFUNC
{
    D3DCMP_NEVER = 1,
    D3DCMP_LESS = 2,
    D3DCMP_EQUAL = 3,
    D3DCMP_LESSEQUAL = 4,
    D3DCMP_GREATER = 5,
    D3DCMP_NOTEQUAL = 6,
    D3DCMP_GREATEREQUAL = 7,
    D3DCMP_ALWAYS = 8,
    D3DCMP_FORCE_DWORD = 0x7fffffff
} D3DCMPFUNC;

typedef enum _D3DSTENCILOP
{
    D3DSTENCILOP_KEEP = 1,
    D3DSTENCILOP_ZERO = 2,
    D3DSTENCILOP_REPLACE = 3,
    /* The SAT forms stop at the limits while INCR and DECR wrap. In an 8-bit stencil, 255 stays
       255 with INCRSAT but becomes 0 with INCR. */
    D3DSTENCILOP_INCRSAT = 4,
    D3DSTENCILOP_DECRSAT = 5,
    D3DSTENCILOP_INVERT = 6,
    D3DSTENCILOP_INCR = 7,
    D3DSTENCILOP_DECR = 8,
    D3DSTENCILOP_FORCE_DWORD = 0x7fffffff
} D3DSTENCILOP;

/* The fog factor is the share of the object's own colour that is left. LINEAR is (end - d) / (end
   - start): with start 10, end 50 and d = 20 it is 30 / 40 = 0.75. EXP is e^-(density * d), and
   EXP2 squares that product first. */
typedef enum _D3DFOGMODE
{
    D3DFOG_NONE = 0,
    D3DFOG_EXP = 1,
    D3DFOG_EXP2 = 2,
    D3DFOG_LINEAR = 3,
    D3DFOG_FORCE_DWORD = 0x7fffffff
} D3DFOGMODE;

typedef enum _D3DZBUFFERTYPE
{
    /* FALSE and TRUE equal the BOOL values, so callers may pass a BOOL for D3DRS_ZENABLE. Reducing
       the state to a boolean would lose USEW, which selects a w-buffer. */
    D3DZB_FALSE = 0,
    D3DZB_TRUE = 1,
    D3DZB_USEW = 2,
    D3DZB_FORCE_DWORD = 0x7fffffff
} D3DZBUFFERTYPE;

/* Draw calls count primitives, not vertices. Six vertices make 6 points, 3 listed lines, 5 strip
   lines, 2 listed triangles, or 4 triangles as a strip or fan. */
typedef enum _D3DPRIMITIVETYPE
{
    D3DPT_POINTLIST = 1,
    D3DPT_LINELIST = 2,
    D3DPT_LINESTRIP = 3,
    D3DPT_TRIANGLELIST = 4,
    D3DPT_TRIANGLESTRIP = 5,
    D3DPT_TRIANGLEFAN = 6,
    D3DPT_FORCE_DWORD = 0x7fffffff
} D3DPRIMITIVETYPE;

/* ---- Transforms --------------------------------------------------------------------------- */
typedef enum _D3DTRANSFORMSTATETYPE
{
    D3DTS_VIEW = 2,
    D3DTS_PROJECTION = 3,
    /* Stage n uses D3DTS_TEXTURE0 + n, so these eight values must stay consecutive. */
    D3DTS_TEXTURE0 = 16,
    D3DTS_TEXTURE1 = 17,
    D3DTS_TEXTURE2 = 18,
    D3DTS_TEXTURE3 = 19,
    D3DTS_TEXTURE4 = 20,
    D3DTS_TEXTURE5 = 21,
    D3DTS_TEXTURE6 = 22,
    D3DTS_TEXTURE7 = 23,
    D3DTS_FORCE_DWORD = 0x7fffffff
} D3DTRANSFORMSTATETYPE;

/* The world matrices (0..255, for indexed vertex blending) follow the named transforms. */
#define D3DTS_WORLDMATRIX(index) (D3DTRANSFORMSTATETYPE)((index) + 256)
/* Index 0 is the ordinary world matrix, value 256. The last index, 255, gives 511, so a table
   indexed directly by transform state needs 512 entries. */
#define D3DTS_WORLD  D3DTS_WORLDMATRIX(0)
#define D3DTS_WORLD1 D3DTS_WORLDMATRIX(1)
#define D3DTS_WORLD2 D3DTS_WORLDMATRIX(2)
#define D3DTS_WORLD3 D3DTS_WORLDMATRIX(3)

/* ---- Render states ------------------------------------------------------------------------ */
typedef enum _D3DRENDERSTATETYPE
{
    /* The numbers are sparse and callers pass them as they are, so they must not be renumbered. A
       table indexed directly by state needs at least 174 entries to reach D3DRS_NORMALORDER. */
    D3DRS_ZENABLE = 7,                   /* D3DZBUFFERTYPE */
    D3DRS_FILLMODE = 8,                  /* D3DFILLMODE */
    D3DRS_SHADEMODE = 9,                 /* D3DSHADEMODE */
    D3DRS_LINEPATTERN = 10,              /* D3DLINEPATTERN packed in a DWORD */
    D3DRS_ZWRITEENABLE = 14,
    D3DRS_ALPHATESTENABLE = 15,
    D3DRS_LASTPIXEL = 16,
    D3DRS_SRCBLEND = 19,                 /* D3DBLEND */
    D3DRS_DESTBLEND = 20,                /* D3DBLEND */
    D3DRS_CULLMODE = 22,                 /* D3DCULL */
    D3DRS_ZFUNC = 23,                    /* D3DCMPFUNC */
    /* Compared on a 0..255 scale, not 0..1: a reference of 128 is about half opacity. */
    D3DRS_ALPHAREF = 24,
    D3DRS_ALPHAFUNC = 25,                /* D3DCMPFUNC */
    D3DRS_DITHERENABLE = 26,
    D3DRS_ALPHABLENDENABLE = 27,
    D3DRS_FOGENABLE = 28,
    D3DRS_SPECULARENABLE = 29,
    D3DRS_ZVISIBLE = 30,
    D3DRS_FOGCOLOR = 34,                 /* D3DCOLOR */
    D3DRS_FOGTABLEMODE = 35,             /* D3DFOGMODE */
    /* States marked as float bits carry the float's bit pattern in the DWORD, not its converted
       value: 1.0f is passed as 0x3f800000. A plain cast would pass 1, which reads back as a tiny
       number close to zero. */
    D3DRS_FOGSTART = 36,                 /* float bits */
    D3DRS_FOGEND = 37,                   /* float bits */
    D3DRS_FOGDENSITY = 38,               /* float bits */
    D3DRS_EDGEANTIALIAS = 40,
    D3DRS_ZBIAS = 47,
    D3DRS_RANGEFOGENABLE = 48,
    D3DRS_STENCILENABLE = 52,
    D3DRS_STENCILFAIL = 53,              /* D3DSTENCILOP */
    D3DRS_STENCILZFAIL = 54,             /* D3DSTENCILOP */
    D3DRS_STENCILPASS = 55,              /* D3DSTENCILOP */
    D3DRS_STENCILFUNC = 56,              /* D3DCMPFUNC */
    D3DRS_STENCILREF = 57,
    /* ANDed with both the reference and the stored stencil value before they are compared. The
       write mask below limits which bits an operation may change instead. */
    D3DRS_STENCILMASK = 58,
    D3DRS_STENCILWRITEMASK = 59,
    /* The constant colour that D3DTA_TFACTOR reads in the texture stages and whose alpha drives
       D3DTOP_BLENDFACTORALPHA. */
    D3DRS_TEXTUREFACTOR = 60,            /* D3DCOLOR */
    D3DRS_WRAP0 = 128,                   /* D3DWRAP_* / D3DWRAPCOORD_* */
    D3DRS_WRAP1 = 129,
    D3DRS_WRAP2 = 130,
    D3DRS_WRAP3 = 131,
    D3DRS_WRAP4 = 132,
    D3DRS_WRAP5 = 133,
    D3DRS_WRAP6 = 134,
    D3DRS_WRAP7 = 135,
    D3DRS_CLIPPING = 136,
    D3DRS_LIGHTING = 137,
    D3DRS_AMBIENT = 139,                 /* D3DCOLOR */
    D3DRS_FOGVERTEXMODE = 140,           /* D3DFOGMODE */
    D3DRS_COLORVERTEX = 141,
    D3DRS_LOCALVIEWER = 142,
    D3DRS_NORMALIZENORMALS = 143,
    D3DRS_DIFFUSEMATERIALSOURCE = 145,   /* D3DMATERIALCOLORSOURCE */
    D3DRS_SPECULARMATERIALSOURCE = 146,
    D3DRS_AMBIENTMATERIALSOURCE = 147,
    D3DRS_EMISSIVEMATERIALSOURCE = 148,
    D3DRS_VERTEXBLEND = 151,             /* D3DVERTEXBLENDFLAGS */
    D3DRS_CLIPPLANEENABLE = 152,         /* D3DCLIPPLANEn bits */
    D3DRS_SOFTWAREVERTEXPROCESSING = 153,
    D3DRS_POINTSIZE = 154,               /* float bits */
    D3DRS_POINTSIZE_MIN = 155,           /* float bits */
    D3DRS_POINTSPRITEENABLE = 156,
    D3DRS_POINTSCALEENABLE = 157,
    D3DRS_POINTSCALE_A = 158,            /* float bits */
    D3DRS_POINTSCALE_B = 159,            /* float bits */
    D3DRS_POINTSCALE_C = 160,            /* float bits */
    D3DRS_MULTISAMPLEANTIALIAS = 161,
    /* One bit per sample of a multisampled target; a clear bit keeps that sample from being
       written. */
    D3DRS_MULTISAMPLEMASK = 162,
    D3DRS_PATCHEDGESTYLE = 163,          /* D3DPATCHEDGESTYLE */
    D3DRS_PATCHSEGMENTS = 164,           /* float bits */
    D3DRS_DEBUGMONITORTOKEN = 165,       /* D3DDEBUGMONITORTOKENS */
    D3DRS_POINTSIZE_MAX = 166,           /* float bits */
    D3DRS_INDEXEDVERTEXBLENDENABLE = 167,
    D3DRS_COLORWRITEENABLE = 168,        /* D3DCOLORWRITEENABLE_* bits */
    D3DRS_TWEENFACTOR = 170,             /* float bits */
    D3DRS_BLENDOP = 171,                 /* D3DBLENDOP */
    D3DRS_POSITIONORDER = 172,           /* D3DORDERTYPE */
    D3DRS_NORMALORDER = 173,             /* D3DORDERTYPE */
    D3DRS_FORCE_DWORD = 0x7fffffff
} D3DRENDERSTATETYPE;

/* Where lighting takes a material colour from: the current material, the vertex's diffuse colour
   (COLOR1) or its specular colour (COLOR2). */
typedef enum _D3DMATERIALCOLORSOURCE
{
    D3DMCS_MATERIAL = 0,
    D3DMCS_COLOR1 = 1,
    D3DMCS_COLOR2 = 2,
    D3DMCS_FORCE_DWORD = 0x7fffffff
} D3DMATERIALCOLORSOURCE;

/* D3DRS_WRAPn = D3DRENDERSTATE_WRAPBIAS + n */
#define D3DRENDERSTATE_WRAPBIAS 128UL

/* Another spelling of the D3DWRAPCOORD_n bits: U, V and W are coordinates 0, 1 and 2. Only the
   WRAPCOORD names reach the fourth. */
#define D3DWRAP_U 0x00000001
#define D3DWRAP_V 0x00000002
#define D3DWRAP_W 0x00000004

#define D3DWRAPCOORD_0 0x00000001
#define D3DWRAPCOORD_1 0x00000002
#define D3DWRAPCOORD_2 0x00000004
#define D3DWRAPCOORD_3 0x00000008

/* A set bit lets that channel be written: all four make 0xf, and 0 leaves the colour target
   untouched while depth and stencil may still change. */
#define D3DCOLORWRITEENABLE_RED   (1 << 0)
#define D3DCOLORWRITEENABLE_GREEN (1 << 1)
#define D3DCOLORWRITEENABLE_BLUE  (1 << 2)
#define D3DCOLORWRITEENABLE_ALPHA (1 << 3)

/* ---- Texture stage states ----------------------------------------------------------------- */
typedef enum _D3DTEXTURESTAGESTATETYPE
{
    D3DTSS_COLOROP = 1,                  /* D3DTEXTUREOP */
    D3DTSS_COLORARG1 = 2,                /* D3DTA_* */
    D3DTSS_COLORARG2 = 3,
    D3DTSS_ALPHAOP = 4,
    D3DTSS_ALPHAARG1 = 5,
    D3DTSS_ALPHAARG2 = 6,
    D3DTSS_BUMPENVMAT00 = 7,             /* float bits */
    /* This and the next two matrix entries hold float bits, like BUMPENVMAT00. */
    D3DTSS_BUMPENVMAT01 = 8,
    D3DTSS_BUMPENVMAT10 = 9,
    D3DTSS_BUMPENVMAT11 = 10,
    D3DTSS_TEXCOORDINDEX = 11,           /* index | D3DTSS_TCI_* */
    D3DTSS_ADDRESSU = 13,                /* D3DTEXTUREADDRESS */
    D3DTSS_ADDRESSV = 14,
    D3DTSS_BORDERCOLOR = 15,             /* D3DCOLOR */
    D3DTSS_MAGFILTER = 16,               /* D3DTEXTUREFILTERTYPE */
    D3DTSS_MINFILTER = 17,
    D3DTSS_MIPFILTER = 18,
    D3DTSS_MIPMAPLODBIAS = 19,           /* float bits */
    D3DTSS_MAXMIPLEVEL = 20,
    D3DTSS_MAXANISOTROPY = 21,
    D3DTSS_BUMPENVLSCALE = 22,           /* float bits */
    D3DTSS_BUMPENVLOFFSET = 23,          /* float bits */
    D3DTSS_TEXTURETRANSFORMFLAGS = 24,   /* D3DTEXTURETRANSFORMFLAGS */
    D3DTSS_ADDRESSW = 25,
    /* The third argument, read only by the three-operand operations D3DTOP_MULTIPLYADD and
       D3DTOP_LERP. */
    D3DTSS_COLORARG0 = 26,
    D3DTSS_ALPHAARG0 = 27,
    D3DTSS_RESULTARG = 28,               /* D3DTA_CURRENT or D3DTA_TEMP */
    D3DTSS_FORCE_DWORD = 0x7fffffff
} D3DTEXTURESTAGESTATETYPE;

/* Texture coordinate generation, or'ed into D3DTSS_TEXCOORDINDEX. */
#define D3DTSS_TCI_PASSTHRU                    0x00000000
/* The mode fills the high 16 bits and the coordinate set index the low 16: set 1 with camera-space
   position is 0x00020001. The modes are numbers, not flags. REFLECTIONVECTOR equals NORMAL |
   POSITION, so mask the high half and compare it instead of testing single bits. */
#define D3DTSS_TCI_CAMERASPACENORMAL           0x00010000
#define D3DTSS_TCI_CAMERASPACEPOSITION         0x00020000
#define D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR 0x00030000

typedef enum _D3DTEXTUREOP
{
    /* As a colour operation this ends the chain: this stage and the later ones are not evaluated. */
    D3DTOP_DISABLE = 1,
    D3DTOP_SELECTARG1 = 2,
    D3DTOP_SELECTARG2 = 3,
    /* The 2X and 4X forms scale the product and then clamp: 0.5 * 0.5 gives 0.25, 0.5 and 1.0 for
       the three variants. */
    D3DTOP_MODULATE = 4,
    D3DTOP_MODULATE2X = 5,
    D3DTOP_MODULATE4X = 6,
    D3DTOP_ADD = 7,
    /* Arg1 + Arg2 - 0.5, so an argument of 0.5 changes nothing, a lower one darkens and a higher
       one brightens. */
    D3DTOP_ADDSIGNED = 8,
    D3DTOP_ADDSIGNED2X = 9,
    D3DTOP_SUBTRACT = 10,
    /* Arg1 + Arg2 - Arg1 * Arg2, which cannot exceed 1 for inputs within 0..1: 0.5 and 0.5 give
       0.75. */
    D3DTOP_ADDSMOOTH = 11,
    /* The BLEND operations compute Arg1 * a + Arg2 * (1 - a) and differ in where a comes from:
       vertex diffuse, this stage's texture, the texture factor or the previous stage. */
    D3DTOP_BLENDDIFFUSEALPHA = 12,
    D3DTOP_BLENDTEXTUREALPHA = 13,
    D3DTOP_BLENDFACTORALPHA = 14,
    /* For a texture whose colour is already multiplied by its alpha: Arg1 + Arg2 * (1 - a),
       without scaling Arg1 again. */
    D3DTOP_BLENDTEXTUREALPHAPM = 15,
    D3DTOP_BLENDCURRENTALPHA = 16,
    D3DTOP_PREMODULATE = 17,
    D3DTOP_MODULATEALPHA_ADDCOLOR = 18,
    D3DTOP_MODULATECOLOR_ADDALPHA = 19,
    D3DTOP_MODULATEINVALPHA_ADDCOLOR = 20,
    D3DTOP_MODULATEINVCOLOR_ADDALPHA = 21,
    D3DTOP_BUMPENVMAP = 22,
    D3DTOP_BUMPENVMAPLUMINANCE = 23,
    /* Treats the colour channels as signed vector components, and the one resulting scalar goes to
       every channel, alpha included. */
    D3DTOP_DOTPRODUCT3 = 24,
    /* Arg0 + Arg1 * Arg2. */
    D3DTOP_MULTIPLYADD = 25,
    /* Arg0 * Arg1 + (1 - Arg0) * Arg2, so Arg0 is the weight of Arg1. */
    D3DTOP_LERP = 26,
    D3DTOP_FORCE_DWORD = 0x7fffffff
} D3DTEXTUREOP;

/* Texture argument: a selector in the low bits plus modifiers. */
#define D3DTA_SELECTMASK     0x0000000f
/* Selectors are numbers, and this one is zero, so it cannot be tested as a bit: mask with
   D3DTA_SELECTMASK and compare. */
#define D3DTA_DIFFUSE        0x00000000
#define D3DTA_CURRENT        0x00000001
#define D3DTA_TEXTURE        0x00000002
#define D3DTA_TFACTOR        0x00000003
#define D3DTA_SPECULAR       0x00000004
#define D3DTA_TEMP           0x00000005
/* Modifiers are real flags above the selector: TEXTURE | COMPLEMENT is 0x12 and means 1 - texture.
   With ALPHAREPLICATE too it is 0x32, the inverted texture alpha in every channel. */
#define D3DTA_COMPLEMENT     0x00000010
#define D3DTA_ALPHAREPLICATE 0x00000020

typedef enum _D3DTEXTUREFILTERTYPE
{
    /* As the mip filter, this turns mipmapping off and samples the largest allowed level. */
    D3DTEXF_NONE = 0,
    D3DTEXF_POINT = 1,
    D3DTEXF_LINEAR = 2,
    D3DTEXF_ANISOTROPIC = 3,
    D3DTEXF_FLATCUBIC = 4,
    D3DTEXF_GAUSSIANCUBIC = 5,
    D3DTEXF_FORCE_DWORD = 0x7fffffff
} D3DTEXTUREFILTERTYPE;

typedef enum _D3DTEXTURETRANSFORMFLAGS
{
    D3DTTFF_DISABLE = 0,
    D3DTTFF_COUNT1 = 1,
    D3DTTFF_COUNT2 = 2,
    D3DTTFF_COUNT3 = 3,
    D3DTTFF_COUNT4 = 4,
    /* A flag added to a count, not another count: COUNT3 | PROJECTED is 259, and the first two
       coordinates are divided by the third. Strip it before reading the count. */
    D3DTTFF_PROJECTED = 256,
    D3DTTFF_FORCE_DWORD = 0x7fffffff
} D3DTEXTURETRANSFORMFLAGS;

/* ---- Flexible vertex format --------------------------------------------------------------- */
#define D3DFVF_RESERVED0      0x001
/* The position type is a number inside this field, not a set of flags. XYZB1 (0x006) contains the
   bits of both XYZ and XYZRHW, so only (fvf & D3DFVF_POSITION_MASK) == D3DFVF_XYZ identifies a
   plain position. */
#define D3DFVF_POSITION_MASK  0x00E
#define D3DFVF_XYZ            0x002
/* Four floats already in screen space, the last being 1/w; such vertices bypass transformation and
   lighting. */
#define D3DFVF_XYZRHW         0x004
/* XYZBn is three position floats followed by n blend values, so B1 takes 16 bytes and B5 takes 32. */
#define D3DFVF_XYZB1          0x006
#define D3DFVF_XYZB2          0x008
#define D3DFVF_XYZB3          0x00a
#define D3DFVF_XYZB4          0x00c
#define D3DFVF_XYZB5          0x00e
/* Vertex elements lie in memory in the order of these definitions: position, normal, point size,
   diffuse, specular, texture coordinates. XYZ | NORMAL | DIFFUSE | TEX1 is 0x152 and takes 12 + 12
   + 4 + 8 = 36 bytes. */
#define D3DFVF_NORMAL         0x010
#define D3DFVF_PSIZE          0x020
#define D3DFVF_DIFFUSE        0x040
#define D3DFVF_SPECULAR       0x080
/* Holds a count, not flags: (0x152 & 0xf00) >> 8 is 1 set. */
#define D3DFVF_TEXCOUNT_MASK  0xf00
#define D3DFVF_TEXCOUNT_SHIFT 8
#define D3DFVF_TEX0           0x000
#define D3DFVF_TEX1           0x100
#define D3DFVF_TEX2           0x200
#define D3DFVF_TEX3           0x300
#define D3DFVF_TEX4           0x400
#define D3DFVF_TEX5           0x500
#define D3DFVF_TEX6           0x600
#define D3DFVF_TEX7           0x700
#define D3DFVF_TEX8           0x800
/* The last blend value of an XYZBn position is four packed byte matrix indices instead of a float
   weight; the vertex size does not change. */
#define D3DFVF_LASTBETA_UBYTE4 0x1000
#define D3DFVF_RESERVED2      0xE000

/* Per texture coordinate set, two bits from bit 16 give its dimension. */
#define D3DFVF_TEXTUREFORMAT2 0
/* The codes do not follow the dimension: 0 means two floats, 1 three, 2 four and 3 one. Two is the
   zero code so that a plain D3DFVF_TEXn describes ordinary 2D sets. */
#define D3DFVF_TEXTUREFORMAT1 3
#define D3DFVF_TEXTUREFORMAT3 1
#define D3DFVF_TEXTUREFORMAT4 2
#define D3DFVF_TEXCOORDSIZE1(index) (D3DFVF_TEXTUREFORMAT1 << ((index) * 2 + 16))
/* The index is not needed, because the code is zero at any position. D3DFVF_TEXCOORDSIZE3(1), in
   contrast, is 1 << 18 = 0x40000. */
#define D3DFVF_TEXCOORDSIZE2(index) (D3DFVF_TEXTUREFORMAT2)
#define D3DFVF_TEXCOORDSIZE3(index) (D3DFVF_TEXTUREFORMAT3 << ((index) * 2 + 16))
#define D3DFVF_TEXCOORDSIZE4(index) (D3DFVF_TEXTUREFORMAT4 << ((index) * 2 + 16))

/* Eight sets at two bits each fill bits 16..31 of the format exactly. */
#define D3DDP_MAXTEXCOORD 8

/* ProcessVertices flag */
#define D3DPV_DONOTCOPYDATA (1 << 0)

/* ---- Vertex shader declarations ----------------------------------------------------------- */
typedef enum _D3DVSD_TOKENTYPE
{
    D3DVSD_TOKEN_NOP = 0,
    D3DVSD_TOKEN_STREAM = 1,
    D3DVSD_TOKEN_STREAMDATA = 2,
    D3DVSD_TOKEN_TESSELLATOR = 3,
    D3DVSD_TOKEN_CONSTMEM = 4,
    D3DVSD_TOKEN_EXT = 5,
    D3DVSD_TOKEN_END = 7,
    D3DVSD_FORCE_DWORD = 0x7fffffff
} D3DVSD_TOKENTYPE;

/* The top three bits give the token type, and the remaining bits are reused differently by each
   type, so a decoder must read the type before any other field. */
#define D3DVSD_TOKENTYPESHIFT     29
#define D3DVSD_TOKENTYPEMASK      (7 << D3DVSD_TOKENTYPESHIFT)
#define D3DVSD_STREAMNUMBERSHIFT  0
#define D3DVSD_STREAMNUMBERMASK   (0xF << D3DVSD_STREAMNUMBERSHIFT)
#define D3DVSD_DATALOADTYPESHIFT  28
#define D3DVSD_DATALOADTYPEMASK   (0x1 << D3DVSD_DATALOADTYPESHIFT)
#define D3DVSD_DATATYPESHIFT      16
#define D3DVSD_DATATYPEMASK       (0xF << D3DVSD_DATATYPESHIFT)
/* The same bits as the data type. In a STREAMDATA token, bit 28 (D3DVSD_DATALOADTYPEMASK) decides:
   clear means a register load with a data type, set means a skip count. */
#define D3DVSD_SKIPCOUNTSHIFT     16
#define D3DVSD_SKIPCOUNTMASK      (0xF << D3DVSD_SKIPCOUNTSHIFT)
#define D3DVSD_VERTEXREGSHIFT     0
#define D3DVSD_VERTEXREGMASK      (0x1F << D3DVSD_VERTEXREGSHIFT)
#define D3DVSD_VERTEXREGINSHIFT   20
#define D3DVSD_VERTEXREGINMASK    (0xF << D3DVSD_VERTEXREGINSHIFT)
#define D3DVSD_CONSTCOUNTSHIFT    25
#define D3DVSD_CONSTCOUNTMASK     (0xF << D3DVSD_CONSTCOUNTSHIFT)
#define D3DVSD_CONSTADDRESSSHIFT  0
#define D3DVSD_CONSTADDRESSMASK   (0x7F << D3DVSD_CONSTADDRESSSHIFT)
#define D3DVSD_CONSTRSSHIFT       16
#define D3DVSD_CONSTRSMASK        (0x1FFF << D3DVSD_CONSTRSSHIFT)
#define D3DVSD_EXTCOUNTSHIFT      24
#define D3DVSD_EXTCOUNTMASK       (0x1F << D3DVSD_EXTCOUNTSHIFT)
#define D3DVSD_EXTINFOSHIFT       0
#define D3DVSD_EXTINFOMASK        (0xFFFFFF << D3DVSD_EXTINFOSHIFT)
#define D3DVSD_STREAMTESSSHIFT    28
#define D3DVSD_STREAMTESSMASK     (1 << D3DVSD_STREAMTESSSHIFT)

#define D3DVSD_MAKETOKENTYPE(tokenType)                                                        \
    ((((DWORD)(tokenType)) << D3DVSD_TOKENTYPESHIFT) & D3DVSD_TOKENTYPEMASK)
/* Later register and skip tokens apply to this stream until another STREAM token. D3DVSD_STREAM(1)
   is 0x20000001. The number is not masked, so it must stay within 0..15. */
#define D3DVSD_STREAM(streamNumber)                                                            \
    (D3DVSD_MAKETOKENTYPE(D3DVSD_TOKEN_STREAM) | (DWORD)(streamNumber))
#define D3DVSD_STREAM_TESS() (D3DVSD_MAKETOKENTYPE(D3DVSD_TOKEN_STREAM) | (D3DVSD_STREAMTESSMASK))
/* Loads the next element of the current stream into an input register: D3DVSD_REG(3,
   D3DVSDT_FLOAT3) is 0x40000000 | 0x20000 | 3 = 0x40020003. */
#define D3DVSD_REG(vertexRegister, type)                                                       \
    (D3DVSD_MAKETOKENTYPE(D3DVSD_TOKEN_STREAMDATA) | ((DWORD)(type) << D3DVSD_DATATYPESHIFT) |  \
     (DWORD)(vertexRegister))
/* Counts DWORDs, not bytes: D3DVSD_SKIP(2) is 0x50020000 and passes over 8 bytes of the vertex.
   The 0x10000000 is the load type bit that sets it apart from D3DVSD_REG. */
#define D3DVSD_SKIP(dwordCount)                                                                \
    (D3DVSD_MAKETOKENTYPE(D3DVSD_TOKEN_STREAMDATA) | 0x10000000 |                              \
     ((DWORD)(dwordCount) << D3DVSD_SKIPCOUNTSHIFT))
/* Followed in the declaration by count * 4 DWORDs of raw constant data, which a parser must step
   over, since they could look like tokens. D3DVSD_CONST(4, 2) is 0x84000004 and has 8 data DWORDs
   after it. */
#define D3DVSD_CONST(constantAddress, count)                                                   \
    (D3DVSD_MAKETOKENTYPE(D3DVSD_TOKEN_CONSTMEM) | ((DWORD)(count) << D3DVSD_CONSTCOUNTSHIFT) | \
     (DWORD)(constantAddress))
/* The tessellator derives a normal from the input register and writes it to the output register.
   The 0x02 is the code of D3DVSDT_FLOAT3: registers 0 and 3 give 0x60020003. */
#define D3DVSD_TESSNORMAL(vertexRegisterIn, vertexRegisterOut)                                 \
    (D3DVSD_MAKETOKENTYPE(D3DVSD_TOKEN_TESSELLATOR) |                                          \
     ((DWORD)(vertexRegisterIn) << D3DVSD_VERTEXREGINSHIFT) | ((DWORD)0x02 << D3DVSD_DATATYPESHIFT) | \
     (DWORD)(vertexRegisterOut))
/* The 0x01 is the code of D3DVSDT_FLOAT2, and bit 28 sets this apart from D3DVSD_TESSNORMAL:
   register 7 gives 0x70010007. */
#define D3DVSD_TESSUV(vertexRegister)                                                          \
    (D3DVSD_MAKETOKENTYPE(D3DVSD_TOKEN_TESSELLATOR) | 0x10000000 |                             \
     ((DWORD)0x01 << D3DVSD_DATATYPESHIFT) | (DWORD)(vertexRegister))
/* All ones, so its type field reads 7, which is D3DVSD_TOKEN_END. */
#define D3DVSD_END() 0xFFFFFFFF
#define D3DVSD_NOP() 0x00000000

/* Data types of stream elements */
#define D3DVSDT_FLOAT1   0x00
/* Codes 0..3 are code + 1 floats, so FLOAT3 takes 12 bytes. D3DCOLOR, UBYTE4 and SHORT2 take 4
   bytes and SHORT4 takes 8. */
#define D3DVSDT_FLOAT2   0x01
#define D3DVSDT_FLOAT3   0x02
#define D3DVSDT_FLOAT4   0x03
/* Expanded to red, green, blue, alpha in 0..1, while UBYTE4 reaches the register as whole numbers
   0..255. */
#define D3DVSDT_D3DCOLOR 0x04
#define D3DVSDT_UBYTE4   0x05
#define D3DVSDT_SHORT2   0x06
#define D3DVSDT_SHORT4   0x07

/* Input registers the fixed-function pipeline reads an element from */
#define D3DVSDE_POSITION     0
#define D3DVSDE_BLENDWEIGHT  1
#define D3DVSDE_BLENDINDICES 2
#define D3DVSDE_NORMAL       3
#define D3DVSDE_PSIZE        4
#define D3DVSDE_DIFFUSE      5
#define D3DVSDE_SPECULAR     6
/* Set n is register 7 + n, so the eight texture entries must stay consecutive. */
#define D3DVSDE_TEXCOORD0    7
#define D3DVSDE_TEXCOORD1    8
#define D3DVSDE_TEXCOORD2    9
#define D3DVSDE_TEXCOORD3    10
#define D3DVSDE_TEXCOORD4    11
#define D3DVSDE_TEXCOORD5    12
#define D3DVSDE_TEXCOORD6    13
#define D3DVSDE_TEXCOORD7    14
/* The second position and normal are the targets that vertex tweening blends towards. */
#define D3DVSDE_POSITION2    15
#define D3DVSDE_NORMAL2      16

/* Maximum tessellator streams */
#define D3DVSD_MAXTESSELLATORSTREAMS 1

/* ---- Shader versions ---------------------------------------------------------------------- */
#define D3DPS_VERSION(major, minor) (0xFFFF0000 | ((major) << 8) | (minor))
/* The high word tells the shader kinds apart, 0xFFFE for vertex and 0xFFFF for pixel: vertex
   shader 1.1 is 0xFFFE0101. The two macros below read only the low word, so they work for both. */
#define D3DVS_VERSION(major, minor) (0xFFFE0000 | ((major) << 8) | (minor))
#define D3DSHADER_VERSION_MAJOR(version) (((version) >> 8) & 0xFF)
#define D3DSHADER_VERSION_MINOR(version) (((version) >> 0) & 0xFF)
#define D3DPS_END() 0x0000FFFF
#define D3DVS_END() 0x0000FFFF

/* ---- Vertex blending, patches, debug ------------------------------------------------------ */
typedef enum _D3DVERTEXBLENDFLAGS
{
    D3DVBF_DISABLE = 0,
    /* n stored weights blend n + 1 matrices; the last weight is 1 minus the sum of the others.
       With weights 0.5 and 0.3, the third matrix gets 0.2. */
    D3DVBF_1WEIGHTS = 1,
    D3DVBF_2WEIGHTS = 2,
    D3DVBF_3WEIGHTS = 3,
    D3DVBF_TWEENING = 255,
    /* One matrix at full weight, useful with indexed blending, where each vertex picks its matrix.
       It is not zero because zero already means that blending is off. */
    D3DVBF_0WEIGHTS = 256,
    D3DVBF_FORCE_DWORD = 0x7fffffff
} D3DVERTEXBLENDFLAGS;

typedef enum _D3DPATCHEDGESTYLE
{
    D3DPATCHEDGE_DISCRETE = 0,
    D3DPATCHEDGE_CONTINUOUS = 1,
    D3DPATCHEDGE_FORCE_DWORD = 0x7fffffff
} D3DPATCHEDGESTYLE;

typedef enum _D3DDEBUGMONITORTOKENS
{
    /* Zero means enabled here, so this state must not be read as a boolean. */
    D3DDMT_ENABLE = 0,
    D3DDMT_DISABLE = 1,
    D3DDMT_FORCE_DWORD = 0x7fffffff
} D3DDEBUGMONITORTOKENS;

typedef enum _D3DBASISTYPE
{
    D3DBASIS_BEZIER = 0,
    D3DBASIS_BSPLINE = 1,
    D3DBASIS_INTERPOLATE = 2,
    D3DBASIS_FORCE_DWORD = 0x7fffffff
} D3DBASISTYPE;

/* The value is the degree of the curve, which is why quintic is 5 and 4 is absent. */
typedef enum _D3DORDERTYPE
{
    D3DORDER_LINEAR = 1,
    D3DORDER_QUADRATIC = 2,
    D3DORDER_CUBIC = 3,
    D3DORDER_QUINTIC = 5,
    D3DORDER_FORCE_DWORD = 0x7fffffff
} D3DORDERTYPE;

typedef struct _D3DRECTPATCH_INFO
{
    /* The patch is a window in a larger two-dimensional vertex array, with Stride as the array's
       row length in vertices. The first control point is StartVertexOffsetHeight * Stride +
       StartVertexOffsetWidth: with height offset 2, stride 10 and width offset 1 it is vertex 21. */
    UINT         StartVertexOffsetWidth;
    UINT         StartVertexOffsetHeight;
    UINT         Width;
    UINT         Height;
    UINT         Stride;
    D3DBASISTYPE Basis;
    D3DORDERTYPE Order;
} D3DRECTPATCH_INFO;

typedef struct _D3DTRIPATCH_INFO
{
    UINT         StartVertexOffset;
    /* Fixed by the degree n as (n + 1)(n + 2) / 2: 3 for linear, 10 for cubic and 21 for quintic. */
    UINT         NumVertices;
    D3DBASISTYPE Basis;
    D3DORDERTYPE Order;
} D3DTRIPATCH_INFO;

/* ---- Formats ------------------------------------------------------------------------------ */
typedef enum _D3DFORMAT
{
    D3DFMT_UNKNOWN = 0,

    D3DFMT_R8G8B8 = 20,
    /* Names list channels from the highest bit down, so on a little-endian machine the bytes of
       A8R8G8B8 lie in memory as blue, green, red, alpha. */
    D3DFMT_A8R8G8B8 = 21,
    D3DFMT_X8R8G8B8 = 22,
    D3DFMT_R5G6B5 = 23,
    D3DFMT_X1R5G5B5 = 24,
    D3DFMT_A1R5G5B5 = 25,
    D3DFMT_A4R4G4B4 = 26,
    D3DFMT_R3G3B2 = 27,
    D3DFMT_A8 = 28,
    D3DFMT_A8R3G3B2 = 29,
    D3DFMT_X4R4G4B4 = 30,
    /* Red is in the lowest bits here, the reverse of the A8R8G8B8 family, so channel shifts cannot
       be shared. */
    D3DFMT_A2B10G10R10 = 31,
    D3DFMT_G16R16 = 34,

    D3DFMT_A8P8 = 40,
    D3DFMT_P8 = 41,

    D3DFMT_L8 = 50,
    D3DFMT_A8L8 = 51,
    D3DFMT_A4L4 = 52,

    /* The U, V, W and Q channels are signed, for bump and normal data; an L channel beside them is
       unsigned. */
    D3DFMT_V8U8 = 60,
    D3DFMT_L6V5U5 = 61,
    D3DFMT_X8L8V8U8 = 62,
    D3DFMT_Q8W8V8U8 = 63,
    D3DFMT_V16U16 = 64,
    D3DFMT_W11V11U11 = 65,
    D3DFMT_A2W10V10U10 = 67,

    /* Character codes are far larger than the other format numbers, so a small array indexed by
       format cannot cover them. The two YUV formats store two pixels in four bytes. */
    D3DFMT_UYVY = MAKEFOURCC('U', 'Y', 'V', 'Y'),
    D3DFMT_YUY2 = MAKEFOURCC('Y', 'U', 'Y', '2'),
    /* DXT data is stored in 4x4 blocks, 8 bytes each for DXT1 and 16 for DXT2 to DXT5. A 16x16
       DXT1 level is 4 * 4 * 8 = 128 bytes, and a 1x1 mip level still takes a whole block. */
    D3DFMT_DXT1 = MAKEFOURCC('D', 'X', 'T', '1'),
    /* DXT2 and DXT4 share the block layouts of DXT3 and DXT5, but their colours are premultiplied
       by alpha. */
    D3DFMT_DXT2 = MAKEFOURCC('D', 'X', 'T', '2'),
    D3DFMT_DXT3 = MAKEFOURCC('D', 'X', 'T', '3'),
    D3DFMT_DXT4 = MAKEFOURCC('D', 'X', 'T', '4'),
    D3DFMT_DXT5 = MAKEFOURCC('D', 'X', 'T', '5'),

    D3DFMT_D16_LOCKABLE = 70,
    D3DFMT_D32 = 71,
    D3DFMT_D15S1 = 73,
    D3DFMT_D24S8 = 75,
    D3DFMT_D16 = 80,
    D3DFMT_D24X8 = 77,
    D3DFMT_D24X4S4 = 79,

    D3DFMT_VERTEXDATA = 100,
    D3DFMT_INDEX16 = 101,
    D3DFMT_INDEX32 = 102,

    D3DFMT_FORCE_DWORD = 0x7fffffff
} D3DFORMAT;

/* ---- Adapters, modes and devices ---------------------------------------------------------- */
typedef struct _D3DDISPLAYMODE
{
    UINT      Width;
    UINT      Height;
    UINT      RefreshRate;
    D3DFORMAT Format;
} D3DDISPLAYMODE;

typedef enum _D3DDEVTYPE
{
    D3DDEVTYPE_HAL = 1,
    D3DDEVTYPE_REF = 2,
    D3DDEVTYPE_SW = 3,
    D3DDEVTYPE_FORCE_DWORD = 0x7fffffff
} D3DDEVTYPE;

typedef struct _D3DDEVICE_CREATION_PARAMETERS
{
    UINT       AdapterOrdinal;
    D3DDEVTYPE DeviceType;
    HWND       hFocusWindow;
    DWORD      BehaviorFlags;
} D3DDEVICE_CREATION_PARAMETERS;

typedef enum _D3DMULTISAMPLE_TYPE
{
    D3DMULTISAMPLE_NONE = 0,
    /* Values equal the sample count, and there is no entry for 1. */
    D3DMULTISAMPLE_2_SAMPLES = 2,
    D3DMULTISAMPLE_3_SAMPLES = 3,
    D3DMULTISAMPLE_4_SAMPLES = 4,
    D3DMULTISAMPLE_5_SAMPLES = 5,
    D3DMULTISAMPLE_6_SAMPLES = 6,
    D3DMULTISAMPLE_7_SAMPLES = 7,
    D3DMULTISAMPLE_8_SAMPLES = 8,
    D3DMULTISAMPLE_9_SAMPLES = 9,
    D3DMULTISAMPLE_10_SAMPLES = 10,
    D3DMULTISAMPLE_11_SAMPLES = 11,
    D3DMULTISAMPLE_12_SAMPLES = 12,
    D3DMULTISAMPLE_13_SAMPLES = 13,
    D3DMULTISAMPLE_14_SAMPLES = 14,
    D3DMULTISAMPLE_15_SAMPLES = 15,
    D3DMULTISAMPLE_16_SAMPLES = 16,
    D3DMULTISAMPLE_FORCE_DWORD = 0x7fffffff
} D3DMULTISAMPLE_TYPE;

typedef enum _D3DSWAPEFFECT
{
    D3DSWAPEFFECT_DISCARD = 1,
    D3DSWAPEFFECT_FLIP = 2,
    D3DSWAPEFFECT_COPY = 3,
    D3DSWAPEFFECT_COPY_VSYNC = 4,
    D3DSWAPEFFECT_FORCE_DWORD = 0x7fffffff
} D3DSWAPEFFECT;

typedef enum _D3DPOOL
{
    /* Default-pool resources do not survive a device reset and must be released before it and
       created again. Managed ones are restored from a system memory copy. */
    D3DPOOL_DEFAULT = 0,
    D3DPOOL_MANAGED = 1,
    D3DPOOL_SYSTEMMEM = 2,
    D3DPOOL_FORCE_DWORD = 0x7fffffff
} D3DPOOL;

#define D3DPRESENT_RATE_DEFAULT   0x00000000
#define D3DPRESENT_RATE_UNLIMITED 0x7fffffff

typedef struct _D3DPRESENT_PARAMETERS_
{
    UINT                BackBufferWidth;
    UINT                BackBufferHeight;
    D3DFORMAT           BackBufferFormat;
    UINT                BackBufferCount;
    D3DMULTISAMPLE_TYPE MultiSampleType;
    D3DSWAPEFFECT       SwapEffect;
    HWND                hDeviceWindow;
    BOOL                Windowed;
    BOOL                EnableAutoDepthStencil;
    /* Has meaning only when EnableAutoDepthStencil is true. */
    D3DFORMAT           AutoDepthStencilFormat;
    DWORD               Flags;
    UINT                FullScreen_RefreshRateInHz;
    UINT                FullScreen_PresentationInterval;
} D3DPRESENT_PARAMETERS;

#define D3DPRESENTFLAG_LOCKABLE_BACKBUFFER 0x00000001
#define D3DPRESENT_BACK_BUFFERS_MAX        3

/* SetGammaRamp flags */
#define D3DSGR_NO_CALIBRATION 0x00000000
#define D3DSGR_CALIBRATE      0x00000001

/* SetCursorPosition flag */
#define D3DCURSOR_IMMEDIATE_UPDATE 0x00000001

typedef struct _D3DGAMMARAMP
{
    /* Each entry is a 16-bit output level for an 8-bit input. An identity ramp stores i * 257, so
       255 maps to 65535. Three tables of 256 words make the asserted 1536 bytes. */
    WORD red[256];
    WORD green[256];
    WORD blue[256];
} D3DGAMMARAMP;

typedef enum _D3DBACKBUFFER_TYPE
{
    D3DBACKBUFFER_TYPE_MONO = 0,
    D3DBACKBUFFER_TYPE_LEFT = 1,
    D3DBACKBUFFER_TYPE_RIGHT = 2,
    D3DBACKBUFFER_TYPE_FORCE_DWORD = 0x7fffffff
} D3DBACKBUFFER_TYPE;

/* ---- Resources ---------------------------------------------------------------------------- */
typedef enum _D3DRESOURCETYPE
{
    D3DRTYPE_SURFACE = 1,
    D3DRTYPE_VOLUME = 2,
    D3DRTYPE_TEXTURE = 3,
    D3DRTYPE_VOLUMETEXTURE = 4,
    D3DRTYPE_CUBETEXTURE = 5,
    D3DRTYPE_VERTEXBUFFER = 6,
    D3DRTYPE_INDEXBUFFER = 7,
    D3DRTYPE_FORCE_DWORD = 0x7fffffff
} D3DRESOURCETYPE;

#define D3DUSAGE_RENDERTARGET       0x00000001
#define D3DUSAGE_DEPTHSTENCIL       0x00000002
#define D3DUSAGE_WRITEONLY          0x00000008
#define D3DUSAGE_SOFTWAREPROCESSING 0x00000010
#define D3DUSAGE_DONOTCLIP          0x00000020
#define D3DUSAGE_POINTS             0x00000040
#define D3DUSAGE_RTPATCHES          0x00000080
#define D3DUSAGE_NPATCHES           0x00000100
#define D3DUSAGE_DYNAMIC            0x00000200

typedef enum _D3DCUBEMAP_FACES
{
    /* Faces come in positive and negative pairs: face / 2 is the axis and an odd value is the
       negative side, so 5 is axis 2, negative Z. */
    D3DCUBEMAP_FACE_POSITIVE_X = 0,
    D3DCUBEMAP_FACE_NEGATIVE_X = 1,
    D3DCUBEMAP_FACE_POSITIVE_Y = 2,
    D3DCUBEMAP_FACE_NEGATIVE_Y = 3,
    D3DCUBEMAP_FACE_POSITIVE_Z = 4,
    D3DCUBEMAP_FACE_NEGATIVE_Z = 5,
    D3DCUBEMAP_FACE_FORCE_DWORD = 0x7fffffff
} D3DCUBEMAP_FACES;

#define D3DLOCK_READONLY        0x00000010
#define D3DLOCK_NOSYSLOCK       0x00000800
/* A promise by the caller not to touch data that earlier draws may still be using, so the lock
   need not wait. It suits appending to a dynamic buffer. */
#define D3DLOCK_NOOVERWRITE     0x00001000
/* Gives up the old contents, so the driver may hand out fresh memory instead of waiting. After
   this lock everything that will be drawn must be written again. */
#define D3DLOCK_DISCARD         0x00002000
#define D3DLOCK_NO_DIRTY_UPDATE 0x00008000

typedef struct _D3DVERTEXBUFFER_DESC
{
    D3DFORMAT       Format;
    D3DRESOURCETYPE Type;
    DWORD           Usage;
    D3DPOOL         Pool;
    /* Counted in bytes, not vertices: 36-byte vertices in a 3600-byte buffer make 100. */
    UINT            Size;
    DWORD           FVF;
} D3DVERTEXBUFFER_DESC;

typedef struct _D3DINDEXBUFFER_DESC
{
    D3DFORMAT       Format;
    D3DRESOURCETYPE Type;
    DWORD           Usage;
    D3DPOOL         Pool;
    UINT            Size;
} D3DINDEXBUFFER_DESC;

typedef struct _D3DSURFACE_DESC
{
    D3DFORMAT           Format;
    D3DRESOURCETYPE     Type;
    DWORD               Usage;
    D3DPOOL             Pool;
    UINT                Size;
    D3DMULTISAMPLE_TYPE MultiSampleType;
    UINT                Width;
    UINT                Height;
} D3DSURFACE_DESC;

typedef struct _D3DVOLUME_DESC
{
    D3DFORMAT       Format;
    D3DRESOURCETYPE Type;
    DWORD           Usage;
    D3DPOOL         Pool;
    UINT            Size;
    UINT            Width;
    UINT            Height;
    UINT            Depth;
} D3DVOLUME_DESC;

typedef struct _D3DLOCKED_RECT
{
    /* Bytes from one row to the next, which may exceed width times pixel size, so step by Pitch
       and not by the width. For DXT formats a row is a row of 4x4 blocks. */
    INT   Pitch;
    void* pBits;
} D3DLOCKED_RECT;

typedef struct _D3DBOX
{
    /* Right, Bottom and Back are exclusive, so the width is Right - Left. Front and Back come
       after the four rectangle sides, which matters for positional initialisers. */
    UINT Left;
    UINT Top;
    UINT Right;
    UINT Bottom;
    UINT Front;
    UINT Back;
} D3DBOX;

typedef struct _D3DLOCKED_BOX
{
    INT   RowPitch;
    /* Bytes between depth slices. Texel (x, y, z) starts at z * SlicePitch + y * RowPitch + x *
       pixel size. */
    INT   SlicePitch;
    void* pBits;
} D3DLOCKED_BOX;

typedef struct _D3DRANGE
{
    UINT Offset;
    UINT Size;
} D3DRANGE;

/* ---- Adapter identity, raster status, state blocks ---------------------------------------- */
#define MAX_DEVICE_IDENTIFIER_STRING 512

typedef struct _D3DADAPTER_IDENTIFIER8
{
    char          Driver[MAX_DEVICE_IDENTIFIER_STRING];
    char          Description[MAX_DEVICE_IDENTIFIER_STRING];
    LARGE_INTEGER DriverVersion;
    DWORD         VendorId;
    DWORD         DeviceId;
    DWORD         SubSysId;
    DWORD         Revision;
    GUID          DeviceIdentifier;
    DWORD         WHQLLevel;
} D3DADAPTER_IDENTIFIER8;

typedef struct _D3DRASTER_STATUS
{
    BOOL InVBlank;
    UINT ScanLine;
} D3DRASTER_STATUS;

typedef enum _D3DSTATEBLOCKTYPE
{
    D3DSBT_ALL = 1,
    D3DSBT_PIXELSTATE = 2,
    D3DSBT_VERTEXSTATE = 3,
    D3DSBT_FORCE_DWORD = 0x7fffffff
} D3DSTATEBLOCKTYPE;

/* ---- Device information (GetInfo) --------------------------------------------------------- */
#define D3DDEVINFOID_TEXTUREMANAGER    1
#define D3DDEVINFOID_D3DTEXTUREMANAGER 2
#define D3DDEVINFOID_TEXTURING         3
#define D3DDEVINFOID_VCACHE            4
#define D3DDEVINFOID_RESOURCEMANAGER   5
#define D3DDEVINFOID_VERTEXSTATS       6

typedef struct _D3DRESOURCESTATS
{
    BOOL  bThrashing;
    DWORD ApproxBytesDownloaded;
    DWORD NumEvicts;
    DWORD NumVidCreates;
    DWORD LastPri;
    DWORD NumUsed;
    DWORD NumUsedInVidMem;
    DWORD WorkingSet;
    DWORD WorkingSetBytes;
    DWORD TotalManaged;
    DWORD TotalBytes;
} D3DRESOURCESTATS;

/* Resource types run from 1 to 7, so 8 slots let a type index the array directly; slot 0 matches
   no type. */
#define D3DRTYPECOUNT (D3DRTYPE_INDEXBUFFER + 1)

typedef struct _D3DDEVINFO_RESOURCEMANAGER
{
    D3DRESOURCESTATS stats[D3DRTYPECOUNT];
} D3DDEVINFO_RESOURCEMANAGER;

typedef struct _D3DDEVINFO_D3DVERTEXSTATS
{
    DWORD NumRenderedTriangles;
    DWORD NumExtraClippingTriangles;
} D3DDEVINFO_D3DVERTEXSTATS;

typedef struct _D3DDEVINFO_VCACHE
{
    DWORD Pattern;
    DWORD OptMethod;
    DWORD CacheSize;
    DWORD MagicNumber;
} D3DDEVINFO_VCACHE;

/* The layouts above are shared with Windows callers' data (matrices, lights, materials read
   from files or passed through untouched), so their sizes must match Windows'. */
#ifdef __cplusplus
static_assert(sizeof(D3DVECTOR) == 12, "D3DVECTOR layout");
static_assert(sizeof(D3DCOLORVALUE) == 16, "D3DCOLORVALUE layout");
static_assert(sizeof(D3DRECT) == 16, "D3DRECT layout");
/* A compiler that pads or widens a member fails the build here, before data could be misread at
   run time. */
static_assert(sizeof(D3DMATRIX) == 64, "D3DMATRIX layout");
static_assert(sizeof(D3DVIEWPORT8) == 24, "D3DVIEWPORT8 layout");
static_assert(sizeof(D3DCLIPSTATUS8) == 8, "D3DCLIPSTATUS8 layout");
static_assert(sizeof(D3DMATERIAL8) == 68, "D3DMATERIAL8 layout");
static_assert(sizeof(D3DLIGHT8) == 104, "D3DLIGHT8 layout");
static_assert(sizeof(D3DFORMAT) == 4, "Direct3D enumerations are 32-bit");
static_assert(sizeof(D3DDISPLAYMODE) == 16, "D3DDISPLAYMODE layout");
static_assert(sizeof(D3DGAMMARAMP) == 1536, "D3DGAMMARAMP layout");
static_assert(sizeof(D3DVERTEXBUFFER_DESC) == 24, "D3DVERTEXBUFFER_DESC layout");
static_assert(sizeof(D3DINDEXBUFFER_DESC) == 20, "D3DINDEXBUFFER_DESC layout");
/* Eight 4-byte members. The sum relies on the enumerations being 32-bit, which the D3DFORMAT
   assertion above checks for one of them. */
static_assert(sizeof(D3DSURFACE_DESC) == 32, "D3DSURFACE_DESC layout");
static_assert(sizeof(D3DVOLUME_DESC) == 32, "D3DVOLUME_DESC layout");
/* Structures that hold a pointer, such as D3DLOCKED_RECT, are not asserted: their size follows the
   pointer width, 8 bytes on a 32-bit build and 16 on a 64-bit one. */
static_assert(sizeof(D3DBOX) == 24, "D3DBOX layout");
static_assert(sizeof(D3DRECTPATCH_INFO) == 28, "D3DRECTPATCH_INFO layout");
static_assert(sizeof(D3DTRIPATCH_INFO) == 16, "D3DTRIPATCH_INFO layout");
#endif

#endif

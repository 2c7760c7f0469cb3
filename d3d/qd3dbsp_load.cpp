// qD3DBsp, part one: the records, construction, deep copy and destruction of the level, the
// level file reader (LoadLevelData), the plane of a polygon, and Shutdown. The reader takes the
// file token by token and checks every count, index and length before it stores anything.
#include "d3d/qd3dbsp_internal.h"

#include "system/qreport.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

// ---- Records ----------------------------------------------------------------------------

qPlane_tag::qPlane_tag() {}

qPlane_tag::qPlane_tag(const qPlane_tag& other) : vNormal(other.vNormal), fD(other.fD) {}

qPlane_tag& qPlane_tag::operator=(const qPlane_tag& other)
{
    vNormal = other.vNormal;
    fD = other.fD;
    return *this;
}

qBox_tag::qBox_tag() {}

qBox_tag::qBox_tag(const qBox_tag& other)
    : vMin(other.vMin), vMax(other.vMax), vCentre(other.vCentre)
{
}

qBox_tag& qBox_tag::operator=(const qBox_tag& other)
{
    vMin = other.vMin;
    vMax = other.vMax;
    vCentre = other.vCentre;
    return *this;
}

qVertex_Bsp_tag& qVertex_Bsp_tag::operator=(const qVertex_Bsp_tag& other)
{
    x = other.x;
    y = other.y;
    z = other.z;
    diffuse = other.diffuse;
    tu = other.tu;
    tv = other.tv;
    return *this;
}

qPoly_tag::qPoly_tag() {}

qPoly_tag::qPoly_tag(const qPoly_tag& other) : Plane(other.Plane)
{
    *this = other;
}

qPoly_tag& qPoly_tag::operator=(const qPoly_tag& other)
{
    for (int i = 0; i < 20; ++i)
        aVertices[i] = other.aVertices[i];
    iNumVertices = other.iNumVertices;
    for (int i = 0; i < 40; ++i)
        awIndices[i] = other.awIndices[i];
    iNumIndices = other.iNumIndices;
    Plane = other.Plane;
    bUsedAsSplitter = other.bUsedAsSplitter;
    wTexture = other.wTexture;
    return *this;
}

qNode_tag::qNode_tag()
    : bIsLeaf(false), iNumPolys(0), pPolys(nullptr), pFront(nullptr), pBack(nullptr)
{
    Plane.fD = 0.0f;
}

qNode_tag::qNode_tag(const qNode_tag& other)
    : Plane(other.Plane), bIsLeaf(other.bIsLeaf), iNumPolys(other.iNumPolys), pPolys(other.pPolys),
      pFront(other.pFront), pBack(other.pBack), Box(other.Box)
{
}

qNode_tag& qNode_tag::operator=(const qNode_tag& other)
{
    Plane = other.Plane;
    bIsLeaf = other.bIsLeaf;
    iNumPolys = other.iNumPolys;
    pPolys = other.pPolys;
    pFront = other.pFront;
    pBack = other.pBack;
    Box = other.Box;
    return *this;
}

// ---- Shared helpers ---------------------------------------------------------------------

namespace qbsp
{

bool FindPlane(const qPoly_tag& poly, qPlane_tag& plane)
{
    const int n = poly.iNumVertices < MAX_POLY_VERTICES ? poly.iNumVertices : MAX_POLY_VERTICES;
    // Usually the first triple answers. Duplicated or collinear leading vertices (split parts
    // whose edge met the plane at its start, hand-made files) move on to the next triple.
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            for (int k = j + 1; k < n; ++k)
            {
                const qVertex_Bsp_tag& a = poly.aVertices[i];
                const qVertex_Bsp_tag& b = poly.aVertices[j];
                const qVertex_Bsp_tag& c = poly.aVertices[k];
                qVector3               p0(a.x, a.y, a.z), p1(b.x, b.y, b.z), p2(c.x, c.y, c.z);
                qVector3               e1 = p1 - p0, e2 = p2 - p0;
                qVector3               normal = e1 % e2;
                // On one line when the sine of the angle between the edges is below 1e-6
                // (exactly 0 for repeated vertices); NaN coordinates never pass.
                const float cross2 = normal.Len_Squared();
                if (!(cross2 > 1e-12f * e1.Len_Squared() * e2.Len_Squared()) ||
                    !std::isfinite(cross2))
                    continue;
                normal.Normalize();
                plane.vNormal = normal;
                plane.fD = -(normal * p2);
                return true;
            }
    return false;
}

qPoly_tag* AllocPolys(int count)
{
    if (count <= 0)
        return nullptr;
    void* memory = std::malloc(sizeof(qPoly_tag) * size_t(count));
    if (!memory)
        return nullptr;
    qPoly_tag* polys = static_cast<qPoly_tag*>(memory);
    for (int i = 0; i < count; ++i)
        new (polys + i) qPoly_tag;
    return polys;
}

qPoly_tag* ResizePolys(qPoly_tag* polys, int count)
{
    // The records hold no pointers and need no destruction: moving their bytes is a copy.
    void* memory = std::realloc(static_cast<void*>(polys), sizeof(qPoly_tag) * size_t(count));
    return static_cast<qPoly_tag*>(memory);
}

qPoly_tag* DuplicatePolys(const qPoly_tag* polys, int count)
{
    qPoly_tag* copy = AllocPolys(count);
    for (int i = 0; copy && i < count; ++i)
        copy[i] = polys[i];
    return copy;
}

void FreePolys(qPoly_tag* polys)
{
    std::free(static_cast<void*>(polys));
}

} // namespace qbsp

// ---- Construction, copy, destruction ----------------------------------------------------

qD3DBsp::qD3DBsp()
    :
#ifdef _DEBUG
      m_fObserverHeight(50.0f), m_dwRenderFlags(0), m_iLeavesDrawn(0), m_iTrisDrawn(0),
      m_iVertsDrawn(0), m_iIndicesDrawn(0), m_iPolysDrawn(0), m_iLeafCount(0), m_iTrisLoaded(0),
      m_iVertsLoaded(0), m_iIndicesLoaded(0), m_iNodesBuilt(0), m_iPolysLoaded(0), m_iSplits(0),
      m_iNodeCount(1),
#endif
      m_iNodesUsed(0), m_hr(D3D_OK)
{
    for (qPlane_tag& plane : m_Frustum)
        plane.fD = 0.0f;
}

qD3DBsp::qD3DBsp(const qD3DBsp& other)
    :
#ifdef _DEBUG
      m_vObserver(other.m_vObserver), m_fObserverHeight(other.m_fObserverHeight),
      m_dwRenderFlags(other.m_dwRenderFlags), m_iLeavesDrawn(other.m_iLeavesDrawn),
      m_iTrisDrawn(other.m_iTrisDrawn), m_iVertsDrawn(other.m_iVertsDrawn),
      m_iIndicesDrawn(other.m_iIndicesDrawn), m_iPolysDrawn(other.m_iPolysDrawn),
      m_iLeafCount(other.m_iLeafCount), m_iTrisLoaded(other.m_iTrisLoaded),
      m_iVertsLoaded(other.m_iVertsLoaded), m_iIndicesLoaded(other.m_iIndicesLoaded),
      m_iNodesBuilt(other.m_iNodesBuilt), m_iPolysLoaded(other.m_iPolysLoaded),
      m_iSplits(other.m_iSplits), m_iNodeCount(other.m_iNodeCount),
#endif
      m_TexMan(other.m_TexMan), m_iNodesUsed(0), m_hr(other.m_hr)
{
    for (int i = 0; i < 6; ++i)
        m_Frustum[i] = other.m_Frustum[i];
    CopyTree(other);
}

qD3DBsp& qD3DBsp::operator=(const qD3DBsp& other)
{
    if (this == &other)
        return *this;
#ifdef _DEBUG
    m_vObserver = other.m_vObserver;
    m_fObserverHeight = other.m_fObserverHeight;
    m_dwRenderFlags = other.m_dwRenderFlags;
    m_iLeavesDrawn = other.m_iLeavesDrawn;
    m_iTrisDrawn = other.m_iTrisDrawn;
    m_iVertsDrawn = other.m_iVertsDrawn;
    m_iIndicesDrawn = other.m_iIndicesDrawn;
    m_iPolysDrawn = other.m_iPolysDrawn;
    m_iLeafCount = other.m_iLeafCount;
    m_iTrisLoaded = other.m_iTrisLoaded;
    m_iVertsLoaded = other.m_iVertsLoaded;
    m_iIndicesLoaded = other.m_iIndicesLoaded;
    m_iNodesBuilt = other.m_iNodesBuilt;
    m_iPolysLoaded = other.m_iPolysLoaded;
    m_iSplits = other.m_iSplits;
    m_iNodeCount = other.m_iNodeCount;
#endif
    ResetTree();
    m_TexMan = other.m_TexMan;
    for (int i = 0; i < 6; ++i)
        m_Frustum[i] = other.m_Frustum[i];
    m_hr = other.m_hr;
    CopyTree(other);
    return *this;
}

qD3DBsp::~qD3DBsp()
{
    ResetTree();
}

void qD3DBsp::ResetTree()
{
    qbsp::FreePolys(m_Root.pPolys);
    m_Root = qNode_tag();
    for (int i = 0; i < m_iNodesUsed; ++i)
    {
        qbsp::FreePolys(m_NodePool[i].pPolys);
        m_NodePool[i] = qNode_tag();
    }
    m_iNodesUsed = 0;
}

void qD3DBsp::CopyTree(const qD3DBsp& other)
{
    // Pointers into the other pool become the same offsets into ours.
    auto translate = [&](qNode_tag* node) -> qNode_tag*
    {
        if (!node)
            return nullptr;
        if (node == &other.m_Root)
            return &m_Root;
        return m_NodePool + (node - other.m_NodePool);
    };
    bool complete = true;
    auto copyNode = [&](qNode_tag& to, const qNode_tag& from)
    {
        to = from;
        to.pFront = translate(from.pFront);
        to.pBack = translate(from.pBack);
        to.pPolys = nullptr;
        if (from.pPolys && from.iNumPolys > 0)
        {
            to.pPolys = qbsp::DuplicatePolys(from.pPolys, from.iNumPolys);
            complete = complete && to.pPolys;
        }
    };
    m_iNodesUsed = other.m_iNodesUsed;
    copyNode(m_Root, other.m_Root);
    for (int i = 0; i < other.m_iNodesUsed; ++i)
        copyNode(m_NodePool[i], other.m_NodePool[i]);
    if (!complete)
    {
        // Out of memory: an empty level (no tree) rather than leaves that lie about their
        // polygons.
        qReportLog("qD3DBsp -> Kopie: malloc() failed\n");
        ResetTree();
    }
}

// ---- The level file ---------------------------------------------------------------------

namespace
{

const int MAX_PATH_LENGTH = 255;
const int MAX_NAME_LENGTH = 51;
const int MAX_COLOUR_LENGTH = 7;
const int MAX_TRIANGLES = 13;
const int GROW_BY = 100;

// White-space-separated tokens of a text file, with the line each token starts on. A token
// longer than the buffer is consumed whole and reported as too long, never stored past it.
class TokenReader
{
public:
    explicit TokenReader(std::FILE* file) : m_file(file) {}

    // Skips white space; false at the end of the file.
    bool SkipSpace()
    {
        int c;
        while ((c = std::fgetc(m_file)) != EOF)
        {
            if (c == '\n')
                ++m_line;
            if (!std::isspace(c))
            {
                std::ungetc(c, m_file);
                return true;
            }
        }
        return false;
    }

    // The next token into buffer (size > 1); false at the end of the file. 'tooLong' tells
    // that the token had more than size - 1 characters (the buffer holds its start).
    bool Next(char* buffer, size_t size, bool& tooLong)
    {
        tooLong = false;
        if (!SkipSpace())
            return false;
        m_tokenLine = m_line;
        size_t length = 0;
        int    c;
        while ((c = std::fgetc(m_file)) != EOF && !std::isspace(c))
        {
            if (length + 1 < size)
                buffer[length++] = char(c);
            else
                tooLong = true;
        }
        if (c == '\n')
            ++m_line;
        buffer[length] = '\0';
        return true;
    }

    int TokenLine() const { return m_tokenLine; }
    int Line() const { return m_line; }

private:
    std::FILE* m_file;
    int        m_line = 1;
    int        m_tokenLine = 1;
};

// Whole-token conversions: a token with anything after its number is not a number.
bool ParseDecimal(const char* token, long& value)
{
    char* end = nullptr;
    errno = 0;
    value = std::strtol(token, &end, 10);
    return end != token && *end == '\0' && errno == 0;
}

bool ParseFloat(const char* token, float& value)
{
    char* end = nullptr;
    value = std::strtof(token, &end);
    return end != token && *end == '\0';
}

// An integer constant with automatic base (0x hexadecimal, leading 0 octal), taken as 32 bits.
bool ParseColour(const char* token, DWORD& value)
{
    char* end = nullptr;
    errno = 0;
    const long number = std::strtol(token, &end, 0);
    if (end == token || *end != '\0' || errno != 0)
        return false;
    value = DWORD((unsigned long)number);
    return true;
}

// One record of the file, read into a polygon. Answers null on success, else what was wrong.
const char* ReadRecord(TokenReader& in, qPoly_tag& poly)
{
    char buffer[MAX_PATH_LENGTH + 2];
    bool tooLong = false;
    auto next = [&](size_t size) -> const char*
    {
        if (!in.Next(buffer, size, tooLong))
            return nullptr;
        return buffer;
    };
    const size_t numberSize = 64;

    long n = 0;
    if (!next(numberSize))
        return "Dateiende im Polygon";
    if (tooLong || !ParseDecimal(buffer, n))
        return "Eckenzahl ist keine Zahl";
    if (n < 3 || n > qbsp::MAX_POLY_VERTICES)
        return "Eckenzahl nicht zwischen 3 und 20";
    poly.iNumVertices = int(n);
    for (int i = 0; i < n; ++i)
    {
        float values[5];
        for (float& value : values)
        {
            if (!next(numberSize))
                return "Dateiende im Polygon";
            if (tooLong || !ParseFloat(buffer, value))
                return "Eckpunkt: Zahl erwartet";
        }
        qVertex_Bsp_tag& v = poly.aVertices[i];
        v.x = values[0];
        v.y = values[1];
        v.z = values[2];
        v.tu = values[3];
        v.tv = values[4];
        v.diffuse = 0xFFFFFFFF; // a vertex no triangle names stays opaque white
    }

    long t = 0;
    if (!next(numberSize))
        return "Dateiende im Polygon";
    if (tooLong || !ParseDecimal(buffer, t))
        return "Dreieckszahl ist keine Zahl";
    if (t < 0 || t > MAX_TRIANGLES)
        return "Dreieckszahl nicht zwischen 0 und 13";
    poly.iNumIndices = 0;
    for (int i = 0; i < t; ++i)
    {
        long index[3];
        for (long& value : index)
        {
            if (!next(numberSize))
                return "Dateiende im Polygon";
            if (tooLong || !ParseDecimal(buffer, value))
                return "Index ist keine Zahl";
            if (value < 0 || value >= n)
                return "Index nicht kleiner als die Eckenzahl";
        }
        if (!next(MAX_COLOUR_LENGTH + 1))
            return "Dateiende im Polygon";
        DWORD colour = 0;
        if (tooLong)
            return "Farbe laenger als 7 Zeichen";
        if (!ParseColour(buffer, colour))
            return "Farbe ist keine Zahl";
        for (long value : index)
        {
            poly.awIndices[poly.iNumIndices++] = WORD(value);
            poly.aVertices[value].diffuse = colour;
        }
    }
    return nullptr;
}

} // namespace

bool qD3DBsp::LoadLevelData(char* dir, char* file)
{
    const char* directory = dir ? dir : "";
    const char* name = file ? file : "";
    char        path[MAX_PATH_LENGTH + 1];
    const int   pathLength = std::snprintf(path, sizeof(path), "%s%s", directory, name);
    if (pathLength < 0 || pathLength > MAX_PATH_LENGTH)
    {
        qReportLog("Fehler: BSP Level Pfad laenger als 255 Zeichen\n");
        return false;
    }

    std::FILE* in = std::fopen(path, "r");
    if (!in)
    {
        qReportLog("Fehler: BSP Level nicht gefunden\n");
        return false;
    }
    qReportFormat("   Lese Polygonliste aus \"%s\"\n", path);

    int        count = 0;
    qPoly_tag* polys = qbsp::AllocPolys(GROW_BY);
    if (!polys)
    {
        std::fclose(in);
        qReportLog("Fehler: malloc() Wurzel Verts\n");
        return false;
    }

    TokenReader reader(in);
    int         record = 0;
    const char* failure = nullptr;
    int         failureLine = 0;
    while (!failure && reader.SkipSpace())
    {
        ++record;
        const int  recordLine = reader.Line();
        qPoly_tag& poly = polys[count];
        failure = ReadRecord(reader, poly);
        failureLine = reader.TokenLine();
        if (failure)
            break;

        char texName[MAX_NAME_LENGTH + 1];
        bool tooLong = false;
        if (!reader.Next(texName, sizeof(texName), tooLong))
        {
            failure = "Dateiende im Polygon";
            break;
        }
        failureLine = reader.TokenLine();
        if (tooLong)
        {
            failure = "Texturname laenger als 51 Zeichen";
            break;
        }
        char      texPath[MAX_PATH_LENGTH + 1];
        const int texLength = std::snprintf(texPath, sizeof(texPath), "%s%s", directory, texName);
        if (texLength < 0 || texLength > MAX_PATH_LENGTH)
        {
            failure = "Texturpfad laenger als 255 Zeichen";
            break;
        }
        poly.wTexture = m_TexMan.LoadFromFile(texPath);
        if (poly.wTexture == qbsp::NO_TEXTURE)
            qReportFormat("Fehler: INVALID_TEXTURE: %s\n", texPath);

        poly.bUsedAsSplitter = false;
        if (!qbsp::FindPlane(poly, poly.Plane))
        {
            // No three vertices span a plane: nothing to draw and no plane to sort by.
            qReportFormat("   Polygon %d (Zeile %d) ohne Flaeche verworfen\n", record, recordLine);
            continue;
        }
        QBSP_DEBUG_ONLY(m_iVertsLoaded += poly.iNumVertices);
        QBSP_DEBUG_ONLY(m_iTrisLoaded += poly.iNumIndices / 3);
        QBSP_DEBUG_ONLY(m_iIndicesLoaded += poly.iNumIndices);

        ++count;
        if (count % GROW_BY == 0)
        {
            qPoly_tag* grown = qbsp::ResizePolys(polys, count + GROW_BY);
            if (!grown)
            {
                qbsp::FreePolys(polys);
                std::fclose(in);
                qReportLog("Fehler: realloc() Wurzel Verts\n");
                return false;
            }
            polys = grown;
            for (int i = count; i < count + GROW_BY; ++i)
                new (polys + i) qPoly_tag;
        }
    }
    std::fclose(in);

    if (failure)
    {
        qReportFormat("Fehler: Leveldatei \"%s\", Polygon %d, Zeile %d: %s\n", path, record,
                      failureLine, failure);
        qbsp::FreePolys(polys);
        return false;
    }

    if (count == 0)
    {
        qbsp::FreePolys(polys);
        polys = nullptr;
    }
    else if (qPoly_tag* shrunk = qbsp::ResizePolys(polys, count))
    {
        polys = shrunk; // a failed shrink keeps the larger array, which is as good
    }
    m_Root.iNumPolys = count;
    m_Root.pPolys = polys;
    QBSP_DEBUG_ONLY(m_iPolysLoaded = count);
    qReportLog("\n   Polygone aus Leveldatei geladen \n");
    return true;
}

qPlane_tag qD3DBsp::PolyToPlane(qPoly_tag* poly)
{
    qPlane_tag plane;
    plane.fD = 0.0f;
    if (poly)
        qbsp::FindPlane(*poly, plane); // a polygon without area keeps the zero plane
    return plane;
}

void qD3DBsp::Kill_recursive(qNode_tag* node)
{
    if (node->bIsLeaf)
    {
        qbsp::FreePolys(node->pPolys);
        node->pPolys = nullptr;
    }
    if (node->pBack)
        Kill_recursive(node->pBack);
    if (node->pFront)
        Kill_recursive(node->pFront);
}

void qD3DBsp::Shutdown()
{
    m_TexMan.ReleaseTextureHandles();
    Kill_recursive(&m_Root);
    // The level has no tree afterwards: Render answers false instead of walking leaves whose
    // polygons are gone, and a later Init starts from an empty pool.
    ResetTree();
}

// qD3DTextureManager: the slot table, sharing by file name, loading through D3DX8, binding,
// locking, and dropping and reloading all textures. Ids are slot numbers; 0xFFFF is "none",
// and every operation checks the id it is given, since the BSP level passes 0xFFFF freely.
#include "d3d/qtexman.h"

#include "d3d/qd3dglobals.h"
#include "system/qreport.h"

#include <d3dx8.h>

#include <cstdio>
#include <cstring>
#include <new>

namespace
{
const unsigned short NO_TEXTURE = 0xFFFF;
const int            GROW_BY = 10;
// Ids are unsigned short and 0xFFFF means none, so slots 0 to 0xFFFE can be handed out.
const int MAX_IDS = 0xFFFF;

inline bool ValidStage(int stage)
{
    return stage >= 0 && stage < qMAX_TEXTURESTAGES;
}

#ifdef _DEBUG
// The debug library states its preconditions as the runtime's assertion does: the expression,
// the source file and the line, on standard error and to the debugger. It goes on afterwards,
// like the assertion box's "ignore": the callers answer a bad id with false, and a debug game
// that passes one (the BSP level does for every texture that failed to load) must survive it.
void ReportAssertion(const char* expression, const char* file, int line)
{
    char text[512];
    std::snprintf(text, sizeof(text), "Assertion failed: %s, file %s, line %d\n", expression, file,
                  line);
    // Standard error on every platform, as the runtime's assertion writes it (the Linux
    // platform's debugger output reaches standard error only when QUARN_DEBUG_OUTPUT asks).
    std::fputs(text, stderr);
    OutputDebugStringA(text);
}
#define QTEXMAN_ASSERT(condition, expression)                                                      \
    ((condition) ? (void)0 : ReportAssertion(expression, __FILE__, __LINE__))
#else
#define QTEXMAN_ASSERT(condition, expression) ((void)0)
#endif
} // namespace

// ---- qTexture_tag -----------------------------------------------------------------------

qTexture_tag::qTexture_tag() : iRefCount(0), pTexture(nullptr), pszName(nullptr) {}

qTexture_tag::qTexture_tag(const qTexture_tag& other)
    : iRefCount(other.iRefCount), pTexture(other.pTexture), pszName(nullptr)
{
    SetName(other.pszName);
}

qTexture_tag& qTexture_tag::operator=(const qTexture_tag& other)
{
    if (this != &other)
    {
        iRefCount = other.iRefCount;
        pTexture = other.pTexture;
        SetName(other.pszName);
    }
    return *this;
}

qTexture_tag::~qTexture_tag()
{
    delete[] pszName;
}

bool qTexture_tag::SetName(const char* name)
{
    char* copy = nullptr;
    if (name)
    {
        const size_t length = std::strlen(name);
        copy = new (std::nothrow) char[length + 1];
        if (!copy)
            return false;
        std::memcpy(copy, name, length + 1);
    }
    delete[] pszName;
    pszName = copy;
    return true;
}

// ---- Construction and copy --------------------------------------------------------------

qD3DTextureManager::qD3DTextureManager()
    : m_NumTextures(0), m_MaxTextures(0), m_pTextures(nullptr), m_hr(D3D_OK)
{
}

qD3DTextureManager::qD3DTextureManager(const qD3DTextureManager& other)
    : m_NumTextures(0), m_MaxTextures(0), m_pTextures(nullptr), m_hr(other.m_hr)
{
    CopyFrom(other);
}

qD3DTextureManager& qD3DTextureManager::operator=(const qD3DTextureManager& other)
{
    if (this != &other)
    {
        FreeAll();
        CopyFrom(other);
        m_hr = other.m_hr;
    }
    return *this;
}

qD3DTextureManager::~qD3DTextureManager()
{
    FreeAll();
}

bool qD3DTextureManager::CopyFrom(const qD3DTextureManager& other)
{
    if (!other.m_pTextures)
        return true;
    m_pTextures = new (std::nothrow) qTexture_tag*[other.m_MaxTextures];
    if (!m_pTextures)
        return false;
    m_MaxTextures = other.m_MaxTextures;
    for (int i = 0; i < m_MaxTextures; ++i)
        m_pTextures[i] = nullptr;
    for (int i = 0; i < m_MaxTextures; ++i)
    {
        const qTexture_tag* source = other.m_pTextures[i];
        if (!source)
            continue;
        qTexture_tag* record = new (std::nothrow) qTexture_tag;
        if (!record || !record->SetName(source->pszName))
        {
            delete record;
            FreeAll();
            return false;
        }
        record->iRefCount = source->iRefCount;
        record->pTexture = source->pTexture;
        if (record->pTexture)
            record->pTexture->AddRef(); // a reference of this manager's own
        m_pTextures[i] = record;
        ++m_NumTextures;
    }
    return true;
}

void qD3DTextureManager::FreeAll()
{
    ReleaseTextureHandles();
    for (int i = 0; i < m_MaxTextures; ++i)
        delete m_pTextures[i];
    delete[] m_pTextures;
    m_pTextures = nullptr;
    m_MaxTextures = 0;
    m_NumTextures = 0;
}

// ---- Slots ------------------------------------------------------------------------------

qTexture_tag* qD3DTextureManager::Record(unsigned short id)
{
    if (!m_pTextures || id == NO_TEXTURE || (int)id >= m_MaxTextures)
        return nullptr;
    return m_pTextures[id];
}

bool qD3DTextureManager::ExpandMemoryBuffer(int newSize)
{
    QTEXMAN_ASSERT(newSize > m_MaxTextures, "newSize > m_MaxTextures");
    if (newSize <= m_MaxTextures)
        return true;
    qTexture_tag** table = new (std::nothrow) qTexture_tag*[newSize];
    if (!table)
        return false;
    for (int i = 0; i < newSize; ++i)
        table[i] = i < m_MaxTextures ? m_pTextures[i] : nullptr;
    delete[] m_pTextures;
    m_pTextures = table;
    m_MaxTextures = newSize;
    return true;
}

unsigned short qD3DTextureManager::LoadFromFile(const char* name)
{
    if (!name)
        return NO_TEXTURE;

    // The whole name decides: a long name is shared on a second load instead of loading the
    // file into a second slot.
    for (int i = 0; i < m_MaxTextures; ++i)
    {
        qTexture_tag* record = m_pTextures[i];
        if (record && record->pszName && std::strcmp(record->pszName, name) == 0)
        {
            ++record->iRefCount;
            return (unsigned short)i;
        }
    }

    if (m_NumTextures >= MAX_IDS)
        return NO_TEXTURE;

    qTexture_tag* record = new (std::nothrow) qTexture_tag;
    if (!record)
        return NO_TEXTURE;
    // Only exactly 0 counts as loaded: the record must hold a texture of the file. Without a
    // device there is nothing to create it on, a failed creation like any other.
    if (!pDev || D3DXCreateTextureFromFileA(pDev, name, &record->pTexture) != 0)
    {
        if (record->pTexture)
            record->pTexture->Release();
        delete record;
        qReportLog("TexMan::LoadFromFile -> D3DXCreateTextureFromFile failed\n");
        return NO_TEXTURE;
    }
    record->iRefCount = 1;

    int slot = m_NumTextures;
    if (!record->SetName(name) ||
        (m_NumTextures >= m_MaxTextures && !ExpandMemoryBuffer(m_MaxTextures + GROW_BY)))
    {
        record->pTexture->Release();
        delete record;
        return NO_TEXTURE;
    }
    if (m_pTextures[slot])
    {
        for (slot = 0; m_pTextures[slot]; ++slot)
        {
        }
    }
    m_pTextures[slot] = record;
    ++m_NumTextures;
    qReportFormat("   New Texture: %s\n", name);
    return (unsigned short)slot;
}

bool qD3DTextureManager::BindTexture(unsigned short id, int stage)
{
    QTEXMAN_ASSERT(id < m_MaxTextures && ValidStage(stage),
                   "id >= 0 && id < m_MaxTextures && stage >= 0 && stage < qMAX_TEXTURESTAGES");
    if (!ValidStage(stage) || !pDev)
        return false;

    // Without a record the stage gets no texture rather than keeping the previous polygon's.
    qTexture_tag* record = Record(id);
    m_hr = pDev->SetTexture(stage, record ? record->pTexture : nullptr);
    if (FAILED(m_hr))
    {
        qReportError("TexMan::BindTexture -> SetTexture failed\n", m_hr);
        return false;
    }
    return record != nullptr;
}

void qD3DTextureManager::UnbindTexture(int stage)
{
    QTEXMAN_ASSERT(ValidStage(stage), "stage >= 0 && stage < qMAX_TEXTURESTAGES");
    if (ValidStage(stage) && pDev)
        pDev->SetTexture(stage, nullptr);
}

bool qD3DTextureManager::RemoveTexture(unsigned short id)
{
    QTEXMAN_ASSERT(id < m_MaxTextures, "id >= 0 && id < m_MaxTextures");
    qTexture_tag* record = Record(id);
    if (!record)
    {
        qReportFormat("TexMan::RemoveTexture -> Konnte Datei nicht l\xF6schen. %u\n", (unsigned)id);
        return false;
    }
    if (--record->iRefCount > 0)
        return true;
    if (record->pTexture)
        record->pTexture->Release();
    delete record;
    m_pTextures[id] = nullptr;
    --m_NumTextures;
    qReportFormat("TexMan::RemoveTexture -> Datei gel\xF6scht. %u\n", (unsigned)id);
    return true;
}

char* qD3DTextureManager::GetTextureName(char* buffer, unsigned short id)
{
    QTEXMAN_ASSERT(id < m_MaxTextures, "id >= 0 && id < m_MaxTextures");
    qTexture_tag* record = Record(id);
    if (!record || !buffer)
        return nullptr;
    // The callers give 50 bytes: a longer name is handed out cut, the record keeps it whole.
    const char* name = record->pszName ? record->pszName : "";
    size_t      length = std::strlen(name);
    if (length > NAME_SIZE - 1)
        length = NAME_SIZE - 1;
    std::memcpy(buffer, name, length);
    buffer[length] = '\0';
    return buffer;
}

int qD3DTextureManager::GetNumTextures()
{
    return m_NumTextures;
}

// ---- Releasing and restoring ------------------------------------------------------------

void qD3DTextureManager::ReleaseTextureHandles()
{
    for (int i = 0; i < m_MaxTextures; ++i)
    {
        qTexture_tag* record = m_pTextures[i];
        if (record && record->pTexture)
        {
            record->pTexture->Release();
            record->pTexture = nullptr;
        }
    }
}

void qD3DTextureManager::RestoreTextureHandles()
{
    if (!pDev)
        return; // nothing to load into: keep what the records hold
    for (int i = 0; i < m_MaxTextures; ++i)
    {
        qTexture_tag* record = m_pTextures[i];
        if (!record)
            continue;
        if (record->pTexture)
        {
            record->pTexture->Release();
            record->pTexture = nullptr;
        }
        // A file that fails to load leaves the slot without a texture, silently.
        IDirect3DTexture8* texture = nullptr;
        if (record->pszName && D3DXCreateTextureFromFileA(pDev, record->pszName, &texture) == 0)
            record->pTexture = texture;
        else if (texture)
            texture->Release();
    }
}

// ---- Locking ----------------------------------------------------------------------------

bool qD3DTextureManager::Texture_Lock(unsigned short id, unsigned int level, D3DLOCKED_RECT* locked,
                                      const RECT* rect, unsigned long flags)
{
    qTexture_tag* record = Record(id);
    if (!record || !record->pTexture)
        return false;
    return !FAILED(record->pTexture->LockRect(level, locked, rect, flags));
}

void qD3DTextureManager::Texture_Unlock(unsigned short id, unsigned int level)
{
    qTexture_tag* record = Record(id);
    if (record && record->pTexture)
        record->pTexture->UnlockRect(level);
}

// ---- Alpha operations: part of the interface, never filled in -------------------------

void qD3DTextureManager::Texture_SetAlphaColor(unsigned short, BYTE, BYTE, BYTE, BYTE) {}

void qD3DTextureManager::Texture_SetAlphaSurface(unsigned short, BYTE) {}

void qD3DTextureManager::Texture_SetAlphaRegion(unsigned short, unsigned short, unsigned short,
                                                unsigned short, unsigned short, BYTE)
{
}

bool qD3DTextureManager::Texture_LoadAlphaInto(char*, unsigned short)
{
    return true;
}

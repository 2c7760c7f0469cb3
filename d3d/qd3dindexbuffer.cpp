// qD3DIndexBuffer: creation, filling by lock-copy-unlock, the used count and the index source
// of one index buffer. Byte ranges are checked against the buffer before anything is locked,
// so a wrong count can never write past the buffer.
#include "d3d/qd3dindexbuffer.h"

#include "d3d/qd3dglobals.h"
#include "d3d/qd3dbuffer_internal.h"
#include "system/qreport.h"

#include <cstdint>
#include <cstring>

namespace
{
inline unsigned int IndexSize(D3DFORMAT format)
{
    return format == D3DFMT_INDEX16 ? 2u : 4u;
}
} // namespace

qD3DIndexBuffer::qD3DIndexBuffer()
    : m_Format(D3DFMT_UNKNOWN), m_uiCapacity(UNSET), m_uiUsed(UNSET), m_pIB(nullptr), m_hr(D3D_OK)
{
}

qD3DIndexBuffer::qD3DIndexBuffer(const qD3DIndexBuffer& other)
    : m_Format(other.m_Format), m_uiCapacity(other.m_uiCapacity), m_uiUsed(other.m_uiUsed),
      m_pIB(other.m_pIB), m_hr(other.m_hr)
{
    if (m_pIB)
        m_pIB->AddRef();
}

qD3DIndexBuffer& qD3DIndexBuffer::operator=(const qD3DIndexBuffer& other)
{
    // Take the new reference before dropping the old one: self-assignment stays harmless.
    if (other.m_pIB)
        other.m_pIB->AddRef();
    if (m_pIB)
        m_pIB->Release();
    m_Format = other.m_Format;
    m_uiCapacity = other.m_uiCapacity;
    m_uiUsed = other.m_uiUsed;
    m_pIB = other.m_pIB;
    m_hr = other.m_hr;
    return *this;
}

qD3DIndexBuffer::~qD3DIndexBuffer()
{
    Shutdown();
}

bool qD3DIndexBuffer::Init(unsigned int length, unsigned long usage, D3DFORMAT format, D3DPOOL pool,
                           unsigned int bytes, unsigned char** data, unsigned long lock_flags)
{
    const bool fill = bytes > 0 && data != nullptr;
    if (bytes > length || (fill && !*data) || !pDev)
        return false;

    // A buffer still held would otherwise lose its last reference here.
    Shutdown();

    m_hr = pDev->CreateIndexBuffer(length, usage, format, pool, &m_pIB);
    if (FAILED(m_hr))
    {
        m_pIB = nullptr;
        qReportError("qD3DIndexBuffer::Init -> CreateIndexBuffer failed\n", m_hr);
        return false;
    }
    if (fill && !qLockCopyUnlock(m_pIB, 0, bytes, *data, lock_flags, m_hr,
                                "qD3DIndexBuffer::Init -> Lock failed\n",
                                "qD3DIndexBuffer::Init -> Unlock failed\n"))
        return false; // the buffer stays held; Shutdown releases it

    const unsigned int size = IndexSize(format);
    m_uiCapacity = length / size;
    m_uiUsed = bytes / size; // whole indices, also when nothing was copied
    m_Format = format;
    return true;
}

bool qD3DIndexBuffer::CopyIndices(unsigned int offset, unsigned int bytes, unsigned char** data,
                                  unsigned long lock_flags)
{
    if (!m_pIB || m_uiCapacity == UNSET)
        return false;
    const unsigned int size = IndexSize(m_Format);
    // The length itself is not kept; the whole indices it holds bound every write.
    if ((uint64_t)offset + bytes > (uint64_t)m_uiCapacity * size)
        return false;
    if (bytes > 0 && (!data || !*data))
        return false;
    if (!qLockCopyUnlock(m_pIB, offset, bytes, bytes > 0 ? *data : nullptr, lock_flags, m_hr,
                        "qD3DIndexBuffer::CopyIndices -> Lock failed\n",
                        "qD3DIndexBuffer::CopyIndices -> Unlock failed\n"))
        return false;
    m_uiUsed += bytes / size; // counted whatever the offset
    return true;
}

bool qD3DIndexBuffer::SetIndices(unsigned int base_vertex_index)
{
    if (!pDev)
        return false;
    m_hr = pDev->SetIndices(m_pIB, base_vertex_index);
    if (FAILED(m_hr))
    {
        qReportError("qD3DIndexBuffer::SetIndices failed\n", m_hr);
        return false;
    }
    return true;
}

bool qD3DIndexBuffer::Shutdown()
{
    if (m_pIB)
    {
        m_pIB->Release();
        m_pIB = nullptr;
    }
    m_uiCapacity = UNSET;
    m_uiUsed = UNSET;
    return true;
}

unsigned int qD3DIndexBuffer::GetNumIndices()
{
    return m_uiCapacity;
}

unsigned int qD3DIndexBuffer::GetNumFreeVertices()
{
    return m_uiCapacity - m_uiUsed;
}

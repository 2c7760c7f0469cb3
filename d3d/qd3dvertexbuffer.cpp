// qD3DVertexBuffer: creation, filling by lock-copy-unlock, the used count, the vertex shader
// and the stream binding of one vertex buffer. Byte ranges are checked against the buffer's
// length before anything is locked, so a wrong count can never write past the buffer.
#include "d3d/qd3dvertexbuffer.h"

#include "d3d/qd3dglobals.h"
#include "d3d/qd3dbuffer_internal.h"
#include "system/qreport.h"

#include <cstdint>
#include <cstring>

qD3DVertexBuffer::qD3DVertexBuffer()
    : m_uiUsed(UNSET), m_uiStream(UNSET), m_uiCapacity(UNSET), m_uiVertexSize(UNSET),
      m_dwFVF(UNSET), m_pVB(nullptr), m_hr(D3D_OK)
{
}

qD3DVertexBuffer::qD3DVertexBuffer(const qD3DVertexBuffer& other)
    : m_uiUsed(other.m_uiUsed), m_uiStream(other.m_uiStream), m_uiCapacity(other.m_uiCapacity),
      m_uiVertexSize(other.m_uiVertexSize), m_dwFVF(other.m_dwFVF), m_pVB(other.m_pVB),
      m_hr(other.m_hr)
{
    if (m_pVB)
        m_pVB->AddRef();
}

qD3DVertexBuffer& qD3DVertexBuffer::operator=(const qD3DVertexBuffer& other)
{
    // Take the new reference before dropping the old one: self-assignment stays harmless.
    if (other.m_pVB)
        other.m_pVB->AddRef();
    if (m_pVB)
        m_pVB->Release();
    m_uiUsed = other.m_uiUsed;
    m_uiStream = other.m_uiStream;
    m_uiCapacity = other.m_uiCapacity;
    m_uiVertexSize = other.m_uiVertexSize;
    m_dwFVF = other.m_dwFVF;
    m_pVB = other.m_pVB;
    m_hr = other.m_hr;
    return *this;
}

qD3DVertexBuffer::~qD3DVertexBuffer()
{
    Shutdown();
}

bool qD3DVertexBuffer::Init(unsigned int vertex_size, unsigned int count, unsigned long usage,
                            unsigned long fvf, D3DPOOL pool, unsigned int bytes,
                            unsigned char** data, unsigned long lock_flags)
{
    const uint64_t length = (uint64_t)vertex_size * count;
    const bool     fill = bytes > 0 && data != nullptr;
    if (vertex_size == 0 || length > 0xFFFFFFFFu || bytes > length || (fill && !*data) || !pDev)
        return false;

    // A buffer still held would otherwise lose its last reference here.
    Shutdown();

    m_hr = pDev->CreateVertexBuffer((UINT)length, usage, fvf, pool, &m_pVB);
    if (FAILED(m_hr))
    {
        m_pVB = nullptr;
        qReportError("qD3DVertexBuffer::Init -> CreateVertexBuffer failed\n", m_hr);
        return false;
    }
    if (fill && !qLockCopyUnlock(m_pVB, 0, bytes, *data, lock_flags, m_hr,
                                "qD3DVertexBuffer::Init -> Lock failed\n",
                                "qD3DVertexBuffer::Init -> Unlock failed\n"))
        return false; // the buffer stays held; Shutdown releases it

    m_uiCapacity = count;
    m_uiVertexSize = vertex_size;
    m_dwFVF = fvf;
    m_uiUsed = bytes / vertex_size; // whole vertices, also when nothing was copied
    return true;
}

bool qD3DVertexBuffer::CopyVertices(unsigned int offset, unsigned int bytes, unsigned char** data,
                                    unsigned long lock_flags)
{
    if (!m_pVB || m_uiVertexSize == 0 || m_uiVertexSize == UNSET)
        return false;
    if ((uint64_t)offset + bytes > (uint64_t)m_uiCapacity * m_uiVertexSize)
        return false;
    if (bytes > 0 && (!data || !*data))
        return false;
    if (!qLockCopyUnlock(m_pVB, offset, bytes, bytes > 0 ? *data : nullptr, lock_flags, m_hr,
                        "qD3DVertexBuffer::CopyVertices -> Lock failed\n",
                        "qD3DVertexBuffer::CopyVertices -> Unlock failed\n"))
        return false;
    m_uiUsed += bytes / m_uiVertexSize; // counted whatever the offset
    return true;
}

bool qD3DVertexBuffer::SetShader()
{
    if (!pDev)
        return false;
    m_hr = pDev->SetVertexShader(m_dwFVF);
    if (FAILED(m_hr))
    {
        qReportError("qD3DVertexBuffer::SetShader failed\n", m_hr);
        return false;
    }
    return true;
}

bool qD3DVertexBuffer::BindStream(unsigned int stream)
{
    if (!pDev)
        return false;
    m_hr = pDev->SetStreamSource(stream, m_pVB, m_uiVertexSize);
    if (FAILED(m_hr))
    {
        qReportError("qD3DVertexBuffer::BindStream failed\n", m_hr);
        return false;
    }
    m_uiStream = stream; // an earlier binding to another stream stays on the device
    return true;
}

bool qD3DVertexBuffer::UnbindStream()
{
    if (m_uiStream == UNSET)
        return true;
    if (!pDev)
        return false;
    m_hr = pDev->SetStreamSource(m_uiStream, nullptr, m_uiVertexSize);
    if (FAILED(m_hr))
    {
        qReportError("qD3DVertexBuffer::UnbindStream failed\n", m_hr);
        return false;
    }
    m_uiStream = UNSET;
    return true;
}

bool qD3DVertexBuffer::Shutdown()
{
    if (m_pVB)
    {
        m_pVB->Release();
        m_pVB = nullptr;
    }
    m_uiUsed = m_uiStream = m_uiCapacity = m_uiVertexSize = UNSET;
    m_dwFVF = UNSET;
    return true;
}

unsigned int qD3DVertexBuffer::GetNumVertices()
{
    return m_uiCapacity;
}

unsigned int qD3DVertexBuffer::GetVertexSize()
{
    return m_uiVertexSize;
}

unsigned int qD3DVertexBuffer::FreeVertices()
{
    return m_uiCapacity - m_uiUsed;
}

unsigned long qD3DVertexBuffer::GetFVF()
{
    return m_dwFVF;
}

unsigned int qD3DVertexBuffer::GetBufferSize()
{
    return m_uiCapacity * m_uiVertexSize;
}

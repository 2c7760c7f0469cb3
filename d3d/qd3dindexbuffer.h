// qD3DIndexBuffer: one Direct3D 8 index buffer for the game, with its index format, capacity
// and a count of the indices copied in; it makes itself the device's index source. Nothing
// inside the library uses it; it is the twin of qD3DVertexBuffer.
#ifndef QD3DINDEXBUFFER_H
#define QD3DINDEXBUFFER_H

#include "system/qexport.h"

#include <windows.h>
#include <d3d8.h>

class QEXPORT qD3DIndexBuffer
{
public:
    // The value of a count that was never set: all 32 bits on.
    enum : unsigned int
    {
        UNSET = 0xFFFFFFFFu
    };

    qD3DIndexBuffer();
    // A copy shares the buffer with a reference of its own, so each wrapper releases once.
    qD3DIndexBuffer(const qD3DIndexBuffer& other);
    qD3DIndexBuffer& operator=(const qD3DIndexBuffer& other);
    ~qD3DIndexBuffer(); // Shutdown

    // Creates a buffer of length bytes (2-byte indices for D3DFMT_INDEX16, else 4-byte) and,
    // when data is given, fills its first bytes from *data. A buffer already held is released
    // first. More initial bytes than length answer false without a device call.
    bool Init(unsigned int length, unsigned long usage, D3DFORMAT format, D3DPOOL pool,
              unsigned int bytes, unsigned char** data, unsigned long lock_flags);
    // Copies bytes from *data to the byte offset; a range beyond the buffer's whole indices, or
    // no buffer, answers false without locking.
    bool CopyIndices(unsigned int offset, unsigned int bytes, unsigned char** data,
                     unsigned long lock_flags);
    bool SetIndices(unsigned int base_vertex_index);
    // Releases the buffer and unsets the counts; the format stays. No device call, always true.
    bool Shutdown();

    unsigned int GetNumIndices();
    unsigned int GetNumFreeVertices(); // in indices, as the name has always meant

private:
    D3DFORMAT              m_Format;     // the format given to Init
    unsigned int           m_uiCapacity; // indices the buffer holds: length / index size
    unsigned int           m_uiUsed;     // indices counted as filled
    IDirect3DIndexBuffer8* m_pIB;        // the buffer, null when none
    HRESULT                m_hr;         // result of the last device or buffer call
};

#endif

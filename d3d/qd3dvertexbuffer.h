// qD3DVertexBuffer: one Direct3D 8 vertex buffer for the game, with its vertex size, count and
// format, a count of the vertices copied in, and its stream binding. Nothing inside the
// library uses it; its twin for indices is qD3DIndexBuffer.
#ifndef QD3DVERTEXBUFFER_H
#define QD3DVERTEXBUFFER_H

#include "system/qexport.h"

#include <windows.h>
#include <d3d8.h>

class QEXPORT qD3DVertexBuffer
{
public:
    // The value of a count or format that was never set: all 32 bits on.
    enum : unsigned int
    {
        UNSET = 0xFFFFFFFFu
    };

    qD3DVertexBuffer();
    // A copy shares the buffer with a reference of its own, so each wrapper releases once.
    qD3DVertexBuffer(const qD3DVertexBuffer& other);
    qD3DVertexBuffer& operator=(const qD3DVertexBuffer& other);
    ~qD3DVertexBuffer(); // Shutdown

    // Creates a buffer of count vertices of vertex_size bytes and, when data is given, fills
    // its first bytes from *data. A buffer already held is released first. A vertex size of 0
    // or more initial bytes than the buffer holds answer false without a device call.
    bool Init(unsigned int vertex_size, unsigned int count, unsigned long usage, unsigned long fvf,
              D3DPOOL pool, unsigned int bytes, unsigned char** data, unsigned long lock_flags);
    // Copies bytes from *data to the byte offset; a range beyond the buffer, or no buffer,
    // answers false without locking.
    bool CopyVertices(unsigned int offset, unsigned int bytes, unsigned char** data,
                      unsigned long lock_flags);
    bool SetShader();
    bool BindStream(unsigned int stream);
    bool UnbindStream();
    // Releases the buffer and unsets the counts; no device call, always true.
    bool Shutdown();

    unsigned int  GetNumVertices();
    unsigned int  GetVertexSize();
    unsigned int  FreeVertices();
    unsigned long GetFVF();
    unsigned int  GetBufferSize();

private:
    unsigned int            m_uiUsed;       // vertices counted as filled
    unsigned int            m_uiStream;     // bound stream, UNSET when not bound
    unsigned int            m_uiCapacity;   // vertices the buffer holds
    unsigned int            m_uiVertexSize; // bytes per vertex, also the stream stride
    unsigned long           m_dwFVF;        // flexible vertex format code
    IDirect3DVertexBuffer8* m_pVB;          // the buffer, null when none
    HRESULT                 m_hr;           // result of the last device or buffer call
};

#endif

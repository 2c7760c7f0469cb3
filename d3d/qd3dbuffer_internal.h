// Filling a Direct3D vertex or index buffer, shared by qD3DVertexBuffer and qD3DIndexBuffer
// (internal, not installed): both lock a byte range, copy into it and unlock, with the same
// reports on failure.
#ifndef QD3DBUFFER_INTERNAL_H
#define QD3DBUFFER_INTERNAL_H

#include "system/qreport.h"

#include <d3d8.h>

#include <cstring>

// Locks [offset, offset + bytes) of the buffer, copies source there and unlocks; the result of
// each call goes to hr. The texts name the operation in the failure reports.
template <class Buffer>
bool qLockCopyUnlock(Buffer* buffer, unsigned int offset, unsigned int bytes,
                     const unsigned char* source, unsigned long flags, HRESULT& hr,
                     const char* lock_text, const char* unlock_text)
{
    BYTE* target = nullptr;
    hr = buffer->Lock(offset, bytes, &target, flags);
    if (FAILED(hr))
    {
        qReportError(lock_text, hr);
        return false;
    }
    if (bytes > 0)
        std::memcpy(target, source, bytes);
    hr = buffer->Unlock();
    if (FAILED(hr))
    {
        qReportError(unlock_text, hr);
        return false;
    }
    return true;
}

#endif

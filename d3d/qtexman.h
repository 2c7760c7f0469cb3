// qD3DTextureManager: textures loaded from image files and addressed by small numbers (ids).
// Each file occupies one slot of a table that grows by 10; loading a name again shares its slot
// and counts a reference. The BSP level holds one; a game may create more of its own.
#ifndef QTEXMAN_H
#define QTEXMAN_H

#include "system/qexport.h"

#include <windows.h>
#include <d3d8.h>

// Texture stages 0 to qMAX_TEXTURESTAGES - 1 can be bound.
const int qMAX_TEXTURESTAGES = 8;

// One loaded file. The manager owns the record through its slot, and the record owns its copy
// of the file name; the texture reference is the manager's to release.
struct QEXPORT qTexture_tag
{
    int                iRefCount; // loads of this name not yet balanced by RemoveTexture
    IDirect3DTexture8* pTexture;  // null after ReleaseTextureHandles or a failed reload
    char*              pszName;   // the name exactly as passed to LoadFromFile, full length

    qTexture_tag();
    qTexture_tag(const qTexture_tag& other);            // copies the name, shares the texture
    qTexture_tag& operator=(const qTexture_tag& other); // the same
    ~qTexture_tag();                                    // frees the name only

    // Takes a copy of name; false when there is no memory for it.
    bool SetName(const char* name);
};

class QEXPORT qD3DTextureManager
{
public:
    // Room that GetTextureName's buffer must have: at most 49 characters and the terminator.
    enum
    {
        NAME_SIZE = 50
    };

    qD3DTextureManager();
    // Gives the copy records of its own, holding its own reference to each texture, so the
    // two managers never free a record or release a texture twice.
    qD3DTextureManager(const qD3DTextureManager& other);
    qD3DTextureManager& operator=(const qD3DTextureManager& other);
    // Releases every texture and frees every record and the table.
    ~qD3DTextureManager();

    // Shares the slot of an equal name (one more reference) or loads the file into a new slot;
    // 0xFFFF when the file cannot be loaded.
    unsigned short LoadFromFile(const char* name);
    // Sets the slot's texture on the stage (none when the record holds none). An id without a
    // record sets no texture on the stage and answers false; a stage outside 0..7 answers false
    // without a device call.
    bool BindTexture(unsigned short id, int stage);
    void UnbindTexture(int stage);
    // Counts one reference down and frees the slot at zero; false for an id without a record.
    bool RemoveTexture(unsigned short id);
    // Copies the slot's name (at most 49 characters and the terminator) into buffer; null for
    // an id without a record.
    char* GetTextureName(char* buffer, unsigned short id);
    int   GetNumTextures();

    // Drops every texture interface and keeps the records; Restore loads them again from the
    // stored names (a file that fails to load leaves its slot without a texture).
    void ReleaseTextureHandles();
    void RestoreTextureHandles();

    bool Texture_Lock(unsigned short id, unsigned int level, D3DLOCKED_RECT* locked,
                      const RECT* rect, unsigned long flags);
    void Texture_Unlock(unsigned short id, unsigned int level);

    // Kept for the interface; they change nothing.
    void Texture_SetAlphaColor(unsigned short id, BYTE r, BYTE g, BYTE b, BYTE a);
    void Texture_SetAlphaSurface(unsigned short id, BYTE alpha);
    void Texture_SetAlphaRegion(unsigned short id, unsigned short x1, unsigned short y1,
                                unsigned short x2, unsigned short y2, BYTE alpha);
    bool Texture_LoadAlphaInto(char* file, unsigned short id);

private:
    // Grows the table to newSize slots; false when there is no memory (the table is unchanged).
    bool ExpandMemoryBuffer(int newSize);
    // The record of id, or null for an id outside the table or an empty slot.
    qTexture_tag* Record(unsigned short id);
    // Releases every texture, frees every record and the table: the constructed state.
    void FreeAll();
    // Copies other's table into this empty manager; false (and empty) when memory runs out.
    bool CopyFrom(const qD3DTextureManager& other);

    int            m_NumTextures; // occupied slots
    int            m_MaxTextures; // slots in the table: 0, 10, 20, ...
    qTexture_tag** m_pTextures;   // one entry per slot, null for an empty one
    HRESULT        m_hr;          // result of BindTexture's last SetTexture
};

#endif

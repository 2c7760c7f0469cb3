// qInput: the one DirectInput 8 object of the process, shared by every keyboard, mouse and
// game-held qInput through a class-wide count. The first successful Init creates it; the
// Shutdown or the destruction that brings the count to zero or below releases it.
#ifndef QINPUT_H
#define QINPUT_H

#include "system/qexport.h"

#include <windows.h>
#include <dinput.h>

class QEXPORT qInput
{
public:
    qInput();                    // does nothing
    qInput(const qInput& other); // an instance carries no data: nothing to copy
    // Counts the shared object down while it exists, whether or not this instance's Init ran;
    // the count reaching zero or below releases it.
    ~qInput();
    qInput& operator=(const qInput& other); // nothing to copy

    // Creates the shared object on first use (DirectInput8Create with version 0x0800), else only
    // counts it; true when it exists afterwards and was counted. A failed creation writes one
    // log line (debug library) and leaves the count as it was.
    bool Init(HINSTANCE instance);
    // Counts down (also below zero); false when this call released the shared object.
    bool Shutdown();
    // The shared object, null while there is none; no reference is added.
    IDirectInput8A* GetInput();

private:
    static IDirectInput8A* m_pDI;       // the shared object, holding its one reference
    static int             m_iCountRef; // users counted by Init, can become negative
};

#endif

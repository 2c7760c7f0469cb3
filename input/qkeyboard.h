// qKeyboard: the system keyboard through DirectInput 8, non-exclusive and in the foreground.
// Read fetches the state of all 256 keys once per frame (acquiring the device again when the
// window came back to the front); IsDown and IsUp answer from that state by DirectInput key
// code (DIK_*).
#ifndef QKEYBOARD_H
#define QKEYBOARD_H

#include "system/qexport.h"
#include "input/qinput.h"

#include <windows.h>
#include <dinput.h>

class QEXPORT qKeyboard
{
public:
    // No device, inactive, every key up.
    qKeyboard();
    // A copy of an initialised keyboard holds the device with a reference of its own and its
    // own count of the shared DirectInput object: each is shut down and destroyed on its own.
    qKeyboard(const qKeyboard& other);
    qKeyboard& operator=(const qKeyboard& other);
    // Releases the device it holds; then its qInput counts the shared object down.
    ~qKeyboard();

    // Creates the device (first call) or only counts the call (later ones).
    bool Init(HINSTANCE instance, HWND window);
    // False when this call released the device, true when it only counted down.
    bool Shutdown();
    // True when the key states are usable. While inactive every key reads up; while active
    // without a device Read answers false.
    bool Read();
    // From the last Read; codes outside 0..255 are up.
    bool IsDown(int key) const;
    bool IsUp(int key) const;
    // Acquire / unacquire and set the active flag; nothing happens without a device.
    void Activate();
    void Deactivate();
    // Sets the active flag only.
    void SetMode(bool active);

private:
    IDirectInputDevice8A* m_pDevice;       // the keyboard device, one reference; null when none
    int                   m_iInitCount;    // Init calls not yet matched by Shutdown
    qInput                m_Input;         // the shared DirectInput object
    unsigned char         m_KeyState[256]; // by DirectInput key code, 0x80: down
    bool                  m_bActive;       // Read reads the device
    HRESULT               m_hr;            // creation, format, level (Init) and Activate
};

#endif

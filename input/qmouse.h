// qMouse: the system mouse through DirectInput 8, exclusive and in the foreground (the pointer
// is hidden and held while the device is acquired). Read fetches the movement since the last
// read (x, y and wheel) and up to eight buttons; lost input is acquired again by Read, a device
// that is merely not acquired waits for Activate.
#ifndef QMOUSE_H
#define QMOUSE_H

#include "system/qexport.h"
#include "input/qinput.h"

#include <windows.h>
#include <dinput.h>

class QEXPORT qMouse
{
public:
    // No device, inactive, no movement and no button down.
    qMouse();
    // A copy of an initialised mouse holds the device with a reference of its own and its own
    // count of the shared DirectInput object: each is shut down and destroyed on its own.
    qMouse(const qMouse& other);
    qMouse& operator=(const qMouse& other);
    // Releases the device it holds; then its qInput counts the shared object down.
    ~qMouse();

    // Creates the device (first call) or only counts the call (later ones).
    bool Init(HINSTANCE instance, HWND window);
    // False when this call released the device, true when it only counted down.
    bool Shutdown();
    // True when the state is usable. While inactive it reads no movement and no button; while
    // active without a device, or with a device that is not acquired, Read answers false.
    bool Read();
    // From the last Read; buttons outside 0..7 are up.
    bool IsDown(int button) const;
    bool IsUp(int button) const;
    // x and y movement of the last Read; z receives the wheel only when it is not 0 on entry.
    void GetPosChange(int& x, int& y, int& z) const;
    // Axis 0 x, 1 y, any other number the wheel.
    void GetPosChange(int axis, int& value) const;
    // Buttons and axes of the device; 2 and 2 when the query fails or there is no device.
    void GetCaps(int& buttons, int& axes);
    // Acquire / unacquire and set the active flag; nothing happens without a device.
    void Activate();
    void Deactivate();
    // Sets the active flag only.
    void SetMode(bool active);

private:
    IDirectInputDevice8A* m_pDevice;    // the mouse device, one reference; null when none
    int                   m_iInitCount; // Init calls not yet matched by Shutdown
    qInput                m_Input;      // the shared DirectInput object
    bool                  m_bActive;    // Read reads the device
    DIMOUSESTATE2         m_MouseState; // movement of the last Read and the buttons, 0x80: down
    HRESULT               m_hr;         // Init, every call of Read, Activate and GetCaps
};

#endif

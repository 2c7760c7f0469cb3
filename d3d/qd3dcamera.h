// qD3DCamera: the engine's free camera. Three accumulated angles give three axes; Update
// turns axes and position into the view matrix and sets it as the device's view transform.
// The game drives it (Activate, Rotate, Translate, SetPos, Update); the library never does.
#ifndef QD3DCAMERA_H
#define QD3DCAMERA_H

#include "math/qvector3.h"
#include "system/qexport.h"

class QEXPORT qD3DCamera
{
public:
    // All angles 0 and all vectors zero: the axes exist only after Activate or Update.
    qD3DCamera();
    qD3DCamera(const qD3DCamera& other);
    qD3DCamera& operator=(const qD3DCamera& other);
    ~qD3DCamera();

    // Identity orientation at (x, y, z); does not touch the device.
    void Activate(float x, float y, float z);
    // Adds x to the pitch, y to the yaw and z to the roll (radians); the axes follow only at
    // the next Update, so a Translate before it moves along the old axes.
    void Rotate(float x, float y, float z);
    // Moves along the right, up and look axes, in this order.
    void Translate(float right, float up, float forward);
    // Rebuilds the axes from the angles and sets the view transform; false when the device
    // refuses it or there is no device (the axes are rebuilt all the same).
    bool Update();

    qVector3 GetPos();
    // Copies the pointed vector into the position; a null pointer changes nothing.
    void SetPos(qVector3* position);

private:
    float    m_fYaw;   // rotation about Y, accumulated, never wrapped
    float    m_fPitch; // rotation about X, accumulated, never clamped
    float    m_fRoll;  // rotation about Z, accumulated
    qVector3 m_vUp;    // second row of the rotation
    qVector3 m_vLook;  // third row: the viewing direction
    qVector3 m_vRight; // first row
    qVector3 m_vPos;   // the eye point in world coordinates
};

#endif

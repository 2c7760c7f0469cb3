// qD3DCamera: angles to axes to view matrix. The axes are the rows of roll x pitch x yaw in
// the row-vector convention, so with all angles 0 the camera looks along +Z with +Y up.
#include "d3d/qd3dcamera.h"

#include "d3d/qd3dglobals.h"
#include "math/qmatrix44.h"
#include "system/qreport.h"

#include <cmath>
#include <cstring>

// Keeps accumulated angles beside a position and three axis vectors, and joins them into a view
// transform. Rotate changes only the angles and Translate moves along the stored axes, so turning
// and then moving in the new direction takes an Update in between. Position changes, through
// Translate or SetPos, also reach the device only with the next Update, the one method here that
// uses the shared pDev.
qD3DCamera::qD3DCamera() : m_fYaw(0.0f), m_fPitch(0.0f), m_fRoll(0.0f) {}

qD3DCamera::qD3DCamera(const qD3DCamera& other)
    : m_fYaw(other.m_fYaw), m_fPitch(other.m_fPitch), m_fRoll(other.m_fRoll), m_vUp(other.m_vUp),
      m_vLook(other.m_vLook), m_vRight(other.m_vRight), m_vPos(other.m_vPos)
{
}

qD3DCamera& qD3DCamera::operator=(const qD3DCamera& other)
{
    m_fYaw = other.m_fYaw;
    m_fPitch = other.m_fPitch;
    m_fRoll = other.m_fRoll;
    m_vUp = other.m_vUp;
    m_vLook = other.m_vLook;
    m_vRight = other.m_vRight;
    m_vPos = other.m_vPos;
    return *this;
}

qD3DCamera::~qD3DCamera() {}

void qD3DCamera::Activate(float x, float y, float z)
{
    // The angles are cleared together with the axes, so a following Update rebuilds these same
    // three vectors.
    m_fYaw = m_fPitch = m_fRoll = 0.0f;
    m_vRight.Set(1.0f, 0.0f, 0.0f);
    m_vUp.Set(0.0f, 1.0f, 0.0f);
    m_vLook.Set(0.0f, 0.0f, 1.0f);
    m_vPos.Set(x, y, z);
}

void qD3DCamera::Rotate(float x, float y, float z)
{
    m_fPitch += x;
    m_fYaw += y;
    m_fRoll += z;
}

void qD3DCamera::Translate(float right, float up, float forward)
{
    m_vPos.x += right * m_vRight.x;
    m_vPos.y += right * m_vRight.y;
    m_vPos.z += right * m_vRight.z;
    m_vPos.x += up * m_vUp.x;
    m_vPos.y += up * m_vUp.y;
    m_vPos.z += up * m_vUp.z;
    m_vPos.x += forward * m_vLook.x;
    m_vPos.y += forward * m_vLook.y;
    m_vPos.z += forward * m_vLook.z;
}

bool qD3DCamera::Update()
{
    qMatrix44 view;

    const float sy = std::sin(m_fYaw), cy = std::cos(m_fYaw);
    const float sp = std::sin(m_fPitch), cp = std::cos(m_fPitch);
    const float sr = std::sin(m_fRoll), cr = std::cos(m_fRoll);

    // The axes come from the total angles, not from the previous axes, so rounding errors don't
    // build up in them. A yaw of pi/2 alone gives look (1, 0, 0); a positive pitch tips look
    // towards -Y.
    m_vRight.Set(cy * cr + sy * sp * sr, sr * cp, cy * sp * sr - sy * cr);
    m_vUp.Set(sy * sp * cr - cy * sr, cr * cp, sr * sy + cr * cy * sp);
    m_vLook.Set(sy * cp, -sp, cy * cp);

    // The axes fill the columns: this transposed rotation is the inverse one, taking world
    // directions into camera space.
    view.m[0] = m_vRight.x;
    view.m[4] = m_vRight.y;
    view.m[8] = m_vRight.z;
    view.m[1] = m_vUp.x;
    view.m[5] = m_vUp.y;
    view.m[9] = m_vUp.z;
    view.m[2] = m_vLook.x;
    view.m[6] = m_vLook.y;
    view.m[10] = m_vLook.z;
    // With angles 0 and the eye at (0, 0, -5), m[14] is 5: the world origin lies five units ahead.
    view.m[12] = -(m_vPos * m_vRight);
    view.m[13] = -(m_vPos * m_vUp);
    view.m[14] = -(m_vPos * m_vLook);
    view.m[3] = view.m[7] = view.m[11] = 0.0f;
    view.m[15] = 1.0f;

    if (!pDev)
        return false;
    D3DMATRIX matrix; // same sixteen floats in the same order
    std::memcpy(&matrix, view.m, sizeof(matrix));
    const HRESULT hr = pDev->SetTransform(D3DTS_VIEW, &matrix);
    if (FAILED(hr))
    {
        qReportError("D3DCamera::Update -> SetTranform for View Matrix failed\n", hr);
        return false;
    }
    return true;
}

qVector3 qD3DCamera::GetPos()
{
    return m_vPos;
}

void qD3DCamera::SetPos(qVector3* position)
{
    if (position)
        m_vPos = *position;
}

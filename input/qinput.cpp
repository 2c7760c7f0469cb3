// qInput: creation, counting and release of the process's one DirectInput 8 object. The count
// has no lower bound: Shutdown and every destruction count down, and whichever brings it to
// zero or below while the object exists releases it.
#include "input/qinput.h"

#include "system/qreport.h"

IDirectInput8A* qInput::m_pDI = nullptr;
int             qInput::m_iCountRef = 0;

qInput::qInput()
{
}

qInput::qInput(const qInput&)
{
}

qInput::~qInput()
{
    if (!m_pDI)
        return;
    if (--m_iCountRef <= 0)
    {
        m_pDI->Release();
        m_pDI = nullptr;
    }
}

qInput& qInput::operator=(const qInput&)
{
    return *this;
}

bool qInput::Init(HINSTANCE instance)
{
    if (m_pDI)
    {
        ++m_iCountRef;
        return true;
    }
    void*   created = nullptr;
    HRESULT hr = DirectInput8Create(instance, 0x0800, IID_IDirectInput8A, &created, nullptr);
    if (FAILED(hr) || !created)
    {
        qReportLog("qInput:: Init -> DirectInput8Create failed \n");
        return false;
    }
    m_pDI = static_cast<IDirectInput8A*>(created);
    ++m_iCountRef;
    return true;
}

bool qInput::Shutdown()
{
    if (--m_iCountRef <= 0 && m_pDI)
    {
        m_pDI->Release();
        m_pDI = nullptr;
        return false;
    }
    return true;
}

IDirectInput8A* qInput::GetInput()
{
    return m_pDI;
}

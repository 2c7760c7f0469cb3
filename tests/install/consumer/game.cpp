// Uses the installed headers and library of one configuration; the configuration macro comes
// from the target, so the debug build sees the debug-only declarations. Logs through EM,
// measures a vector and, in the debug build only, turns it with a quaternion.
#include <quarneng.h>
#include <windows.h>

#include <cmath>
#include <cstdio>

int main()
{
#ifdef _DEBUG
    std::printf("debug configuration\n");
#else
    std::printf("release configuration\n");
#endif
    qVector3 v(3.0f, 4.0f, 0.0f);
    if (std::fabs(v.Len() - 5.0f) > 1e-6f)
        return 2;
    EM.WriteFormat("length %.1f\n", v.Len());
    char name[qEngineManager::MAX_FILE_NAME];
    EM.GetFile(name);
    std::printf("logged to %s\n", name);

#ifdef _DEBUG
    // A quarter turn about Z takes X to +-Y, whichever way the conversion turns.
    qQuaternion q;
    q.FromAngleAxis(3.14159265358979 / 2.0, qVector3(0.0f, 0.0f, 1.0f));
    const qVector3 turned = q * qVector3(1.0f, 0.0f, 0.0f);
    if (std::fabs(turned.x) > 1e-5f || std::fabs(std::fabs(turned.y) - 1.0f) > 1e-5f)
        return 3;
    if (!(qQuaternion::IDENTITY == qQuaternion(1.0, 0.0, 0.0, 0.0)))
        return 4;
    std::printf("quaternion turned (1, 0, 0) to (%.3f, %.3f, %.3f)\n", turned.x, turned.y, turned.z);
#endif

    // Input links through the package too: a keyboard that was never read has every key up.
    qKeyboard keyboard;
    if (!keyboard.IsUp(DIK_ESCAPE) || !keyboard.Read())
        return 5;

    qTimer timer;
    timer.Start(60.0f);
    timer.Frame();
    LARGE_INTEGER f;
    return QueryPerformanceFrequency(&f) && timer.GetTicksPerSec() == (uint64_t)f.QuadPart ? 0 : 1;
}

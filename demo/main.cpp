// Quarn 4D sample game, foundation stage: logs into debug.txt, builds a camera's view and
// projection and takes a point through them, then runs a short frame loop with the frame timer
// and two interval callbacks, and prints what it did.
#include <quarneng.h>
#include <windows.h>

#include <cstdio>

namespace
{
struct Tick
{
    const char* name;
    int         calls;
    bool        counting; // false while the loop only sets the timers' rhythm
};

void OnTick(void* param)
{
    Tick* tick = static_cast<Tick*>(param);
    if (!tick->counting)
        return;
    ++tick->calls;
    EM.WriteFormat("timer %s fired (%d)\n", tick->name, tick->calls);
}
} // namespace

int main()
{
    EM.Write("Quarn 4D demo\n");

    // ---- Maths: a camera 5 units behind and 2 above the origin, looking at it.
    qVector3 eye(0.0f, 2.0f, -5.0f);
    qVector3 at(0.0f, 0.0f, 0.0f);
    qVector3 up(0.0f, 1.0f, 0.0f);
    qMatrix44 view;
    view.SetViewMatrix(eye, at, up);
    qMatrix44 proj;
    const float fov = 3.14159265f / 4.0f;
    proj.SetProjMatrix(fov, 4.0f / 3.0f, 1.0f, 100.0f);

    const qVector3 point(1.0f, 1.0f, 0.0f);
    const qVector3 inView = view * point;
    const qVector3 clip = proj * inView; // undivided; w is the view-space depth here
    const qVector3 ndc(clip.x / inView.z, clip.y / inView.z, clip.z / inView.z);
    std::printf("point (%.2f, %.2f, %.2f): view (%.3f, %.3f, %.3f), screen (%.3f, %.3f), depth %.4f\n",
                point.x, point.y, point.z, inView.x, inView.y, inView.z, ndc.x, ndc.y, ndc.z);
    EM.WriteFormat("point in view space: %.3f %.3f %.3f\n", inView.x, inView.y, inView.z);
    EM.WriteFormat("point on screen: %.3f %.3f depth %.4f\n", ndc.x, ndc.y, ndc.z);

    // ---- Timers: a frame loop of about 300 ms with callbacks every 50 and 120 ms.
    LARGE_INTEGER frequency;
    const double ticksPerSecond = QueryPerformanceFrequency(&frequency) ? (double)frequency.QuadPart : 1000.0;
    Tick fast = {"50ms", 0, false};
    Tick slow = {"120ms", 0, false};
    qProfTimer callbacks;
    callbacks.Init();
    callbacks.AddTimer(0.050 * ticksPerSecond, OnTick, &fast);
    callbacks.AddTimer(0.120 * ticksPerSecond, OnTick, &slow);

    qMiniTimer stopwatch;
    stopwatch.Init();
    qTimer frames;
    frames.Start(60.0f);
    int frameCount = 0;
    // The callbacks' first Update would fire both at once (their last firing is 0), so the
    // loop starts their rhythm with one Update before the first frame.
    callbacks.Update();
    fast.counting = slow.counting = true;
    while (frames.GetDuration() < 0.3f)
    {
        Sleep(16);
        frames.Frame();
        callbacks.Update();
        ++frameCount;
    }
    const double elapsed = stopwatch.GetElapsedTime();

    std::printf("%d frames in %.3f s: %.1f frames per second (%.4f s per frame)\n", frameCount,
                elapsed, frames.GetFramesPerSec(), frames.GetSecsPerFrame());
    std::printf("callbacks: every 50 ms %d times, every 120 ms %d times\n", fast.calls, slow.calls);
    EM.WriteFormat("%d frames, %.1f fps; callbacks %d and %d\n", frameCount,
                   frames.GetFramesPerSec(), fast.calls, slow.calls);
    callbacks.Shutdown();

    char logName[qEngineManager::MAX_FILE_NAME];
    EM.GetFile(logName);
    std::printf("log written to %s\n", logName);
    return 0;
}

// quarn_testclip FILE [mpeg1|mjpeg] [WIDTH HEIGHT SECONDS] [audio]: writes one test clip.
#include "testclip.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

// Options are taken strictly in the usage order, with arg moving past each group that matches;
// groups left out keep the ClipSpec defaults. Exit code 2 means wrong usage, 1 a clip that could
// not be written.
int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: %s FILE [mpeg1|mjpeg] [WIDTH HEIGHT SECONDS] [audio]\n", argv[0]);
        return 2;
    }
    testclip::ClipSpec spec;
    int                arg = 2;
    if (arg < argc && (!std::strcmp(argv[arg], "mpeg1") || !std::strcmp(argv[arg], "mjpeg")))
        spec.codec = !std::strcmp(argv[arg++], "mpeg1") ? testclip::MPEG1 : testclip::MJPEG;
    if (arg + 2 < argc && argv[arg][0] >= '0' && argv[arg][0] <= '9')
    {
        spec.width = std::atoi(argv[arg]);
        spec.height = std::atoi(argv[arg + 1]);
        // Seconds become whole frames at the default rate of 25: 2 gives 50, 0.5 gives 12.
        spec.frames = (int)(std::atof(argv[arg + 2]) * spec.fps);
        arg += 3;
    }
    if (arg < argc && !std::strcmp(argv[arg], "audio"))
        spec.audio = true;
    std::string error;
    if (!testclip::WriteClip(argv[1], spec, &error))
    {
        std::fprintf(stderr, "quarn_testclip: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

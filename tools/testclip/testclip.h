// Test clips for the video player's suites and benchmark, written with the FFmpeg libraries:
// AVI files with an MPEG-1 or MJPEG video stream and optionally a PCM tone. Each frame shows
// its own number as the grey level of the picture (readable back after lossy coding) and a
// light box that moves across its top quarter, so a person looking at it sees it play.
#ifndef QUARN_TESTCLIP_H
#define QUARN_TESTCLIP_H

#include <string>

namespace testclip
{

enum Codec
{
    MPEG1,
    MJPEG
};

struct ClipSpec
{
    int    width = 64;
    int    height = 48;
    int    fps = 25;
    int    frames = 50;       // 2 seconds at 25 frames per second
    Codec  codec = MJPEG;
    bool   audio = false;     // a 440 Hz tone, 16-bit PCM, 22050 Hz mono, for the same length
    int    gop = 12;          // key-frame distance (MPEG-1)
    bool   textured = false;  // moving colour waves over the whole picture instead of flat grey
                              // (benchmarks: the coders work as on real footage)
};

// Writes the clip; false with a message on failure.
bool WriteClip(const std::string& path, const ClipSpec& spec, std::string* error = nullptr);

// The grey level steps of the frame numbers: frame n has luma 16 + kLevelStep * (n % kLevels).
const int kLevelStep = 4;
const int kLevels = 50;
// The frame number (modulo kLevels) a decoded grey value (0..255, full range RGB) stands for.
int FrameOfGrey(int grey);

// The file's first `bytes` bytes written to another file (a clip cut short).
bool TruncateCopy(const std::string& from, const std::string& to, long bytes);

} // namespace testclip

#endif

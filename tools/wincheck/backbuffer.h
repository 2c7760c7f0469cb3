// Frame capture for the cross-system checks: the back buffer of pDev copied into an image
// surface (CopyRects) and written as a 24-bit bottom-up BMP. Used before Present, because Wine
// answers GetFrontBuffer with black; the same code runs on both systems.
#ifndef QWINCHECK_BACKBUFFER_H
#define QWINCHECK_BACKBUFFER_H

#include <string>

// Writes the current back buffer to `file`. Answers false with a line in *error (the step
// and its result code) when a device call or the file fails.
bool CaptureBackBuffer(const char* file, std::string* error);

#endif

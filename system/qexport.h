// Export marking of the engine libraries: QEXPORT on a class or datum puts it into the
// library's interface; everything else is hidden (the libraries build with hidden visibility).
#ifndef QEXPORT_H
#define QEXPORT_H

#if defined(_WIN32)
#ifdef QUARNENG_BUILD
#define QEXPORT __declspec(dllexport)
#else
#define QEXPORT __declspec(dllimport)
#endif
#else
#define QEXPORT __attribute__((visibility("default")))
#endif

#endif

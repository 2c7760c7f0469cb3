// Export marking of the engine libraries: QEXPORT on a class or datum puts it into the
// library's interface; everything else is hidden (the libraries build with hidden visibility).
// QPRINTF_FORMAT lets the compiler check the arguments of printf-style members.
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

// Member functions count the object as argument 1, so a member's format is argument 2.
#if defined(__GNUC__) || defined(__clang__)
#define QPRINTF_FORMAT(format_arg, first_arg) __attribute__((format(printf, format_arg, first_arg)))
#else
#define QPRINTF_FORMAT(format_arg, first_arg)
#endif

#endif

#pragma once
// The compiler and linker features the code relies on, spelled once per compiler, so that no
// other file names an attribute of its own.

#if defined(__GNUC__) || defined(__clang__)
// Lets the compiler check a printf-style format against its arguments (1-based positions).
#define NORVANE_PRINTF_FORMAT(formatIndex, firstArgIndex) __attribute__((format(printf, formatIndex, firstArgIndex)))
// A declaration that may stay undefined at link time; its address is then null.
#define NORVANE_WEAK __attribute__((weak))
// A function that a loadable module offers to the program that loads it.
#define NORVANE_MODULE_EXPORT __attribute__((visibility("default")))
// Places an object in a named section of the executable and keeps it there although no code
// refers to it, so that it can be read back from the file alone.
#define NORVANE_KEEP_IN_SECTION(sectionName) __attribute__((used, section(sectionName)))
// The enclosing function with its signature, as log records name their origin.
#define NORVANE_FUNCTION_SIGNATURE __PRETTY_FUNCTION__
#elif defined(_MSC_VER)
#define NORVANE_PRINTF_FORMAT(formatIndex, firstArgIndex)
// No weak declarations here: a program must link a definition.
#define NORVANE_WEAK
#define NORVANE_MODULE_EXPORT __declspec(dllexport)
#define NORVANE_KEEP_IN_SECTION(sectionName) __declspec(allocate(sectionName))
#define NORVANE_FUNCTION_SIGNATURE __FUNCSIG__
#else
#error "unknown compiler: add its spellings to platform/Portability.h"
#endif

#pragma once
// Broken-invariant reports of the master library. The program routes them into
// its assertion message; by default a fatal one ends the process.

using MassertFn = void (*)(const char* expression, const char* file, int line, bool fatal);

/// Reports a broken invariant; returns only when the installed handler returns.
void massert_Fail(const char* expression, const char* file, int line, bool fatal);
/// Installs the handler (null restores the default: message on stderr, abort when fatal).
void massert_SetHandler(MassertFn handler);

#define MASSERT_FATAL(expr) massert_Fail(expr, __FILE__, __LINE__, true)
#define MASSERT_MESSAGE(expr) massert_Fail(expr, __FILE__, __LINE__, false)

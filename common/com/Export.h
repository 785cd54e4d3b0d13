#pragma once

// The COM runtime is one shared library for the whole process, as the system's COM library is:
// per-thread initialisation, the in-process class table and the main thread are process-wide.
#define COM_API __attribute__((visibility("default")))

// Entry points that a plug-in module exports by name (DllGetClassObject and its siblings).
#define COM_EXPORT extern "C" __attribute__((visibility("default")))

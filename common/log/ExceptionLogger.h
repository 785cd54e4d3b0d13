#pragma once

#include <string>
#include <string_view>
#include <vector>

// The exception logger: records exceptions in the diagnostic log with their call stack.
//
// How "every exception raised in the process" is covered here. Hooking the throw itself
// (interposing __cxa_throw) is not done: AddressSanitizer intercepts the same symbol, plug-ins
// are loaded with hidden symbols, and a throw hook would also log the exceptions that code
// raises and handles on purpose. Instead:
//  - the system's own exceptions derive from TracedException, which records the stack where it
//    is created;
//  - every point where an exception stops travelling (each COM method, thread body, HTTP handler
//    and the collector's message handler) calls LogCaughtException() in its catch-all.
// So each exception that ends an operation is logged once, where it is caught, with the stack of
// where it was thrown. Exceptions of other types (the standard library's, third-party ones) carry
// no stack and are logged in the "cant get stack" form. No exception class is exempted.
namespace logging {

// Writes the exception being handled with LogText: "exception started <class> <message>", one
// line per stack frame (function, file and line, module and offset; UI message-dispatch frames
// left out, see IsHiddenStackLine), then "exception ended". For an exception that carries no
// stack: "exception started <class> <message>" a second time, then "cant get stack". The class
// is the demangled dynamic type; the message is what() for standard exceptions, empty otherwise.
// Call it only inside a catch block; outside one it does nothing. Never throws.
void LogCaughtException() noexcept;

// The stack lines for these return addresses, innermost first, hidden frames already left out.
std::vector<std::string> StackLines(const std::vector<const void*>& frames);

// True for frames of the UI's message dispatch, which say nothing about the fault: lines
// containing "WMCommand", "WndProc", "DefaultHandler", "MainWndProc", "Controls." or "StdCtrls.".
bool IsHiddenStackLine(std::string_view line);

}  // namespace logging

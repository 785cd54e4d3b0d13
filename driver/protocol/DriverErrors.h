#pragma once

#include "common/log/TracedException.h"

// The driver's own errors. Each carries the call stack of where it was raised, for the exception
// logger at the point where it is caught.
namespace pyravex {

// A body or document that is not well-formed XML; the message is the parser's.
class XmlFormatError : public logging::TracedException {
 public:
  using logging::TracedException::TracedException;
};

// A text that must be a decimal number and is not.
class NumberFormatError : public logging::TracedException {
 public:
  using logging::TracedException::TracedException;
};

// A node the instance needs (its driver node, its settings node) that the host's tree lacks.
class MissingNodeError : public logging::TracedException {
 public:
  using logging::TracedException::TracedException;
};

// A file the driver writes (a reply copy, a log) that cannot be written.
class FileWriteError : public logging::TracedException {
 public:
  using logging::TracedException::TracedException;
};

}  // namespace pyravex

#pragma once
// Errors the runtime and the game raise. They stop the callback that met them; the runtime
// logs them with the object and component and the game goes on.
#include <stdexcept>
#include <string>

namespace engine {

// A reference that reads as none was used (an object destroyed, or never set).
class NullReferenceError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// An operation was given an argument it cannot use (an undefined input axis, say).
class ArgumentError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// Content under assets/ that cannot be loaded: the message names the file and the entry.
class ContentError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace engine

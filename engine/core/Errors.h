#pragma once

#include <stdexcept>
#include <string>

namespace engine {

// Thrown by a call through an empty or destroyed reference.
class NullReferenceError : public std::runtime_error {
 public:
  explicit NullReferenceError(const std::string& what) : std::runtime_error(what) {}
};

// A failed type conversion (the framework's "cast failure").
class CastError : public std::runtime_error {
 public:
  explicit CastError(const std::string& what) : std::runtime_error(what) {}
};

// An operation a class declares but does not provide.
class NotImplementedError : public std::runtime_error {
 public:
  explicit NotImplementedError(const std::string& what) : std::runtime_error(what) {}
};

// A service of the running engine (its world, storage, random source, UI)
// used while no engine runs.
class NoEngineError : public std::logic_error {
 public:
  explicit NoEngineError(const std::string& what) : std::logic_error(what) {}
};

}  // namespace engine

#pragma once

#include <string>

// A record shown by a pooled list item. Its key names the template whose
// items show it, so one pool can mix rows of several kinds.
class IPoolableObjectData {
 public:
  virtual ~IPoolableObjectData() = default;
  virtual const std::string& key() const = 0;
};

#pragma once

namespace Korvane {

// A manager service: a component below the toolbox that the toolbox
// registers under its class's full name and sets up once. Only the registry
// calls InitializeManager; a manager never calls it on itself.
class IManager {
 public:
  virtual ~IManager() = default;
  virtual void InitializeManager() = 0;
};

}  // namespace Korvane

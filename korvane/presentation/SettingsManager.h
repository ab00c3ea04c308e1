#pragma once

#include "engine/scene/Component.h"
#include "korvane/core/IManager.h"

namespace Korvane {

// The home of the player's settings. There are none yet, so initialising it
// does nothing and the registry goes straight on to the next manager.
class SettingsManager : public engine::Component, public IManager {
  ENGINE_TYPE(SettingsManager, "Korvane.SettingsManager")

 public:
  void InitializeManager() override;
};

}  // namespace Korvane

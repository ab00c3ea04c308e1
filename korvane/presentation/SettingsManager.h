#pragma once

#include <cstdint>

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "korvane/core/IManager.h"
#include "korvane/presentation/SettingsData.h"

namespace Korvane {

// The player's settings: the music and effects volumes, the tips switch and
// reduced motion, kept in settings.dat. Initialising it loads the file (defaults when there
// is none or it cannot be used) and hands the volumes to the audio manager,
// so it sits after the audio manager below the toolbox. A change applies at
// once; the file is written by Save, which the settings panel calls when it
// closes, and which runs when the program ends or goes to the background.
class SettingsManager : public engine::Component, public IManager {
  ENGINE_TYPE(SettingsManager, "Korvane.SettingsManager")

 public:
  static constexpr const char* kFileName = "settings.dat";

  void InitializeManager() override;

  const SettingsData& settings() const { return settings_; }
  // Whole percentages, kept within 0..100.
  void SetMusicVolume(int32_t percent);
  void SetEffectsVolume(int32_t percent);
  void SetShowTips(bool show);
  void SetReducedMotion(bool reduced);

  // After reduced motion changed (what the game's motion follows).
  engine::Event<> onLookChanged;

  // Writes settings.dat when something changed since it was last read or written.
  void Save();

 private:
  void ApplyVolumes() const;

  SettingsData settings_;
  bool changed_ = false;
  engine::Subscription onQuit_;
  engine::Subscription onSuspend_;
};

}  // namespace Korvane

#include "korvane/presentation/SettingsManager.h"

#include <algorithm>

#include "engine/app/Engine.h"
#include "korvane/core/FileSerializer.h"
#include "korvane/core/Toolbox.h"
#include "korvane/presentation/AudioManager.h"

namespace Korvane {

void SettingsManager::InitializeManager() {
  // A file that cannot be used has been reported (and moved aside where it
  // was damaged); the defaults hold.
  FileSerializer::LoadFile(kFileName, settings_);
  changed_ = false;
  ApplyVolumes();
  engine::Engine& running = engine::Engine::Current();
  // Dropped with this manager.
  onQuit_ = running.onQuit.Listen([this] { Save(); });
  onSuspend_ = running.onSuspend.Listen([this] { Save(); });
}

void SettingsManager::ApplyVolumes() const {
  // Found, not created: without an audio manager there is nothing to set.
  engine::Ref<Toolbox> toolbox = Toolbox::Instance();
  Audio::AudioManager* audio = toolbox ? toolbox->FindManager<Audio::AudioManager>() : nullptr;
  if (!audio) return;
  audio->SetMusicVolume(float(settings_.musicVolume) / 100.0f);
  audio->SetEffectsVolume(float(settings_.effectsVolume) / 100.0f);
}

void SettingsManager::SetMusicVolume(int32_t percent) {
  percent = std::clamp(percent, 0, 100);
  if (percent == settings_.musicVolume) return;
  settings_.musicVolume = percent;
  changed_ = true;
  ApplyVolumes();
}

void SettingsManager::SetEffectsVolume(int32_t percent) {
  percent = std::clamp(percent, 0, 100);
  if (percent == settings_.effectsVolume) return;
  settings_.effectsVolume = percent;
  changed_ = true;
  ApplyVolumes();
}

void SettingsManager::SetShowTips(bool show) {
  if (show == settings_.showTips) return;
  settings_.showTips = show;
  changed_ = true;
}

void SettingsManager::SetReducedMotion(bool reduced) {
  if (reduced == settings_.reducedMotion) return;
  settings_.reducedMotion = reduced;
  changed_ = true;
  onLookChanged.Invoke();
}

void SettingsManager::Save() {
  if (!changed_) return;
  // A failed save has said why; the change stays to be written next time.
  engine::Ref<SettingsManager> self = this;
  auto written = [self](bool done) {
    if (!done && self) self->changed_ = true;
  };
  if (FileSerializer::SaveDataToFile(settings_, kFileName, written)) changed_ = false;
}

}  // namespace Korvane

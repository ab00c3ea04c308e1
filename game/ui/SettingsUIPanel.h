#pragma once

#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "korvane/presentation/UIPanel.h"

namespace Korvane {
class SettingsManager;
}

// The settings: music and sound-effect volumes on two sliders, each with its
// value as a whole percentage, the switch that shows the first-game tips
// again in the next game, and reduced motion (slides, shakes and bursts
// become fades). A
// change is heard or seen at once; closing the panel keeps the settings for
// the next start.
class SettingsUIPanel : public Korvane::UIPanel {
  ENGINE_TYPE(SettingsUIPanel, "SettingsUIPanel")

 public:
  // Editor-set.
  engine::Ref<engine::Slider> musicSlider;
  engine::Ref<engine::Slider> effectsSlider;
  engine::Ref<engine::Text> musicValueText;
  engine::Ref<engine::Text> effectsValueText;
  engine::Ref<engine::Button> tipsSwitch;
  engine::Ref<engine::Text> tipsSwitchText;  // "Tips: on" / "Tips: off"
  engine::Ref<engine::Button> reducedMotionSwitch;
  engine::Ref<engine::Text> reducedMotionSwitchText;  // "Reduced motion: on" / "off"
  engine::Ref<engine::Button> closeButton;

  void DeclareFields(engine::FieldVisitor& v) override;
  void OnCreate() override;

  // Shows the stored settings.
  void ShowPanel() override;

  void OnMusicChanged(float percent);
  void OnEffectsChanged(float percent);
  void OnClickTipsSwitch();
  void OnClickReducedMotionSwitch();
  void OnClickCloseButton();

 private:
  Korvane::SettingsManager* settingsManager() const;
  void ShowValues();
};

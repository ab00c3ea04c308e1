/*
 * Hands each change of a control to the SettingsManager at once and then redraws all the controls
 * from what the manager holds, so the panel keeps no copy of a setting. Sliders and switches
 * follow the same path: a handler calls a setter, then ShowValues. Closing the panel is the step
 * that calls Save.
 */
#include "game/ui/SettingsUIPanel.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/scene/FieldVisitor.h"
#include "korvane/core/Toolbox.h"
#include "korvane/presentation/SettingsManager.h"
#include "korvane/presentation/UIButtonExtension.h"

namespace {
std::string PercentText(int percent) { return fmt::format("{0}%", percent); }
}  // namespace

void SettingsUIPanel::DeclareFields(engine::FieldVisitor& v) {
  Korvane::UIPanel::DeclareFields(v);
  v.Field("musicSlider", musicSlider);
  v.Field("effectsSlider", effectsSlider);
  v.Field("musicValueText", musicValueText);
  v.Field("effectsValueText", effectsValueText);
  v.Field("tipsSwitch", tipsSwitch);
  v.Field("tipsSwitchText", tipsSwitchText);
  v.Field("reducedMotionSwitch", reducedMotionSwitch);
  v.Field("reducedMotionSwitchText", reducedMotionSwitchText);
  v.Field("closeButton", closeButton);
}

void SettingsUIPanel::OnCreate() {
  Korvane::UIButtonExtension::SetOnClickCallback(tipsSwitch, [this] { OnClickTipsSwitch(); });
  Korvane::UIButtonExtension::SetOnClickCallback(closeButton, [this] { OnClickCloseButton(); });
  Korvane::UIButtonExtension::SetOnClickCallback(reducedMotionSwitch, [this] { OnClickReducedMotionSwitch(); });
  engine::Ref<SettingsUIPanel> self = this;
  // Holds a Ref and tests it before the call, where the button callbacks above capture this
  // directly.
  musicSlider->onValueChanged.Subscribe([self](float v) {
    if (self) self->OnMusicChanged(v);
  });
  effectsSlider->onValueChanged.Subscribe([self](float v) {
    if (self) self->OnEffectsChanged(v);
  });
}

// Looked up at each use and dereferenced without a test by the callers, so the manager has to be
// registered before the panel is shown.
Korvane::SettingsManager* SettingsUIPanel::settingsManager() const {
  return Korvane::Toolbox::Instance()->GetManager<Korvane::SettingsManager>();
}

void SettingsUIPanel::ShowPanel() {
  Korvane::UIPanel::ShowPanel();
  ShowValues();
}

void SettingsUIPanel::ShowValues() {
  const Korvane::SettingsData& s = settingsManager()->settings();
  // Set without notifying, because a notification would run OnMusicChanged, which calls ShowValues
  // again.
  musicSlider->SetValueWithoutNotify(float(s.musicVolume));
  effectsSlider->SetValueWithoutNotify(float(s.effectsVolume));
  musicValueText->SetText(PercentText(s.musicVolume));
  effectsValueText->SetText(PercentText(s.effectsVolume));
  tipsSwitchText->SetText(s.showTips ? "Tips: on" : "Tips: off");
  reducedMotionSwitchText->SetText(s.reducedMotion ? "Reduced motion: on" : "Reduced motion: off");
}

void SettingsUIPanel::OnMusicChanged(float percent) {
  // Rounds to the nearest whole percent, where a plain cast would cut off: 49.6 becomes 50, not
  // 49. ShowValues then moves the slider onto the stored value.
  settingsManager()->SetMusicVolume(int(std::lround(percent)));
  ShowValues();
}

void SettingsUIPanel::OnEffectsChanged(float percent) {
  settingsManager()->SetEffectsVolume(int(std::lround(percent)));
  ShowValues();
}

void SettingsUIPanel::OnClickTipsSwitch() {
  // Flips the stored setting, not the label, so the text cannot drift from it.
  settingsManager()->SetShowTips(!settingsManager()->settings().showTips);
  ShowValues();
}

void SettingsUIPanel::OnClickReducedMotionSwitch() {
  settingsManager()->SetReducedMotion(!settingsManager()->settings().reducedMotion);
  ShowValues();
}

void SettingsUIPanel::OnClickCloseButton() {
  // The handlers above just call setters; Save comes once here, not at every step of a dragged
  // slider.
  settingsManager()->Save();
  HidePanel();
}

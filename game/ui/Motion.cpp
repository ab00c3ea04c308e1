/*
 * Holds one reduced-motion flag for the whole program; ClipFor and CountSeconds read it at each
 * call, so a change counts from the next effect or number on and leaves a clip already playing
 * alone.
 */
#include "game/ui/Motion.h"

#include "engine/ui/Animator.h"
#include "korvane/core/Toolbox.h"
#include "korvane/presentation/SettingsManager.h"

namespace {
bool reduced = false;
}  // namespace

bool Motion::Reduced() { return reduced; }

void Motion::SetReduced(bool value) { reduced = value; }

void Motion::FollowSettings() {
  engine::Ref<Korvane::Toolbox> toolbox = Korvane::Toolbox::Instance();
  const Korvane::SettingsManager* settings = toolbox ? toolbox->FindManager<Korvane::SettingsManager>() : nullptr;
  // Without a toolbox or a settings manager, motion stays full.
  SetReduced(settings && settings->settings().reducedMotion);
}

std::string Motion::ClipFor(std::string_view effect) {
  std::string clip(effect);
  if (reduced) clip += "Fade";
  return clip;
}

bool Motion::Play(engine::Animator& animator, std::string_view effect) { return animator.Play(ClipFor(effect)); }

float Motion::CountSeconds() { return reduced ? 0.0f : 0.6f; }

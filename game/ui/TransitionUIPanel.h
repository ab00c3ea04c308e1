#pragma once

#include "korvane/presentation/UIPanel.h"

// A cover between screens. Nothing shows or hides it yet; it is loaded and
// found like every other panel, so a screen change can use it without new
// start-up wiring.
class TransitionUIPanel : public Korvane::UIPanel {
  ENGINE_TYPE(TransitionUIPanel, "TransitionUIPanel")
};

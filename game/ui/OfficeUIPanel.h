#pragma once

#include <cstdint>

#include "engine/core/Event.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "korvane/presentation/UIPanel.h"

class PhoneUIPanel;
class LaptopUIPanel;

// The agency's office, the hub of a running game: the phone and the laptop
// on the desk. The back key here opens the pause menu.
class OfficeUIPanel : public Korvane::UIPanel {
  ENGINE_TYPE(OfficeUIPanel, "OfficeUIPanel")

 public:
  // Editor-set.
  engine::Ref<engine::Button> phoneButton;
  engine::Ref<engine::Button> laptopButton;
  // Before the first frame.
  engine::Ref<PhoneUIPanel> phoneUIPanel;
  engine::Ref<LaptopUIPanel> laptopUIPanel;

  void DeclareFields(engine::FieldVisitor& v) override;
  void OnCreate() override;
  void OnStart() override;
  void OnDestroy() override;

  // Also closes the phone, once the office has looked it up (from its first
  // frame on). The laptop is left as it is.
  void ShowPanel() override;

  void OnClickPhoneButton();
  void OnClickLaptopButton();
  // The back key with nothing in front of the office (and the office on
  // screen): the pause menu.
  void OnBackKey();

 private:
  engine::Subscription backAnswer_;
};

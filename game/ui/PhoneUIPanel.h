#pragma once

#include <memory>
#include <vector>

#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/ClientInfo.h"
#include "korvane/presentation/UIPanel.h"

class OfficeUIPanel;
class PhoneHome;
class PhoneInterview;
class PhoneClients;

// The phone, opened over the office: a home screen with the two phone
// actions, the contact list (interview) and the search screen. Exactly one
// of the three is shown while the phone is open, and it always opens at home.
class PhoneUIPanel : public Korvane::UIPanel {
  ENGINE_TYPE(PhoneUIPanel, "PhoneUIPanel")

 public:
  // Editor-set.
  engine::Ref<engine::Text> dayText;
  engine::Ref<engine::Button> closeButton;
  engine::Ref<PhoneHome> phoneHome;
  engine::Ref<PhoneInterview> phoneInterview;
  engine::Ref<PhoneClients> phoneClients;
  // Looked up before the phone's first frame.
  engine::Ref<OfficeUIPanel> officeUIPanel;

  void DeclareFields(engine::FieldVisitor& v) override;
  void OnCreate() override;
  void OnStart() override;

  void ShowPanel() override;
  void ShowInterview();
  void ShowClients();
  void UpdateClients(const std::vector<std::shared_ptr<ClientInfo>>& clientInfos);
  // "DAY {0}"; nothing in the game calls it, so the label keeps its
  // template text.
  void SetDay(int day);
  void OnClickCloseButton();

 private:
  void ShowOnly(bool home, bool interview, bool clients);
};

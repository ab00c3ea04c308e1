#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"

class PhoneUIPanel;

// The phone's home screen: the way to the contact list and to the search.
class PhoneHome : public engine::Component {
  ENGINE_TYPE(PhoneHome, "PhoneHome")

 public:
  // Editor-set.
  engine::Ref<engine::Button> scheduleInterviewBtn;
  engine::Ref<engine::Button> findClientsBtn;
  // The enclosing phone, found at creation.
  engine::Ref<PhoneUIPanel> phoneUIPanel;

  void DeclareFields(engine::FieldVisitor& v) override;
  void OnCreate() override;

  void OnClickInterviewBtn();
  void OnClickFindClients();
};

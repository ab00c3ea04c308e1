#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"

class PhoneUIPanel;

// The phone's search screen: one button spends the day looking for new clients.
class PhoneClients : public engine::Component {
  ENGINE_TYPE(PhoneClients, "PhoneClients")

 public:
  // Editor-set.
  engine::Ref<engine::Button> backButton;
  // The enclosing phone, found at creation.
  engine::Ref<PhoneUIPanel> phoneUIPanel;
  // Editor-set.
  engine::Ref<engine::Button> newClientButton;

  void DeclareFields(engine::FieldVisitor& v) override;
  void OnCreate() override;

  void OnClickNewClientButton();
  void OnClickBackButton();
};

#pragma once

#include <memory>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/ClientInfo.h"

class ClientUIPoolableObject;
class LaptopUIPanel;

// The last look before a match: both clients' cards, whether they can fall
// for each other at all, and "Arrange match" or "Back". A tap on a card
// opens that client's profile; the laptop's back button leads back here.
class MatchConfirmation : public engine::Component {
  ENGINE_TYPE(MatchConfirmation, "MatchConfirmation")

 public:
  // Editor-set.
  engine::Ref<ClientUIPoolableObject> clientCard;
  engine::Ref<ClientUIPoolableObject> partnerCard;
  engine::Ref<engine::Text> fitText;
  engine::Ref<engine::Button> confirmMatchButton;
  engine::Ref<engine::Button> backButton;
  // The enclosing laptop, found at creation.
  engine::Ref<LaptopUIPanel> laptopUIPanel;

  std::shared_ptr<ClientInfo> client;
  std::shared_ptr<ClientInfo> partner;

  void DeclareFields(engine::FieldVisitor& v) override;
  void OnCreate() override;

  void Show(const std::shared_ptr<ClientInfo>& client, const std::shared_ptr<ClientInfo>& partner);
  void Hide();
  // Spends the day on the match: the client being matched first.
  void OnClickConfirmMatchButton();
  void OnClickBackButton();
};

#pragma once

#include <memory>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "game/ClientInfo.h"

class ClientUIPoolableObject;
class LaptopUIPanel;

// The last look before a match: both clients side by side with what the
// player has learned of each (and how much is still "?"), the hits between
// them that the player can see, each with its points, what those add up
// to, whether they can fall for each other at all, and "Arrange match" or
// "Back". Nothing not yet learned is shown or counted in. A tap on a card
// opens that client's profile; the laptop's back button leads back here.
class MatchConfirmation : public engine::Component {
  ENGINE_TYPE(MatchConfirmation, "MatchConfirmation")

 public:
  // Editor-set.
  engine::Ref<ClientUIPoolableObject> clientCard;
  engine::Ref<ClientUIPoolableObject> partnerCard;
  engine::Ref<engine::Text> fitText;
  // Optional, editor-set: what was learned of each, the known hits for and
  // against them, and the scroll view they are in.
  engine::Ref<engine::Text> clientKnownText;
  engine::Ref<engine::Text> partnerKnownText;
  engine::Ref<engine::Text> forText;
  engine::Ref<engine::Text> againstText;
  engine::Ref<engine::ScrollRect> details;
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

  // What was learned of a client, a line for each kind ("Perks: Vegan,
  // Night Owl", "Likes: Cats"), and how many entries are still "?".
  static std::string KnownLines(const ClientInfo& client);

 private:
  void FitColumns();
};

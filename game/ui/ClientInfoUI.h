#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "game/Affinity.h"
#include "game/ClientInfo.h"
#include "game/PerkAffinity.h"
#include "game/PerkData.h"

class ClientUIPoolableObject;
class LaptopUIPanel;

// The laptop's profile of one client: what the interviews have revealed,
// with "?" for each perk or feeling still hidden, and the way to arrange a
// match for the client.
class ClientInfoUI : public engine::Component {
  ENGINE_TYPE(ClientInfoUI, "ClientInfoUI")

 public:
  // Editor-set.
  engine::Ref<engine::Button> backButton;
  engine::Ref<engine::Button> arrangeMatchButton;
  engine::Ref<engine::Text> clientName;
  engine::Ref<engine::Text> age;
  engine::Ref<engine::Text> identify;
  engine::Ref<engine::Text> orientation;
  engine::Ref<engine::Text> perks;
  engine::Ref<engine::Text> ideal;
  engine::Ref<engine::Text> like;
  engine::Ref<engine::Text> dislike;
  engine::Ref<engine::Text> hate;
  engine::Ref<ClientUIPoolableObject> clientUIPoolableObject;  // the fixed card on top
  // Optional, editor-set: the scrolling rows, brought back to the top for
  // every profile shown.
  engine::Ref<engine::ScrollRect> details;

  std::shared_ptr<ClientInfo> clientInfo;
  // The enclosing laptop, found at creation.
  engine::Ref<LaptopUIPanel> laptopUIPanel;

  void DeclareFields(engine::FieldVisitor& v) override;
  void OnCreate() override;

  void ShowClientInfo(const std::shared_ptr<ClientInfo>& clientInfo);
  // Whether the profile offers to arrange a match (not when it was opened
  // from a match's confirmation).
  void SetMatchable(bool matchable);
  void SetInactive();
  void HideClientInfo();
  // The laptop's own back step: to the list, or to the confirmation the
  // profile was opened from.
  void OnClickBackButton();
  void OnClickArrangeMatchButton();

 private:
  // A tab, then the entries joined by ", ": a name for each of the first
  // numToShow, "?" for the rest; empty for an empty list.
  static std::string ConcatPerkText(const std::vector<PerkData*>& perkDatas, int numToShow);
  // The same over the feelings of one kind only, each still counted by its
  // place in the whole list, so a feeling shows by name exactly when it has
  // been revealed.
  static std::string ConcatPerkAffinityText(const std::vector<PerkAffinity>& perkDatas, int numToShow,
                                            Affinity affinity);
};

#pragma once

#include <memory>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/ScrollRect.h"
#include "game/ClientInfo.h"
#include "korvane/presentation/PoolableObjectManager.h"

class ClientUIPoolableObject;
class LaptopUIPanel;

// The laptop's partner list: the client being matched on a fixed card, and
// a card for every other client. Every client is offered; those who cannot
// fall for the selected client, or whom the selected client cannot fall
// for, are dimmed and marked. A tap on a partner opens the confirmation.
class ClientSelect : public engine::Component {
  ENGINE_TYPE(ClientSelect, "ClientSelect")

 public:
  // Editor-set.
  engine::Ref<ClientUIPoolableObject> clientItem;  // the fixed card, not pooled
  engine::Ref<Korvane::PoolableObjectManager> poolableObjectManager;  // the partner cards
  std::shared_ptr<ClientInfo> selectedClient;
  // Optional, editor-set: the scroll view of the partners, and what the
  // list says while there is no one to pair with.
  engine::Ref<engine::ScrollRect> scrollRect;
  engine::Ref<engine::SceneObject> emptyNote;
  // The enclosing laptop, found at creation.
  engine::Ref<LaptopUIPanel> laptopUIPanel;

  void DeclareFields(engine::FieldVisitor& v) override;
  void OnCreate() override;

  void ShowMatches(const std::shared_ptr<ClientInfo>& selectedClient,
                   const std::vector<std::shared_ptr<ClientInfo>>& clientInfos);
  // Asks to confirm the match of the selected client (first) with this partner.
  void OnClickClientItem(const std::shared_ptr<ClientInfo>& clientInfo);
};

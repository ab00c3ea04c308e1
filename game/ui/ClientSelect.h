#pragma once

#include <memory>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/ClientInfo.h"
#include "korvane/presentation/PoolableObjectManager.h"

class ClientUIPoolableObject;

// The laptop's partner list: the client being matched on a fixed card, and
// a card for every other client. Every client is offered; whether the pair
// fits is judged only when the match is made.
class ClientSelect : public engine::Component {
  ENGINE_TYPE(ClientSelect, "ClientSelect")

 public:
  // Editor-set.
  engine::Ref<ClientUIPoolableObject> clientItem;  // the fixed card, not pooled
  engine::Ref<Korvane::PoolableObjectManager> poolableObjectManager;  // the partner cards
  std::shared_ptr<ClientInfo> selectedClient;

  void DeclareFields(engine::FieldVisitor& v) override;

  void ShowMatches(const std::shared_ptr<ClientInfo>& selectedClient,
                   const std::vector<std::shared_ptr<ClientInfo>>& clientInfos);
  // Spends the day matching the selected client (first) with this partner.
  void OnClickClientItem(const std::shared_ptr<ClientInfo>& clientInfo);
};

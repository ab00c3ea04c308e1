#pragma once

#include <memory>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/ClientInfo.h"
#include "korvane/presentation/PoolableObjectManager.h"

class LaptopUIPanel;

// The laptop's list: a card for every client; a tap opens the client's profile.
class ClientListUI : public engine::Component {
  ENGINE_TYPE(ClientListUI, "ClientListUI")

 public:
  // Editor-set: the pool of client cards.
  engine::Ref<Korvane::PoolableObjectManager> poolableObjectManager;
  // The enclosing laptop, found at creation.
  engine::Ref<LaptopUIPanel> laptopUiPanel;

  void DeclareFields(engine::FieldVisitor& v) override;
  void OnCreate() override;

  // One "ClientItem" card per client, in list order.
  void UpdateClients(const std::vector<std::shared_ptr<ClientInfo>>& clientInfos);
  void OnClickClientItem(const std::shared_ptr<ClientInfo>& clientInfo);
};

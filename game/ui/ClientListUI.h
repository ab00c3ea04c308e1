#pragma once

#include <memory>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/ScrollRect.h"
#include "game/ClientInfo.h"
#include "korvane/presentation/PoolableObjectManager.h"

class LaptopUIPanel;

// The laptop's list: a card for every client; a tap opens the client's profile.
class ClientListUI : public engine::Component {
  ENGINE_TYPE(ClientListUI, "ClientListUI")

 public:
  // Editor-set: the pool of client cards.
  engine::Ref<Korvane::PoolableObjectManager> poolableObjectManager;
  // Optional, editor-set: the scroll view of the cards, and what the list
  // says while there is no client.
  engine::Ref<engine::ScrollRect> scrollRect;
  engine::Ref<engine::SceneObject> emptyNote;
  // The enclosing laptop, found at creation.
  engine::Ref<LaptopUIPanel> laptopUiPanel;

  void DeclareFields(engine::FieldVisitor& v) override;
  void OnCreate() override;

  // One "ClientItem" card per client, in list order.
  void UpdateClients(const std::vector<std::shared_ptr<ClientInfo>>& clientInfos);
  void OnClickClientItem(const std::shared_ptr<ClientInfo>& clientInfo);
  void ScrollToTop();
};

#pragma once

#include <memory>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollRect.h"
#include "game/ClientInfo.h"
#include "korvane/presentation/PoolableObjectManager.h"

class PhoneUIPanel;

// The phone's contact list: one row per client; a tap on a row spends the
// day interviewing that client.
class PhoneInterview : public engine::Component {
  ENGINE_TYPE(PhoneInterview, "PhoneInterview")

 public:
  // Editor-set.
  engine::Ref<engine::Button> backButton;
  engine::Ref<Korvane::PoolableObjectManager> poolableObjectManager;  // the contact rows
  // Optional, editor-set: the scroll view of the rows, and what the list
  // says while there is no client.
  engine::Ref<engine::ScrollRect> scrollRect;
  engine::Ref<engine::SceneObject> emptyNote;
  // The enclosing phone, found at creation.
  engine::Ref<PhoneUIPanel> phoneUIPanel;

  void DeclareFields(engine::FieldVisitor& v) override;
  void OnCreate() override;

  // One "PhoneContactItem" row per client, in list order.
  void UpdateClients(const std::vector<std::shared_ptr<ClientInfo>>& clientInfos);
  void OnClickClientItem(const std::shared_ptr<ClientInfo>& clientInfo);
  void OnClickBackButton();
  void ScrollToTop();
};

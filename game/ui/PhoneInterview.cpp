/*
 * Turns a list of clients into pooled row records and hands a tapped client to the game manager.
 * The enclosing panel passes the list in through UpdateClients, and each record carries a callback
 * that leads back to OnClickClientItem.
 */
#include "game/ui/PhoneInterview.h"

#include "engine/scene/FieldVisitor.h"
#include "game/GameManager.h"
#include "game/ui/ClientPoolableObjectData.h"
#include "game/ui/PhoneUIPanel.h"
#include "korvane/presentation/UIButtonExtension.h"

void PhoneInterview::DeclareFields(engine::FieldVisitor& v) {
  engine::Component::DeclareFields(v);
  v.Field("backButton", backButton);
  v.Field("poolableObjectManager", poolableObjectManager);
  v.Field("scrollRect", scrollRect);
  v.Field("emptyNote", emptyNote);
}

void PhoneInterview::OnCreate() {
  phoneUIPanel = GetComponentInParent<PhoneUIPanel>();
  Korvane::UIButtonExtension::SetOnClickCallback(backButton, [this] { OnClickBackButton(); });
}

void PhoneInterview::UpdateClients(const std::vector<std::shared_ptr<ClientInfo>>& clientInfos) {
  engine::Ref<PhoneInterview> self(this);
  std::vector<std::shared_ptr<ClientPoolableObjectData>> records;
  records.reserve(clientInfos.size());
  for (const std::shared_ptr<ClientInfo>& clientInfo : clientInfos) {
    // The callback receives the tapped client as its argument, so the same handler serves every
    // row and no list index has to stay valid.
    records.push_back(ClientPoolableObjectData::ForClient(
        ClientPoolableObjectData::PhoneContactItemKey, clientInfo,
        [self](const std::shared_ptr<ClientInfo>& clicked) { self->OnClickClientItem(clicked); }));
  }
  if (emptyNote) emptyNote->SetActive(records.empty());
  poolableObjectManager->SetData(records);
}

void PhoneInterview::ScrollToTop() {
  if (scrollRect) scrollRect->SetScrollPosition({0, 0});
}

void PhoneInterview::OnClickClientItem(const std::shared_ptr<ClientInfo>& clientInfo) {
  GameManager::instance()->Interview(clientInfo);
}

// Going back uses the panel's ShowPanel, which also scrolls this list to its top, so the scroll
// position is not kept.
void PhoneInterview::OnClickBackButton() { phoneUIPanel->ShowPanel(); }

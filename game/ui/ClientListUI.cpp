/*
 * Turns the clients it is given into pool records, one card each, and sends a tapped client on to
 * the laptop panel. UpdateClients builds a complete new set of records on each call and does not
 * scroll; a caller that wants the top also calls ScrollToTop.
 */
#include "game/ui/ClientListUI.h"

#include "engine/scene/FieldVisitor.h"
#include "game/ui/ClientPoolableObjectData.h"
#include "game/ui/LaptopUIPanel.h"

void ClientListUI::DeclareFields(engine::FieldVisitor& v) {
  engine::Component::DeclareFields(v);
  v.Field("poolableObjectManager", poolableObjectManager);
  v.Field("scrollRect", scrollRect);
  v.Field("emptyNote", emptyNote);
}

void ClientListUI::OnCreate() { laptopUiPanel = GetComponentInParent<LaptopUIPanel>(); }

void ClientListUI::UpdateClients(const std::vector<std::shared_ptr<ClientInfo>>& clientInfos) {
  engine::Ref<ClientListUI> self(this);
  std::vector<std::shared_ptr<ClientPoolableObjectData>> records;
  records.reserve(clientInfos.size());
  for (const std::shared_ptr<ClientInfo>& clientInfo : clientInfos) {
    records.push_back(ClientPoolableObjectData::ForClient(
        ClientPoolableObjectData::ClientItemKey, clientInfo,
        [self](const std::shared_ptr<ClientInfo>& clicked) { self->OnClickClientItem(clicked); }));
  }
  // No entry is filtered out above, so the note shows exactly when the given list is empty.
  if (emptyNote) emptyNote->SetActive(records.empty());
  poolableObjectManager->SetData(records);
}

void ClientListUI::ScrollToTop() {
  if (scrollRect) scrollRect->SetScrollPosition({0, 0});
}

void ClientListUI::OnClickClientItem(const std::shared_ptr<ClientInfo>& clientInfo) {
  laptopUiPanel->ShowClientInfo(clientInfo);
}

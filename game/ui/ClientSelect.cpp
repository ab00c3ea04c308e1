/*
 * Lists the possible partners for one client and passes the chosen pair to the laptop for
 * confirmation. ShowMatches keeps the client, builds a record for each candidate and hands them to
 * the pool; a later tap comes back through OnClickClientItem, which pairs the tapped client with
 * the one kept. ShowMatches must therefore run before a tap is handled.
 */
#include "game/ui/ClientSelect.h"

#include <stdexcept>

#include "engine/scene/FieldVisitor.h"
#include "game/ClientManager.h"
#include "game/GameManager.h"
#include "game/MatchInsight.h"
#include "game/ui/ClientPoolableObjectData.h"
#include "game/ui/ClientUIPoolableObject.h"
#include "game/ui/LaptopUIPanel.h"

void ClientSelect::DeclareFields(engine::FieldVisitor& v) {
  engine::Component::DeclareFields(v);
  v.Field("clientItem", clientItem);
  v.Field("poolableObjectManager", poolableObjectManager);
  v.Field("scrollRect", scrollRect);
  v.Field("emptyNote", emptyNote);
}

void ClientSelect::OnCreate() { laptopUIPanel = GetComponentInParent<LaptopUIPanel>(); }

void ClientSelect::ShowMatches(const std::shared_ptr<ClientInfo>& client,
                               const std::vector<std::shared_ptr<ClientInfo>>& clientInfos) {
  if (!client) throw std::invalid_argument("ClientSelect.ShowMatches: no client to match");
  selectedClient = client;
  clientItem->SetInfo(*selectedClient);

  engine::Ref<ClientSelect> self(this);
  // The game's scoring tells what the learned profiles add up to.
  engine::Ref<GameManager> game = GameManager::instance();
  // Stays null without a running game or its client manager; the rows then appear without hit or
  // clash marks.
  const ClientManager* scoring = game && game->clientManager ? game->clientManager.get() : nullptr;
  std::vector<std::shared_ptr<ClientPoolableObjectData>> records;
  for (const std::shared_ptr<ClientInfo>& candidate : clientInfos) {
    // Leaves out the client itself, compared by identifier so that another record of the same
    // client is skipped too.
    if (!candidate || candidate->clientId == selectedClient->clientId) continue;
    records.push_back(ClientPoolableObjectData::ForClient(
        ClientPoolableObjectData::ClientItemKey, candidate,
        [self](const std::shared_ptr<ClientInfo>& clicked) { self->OnClickClientItem(clicked); }));
    records.back()->notTheirType = !MatchInsight::OrientationsFit(*selectedClient, *candidate);
    // A pair whose orientations do not fit keeps both marks false, whatever is known of their
    // perks.
    if (scoring && !records.back()->notTheirType) {
      const MatchInsight::Known known = MatchInsight::WhatIsKnown(*scoring, *selectedClient, *candidate);
      records.back()->knownHit = known.anyHit();
      records.back()->knownClash = known.anyClash();
    }
  }
  if (emptyNote) emptyNote->SetActive(records.empty());
  if (scrollRect) scrollRect->SetScrollPosition({0, 0});
  poolableObjectManager->SetData(records);
}

void ClientSelect::OnClickClientItem(const std::shared_ptr<ClientInfo>& clientInfo) {
  laptopUIPanel->ConfirmMatch(selectedClient, clientInfo);
}

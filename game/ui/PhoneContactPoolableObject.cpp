#include "game/ui/PhoneContactPoolableObject.h"

#include "game/ui/ClientUIPoolableObject.h"

void PhoneContactPoolableObject::SetData(std::shared_ptr<IPoolableObjectData> data) {
  Korvane::PoolableObject::SetData(data);
  SetClientData(ClientUIPoolableObject::AsClientData(data, *this));
}

void PhoneContactPoolableObject::SetClientData(const std::shared_ptr<ClientPoolableObjectData>& clientData) {
  SetInfo(ClientUIPoolableObject::RecordClient(*clientData, *this));
  ClientUIPoolableObject::BindClick(clientItemButton, clientData);
}

void PhoneContactPoolableObject::SetInfo(const ClientInfo& clientInfo) {
  if (!clientUITags) clientUITags = ClientUITag::CollectTags(*sceneObject());
  ClientUITag::ShowAppearance(*clientUITags, clientInfo);
  clientNameTMP->SetText(clientInfo.clientName);
  if (patienceMeter) patienceMeter->Show(clientInfo);
  if (everythingKnown) everythingKnown->SetActive(clientInfo.showedAllPerks(0) && clientInfo.showedAllPerks(1));
}

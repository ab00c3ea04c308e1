/*
 * Fills one contact row in steps: SetData turns the general pool data into client data,
 * SetClientData picks the client and binds the click, and SetInfo draws. The conversion and
 * binding are shared with the client card.
 */
#include "game/ui/PhoneContactPoolableObject.h"

#include "engine/scene/FieldVisitor.h"
#include "game/ui/ClientUIPoolableObject.h"

void PhoneContactPoolableObject::DeclareFields(engine::FieldVisitor& v) {
  Korvane::PoolableObject::DeclareFields(v);
  v.Field("clientItemButton", clientItemButton);
  v.Field("clientNameTMP", clientNameTMP);
  v.Field("patienceMeter", patienceMeter);
  v.Field("everythingKnown", everythingKnown);
}

void PhoneContactPoolableObject::SetData(std::shared_ptr<IPoolableObjectData> data) {
  Korvane::PoolableObject::SetData(data);
  SetClientData(ClientUIPoolableObject::AsClientData(data, *this));
}

void PhoneContactPoolableObject::SetClientData(const std::shared_ptr<ClientPoolableObjectData>& clientData) {
  SetInfo(ClientUIPoolableObject::RecordClient(*clientData, *this));
  ClientUIPoolableObject::BindClick(clientItemButton, clientData, boundRecord_);
}

void PhoneContactPoolableObject::SetInfo(const ClientInfo& clientInfo) {
  // An unset optional means not collected yet, so a row without tags is not searched again on each
  // call.
  if (!clientUITags) clientUITags = ClientUITag::CollectTags(*sceneObject());
  ClientUITag::ShowAppearance(*clientUITags, clientInfo);
  clientNameTMP->SetText(clientInfo.clientName);
  if (patienceMeter) patienceMeter->Show(clientInfo);
  // Both perk groups must be fully shown. The note is set either way, so a reused row drops the
  // previous client's.
  if (everythingKnown) everythingKnown->SetActive(clientInfo.showedAllPerks(0) && clientInfo.showedAllPerks(1));
}

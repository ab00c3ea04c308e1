/*
 * Fills a client card, either from a pooled record or straight from a client. SetData checks the
 * record's type, SetClientData takes the client out of it, and SetInfo writes the portrait, the
 * labels and the patience; the fit mark, the pair mark and the button follow. The static helpers
 * get the item as a parameter, so other client rows can share the same checks and click binding.
 */
#include "game/ui/ClientUIPoolableObject.h"

#include <stdexcept>

#include <fmt/format.h>

#include "engine/core/Errors.h"
#include "engine/scene/FieldVisitor.h"
#include "korvane/presentation/UIButtonExtension.h"

void ClientUIPoolableObject::DeclareFields(engine::FieldVisitor& v) {
  Korvane::PoolableObject::DeclareFields(v);
  v.Field("clientItemButton", clientItemButton);
  v.Field("clientNameTMP", clientNameTMP);
  v.Field("clientAgeIdentity", clientAgeIdentity);
  v.Field("clientOrientation", clientOrientation);
  v.Field("patienceMeter", patienceMeter);
  v.Field("fitMark", fitMark);
  v.Field("fitShade", fitShade);
  v.Field("pairMark", pairMark);
}

void ClientUIPoolableObject::SetData(std::shared_ptr<IPoolableObjectData> data) {
  Korvane::PoolableObject::SetData(data);
  SetClientData(AsClientData(data, *this));
}

void ClientUIPoolableObject::SetClientData(const std::shared_ptr<ClientPoolableObjectData>& clientData) {
  // RecordClient throws before anything on the card changes, so a record without a client leaves
  // the card as it was.
  SetInfo(RecordClient(*clientData, *this));
  // Every refill says it again: a pooled card may have shown a partner
  // that did not fit.
  ShowFit(clientData->notTheirType);
  ShowPairMark(clientData->knownHit, clientData->knownClash);
  BindClick(clientItemButton, clientData, boundRecord_);
}

void ClientUIPoolableObject::ShowFit(bool notTheirType) {
  if (fitMark) fitMark->SetActive(notTheirType);
  if (fitShade) fitShade->SetActive(notTheirType);
}

void ClientUIPoolableObject::ShowPairMark(bool knownHit, bool knownClash) {
  if (!pairMark) return;
  // Both flags set gives "Hit and clash"; neither gives an empty text, and the mark's object is
  // hidden below.
  pairMark->SetText(knownHit && knownClash ? "Hit and clash"
                    : knownHit             ? "Known hit"
                    : knownClash           ? "Known clash"
                                           : "");
  pairMark->sceneObject()->SetActive(knownHit || knownClash);
}

void ClientUIPoolableObject::SetInfo(const ClientInfo& clientInfo) {
  // An empty optional means "not collected yet". A card without tags stores an empty list, so it
  // is not searched again.
  if (!clientUITags) clientUITags = ClientUITag::CollectTags(*sceneObject());
  ClientUITag::ShowAppearance(*clientUITags, clientInfo);
  clientNameTMP->SetText(clientInfo.clientName);
  if (patienceMeter) patienceMeter->Show(clientInfo);
  // Before the two labels: an unexpected identity leaves them as they were.
  std::string letter = GenderLetter(clientInfo.identity);
  clientAgeIdentity->SetText(fmt::format("{0}/{1}", clientInfo.age, letter));
  clientOrientation->SetText(engine::EnumName(clientInfo.orientation));
}

std::string ClientUIPoolableObject::GenderLetter(ClientInfo::ClientIdentity identity) {
  switch (identity) {
    case ClientInfo::ClientIdentity::Male: return "M";
    case ClientInfo::ClientIdentity::Female: return "F";
    case ClientInfo::ClientIdentity::NonBinary: return "NB";
    default:
      throw engine::NotImplementedError(
          fmt::format("a client card has no gender letter for the identity {0}", engine::EnumName(identity)));
  }
}

std::shared_ptr<ClientPoolableObjectData> ClientUIPoolableObject::AsClientData(
    const std::shared_ptr<IPoolableObjectData>& data, const engine::Component& item) {
  // The cast gives null both for no record and for a record of another kind; the message below
  // tells the two apart.
  auto clientData = std::dynamic_pointer_cast<ClientPoolableObjectData>(data);
  if (!clientData)
    throw engine::CastError(fmt::format("{0} on '{1}' shows client records only, not {2}", item.TypeName(),
                                        item.sceneObject()->GetPath(),
                                        data ? "the record with key '" + data->key() + "'" : std::string("no record")));
  return clientData;
}

// Returns a reference into the record, so it is good only as long as something keeps that client
// alive.
const ClientInfo& ClientUIPoolableObject::RecordClient(const ClientPoolableObjectData& clientData,
                                                      const engine::Component& item) {
  if (!clientData.clientInfo)
    throw std::invalid_argument(fmt::format("{0} on '{1}' got a '{2}' record without a client", item.TypeName(),
                                            item.sceneObject()->GetPath(), clientData.key()));
  return *clientData.clientInfo;
}

void ClientUIPoolableObject::BindClick(const engine::Ref<engine::Button>& button,
                                       const std::shared_ptr<ClientPoolableObjectData>& clientData,
                                       BoundRecord& bound) {
  // The slot is a pointer to a pointer: the row and the button's handler share the outer one, and
  // each later call swaps only the record inside it. That changes what a tap does without adding a
  // second handler.
  if (!bound) {
    bound = std::make_shared<std::shared_ptr<ClientPoolableObjectData>>();
    Korvane::UIButtonExtension::SetOnClickCallback(button, [record = bound] {
      // Read at the moment of the tap, so the latest record counts; an empty slot or a record
      // without an action makes the tap do nothing.
      if (*record && (*record)->onClickAction) (*record)->onClickAction();
    });
  }
  *bound = clientData;
}

#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/ClientInfo.h"
#include "game/ui/ClientPoolableObjectData.h"
#include "game/ui/ClientUITag.h"
#include "game/ui/PatienceMeter.h"
#include "korvane/presentation/PoolableObject.h"

// A client card: the layered portrait, the name, "27/F" and the
// orientation. Pooled in the laptop's lists; also used as a fixed card that
// is filled directly with SetInfo.
class ClientUIPoolableObject : public Korvane::PoolableObject {
  ENGINE_TYPE(ClientUIPoolableObject, "ClientUIPoolableObject")

 public:
  // Editor-set.
  engine::Ref<engine::Button> clientItemButton;
  // Collected on the first SetInfo and kept: a pooled card is reused, and
  // its layers do not change.
  std::optional<std::vector<engine::Ref<ClientUITag>>> clientUITags;
  engine::Ref<engine::Text> clientNameTMP;
  engine::Ref<engine::Text> clientAgeIdentity;
  engine::Ref<engine::Text> clientOrientation;
  // Optional, editor-set: the client's patience; and, on partner rows, the
  // mark and the shade over a client who is not the other's type.
  engine::Ref<PatienceMeter> patienceMeter;
  engine::Ref<engine::SceneObject> fitMark;
  engine::Ref<engine::SceneObject> fitShade;
  // Optional, editor-set: on partner rows, what the player has learned
  // between the two ("Known hit", "Known clash"); hidden when nothing.
  engine::Ref<engine::Text> pairMark;

  void DeclareFields(engine::FieldVisitor& v) override;

  // Stores the record, then shows it; anything but a client record is a
  // cast failure.
  void SetData(std::shared_ptr<IPoolableObjectData> data) override;
  void SetClientData(const std::shared_ptr<ClientPoolableObjectData>& clientData);
  void SetInfo(const ClientInfo& clientInfo);
  // Dims and marks the card, or shows it plainly.
  void ShowFit(bool notTheirType);
  // Marks a partner with a known hit, a known clash, both, or nothing.
  void ShowPairMark(bool knownHit, bool knownClash);

  // "M", "F" or "NB"; any other identity is not implemented.
  static std::string GenderLetter(ClientInfo::ClientIdentity identity);

  // Shared by the client rows: the record as a client record, or a cast
  // failure naming the item.
  static std::shared_ptr<ClientPoolableObjectData> AsClientData(const std::shared_ptr<IPoolableObjectData>& data,
                                                                const engine::Component& item);
  // The record's client; a record without one is the list's mistake.
  static const ClientInfo& RecordClient(const ClientPoolableObjectData& clientData, const engine::Component& item);
  // The record whose action the item's button runs; the button's handler
  // is added once, with the first record, so it keeps its place among the
  // button's other handlers (the click sound's emitter).
  using BoundRecord = std::shared_ptr<std::shared_ptr<ClientPoolableObjectData>>;
  // Makes the button run this record's action from now on.
  static void BindClick(const engine::Ref<engine::Button>& button,
                        const std::shared_ptr<ClientPoolableObjectData>& clientData, BoundRecord& bound);

 private:
  BoundRecord boundRecord_;
};

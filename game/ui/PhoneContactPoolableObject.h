#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/ClientInfo.h"
#include "game/ui/ClientPoolableObjectData.h"
#include "game/ui/ClientUIPoolableObject.h"
#include "game/ui/ClientUITag.h"
#include "game/ui/PatienceMeter.h"
#include "korvane/presentation/PoolableObject.h"

// One row of the phone's contact list: a client card reduced to the
// portrait and the full name.
class PhoneContactPoolableObject : public Korvane::PoolableObject {
  ENGINE_TYPE(PhoneContactPoolableObject, "PhoneContactPoolableObject")

 public:
  // Editor-set.
  engine::Ref<engine::Button> clientItemButton;
  // Collected on the first SetInfo and kept, as on a client card.
  std::optional<std::vector<engine::Ref<ClientUITag>>> clientUITags;
  engine::Ref<engine::Text> clientNameTMP;
  // Optional, editor-set: the client's patience, and the note shown once
  // an interview would reveal nothing more.
  engine::Ref<PatienceMeter> patienceMeter;
  engine::Ref<engine::SceneObject> everythingKnown;

  void DeclareFields(engine::FieldVisitor& v) override;

  void SetData(std::shared_ptr<IPoolableObjectData> data) override;
  void SetClientData(const std::shared_ptr<ClientPoolableObjectData>& clientData);
  void SetInfo(const ClientInfo& clientInfo);

 private:
  ClientUIPoolableObject::BoundRecord boundRecord_;
};

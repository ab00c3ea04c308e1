#pragma once

#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/UIImage.h"
#include "game/ClientInfo.h"

namespace Korvane {
class SpriteAtlasManager;
}

// One layer of a client's portrait: an image that shows the sprite the
// client has for its appearanceTag. It sets itself up on first use, so a
// tag inside a hidden or pooled card needs no start-up call.
class ClientUITag : public engine::Component {
  ENGINE_TYPE(ClientUITag, "ClientUITag")

 public:
  // Editor-set: the layer this image shows.
  ClientInfo::ClientAppearanceType appearanceTag = ClientInfo::ClientAppearanceType::hair;
  // Editor-set or, when left empty, the image on the tag's own object.
  engine::Ref<engine::UIImage> image;
  engine::Ref<Korvane::SpriteAtlasManager> spriteAtlasManager;

  void DeclareFields(engine::FieldVisitor& v) override;

  // Shows the named sprite (none when no atlas has it) and the image's object.
  void SetImage(const std::string& spriteName);
  // No sprite, and the image's object hidden.
  void ClearImage();

  // The tags of a card: on the card's object and its descendants that are
  // active relative to the card (whatever the panel above it shows), in
  // hierarchy order.
  static std::vector<engine::Ref<ClientUITag>> CollectTags(const engine::SceneObject& card);
  // Each tag shows the client's sprite for its layer, or hides when the
  // client has none for it.
  static void ShowAppearance(const std::vector<engine::Ref<ClientUITag>>& tags, const ClientInfo& clientInfo);

 private:
  void Initialize();
};

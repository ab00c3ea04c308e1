/*
 * Draws one layer of a client's portrait. A card collects its tags once with CollectTags and then
 * calls ShowAppearance for each client, which gives every living tag either its sprite or a
 * cleared, inactive image. The image and the sprite manager are looked up on first use, not at
 * creation.
 */
#include "game/ui/ClientUITag.h"

#include <stdexcept>

#include "engine/scene/FieldVisitor.h"
#include "korvane/core/Toolbox.h"
#include "korvane/presentation/SpriteAtlasManager.h"

void ClientUITag::DeclareFields(engine::FieldVisitor& v) {
  engine::Component::DeclareFields(v);
  v.Field("appearanceTag", appearanceTag);
  v.Field("image", image);
}

void ClientUITag::SetImage(const std::string& spriteName) {
  if (!spriteAtlasManager) Initialize();
  image->sprite = spriteAtlasManager->GetSprite(spriteName);
  image->sceneObject()->SetActive(true);
}

void ClientUITag::ClearImage() {
  // Clearing needs the image as well, so a tag whose first client lacks this layer is initialized
  // here.
  if (!spriteAtlasManager) Initialize();
  image->sprite = nullptr;
  image->sceneObject()->SetActive(false);
}

// An image set in the editor wins over the one on the tag's own object. The manager is assigned
// last and is what callers test, so a failed attempt is repeated on the next call.
void ClientUITag::Initialize() {
  if (!image) image = GetComponent<engine::UIImage>();
  if (!image)
    throw std::runtime_error("ClientUITag on '" + sceneObject()->GetPath() +
                             "' has no image: give it an engine.Image on its object or set its 'image' field");
  engine::Ref<Korvane::Toolbox> toolbox = Korvane::Toolbox::Instance();
  if (!toolbox)
    throw std::runtime_error("ClientUITag on '" + sceneObject()->GetPath() +
                             "' found no Toolbox to look up the SpriteAtlasManager");
  spriteAtlasManager = toolbox->GetManager<Korvane::SpriteAtlasManager>();
}

std::vector<engine::Ref<ClientUITag>> ClientUITag::CollectTags(const engine::SceneObject& card) {
  std::vector<engine::Ref<ClientUITag>> tags;
  for (ClientUITag* tag : card.GetComponentsInChildren<ClientUITag>(false)) tags.emplace_back(tag);
  return tags;
}

void ClientUITag::ShowAppearance(const std::vector<engine::Ref<ClientUITag>>& tags, const ClientInfo& clientInfo) {
  for (const engine::Ref<ClientUITag>& tag : tags) {
    if (!tag) continue;  // destroyed since the card collected it
    // A layer the client has no entry for is cleared, not skipped; otherwise a reused card would
    // keep the previous client's sprite there.
    if (const std::string* sprite = clientInfo.clientAppearanceDict.find(tag->appearanceTag)) tag->SetImage(*sprite);
    else tag->ClearImage();
  }
}

/*
 * Keeps the sprites of an atlas and translates sprite fields between JSON and pointers. The atlas
 * owns each sprite on the heap and also indexes it by name, so the pointers it hands out stay
 * valid as more are added, for as long as the atlas lives. Reading a field loads the named asset,
 * then takes a piece from an atlas or the whole of a plain picture.
 */
#include "engine/assets/SpriteAtlas.h"

#include "engine/assets/Image.h"
#include "engine/assets/SpriteField.h"
#include "engine/core/Json.h"
#include "engine/scene/FieldVisitor.h"

namespace engine {

std::vector<const Sprite*> SpriteAtlas::GetSprites() const {
  std::vector<const Sprite*> out;
  out.reserve(sprites_.size());
  for (auto& s : sprites_) out.push_back(s.get());
  return out;
}

const Sprite* SpriteAtlas::GetSprite(std::string_view name) const {
  auto it = byName_.find(std::string(name));
  return it == byName_.end() ? nullptr : it->second;
}

void SpriteAtlas::AddSprite(Sprite sprite) {
  auto owned = std::make_unique<Sprite>(std::move(sprite));
  // A later sprite with a taken name still joins the list, so GetSprites returns both while
  // GetSprite finds the first.
  byName_.emplace(owned->name, owned.get());  // the first of a name wins
  sprites_.push_back(std::move(owned));
}

void FieldCodec<const Sprite*>::Read(const engine::Json& j, const Sprite*& v, LoadContext& ctx) {
  if (j.is_null()) {
    v = nullptr;
    return;
  }
  // Here, as when the asset fails to load, v keeps the value it had; a name the atlas lacks sets
  // it to null instead.
  if (!j.is_object() || !j.contains("asset") || !j["asset"].is_string()) {
    detail::TypeError(ctx, "a sprite {\"asset\": \"path\", \"sprite\": \"name\"}", j);
    return;
  }
  std::string path = j["asset"].get<std::string>();
  Asset* asset = ctx.LoadAsset(path);
  if (!asset) return;
  if (auto* atlas = dynamic_cast<SpriteAtlas*>(asset)) {
    if (!j.contains("sprite") || !j["sprite"].is_string()) {
      ctx.Error("a sprite of atlas '" + path + "' needs \"sprite\": \"name\"");
      return;
    }
    std::string name = j["sprite"].get<std::string>();
    v = atlas->GetSprite(name);
    if (!v) ctx.Error("atlas '" + path + "' has no sprite '" + name + "'");
    return;
  }
  if (auto* image = dynamic_cast<Image*>(asset)) {
    // A sprite asked of a plain picture is a mistake (the atlas is missing
    // or misnamed), not a wish to draw the whole sheet.
    if (j.contains("sprite")) {
      ctx.Error("'" + path + "' is a picture without an atlas, so it has no sprite " + j["sprite"].dump());
      return;
    }
    v = image->AsSprite();
    return;
  }
  ctx.Error("'" + path + "' is a " + std::string(asset->TypeName()) + ", not a picture");
}

void FieldCodec<const Sprite*>::Write(const Sprite* const& v, engine::Json& out) {
  // A sprite without an image has no path to write, so it becomes null, which Read turns back into
  // a null pointer.
  if (!v || !v->image) out = nullptr;
  else out = engine::Json{{"asset", v->image->path()}, {"sprite", v->name}};
}

}  // namespace engine

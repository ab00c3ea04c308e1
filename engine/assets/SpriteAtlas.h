#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/assets/Sprite.h"
#include "engine/scene/Asset.h"

namespace engine {

class Image;

// An image plus a list of named rectangles (*.atlas.json beside its PNG):
//   {"image": "portraits.png",
//    "sprites": [{"name": "hair_bob", "rect": [x, y, w, h], "offset": [x, y], "canvas": [w, h]}]}
// offset and canvas are optional (a plain piece fills its own canvas).
class SpriteAtlas : public Asset {
 public:
  std::string_view TypeName() const override { return "engine.SpriteAtlas"; }

  int spriteCount() const { return int(sprites_.size()); }
  // Every sprite, in authored order, under its plain name.
  std::vector<const Sprite*> GetSprites() const;
  const Sprite* GetSprite(std::string_view name) const;

  Image* image = nullptr;
  void AddSprite(Sprite sprite);

 private:
  std::vector<std::unique_ptr<Sprite>> sprites_;
  std::unordered_map<std::string, const Sprite*> byName_;
};

}  // namespace engine

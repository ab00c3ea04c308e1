#pragma once

#include "engine/assets/Sprite.h"
#include "engine/scene/FieldCodecFwd.h"

namespace engine {

// A sprite field: {"asset": "Sprites/portraits", "sprite": "hair_bob"} for a
// piece of an atlas, or {"asset": "ui/logo"} for a whole picture.
template <>
struct FieldCodec<const Sprite*> {
  static void Read(const engine::Json& j, const Sprite*& v, LoadContext& ctx);
  static void Write(const Sprite* const& v, engine::Json& out);
};

}  // namespace engine

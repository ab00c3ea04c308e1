/*
 * Exposes the key-to-atlas map as a data field, after the base asset's own fields.
 */
#include "korvane/presentation/SpriteAtlasLibrary.h"

#include "engine/scene/FieldVisitor.h"

namespace Korvane {

void SpriteAtlasLibrary::DeclareFields(engine::FieldVisitor& v) {
  engine::DataAsset::DeclareFields(v);
  v.Field("spriteAtlasDict", spriteAtlasDict);
}

}  // namespace Korvane

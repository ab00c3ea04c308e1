/*
 * Exposes the key-to-clip map as a field, after the base asset's own.
 */
#include "korvane/presentation/AudioLibrary.h"

#include "engine/scene/FieldVisitor.h"

namespace Korvane {

void AudioLibrary::DeclareFields(engine::FieldVisitor& v) {
  engine::DataAsset::DeclareFields(v);
  v.Field("audioDict", audioDict);
}

}  // namespace Korvane

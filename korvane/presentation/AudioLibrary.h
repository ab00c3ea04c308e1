#pragma once

#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/OrderedMap.h"
#include "engine/scene/Asset.h"
#include "engine/scene/TypeRegistry.h"

namespace Korvane {

// A data asset naming audio clips under the keys the game plays:
//   {"type": "Korvane.AudioLibrary",
//    "fields": {"audioDict": {"bgm": {"asset": "audio/bgm"}}}}
class AudioLibrary : public engine::DataAsset {
  ENGINE_TYPE(AudioLibrary, "Korvane.AudioLibrary")

  engine::OrderedMap<std::string, engine::AudioClip*> audioDict;

  void DeclareFields(engine::FieldVisitor& v) override;

  // The asset's name: the last part of its path ("GameAudioLibrary").
  std::string name() const {
    size_t slash = path().find_last_of('/');
    return slash == std::string::npos ? path() : path().substr(slash + 1);
  }
};

}  // namespace Korvane

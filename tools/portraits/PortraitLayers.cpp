/*
 * Holds the table of portrait layers and the rules that tie a sprite to a layer by the keys its
 * name contains. Matching is by plain substring, so a key must not occur inside a key of another
 * layer; "eyes" and "eyebrows" pass. layerOfSprite answers for one name, while checkSpriteNames
 * tests a whole set and collects every problem instead of stopping at the first.
 */
#include "tools/portraits/PortraitLayers.h"

#include <map>
#include <set>

namespace portraits {

// The order is the stacking order, from the body at the back to the accessories in front. Layers
// with several keys have one per skin tone, spelled as layer name, underscore and tone.
const std::vector<PortraitLayer>& portraitLayers() {
  static const std::vector<PortraitLayer> layers{
      {"body", {"body_black", "body_brown", "body_white"}},
      {"face", {"face_black", "face_brown", "face_white"}},
      {"nose", {"nose"}},
      {"mouth", {"mouth"}},
      {"eyes", {"eyes"}},
      {"eyebrows", {"eyebrows"}},
      {"hair", {"hair"}},
      {"accessories", {"accessories"}},
  };
  return layers;
}

// These must match the endings of the body and face keys, since the contact sheets build those
// keys from them.
const std::vector<std::string>& skinTones() {
  static const std::vector<std::string> tones{"black", "brown", "white"};
  return tones;
}

int layerOfSprite(const std::string& name) {
  int found = -1;
  const auto& layers = portraitLayers();
  for (size_t i = 0; i < layers.size(); ++i) {
    for (const std::string& key : layers[i].keys) {
      if (name.find(key) == std::string::npos) continue;
      // Keys of two layers make the name ambiguous, so "body_black_hair" gives -1, just like a
      // name without a key. Two keys of the same layer are accepted.
      if (found >= 0 && found != static_cast<int>(i)) return -1;
      found = static_cast<int>(i);
    }
  }
  return found;
}

// An empty result means that the names passed.
std::vector<std::string> checkSpriteNames(const std::vector<std::string>& names, size_t leastPerKey) {
  std::vector<std::string> problems;
  std::map<std::string, size_t> perKey;
  std::set<std::string> seen;
  for (const std::string& name : names) {
    if (!seen.insert(name).second) problems.push_back("sprite '" + name + "' appears twice");
    std::vector<std::string> layersHit;
    std::vector<std::string> keysHit;
    for (const PortraitLayer& layer : portraitLayers()) {
      size_t inLayer = 0;
      for (const std::string& key : layer.keys) {
        if (name.find(key) == std::string::npos) continue;
        ++perKey[key];
        ++inLayer;
        keysHit.push_back(key);
      }
      if (inLayer > 0) layersHit.push_back(layer.name);
      // Such a layer enters layersHit only once, so this problem alone doesn't also count as a
      // clash between layers.
      if (inLayer > 1) problems.push_back("sprite '" + name + "' contains more than one key of the " + layer.name + " layer");
    }
    if (keysHit.empty()) {
      problems.push_back("sprite '" + name + "' contains no layer key, so the game would never show it");
    } else if (layersHit.size() > 1) {
      std::string keys;
      for (const std::string& k : keysHit) keys += (keys.empty() ? "'" : ", '") + k + "'";
      problems.push_back("sprite '" + name + "' contains the keys " + keys + " of different layers (" +
                         layersHit.front() + " and " + layersHit[1] + ")");
    }
  }
  for (const PortraitLayer& layer : portraitLayers()) {
    for (const std::string& key : layer.keys) {
      // A key that no name contained is created here with a count of zero, so it is reported too
      // unless leastPerKey is zero.
      const size_t n = perKey[key];
      if (n < leastPerKey) {
        problems.push_back("key '" + key + "' finds " + std::to_string(n) + " sprite" + (n == 1 ? "" : "s") +
                           ", at least " + std::to_string(leastPerKey) + " are needed");
      }
    }
  }
  return problems;
}

}  // namespace portraits

/*
 * Registers the atlases of the listed libraries at initialisation and answers sprite lookups from
 * them. An accepted atlas goes into the dictionary and its sprite names into a flat list.
 * GetSprite asks the atlases themselves, while counting and listing by filter read the flat list,
 * so atlases have to enter through AddSpriteAtlasLibrary to keep the two in step.
 */
#include "korvane/presentation/SpriteAtlasManager.h"

#include "engine/scene/FieldVisitor.h"
#include "engine/core/Log.h"
#include "korvane/core/ConsoleDebugger.h"

namespace Korvane {

void SpriteAtlasManager::DeclareFields(engine::FieldVisitor& v) {
  engine::Component::DeclareFields(v);
  v.Field("spriteAtlasLibraryList", spriteAtlasLibraryList);
}

void SpriteAtlasManager::InitializeManager() { AddSpriteAtlasLibrary(spriteAtlasLibraryList); }

void SpriteAtlasManager::AddSpriteAtlasLibrary(const std::vector<SpriteAtlasLibrary*>& libraries) {
  for (const SpriteAtlasLibrary* library : libraries) AddSpriteAtlasLibrary(library);
}

void SpriteAtlasManager::AddSpriteAtlasLibrary(const SpriteAtlasLibrary* library) {
  // An empty slot in the editor's list is skipped without a message.
  if (!library) return;
  for (auto& [key, atlas] : library->spriteAtlasDict) {
    if (!atlas) {
      engine::Log::Error("SpriteAtlasManager: the atlas key '" + key + "' of '" + library->path() +
                         "' names no atlas");
      continue;
    }
    if (!spriteAtlasDictionary.insert(key, atlas)) {
      engine::Log::Error("SpriteAtlasManager: the atlas key '" + key + "' of '" + library->path() +
                         "' is already registered; the atlas registered first is kept");
      continue;
    }
    AddSpriteNames(atlas);
  }
}

void SpriteAtlasManager::AddSpriteNames(const engine::SpriteAtlas* atlas) {
  if (!atlas) return;
  static constexpr std::string_view clone = "(Clone)";
  for (const engine::Sprite* sprite : atlas->GetSprites()) {
    std::string name = sprite->name;
    // Every "(Clone)" is cut out, so "coin(Clone)(Clone)" is listed as "coin". The search resumes
    // at the cut, because the text behind it has moved up to that position.
    for (size_t at = name.find(clone); at != std::string::npos; at = name.find(clone, at)) name.erase(at, clone.size());
    spriteNames.push_back(std::move(name));
  }
}

const engine::Sprite* SpriteAtlasManager::GetSprite(std::string_view spriteName) const {
  for (auto& [key, atlas] : spriteAtlasDictionary)
    if (const engine::Sprite* sprite = atlas->GetSprite(spriteName)) return sprite;
  ConsoleDebugger::LogWarning("Sprite not found: " + std::string(spriteName));
  return nullptr;
}

int SpriteAtlasManager::GetSpriteCountWithKey(std::string_view keyFilter) const {
  int count = 0;
  // Entries are counted, not distinct names: a name held by two registered atlases counts twice.
  for (const std::string& name : spriteNames)
    if (name.find(keyFilter) != std::string::npos) ++count;
  return count;
}

std::vector<std::string> SpriteAtlasManager::GetSpriteNamesWithKey(std::string_view keyFilter) const {
  std::vector<std::string> out;
  for (const std::string& name : spriteNames)
    if (name.find(keyFilter) != std::string::npos) out.push_back(name);
  return out;
}

}  // namespace Korvane

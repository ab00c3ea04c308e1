#include "engine/assets/ResourceStore.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/assets/Image.h"
#include "engine/assets/SpriteAtlas.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/scene/FieldVisitor.h"
#include "engine/scene/TypeRegistry.h"

namespace fs = std::filesystem;

namespace engine {

namespace {
std::vector<std::pair<std::string, ResourceStore::Loader>>& Loaders() {
  static std::vector<std::pair<std::string, ResourceStore::Loader>> loaders;
  return loaders;
}

std::string Stem(const std::string& file, std::string_view suffix) {
  std::string name = fs::path(file).filename().string();
  return name.substr(0, name.size() - suffix.size());
}

std::unique_ptr<Asset> LoadAtlas(ResourceStore& store, const std::string& file, std::string* problem) {
  auto text = store.ReadFile(file);
  engine::Json j = engine::Json::parse(*text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    *problem = file + ": not valid JSON";
    return nullptr;
  }
  if (!j.contains("image") || !j["image"].is_string() || !j.contains("sprites") || !j["sprites"].is_array()) {
    *problem = file + ": an atlas needs \"image\" (a file name) and \"sprites\" (a list)";
    return nullptr;
  }
  std::string dir = fs::path(file).parent_path().string();
  std::string imageFile = (dir.empty() ? "" : dir + "/") + j["image"].get<std::string>();
  // The picture is keyed by its file name: an atlas and its PNG usually
  // share a stem (portraits.atlas.json beside portraits.png), and by the
  // stem alone the atlas would find itself again.
  auto* image = store.Load<Image>(imageFile, problem);
  if (!image) {
    *problem = file + ": image '" + j["image"].get<std::string>() + "': " + *problem;
    return nullptr;
  }
  auto atlas = std::make_unique<SpriteAtlas>();
  atlas->image = image;
  auto numbers = [](const engine::Json& v, size_t n) {
    if (!v.is_array() || v.size() != n) return false;
    for (auto& e : v)
      if (!e.is_number()) return false;
    return true;
  };
  for (size_t i = 0; i < j["sprites"].size(); ++i) {
    const auto& s = j["sprites"][i];
    if (!s.is_object() || !s.contains("name") || !s["name"].is_string() || !s.contains("rect") ||
        !numbers(s["rect"], 4)) {
      *problem = file + ": sprites[" + std::to_string(i) + "]: needs \"name\" and \"rect\": [x, y, w, h]";
      return nullptr;
    }
    Sprite sprite;
    sprite.name = s["name"].get<std::string>();
    sprite.image = image;
    sprite.x = s["rect"][0].get<int>();
    sprite.y = s["rect"][1].get<int>();
    sprite.width = s["rect"][2].get<int>();
    sprite.height = s["rect"][3].get<int>();
    sprite.canvas = {float(sprite.width), float(sprite.height)};
    if (s.contains("offset") && numbers(s["offset"], 2))
      sprite.offset = {s["offset"][0].get<float>(), s["offset"][1].get<float>()};
    if (s.contains("canvas") && numbers(s["canvas"], 2))
      sprite.canvas = {s["canvas"][0].get<float>(), s["canvas"][1].get<float>()};
    atlas->AddSprite(std::move(sprite));
  }
  return atlas;
}

std::unique_ptr<Asset> LoadImage(ResourceStore& store, const std::string& file, std::string*) {
  auto image = std::make_unique<Image>();
  image->sourceFile = store.FullPath(file);
  std::error_code ec;
  if (!fs::is_regular_file(image->sourceFile, ec)) image->encoded = store.ReadFile(file).value_or("");
  return image;
}
}  // namespace

ResourceStore::ResourceStore(std::string root) : root_(std::move(root)) {}
ResourceStore::~ResourceStore() = default;

void ResourceStore::RegisterLoader(std::string extension, Loader loader) {
  Loaders().emplace_back(std::move(extension), std::move(loader));
}

void ResourceStore::AddFile(std::string relativePath, std::string content) {
  memory_[relativePath] = std::move(content);
  objectFiles_.erase(relativePath);
  templateIndex_.reset();
}

std::string ResourceStore::FullPath(std::string_view relativePath) const {
  if (root_.empty()) return std::string(relativePath);
  return (fs::path(root_) / fs::path(std::string(relativePath))).string();
}

std::optional<std::string> ResourceStore::ReadFile(std::string_view relativePath) const {
  if (auto it = memory_.find(relativePath); it != memory_.end()) return it->second;
  if (root_.empty()) return std::nullopt;
  std::ifstream in(FullPath(relativePath), std::ios::binary | std::ios::ate);
  if (!in) return std::nullopt;
  // One read into a string of the file's size: the music alone is megabytes,
  // and copying it through a string stream costs the start-up several
  // milliseconds.
  const std::streamoff size = in.tellg();
  if (size >= 0 && in.seekg(0)) {
    std::string bytes(size_t(size), '\0');
    in.read(bytes.data(), size);
    bytes.resize(size_t(in.gcount()));
    return bytes;
  }
  in.clear();
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

bool ResourceStore::Exists(std::string_view relativePath) const {
  if (memory_.count(std::string(relativePath))) return true;
  if (root_.empty()) return false;
  std::error_code ec;
  return fs::is_regular_file(FullPath(relativePath), ec);
}

std::vector<std::string> ResourceStore::ListFiles(std::string_view suffix) const {
  std::vector<std::string> out;
  for (auto& [path, content] : memory_)
    if (EndsWith(path, suffix)) out.push_back(path);
  std::error_code ec;
  if (!root_.empty() && fs::is_directory(root_, ec)) {
    for (auto it = fs::recursive_directory_iterator(root_, ec); it != fs::recursive_directory_iterator();
         it.increment(ec)) {
      if (ec) break;
      if (!it->is_regular_file()) continue;
      std::string rel = fs::relative(it->path(), root_).generic_string();
      if (EndsWith(rel, suffix) && !memory_.count(rel)) out.push_back(rel);
    }
  }
  std::sort(out.begin(), out.end());
  return out;
}

std::optional<std::string> ResourceStore::LoadText(std::string_view path) const {
  return ReadFile(std::string(path) + ".txt");
}

const ObjectFile* ResourceStore::ParseObjectFile(const std::string& file, std::string* problem) {
  if (auto it = objectFiles_.find(file); it != objectFiles_.end()) return it->second.get();
  auto text = ReadFile(file);
  if (!text) {
    *problem = file + ": no such file";
    return nullptr;
  }
  engine::Json data = engine::Json::parse(*text, nullptr, false);
  if (data.is_discarded()) {
    // Parse again with exceptions only to get the position of the fault.
    try {
      engine::Json again = engine::Json::parse(*text);  // throws: the discarded parse failed
      (void)again;
    } catch (const std::exception& e) {
      *problem = file + ": not valid JSON: " + e.what();
      return nullptr;
    }
  }
  auto parsed = std::make_unique<ObjectFile>(ObjectFile{file, std::make_shared<const engine::Json>(std::move(data))});
  const ObjectFile* raw = parsed.get();
  objectFiles_[file] = std::move(parsed);
  return raw;
}

void ResourceStore::IndexTemplates() {
  if (templateIndex_) return;
  templateIndex_.emplace();
  templateIndexProblems_.clear();
  const std::string_view suffix = ".template.json";
  for (auto& file : ListFiles(suffix)) {
    std::string name = Stem(file, suffix);
    auto [it, added] = templateIndex_->emplace(name, file);
    if (!added) {
      std::string problem = file + ": template name '" + name + "' is already used by " + it->second;
      templateIndexProblems_.push_back(problem);
      Log::Error(problem);
    }
  }
}

const ObjectFile* ResourceStore::FindTemplate(std::string_view name, std::string* problem) {
  IndexTemplates();
  auto it = templateIndex_->find(std::string(name));
  if (it == templateIndex_->end()) {
    *problem = "no template named '" + std::string(name) + "'";
    return nullptr;
  }
  return ParseObjectFile(it->second, problem);
}

const ObjectFile* ResourceStore::FindScene(std::string_view name, std::string* problem) {
  return ParseObjectFile("scenes/" + std::string(name) + ".scene.json", problem);
}

std::unique_ptr<Asset> ResourceStore::LoadDataAsset(const std::string& file, std::string* problem) {
  const ObjectFile* parsed = ParseObjectFile(file, problem);
  if (!parsed) return nullptr;
  const auto& j = *parsed->data;
  if (!j.is_object() || !j.contains("type") || !j["type"].is_string()) {
    *problem = file + ": a data asset needs \"type\" and \"fields\"";
    return nullptr;
  }
  std::string type = j["type"].get<std::string>();
  const TypeInfo* info = TypeRegistry::Find(type);
  if (!info || !info->makeAsset) {
    *problem = file + ": unknown data asset type '" + type + "'";
    return nullptr;
  }
  auto asset = info->makeAsset();
  std::vector<std::string> errors;
  LoadContext ctx(this, &errors);
  ctx.file = file;
  static const engine::Json empty = engine::Json::object();
  FieldVisitor visitor(j.contains("fields") ? j["fields"] : empty, ctx);
  asset->DeclareFields(visitor);
  visitor.ReportUnknown();
  for (auto& key : j.items())
    if (key.key() != "type" && key.key() != "fields") ctx.Error("unknown key '" + key.key() + "'");
  if (!errors.empty()) {
    std::string joined;
    for (auto& e : errors) joined += (joined.empty() ? "" : "\n") + e;
    *problem = joined;
    return nullptr;
  }
  return asset;
}

Asset* ResourceStore::LoadAsset(std::string_view path, std::string* problem) {
  std::string key(path);
  if (auto it = assets_.find(key); it != assets_.end()) return it->second.get();
  std::unique_ptr<Asset> asset;
  bool found = false;
  std::string local;
  if (!problem) problem = &local;
  if (EndsWith(key, ".png") && Exists(key)) {
    found = true;
    asset = LoadImage(*this, key, problem);
  } else if (Exists(key + ".asset.json")) {
    found = true;
    asset = LoadDataAsset(key + ".asset.json", problem);
  } else if (Exists(key + ".atlas.json")) {
    found = true;
    asset = LoadAtlas(*this, key + ".atlas.json", problem);
  } else if (Exists(key + ".png")) {
    found = true;
    asset = LoadImage(*this, key + ".png", problem);
  } else {
    for (auto& [extension, loader] : Loaders()) {
      if (Exists(key + extension)) {
        found = true;
        asset = loader(*this, key + extension, problem);
        break;
      }
    }
  }
  if (!found) {
    *problem = "no asset at '" + key + "'";
    return nullptr;
  }
  if (!asset) return nullptr;
  asset->path_ = key;
  Asset* raw = asset.get();
  assets_[key] = std::move(asset);
  return raw;
}

}  // namespace engine

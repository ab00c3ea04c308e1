#include "engine/assets/ResourceStore.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/core.h>

#include "engine/assets/DecodeQueue.h"
#include "engine/assets/Image.h"
#include "engine/assets/SpriteAtlas.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Strings.h"
#include "engine/scene/FieldVisitor.h"
#include "engine/scene/TypeRegistry.h"

namespace fs = std::filesystem;

namespace engine {

namespace {
// The static sits inside the function so that it is constructed on the first call. A loader
// registered by another file's static initializer therefore finds it ready, whatever order those
// run in.
Registry<std::string, ResourceStore::Loader>& Loaders() {
  static Registry<std::string, ResourceStore::Loader> loaders("asset loaders");
  return loaders;
}

// Drops the folders, then the suffix by its length alone, so the file must end with it:
// "ui/ClientItem.template.json" less ".template.json" gives "ClientItem".
std::string Stem(const std::string& file, std::string_view suffix) {
  std::string name = fs::path(file).filename().string();
  return name.substr(0, name.size() - suffix.size());
}

// A whole number of pixels from an atlas, or nothing when it is not one
// (a fraction, or a value no picture can have).
std::optional<int> Pixels(const engine::Json& v) {
  if (v.is_number_integer()) {
    // An unsigned value above INT64_MAX is capped before the cast. It then fails the range check
    // below instead of wrapping round to a negative number that might pass.
    const int64_t n = v.is_number_unsigned() ? int64_t(std::min<uint64_t>(v.get<uint64_t>(), INT64_MAX)) : v.get<int64_t>();
    if (n < -Image::kMaxSide * 4 || n > Image::kMaxSide * 4) return std::nullopt;
    return int(n);
  }
  if (v.is_number_float()) {
    const double d = v.get<double>();
    // Written as a negated range so that NaN is refused too. The range is tested first because
    // casting a double too large for int64_t is undefined. 12.0 passes as 12; 12.5 does not, since
    // the cast cuts it to 12.
    if (!(d >= -Image::kMaxSide * 4.0 && d <= Image::kMaxSide * 4.0) || d != double(int64_t(d))) return std::nullopt;
    return int(d);
  }
  return std::nullopt;
}

// How deep a JSON text nests its lists and records, counted over the text
// without parsing it.
size_t JsonNesting(std::string_view text) {
  // Brackets inside strings do not count, which is why the scan follows quotes and escapes. {"a":
  // [1, [2]]} gives 3, and {"a": "[["} gives 1. A plain loop is used, so the depth of the text
  // costs no stack here.
  size_t depth = 0, deepest = 0;
  bool inString = false, escaped = false;
  for (char c : text) {
    if (inString) {
      // The character after a backslash is passed over, so an escaped quote does not end the
      // string.
      if (escaped) escaped = false;
      else if (c == '\\') escaped = true;
      else if (c == '"') inString = false;
      continue;
    }
    // A closing bracket at depth 0 is ignored, as the unsigned depth would wrap to a huge value.
    // Malformed text is left for the parser to report.
    if (c == '"') inString = true;
    else if (c == '[' || c == '{') deepest = std::max(deepest, ++depth);
    else if ((c == ']' || c == '}') && depth > 0) --depth;
  }
  return deepest;
}

// The problem of a JSON asset too deeply nested to read, or empty.
std::string NestingProblem(const std::string& file, std::string_view text) {
  // The limit itself is allowed: 256 levels pass and 257 are refused.
  if (JsonNesting(text) <= ResourceStore::kMaxJsonDepth) return {};
  return fmt::format("{}: nested deeper than {} levels of lists and records", file, ResourceStore::kMaxJsonDepth);
}

// Two finite numbers within what a picture can measure, or nothing.
std::optional<Vector2> Pair(const engine::Json& v) {
  if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) return std::nullopt;
  const double x = v[0].get<double>(), y = v[1].get<double>();
  const double limit = Image::kMaxSide * 4.0;
  // Negated like the check in Pixels, so that NaN fails. Negative values pass here; a caller that
  // needs sizes above 0 checks that itself.
  if (!(std::fabs(x) <= limit && std::fabs(y) <= limit)) return std::nullopt;
  return Vector2{float(x), float(y)};
}

// Stops at the first fault and returns nullptr with *problem set, so a caller gets either a whole
// atlas or none.
std::unique_ptr<Asset> LoadAtlas(ResourceStore& store, const std::string& file, std::string* problem) {
  FileRead text = store.Read(file);
  if (!text) {
    *problem = text.problem;
    return nullptr;
  }
  if (std::string deep = NestingProblem(file, text.bytes); !deep.empty()) {
    *problem = deep;
    return nullptr;
  }
  // With exceptions turned off, a syntax error comes back as a discarded value, tested next.
  engine::Json j = engine::Json::parse(text.bytes, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    *problem = file + ": not valid JSON";
    return nullptr;
  }
  if (!j.contains("image") || !j["image"].is_string() || !j.contains("sprites") || !j["sprites"].is_array()) {
    *problem = file + ": an atlas needs \"image\" (a file name) and \"sprites\" (a list)";
    return nullptr;
  }
  std::string dir = fs::path(file).parent_path().string();
  // The picture's name is relative to the atlas's own folder: "portraits.png" in
  // Sprites/portraits.atlas.json becomes "Sprites/portraits.png". An atlas at the root gets no
  // leading slash.
  std::string imageFile = (dir.empty() ? "" : dir + "/") + j["image"].get<std::string>();
  // The picture is keyed by its file name: an atlas and its PNG usually
  // share a stem (portraits.atlas.json beside portraits.png), and by the
  // stem alone the atlas would find itself again.
  auto* image = store.Load<Image>(imageFile, problem);
  if (!image) {
    *problem = file + ": image '" + j["image"].get<std::string>() + "': " + *problem;
    return nullptr;
  }
  const int imageWidth = image->width(), imageHeight = image->height();
  auto atlas = std::make_unique<SpriteAtlas>();
  // Not owned by the atlas: the store keeps the picture in its own cache, and each sprite below
  // points to the same one.
  atlas->image = image;
  for (size_t i = 0; i < j["sprites"].size(); ++i) {
    const auto& s = j["sprites"][i];
    if (!s.is_object() || !s.contains("name") || !s["name"].is_string() || !s.contains("rect") ||
        !s["rect"].is_array() || s["rect"].size() != 4) {
      *problem = file + ": sprites[" + std::to_string(i) + "]: needs \"name\" and \"rect\": [x, y, w, h]";
      return nullptr;
    }
    Sprite sprite;
    sprite.name = s["name"].get<std::string>();
    // Reads the sprite's name by reference when called, so it is of use only once the name is set
    // above.
    auto bad = [&](const std::string& what) {
      *problem = fmt::format("{}: sprite '{}' (sprites[{}]): {}", file, sprite.name, i, what);
      return nullptr;
    };
    std::optional<int> rect[4];
    for (size_t k = 0; k < 4; ++k) {
      rect[k] = Pixels(s["rect"][k]);
      if (!rect[k]) return bad("\"rect\" needs four whole numbers of pixels, got " + s["rect"].dump());
    }
    sprite.image = image;
    sprite.x = *rect[0];
    sprite.y = *rect[1];
    sprite.width = *rect[2];
    sprite.height = *rect[3];
    // A rect may touch the far edge but not cross it: in a picture 100 wide, x 90 with width 10
    // fits (90 + 10 = 100) and width 11 does not.
    if (sprite.x < 0 || sprite.y < 0 || sprite.width <= 0 || sprite.height <= 0 ||
        sprite.x + sprite.width > imageWidth || sprite.y + sprite.height > imageHeight)
      return bad(fmt::format("rect {} lies outside the {} x {} picture '{}'", s["rect"].dump(), imageWidth, imageHeight,
                             j["image"].get<std::string>()));
    // Without a "canvas" entry the canvas is just the size of the rect; an entry below replaces
    // it.
    sprite.canvas = {float(sprite.width), float(sprite.height)};
    if (s.contains("offset")) {
      auto offset = Pair(s["offset"]);
      if (!offset) return bad("\"offset\" needs two numbers of pixels, got " + s["offset"].dump());
      sprite.offset = *offset;
    }
    if (s.contains("canvas")) {
      auto canvas = Pair(s["canvas"]);
      if (!canvas || canvas->x <= 0 || canvas->y <= 0)
        return bad("\"canvas\" needs two sizes above 0, got " + s["canvas"].dump());
      sprite.canvas = *canvas;
    }
    atlas->AddSprite(std::move(sprite));
  }
  return atlas;
}

std::unique_ptr<Asset> LoadImage(ResourceStore& store, const std::string& file, std::string* problem) {
  // A file still on its way is not read at all; the picture takes its size from the list. A size
  // that was left out or was no whole number was stored as 0 and is refused here.
  if (const ResourceStore::LaterFile* later = store.Later(file)) {
    if (later->width <= 0 || later->height <= 0 || later->width > Image::kMaxSide || later->height > Image::kMaxSide) {
      *problem = fmt::format("{}: {} gives the picture no size it can have ({} x {})", file,
                             ResourceStore::kLaterList, later->width, later->height);
      return nullptr;
    }
    auto image = std::make_unique<Image>();
    image->AwaitFile(later->width, later->height);
    return image;
  }
  FileRead png = store.Read(file);
  if (!png) {
    *problem = png.problem;
    return nullptr;
  }
  auto image = std::make_unique<Image>();
  std::string what;
  if (!image->SetEncoded(std::move(png.bytes), &what)) {
    *problem = file + ": " + what;
    return nullptr;
  }
  return image;
}
}  // namespace

ResourceStore::ResourceStore(std::string root) : root_(std::move(root)) {}
ResourceStore::~ResourceStore() = default;

// Applies to later loads only: LoadAsset hands a picture to the queue when it first loads it, so
// those already cached are not passed to a new one.
void ResourceStore::SetDecodeAhead(ThreadStarter startThread) {
  // Copied before the move on the next line, because DecodeFirst needs the starter as well as the
  // queue.
  decodeThreads_ = startThread;
  decodeQueue_ = startThread ? std::make_unique<DecodeQueue>(std::move(startThread)) : nullptr;
}

void ResourceStore::DecodeFirst(Image* image) {
  if (image && decodeThreads_) image->DecodeNow(decodeThreads_);
}

void ResourceStore::StartDecodingTheRest() {
  if (decodeQueue_) decodeQueue_->Start();
}

// The extension includes its dot, since LoadAsset appends it to the path as it stands.
bool ResourceStore::RegisterLoader(std::string extension, Loader loader, const char* file, int line) {
  return Loaders().Add(std::move(extension), std::move(loader), Registries::Site(file, line));
}

// The pointer leads into later_, so it is good only until that entry is erased by FileArrived or
// FileFailed, or AddFile replaces the list.
const ResourceStore::LaterFile* ResourceStore::Later(std::string_view file) const {
  if (!later_) {
    // Filled before the read, so a list that is absent or broken counts as read and is not tried,
    // or logged, again on each call.
    later_.emplace();
    const std::string list(kLaterList);
    // Having no list is normal: the default FileRead has the status Missing, which skips all of
    // the parsing and logging below.
    FileRead text = Exists(list) ? Read(list) : FileRead{};
    if (!text.missing()) {
      // A list that cannot be read leaves the files it would name missing,
      // each then said to be so where it is wanted.
      engine::Json j = text ? engine::Json::parse(text.bytes, nullptr, false) : engine::Json();
      if (!text) {
        Log::Error(text.problem);
      } else if (j.is_discarded() || !j.is_object() || !j.contains("files") || !j["files"].is_array()) {
        Log::Error(list + ": not a list of later files ({\"files\": [{\"file\": ...}]})");
      } else {
        for (size_t i = 0; i < j["files"].size(); ++i) {
          const auto& f = j["files"][i];
          if (!f.is_object() || !f.contains("file") || !f["file"].is_string()) {
            Log::Error(fmt::format("{}: files[{}] names no \"file\"", list, i));
            // One bad entry costs only itself; the rest of the list still counts.
            continue;
          }
          // A file listed twice keeps its last entry. A width or height that is absent or unusable
          // stays 0, which matters only to LoadImage.
          LaterFile later;
          if (f.contains("width")) later.width = Pixels(f["width"]).value_or(0);
          if (f.contains("height")) later.height = Pixels(f["height"]).value_or(0);
          (*later_)[f["file"].get<std::string>()] = later;
        }
      }
    }
  }
  auto it = later_->find(std::string(file));
  return it == later_->end() ? nullptr : &it->second;
}

bool ResourceStore::FileArrived(std::string_view file) {
  const std::string name(file);
  if (Later(name)) later_->erase(name);
  auto it = standIns_.find(name);
  if (it == standIns_.end()) return true;  // nothing waited for it: loaded from the folder when wanted
  Asset* asset = it->second;
  // Ends only the waiting. The asset belongs to assets_, so pointers to it that were handed out
  // earlier stay good and see the new content.
  standIns_.erase(it);
  FileRead bytes = Read(name);
  std::string problem;
  if (!bytes) problem = bytes.problem;
  else if (asset->TakeLateFile(std::move(bytes.bytes), name, &problem)) return true;
  Log::Error("a file that arrived late cannot be used, and what stands in for it stays: " + problem);
  return false;
}

void ResourceStore::FileFailed(std::string_view file, std::string_view why) {
  Log::Error(fmt::format("{} did not arrive ({}); the game goes on without it", file, why));
  if (Later(file)) later_->erase(std::string(file));
  standIns_.erase(std::string(file));
}

void ResourceStore::AddFile(std::string relativePath, std::string content) {
  // The next call to Later parses the new list.
  if (relativePath == kLaterList) later_.reset();
  memory_[relativePath] = std::move(content);
  // Destroys the parsed copy of the old content. A pointer that FindTemplate or FindScene gave for
  // this path is dead from here and must be fetched again. Assets already in assets_ are kept as
  // they are.
  objectFiles_.erase(relativePath);
  // The new file may be a template, so the names are indexed afresh at the next FindTemplate.
  templateIndex_.reset();
}

std::string ResourceStore::FullPath(std::string_view relativePath) const {
  if (root_.empty()) return std::string(relativePath);
  return (fs::path(root_) / fs::path(std::string(relativePath))).string();
}

FileRead ResourceStore::Read(std::string_view relativePath) const {
  FileRead result;
  const std::string name(relativePath);
  auto fail = [&](FileRead::Status status, const std::string& what) {
    result.status = status;
    result.problem = name + ": " + what;
    return result;
  };
  // Files in memory win over the folder, and kMaxFileSize is not applied to them.
  if (auto it = memory_.find(relativePath); it != memory_.end()) {
    result.status = FileRead::Status::Read;
    result.bytes = it->second;
    return result;
  }
  if (root_.empty()) return fail(FileRead::Status::Missing, "no such file");
  const std::string full = FullPath(relativePath);
  // O_NONBLOCK keeps the open from hanging on a named pipe that has no writer; the check for a
  // regular file below then turns it away. O_CLOEXEC keeps the descriptor out of programs started
  // meanwhile.
  int fd = ::open(full.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    // Saved at once, since a later library call may change errno.
    const int error = errno;
    // ENOTDIR means that a folder in the path is really a file, so nothing can exist beneath it.
    if (error == ENOENT || error == ENOTDIR) return fail(FileRead::Status::Missing, "no such file");
    if (error == ELOOP) return fail(FileRead::Status::Unreadable, "cannot be read: a loop of symbolic links");
    if (error == EISDIR) return fail(FileRead::Status::NotAFile, "is a directory, not a file");
    return fail(FileRead::Status::Unreadable, std::string("cannot be read: ") + std::strerror(error));
  }
  // Closes the descriptor on every return below, failures included.
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat info{};
  // Asks about the open descriptor, not the path, so type and size belong to the very file being
  // read even if the path is replaced meanwhile.
  if (::fstat(fd, &info) != 0)
    return fail(FileRead::Status::Unreadable, std::string("cannot be read: ") + std::strerror(errno));
  if (S_ISDIR(info.st_mode)) return fail(FileRead::Status::NotAFile, "is a directory, not a file");
  if (!S_ISREG(info.st_mode)) return fail(FileRead::Status::NotAFile, "is not a regular file");
  // Tested before the resize below, so an oversized file is refused without its memory being
  // claimed.
  if (uint64_t(info.st_size) > kMaxFileSize)
    return fail(FileRead::Status::TooLarge, fmt::format("is {} bytes, more than the {} an asset file may hold",
                                                        uint64_t(info.st_size), kMaxFileSize));
  // One read into a string of the file's size: the music alone is megabytes,
  // and copying it through a string stream costs the start-up several
  // milliseconds.
  result.bytes.resize(size_t(info.st_size));
  // A read may give fewer bytes than asked for, so the loop goes on from where it stopped: a file
  // of 10 bytes may come as 6 and then 4. A signal that interrupts the call only repeats it.
  size_t done = 0;
  while (done < result.bytes.size()) {
    ssize_t n = ::read(fd, result.bytes.data() + done, result.bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail(FileRead::Status::Unreadable, std::string("cannot be read: ") + std::strerror(errno));
    if (n == 0) break;  // it shrank while being read
    done += size_t(n);
  }
  // Cuts off the zeros that resize left at the end if the file shrank. If it grew, only the size
  // seen by fstat is read.
  result.bytes.resize(done);
  result.status = FileRead::Status::Read;
  return result;
}

bool ResourceStore::Exists(std::string_view relativePath) const {
  if (memory_.count(std::string(relativePath))) return true;
  // The list itself is left out of this test because Later calls Exists for it, and the two would
  // otherwise call each other.
  if (relativePath != kLaterList && Later(relativePath)) return true;
  if (root_.empty()) return false;
  // lstat, so a dangling or looping link also counts: its read says why it
  // cannot be used instead of "no such file".
  struct stat info{};
  return ::lstat(FullPath(relativePath).c_str(), &info) == 0;
}

// Covers memory and the folder. A file that is so far only named in the later list does not
// appear.
std::vector<std::string> ResourceStore::ListFiles(std::string_view suffix) const {
  std::vector<std::string> out;
  for (auto& [path, content] : memory_)
    if (EndsWith(path, suffix)) out.push_back(path);
  std::error_code ec;
  if (!root_.empty() && fs::is_directory(root_, ec)) {
    const fs::path root(root_);
    // Never throws. Whatever carries a fitting name is listed, a file or not
    // (a directory, a link loop), so that its read names the fault instead
    // of the file seeming absent.
    for (auto it = fs::recursive_directory_iterator(root, fs::directory_options::skip_permission_denied, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
      // Relative with forward slashes, the same form as the keys of memory_, so the lookup below
      // can match.
      std::string rel = it->path().lexically_relative(root).generic_string();
      // A path also held in memory was added above and must not be listed twice.
      if (EndsWith(rel, suffix) && !memory_.count(rel)) out.push_back(rel);
    }
  }
  // The directory walk has no fixed order. Sorting makes results repeatable, and IndexTemplates
  // depends on it to settle duplicate names.
  std::sort(out.begin(), out.end());
  return out;
}

FileRead ResourceStore::LoadText(std::string_view path) const { return Read(std::string(path) + ".txt"); }

const ObjectFile* ResourceStore::ParseObjectFile(const std::string& file, std::string* problem) {
  // Only successes are cached, so a file that failed is read and reported again on the next
  // request.
  if (auto it = objectFiles_.find(file); it != objectFiles_.end()) return it->second.get();
  FileRead text = Read(file);
  if (!text) {
    *problem = text.problem;
    return nullptr;
  }
  if (std::string deep = NestingProblem(file, text.bytes); !deep.empty()) {
    *problem = deep;
    return nullptr;
  }
  engine::Json data = engine::Json::parse(text.bytes, nullptr, false);
  if (data.is_discarded()) {
    // Parse again with exceptions only to get the position of the fault.
    try {
      engine::Json again = engine::Json::parse(text.bytes);  // throws: the discarded parse failed
      (void)again;
    } catch (const std::exception& e) {
      *problem = file + ": not valid JSON: " + e.what();
      return nullptr;
    }
  }
  auto parsed = std::make_unique<ObjectFile>(ObjectFile{file, std::make_shared<const engine::Json>(std::move(data))});
  // The map holds the object by pointer, so this address survives later insertions; it ends when
  // AddFile replaces the file.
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
    // emplace leaves an existing entry alone and the files come sorted, so the first path wins:
    // a/Item.template.json is kept and b/Item.template.json is reported.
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
  // Scenes skip the index and live in one folder: "Main" is scenes/Main.scene.json.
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
  // A type that is registered but has no makeAsset cannot be a data asset and gets the same
  // message as an unknown one.
  if (!info || !info->makeAsset) {
    *problem = file + ": unknown data asset type '" + type + "'";
    return nullptr;
  }
  auto asset = info->makeAsset();
  // Field errors gather here instead of ending the load at the first, so an author sees them all
  // at once.
  std::vector<std::string> errors;
  LoadContext ctx(this, &errors);
  ctx.file = file;
  // An asset without "fields" is still visited, against this empty object. Being static and const,
  // it can be bound by reference just like the real one.
  static const engine::Json empty = engine::Json::object();
  FieldVisitor visitor(j.contains("fields") ? j["fields"] : empty, ctx);
  asset->DeclareFields(visitor);
  // Must follow DeclareFields, which is what tells the visitor the fields the type has.
  visitor.ReportUnknown();
  // A misspelt key beside "type", such as "feilds", becomes an error instead of quietly leaving
  // the defaults.
  for (auto& key : j.items())
    if (key.key() != "type" && key.key() != "fields") ctx.Error("unknown key '" + key.key() + "'");
  // One error is enough to refuse the asset; the messages are joined one to a line.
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
  // The path as asked for is the key, so "Sprites/portraits" (the atlas) and
  // "Sprites/portraits.png" (its picture) are separate entries. A loader may add entries by
  // loading more assets, so no iterator is held past this line.
  if (auto it = assets_.find(key); it != assets_.end()) return it->second.get();
  std::unique_ptr<Asset> asset;
  bool found = false;
  std::string local;
  // Gives the loaders somewhere to write when the caller passed nullptr, as they set *problem
  // unchecked.
  if (!problem) problem = &local;
  std::string file;
  // The order decides when several files share a stem: the exact .png name, then .asset.json,
  // .atlas.json, .png and last the registered extensions. With portraits.atlas.json and
  // portraits.png both there, the bare stem gives the atlas.
  if (EndsWith(key, ".png") && Exists(key)) {
    file = key;
    asset = LoadImage(*this, file, problem);
  } else if (Exists(key + ".asset.json")) {
    file = key + ".asset.json";
    asset = LoadDataAsset(file, problem);
  } else if (Exists(key + ".atlas.json")) {
    file = key + ".atlas.json";
    asset = LoadAtlas(*this, file, problem);
  } else if (Exists(key + ".png")) {
    file = key + ".png";
    asset = LoadImage(*this, file, problem);
  } else {
    for (auto& [extension, loader] : Loaders().entries()) {
      // The first file that exists settles it; if its loader fails, the remaining extensions are
      // not tried.
      if (Exists(key + extension)) {
        file = key + extension;
        asset = loader.value(*this, file, problem);
        break;
      }
    }
  }
  // The file name is set even when its loader failed. That separates "no asset" from a load that
  // has already written its own problem, which must not be overwritten.
  found = !file.empty();
  if (!found) {
    *problem = "no asset at '" + key + "'";
    return nullptr;
  }
  // A failure is not cached, so the next request tries again.
  if (!asset) return nullptr;
  asset->path_ = key;
  // Without a queue the picture is left to decode on first use.
  if (auto* image = dynamic_cast<Image*>(asset.get()); image && decodeQueue_) image->DecodeIn(*decodeQueue_);
  Asset* raw = asset.get();
  assets_[key] = std::move(asset);
  // Keyed by file, not by asset path, because FileArrived is told the file: "audio/bgm" is noted
  // under "audio/bgm.ogg". The pointer stays good because nothing removes entries from assets_
  // while the store lives.
  if (Later(file)) standIns_[file] = raw;
  return raw;
}

}  // namespace engine

#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/JsonFwd.h"
#include "engine/core/ThreadStarter.h"
#include "engine/scene/Asset.h"

namespace engine {

class DecodeQueue;
class Image;

// A parsed object template (*.template.json) or scene (*.scene.json).
struct ObjectFile {
  std::string file;  // path relative to the asset root, for messages
  // Held by pointer so the many includers of this header do without the
  // JSON library; never null.
  std::shared_ptr<const engine::Json> data;
};

// What reading one asset file gave: its bytes, or why there are none.
struct FileRead {
  enum class Status { Read, Missing, Unreadable, NotAFile, TooLarge };
  Status status = Status::Missing;
  std::string bytes;    // the whole file when read
  std::string problem;  // otherwise "file: what is wrong", naming the file

  explicit operator bool() const { return status == Status::Read; }
  bool missing() const { return status == Status::Missing; }
};

// The asset folder: text resources, templates, scenes and assets by path.
// Tests add files in memory, which take precedence over the folder.
class ResourceStore : public AssetSource {
 public:
  // No asset file is larger than this; a bigger one is damaged or not ours.
  static constexpr size_t kMaxFileSize = size_t(256) << 20;
  // No JSON asset nests its lists and records deeper than this (the deepest
  // shipped template: 23). The loaders walk the nesting recursively, so a
  // deeper file is refused before it is parsed, not left to run the stack out.
  static constexpr size_t kMaxJsonDepth = 256;

  explicit ResourceStore(std::string root = "");
  ~ResourceStore();

  const std::string& root() const { return root_; }
  void AddFile(std::string relativePath, std::string content);

  // Every read of an asset file goes through here: missing, unreadable,
  // not a regular file and too large are told apart, each naming the file.
  FileRead Read(std::string_view relativePath) const;
  // A file or something else at that path (a directory where a file should
  // be counts, so that its loader says what is wrong with it).
  bool Exists(std::string_view relativePath) const;
  // Every file whose path ends with the suffix, sorted by path.
  std::vector<std::string> ListFiles(std::string_view suffix) const;

  // "Data/surnames" reads Data/surnames.txt.
  FileRead LoadText(std::string_view path) const;

  // An object template by its name (the file's stem, unique across the
  // assets); nullptr after writing the problem into *problem.
  const ObjectFile* FindTemplate(std::string_view name, std::string* problem);
  const ObjectFile* FindScene(std::string_view name, std::string* problem);

  // An asset by path without extension ("perks/Kindness", "Sprites/portraits",
  // "audio/bgm"), or a picture by its file name ("Sprites/portraits.png"),
  // loaded on first use and kept for the whole run.
  Asset* LoadAsset(std::string_view path, std::string* problem) override;
  template <class T>
  T* Load(std::string_view path, std::string* problem = nullptr) {
    std::string local;
    Asset* asset = LoadAsset(path, problem ? problem : &local);
    T* typed = dynamic_cast<T*>(asset);
    if (asset && !typed && problem) *problem = "'" + std::string(path) + "' is a " + std::string(asset->TypeName());
    return typed;
  }

  // Other kinds of asset files ("audio" registers ".ogg" and ".wav"), tried
  // in the order of their extensions; one extension has one loader (a second
  // is a clash: Registries::Clashes). The loader gets the store, the asset
  // path and the file's path relative to the root.
  using Loader = std::function<std::unique_ptr<Asset>(ResourceStore&, const std::string& file, std::string* problem)>;
  static bool RegisterLoader(std::string extension, Loader loader, const char* file = __builtin_FILE(),
                             int line = __builtin_LINE());

  // Where the threads come from on which every picture loaded from now on
  // is decoded ahead of its first use, one after another in the order they
  // were loaded (a DecodeQueue); empty: none, each decodes on first use.
  void SetDecodeAhead(ThreadStarter startThread);
  // The pictures the first frame shows, decoded now, each on a thread of
  // its own, ahead of the queue; and the queue started, for the rest, once
  // that frame is shown.
  void DecodeFirst(Image* image);
  void StartDecodingTheRest();

  // Files that come after the start. A folder whose files are not all there
  // when the game starts (the browser's: it downloads what the title needs
  // first and the rest beside play) lists those still on their way in
  // kLaterList at its root, a picture with the size its atlas is checked
  // against:
  //   {"files": [{"file": "Sprites/portraits.png", "width": 2048, "height": 1024},
  //              {"file": "audio/bgm.ogg"}]}
  // A file listed counts as there; the asset loaded from it before it
  // arrives stands in for it (Asset::TakeLateFile: a transparent picture, a
  // clip that waits silently). Without the list every file is there.
  static constexpr std::string_view kLaterList = "later.json";
  struct LaterFile {
    int width = 0, height = 0;  // of a picture
  };
  const LaterFile* Later(std::string_view file) const;
  // The file is in the folder now, and the asset standing in for it takes
  // it. False when it cannot (unreadable, damaged, not the size listed):
  // the problem is logged as an error naming the file, and the stand-in
  // stays for the rest of the run.
  bool FileArrived(std::string_view file);
  // The file will not come this run (its download failed): logged as an
  // error naming the file and why, and the game goes on with its stand-in.
  void FileFailed(std::string_view file, std::string_view why);

  // Absolute path of a file in the folder (for messages).
  std::string FullPath(std::string_view relativePath) const;

 private:
  const ObjectFile* ParseObjectFile(const std::string& file, std::string* problem);
  std::unique_ptr<Asset> LoadDataAsset(const std::string& file, std::string* problem);
  void IndexTemplates();

  std::string root_;
  std::map<std::string, std::string, std::less<>> memory_;
  std::unordered_map<std::string, std::unique_ptr<Asset>> assets_;
  std::unordered_map<std::string, std::unique_ptr<ObjectFile>> objectFiles_;
  std::optional<std::unordered_map<std::string, std::string>> templateIndex_;
  std::vector<std::string> templateIndexProblems_;
  // The list of later files, read on first use; what it still names.
  mutable std::optional<std::unordered_map<std::string, LaterFile>> later_;
  // The stand-ins made for later files, by file.
  std::unordered_map<std::string, Asset*> standIns_;
  // Last, so they go first: it waits for the decoding under way.
  std::unique_ptr<DecodeQueue> decodeQueue_;
  ThreadStarter decodeThreads_;
};

}  // namespace engine

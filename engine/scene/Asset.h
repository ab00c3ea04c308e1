#pragma once

#include <string>
#include <string_view>

namespace engine {

class FieldVisitor;

// Something loaded from the asset folder by path (without extension) and
// kept by the resource store for the whole run.
class Asset {
 public:
  virtual ~Asset() = default;
  virtual std::string_view TypeName() const = 0;
  const std::string& path() const { return path_; }
  // An asset made before its file was there (ResourceStore::ExpectLater:
  // the browser downloads what the title needs first and the rest beside
  // play) stands in for it until then, and takes the file's bytes here when
  // they arrive. False with the problem, which names the file, when they
  // cannot be used: the stand-in stays. Assets that cannot wait for their
  // file refuse.
  virtual bool TakeLateFile(std::string bytes, const std::string& file, std::string* problem);

 private:
  friend class ResourceStore;
  std::string path_;
};

// Where a loader gets the assets its fields name: the resource store, which
// lives a layer above the objects and fields that refer to assets.
class AssetSource {
 public:
  virtual ~AssetSource() = default;
  // The asset at `path` (without extension), loaded on first use; nullptr
  // after writing the problem into *problem.
  virtual Asset* LoadAsset(std::string_view path, std::string* problem) = 0;
};

// An editor-authored record file (*.asset.json: {"type", "fields"}); its
// class declares its fields like a component does.
class DataAsset : public Asset {
 public:
  virtual void DeclareFields(FieldVisitor& visitor);
};

}  // namespace engine

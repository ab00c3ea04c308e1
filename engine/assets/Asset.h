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

 private:
  friend class ResourceStore;
  std::string path_;
};

// An editor-authored record file (*.asset.json: {"type", "fields"}); its
// class declares its fields like a component does.
class DataAsset : public Asset {
 public:
  virtual void DeclareFields(FieldVisitor& visitor);
};

}  // namespace engine

#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Asset;
class AssetSource;
class SceneObject;

// Where a loader is and what went wrong so far. Every problem is kept as
// "file: object path: field: problem"; nothing is made from a file with errors.
class LoadContext {
 public:
  LoadContext(AssetSource* store, std::vector<std::string>* errors) : store_(store), errors_(errors) {}

  std::string file;
  std::string objectPath;

  void PushField(std::string_view name) { fieldPath_.emplace_back(name); }
  void PopField() { fieldPath_.pop_back(); }
  std::string FieldPath() const;

  void Error(std::string_view problem);
  // A problem that already says where it is (a file that cannot be read).
  void Raw(std::string problem) {
    if (errors_) errors_->push_back(std::move(problem));
  }
  size_t ErrorCount() const { return errors_ ? errors_->size() : 0; }
  const std::vector<std::string>* errors() const { return errors_; }

  // References by path are resolved once every object of the batch exists.
  // The resolver turns a path into an object of the batch being built.
  std::function<SceneObject*(std::string_view path)> resolvePath;
  void Defer(std::function<void()> step) { deferred_.push_back(std::move(step)); }
  void RunDeferred();
  // Each file is its own scope: a nested template sets the outer file's
  // pending steps aside while it resolves its own.
  std::vector<std::function<void()>> TakeDeferred() { return std::move(deferred_); }
  void RestoreDeferred(std::vector<std::function<void()>> steps) { deferred_ = std::move(steps); }

  // The asset at a path, loaded on first use; nullptr after reporting why.
  Asset* LoadAsset(std::string_view path);

 private:
  AssetSource* store_;
  std::vector<std::string>* errors_;
  std::vector<std::string> fieldPath_;
  std::vector<std::function<void()>> deferred_;
};

}  // namespace engine

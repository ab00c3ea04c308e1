#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The per-user data directory: $XDG_DATA_HOME/matchmaker (by default
// ~/.local/share/matchmaker), or the runner's --data-dir.
class Storage {
 public:
  explicit Storage(std::string dataDir);

  // Empty when there is no home folder to put it in (no absolute HOME and
  // none in the password database).
  static std::string DefaultDataDir(std::string_view appName = "matchmaker");
  // The running engine's storage; NoEngineError when no engine runs.
  static Storage& Current();

  const std::string& dataDir() const { return dataDir_; }
  // A file name joined to the data directory.
  std::string Path(std::string_view fileName) const;

  bool Exists(const std::string& path) const;

  // What a path holds. A link is followed; one that leads nowhere or round
  // in a loop is told apart, so a caller can name what is in the way. A
  // path that cannot be looked at counts as a file, whose read then fails
  // with the reason.
  enum class Entry { Missing, File, Directory, Fifo, DanglingLink, LinkLoop, Other };
  Entry Inspect(const std::string& path) const;
  // "a directory", "a FIFO", "a link to nothing", ... for messages.
  static const char* EntryText(Entry entry);
  // The whole file, or nothing with the reason in *error.
  std::optional<std::string> Read(const std::string& path, std::string* error);
  // Creates the directory when missing, writes a temporary file beside the
  // target, flushes it to disk and renames it over the target, so a failure
  // at any step leaves the previous file as it was.
  bool WriteAtomic(const std::string& path, std::string_view bytes, std::string* error);
  bool Delete(const std::string& path, std::string* error);
  bool Rename(const std::string& from, const std::string& to, std::string* error);

  // Called after every change to the player's files (a write, a delete, a
  // rename), so a platform that keeps them in memory (the browser) can
  // write them out at once. One for the program.
  static void SetChangeHook(std::function<void()> hook);

  // Tests make one step of the next reads or writes fail.
  enum class Step { CreateDirectory, Open, Write, Flush, Rename, Read };
  void FailNext(Step step, int times = 1);
  void ClearFaults();

 private:
  bool Faulted(Step step);
  static void Changed();

  std::string dataDir_;
  std::optional<Step> faultStep_;
  int faultCount_ = 0;
};

}  // namespace engine

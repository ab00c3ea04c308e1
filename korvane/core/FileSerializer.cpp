#include "korvane/core/FileSerializer.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <system_error>

#include <fmt/format.h>

#include "engine/core/ClassState.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/PlayerNotices.h"
#include "engine/storage/Storage.h"
#include "korvane/core/ConsoleDebugger.h"

namespace Korvane {

namespace {

// The files that loads of this run left alone, by file name.
struct KeptFiles {
  std::set<std::string> names;
};

// What this run last handed to the disk for each file, and the stamp the
// file had when that landed: a save of the same bytes to a file that still
// has that stamp is not written again (the profile is saved at every quit,
// and most of its files rarely change), while a file another writer
// replaced since is.
struct WrittenFile {
  std::string bytes;
  std::optional<engine::FileStamp> stamp;
  int inFlight = 0;     // writes handed over and not yet reported
  uint64_t serial = 0;  // of the last write handed over
  bool failed = false;  // the last write reported did not land
};
struct WrittenFiles {
  std::map<std::string, WrittenFile> files;
};

// Whose change a FileChange is, to tell them how it went.
struct ChangeOwner {
  std::string fileName;  // empty for a folder sync
  uint64_t serial = 0;
  std::function<void(bool)> done;
};

// The changes of the Batch open on the main thread.
struct OpenBatch {
  int depth = 0;
  std::vector<engine::FileChange> changes;
  std::vector<ChangeOwner> owners;
};

void Report(const std::vector<ChangeOwner>& owners, const std::vector<engine::FileChangeResult>& results) {
  std::map<std::string, WrittenFile>& written = engine::ClassState<WrittenFiles>().files;
  for (size_t i = 0; i < results.size() && i < owners.size(); ++i) {
    const engine::FileChangeResult& result = results[i];
    const ChangeOwner& owner = owners[i];
    if (owner.fileName.empty()) continue;
    const bool skipped = !result.done && result.error.rfind("not done", 0) == 0;
    if (result.kind == engine::FileChange::Kind::Write) {
      WrittenFile& entry = written[owner.fileName];
      entry.inFlight = std::max(0, entry.inFlight - 1);
      entry.failed = !result.done;
      if (result.done) {
        if (owner.serial == entry.serial) entry.stamp = result.stamp;
        ConsoleDebugger::LogFormat("{0} saved.", owner.fileName);
      } else {
        // Whatever is on disk now, the next save writes it again.
        entry.bytes.clear();
        entry.stamp.reset();
        if (engine::Storage::Current().heldElsewhere()) {
          // Found by this first write: the folder was made by another run
          // after this one started.
          engine::Log::Warning(fmt::format("{0} not saved: {1}.", owner.fileName, result.error));
          engine::PlayerNotices::Post({engine::PlayerNotice::Kind::FolderInUse, ""});
        } else {
          if (!skipped)
            engine::Log::Error(fmt::format("Cannot save {0}: {1}; the file on disk is left as it was.", owner.fileName,
                                           result.error));
          engine::PlayerNotices::Post({engine::PlayerNotice::Kind::FileNotSaved, owner.fileName});
        }
      }
    } else if (result.kind == engine::FileChange::Kind::Delete) {
      if (result.done) {
        written.erase(owner.fileName);
        ConsoleDebugger::LogFormat("{0} deleted.", owner.fileName);
      } else if (!skipped) {
        engine::Log::Error(fmt::format("Cannot delete {0}: {1}", owner.fileName, result.error));
      }
    }
    if (owner.done) owner.done(result.done);
  }
}

// Hands changes to the storage now, or to the open batch.
void Hand(engine::FileChange change, ChangeOwner owner) {
  OpenBatch& open = engine::ClassState<OpenBatch>();
  if (open.depth > 0) {
    open.changes.push_back(std::move(change));
    open.owners.push_back(std::move(owner));
    return;
  }
  std::vector<ChangeOwner> owners{std::move(owner)};
  std::vector<engine::FileChange> changes;
  changes.push_back(std::move(change));
  engine::Storage::Current().Submit(std::move(changes), [owners = std::move(owners)](const auto& results) {
    Report(owners, results);
  });
}

}  // namespace

bool FileSerializer::AnySaveFailed() {
  for (const auto& [name, entry] : engine::ClassState<WrittenFiles>().files)
    if (entry.failed) return true;
  return false;
}

bool FileSerializer::IsKept(const std::string& fileName) {
  return engine::ClassState<KeptFiles>().names.count(fileName) > 0;
}

void FileSerializer::Keep(const std::string& fileName, const char* verb, const std::string& problem,
                          engine::PlayerNotice::Why why, bool warning) {
  engine::ClassState<KeptFiles>().names.insert(fileName);
  std::string line = fmt::format("{0} {1}: {2}. It is left as it is and will not be saved over while the game runs; "
                                 "starting with a fresh {1}.",
                                 verb, fileName, problem);
  if (warning)
    engine::Log::Warning(line);
  else
    engine::Log::Error(line);
  engine::PlayerNotices::Post({engine::PlayerNotice::Kind::FileLeftAlone, fileName, why});
}

bool FileSerializer::SaveBytes(const std::string& fileName, std::string bytes, std::function<void(bool)> done) {
  if (IsKept(fileName)) {
    // The load already said why, once; this run's data is simply not kept.
    ConsoleDebugger::LogWarningFormat("{0} not saved: the file found at start is left as it is.", fileName);
    return false;
  }
  if (bytes.size() > ProfileFileFormat::kMaxFileSize) {
    // Writing it would make a file that no load accepts.
    engine::Log::Error(fmt::format("Cannot save {0}: it would be {1} bytes, more than the {2} a profile file may hold; "
                                   "the file on disk is left as it was.",
                                   fileName, bytes.size(), ProfileFileFormat::kMaxFileSize));
    engine::PlayerNotices::Post({engine::PlayerNotice::Kind::FileNotSaved, fileName});
    return false;
  }
  engine::Storage& storage = engine::Storage::Current();
  if (storage.heldElsewhere()) {
    // Told once at start: the other run's files stay as that run wrote them.
    ConsoleDebugger::LogWarningFormat("{0} not saved: another run of the game holds the data folder.", fileName);
    return false;
  }
  const std::string path = storage.Path(fileName);
  WrittenFile& entry = engine::ClassState<WrittenFiles>().files[fileName];
  if (entry.bytes == bytes && (entry.inFlight > 0 || (entry.stamp && storage.Stamp(path) == entry.stamp))) {
    if (done) done(true);
    return true;
  }
  entry.bytes = bytes;
  entry.stamp.reset();
  entry.inFlight += 1;
  entry.serial += 1;
  // Told at once when the storage writes at once, outside a batch.
  auto outcome = std::make_shared<std::optional<bool>>();
  auto told = [outcome, done = std::move(done)](bool written) {
    *outcome = written;
    if (done) done(written);
  };
  Hand({engine::FileChange::Kind::Write, path, std::move(bytes)}, {fileName, entry.serial, std::move(told)});
  return outcome->value_or(true);
}

FileSerializer::Batch::Batch() { engine::ClassState<OpenBatch>().depth += 1; }

FileSerializer::Batch::~Batch() {
  OpenBatch& open = engine::ClassState<OpenBatch>();
  if (--open.depth > 0) return;
  std::vector<engine::FileChange> changes = std::move(open.changes);
  std::vector<ChangeOwner> owners = std::move(open.owners);
  open.changes.clear();
  open.owners.clear();
  if (changes.empty()) return;
  try {
    engine::Storage::Current().Submit(std::move(changes), [owners = std::move(owners)](const auto& results) {
      Report(owners, results);
    });
  } catch (const std::exception& e) {
    // A destructor must not throw; what could not be handed over is lost.
    engine::Log::Error(std::string("Cannot save: ") + e.what());
  }
}

void FileSerializer::Batch::SyncFolder() {
  if (engine::ClassState<OpenBatch>().depth == 0) return;
  Hand({engine::FileChange::Kind::SyncFolder, "", ""}, {});
}

FileSerializer::LoadOutcome FileSerializer::ReadBytes(const std::string& fileName, std::string& bytes) {
  engine::Storage& storage = engine::Storage::Current();
  // A read sees what this run saved before it.
  if (storage.busy()) storage.Finish();
  std::string path = storage.Path(fileName);
  switch (engine::Storage::Entry entry = storage.Inspect(path)) {
    case engine::Storage::Entry::Missing:
      ConsoleDebugger::LogWarningFormat("No file {0} found.", fileName);
      return LoadOutcome::Missing;
    case engine::Storage::Entry::File:
      break;
    default:
      Keep(fileName, "Cannot load", fmt::format("{} is {}, not a file", path, engine::Storage::EntryText(entry)),
           engine::PlayerNotice::Why::SomethingInItsPlace, true);
      return LoadOutcome::Kept;
  }
  // Checked before reading so that a huge file is never pulled into memory.
  std::error_code ec;
  auto size = std::filesystem::file_size(path, ec);
  if (ec) {
    // A path too long to look at is met here first (nothing could tell
    // what was there), and so is a folder that may not be looked into.
    Keep(fileName, "Cannot read", fmt::format("its size cannot be read: {}", ec.message()),
         ec == std::errc::filename_too_long ? engine::PlayerNotice::Why::PathTooLong
                                            : engine::PlayerNotice::Why::CannotOpen);
    return LoadOutcome::Kept;
  }
  if (size > ProfileFileFormat::kMaxFileSize) {
    Quarantine(fileName, fmt::format("it is {} bytes, more than the {} a profile file may hold", size,
                                     ProfileFileFormat::kMaxFileSize));
    return LoadOutcome::Damaged;
  }
  std::string error;
  auto read = storage.Read(path, &error);
  if (!read) {
    Keep(fileName, "Cannot read", error, engine::PlayerNotice::Why::CannotOpen);
    return LoadOutcome::Kept;
  }
  bytes = std::move(*read);
  return LoadOutcome::Loaded;
}

std::string FileSerializer::QuarantineName(const std::string& fileName) {
  engine::DateTime now = engine::Clock::Now();
  std::string base = fmt::format("{}.corrupt-{:04}{:02}{:02}-{:02}{:02}{:02}", fileName, now.year, now.month, now.day,
                                 now.hour, now.minute, now.second);
  engine::Storage& storage = engine::Storage::Current();
  std::string name = base;
  std::error_code ec;
  // The plain name is tried first, so the first suffix is 2: a second dailyLogin.dat moved at
  // 2025-03-04 09:30:00 becomes dailyLogin.dat.corrupt-20250304-093000-2. On an error exists
  // returns false, which ends the loop with the current name.
  for (int n = 2; std::filesystem::exists(storage.Path(name), ec); ++n) name = fmt::format("{}-{}", base, n);
  return name;
}

void FileSerializer::Quarantine(const std::string& fileName, const std::string& problem) {
  engine::Storage& storage = engine::Storage::Current();
  std::string aside = QuarantineName(fileName);
  std::string error;
  if (storage.heldElsewhere()) {
    // The other run may well read it; it is that run's to move.
    engine::Log::Error(fmt::format("Cannot load {0}: {1}. Another run of the game holds the data folder, so the file "
                                   "is left where it is; starting with a fresh {0}.",
                                   fileName, problem));
  } else if (storage.Rename(storage.Path(fileName), storage.Path(aside), &error)) {
    engine::Log::Error(fmt::format("Cannot load {0}: {1}. The file is kept as {2}; starting with a fresh {0}.",
                                   fileName, problem, aside));
  } else {
    engine::Log::Error(fmt::format("Cannot load {0}: {1}. It could not be moved aside ({2}); starting with a fresh "
                                   "{0}, and the next save will replace the unreadable file.",
                                   fileName, problem, error));
  }
  engine::PlayerNotices::Post({engine::PlayerNotice::Kind::FileNotRead, fileName});
}

void FileSerializer::DeleteFile(const std::string& fileName) {
  if (IsKept(fileName)) {
    ConsoleDebugger::LogWarningFormat("{0} not deleted: the file found at start is left as it is.", fileName);
    return;
  }
  engine::Storage& storage = engine::Storage::Current();
  if (storage.heldElsewhere()) return;
  std::string path = storage.Path(fileName);
  const auto written = engine::ClassState<WrittenFiles>().files.find(fileName);
  const bool beingWritten = written != engine::ClassState<WrittenFiles>().files.end() && written->second.inFlight > 0;
  if (!beingWritten && !storage.Exists(path)) {
    ConsoleDebugger::LogWarningFormat("No {0} found.", fileName);
    return;
  }
  Hand({engine::FileChange::Kind::Delete, path, ""}, {fileName, 0, {}});
}

}  // namespace Korvane

#include "korvane/core/FileSerializer.h"

#include <filesystem>
#include <map>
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

// What this run last wrote to each file: a save of the same bytes to a file
// still there is not written again (the profile is saved after every day
// action, and most of its files rarely change).
struct WrittenFiles {
  std::map<std::string, std::string> bytes;
};

}  // namespace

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

bool FileSerializer::SaveBytes(const std::string& fileName, const std::string& bytes) {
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
  std::map<std::string, std::string>& written = engine::ClassState<WrittenFiles>().bytes;
  if (auto last = written.find(fileName);
      last != written.end() && last->second == bytes && storage.Inspect(storage.Path(fileName)) == engine::Storage::Entry::File)
    return true;
  written.erase(fileName);
  std::string error;
  if (!storage.WriteAtomic(storage.Path(fileName), bytes, &error)) {
    engine::Log::Error(fmt::format("Cannot save {0}: {1}; the file on disk is left as it was.", fileName, error));
    engine::PlayerNotices::Post({engine::PlayerNotice::Kind::FileNotSaved, fileName});
    return false;
  }
  written[fileName] = bytes;
  ConsoleDebugger::LogFormat("{0} saved.", fileName);
  return true;
}

FileSerializer::LoadOutcome FileSerializer::ReadBytes(const std::string& fileName, std::string& bytes) {
  engine::Storage& storage = engine::Storage::Current();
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
  for (int n = 2; std::filesystem::exists(storage.Path(name), ec); ++n) name = fmt::format("{}-{}", base, n);
  return name;
}

void FileSerializer::Quarantine(const std::string& fileName, const std::string& problem) {
  engine::Storage& storage = engine::Storage::Current();
  std::string aside = QuarantineName(fileName);
  std::string error;
  if (storage.Rename(storage.Path(fileName), storage.Path(aside), &error)) {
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
  std::string path = storage.Path(fileName);
  if (!storage.Exists(path)) {
    ConsoleDebugger::LogWarningFormat("No {0} found.", fileName);
    return;
  }
  std::string error;
  if (!storage.Delete(path, &error)) {
    engine::Log::Error(fmt::format("Cannot delete {0}: {1}", fileName, error));
    return;
  }
  ConsoleDebugger::LogFormat("{0} deleted.", fileName);
}

}  // namespace Korvane

#include "korvane/core/FileSerializer.h"

#include <filesystem>
#include <system_error>

#include <fmt/format.h>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/storage/Storage.h"
#include "korvane/core/ConsoleDebugger.h"

namespace Korvane {

bool FileSerializer::SaveBytes(const std::string& fileName, const std::string& bytes) {
  if (bytes.size() > ProfileFileFormat::kMaxFileSize) {
    // Writing it would make a file that no load accepts.
    engine::Log::Error(fmt::format("Cannot save {0}: it would be {1} bytes, more than the {2} a profile file may hold; "
                                   "the file on disk is left as it was.",
                                   fileName, bytes.size(), ProfileFileFormat::kMaxFileSize));
    return false;
  }
  engine::Storage& storage = engine::Storage::Current();
  std::string error;
  if (!storage.WriteAtomic(storage.Path(fileName), bytes, &error)) {
    engine::Log::Error(fmt::format("Cannot save {0}: {1}; the file on disk is left as it was.", fileName, error));
    return false;
  }
  ConsoleDebugger::LogFormat("{0} saved.", fileName);
  return true;
}

FileSerializer::LoadOutcome FileSerializer::ReadBytes(const std::string& fileName, std::string& bytes) {
  engine::Storage& storage = engine::Storage::Current();
  std::string path = storage.Path(fileName);
  if (!storage.Exists(path)) {
    ConsoleDebugger::LogWarningFormat("No file {0} found.", fileName);
    return LoadOutcome::Missing;
  }
  // Checked before reading so that a huge file is never pulled into memory.
  std::error_code ec;
  auto size = std::filesystem::file_size(path, ec);
  if (ec) {
    Quarantine(fileName, fmt::format("its size cannot be read: {}", ec.message()));
    return LoadOutcome::Damaged;
  }
  if (size > ProfileFileFormat::kMaxFileSize) {
    Quarantine(fileName, fmt::format("it is {} bytes, more than the {} a profile file may hold", size,
                                     ProfileFileFormat::kMaxFileSize));
    return LoadOutcome::Damaged;
  }
  std::string error;
  auto read = storage.Read(path, &error);
  if (!read) {
    Quarantine(fileName, error);
    return LoadOutcome::Damaged;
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
}

void FileSerializer::DeleteFile(const std::string& fileName) {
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

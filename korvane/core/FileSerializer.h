#pragma once

#include <functional>
#include <string>
#include <utility>

#include "engine/core/PlayerNotices.h"
#include "korvane/core/ProfileFileFormat.h"

namespace Korvane {

// Saves, loads and deletes the profile's object graphs as files in the
// per-user data directory (engine::Storage), in the typed format of
// ProfileFileFormat.
//
// A save replaces the file atomically: the new bytes go to a temporary file
// beside it, are flushed, and only then renamed over the old one, so a crash
// or a full disk mid-save leaves the previous file as it was. Saves and
// deletes go to the storage (engine::Storage::Submit) in the order made,
// each on its own, or together inside a Batch; where the storage has a
// writer thread they are written there, and what failed is told on the main
// thread once it is known. A save of the bytes this run last wrote to a file
// that is still the one it wrote (the same stamp on disk) is not written
// again.
//
// A file that exists but is damaged (cut short, a wrong checksum, another
// type) is never overwritten: it is moved aside to
// "<name>.corrupt-<local time>", the host log says which file and what was
// wrong with it, and the caller starts from a fresh graph. A file that may
// be perfectly good is not moved: one written by a newer version of its
// type, one that cannot be read (no permission, an I/O error), or something
// other than a file at its path (a directory, a FIFO, a broken link). It is
// kept as it is, the caller starts fresh, and neither a save nor a delete
// touches that file for the rest of the run.
class FileSerializer {
 public:
  // False, with an error in the host log, when the file could not be
  // written; false, with a note through the logging facade, for a file kept
  // at load.
  //
  // `done`, when given, hears on the main thread whether the file now holds
  // the data (written, or already there): at once without a writer thread
  // or a batch, later otherwise. The result says whether the save was taken
  // (written, already there, or handed to the disk).
  template <class T>
  static bool SaveDataToFile(const T& data, const std::string& fileName, std::function<void(bool)> done = {}) {
    return SaveBytes(fileName, ProfileFileFormat::Encode(data), std::move(done));
  }

  // Saves and deletes that belong together: while a Batch lives, those made
  // on the main thread join it, and they go to the disk together when the
  // outermost Batch ends, in the order made. The first that fails stops the
  // rest (each told as not saved), so a later change never lands without an
  // earlier one: deleting a finished game's save after the records that
  // count it, say. The folder is synced once at the end.
  class Batch {
   public:
    Batch();
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;
    // What the changes so far did to the folder is made durable before any
    // change after it lands.
    static void SyncFolder();
  };

  // What a load found.
  enum class LoadOutcome {
    Loaded,   // the file held a good graph of the type
    Missing,  // there was no file
    Damaged,  // the file was damaged; it has been moved aside
    Kept,     // the file may be good but cannot be used by this run; it is left alone
  };

  // Replaces `data` with the graph in the file, or with a new T when there is
  // no usable file.
  template <class T>
  static LoadOutcome LoadFile(const std::string& fileName, T& data) {
    std::string bytes;
    if (LoadOutcome read = ReadBytes(fileName, bytes); read != LoadOutcome::Loaded) {
      data = T();
      return read;
    }
    T loaded;
    std::string problem;
    switch (ProfileFileFormat::Decode(bytes, loaded, problem)) {
      case ProfileFileFormat::Verdict::Good:
        data = std::move(loaded);
        return LoadOutcome::Loaded;
      case ProfileFileFormat::Verdict::Newer:
        Keep(fileName, "Cannot load", problem, engine::PlayerNotice::Why::NewerVersion);
        data = T();
        return LoadOutcome::Kept;
      case ProfileFileFormat::Verdict::Damaged:
        break;
    }
    Quarantine(fileName, problem);
    data = T();
    return LoadOutcome::Damaged;
  }

  // As LoadFile; true when the file was read.
  template <class T>
  static bool LoadFileToData(const std::string& fileName, T& data) {
    return LoadFile(fileName, data) == LoadOutcome::Loaded;
  }

  // Removes the file, durably (the folder is synced after it).
  static void DeleteFile(const std::string& fileName);

  // Moves a file that cannot be used aside, with an error naming it and the
  // problem. For callers that find a file unusable after it decoded (a saved
  // game whose records no longer fit the game's data, say).
  static void Quarantine(const std::string& fileName, const std::string& problem);

  // Whether a load of this run kept the file, so that nothing may replace it.
  static bool IsKept(const std::string& fileName);

  // Whether the last save this run made of some file failed, so that what it
  // held is still to be written.
  static bool AnySaveFailed();

 private:
  // The name a damaged file is moved to: "<fileName>.corrupt-YYYYMMDD-HHMMSS"
  // in local time, with "-2", "-3", ... when that is already taken.
  static std::string QuarantineName(const std::string& fileName);
  static bool SaveBytes(const std::string& fileName, std::string bytes, std::function<void(bool)> done);
  // Loaded with the file's bytes; Missing, Damaged or Kept otherwise, the
  // file already moved aside or kept and the message given.
  static LoadOutcome ReadBytes(const std::string& fileName, std::string& bytes);
  // Marks the file as kept for this run, with one line in the host log:
  // "<verb> <fileName>: <problem>. It is left as it is ...", an error, or a
  // warning when `warning` is set; the player hears that this part of their
  // progress is not kept, and `why`.
  static void Keep(const std::string& fileName, const char* verb, const std::string& problem,
                   engine::PlayerNotice::Why why, bool warning = false);
};

}  // namespace Korvane

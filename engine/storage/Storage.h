#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/ThreadStarter.h"

namespace engine {

// Who wrote a file last, as the file system tells it: a file replaced by
// anyone else since (another run, a restored backup) no longer matches.
struct FileStamp {
  uint64_t device = 0;
  uint64_t inode = 0;
  uint64_t size = 0;
  int64_t modifiedNs = 0;
  bool operator==(const FileStamp&) const = default;
};

// One change to the player's files, in a batch of changes that land in order
// (Storage::Submit).
struct FileChange {
  enum class Kind {
    Write,       // `bytes` replace the file at `path` atomically
    Delete,      // the file at `path` goes; none there counts as done
    SyncFolder,  // what the changes before did to the folder is made durable
  };
  Kind kind = Kind::Write;
  std::string path;
  std::string bytes;
};

// What became of one change of a batch.
struct FileChangeResult {
  FileChange::Kind kind = FileChange::Kind::Write;
  std::string path;
  bool done = false;
  std::string error;  // why not, when not done
  FileStamp stamp;    // of the file written, for a write that was done
};

// The per-user data directory: $XDG_DATA_HOME/matchmaker (by default
// ~/.local/share/matchmaker), or the runner's --data-dir.
//
// The player's files are changed in batches (Submit): every change lands in
// the order given, and the first that fails stops the rest of its batch, so
// a change that only makes sense after another (deleting a finished game's
// save once the records hold it) never happens without it. Where a writer
// has been given (SetWriter: a thread beside the main one) batches are
// written there, one after another; otherwise at once, inside Submit.
class Storage {
 public:
  explicit Storage(std::string dataDir);
  // Waits for every batch in flight.
  ~Storage();
  Storage(const Storage&) = delete;
  Storage& operator=(const Storage&) = delete;

  // Empty when there is no home folder to put it in (no absolute HOME and
  // none in the password database).
  static std::string DefaultDataDir(std::string_view appName = "matchmaker");
  // The running engine's storage; NoEngineError when no engine runs.
  static Storage& Current();

  const std::string& dataDir() const { return dataDir_; }
  // A file name joined to the data directory.
  std::string Path(std::string_view fileName) const;

  // Takes the data folder for this run: a lock on kLockFile that the system
  // drops when the process ends, however it ends. False when another live
  // run holds it: this run then changes nothing in the folder (every write,
  // delete and rename is refused) and heldElsewhere() says so. A folder
  // that cannot be locked for another reason is not held by anyone else:
  // the writes themselves then say what is wrong. A folder not there yet is
  // taken by the first write, which makes it (a run that saves nothing
  // makes nothing). Once held, files that runs which died mid-write left
  // behind (kTempMarker) are removed.
  bool Hold();
  bool heldElsewhere() const { return heldElsewhere_.load(); }
  static constexpr const char* kLockFile = ".lock";
  // In the name of a temporary file: "<file>.tmp-<process>-<n>".
  static constexpr const char* kTempMarker = ".tmp";

  bool Exists(const std::string& path) const;
  // The file's stamp now; nothing when there is no file to stamp.
  std::optional<FileStamp> Stamp(const std::string& path) const;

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
  // Creates the directory when missing, writes a temporary file of a name no
  // other write uses beside the target, flushes it to disk and renames it
  // over the target, so a failure at any step leaves the previous file as it
  // was. The folder is synced after the rename unless `syncFolder` is off
  // (a batch syncs it once at its end). At once, on the calling thread.
  bool WriteAtomic(const std::string& path, std::string_view bytes, std::string* error, bool syncFolder = true,
                   FileStamp* stamp = nullptr);
  bool Delete(const std::string& path, std::string* error);
  bool Rename(const std::string& from, const std::string& to, std::string* error);
  // Makes renames and deletes in the data folder durable.
  bool SyncFolder(std::string* error);

  // Hands a batch over; the folder is synced once after its last change. A
  // lone write of a file still waiting for the writer is replaced by a lone
  // newer write of it (both callers are told its result).
  // `done` gets every change's result, on the main thread: inside Submit
  // without a writer, otherwise from Deliver or Finish.
  using BatchDone = std::function<void(const std::vector<FileChangeResult>&)>;
  void Submit(std::vector<FileChange> changes, BatchDone done = {});
  // Batches go to this writer from now on; empty: written at once again
  // (after those in flight).
  void SetWriter(ThreadStarter writer);
  // Main thread: the results of the batches written since, to their callers.
  void Deliver();
  // Main thread: waits until every batch handed over is written, then
  // Deliver. The way out calls it, so nothing handed over is lost.
  void Finish();
  bool busy() const;

  // Called after every change to the player's files (a write, a delete, a
  // rename), so a platform that keeps them in memory (the browser) can
  // write them out at once. One for the program.
  static void SetChangeHook(std::function<void()> hook);
  // Such a platform's news of its own keeping, told as the desktop tells a
  // failed save (a warning, and a notice the player sees): it can keep
  // nothing after this run (`why`), or `keeper` did not keep a file it was
  // given, which is written again at the next save.
  static void ReportNothingKept(const std::string& why);
  static void ReportNotKept(const std::string& keeper, const std::string& file);

  // Tests make one step of the next reads or writes fail.
  enum class Step { CreateDirectory, Open, Write, Flush, Rename, Read };
  void FailNext(Step step, int times = 1);
  // Tests stop or break the storage at its Nth change to the disk from now
  // (1 is the next): writing a temporary file, a rename, a delete and a
  // folder sync count one each. StopAt is the run dying there: that change
  // and every later one never reach the disk, and the run is not told
  // (a write dies with its temporary file half written). FailFrom is a disk
  // that is full or read-only from there on: every change fails with the
  // system's error of that number (ENOSPC, EROFS).
  void StopAt(int change);
  void FailFrom(int change, int errorNumber);
  // Changes to the disk counted since the storage was made.
  int changesMade() const { return changes_.load(); }
  void ClearFaults();

 private:
  struct Batch {
    std::vector<FileChange> changes;
    BatchDone done;
    std::vector<FileChangeResult> results;
  };
  bool Faulted(Step step);
  // Counts a change to the disk; false when the injected stop or failure
  // takes it (`dead` says which: the run is gone, or the disk refused).
  bool Counted(bool& dead, std::string* error, const std::string& what);
  void Apply(Batch& batch);
  void WriterLoop();
  static void Changed();

  std::string dataDir_;
  int lockFd_ = -1;
  // Takes the lock on an existing folder; false when another run has it.
  bool Lock();
  std::atomic<bool> heldElsewhere_ = false;
  std::atomic<bool> holdOnFirstWrite_ = false;
  std::optional<Step> faultStep_;
  int faultCount_ = 0;
  std::atomic<int> changes_ = 0;
  int stopAt_ = 0;
  int failFrom_ = 0;
  int failErrno_ = 0;
  bool stopped_ = false;

  // Batches waiting for the writer and done ones waiting to be delivered;
  // the writer thread only touches these under mutex_.
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::shared_ptr<Batch>> queue_;
  std::vector<std::shared_ptr<Batch>> written_;
  bool writing_ = false;   // a batch is being written beside
  bool stopping_ = false;  // the writer is to end once the queue is empty
  ThreadStarter writer_;
  ThreadJoin writerDone_;
};

}  // namespace engine

/*
 * Reads, writes, renames and deletes the files of one data folder, replacing a file by renaming a
 * finished temporary one over it. Callers make direct calls or give a batch to Submit; with a
 * writer set, the batch passes from queue_ through WriterLoop and Apply to written_, and its
 * callback waits for Deliver or Finish. mutex_ guards these lists and writing_. A lock file keeps
 * two runs from changing the folder together, and disk changes pass counters that can simulate an
 * error or a run cut short.
 */
#include "engine/storage/Storage.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/PlayerNotices.h"
#include "engine/core/RunningEngine.h"

namespace fs = std::filesystem;

namespace engine {

namespace {
std::string ErrnoText() { return std::strerror(errno); }
std::function<void()>& ChangeHook() {
  // One hook for the whole process, shared by all Storage objects.
  static std::function<void()> hook;
  return hook;
}
}  // namespace

void Storage::SetChangeHook(std::function<void()> hook) { ChangeHook() = std::move(hook); }

void Storage::ReportNothingKept(const std::string& why) {
  Log::Warning(why + "; the game runs, but nothing is kept after this visit");
  PlayerNotices::Post({PlayerNotice::Kind::NothingKept, ""});
}

void Storage::ReportNotKept(const std::string& keeper, const std::string& file) {
  Log::Warning(keeper + " did not keep " + file + "; it is written again at the next save");
  PlayerNotices::Post({PlayerNotice::Kind::FileNotSaved, file});
}

void Storage::Changed() {
  // Runs on the thread that made the change, so with a writer set the hook can be called from the
  // writer's thread.
  if (ChangeHook()) ChangeHook()();
}

Storage::Storage(std::string dataDir) : dataDir_(std::move(dataDir)) {}

std::string Storage::DefaultDataDir(std::string_view appName) {
  // The XDG rules: a relative XDG_DATA_HOME is invalid and ignored.
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && *xdg == '/') return (fs::path(xdg) / std::string(appName)).string();
  std::string home;
  if (const char* h = std::getenv("HOME"); h && *h == '/') home = h;
  if (home.empty()) {
    // Without HOME the password database knows the home folder; never a
    // shared folder such as /tmp, where other users could read or plant
    // the player's files.
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir && entry->pw_dir[0] == '/')
      home = entry->pw_dir;
  }
  // An empty result tells the caller that no folder of the player's own was found.
  if (home.empty()) return {};
  return (fs::path(home) / ".local" / "share" / std::string(appName)).string();
}

Storage& Storage::Current() { return *RunningEngine::Get("the player's storage").storage; }

std::string Storage::Path(std::string_view fileName) const {
  return (fs::path(dataDir_) / std::string(fileName)).string();
}

bool Storage::Exists(const std::string& path) const {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

Storage::Entry Storage::Inspect(const std::string& path) const {
  std::error_code ec;
  fs::file_status own = fs::symlink_status(path, ec);
  // Tested before ec, because a missing path may set ec as well.
  if (own.type() == fs::file_type::not_found) return Entry::Missing;
  // Something is there but cannot even be looked at (a folder without
  // access): reading it is what says why.
  if (ec) return Entry::File;
  // This follows links, while the call above looked at the entry itself; a link to nothing shows
  // only by comparing the two.
  fs::file_status target = fs::status(path, ec);
  if (ec && ec.value() == ELOOP) return Entry::LinkLoop;
  switch (target.type()) {
    case fs::file_type::regular: return Entry::File;
    case fs::file_type::directory: return Entry::Directory;
    case fs::file_type::fifo: return Entry::Fifo;
    // An entry that is no link and yet is not found has vanished between the two calls.
    case fs::file_type::not_found: return own.type() == fs::file_type::symlink ? Entry::DanglingLink : Entry::Missing;
    default: return Entry::Other;
  }
}

const char* Storage::EntryText(Entry entry) {
  switch (entry) {
    case Entry::Missing: return "nothing";
    case Entry::File: return "a file";
    case Entry::Directory: return "a directory";
    case Entry::Fifo: return "a FIFO";
    case Entry::DanglingLink: return "a link to nothing";
    case Entry::LinkLoop: return "a link that loops";
    case Entry::Other: break;
  }
  return "neither a file nor a directory";
}

std::optional<std::string> Storage::Read(const std::string& path, std::string* error) {
  if (Faulted(Step::Read)) {
    if (error) *error = "cannot read " + path + ": injected failure";
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = "cannot open " + path + ": " + ErrnoText();
    return std::nullopt;
  }
  std::ostringstream out;
  // Copying an empty file sets the fail bit on out, not on in, so it counts as read and gives an
  // empty string.
  out << in.rdbuf();
  if (in.bad()) {
    if (error) *error = "cannot read " + path;
    return std::nullopt;
  }
  return out.str();
}

void Storage::FailNext(Step step, int times) {
  faultStep_ = step;
  faultCount_ = times;
}

void Storage::StopAt(int change) {
  // Counted from now: after 5 changes, StopAt(2) sets 7, so change 6 still goes through. An atomic
  // write takes two changes, its temporary file and its rename, so this one would stop just before
  // the rename.
  stopAt_ = changes_ + change;
  stopped_ = false;
}

void Storage::FailFrom(int change, int errorNumber) {
  // Unlike FailNext, which names a step and runs out, this fails each counted change from that
  // number on until ClearFaults or a new FailFrom.
  failFrom_ = changes_ + change;
  failErrno_ = errorNumber;
}

void Storage::ClearFaults() {
  faultStep_.reset();
  faultCount_ = 0;
  stopAt_ = failFrom_ = failErrno_ = 0;
  stopped_ = false;
}

bool Storage::Faulted(Step step) {
  if (!faultStep_ || *faultStep_ != step || faultCount_ <= 0) return false;
  if (--faultCount_ == 0) faultStep_.reset();
  return true;
}

// Numbers a change and decides whether it goes ahead. False without dead is an ordinary failure,
// with error filled in. False with dead plays a run that ended at this point: the callers then
// return true, though the change never reached the disk.
bool Storage::Counted(bool& dead, std::string* error, const std::string& what) {
  const int change = ++changes_;
  dead = false;
  if (stopped_ || (stopAt_ > 0 && change >= stopAt_)) {
    // Stays set, so later changes are dropped too, until StopAt or ClearFaults resets it.
    stopped_ = true;
    dead = true;
    return false;
  }
  if (failFrom_ > 0 && change >= failFrom_) {
    if (error) *error = what + ": " + std::strerror(failErrno_);
    return false;
  }
  return true;
}

// Takes the folder for this run; false means another run has it. When the folder does not exist
// yet, the lock is left to the first write, so holding alone creates nothing.
bool Storage::Hold() {
  if (lockFd_ >= 0) return true;
  std::error_code ec;
  if (!fs::is_directory(dataDir_, ec)) {
    holdOnFirstWrite_ = true;
    return true;
  }
  return Lock();
}

bool Storage::Lock() {
  holdOnFirstWrite_ = false;
  int fd = ::open(Path(kLockFile).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return true;  // a read-only folder, say: its writes will tell
  // The system drops this lock when the process ends, however it ends, so a lock file left on the
  // disk blocks nobody. LOCK_NB makes a busy lock fail at once instead of waiting.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Kept before close, which may change errno.
    const bool busy = errno == EWOULDBLOCK;
    ::close(fd);
    // Only a lock held by another run stops the writes of this one. Where locking itself fails,
    // the run goes on without it.
    heldElsewhere_ = busy;
    return !busy;
  }
  lockFd_ = fd;
  // Only a run that died mid-write leaves a temporary file: no live run
  // writes here but this one.
  std::error_code ec;
  for (fs::directory_iterator it(dataDir_, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    const size_t marker = name.rfind(kTempMarker);
    if (marker == std::string::npos || marker == 0) continue;
    const std::string rest = name.substr(marker + std::strlen(kTempMarker));
    // WriteAtomic puts a process id and a serial after the marker, such as -4711-3. A name with
    // anything but digits and dashes there is not one of these and is kept.
    if (!rest.empty() && rest.find_first_not_of("-0123456789") != std::string::npos) continue;
    std::error_code ignored;
    if (it->is_regular_file(ignored)) fs::remove(it->path(), ignored);
  }
  return true;
}

std::optional<FileStamp> Storage::Stamp(const std::string& path) const {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  // One state of a file as four numbers. The time is in nanoseconds: 2 s and 5 ns give 2000000005.
  return FileStamp{uint64_t(st.st_dev), uint64_t(st.st_ino), uint64_t(st.st_size),
                   int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

namespace {
const char* const kHeldElsewhere = "the data folder is in use by another run of the game";
}  // namespace

// A reader of path sees the old file or the whole new one: the bytes go to a temporary file in the
// same folder, are flushed, and are then renamed over the target. The same folder matters, since a
// rename cannot cross file systems. On failure the old file stays as it was.
bool Storage::WriteAtomic(const std::string& path, std::string_view bytes, std::string* error, bool syncFolder,
                          FileStamp* stamp) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  if (heldElsewhere_) return fail(std::string("cannot write ") + path + ": " + kHeldElsewhere);
  fs::path target(path);
  fs::path dir = target.parent_path();
  std::error_code ec;
  if (!dir.empty()) {
    if (Faulted(Step::CreateDirectory)) return fail("cannot create directory " + dir.string() + ": injected failure");
    fs::create_directories(dir, ec);
    if (ec) return fail("cannot create directory " + dir.string() + ": " + ec.message());
  }
  // Hold put the lock off because the folder was missing; it is taken here, once the folders exist
  // and before any bytes are written.
  if (holdOnFirstWrite_ && !Lock()) return fail(std::string("cannot write ") + path + ": " + kHeldElsewhere);
  // A name of its own for every write, so two writers (two runs, or a
  // write of this run after one that died) never rename each other's
  // half-written file into place.
  static std::atomic<uint64_t> serial = 0;
  std::string temp = fmt::format("{}{}-{}-{}", path, kTempMarker, ::getpid(), ++serial);
  bool dead = false;
  if (!Counted(dead, error, "cannot write " + temp)) {
    if (!dead) return false;
    // The run ends with its temporary file half written.
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd >= 0) {
      [[maybe_unused]] ssize_t n = ::write(fd, bytes.data(), bytes.size() / 2);
      ::close(fd);
    }
    return true;
  }
  if (Faulted(Step::Open)) return fail("cannot open " + temp + ": injected failure");
  // O_EXCL refuses a file already standing under this name instead of writing into it.
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return fail("cannot open " + temp + ": " + ErrnoText());
  auto abandon = [&](const std::string& why) {
    ::close(fd);
    ::unlink(temp.c_str());
    return fail(why);
  };
  if (Faulted(Step::Write)) return abandon("cannot write " + temp + ": injected failure");
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      // A signal came before any byte was written; the same range is tried again.
      if (errno == EINTR) continue;
      return abandon("cannot write " + temp + ": " + ErrnoText());
    }
    // A write may take fewer bytes than asked, so the loop goes on from where it stopped.
    done += size_t(n);
  }
  if (Faulted(Step::Flush)) return abandon("cannot flush " + temp + ": injected failure");
  // The bytes must be on the disk before the rename; otherwise a power cut could leave the final
  // name on an empty or partial file.
  if (::fsync(fd) != 0) return abandon("cannot flush " + temp + ": " + ErrnoText());
  struct stat st {};
  // Taken from the open file, so it describes exactly the bytes written here; the rename keeps
  // inode, size and modification time.
  const bool stamped = ::fstat(fd, &st) == 0;
  // The descriptor must not be closed a second time after a failed close, so this path does not
  // use abandon.
  if (::close(fd) != 0) {
    ::unlink(temp.c_str());
    return fail("cannot close " + temp + ": " + ErrnoText());
  }
  if (!Counted(dead, error, "cannot rename " + temp + " to " + path)) {
    if (dead) return true;  // the whole temporary file stays behind
    ::unlink(temp.c_str());
    return false;
  }
  if (Faulted(Step::Rename)) {
    ::unlink(temp.c_str());
    return fail("cannot rename " + temp + " to " + path + ": injected failure");
  }
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    // The text is built before unlink, which may change errno.
    std::string why = "cannot rename " + temp + " to " + path + ": " + ErrnoText();
    ::unlink(temp.c_str());
    return fail(why);
  }
  if (stamp && stamped)
    *stamp = FileStamp{uint64_t(st.st_dev), uint64_t(st.st_ino), uint64_t(st.st_size),
                       int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
  Changed();
  if (syncFolder && !dir.empty()) {
    std::string ignored;
    // The new file is already in place, so a failed sync does not turn the write into a failure.
    SyncFolder(&ignored);
  }
  return true;
}

// Renames and deletes live in the folder's own entries, which syncing a file does not cover; the
// folder needs its own fsync to make them last.
bool Storage::SyncFolder(std::string* error) {
  bool dead = false;
  if (!Counted(dead, error, "cannot sync " + dataDir_)) return dead;
  int dfd = ::open(dataDir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd < 0) {
    if (error) *error = "cannot sync " + dataDir_ + ": " + ErrnoText();
    return false;
  }
  const bool synced = ::fsync(dfd) == 0;
  if (!synced && error) *error = "cannot sync " + dataDir_ + ": " + ErrnoText();
  ::close(dfd);
  return synced;
}

bool Storage::Delete(const std::string& path, std::string* error) {
  if (heldElsewhere_) {
    if (error) *error = "cannot delete " + path + ": " + kHeldElsewhere;
    return false;
  }
  bool dead = false;
  if (!Counted(dead, error, "cannot delete " + path)) return dead;
  std::error_code ec;
  bool removed = fs::remove(path, ec);
  if (ec) {
    if (error) *error = "cannot delete " + path + ": " + ec.message();
    return false;
  }
  // Nothing to remove is no system error but still gives false here; Apply checks Exists first to
  // count it as done.
  if (!removed && error) *error = path + " does not exist";
  if (removed) Changed();
  return removed;
}

bool Storage::Rename(const std::string& from, const std::string& to, std::string* error) {
  if (heldElsewhere_) {
    if (error) *error = "cannot rename " + from + " to " + to + ": " + kHeldElsewhere;
    return false;
  }
  bool dead = false;
  if (!Counted(dead, error, "cannot rename " + from + " to " + to)) return dead;
  if (Faulted(Step::Rename)) {
    if (error) *error = "cannot rename " + from + " to " + to + ": injected failure";
    return false;
  }
  std::error_code ec;
  // On POSIX an existing file at the new name is replaced.
  fs::rename(from, to, ec);
  if (ec) {
    if (error) *error = "cannot rename " + from + " to " + to + ": " + ec.message();
    return false;
  }
  Changed();
  return true;
}

// Runs on the writer's thread, or on the main one without a writer: it
// touches nothing but the batch and the disk.
void Storage::Apply(Batch& batch) {
  bool failed = false;
  bool changed = false;
  for (const FileChange& change : batch.changes) {
    FileChangeResult result;
    result.kind = change.kind;
    result.path = change.path;
    if (failed) {
      // Changes after a failure are not tried but still get a result, so results match the changes
      // by index.
      result.error = "not done: a change before it failed";
    } else {
      switch (change.kind) {
        case FileChange::Kind::Write:
          // Passing false leaves the folder sync to the end of the batch: ten writes need one
          // sync, not ten.
          result.done = WriteAtomic(change.path, change.bytes, &result.error, false, &result.stamp);
          break;
        case FileChange::Kind::Delete:
          // Nothing to delete is what a delete wants.
          result.done = !Exists(change.path) || Delete(change.path, &result.error);
          break;
        case FileChange::Kind::SyncFolder:
          result.done = SyncFolder(&result.error);
          break;
      }
      failed = !result.done;
      changed = changed || (result.done && change.kind != FileChange::Kind::SyncFolder);
    }
    batch.results.push_back(std::move(result));
  }
  // What the batch did to the folder is durable once its last change is.
  if (changed && !failed && batch.changes.back().kind != FileChange::Kind::SyncFolder) {
    std::string ignored;
    SyncFolder(&ignored);
  }
}

// Without a writer the batch is applied and its callback runs before this returns; with one, the
// callback waits for Deliver. An empty batch calls back at once.
void Storage::Submit(std::vector<FileChange> changes, BatchDone done) {
  if (changes.empty()) {
    if (done) done({});
    return;
  }
  auto batch = std::make_shared<Batch>();
  batch->changes = std::move(changes);
  batch->done = std::move(done);
  if (writer_) {
    std::unique_lock lock(mutex_);
    // A write of one file waiting behind the writer is only ever followed
    // by a newer write of it: the newer bytes take its place, so a slow disk
    // never gathers a queue of saves nobody will read.
    if (!queue_.empty() && batch->changes.size() == 1 && batch->changes[0].kind == FileChange::Kind::Write) {
      // Only the last waiting batch may be changed, so the order among files stays. A batch being
      // written has already left the queue.
      Batch& waiting = *queue_.back();
      if (waiting.changes.size() == 1 && waiting.changes[0].kind == FileChange::Kind::Write &&
          waiting.changes[0].path == batch->changes[0].path) {
        waiting.changes[0].bytes = std::move(batch->changes[0].bytes);
        // Both callers are answered, older first, and both get the result of the newer write.
        waiting.done = [first = std::move(waiting.done), second = std::move(batch->done)](const auto& results) {
          if (first) first(results);
          if (second) second(results);
        };
        return;
      }
    }
    queue_.push_back(batch);
    if (!writerDone_) {
      // The new thread takes mutex_ first, so the lock is not held while it starts.
      lock.unlock();
      writerDone_ = writer_([this] { WriterLoop(); });
      if (!writerDone_) {
        // No thread could be had: this batch and any after it are written here.
        writer_ = {};
        lock.lock();
        // This batch is applied below; left in the queue with no thread to take it, it would make
        // Finish wait forever.
        queue_.clear();
        lock.unlock();
      } else {
        return;
      }
    } else {
      changed_.notify_all();
      return;
    }
  }
  Apply(*batch);
  if (batch->done) batch->done(batch->results);
}

void Storage::WriterLoop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return !queue_.empty() || stopping_; });
    // Reached with an empty queue only when stopping, so batches still waiting are written before
    // the thread ends.
    if (queue_.empty()) return;
    std::shared_ptr<Batch> batch = queue_.front();
    queue_.pop_front();
    // Set under the same lock that empties the queue, so busy and Finish never take a batch in
    // progress for idle.
    writing_ = true;
    // The disk work runs unlocked, so Submit does not wait for a slow disk.
    lock.unlock();
    Apply(*batch);
    lock.lock();
    writing_ = false;
    // Stored under the same lock that clears writing_, so Finish, once it wakes, finds the batch
    // ready to deliver.
    written_.push_back(std::move(batch));
    changed_.notify_all();
  }
}

bool Storage::busy() const {
  std::lock_guard lock(mutex_);
  return writing_ || !queue_.empty();
}

void Storage::Deliver() {
  std::vector<std::shared_ptr<Batch>> finished;
  {
    std::lock_guard lock(mutex_);
    finished.swap(written_);
  }
  // Callbacks run on the calling thread and outside the lock, so they may call Submit themselves.
  for (auto& batch : finished)
    if (batch->done) batch->done(batch->results);
}

// Waits until the writer has nothing left, then runs the callbacks here. Batches that those
// callbacks submit are not waited for.
void Storage::Finish() {
  {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return queue_.empty() && !writing_; });
  }
  Deliver();
}

void Storage::SetWriter(ThreadStarter writer) {
  Finish();
  if (writerDone_) {
    {
      std::lock_guard lock(mutex_);
      // Set under the lock, so the writer cannot test the flag just before the change and then
      // sleep through the notice.
      stopping_ = true;
    }
    changed_.notify_all();
    ThreadJoin joined = std::move(writerDone_);
    writerDone_ = {};
    joined();
    // Left set, it would end the next writer's loop as soon as its queue ran empty.
    stopping_ = false;
  }
  writer_ = std::move(writer);
}

Storage::~Storage() {
  try {
    // Finishes waiting batches and runs their callbacks, so whatever those use must still be
    // alive.
    SetWriter({});
  } catch (...) {
    // A writer that threw has already lost its batch; nothing more to do here.
  }
  // Released last, so no other run gets the folder while the writer is still working.
  if (lockFd_ >= 0) ::close(lockFd_);
}

}  // namespace engine

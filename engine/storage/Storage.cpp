/*
 * Reads, writes, renames and deletes files, and works out where the data folder lies. Failures
 * come back as a false or empty result, with the reason in the optional error string. Successful
 * changes end in Changed, which calls one hook shared by all Storage objects. FailNext arms a
 * failure that the matching step consumes through Faulted, so error paths can be run without a
 * real disk fault.
 */
#include "engine/storage/Storage.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include "engine/core/RunningEngine.h"

namespace fs = std::filesystem;

namespace engine {

namespace {
std::string ErrnoText() { return std::strerror(errno); }
std::function<void()>& ChangeHook() {
  static std::function<void()> hook;
  return hook;
}
}  // namespace

void Storage::SetChangeHook(std::function<void()> hook) { ChangeHook() = std::move(hook); }

// Runs after the change is in place, so the hook already sees the new files.
void Storage::Changed() {
  if (ChangeHook()) ChangeHook()();
}

Storage::Storage(std::string dataDir) : dataDir_(std::move(dataDir)) {}

// With HOME set to /home/user and no usable XDG_DATA_HOME, the app "Demo" gets
// /home/user/.local/share/Demo. The result is empty when no absolute home folder is found.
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
  if (home.empty()) return {};
  return (fs::path(home) / ".local" / "share" / std::string(appName)).string();
}

Storage& Storage::Current() { return *RunningEngine::Get("the player's storage").storage; }

std::string Storage::Path(std::string_view fileName) const {
  return (fs::path(dataDir_) / std::string(fileName)).string();
}

// Follows links, and is false for directories and when the path cannot be examined.
bool Storage::Exists(const std::string& path) const {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

// Looks twice: first at the entry itself, then at what it leads to, which is how a broken link is
// told from a missing file.
Storage::Entry Storage::Inspect(const std::string& path) const {
  std::error_code ec;
  fs::file_status own = fs::symlink_status(path, ec);
  // Tested before ec, because a missing path may set the error code as well.
  if (own.type() == fs::file_type::not_found) return Entry::Missing;
  // Something is there but cannot even be looked at (a folder without
  // access): reading it is what says why.
  if (ec) return Entry::File;
  fs::file_status target = fs::status(path, ec);
  if (ec && ec.value() == ELOOP) return Entry::LinkLoop;
  switch (target.type()) {
    case fs::file_type::regular: return Entry::File;
    case fs::file_type::directory: return Entry::Directory;
    case fs::file_type::fifo: return Entry::Fifo;
    // If the entry was no link, it vanished between the two looks and counts as missing.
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

// Returns the whole file as raw bytes. An empty file gives an empty string, which differs from the
// nullopt of a failure.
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
  out << in.rdbuf();
  if (in.bad()) {
    if (error) *error = "cannot read " + path;
    return std::nullopt;
  }
  return out.str();
}

// Holds one plan at a time; a new call replaces the last. After FailNext(Step::Write, 2) the next
// two write steps fail and the third goes through, while other steps do not use up the count.
void Storage::FailNext(Step step, int times) {
  faultStep_ = step;
  faultCount_ = times;
}

void Storage::ClearFaults() {
  faultStep_.reset();
  faultCount_ = 0;
}

bool Storage::Faulted(Step step) {
  if (!faultStep_ || *faultStep_ != step || faultCount_ <= 0) return false;
  if (--faultCount_ == 0) faultStep_.reset();
  return true;
}

// Writes a temporary file beside the target, then renames it over the target. Until the rename the
// old file stays whole, and a failed write leaves it as it was. Being in the same folder, the
// temporary file can be renamed without crossing file systems.
bool Storage::WriteAtomic(const std::string& path, std::string_view bytes, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  fs::path target(path);
  fs::path dir = target.parent_path();
  std::error_code ec;
  if (!dir.empty()) {
    if (Faulted(Step::CreateDirectory)) return fail("cannot create directory " + dir.string() + ": injected failure");
    fs::create_directories(dir, ec);
    if (ec) return fail("cannot create directory " + dir.string() + ": " + ec.message());
  }
  std::string temp = path + ".tmp";
  if (Faulted(Step::Open)) return fail("cannot open " + temp + ": injected failure");
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return fail("cannot open " + temp + ": " + ErrnoText());
  // For failures while the descriptor is open; once close has been called, the later steps only
  // unlink.
  auto abandon = [&](const std::string& why) {
    ::close(fd);
    ::unlink(temp.c_str());
    return fail(why);
  };
  if (Faulted(Step::Write)) return abandon("cannot write " + temp + ": injected failure");
  size_t done = 0;
  // write may take fewer bytes than asked. If 4096 of 10000 are taken, the next call starts at
  // offset 4096 with 5904 left. An interrupted call is repeated from the same place.
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return abandon("cannot write " + temp + ": " + ErrnoText());
    }
    done += size_t(n);
  }
  if (Faulted(Step::Flush)) return abandon("cannot flush " + temp + ": injected failure");
  // The bytes must reach the disk before the rename; otherwise a crash could leave the final name
  // on incomplete contents.
  if (::fsync(fd) != 0) return abandon("cannot flush " + temp + ": " + ErrnoText());
  if (::close(fd) != 0) {
    ::unlink(temp.c_str());
    return fail("cannot close " + temp + ": " + ErrnoText());
  }
  if (Faulted(Step::Rename)) {
    ::unlink(temp.c_str());
    return fail("cannot rename " + temp + " to " + path + ": injected failure");
  }
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    // The message is built before unlink, which could overwrite errno.
    std::string why = "cannot rename " + temp + " to " + path + ": " + ErrnoText();
    ::unlink(temp.c_str());
    return fail(why);
  }
  // Make the rename itself durable.
  if (!dir.empty()) {
    // The new file is already in place, so a failure to open or sync the folder is not reported. A
    // bare file name has no parent part and skips this.
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
      ::fsync(dfd);
      ::close(dfd);
    }
  }
  Changed();
  return true;
}

// A path that does not exist also returns false, with its own message, and does not call the hook.
bool Storage::Delete(const std::string& path, std::string* error) {
  std::error_code ec;
  bool removed = fs::remove(path, ec);
  if (ec) {
    if (error) *error = "cannot delete " + path + ": " + ec.message();
    return false;
  }
  if (!removed && error) *error = path + " does not exist";
  if (removed) Changed();
  return removed;
}

// Replaces an existing file at the new path. It shares Step::Rename with WriteAtomic, so an armed
// failure hits whichever comes first.
bool Storage::Rename(const std::string& from, const std::string& to, std::string* error) {
  if (Faulted(Step::Rename)) {
    if (error) *error = "cannot rename " + from + " to " + to + ": injected failure";
    return false;
  }
  std::error_code ec;
  fs::rename(from, to, ec);
  if (ec) {
    if (error) *error = "cannot rename " + from + " to " + to + ": " + ec.message();
    return false;
  }
  Changed();
  return true;
}

}  // namespace engine

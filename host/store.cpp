#include "store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "canonical_json.h"
#include "json_reader.h"
#include "platform/random.h"

namespace {

std::string errnoText(int err) {
  char buf[256];
  // GNU strerror_r: answers a pointer that may or may not be buf.
  return strerror_r(err, buf, sizeof buf);
}

Error sysError(const std::string& what, int err) { return Error{what + ": " + errnoText(err)}; }

// The folder part of a cleaned absolute path.
std::string folderOf(const std::string& path) {
  auto slash = path.rfind('/');
  if (slash == 0 || slash == std::string::npos) return "/";
  return path.substr(0, slash);
}

// Reads the whole file; answers false with errno set on failure.
bool readFile(const std::string& path, std::string& out) {
  int fd;
  do fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) return false;
  struct stat st;
  if (::fstat(fd, &st) == 0 && st.st_size > 0) out.reserve(static_cast<std::size_t>(st.st_size));
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      int err = errno;
      ::close(fd);
      errno = err;
      return false;
    }
    if (n == 0) break;
    out.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return true;
}

// Writes all of data, continuing after short writes and interrupted calls.
// Answers 0 or the errno of the failure.
int writeAll(int fd, std::string_view data) {
  const char* p = data.data();
  std::size_t left = data.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) return EIO;  // no progress and no reason: give up rather than spin
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return 0;
}

// Creates every missing folder of dir with mode 0755.
Result<void> makeFolders(const std::string& dir) {
  struct stat st;
  if (::stat(dir.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return {};
    return sysError("Ordner " + dir + " kann nicht angelegt werden", ENOTDIR);
  }
  if (dir != "/") {
    auto parent = folderOf(dir);
    if (parent != dir) {
      auto r = makeFolders(parent);
      if (!r) return r;
    }
  }
  if (::mkdir(dir.c_str(), 0755) != 0 && errno != EEXIST) {
    int err = errno;
    return sysError("Ordner " + dir + " kann nicht angelegt werden", err);
  }
  return {};
}

bool equalsIgnoreAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

const char kPersonsMissing[] = "ungültige Daten: Feld \"persons\" fehlt";

}  // namespace

Result<std::string> absoluteCleanPath(const std::string& path) {
  std::string full;
  if (path.empty() || path[0] != '/') {
    std::vector<char> buf(4096);
    while (::getcwd(buf.data(), buf.size()) == nullptr) {
      int err = errno;
      if (err != ERANGE) return sysError("Arbeitsordner kann nicht bestimmt werden", err);
      buf.resize(buf.size() * 2);
    }
    full = buf.data();
    full += '/';
  }
  full += path;
  std::vector<std::string_view> parts;
  std::string_view rest = full;
  while (!rest.empty()) {
    auto slash = rest.find('/');
    std::string_view part = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();  // ".." above the root stays at the root
      continue;
    }
    parts.push_back(part);
  }
  std::string clean;
  for (auto part : parts) {
    clean += '/';
    clean += part;
  }
  if (clean.empty()) clean = "/";
  return clean;
}

Result<std::string> checkDocument(std::string_view body) {
  auto tree = JsonTree::parse(body);
  if (!tree) return Error{"ungültige Daten: " + tree.error().message};
  const JsonTree::Node& root = tree->root();
  if (root.kind == JsonTree::Kind::Null) return Error{kPersonsMissing};
  if (root.kind != JsonTree::Kind::Object) {
    return Error{std::string("ungültige Daten: erwartet wird ein JSON-Objekt, nicht ") + describeKind(root.kind)};
  }
  // Of several members whose names differ only in letter case, the last in the text
  // counts; nodes are numbered in reading order, so the largest value index is the last.
  const JsonTree::Member* persons = nullptr;
  const JsonTree::Member* members = tree->members(root);
  for (std::uint32_t i = 0; i < root.count; ++i) {
    if (equalsIgnoreAsciiCase(tree->key(members[i]), "persons") && (!persons || members[i].value > persons->value)) {
      persons = &members[i];
    }
  }
  if (!persons) return Error{kPersonsMissing};
  JsonTree::Kind kind = tree->node(persons->value).kind;
  if (kind == JsonTree::Kind::Null) return Error{kPersonsMissing};
  if (kind != JsonTree::Kind::Array) {
    return Error{"ungültige Daten: Feld \"" + std::string(tree->key(*persons)) + "\" ist " + describeKind(kind) +
                 ", erwartet wird eine Liste"};
  }
  if (!tree->numberError().empty()) return Error{"ungültige Daten: " + tree->numberError()};
  return writeCanonical(*tree, body.size());
}

Store::Store(std::string path) : path_(std::move(path)), dir_(folderOf(path_)) {}

const std::string& Store::Path() const { return path_; }

Result<std::unique_ptr<Store>> NewStore(const std::string& path) {
  auto abs = absoluteCleanPath(path);
  if (!abs) return abs.error();
  auto made = makeFolders(folderOf(*abs));
  if (!made) return made.error();
  return std::make_unique<Store>(*abs);
}

Result<std::string> Store::Load() {
  std::string bytes;
  {
    std::lock_guard<std::mutex> lock(mu_);
    if (!readFile(path_, bytes)) {
      int err = errno;
      if (err == ENOENT) return std::string(kEmptyDocument);
      return sysError("Datei " + path_ + " kann nicht gelesen werden", err);
    }
  }
  // The check needs no lock: the bytes are ours now.
  if (!isJsonValue(bytes)) return Error{"Datei " + path_ + " enthält kein gültiges JSON"};
  return bytes;
}

Result<void> Store::Save(std::string_view body) {
  auto text = checkDocument(body);
  if (!text) return text.error();
  std::lock_guard<std::mutex> lock(mu_);
  return replace(*text);
}

Result<void> Store::replace(const std::string& text) {
  // Create the temporary file beside the data file, so the rename stays on one file system.
  std::string tmp;
  int fd = -1;
  for (int attempt = 0; fd < 0; ++attempt) {
    auto random = randomHex(8);
    if (!random) return random.error();
    tmp = dir_ + "/.fadenschachtel-" + *random + ".tmp";
    fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0 && (errno != EEXIST || attempt >= 10)) {
      int err = errno;
      return sysError("Temporäre Datei in " + dir_ + " kann nicht angelegt werden", err);
    }
  }
  auto discard = [&tmp](const std::string& what, int err) {
    ::unlink(tmp.c_str());
    return sysError(what, err);
  };
  if (int err = writeAll(fd, text)) {
    ::close(fd);
    return discard("Temporäre Datei " + tmp + " kann nicht geschrieben werden", err);
  }
  // Without this flush a power loss after the rename can leave an empty data file. A failed
  // fsync is never retried: the kernel may already have dropped the dirty pages.
  if (::fsync(fd) != 0) {
    int err = errno;
    ::close(fd);
    return discard("Temporäre Datei " + tmp + " kann nicht auf den Datenträger geschrieben werden", err);
  }
  if (::close(fd) != 0) {
    int err = errno;
    return discard("Temporäre Datei " + tmp + " kann nicht geschlossen werden", err);
  }

  // The backup holds the same personal data as the data file, hence owner-only. Its
  // failures never stop a save.
  std::string previous;
  if (readFile(path_, previous)) {
    std::string backup = path_ + ".bak";
    int bfd = ::open(backup.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (bfd >= 0) {
      ::fchmod(bfd, 0600);  // mends a backup left with a wider mode
      writeAll(bfd, previous);
      ::close(bfd);
    }
  }

  if (::rename(tmp.c_str(), path_.c_str()) != 0) {
    int err = errno;
    return discard("Datei " + path_ + " kann nicht ersetzt werden", err);
  }
  // The rename itself is only durable once the folder's entry is on disk.
  int dfd = ::open(dir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd < 0) {
    int err = errno;
    return sysError("Ordner " + dir_ + " kann nicht geöffnet werden", err);
  }
  int err = ::fsync(dfd) != 0 ? errno : 0;
  ::close(dfd);
  // Some file systems cannot flush a folder (EINVAL); there is nothing more to do then.
  if (err != 0 && err != EINVAL) {
    return sysError("Ordner " + dir_ + " kann nicht auf den Datenträger geschrieben werden", err);
  }
  return {};
}

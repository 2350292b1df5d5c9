#include "store.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

#include "canonical_json.h"
#include "json_reader.h"
#include "platform/posix_io.h"
#include "text.h"

namespace {

// Creates every missing folder of dir owner-only: the data file holds the household's measures.
// Folders that exist keep their mode.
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
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
    int err = errno;
    return sysError("Ordner " + dir + " kann nicht angelegt werden", err);
  }
  return {};
}

const char kPersonsMissing[] = "ungültige Daten: Feld \"persons\" fehlt";

// Following a symlink could read or overwrite a file elsewhere; the user has to mend it by hand.
Error symlinkRefused(const std::string& path) {
  return Error{"Datei " + path + " ist eine symbolische Verknüpfung; Fadenschachtel liest und schreibt nur eine gewöhnliche Datei"};
}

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

Store::Store(std::string path, Clock clock)
    : path_(std::move(path)), dir_(folderOf(path_)), generations_(path_, std::move(clock)) {}

const std::string& Store::Path() const { return path_; }

Result<std::unique_ptr<Store>> NewStore(const std::string& path, Clock clock) {
  auto abs = absoluteCleanPath(path);
  if (!abs) return abs.error();
  auto made = makeFolders(folderOf(*abs));
  if (!made) return made.error();
  // Files of saves that a crash or kill cut short hold personal data that nobody will read.
  removeStaleTempFiles(folderOf(*abs));
  return std::make_unique<Store>(*abs, std::move(clock));
}

Result<std::string> Store::Load() {
  std::string bytes;
  {
    std::lock_guard<std::mutex> lock(mu_);
    if (int err = readRegularFile(path_, bytes)) {
      if (err == ENOENT) return std::string(kEmptyDocument);
      if (err == ELOOP) return symlinkRefused(path_);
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
  std::string previous;
  bool hadPrevious = false;
  if (auto r = replace(*text, previous, hadPrevious); !r) return r;
  // After the save, from the bytes already read: a copy that fails or fills the disk must never
  // cost the save itself, and until it is written the ".bak" holds the same state.
  if (hadPrevious) {
    if (auto kept = generations_.keepDaily(previous); !kept)
      std::fprintf(stderr, "Tägliche Sicherung nicht angelegt: %s\n", kept.error().message.c_str());
  }
  return {};
}

std::vector<Generation> Store::ListGenerations() {
  std::lock_guard<std::mutex> lock(mu_);
  return generations_.list();
}

Result<std::string> Store::KeepBeforeImport() {
  std::lock_guard<std::mutex> lock(mu_);
  std::string current;
  const int err = readRegularFile(path_, current);
  if (err == ENOENT) return std::string();
  if (err == ELOOP) return symlinkRefused(path_);
  if (err != 0) return sysError("Datei " + path_ + " kann nicht gelesen werden", err);
  return generations_.keepBeforeImport(current);
}

Result<void> Store::Restore(std::string_view name) {
  std::lock_guard<std::mutex> lock(mu_);
  auto bytes = generations_.read(name);
  if (!bytes) return bytes.error();
  auto text = checkDocument(*bytes);
  if (!text) return Error{"Sicherung " + std::string(name) + " enthält kein gültiges Dokument (" + text.error().message + ")"};
  // The state being replaced goes first into a copy of its own, so that a restore can be undone;
  // without that copy nothing is replaced.
  std::string current;
  const int err = readRegularFile(path_, current);
  if (err == ELOOP) return symlinkRefused(path_);
  if (err != 0 && err != ENOENT) return sysError("Datei " + path_ + " kann nicht gelesen werden", err);
  if (err == 0) {
    if (auto kept = generations_.keepBeforeRestore(current); !kept)
      return Error{"Der aktuelle Stand konnte nicht gesichert werden, daher wurde nichts wiederhergestellt: " +
                   kept.error().message};
  }
  std::string previous;
  bool hadPrevious = false;
  return replace(*text, previous, hadPrevious);
}

Result<void> Store::replace(const std::string& text, std::string& previous, bool& hadPrevious) {
  // The backup goes first, through a file of its own: a failure leaves the previous backup
  // whole, and a crash at any point leaves the data file and the backup each one whole earlier
  // document. It holds the same personal data as the data file, hence owner-only. Its failures
  // never stop a save.
  const int err = readRegularFile(path_, previous);
  if (err == ELOOP) return symlinkRefused(path_);
  hadPrevious = err == 0;
  if (hadPrevious) (void)replaceFile(path_ + ".bak", previous, 0600);
  if (auto r = replaceFile(path_, text, 0600); !r) return r;
  // The renames are only durable once the folder's entries are on disk.
  return syncFolder(dir_);
}

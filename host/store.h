#pragma once
// The data file store: hands the file's bytes to the page unchanged, and replaces the file
// only after checking the new document, keeping the previous one as a backup and writing
// both through temporary files that are flushed to disk before they take their places.
// Neither the data file nor the backup is ever followed when it is a symlink.
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "generations.h"
#include "result.h"

class Store {
 public:
  explicit Store(std::string path, Clock clock = std::chrono::system_clock::now);
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  const std::string& Path() const;           // absolute, cleaned
  Result<std::string> Load();                // bytes for the page, or the German error
  Result<void> Save(std::string_view body);  // checks, backup, safe replace, daily copy

  // The dated copies beside the data file (generations.h), newest first.
  std::vector<Generation> ListGenerations();
  // Keeps the current data file as a copy before an import replaces all persons; answers the
  // copy's name, or "" when there is no data file yet.
  Result<std::string> KeepBeforeImport();
  // Keeps the current state as a copy of its own, then replaces the document by the copy of
  // that name through the same safe replace as Save. A name not in the list is refused.
  Result<void> Restore(std::string_view name);

  // The document a missing data file stands for.
  static constexpr std::string_view kEmptyDocument = R"({"version":1,"persons":[],"settings":{}})";

 private:
  // previous: the data file's bytes before the replace, empty when it had none.
  Result<void> replace(const std::string& text, std::string& previous, bool& hadPrevious);

  // Serialises reading the file against replacing it; checks run outside it.
  std::mutex mu_;
  std::string path_;
  std::string dir_;
  Generations generations_;
};

// Also removes the temporary files that crashed saves left in the data file's folder.
// The clock dates the copies in the backups folder; tests pass their own.
Result<std::unique_ptr<Store>> NewStore(const std::string& path, Clock clock = std::chrono::system_clock::now);

// The absolute, cleaned form of path against the working folder: "." and ".." resolved,
// repeated and trailing separators removed.
Result<std::string> absoluteCleanPath(const std::string& path);

// Checks a body for Save and re-encodes it: a JSON object whose member "persons" (any
// letter case) is an array. Answers the data file's text or the German message.
Result<std::string> checkDocument(std::string_view body);

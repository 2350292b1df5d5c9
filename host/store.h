#pragma once
// The data file store: hands the file's bytes to the page unchanged, and replaces the file
// only after checking the new document, keeping the previous one as a backup and writing
// both through temporary files that are flushed to disk before they take their places.
// Neither the data file nor the backup is ever followed when it is a symlink.
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "result.h"

class Store {
 public:
  explicit Store(std::string path);
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  const std::string& Path() const;           // absolute, cleaned
  Result<std::string> Load();                // bytes for the page, or the German error
  Result<void> Save(std::string_view body);  // checks, backup, safe replace

  // The document a missing data file stands for.
  static constexpr std::string_view kEmptyDocument = R"({"version":1,"persons":[],"settings":{}})";

 private:
  Result<void> replace(const std::string& text);

  // Serialises reading the file against replacing it; checks run outside it.
  std::mutex mu_;
  std::string path_;
  std::string dir_;
};

// Also removes the temporary files that crashed saves left in the data file's folder.
Result<std::unique_ptr<Store>> NewStore(const std::string& path);

// The absolute, cleaned form of path against the working folder: "." and ".." resolved,
// repeated and trailing separators removed.
Result<std::string> absoluteCleanPath(const std::string& path);

// Checks a body for Save and re-encodes it: a JSON object whose member "persons" (any
// letter case) is an array. Answers the data file's text or the German message.
Result<std::string> checkDocument(std::string_view body);

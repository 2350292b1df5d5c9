#pragma once
// Dated copies of the data file, kept in the folder "fadenschachtel-sicherungen" beside it: one
// of the state before the first save of each day, one before every import that replaces all
// persons, and one before every restore. The single ".bak" only survives one bad save; these
// reach back a year.
//
// Names carry the date (UTC, the same day the page's today() gives) and, for the copies that can
// come several times a day, the time and a sequence number:
//   fadenschachtel-2026-12-15.json                               daily
//   fadenschachtel-2026-12-15-import-153012.json                 before an import
//   fadenschachtel-2026-12-15-vor-wiederherstellung-153012-2.json before a restore (second that second)
//
// Kept: every copy of the 14 latest days that hold one, and the oldest copy of each of the 12
// calendar months up to and including the current one. The oldest, so that a month's copy stays
// put while the month goes on. Anything older goes; files of other names are never touched.
//
// Not thread-safe: the store calls it under its own lock.
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "result.h"

using Clock = std::function<std::chrono::system_clock::time_point()>;

struct Generation {
  std::string name;
  std::string date;            // YYYY-MM-DD, from the name
  std::string kind;            // "daily", "import" or "restore"
  std::uint64_t size = 0;      // bytes
  std::optional<int> persons;  // empty when the file holds no readable document
};

class Generations {
 public:
  // dataPath: the store's absolute data file path; the folder lies beside it.
  Generations(const std::string& dataPath, Clock clock);

  static constexpr std::string_view kFolderName = "fadenschachtel-sicherungen";
  const std::string& folder() const { return folder_; }

  // Writes the daily copy of previous unless today already has one. Prunes after writing.
  Result<void> keepDaily(std::string_view previous);
  // Writes a copy of previous named for the import or the restore; answers the new name.
  Result<std::string> keepBeforeImport(std::string_view previous);
  Result<std::string> keepBeforeRestore(std::string_view previous);

  // The kept copies, newest first. Symlinks and other non-files under a fitting name are left out.
  std::vector<Generation> list() const;

  // The bytes of the copy of that name, when the name is one of list(): anything else (a path,
  // "..", a symlink, a name of another form) is refused with the German message.
  Result<std::string> read(std::string_view name) const;

  // Deletes what the keeping rule no longer covers; answers how many files went.
  int prune();

  // The date and the copy's kind read from a name, or nothing when the name is not one of ours.
  struct NameParts {
    std::string date, kind, time;
    int seq = 1;
  };
  static std::optional<NameParts> parseName(std::string_view name);

 private:
  Result<void> ensureFolder() const;
  Result<std::string> keepNamed(std::string_view kind, std::string_view previous);
  Result<void> write(const std::string& name, std::string_view bytes);
  std::vector<std::string> names() const;

  std::string folder_;
  Clock clock_;
};

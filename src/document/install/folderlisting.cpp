// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/install/folderlisting.h"

#include <filesystem>
#include <set>
#include <system_error>
#include <vector>

#include "document/error.h"
#include "document/install/paths.h"

namespace rostrel {

namespace {

namespace fs = std::filesystem;

[[noreturn]] void FailToList(const fs::path& folder, const std::error_code& error) {
  QString shown = QtPath(folder);
  if (!IsSeparator(shown.back())) shown += u'/';
  throw Error(Failure::CannotListFolder,
              {PathValue(shown), QString::fromStdString(error.message())});
}

}  // namespace

void ListFileNames(const QString& folder, bool deep,
                   const std::function<void(const QString& name)>& onFile) {
  std::vector<fs::path> pending{SystemPath(folder)};
  std::set<fs::path> listed;
  while (!pending.empty()) {
    const fs::path current = std::move(pending.back());
    pending.pop_back();
    std::error_code error;
    const fs::path real = fs::canonical(current, error);
    if (error) FailToList(current, error);
    // A folder reached twice, through links or a loop of them, is listed once.
    if (!listed.insert(real).second) continue;
    fs::directory_iterator entry(current, error);
    for (; !error && entry != fs::directory_iterator(); entry.increment(error)) {
      // A link that leads nowhere, or round to itself, is neither a file nor a folder.
      std::error_code unknown;
      if (entry->is_regular_file(unknown)) {
        const fs::path name = entry->path().filename();
        // A name that does not read as text is left out, as Qt's own listing leaves it out.
        if (NameReadsAsText(name)) onFile(QtPath(name));
      } else if (deep && entry->is_directory(unknown))
        pending.push_back(entry->path());
    }
    if (error) FailToList(current, error);
  }
}

}  // namespace rostrel

// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/install/folderlisting.h"

#include <filesystem>
#include <set>
#include <system_error>
#include <vector>

#include <QFile>
#include <QUtf8StringView>

#include "document/error.h"
#include "document/install/paths.h"

namespace rostrel {

namespace {

namespace fs = std::filesystem;

QString PathText(const fs::path& path) {
#ifdef Q_OS_WIN
  return QString::fromStdWString(path.native());
#else
  return QFile::decodeName(QByteArray::fromStdString(path.native()));
#endif
}

// Whether a file's name reads as text. One that is not UTF-8 would read with U+FFFD in place
// of its odd bytes, like names of other bytes and one that holds U+FFFD itself, so it is left
// out, as Qt's own listing leaves it out.
bool ReadsAsText(const fs::path& name) {
#ifdef Q_OS_WIN
  Q_UNUSED(name);
  return true;
#else
  return QUtf8StringView(name.native()).isValidUtf8();
#endif
}

[[noreturn]] void FailToList(const fs::path& folder, const std::error_code& error) {
  QString shown = PathText(folder);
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
        if (ReadsAsText(name)) onFile(PathText(name));
      } else if (deep && entry->is_directory(unknown))
        pending.push_back(entry->path());
    }
    if (error) FailToList(current, error);
  }
}

}  // namespace rostrel

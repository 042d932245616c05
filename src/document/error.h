#pragma once

#include <new>
#include <stdexcept>
#include <string>
#include <utility>

#include <QString>

namespace rostrel {

// Every failure of the program is one of these; the message names what was not found or
// could not be done, in UTF-8.
class Error : public std::runtime_error {
 public:
  explicit Error(const QString& message) : std::runtime_error(message.toStdString()) {}
  explicit Error(const std::string& message) : std::runtime_error(message) {}
  QString Message() const { return QString::fromUtf8(what()); }
};

// Runs work, reporting a failed allocation as not enough memory for what ("to load the map
// list file ..."), never as the allocator's own word.
template <typename Work>
decltype(auto) WithMemoryFor(const QString& what, Work&& work) {
  try {
    return std::forward<Work>(work)();
  } catch (const std::bad_alloc&) {
    throw Error(QStringLiteral("There is not enough memory %1").arg(what));
  }
}

}  // namespace rostrel

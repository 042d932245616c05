// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

#include <QString>

namespace rostrel::test {

// A whole file's bytes; throws when the file cannot be read or written.
std::string ReadBytes(const QString& path);
void WriteBytes(const QString& path, std::string_view bytes);

}  // namespace rostrel::test

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

#include <QString>

namespace rostrel::cli {

// Bytes as they stand on standard output; PrintLine follows them with a line break.
void PrintBytes(std::string_view bytes);
void PrintLine(std::string_view bytes);
// Program text in UTF-8 on standard output.
void PrintText(const QString& text);
// A failure's text in UTF-8 on standard error, after the program's name.
void PrintFailure(const QString& message);
// Usage text in UTF-8 on standard error.
void PrintErrorText(const QString& text);
// Flushes standard output: why what was printed since the last look could not all be written (a
// full disk, a closed output), each failure said once; empty when it was written.
QString OutputFailure();

}  // namespace rostrel::cli

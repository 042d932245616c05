// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/escapes.h"

#include <algorithm>
#include <cstdio>

#include <QByteArray>

namespace rostrel::cli {
namespace {

// A byte that stands for itself in the output: printable ASCII other than the escapes' "\\".
constexpr auto IsPlainAscii = [](char c) { return c >= 0x20 && c < 0x7F && c != '\\'; };

std::string HexEscape(char kind, unsigned code, int digits) {
  char text[8];
  std::snprintf(text, sizeof text, "\\%c%0*X", kind, digits, code);
  return text;
}

std::string ControlEscape(unsigned char byte) {
  switch (byte) {
    case '\n':
      return "\\n";
    case '\r':
      return "\\r";
    case '\t':
      return "\\t";
    default:
      return HexEscape('x', byte, 2);
  }
}

// The code of the control or separator character whose UTF-8 form starts at i; 0 for any
// other character.
unsigned WideControlAt(std::string_view bytes, std::size_t i) {
  const auto at = [&](std::size_t k) { return k < bytes.size() ? (unsigned char)bytes[k] : 0u; };
  if (at(i) == 0xC2 && at(i + 1) >= 0x80 && at(i + 1) <= 0x9F) return at(i + 1);
  if (at(i) == 0xE2 && at(i + 1) == 0x80 && (at(i + 2) == 0xA8 || at(i + 2) == 0xA9))
    return 0x2000 + (at(i + 2) & 0x3F);
  return 0;
}

std::optional<char> NamedEscape(char kind) {
  switch (kind) {
    case '\\':
      return '\\';
    case 'n':
      return '\n';
    case 'r':
      return '\r';
    case 't':
      return '\t';
    default:
      return std::nullopt;
  }
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The number written in count hexadecimal digits at i; nothing for other text.
std::optional<char16_t> HexNumberAt(std::string_view text, std::size_t i, std::size_t count) {
  if (i + count > text.size()) return std::nullopt;
  char16_t code = 0;
  for (std::size_t k = i; k < i + count; ++k) {
    const int digit = HexDigit(text[k]);
    if (digit < 0) return std::nullopt;
    code = char16_t(code * 16 + digit);
  }
  return code;
}

// The character's UTF-8 form appended; false for half of a surrogate pair, which is no
// character.
bool AppendCharacter(std::string& bytes, char16_t code) {
  if (QChar::isSurrogate(code)) return false;
  const QByteArray utf8 = QString(QChar(code)).toUtf8();
  bytes.append(utf8.constData(), std::size_t(utf8.size()));
  return true;
}

}  // namespace

std::size_t Utf8LengthAt(std::string_view bytes, std::size_t i) {
  const auto at = [&](std::size_t k) { return k < bytes.size() ? (unsigned char)bytes[k] : 0u; };
  const unsigned lead = at(i);
  if (lead < 0x80) return 1;
  // The second byte's range rules out the overlong forms, the surrogates and what lies past
  // U+10FFFF.
  std::size_t length = 0;
  unsigned low = 0x80, high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (at(i + 1) < low || at(i + 1) > high) return 0;
  for (std::size_t k = 2; k < length; ++k)
    if ((at(i + k) & 0xC0) != 0x80) return 0;
  return length;
}

void AppendEscaped(std::string& line, std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // A run of printable ASCII, nearly all of a name, goes in as it stands, in one piece.
    const std::size_t run =
        std::size_t(std::find_if_not(bytes.begin() + std::ptrdiff_t(i), bytes.end(), IsPlainAscii) -
                    bytes.begin());
    line.append(bytes.substr(i, run - i));
    if (run == bytes.size()) return;
    i = run;
    const auto byte = (unsigned char)bytes[i];
    if (byte == '\\') {
      line += "\\\\";
    } else if (byte < 0x80) {
      line += ControlEscape(byte);
    } else if (const std::size_t length = Utf8LengthAt(bytes, i); length == 0) {
      line += HexEscape('y', byte, 2);
    } else {
      if (const unsigned code = WideControlAt(bytes, i))
        line += HexEscape('u', code, 4);
      else
        line.append(bytes.substr(i, length));
      i += length - 1;
    }
  }
}

QString EscapedBytes(std::string_view bytes) {
  std::string line;
  AppendEscaped(line, bytes);
  return QString::fromUtf8(line.data(), qsizetype(line.size()));
}

QString EscapedText(const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  return EscapedBytes(std::string_view(utf8.constData(), std::size_t(utf8.size())));
}

std::optional<std::string> Unescape(std::string_view text) {
  std::string plain;
  plain.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      plain += text[i];
      continue;
    }
    const char kind = i + 1 < text.size() ? text[i + 1] : '\0';
    if (const std::optional<char> named = NamedEscape(kind)) {
      plain += *named;
      ++i;
      continue;
    }
    const std::size_t digits = kind == 'x' || kind == 'y' ? 2 : kind == 'u' ? 4 : 0;
    const std::optional<char16_t> code = digits ? HexNumberAt(text, i + 2, digits) : std::nullopt;
    if (!code) return std::nullopt;
    if (kind == 'y')
      plain += char(*code);
    else if (!AppendCharacter(plain, *code))
      return std::nullopt;
    i += 1 + digits;
  }
  return plain;
}

}  // namespace rostrel::cli

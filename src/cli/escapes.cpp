#include "cli/escapes.h"

#include <cstdio>

namespace rostrel::cli {
namespace {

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

// The code of the control or separator character whose UTF-8 form starts at i, with its
// length in bytes; 0 for any other character.
unsigned WideControlAt(std::string_view bytes, std::size_t i, std::size_t& length) {
  const auto at = [&](std::size_t k) { return k < bytes.size() ? (unsigned char)bytes[k] : 0u; };
  if (at(i) == 0xC2 && at(i + 1) >= 0x80 && at(i + 1) <= 0x9F) {
    length = 2;
    return at(i + 1);
  }
  if (at(i) == 0xE2 && at(i + 1) == 0x80 && (at(i + 2) == 0xA8 || at(i + 2) == 0xA9)) {
    length = 3;
    return 0x2000 + (at(i + 2) & 0x3F);
  }
  return 0;
}

std::optional<QChar> NamedEscape(QChar kind) {
  switch (kind.unicode()) {
    case u'\\':
      return u'\\';
    case u'n':
      return u'\n';
    case u'r':
      return u'\r';
    case u't':
      return u'\t';
    default:
      return std::nullopt;
  }
}

int HexDigit(QChar c) {
  const char16_t u = c.unicode();
  if (u >= u'0' && u <= u'9') return u - u'0';
  if (u >= u'a' && u <= u'f') return u - u'a' + 10;
  if (u >= u'A' && u <= u'F') return u - u'A' + 10;
  return -1;
}

// The character of count hexadecimal digits at i; nothing for other text or half of a
// surrogate pair, which is no character.
std::optional<QChar> HexCharacterAt(const QString& text, qsizetype i, qsizetype count) {
  if (i + count > text.size()) return std::nullopt;
  char16_t code = 0;
  for (qsizetype k = i; k < i + count; ++k) {
    const int digit = HexDigit(text[k]);
    if (digit < 0) return std::nullopt;
    code = char16_t(code * 16 + digit);
  }
  if (QChar::isSurrogate(code)) return std::nullopt;
  return QChar(code);
}

}  // namespace

void AppendEscaped(std::string& line, std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto byte = (unsigned char)bytes[i];
    std::size_t length = 0;
    if (byte == '\\') {
      line += "\\\\";
    } else if (byte < 0x20 || byte == 0x7F) {
      line += ControlEscape(byte);
    } else if (const unsigned code = WideControlAt(bytes, i, length)) {
      line += HexEscape('u', code, 4);
      i += length - 1;
    } else {
      line += char(byte);
    }
  }
}

std::optional<QString> Unescape(const QString& text) {
  QString plain;
  plain.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] != u'\\') {
      plain += text[i];
      continue;
    }
    const QChar kind = i + 1 < text.size() ? text[i + 1] : QChar();
    if (const std::optional<QChar> named = NamedEscape(kind)) {
      plain += *named;
      ++i;
      continue;
    }
    const qsizetype digits = kind == u'x' ? 2 : kind == u'u' ? 4 : 0;
    const std::optional<QChar> coded = digits ? HexCharacterAt(text, i + 2, digits) : std::nullopt;
    if (!coded) return std::nullopt;
    plain += *coded;
    i += 1 + digits;
  }
  return plain;
}

}  // namespace rostrel::cli

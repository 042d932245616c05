// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/text/textbytes.h"

#include <algorithm>
#include <cstdint>

#include <QStringDecoder>

namespace rostrel {

QString TextFromBytes(std::string_view bytes) {
  const QByteArrayView view(bytes.data(), qsizetype(bytes.size()));
  // Plain ASCII, as most names are, reads the same either way and needs no decoder.
  if (IsAsciiBytes(bytes)) return QString::fromLatin1(view);
  QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless |
                                                  QStringConverter::Flag::ConvertInitialBom);
  QString text = utf8.decode(view);
  if (!utf8.hasError()) return text;
  return QString::fromLatin1(view);
}

bool IsAsciiBytes(std::string_view bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](char c) { return (c & 0x80) == 0; });
}

bool IsAsciiText(const QString& text) {
  return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

std::string BytesFromText(const QString& text) {
  return text.toStdString();
}

namespace {

// U+FFFE and U+FFFF in UTF-8: no XML text may hold them, as a character or as a reference.
std::optional<char32_t> XmlNonCharacterAt(std::string_view text, std::size_t at) {
  if (text.substr(at, 3) == "\xef\xbf\xbe") return U'\uFFFE';
  if (text.substr(at, 3) == "\xef\xbf\xbf") return U'\uFFFF';
  return std::nullopt;
}

bool IsUnstorableByte(unsigned char c) {
  return (c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0x7f;
}

}  // namespace

std::optional<char32_t> UnstorableCharacter(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (IsUnstorableByte((unsigned char)text[i])) return char32_t((unsigned char)text[i]);
    if (const auto nonCharacter = XmlNonCharacterAt(text, i)) return nonCharacter;
  }
  return std::nullopt;
}

QString CodePointText(char32_t character) {
  return QStringLiteral("U+%1").arg(uint(character), 4, 16, QLatin1Char('0')).toUpper();
}

std::string EscapeXmlText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      // A break or tab written as itself would split the line or be lost to the reader.
      case '\n':
        out += "&#10;";
        break;
      case '\r':
        out += "&#13;";
        break;
      case '\t':
        out += "&#9;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

namespace {

void AppendUtf8(std::uint32_t code, std::string& out) {
  if (code < 0x80) {
    out += char(code);
  } else if (code < 0x800) {
    out += char(0xc0 | (code >> 6));
    out += char(0x80 | (code & 0x3f));
  } else if (code < 0x10000) {
    out += char(0xe0 | (code >> 12));
    out += char(0x80 | ((code >> 6) & 0x3f));
    out += char(0x80 | (code & 0x3f));
  } else {
    out += char(0xf0 | (code >> 18));
    out += char(0x80 | ((code >> 12) & 0x3f));
    out += char(0x80 | ((code >> 6) & 0x3f));
    out += char(0x80 | (code & 0x3f));
  }
}

// The code point of a character reference body such as "#60" or "#x3C"; 0 when invalid.
std::uint32_t CharacterReference(std::string_view body) {
  if (body.size() < 2 || body[0] != '#') return 0;
  const bool hex = body[1] == 'x';
  std::string_view digits = body.substr(hex ? 2 : 1);
  if (digits.empty() || digits.size() > 8) return 0;
  std::uint32_t code = 0;
  for (char c : digits) {
    int digit;
    if (c >= '0' && c <= '9')
      digit = c - '0';
    else if (hex && c >= 'a' && c <= 'f')
      digit = c - 'a' + 10;
    else if (hex && c >= 'A' && c <= 'F')
      digit = c - 'A' + 10;
    else
      return 0;
    code = code * (hex ? 16 : 10) + std::uint32_t(digit);
  }
  const bool surrogate = code >= 0xd800 && code <= 0xdfff;
  return code > 0x10ffff || surrogate ? 0 : code;
}

// The text a reference body stands for, or false when it is no reference.
bool ResolveReference(std::string_view body, std::string& out) {
  static constexpr std::pair<std::string_view, char> kEntities[] = {
      {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
  for (const auto& [name, c] : kEntities)
    if (body == name) {
      out += c;
      return true;
    }
  if (const std::uint32_t code = CharacterReference(body)) {
    AppendUtf8(code, out);
    return true;
  }
  return false;
}

// Where the reference that starts at amp ("&" there) ends, its text appended to out; npos when
// none starts there.
std::size_t ReferenceEnd(std::string_view raw, std::size_t amp, std::string& out) {
  const std::size_t semi = raw.find(';', amp + 1);
  // References are short; a far-off semicolon belongs to other text.
  if (semi == std::string_view::npos || semi - amp > 12 ||
      !ResolveReference(raw.substr(amp + 1, semi - amp - 1), out))
    return std::string_view::npos;
  return semi + 1;
}

}  // namespace

std::string DecodeXmlText(std::string_view raw) {
  std::string out;
  out.reserve(raw.size());
  std::size_t i = 0;
  while (i < raw.size()) {
    const std::size_t amp = raw.find('&', i);
    if (amp == std::string_view::npos) break;
    out.append(raw.substr(i, amp - i));
    if (const std::size_t end = ReferenceEnd(raw, amp, out); end != std::string_view::npos) {
      i = end;
    } else {
      out += '&';
      i = amp + 1;
    }
  }
  out.append(raw.substr(i));
  return out;
}

bool IsRawAttributeValue(std::string_view raw) {
  if (raw.find_first_of("<\t\r\n") != std::string_view::npos) return false;
  if (raw.find('\'') != std::string_view::npos && raw.find('"') != std::string_view::npos)
    return false;
  std::string referenced;
  for (std::size_t amp = raw.find('&'); amp != std::string_view::npos; amp = raw.find('&', amp + 1))
    if (ReferenceEnd(raw, amp, referenced) == std::string_view::npos) return false;
  return !UnstorableCharacter(raw) && !UnstorableCharacter(referenced);
}

QString FieldForDisplay(std::string_view raw) {
  return TextFromBytes(DecodeXmlText(raw));
}

std::string FieldFromDisplay(std::string_view raw, const QString& shown) {
  if (shown == FieldForDisplay(raw)) return std::string(raw);
  return EscapeXmlText(BytesFromText(shown));
}

}  // namespace rostrel

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <QString>

namespace rostrel {

// The document holds bytes: valid UTF-8 shows as UTF-8, anything else shows each byte as its
// Latin-1 character.
QString TextFromBytes(std::string_view bytes);
// Whether every byte, or every character, is ASCII, as most names are.
bool IsAsciiBytes(std::string_view bytes);
bool IsAsciiText(const QString& text);
// Typed text is stored as UTF-8.
std::string BytesFromText(const QString& text);

// Element text as written into the file: markup characters and line breaks become
// references; everything else stays, so a character XML cannot hold is still there to refuse.
std::string EscapeXmlText(std::string_view text);
// The first character of text that no XML file may hold, as itself or as a reference (a control
// character but tab and line breaks, DEL, U+FFFE, U+FFFF); nothing when there is none.
std::optional<char32_t> UnstorableCharacter(std::string_view text);
// A character as a failure names it, by its code point ("U+0000"), since a control character
// shows as nothing.
QString CodePointText(char32_t character);
// The text an element's raw content stands for: entity and character references resolved.
// Anything that is not a valid reference stays as it is.
std::string DecodeXmlText(std::string_view raw);

// Whether raw can stand as it is between the quotes of an attribute on a line of its own: no
// "<" and no break or tab, every "&" the start of a reference DecodeXmlText resolves, no
// character XML cannot hold (as itself or as a reference), and not both quotes, so that one of
// them encloses it.
bool IsRawAttributeValue(std::string_view raw);

// A record field as the user sees it: references resolved, bytes shown as text.
QString FieldForDisplay(std::string_view raw);
// The raw field to write back for what the user now sees: the original bytes when the text
// is unchanged, so a field left alone is written exactly as it stood; otherwise the new text,
// escaped.
std::string FieldFromDisplay(std::string_view raw, const QString& shown);

}  // namespace rostrel

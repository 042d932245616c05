#pragma once

#include <string>
#include <string_view>

#include <QString>

namespace rostrel {

// The document and language files hold bytes: valid UTF-8 shows as UTF-8, anything else
// shows each byte as its Latin-1 character.
QString TextFromBytes(std::string_view bytes);
// Typed text is stored as UTF-8.
std::string BytesFromText(const QString& text);

// Element text as written into the file: markup characters and line breaks become
// references, and control characters XML cannot hold are dropped.
std::string EscapeXmlText(std::string_view text);
// The text an element's raw content stands for: entity and character references resolved.
// Anything that is not a valid reference stays as it is.
std::string DecodeXmlText(std::string_view raw);

}  // namespace rostrel

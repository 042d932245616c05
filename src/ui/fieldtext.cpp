/*
 * Converts a record field between its raw file bytes and the text shown, writing the raw bytes
 * back unchanged when the shown text was not edited.
 */
#include "ui/fieldtext.h"

#include "document/textbytes.h"

namespace rostrel {

QString ShownFieldText(std::string_view raw) {
  return TextFromBytes(DecodeXmlText(raw));
}

std::string EditedFieldBytes(std::string_view raw, const QString& shown) {
  // The comparison is made on the decoded text, so a field the user left alone keeps its
  // references and encoding byte for byte.
  if (shown == ShownFieldText(raw)) return std::string(raw);
  return EscapeXmlText(BytesFromText(shown));
}

}  // namespace rostrel

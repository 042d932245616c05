// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

namespace rostrel::format {

// The markers and tags of the map list file and of the databank files made for maps, each
// spelled once. A marker is found as a plain substring of a line; an element's name stands
// between "<" and ">".
inline constexpr std::string_view kMapIndexHeader = "<XDataBank";
inline constexpr std::string_view kMapIndexFooter = "</XDataBank>";
inline constexpr std::string_view kReference = "<ContainerResources";
inline constexpr std::string_view kContainerHeader = "<XContainerResourceDetails";
inline constexpr std::string_view kContainerFooter = "</XContainerResourceDetails>";
inline constexpr std::string_view kValue = "<Value";
inline constexpr std::string_view kRecordHeader = "<WXFE_LevelDetails";
inline constexpr std::string_view kRecordFooter = "</WXFE_LevelDetails>";
inline constexpr std::string_view kObjectsFooter = "</xomObjects>";
// The declaration of a map list of Rostrel's own making (a pack's).
inline constexpr std::string_view kDeclaration = "<?xml version='1.0' encoding='UTF-8' ?>";
inline constexpr std::string_view kCommentOpen = "<!--";
inline constexpr std::string_view kCommentClose = "-->";
inline constexpr std::string_view kCdataOpen = "<![CDATA[";
inline constexpr std::string_view kCdataClose = "]]>";

// The archive of objects every such file is, the map list and a map's databank file alike, and
// the data bank that opens its objects: the map index in the map list, a databank file's list
// of its resources.
inline constexpr std::string_view kArchiveHeader = "<xomArchive>";
inline constexpr std::string_view kArchiveFooter = "</xomArchive>";
inline constexpr std::string_view kObjectsHeader = "<xomObjects>";
// The data bank's own id, which no map may take.
inline constexpr std::string_view kDataBankId = "id-0";
// A databank file's declaration, its data bank's section, the references of its data bank to
// its resources by kind, and the details block of each resource: its value, name and flags.
inline constexpr std::string_view kDatabankDeclaration = "<?xml version='1.0' ?>";
inline constexpr std::string_view kSectionElement = "Section";
inline constexpr std::string_view kUintResource = "<UintResources";
inline constexpr std::string_view kStringResource = "<StringResources";
inline constexpr std::string_view kUintDetailsHeader = "<XUintResourceDetails";
inline constexpr std::string_view kUintDetailsFooter = "</XUintResourceDetails>";
inline constexpr std::string_view kStringDetailsHeader = "<XStringResourceDetails";
inline constexpr std::string_view kStringDetailsFooter = "</XStringResourceDetails>";
inline constexpr std::string_view kValueElement = kValue.substr(1);
inline constexpr std::string_view kNameElement = "Name";
inline constexpr std::string_view kFlagsElement = "Flags";

// The attribute that names what a line refers to: a reference and a value line name a map or
// a record by href, a block header names its own block by id.
inline constexpr std::string_view kHref = "href";
inline constexpr std::string_view kId = "id";
constexpr std::string_view NamingAttribute(std::string_view marker) {
  return marker == kReference || marker == kValue ? kHref : kId;
}

// The markers of the two blocks of a map's entry: its container block and its level record.
struct BlockMarkers {
  std::string_view header;
  std::string_view footer;
};
inline constexpr BlockMarkers kContainer{kContainerHeader, kContainerFooter};
inline constexpr BlockMarkers kRecord{kRecordHeader, kRecordFooter};

// Markers that no block of a map holds: a block's closing line is looked for only up to the
// next of these (another block's header, a reference or the end of the map index), or the end
// of the objects.
inline constexpr std::string_view kBlockBounds[] = {
    kMapIndexHeader, kContainerHeader, kRecordHeader, kReference, kMapIndexFooter, kObjectsFooter};

}  // namespace rostrel::format

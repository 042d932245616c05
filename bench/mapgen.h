// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>

namespace rostrel::bench {

// The name of the index-th generated map (from 0), as its reference line and container hold it.
std::string GeneratedMapName(std::size_t index);

// A map list file of the given number of maps, laid out as the game's own file: the databank
// block naming every map among references of other kinds, then each map's container block and
// level record, with other resource blocks between them and now and then a record laid out
// in another way. Lines end in CR LF; the text is well-formed XML.
std::string GenerateMapList(std::size_t maps);

// Writes GenerateMapList(maps) to path; throws std::runtime_error when it cannot.
void WriteMapList(const std::string& path, std::size_t maps);

// Writes a game install into dir (made when missing) that holds the map list of
// GenerateMapList(maps) and every file its maps name, so that it checks clean: each map's map
// file, in subfolders of a thousand maps as map packs bring them, and its databank file, and
// the images and scripts the maps share. The files other than the map list are empty. The
// executable is written last, so an install that has it is whole. Throws std::runtime_error
// when a file cannot be written.
void WriteInstall(const std::string& dir, std::size_t maps);

}  // namespace rostrel::bench

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <span>
#include <vector>

#include "cli/commandline.h"

namespace rostrel::cli {

// What a command takes after GAME, before any Field=value.
enum class Operand { None, Map, Pack, PackName, ProfileName, Maps, MapAndNewName };

// Whether a command takes Field=value arguments after its operand.
enum class FieldArguments { None, Optional, Required };

// What a command writes when run for real: nothing, a file of its own (export's pack), or the
// map list with what goes with it, or the pack record alone (a profile). Every command that
// writes the map list takes --dry-run and --replace-read-only.
enum class Writes { Nothing, OwnFile, MapList, Record };

// The options a command may own; --help, --version and --wait are every command's.
enum class Option {
  Original,
  Previous,
  Json,
  DryRun,
  ReplaceReadOnly,
  ReplaceFiles,
  KeepFiles,
  Output,
  AllowMissing,
  ReplaceOutput,
  To,
  Map
};

// One command: its word (or its two words, "profile save", for one of a group), what it does, what
// it takes, what it writes and what runs it. Help, the checks of the options and the completion all
// come from these rows, so that a new command is one row and its handler.
struct CommandRow {
  const char* name;
  const char* summary;
  Operand operand;
  FieldArguments fields;
  // Whether it takes or prints names or values, which the escapes apply to.
  bool printsOrTakesNames;
  Writes writes;
  // Its own options, beyond the two every command that writes the map list takes.
  std::vector<Option> options;
  // Runs it; only check and install have more to say than success.
  ExitStatus (*run)(const Request&);
};

// Every command, in the order help lists them.
std::span<const CommandRow> CommandRows();

bool TakesOption(const CommandRow& command, Option option);

// Runs the command on the install: results go to standard output, a refusal to standard
// error with nothing saved.
ExitStatus RunRequest(const Request& request);
// Whether the request, done, has changed files: a command that writes, run for real.
bool ChangesFiles(const Request& request);

}  // namespace rostrel::cli

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "cli/commandline.h"

// The map pack commands and their output: the plans of install and uninstall, the installed
// packs and the files an export wrote.
namespace rostrel::cli {

ExitStatus InstallMapPack(const Request& request);
ExitStatus UninstallMapPack(const Request& request);
ExitStatus DisableMapPack(const Request& request);
ExitStatus EnableMapPack(const Request& request);
ExitStatus ListPacks(const Request& request);
ExitStatus ExportMapPack(const Request& request);
ExitStatus SaveMapProfile(const Request& request);
ExitStatus DeleteMapProfile(const Request& request);
ExitStatus ListProfiles(const Request& request);

}  // namespace rostrel::cli

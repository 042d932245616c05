// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <map>
#include <string>

#include <QString>

namespace rostrel::test {

// A snapshot of an install: each file's bytes by its path from the install's folder.
using InstallSnapshot = std::map<QString, std::string>;

// Which of Rostrel's own files a snapshot leaves out. The backups and the lock always go;
// a test of a pack step that compares the pack's kept copies and journal itself leaves out
// only the record, whose dates differ between two installs.
enum class RostrelFiles { AllLeftOut, OnlyRecordLeftOut };

// Every file below root, hidden ones too, but Rostrel's own as which says.
InstallSnapshot FilesOfInstall(const QString& root, RostrelFiles which = RostrelFiles::AllLeftOut);

}  // namespace rostrel::test

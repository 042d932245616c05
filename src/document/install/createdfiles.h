// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace rostrel {

// The files one command made, removed again when the command fails at a later step, so that
// a command refused on the way leaves no file behind.
class CreatedFiles {
 public:
  CreatedFiles() = default;
  CreatedFiles(const CreatedFiles&) = delete;
  CreatedFiles& operator=(const CreatedFiles&) = delete;
  // Removes every file made unless the command kept them.
  ~CreatedFiles();

  void Add(const QString& path) { paths_ << path; }
  // The command went through: its files stay.
  void Keep() { paths_.clear(); }

 private:
  QStringList paths_;
};

}  // namespace rostrel

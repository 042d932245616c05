// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/install/createdfiles.h"

#include <QFile>

namespace rostrel {

CreatedFiles::~CreatedFiles() {
  // Made last, removed first; a file that cannot go is left, as the failure that brought the
  // command here is the one to report.
  for (auto path = paths_.crbegin(); path != paths_.crend(); ++path) QFile::remove(*path);
}

}  // namespace rostrel

#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <QString>
#include <QTemporaryDir>

#include "document/maplist.h"

namespace rostrel::test {

// A fresh copy of the sample install in a temporary folder, removed afterwards.
class TempInstall {
 public:
  TempInstall();
  QString Root() const { return dir_.path() + "/Skarrow/"; }
  QString Executable() const { return Root() + "Skarrow.exe"; }
  QString Path(const QString& relative) const { return Root() + relative; }

 private:
  QTemporaryDir dir_;
};

QString SampleInstall();
std::string ReadBytes(const QString& path);
void WriteBytes(const QString& path, std::string_view bytes);
std::vector<std::string> LinesOf(const MapList& list);
MapList ListOf(const std::vector<std::string>& lines);

}  // namespace rostrel::test

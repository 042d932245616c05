// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <vector>

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include "document/failure.h"

namespace rostrel {

// Reads a JSON file that Rostrel wrote for itself and reads back as input, the pack record or
// the journal of a pack step: each value is taken by its key as the type it must be, and the
// first thing wrong stops the reading with the file's failure, naming the file and the fault.
class PackJsonReader {
 public:
  PackJsonReader(Failure failure, const QString& path) : failure_(failure), path_(path) {}

  const QString& Path() const { return path_; }
  [[noreturn]] void Fail(const QString& why) const;

  // The file's object: the bytes must be JSON holding an object of the format given.
  QJsonObject Root(const QByteArray& bytes, int format) const;
  QJsonValue Member(const QJsonObject& object, const char* key, QJsonValue::Type type) const;
  QString Text(const QJsonObject& object, const char* key) const;
  // Empty when the object lacks the key.
  QString OptionalText(const QJsonObject& object, const char* key) const;
  // False when the object lacks the key.
  bool OptionalFlag(const QJsonObject& object, const char* key) const;
  // A hash as HashText writes it: hexadecimal digits in a text.
  std::uint64_t Hash(const QJsonObject& object, const char* key) const;
  // A whole number of at least 0.
  std::uint64_t Count(const QJsonObject& object, const char* key) const;
  QJsonObject Object(const QJsonObject& object, const char* key) const;
  // An array of texts, and one of objects, each of which is what names (for the failure).
  QStringList Texts(const QJsonObject& object, const char* key) const;
  std::vector<QJsonObject> Objects(const QJsonObject& object, const char* key,
                                   const char* what) const;

 private:
  Failure failure_;
  QString path_;
};

}  // namespace rostrel

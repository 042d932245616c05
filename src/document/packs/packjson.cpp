// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/packs/packjson.h"

#include <QJsonArray>
#include <QJsonDocument>

#include "document/error.h"

namespace rostrel {

// Throws the reader's failure with the path first and the reason second; the journal reader reads
// the reason back from index 1 of these values when a record inside a journal fails.
void PackJsonReader::Fail(const QString& why) const {
  throw Error(failure_, {PathValue(path_), why});
}

QJsonObject PackJsonReader::Root(const QByteArray& bytes, int format) const {
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
  // A parse fault is reported with Qt's message and the byte offset where parsing stopped.
  if (error.error != QJsonParseError::NoError)
    Fail(QStringLiteral("%1 at byte %2").arg(error.errorString()).arg(error.offset));
  if (!document.isObject()) Fail(QStringLiteral("it holds no object"));
  const QJsonObject root = document.object();
  // The format goes through Count, so a missing, fractional or negative format fails as "not a
  // count" before this comparison; a format of 2 where 1 is expected fails as "its format is not
  // 1".
  if (Count(root, "format") != std::uint64_t(format))
    Fail(QStringLiteral("its format is not %1").arg(format));
  return root;
}

QJsonValue PackJsonReader::Member(const QJsonObject& object, const char* key,
                                  QJsonValue::Type type) const {
  // A missing key yields an undefined value, so a missing key and a value of the wrong type fail
  // alike.
  const QJsonValue value = object.value(QLatin1String(key));
  if (value.type() != type) Fail(QStringLiteral("\"%1\" is missing or of another type").arg(key));
  return value;
}

QString PackJsonReader::Text(const QJsonObject& object, const char* key) const {
  return Member(object, key, QJsonValue::String).toString();
}

QString PackJsonReader::OptionalText(const QJsonObject& object, const char* key) const {
  // Only a missing key gives empty text; a key that is present must still hold text.
  return object.contains(QLatin1String(key)) ? Text(object, key) : QString();
}

bool PackJsonReader::OptionalFlag(const QJsonObject& object, const char* key) const {
  // A flag that is present but not a boolean fails, and one present as false reads as false.
  return object.contains(QLatin1String(key)) && Member(object, key, QJsonValue::Bool).toBool();
}

std::uint64_t PackJsonReader::Hash(const QJsonObject& object, const char* key) const {
  bool ok = false;
  // Read as base 16: "ff" gives 255; empty text, non-hex digits or more than 64 bits leave ok
  // false.
  const std::uint64_t hash = Text(object, key).toULongLong(&ok, 16);
  if (!ok) Fail(QStringLiteral("\"%1\" is not a hash").arg(key));
  return hash;
}

std::uint64_t PackJsonReader::Count(const QJsonObject& object, const char* key) const {
  const double number = Member(object, key, QJsonValue::Double).toDouble();
  // JSON numbers arrive as doubles: 2.5 truncates to 2, which differs from 2.5, so it fails;
  // negatives are refused before the cast, whose result would not be defined for them.
  if (number < 0 || number != double(std::uint64_t(number)))
    Fail(QStringLiteral("\"%1\" is not a count").arg(key));
  return std::uint64_t(number);
}

QJsonObject PackJsonReader::Object(const QJsonObject& object, const char* key) const {
  return Member(object, key, QJsonValue::Object).toObject();
}

QStringList PackJsonReader::Texts(const QJsonObject& object, const char* key) const {
  QStringList texts;
  for (const QJsonValue& value : Member(object, key, QJsonValue::Array).toArray()) {
    // The first element that is not text stops the reading; an empty array gives an empty list.
    if (!value.isString()) Fail(QStringLiteral("\"%1\" holds a value that is no text").arg(key));
    texts << value.toString();
  }
  return texts;
}

std::vector<QJsonObject> PackJsonReader::Objects(const QJsonObject& object, const char* key,
                                                 const char* what) const {
  std::vector<QJsonObject> objects;
  for (const QJsonValue& value : Member(object, key, QJsonValue::Array).toArray()) {
    // what names the element in the failure, e.g. Objects(root, "undo", "step") fails as "undo"
    // holding a value that is no step.
    if (!value.isObject())
      Fail(QStringLiteral("\"%1\" holds a value that is no %2")
               .arg(QLatin1String(key), QLatin1String(what)));
    objects.push_back(value.toObject());
  }
  return objects;
}

}  // namespace rostrel

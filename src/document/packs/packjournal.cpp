// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/packs/packjournal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "document/error.h"
#include "document/install/files.h"
#include "document/install/filestamp.h"
#include "document/install/leftovers.h"
#include "document/install/platformfiles.h"
#include "document/install/safewriter.h"
#include "document/packs/packjson.h"
#include "document/packs/packnames.h"
#include "document/packs/packrecord.h"

namespace rostrel {

namespace {

constexpr int kJournalFormat = 1;
constexpr qint64 kReadBlock = 1 << 20;

constexpr std::string_view kOpNames[] = {"remove", "putBack", "drop", "removeFolder"};

QString InGame(const FolderSet& folders, const QString& path) {
  return folders.GameDir + path;
}

QJsonObject StepObject(const JournalStep& step) {
  QJsonObject object{{"op", QLatin1String(kOpNames[std::size_t(step.op)].data())},
                     {"path", step.path}};
  if (!step.from.isEmpty()) object.insert("from", step.from);
  if (step.op != JournalStep::Op::RemoveFolder) {
    object.insert("size", double(step.bytes.size));
    object.insert("hash", HashText(step.bytes.hash));
  }
  return object;
}

QJsonArray StepArray(const std::vector<JournalStep>& steps) {
  QJsonArray array;
  for (const JournalStep& step : steps) array.append(StepObject(step));
  return array;
}

class JournalReader : public PackJsonReader {
 public:
  JournalReader(const FolderSet& folders, const QString& path)
      : PackJsonReader(Failure::PackJournalUnreadable, path), folders_(folders) {}

  JournalStep Step(const QJsonObject& object) const {
    JournalStep step;
    const QString op = Text(object, "op");
    const auto known = std::find(std::begin(kOpNames), std::end(kOpNames), op.toStdString());
    if (known == std::end(kOpNames)) Fail(QStringLiteral("\"%1\" is no step").arg(op));
    step.op = JournalStep::Op(known - std::begin(kOpNames));
    step.path = Text(object, "path");
    step.from = OptionalText(object, "from");
    // A dropped copy and the copy a file is put back from are Rostrel's kept copies.
    const bool kept = step.op == JournalStep::Op::Drop;
    Require(kept ? WhyNoKeptCopy(folders_, step.path) : WhyNoPathRemoved(step));
    if (step.op == JournalStep::Op::PutBack) Require(WhyNoKeptCopy(folders_, step.from));
    // A settle never waits on a FIFO, nor reads through a link, planted as a kept copy.
    if (kept) Require(WhyNotRegularFile(step.path));
    if (step.op == JournalStep::Op::PutBack) Require(WhyNotRegularFile(step.from));
    if (step.op != JournalStep::Op::RemoveFolder)
      step.bytes = {Count(object, "size"), Hash(object, "hash")};
    return step;
  }
  // A file or folder a step removes is the install's, or a disabled pack's in its library.
  QString WhyNoPathRemoved(const JournalStep& step) const {
    QString why = WhyNoInstallPath(folders_, step.path);
    const bool removes =
        step.op == JournalStep::Op::Remove || step.op == JournalStep::Op::RemoveFolder;
    if (!why.isEmpty() && removes && WhyNoLibraryPath(folders_, step.path, false).isEmpty())
      return {};
    return why;
  }
  QString WhyNotRegularFile(const QString& path) const {
    const QString file = folders_.GameDir + path;
    if (AnythingAt(file) && !IsRegularEntry(file))
      return QStringLiteral("\"%1\" is not a regular file").arg(path);
    return {};
  }
  void Require(const QString& why) const {
    if (!why.isEmpty()) Fail(why);
  }
  std::vector<JournalStep> Steps(const QJsonObject& root, const char* key) const {
    std::vector<JournalStep> steps;
    for (const QJsonObject& step : Objects(root, key, "step")) steps.push_back(Step(step));
    return steps;
  }
  PackJournal Journal(const QByteArray& bytes) const {
    const QJsonObject root = Root(bytes, kJournalFormat);
    PackJournal journal;
    journal.before = Hash(root, "before");
    journal.after = Hash(root, "after");
    journal.undo = Steps(root, "undo");
    journal.redo = Steps(root, "redo");
    journal.record = QJsonDocument(Object(root, "record")).toJson(QJsonDocument::Indented);
    journal.committed = OptionalFlag(root, "committed");
    return journal;
  }
  // The record a finished step writes is read back as any record is, before it is written.
  void RequireRecordReadable(const PackJournal& journal) const {
    try {
      PackRecordFromBytes(journal.record, folders_, Path());
    } catch (const Error& failure) {
      Fail(std::get<QString>(failure.Values().at(1)));
    }
  }

 private:
  const FolderSet& folders_;
};

void RemoveFile(const QString& path) {
  QFile file(path);
  if (!file.remove() && AnythingAt(path))
    throw WriteFailure(FileKind::PackFile, path, file.errorString());
}

// A step that stopped while it wrote leaves the writer's temporary beside its file.
void RemoveTemporariesOf(const QString& path) {
  RemoveLeftoverTemporaries(path);
}

void Make(const FolderSet& folders, const JournalStep& step) {
  const QString path = InGame(folders, step.path);
  RemoveTemporariesOf(path);
  switch (step.op) {
    case JournalStep::Op::Remove:
    case JournalStep::Op::Drop:
      if (BytesOfFile(path) == step.bytes) RemoveFile(path);
      return;
    case JournalStep::Op::PutBack: {
      const QString from = InGame(folders, step.from);
      RemoveTemporariesOf(from);
      if (BytesOfFile(from) != step.bytes) return;
      if (BytesOfFile(path) != step.bytes)
        CopyPackFile(from, path, AnythingAt(path) ? path : folders.MapListFile);
      RemoveFile(from);
      return;
    }
    case JournalStep::Op::RemoveFolder:
      QDir().rmdir(path);
      return;
  }
}

// The folder of a file, or the nearest one above it that is there: a folder the change makes
// before its steps (Rostrel's folder of kept files) can be written as the one it is made in.
QString NearestFolderOf(const QString& file) {
  QString folder = QFileInfo(file).absolutePath();
  for (QString above = QFileInfo(folder).absolutePath();
       !QFileInfo(folder).isDir() && above != folder; above = QFileInfo(folder).absolutePath())
    folder = above;
  return folder;
}

// The steps after the commit must not fail for want of a writable folder, which would leave
// the install half done until the folder can be written: such a step refuses the whole change.
void RequireStepsPossible(const FolderSet& folders, const std::vector<JournalStep>& steps) {
  for (const JournalStep& step : steps) {
    if (step.op == JournalStep::Op::RemoveFolder) continue;
    for (const QString& path : {step.path, step.from}) {
      if (path.isEmpty()) continue;
      const QString file = InGame(folders, path);
      if (QString why = WhyNotWritable(NearestFolderOf(file)); !why.isEmpty())
        throw WriteFailure(FileKind::PackFile, file, why);
    }
  }
}

void WriteJournalFile(const FolderSet& folders, const PackJournal& journal) {
  QJsonObject root{{"format", kJournalFormat},
                   {"before", HashText(journal.before)},
                   {"after", HashText(journal.after)},
                   {"undo", StepArray(journal.undo)},
                   {"redo", StepArray(journal.redo)},
                   {"record", QJsonDocument::fromJson(journal.record).object()}};
  if (journal.committed) root.insert("committed", true);
  WritePackFile(PackJournalPath(folders), QJsonDocument(root).toJson(QJsonDocument::Indented),
                FileKind::PackJournal, folders.MapListFile);
}

// Whether the stopped step got past its commit: the map list is as after it, and either its
// bytes changed with it or the journal was marked committed after the save. A journal of
// a step that left the bytes as they were and holds no mark was stopped before its finishing
// steps began, so taking it back is sound; so is it for a journal written before the mark.
bool Committed(const PackJournal& journal, std::uint64_t mapList) {
  return mapList == journal.after && (journal.before != journal.after || journal.committed);
}

std::uint64_t HashOfMapList(const FolderSet& folders) {
  const std::optional<FileBytes> bytes = BytesOfFile(LinkedFile(folders.MapListFile));
  return bytes ? bytes->hash : 0;
}

}  // namespace

std::optional<FileBytes> BytesOfFile(const QString& path) {
  if (!IsRegularEntry(path)) return std::nullopt;
  QFile file;
  if (!OpenEntryForReading(file, path).isEmpty()) return std::nullopt;
  ContentHasher hasher;
  QByteArray block;
  while (!(block = file.read(kReadBlock)).isEmpty())
    hasher.Add(std::string_view(block.constData(), std::size_t(block.size())));
  if (file.error() != QFile::NoError) throw ReadFailure(FileKind::PackFile, file);
  return FileBytes{hasher.Size(), hasher.Value()};
}

QString PackJournalPath(const FolderSet& folders) {
  return folders.TweakDir + QStringLiteral("rostrel-packs.journal");
}

void WritePackFile(const QString& path, const QByteArray& bytes, FileKind what,
                   const QString& identityOf) {
  SafeWriter writer(path, what, SafeWriter::AtLink::Replace, identityOf);
  writer.Write(std::string_view(bytes.constData(), std::size_t(bytes.size())));
  writer.Commit();
}

FileBytes CopyPackFile(const QString& from, const QString& path, const QString& identityOf) {
  QFile source;
  if (QString why = OpenEntryForReading(source, from); !why.isEmpty())
    throw Error(Failure::CannotRead, {FileKind::PackFile, PathValue(from), why});
  SafeWriter writer(path, FileKind::PackFile, SafeWriter::AtLink::Replace, identityOf);
  QByteArray block;
  while (!(block = source.read(kReadBlock)).isEmpty())
    writer.Write(std::string_view(block.constData(), std::size_t(block.size())));
  if (source.error() != QFile::NoError) throw ReadFailure(FileKind::PackFile, source);
  writer.Commit();
  const FileStamp written = writer.Written();
  return {std::uint64_t(written.size), written.hash};
}

void WriteJournal(const FolderSet& folders, const PackJournal& journal) {
  RequireStepsPossible(folders, journal.redo);
  WriteJournalFile(folders, journal);
}

void MarkJournalCommitted(const FolderSet& folders, const PackJournal& journal) {
  PackJournal marked = journal;
  marked.committed = true;
  WriteJournalFile(folders, marked);
}

void FinishJournal(const FolderSet& folders, const PackJournal& journal) {
  for (const JournalStep& step : journal.redo) Make(folders, step);
  WritePackFile(PackRecordPath(folders), journal.record, FileKind::PackRecord, folders.MapListFile);
  RemoveFile(PackJournalPath(folders));
}

void UndoJournal(const FolderSet& folders, const PackJournal& journal) {
  for (auto step = journal.undo.rbegin(); step != journal.undo.rend(); ++step) Make(folders, *step);
  RemoveFile(PackJournalPath(folders));
}

bool PackStepStopped(const FolderSet& folders) {
  const QString path = PackJournalPath(folders);
  return AnythingAt(path) || !LeftoverTemporaries(path).isEmpty() ||
         !LeftoverTemporaries(PackRecordPath(folders)).isEmpty();
}

void SettlePackJournal(const FolderSet& folders) {
  const QString path = PackJournalPath(folders);
  // Read first: a journal that cannot be read is left as it is, with all beside it.
  const JournalReader reader(folders, path);
  std::optional<PackJournal> journal;
  if (AnythingAt(path)) journal = reader.Journal(ReadWholeEntry(path, FileKind::PackJournal));
  // A step stopped while it wrote its journal, or its mark, had changed nothing more since
  // the journal before; one stopped while it wrote the record has its journal still.
  RemoveTemporariesOf(path);
  RemoveTemporariesOf(PackRecordPath(folders));
  if (!journal) return;
  const std::uint64_t now = HashOfMapList(folders);
  if (Committed(*journal, now)) {
    reader.RequireRecordReadable(*journal);
    FinishJournal(folders, *journal);
  } else if (now == journal->before) {
    UndoJournal(folders, *journal);
  } else {
    throw Error(Failure::PackJournalUndecided, {PathValue(folders.MapListFile), PathValue(path)});
  }
}

}  // namespace rostrel

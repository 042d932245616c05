// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's saves: File > Save and the questions on its way, File > Save a copy and
// File > Review changes.
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "document/gamedocument.h"
#include "document/install/paths.h"
#include "localisation/failuretexts.h"
#include "localisation/texttable.h"
#include "ui/mainwindow.h"
#include "ui/reviewchangesdialog.h"
#include "ui/standarddialogs.h"

namespace rostrel {

void MainWindow::OnFileSaveCopy() {
  if (!document_) return;
  RunCommand(this, [this] { SaveCopyOfDocument(this); });
}

void MainWindow::OnFileReviewChanges() {
  if (!document_) return;
  RunCommand(this, [this] { ReviewChanges(this); });
}

void MainWindow::ReviewChanges(QWidget* parent) {
  // A review that cannot read the file says why, and the question it was asked from comes back.
  RunCommand(parent, [&] {
    ReviewChangesDialog review(document_->SaveDiff(), document_->Folders().MapListFile, parent);
    review.exec();
  });
}

void MainWindow::SaveCopyOfDocument(QWidget* parent) {
  if (copyFolder_.isEmpty())
    copyFolder_ = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  const FileRequest request{GetLangText(u"[SaveCopyDialog title]"),
                            GetLangText(u"[SaveCopyDialog filter]"), copyFolder_,
                            QFileInfo(document_->Folders().MapListFile).fileName(), true};
  const std::optional<QString> chosen = ChooseFile(parent, request);
  if (!chosen) return;
  copyFolder_ = QFileInfo(*chosen).absolutePath();
  const QString shown = QDir::toNativeSeparators(*chosen);
  // A file of that name is the user's: it is replaced only when they say so.
  if (QFileInfo::exists(*chosen) &&
      !AskToGoOn(parent, GetLangText(u"[SaveCopy title]"),
                 GetLangText(u"[SaveCopy exists]").arg(shown), GetLangText(u"[butOverwrite]")))
    return;
  document_->SaveCopy(*chosen);
  ShowNotice(parent, GetLangText(u"[SaveCopy done]").arg(shown));
}

bool MainWindow::MayReplaceReadOnlyMapList(QWidget* parent) {
  if (!document_->MapListReadOnly()) return true;
  if (!AskReplaceReadOnly(parent, ShownPath(document_->Folders().MapListFile))) return false;
  document_->SetAtReadOnly(AtReadOnly::Replace);
  return true;
}

bool MainWindow::SaveDocument() {
  bool saved = false;
  RunCommand(this, [&] {
    GameDocument::SaveMode mode = GameDocument::SaveMode::RefuseChangedFile;
    // Each question answered changes how the save is tried again, or ends it.
    for (;;) {
      try {
        document_->Save(mode);
        saved = true;
        changeElsewhereNoticed_ = false;
        return;
      } catch (const FileChangedElsewhere&) {
        switch (AskChangedFileAtSave(this)) {
          case ChangedFileChoice::Overwrite:
            mode = GameDocument::SaveMode::Overwrite;
            continue;
          case ChangedFileChoice::Reload:
            // Nothing was saved: the command that asked for the save stops, and the list
            // shown here is one undo away.
            ReloadDocument();
            return;
          case ChangedFileChoice::Cancel:
            return;
        }
      } catch (const Error& failure) {
        if (failure.Kind() == Failure::FileReadOnly) {
          if (!AskReplaceReadOnly(this, ShownPath(document_->Folders().MapListFile))) return;
          // Asked once: the file replaced stays read-only, as its owner made it.
          document_->SetAtReadOnly(AtReadOnly::Replace);
          continue;
        }
        if (OfferCopyAfterFailedSave(this, FailureText(failure))) SaveCopyOfDocument(this);
        return;
      }
    }
  });
  ShowModified();
  return saved;
}

}  // namespace rostrel

// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's commands of map packs: install, the installed packs, export.
#include "ui/mainwindow.h"

#include <algorithm>

#include <QAction>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QTableView>
#include <QUndoStack>
#include <QUrl>

#include "document/error.h"
#include "document/gamedocument.h"
#include "document/install/files.h"
#include "document/mapexport.h"
#include "document/mappacks.h"
#include "document/packs/packsource.h"
#include "document/text/textbytes.h"
#include "localisation/texttable.h"
#include "ui/maplistmodel.h"
#include "ui/packinstalldialog.h"
#include "ui/packlistdialog.h"
#include "ui/progresswindow.h"
#include "ui/standarddialogs.h"

namespace rostrel {

namespace {

// The one local file or folder of a drop, or nothing.
std::optional<QString> DroppedPath(const QMimeData* data) {
  // A drop is taken only when it carries exactly one local file or folder, so one drop never
  // starts more than one install.
  if (!data || !data->hasUrls() || data->urls().size() != 1) return std::nullopt;
  const QUrl url = data->urls().constFirst();
  if (!url.isLocalFile()) return std::nullopt;
  return url.toLocalFile();
}

// The ending is matched without regard to case: "Maps.ZIP" stays as it is, while "Maps" becomes
// "Maps.zip".
QString WithZipEnding(const QString& path) {
  return path.endsWith(QLatin1String(".zip"), Qt::CaseInsensitive) ? path
                                                                   : path + QStringLiteral(".zip");
}

// Each missing file gets its own indented line, and each line begins with a break, so the list can
// follow the question's first sentence directly.
QString MissingLines(const ExportPlan& plan) {
  QString lines;
  for (const ExportPlan::Missing& missing : plan.missing)
    lines += QStringLiteral("\n  %1: %2").arg(TextFromBytes(missing.map), missing.file);
  return lines;
}

}  // namespace

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
  const std::optional<QString> path = DroppedPath(event->mimeData());
  // Without an open document only a game install may be dropped, because a pack needs a document
  // to go into; an unaccepted enter leaves the no-drop cursor showing.
  if (path && (document_ || OpensAsInstall(*path))) event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
  const std::optional<QString> path = DroppedPath(event->mimeData());
  if (!path) return;
  // A game's executable or install folder is opened; any other file or folder is a map pack.
  const bool install = OpensAsInstall(*path);
  // The drop checks the same rule as the drag enter, so a pack dropped with no document open is
  // left unaccepted.
  if (!install && !document_) return;
  event->acceptProposedAction();
  // The drop ends before the install window opens, so that the program it came from is free.
  const QString dropped = *path;
  // The path is captured by value because the event and its mime data are gone by the time the
  // queued call runs.
  QMetaObject::invokeMethod(
      this,
      [this, dropped, install] {
        if (install) {
          OpenDroppedInstall(dropped);
        } else {
          InstallPackAt(dropped);
        }
      },
      Qt::QueuedConnection);
}

void MainWindow::OnFileInstallPack() {
  if (!document_) return;
  // All three of folder install, file install and export start in packFolder_ and move it to the
  // folder last used.
  const FileRequest request{GetLangText(u"[OpenDialog Pack title]"),
                            GetLangText(u"[OpenDialog Pack filter]"),
                            packFolder_,
                            {}};
  if (const std::optional<QString> path = ChooseFile(this, request)) InstallPackAt(*path);
}

void MainWindow::OnFileInstallFolder() {
  if (!document_) return;
  const FileRequest request{GetLangText(u"[OpenDialog PackFolder title]"), {}, packFolder_, {}};
  if (const std::optional<QString> path = ChooseFolder(this, request)) InstallPackAt(*path);
}

// Returns true only when the pack step may write the map list. A read-only list needs the user's
// consent, and a modified document must be saved and then found unmodified. A declined question or
// a failed save stops the step.
bool MainWindow::SaveBeforePackStep(QWidget* parent) {
  if (!MayReplaceReadOnlyMapList(parent)) return false;
  if (!document_->IsModified()) return true;
  if (AskSaveFirst(parent, u"[PackSave text]") != SaveChoice::Save) return false;
  return SaveDocument() && !document_->IsModified();
}

void MainWindow::InstallPackAt(const QString& path) {
  if (!document_) return;
  // The folder is remembered before any question, so the next dialog opens there even if this
  // install is refused.
  packFolder_ = QFileInfo(path).absolutePath();
  RunCommand(this, [&] {
    if (!SaveBeforePackStep(this)) return;
    // Reading a large archive takes a while: the window stays responsive meanwhile.
    std::optional<PackSource> pack;
    std::optional<InstallPlan> plan;
    // The archive is opened and the plan made inside the work, away from the window's thread; the
    // dialog below reads the plan only once both are filled.
    RunBehindProgress(this, {u"[PackInstall title]", u"[PackInstall reading]"}, [&] {
      pack.emplace(PackSource::Open(path));
      plan = PlanPackInstall(*document_, *pack, {});
    });
    PackInstallDialog dialog(*plan, this);
    if (dialog.exec() != QDialog::Accepted) return;
    // The worker writes to this progress, and the progress window reads it; a stop asked for there
    // arrives in the worker as PackInstallCancelled.
    PackProgress progress;
    InstallPlan done;
    try {
      const ShownProgress shown{u"[PackInstall title]", u"[PackInstall installing]",
                                u"[PackInstall progress]", u"[PackInstall stopping]"};
      RunBehindProgress(this, shown.Following(progress), [&] {
        done =
            InstallPack(*document_, *pack, dialog.Choices(), InstallLock::kDefaultWait, &progress);
      });
    } catch (const PackInstallCancelled&) {
      return;  // the install is as it was
    } catch (const Error& failure) {
      // Past the commit the install stands, its last steps left to the next command.
      if (failure.Kind() == Failure::PackUnfinished) ShowPackStepDone();
      throw;
    }
    ShowPackStepDone();
    // The first installed map is selected when the list shows it; a negative row means its name is
    // not listed.
    if (!done.maps.empty())
      if (const int row = mapModel_->RowOf(done.maps.front().name); row >= 0)
        SelectAndShowRow(mapList_, row);
  });
}

void MainWindow::ShowPackStepDone() {
  // The history's changes were made to the map list before the step, which saved it anew.
  undoStack_->clear();
  // The file on disk is now the window's own save, so an earlier notice of an outside change no
  // longer holds.
  changeElsewhereNoticed_ = false;
  ShowMapNames();
  ShowUndoTexts();
  ShowModified();
}

void MainWindow::OnOptionsPacks() {
  if (!document_) return;
  RunCommand(this, [this] {
    // The dialog calls these while it stays open: to read the installed packs again, to uninstall
    // one, and to open a listed map in the editor.
    PackListDialog::Actions actions{
        [this] { return InstalledPacks(*document_); },
        [this](const QString& name, QWidget* shown) { return UninstallPackNamed(name, shown); },
        [this](const std::string& map, QWidget* shown) {
          // The inner RunCommand takes the pack dialog as parent, so any failure is reported over
          // that dialog and not over the main window.
          RunCommand(shown, [&] {
            const int row = mapModel_->RowOf(map);
            if (row < 0) {
              ShowNotice(shown, GetLangText(u"[Packs not listed]").arg(TextFromBytes(map)));
              return;
            }
            SelectAndShowRow(mapList_, row);
            EditMap(row, shown);
          });
        }};
    PackListDialog dialog(InstalledPacks(*document_), std::move(actions), this);
    dialog.exec();
  });
}

// Returns true only when the uninstall ran to its end; a declined question, an unfinished pack or
// any other failure leaves it false.
bool MainWindow::UninstallPackNamed(const QString& name, QWidget* parent) {
  bool uninstalled = false;
  RunCommand(parent, [&] {
    if (!SaveBeforePackStep(parent)) return;
    const UninstallPlan plan = PlanPackUninstall(*document_, name);
    if (!AskToGoOn(parent, GetLangText(u"[Uninstall title]"), UninstallQuestion(plan),
                   GetLangText(u"[Uninstall butUninstall]")))
      return;
    try {
      RunBehindProgress(parent, {u"[Uninstall title]", u"[Uninstall running]"},
                        [&] { UninstallPack(*document_, name); });
    } catch (const Error& failure) {
      if (failure.Kind() == Failure::PackUnfinished) ShowPackStepDone();
      throw;
    }
    uninstalled = true;
    ShowPackStepDone();
  });
  return uninstalled;
}

void MainWindow::OnFileExport() {
  if (!document_) return;
  RunCommand(this, [this] { ExportSelectedMaps(); });
}

// The steps run in order: the selection, the plan, the question about missing files, the output
// name, the install check, the overwrite question and then the writing.
void MainWindow::ExportSelectedMaps() {
  const std::vector<std::string> maps = SelectedNames();
  if (maps.empty()) {
    ShowNotice(this, GetLangText(u"[Export none]"));
    return;
  }
  const ExportPlan plan = PlanMapExport(*document_, maps);
  bool allowMissing = false;
  if (!plan.missing.empty()) {
    if (!AskToGoOn(
            this, GetLangText(u"[Export title]"),
            FilledText(GetLangText(u"[Export missing]"), {QString::number(plan.missing.size())}) +
                MissingLines(plan),
            GetLangText(u"[Export butWithout]")))
      return;
    // Missing files are allowed only after the user has agreed to export without them.
    allowMissing = true;
  }
  const FileRequest request{GetLangText(u"[SaveDialog Pack title]"),
                            GetLangText(u"[SaveDialog Pack filter]"), packFolder_,
                            TextFromBytes(maps.front()) + QStringLiteral(".zip"), true};
  const std::optional<QString> chosen = ChooseFile(this, request);
  if (!chosen) return;
  // The ending is added after the dialog, so the install check and the overwrite question both
  // test the name that is actually written.
  const QString output = WithZipEnding(*chosen);
  packFolder_ = QFileInfo(output).absolutePath();
  // The install's own files are refused before anything is asked about them.
  RequireExportOutsideInstall(*document_, output);
  // A file of that name is the user's: it is replaced only when they say so, and one put there
  // since they were asked is not.
  const bool replace = AnythingAt(output);
  if (replace &&
      !AskToGoOn(this, GetLangText(u"[Export title]"),
                 FilledText(GetLangText(u"[Export exists]"), {QDir::toNativeSeparators(output)}),
                 GetLangText(u"[butOverwrite]")))
    return;
  ExportPlan written;
  RunBehindProgress(this, {u"[Export title]", u"[Export running]"}, [&] {
    // The replace flag goes to ExportMaps so that the export keeps the user's answer.
    written = ExportMaps(*document_, maps, output, {}, allowMissing, replace);
  });
  // The notice counts the maps asked for and the files written, for example 3 maps in 7 files.
  ShowNotice(this, FilledText(GetLangText(u"[Export done]"),
                              {QString::number(maps.size()), QString::number(written.files.size()),
                               QDir::toNativeSeparators(output)}));
}

}  // namespace rostrel

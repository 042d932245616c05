#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <QTimer>

class QListWidget;

namespace rostrel::test {

// Points every settings store of the process at a temporary folder, before any is opened,
// so that no test reads or writes the user's real settings.
void IsolateSettings();
// Empties the isolated store.
void ClearSettings();

// A copy of the sample install in a temporary folder.
class SampleInstall {
 public:
  SampleInstall();
  QString Root() const;
  QString Executable() const;
  // A path below the install, e.g. "data/tweak/scripts.xml".
  QString Path(const QString& relative) const;
  QByteArray Read(const QString& relative) const;
  void Write(const QString& relative, const QByteArray& bytes) const;
  void Remove(const QString& relative) const;
  // The map list file's lines, without their breaks.
  std::vector<std::string> MapListLines() const;

 private:
  QTemporaryDir dir_;
};

// Runs action on the next modal window of type T once that window's own event loop runs, so
// that a test can answer a dialog that its command shows and waits for.
template <typename T>
void WhenModal(std::function<void(T*)> action) {
  auto* timer = new QTimer(qApp);
  timer->setObjectName(QStringLiteral("WhenModal"));
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, timer, [timer, action] {
    if (T* window = qobject_cast<T*>(QApplication::activeModalWidget())) {
      timer->stop();
      timer->deleteLater();
      action(window);
    }
  });
  timer->start();
}
// Drops actions whose window never came, so that they cannot run into a later test.
void DropPendingModalActions();

// Double-clicks the item of the list in that row.
void DoubleClickRow(QListWidget* list, int row);
// The rows of a list's item captions.
QStringList Captions(const QListWidget* list);

}  // namespace rostrel::test

// SPDX-License-Identifier: GPL-3.0-or-later
// A save keeps the identity of the file it replaces, and the backups take the identity of the
// file they copy: owner and group, permission bits, extended attributes and ACLs. A symbolic
// link stays a link.

#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include "document/install/maplistfile.h"
#include "document/maplist.h"
#include "support/filebytes.h"
#include "support/sampleinstall.h"

namespace rostrel::faults {
namespace {

struct Identity {
  uid_t owner = 0;
  gid_t group = 0;
  mode_t mode = 0;
  std::map<std::string, std::string> attributes;
  bool operator==(const Identity&) const = default;
};

void PrintTo(const Identity& identity, std::ostream* os) {
  *os << "owner " << identity.owner << ", group " << identity.group << ", mode " << std::oct
      << identity.mode << std::dec << ", attributes";
  for (const auto& [name, value] : identity.attributes) *os << ' ' << name;
}

std::string Attribute(const std::string& path, const char* name) {
  std::string value(size_t(getxattr(path.c_str(), name, nullptr, 0)), '\0');
  value.resize(size_t(getxattr(path.c_str(), name, value.data(), value.size())));
  return value;
}

Identity IdentityOf(const std::string& path) {
  struct stat status {};
  EXPECT_EQ(stat(path.c_str(), &status), 0) << path;
  Identity identity{status.st_uid, status.st_gid, mode_t(status.st_mode & 07777), {}};
  std::string names(4096, '\0');
  const ssize_t size = listxattr(path.c_str(), names.data(), names.size());
  names.resize(size_t(std::max<ssize_t>(size, 0)));
  for (std::size_t at = 0; at < names.size(); at = names.find('\0', at) + 1)
    identity.attributes[names.c_str() + at] = Attribute(path, names.c_str() + at);
  return identity;
}

// Gives the file one trait of identity that a new file would not have; returns why the
// machine refused, empty when done.
using Setup = std::function<std::string(const std::string& file)>;

struct IdentityCase {
  const char* name;
  Setup setup;
};

void PrintTo(const IdentityCase& c, std::ostream* os) {
  *os << c.name;
}

// An owner and a group of different numbers, so that each must land in its own place.
std::string GiveToAnotherUser(const std::string& file) {
  if (geteuid() != 0) return "only root may give a file to another user";
  return chown(file.c_str(), 12345, 23456) == 0 ? "" : "chown refused";
}

std::string MakeOwnerAndGroupOnly(const std::string& file) {
  return chmod(file.c_str(), 0640) == 0 ? "" : "chmod refused";
}

// Every bit of the mode, the three above the permissions too, which a mask of 0777 drops.
std::string SetEveryModeBit(const std::string& file) {
  return chmod(file.c_str(), 07755) == 0 ? "" : "chmod refused";
}

// Read-only to its owner, which root would write through all the same.
std::string MakeReadOnly(const std::string& file) {
  return chmod(file.c_str(), 0444) == 0 ? "" : "chmod refused";
}

std::string AddUserAttribute(const std::string& file) {
  if (setxattr(file.c_str(), "user.rostrel_test", "kept", 4, 0) == 0) return "";
  return std::string("the file system takes no user attribute: ") + std::strerror(errno);
}

std::string AddAcl(const std::string& file) {
  QProcess setfacl;
  setfacl.start("setfacl", {"-m", "u:1234:rw-,g:1234:r--", QString::fromStdString(file)});
  if (!setfacl.waitForFinished() || setfacl.exitStatus() != QProcess::NormalExit ||
      setfacl.exitCode() != 0)
    return "setfacl refused (no acl package, or the file system takes no ACL): " +
           setfacl.readAllStandardError().toStdString();
  return "";
}

class SavedIdentity : public ::testing::TestWithParam<IdentityCase> {};

TEST_P(SavedIdentity, KeptByTheSavedFileAndItsBackups) {
  test::SampleInstall install;
  const QString path = install.Path("data/tweak/scripts.xml");
  const std::string file = path.toStdString();
  if (std::string why = GetParam().setup(file); !why.empty()) GTEST_SKIP() << why;
  const Identity before = IdentityOf(file);
  MapList list = LoadMapListFile(path);
  list.Insert(2, {"<!-- saved -->"});
  // A read-only file is replaced here as the user who was asked told it to be.
  SaveMapListFile(list, path, std::nullopt, std::nullopt, WrittenBytes::Lines, AtReadOnly::Replace);
  EXPECT_EQ(test::ReadBytes(path), list.ToBytes());
  EXPECT_EQ(IdentityOf(file), before);
  EXPECT_EQ(IdentityOf(BackupPath(path, Backup::Original).toStdString()), before);
  EXPECT_EQ(IdentityOf(BackupPath(path, Backup::Previous).toStdString()), before);
}

INSTANTIATE_TEST_SUITE_P(Traits, SavedIdentity,
                         ::testing::Values(IdentityCase{"OwnedByAnotherUser", GiveToAnotherUser},
                                           IdentityCase{"Mode640", MakeOwnerAndGroupOnly},
                                           IdentityCase{"ReadOnly", MakeReadOnly},
                                           IdentityCase{"SetuidSetgidSticky", SetEveryModeBit},
                                           IdentityCase{"UserAttribute", AddUserAttribute},
                                           IdentityCase{"Acl", AddAcl}),
                         [](const auto& info) { return std::string(info.param.name); });

bool IsRegularEntry(const QString& path) {
  struct stat entry {};
  return lstat(QFile::encodeName(path).constData(), &entry) == 0 && S_ISREG(entry.st_mode);
}

// A save follows scripts.xml's link, or a link to a link, to the file at the end and replaces
// that file alone: every link stays the link it was. The backups are regular files of the
// tweak folder, and nothing is written beside the links or the file.
TEST(SavedIdentity, SymbolicLinkStaysALinkToItsFile) {
  for (int links : {1, 2}) {
    SCOPED_TRACE(std::to_string(links) + " links");
    test::SampleInstall install;
    const QString path = install.Path("data/tweak/scripts.xml");
    const QString real = install.Path("kept/scripts.xml");
    ASSERT_TRUE(QDir().mkpath(install.Path("kept")) && QDir().mkpath(install.Path("links")));
    ASSERT_TRUE(QFile::rename(path, real));
    // Each link and the name it points at, from the map list's name down the chain.
    std::vector<std::pair<QString, QString>> chain;
    QString next = real;
    for (int i = links - 1; i > 0; --i) {
      const QString link = install.Path(QStringLiteral("links/link%1.xml").arg(i));
      chain.insert(chain.begin(), {link, next});
      next = link;
    }
    chain.insert(chain.begin(), {path, next});
    for (const auto& [link, target] : chain) ASSERT_TRUE(QFile::link(target, link));
    const std::string before = test::ReadBytes(real);

    MapList list = LoadMapListFile(path);
    list.Insert(2, {"<!-- saved -->"});
    SaveMapListFile(list, path);
    for (const auto& [link, target] : chain) {
      EXPECT_TRUE(QFileInfo(link).isSymLink()) << link.toStdString();
      EXPECT_EQ(QFileInfo(link).symLinkTarget(), target);
    }
    EXPECT_EQ(test::ReadBytes(real), list.ToBytes());
    for (Backup which : {Backup::Original, Backup::Previous}) {
      const QString backup = BackupPath(path, which);
      EXPECT_TRUE(IsRegularEntry(backup)) << backup.toStdString();
      EXPECT_EQ(test::ReadBytes(backup), before);
    }
    EXPECT_EQ(QDir(install.Path("kept")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{"scripts.xml"});
    EXPECT_EQ(QDir(install.Path("links")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(),
              links - 1);
  }
}

}  // namespace
}  // namespace rostrel::faults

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

#include <gtest/gtest.h>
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

std::string GiveToAnotherUser(const std::string& file) {
  if (geteuid() != 0) return "only root may give a file to another user";
  return chown(file.c_str(), 1234, 1234) == 0 ? "" : "chown refused";
}

std::string MakeOwnerAndGroupOnly(const std::string& file) {
  return chmod(file.c_str(), 0640) == 0 ? "" : "chmod refused";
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
  SaveMapListFile(list, path);
  EXPECT_EQ(test::ReadBytes(path), list.ToBytes());
  EXPECT_EQ(IdentityOf(file), before);
  EXPECT_EQ(IdentityOf(BackupPath(path, Backup::Original).toStdString()), before);
  EXPECT_EQ(IdentityOf(BackupPath(path, Backup::Previous).toStdString()), before);
}

INSTANTIATE_TEST_SUITE_P(Traits, SavedIdentity,
                         ::testing::Values(IdentityCase{"OwnedByAnotherUser", GiveToAnotherUser},
                                           IdentityCase{"Mode640", MakeOwnerAndGroupOnly},
                                           IdentityCase{"UserAttribute", AddUserAttribute},
                                           IdentityCase{"Acl", AddAcl}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SavedIdentity, SymbolicLinkStaysALinkToItsFile) {
  test::SampleInstall install;
  const QString link = install.Path("data/tweak/scripts.xml");
  const QString real = install.Path("scripts-kept-elsewhere.xml");
  ASSERT_TRUE(QFile::rename(link, real));
  ASSERT_TRUE(QFile::link(real, link));
  MapList list = LoadMapListFile(link);
  list.Insert(2, {"<!-- saved -->"});
  SaveMapListFile(list, link);
  EXPECT_TRUE(QFileInfo(link).isSymLink());
  EXPECT_EQ(QFileInfo(link).symLinkTarget(), real);
  EXPECT_EQ(test::ReadBytes(real), list.ToBytes());
}

}  // namespace
}  // namespace rostrel::faults

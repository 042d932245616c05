// SPDX-License-Identifier: GPL-3.0-or-later
// Random sequences of adding, editing (with arbitrary field texts) and deleting maps, starting
// from the well-formed sample, then a save: a real XML parser (libxml2, used by this test
// only) must accept the saved file, find exactly the maps the sequence left, and read in
// every record what was written; the core reading the file back must agree. Each read, write,
// add and delete must leave the other maps' entries as they stood.

#include <array>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <QString>

#include "document/entries/addmap.h"
#include "document/entries/maprecord.h"
#include "document/gamedocument.h"
#include "document/install/paths.h"
#include "document/text/textbytes.h"
#include "entrysnapshot.h"
#include "support/filebytes.h"
#include "support/sampleinstall.h"

namespace rostrel::faults {
namespace {

// What each field reads as once references are resolved, in the record's order.
using Texts = MapRecord;

// What the file must hold after the sequence: the listed maps in order and their fields as
// text, references resolved.
struct Expected {
  std::vector<std::string> names;
  std::map<std::string, Texts> fields;
};

// Characters and pieces of markup a user could type into a field or a name.
const std::vector<QString>& Pieces() {
  static const std::vector<QString> pieces = [] {
    std::vector<QString> all;
    for (char32_t c :
         {U'a',      U'Z',      U'7',      U' ',      U'-',      U'.',         U'_',    U'<',
          U'>',      U'&',      U'\'',     U'"',      U';',      U'#',         U'/',    U'=',
          U'\\',     U'\t',     U'\n',     U'\r',     U'\x01',   U'\x1f',      U'\x85', U'\u00e9',
          U'\u00df', U'\u4e2d', U'\ufffd', U'\ufffe', U'\uffff', U'\U0001f600'})
      all.push_back(QString::fromUcs4(&c, 1));
    for (const char* markup : {"&amp;", "&#60;", "&#x3C;", "&bogus;", "]]>", "</Lock>",
                               "<WXFE_LevelDetails id='x'>", "</XDataBank>", "<!--"})
      all.push_back(QString::fromUtf8(markup));
    return all;
  }();
  return pieces;
}

QString RandomText(std::mt19937& random, int longest) {
  QString text;
  const int length = std::uniform_int_distribution<int>(0, longest)(random);
  std::uniform_int_distribution<std::size_t> piece(0, Pieces().size() - 1);
  for (int i = 0; i < length; ++i) text += Pieces()[piece(random)];
  return text;
}

Texts Decoded(const MapRecord& raw) {
  Texts texts;
  for (Field f : kFields) texts[f] = DecodeXmlText(raw[f]);
  return texts;
}

class Sequence {
 public:
  Sequence(GameDocument& document, unsigned seed) : document_(document), random_(seed) {
    expected_.names = document_.MapNames();
    for (const std::string& name : expected_.names)
      expected_.fields[name] = Decoded(document_.ReadRecord(name));
  }

  void Run(int steps) {
    for (int i = 0; i < steps; ++i) {
      const int choice = std::uniform_int_distribution<int>(0, 9)(random_);
      if (choice < 4 || expected_.names.empty())
        Add();
      else if (choice < 8)
        Edit(PickName());
      else
        Delete(PickName());
    }
  }

  const Expected& Result() const { return expected_; }

 private:
  std::string PickName() {
    return expected_
        .names[std::uniform_int_distribution<std::size_t>(0, expected_.names.size() - 1)(random_)];
  }

  // Names the editor refuses (empty, taken, unsafe) are typed and turned away, as in the box.
  void Add() {
    const std::string name = RandomText(random_, 8).toStdString();
    if (CheckNewMapName(name, expected_.names) != NameCheck::Accepted) return;
    OnOneMap("add", name, test::Target::New, [&] { document_.AddMap(name); });
    expected_.names.push_back(name);
    expected_.fields[name] = Decoded(StarterRecord(name));
  }

  // Each field is left as the editor showed it or replaced by a random text, as a user would.
  // A map file name that no databank file can take is refused, as in the editor, and so is a
  // new text holding a character no XML file may hold: the record then stays as it was.
  void Edit(const std::string& name) {
    MapRecord record;
    OnOneMap("read", name, test::Target::Existing, [&] { record = document_.ReadRecord(name); });
    Texts texts = expected_.fields[name];
    bool unstorable = false;
    for (Field f : kFields) {
      if (random_() % 2 == 0) continue;
      const QString typed = RandomText(random_, 12);
      const std::string shown = record[f];
      record[f] = FieldFromDisplay(record[f], typed);
      texts[f] = typed.toStdString();
      if (record[f] != shown && UnstorableCharacter(texts[f])) unstorable = true;
    }
    try {
      OnOneMap("write", name, test::Target::Existing, [&] { document_.StoreRecord(name, record); });
    } catch (const Error&) {
      if (!unstorable && IsSafeFileName(MapFileName(record))) throw;
      return;
    }
    if (unstorable) ADD_FAILURE() << "a character no XML file may hold was stored in " << name;
    expected_.fields[name] = texts;
  }

  void Delete(const std::string& name) {
    OnOneMap("delete", name, test::Target::Existing, [&] { document_.DeleteMap(name); });
    std::erase(expected_.names, name);
    expected_.fields.erase(name);
  }

  // Runs one operation on name, which must leave every other listed map as it stood.
  template <typename Operation>
  void OnOneMap(const char* action, const std::string& name, test::Target kind,
                Operation operation) {
    test::RunOnOneMap(
        document_, document_.MapNames(), name, kind, operation, [&](const std::string& what) {
          ADD_FAILURE() << "after the " << action << " of \"" << name << "\": " << what;
        });
  }

  GameDocument& document_;
  std::mt19937 random_;
  Expected expected_;
};

std::string Attribute(xmlNode* node, const char* name) {
  xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
  std::string text = value ? reinterpret_cast<const char*>(value) : "";
  xmlFree(value);
  return text;
}

std::string Content(xmlNode* node) {
  xmlChar* value = xmlNodeGetContent(node);
  std::string text = value ? reinterpret_cast<const char*>(value) : "";
  xmlFree(value);
  return text;
}

bool Named(xmlNode* node, const char* name) {
  return node->type == XML_ELEMENT_NODE &&
         xmlStrEqual(node->name, reinterpret_cast<const xmlChar*>(name));
}

template <typename Visit>
void ForEachElement(xmlNode* node, Visit visit) {
  for (; node; node = node->next) {
    if (node->type != XML_ELEMENT_NODE) continue;
    visit(node);
    ForEachElement(node->children, visit);
  }
}

// The saved file as the parser reads it: the maps its databank names and their fields.
Expected ParsedMaps(xmlDoc* doc) {
  Expected parsed;
  std::map<std::string, std::string> detailsIds;
  std::map<std::string, xmlNode*> records;
  ForEachElement(xmlDocGetRootElement(doc), [&](xmlNode* node) {
    if (Named(node, "ContainerResources") && node->parent && Named(node->parent, "XDataBank"))
      parsed.names.push_back(Attribute(node, "href"));
    if (Named(node, "XContainerResourceDetails"))
      for (xmlNode* child = node->children; child; child = child->next)
        if (Named(child, "Value")) detailsIds[Attribute(node, "id")] = Attribute(child, "href");
    if (Named(node, "WXFE_LevelDetails")) records[Attribute(node, "id")] = node;
  });
  for (const std::string& name : parsed.names) {
    Texts& texts = parsed.fields[name];
    for (xmlNode* child = records[detailsIds[name]]->children; child; child = child->next)
      if (child->type == XML_ELEMENT_NODE)
        if (const auto f = FieldNamed(reinterpret_cast<const char*>(child->name)))
          texts[*f] = Content(child);
  }
  return parsed;
}

constexpr unsigned kSequences = 48;
constexpr int kStepsPerSequence = 60;

void ExpectSequenceSavesWellFormed(unsigned seed) {
  test::SampleInstall install;
  std::unique_ptr<GameDocument> document = OpenGameFolder(install.Executable()).document;
  ASSERT_TRUE(document);
  Sequence sequence(*document, seed);
  sequence.Run(kStepsPerSequence);
  document->Save();

  const std::string bytes = test::ReadBytes(document->Folders().MapListFile);
  xmlDoc* doc = xmlReadMemory(bytes.data(), int(bytes.size()), "scripts.xml", nullptr,
                              XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  const xmlError* error = xmlGetLastError();
  ASSERT_TRUE(doc) << "not well-formed: line " << (error ? error->line : 0) << ": "
                   << (error && error->message ? error->message : "");
  const Expected parsed = ParsedMaps(doc);
  xmlFreeDoc(doc);
  const Expected& expected = sequence.Result();
  EXPECT_EQ(parsed.names, expected.names);
  EXPECT_EQ(parsed.fields, expected.fields);

  const std::unique_ptr<GameDocument> reread = OpenGameFolder(install.Executable()).document;
  EXPECT_EQ(reread->MapNames(), expected.names);
  for (const std::string& name : expected.names)
    EXPECT_EQ(Decoded(reread->ReadRecord(name)), expected.fields.at(name)) << name;
}

TEST(WellFormed, SavedFileParsesAndReadsBackWhatWasWritten) {
  for (unsigned seed = 1; seed <= kSequences; ++seed) {
    SCOPED_TRACE("sequence " + std::to_string(seed));
    ExpectSequenceSavesWellFormed(seed);
  }
  xmlCleanupParser();
}

}  // namespace
}  // namespace rostrel::faults

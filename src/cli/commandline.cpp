// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/commandline.h"

#include <algorithm>
#include <array>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QStringList>

#include "cli/escapes.h"
#include "document/entries/maprecord.h"
#include "document/install/paths.h"
#include "document/text/textbytes.h"

namespace rostrel::cli {
namespace {

enum class FieldArguments { None, Optional, Required };

// What a command takes after GAME, before any Field=value.
enum class Operand { None, Map, Pack, PackName, Maps, MapAndNewName };

struct CommandSyntax {
  Command command;
  const char* name;
  const char* summary;
  Operand operand;
  FieldArguments fields;
};

constexpr std::array<CommandSyntax, 14> kCommands{{
    {Command::List, "list",
     "Prints the map names in file order, one per line (--json: a JSON document, {\"maps\": "
     "[names]}).",
     Operand::None, FieldArguments::None},
    {Command::Show, "show",
     "Prints the twelve fields of a map as Field=value lines (--json: a JSON document, "
     "{\"map\": name, \"fields\": {field: value}}).",
     Operand::Map, FieldArguments::None},
    {Command::Add, "add",
     "Adds a map with the starter values, sets the given fields, creates its databank file "
     "and saves.",
     Operand::Map, FieldArguments::Optional},
    {Command::Set, "set",
     "Changes fields of a map, creates the databank file for its map file name and saves; "
     "a set that changes no field saves nothing. 'set GAME --map MAP [--map MAP ...] "
     "Field=value ...' sets the fields of every map named, all or none, in one save.",
     Operand::Map, FieldArguments::Required},
    {Command::Delete, "delete", "Removes the maps and saves, all or none.", Operand::Maps,
     FieldArguments::None},
    {Command::Restore, "restore",
     "Puts back the map list as it was before Rostrel first changed it (--original) or as the "
     "last save found it (--previous), keeping the one it replaces as scripts.xml.bak.",
     Operand::None, FieldArguments::None},
    {Command::Check, "check",
     "Checks every listed map's entry, fields and files and prints one line a problem (map, "
     "severity, problem, separated by tabs) and a summary line; --json prints one JSON "
     "document instead. Exits 0 when there is nothing to report, 1 when there are errors, 3 "
     "when there are only warnings.",
     Operand::None, FieldArguments::None},
    {Command::Install, "install",
     "Installs a map pack (a folder, or a .zip, .7z, .tar, .tar.gz or .tar.xz archive): adds its "
     "maps, writes its files below data/ and saves, all or nothing, keeping a record of what it "
     "wrote for uninstall. A pack whose name is installed already is updated. A file the "
     "install holds with other bytes refuses the install unless --replace-files (the pack's "
     "file goes in; yours is kept and put back on uninstall) or --keep-files (yours stays). "
     "--dry-run prints the plan, then the map list's diff, and changes nothing; --json prints it "
     "as one JSON document, the diff as its member \"diff\".",
     Operand::Pack, FieldArguments::None},
    {Command::Uninstall, "uninstall",
     "Takes an installed map pack out: its maps and the files it wrote that are as it wrote "
     "them, and puts back the files it replaced; maps and files changed since, the files a map "
     "that stays names, and what another pack or the install before it holds, stay and are "
     "named. A kept copy of a replaced file that is not as kept refuses it. --dry-run prints "
     "the plan and the map list's diff only.",
     Operand::PackName, FieldArguments::None},
    {Command::Packs, "packs",
     "Prints the installed map packs, their maps and files (--json: one JSON document).",
     Operand::None, FieldArguments::None},
    {Command::Export, "export",
     "Writes the maps as a map pack, a .zip given by --output: their entries, the files their "
     "fields name and a rostrel-pack.json. A named file the install lacks fails the export "
     "unless --allow-missing. An output in the install's data folder, its executable or its map "
     "list and the files kept beside it is refused, and an existing file unless "
     "--replace-output.",
     Operand::Maps, FieldArguments::None},
    {Command::Duplicate, "duplicate",
     "Adds a map named NEWNAME whose record holds the twelve fields of MAP's, creates the "
     "databank file for its map file name and saves.",
     Operand::MapAndNewName, FieldArguments::None},
    {Command::Rename, "rename",
     "Gives MAP the list name NEWNAME in its reference, its container block and, when its "
     "record's id is MAP-0, that id too (it becomes NEWNAME-0), and saves; the name the game "
     "shows and the map file name stay.",
     Operand::MapAndNewName, FieldArguments::None},
    {Command::Move, "move",
     "Moves MAP to place --to POSITION (1 for the first) in the map list, which is the order "
     "the game lists the maps in, and saves.",
     Operand::Map, FieldArguments::None},
}};

// Thrown while parsing, so that every check can stop the parse in one line.
struct UsageError {
  QString message;
};

QString FieldSyntax(FieldArguments fields) {
  switch (fields) {
    case FieldArguments::None:
      return {};
    case FieldArguments::Optional:
      return QStringLiteral("[Field=value ...]");
    case FieldArguments::Required:
      return QStringLiteral("Field=value [Field=value ...]");
  }
  return {};
}

QString OperandUsage(Operand operand) {
  switch (operand) {
    case Operand::None:
      return {};
    case Operand::Map:
      return QStringLiteral(" MAP");
    case Operand::Pack:
      return QStringLiteral(" PACK");
    case Operand::PackName:
      return QStringLiteral(" PACKNAME");
    case Operand::Maps:
      return QStringLiteral(" MAP [MAP ...]");
    case Operand::MapAndNewName:
      return QStringLiteral(" MAP NEWNAME");
  }
  return {};
}

QString ArgumentsUsage(const CommandSyntax& syntax) {
  QString usage = QStringLiteral("GAME");
  usage += OperandUsage(syntax.operand);
  if (syntax.command == Command::Move) usage += QStringLiteral(" --to POSITION");
  if (syntax.fields != FieldArguments::None) usage += u' ' + FieldSyntax(syntax.fields);
  return usage;
}

QString CommandUsage(const CommandSyntax& syntax) {
  return QString::fromLatin1(syntax.name) + u' ' + ArgumentsUsage(syntax);
}

QString FieldNames() {
  QStringList names;
  for (Field field : kFields) names << TextFromBytes(ElementOf(field));
  return names.join(QStringLiteral(", "));
}

QString ProgramDescription() {
  QString text = QStringLiteral(
      "Edits the map list of a Skarrow install (data\\tweak\\scripts.xml) as the Rostrel "
      "editor does.\n\nCommands:\n");
  for (const CommandSyntax& syntax : kCommands) {
    text += QStringLiteral("  %1\n      %2\n")
                .arg(CommandUsage(syntax), QString::fromLatin1(syntax.summary));
  }
  text += QStringLiteral(
      "\nGAME is the game's executable or its install folder. MAP is a map's name as list "
      "prints it.\n");
  text += QStringLiteral(
      "\nExit status: 0 on success, 1 when the install, the map list or a file refuses the "
      "command and nothing was changed (check: when it finds errors), 2 for wrong usage, 3 when "
      "check finds only warnings, 4 when the command was done but what it printed could not all "
      "be written, 5 when a map pack's change is in place but its last steps failed (the next "
      "command finishes them).\n");
  return text + QStringLiteral("\n%1\n\nRun '%2 COMMAND --help' for a command's arguments.")
                    .arg(QString::fromLatin1(kEscapesHelp), QCoreApplication::applicationName());
}

QString CommandDescription(const CommandSyntax& syntax) {
  QString text = QString::fromLatin1(syntax.summary);
  if (syntax.fields != FieldArguments::None) {
    text += QStringLiteral(
                "\n\nFields: %1.\nValues are the texts the editor shows; markup characters "
                "are escaped as the editor escapes typed text.")
                .arg(FieldNames());
  }
  // Every command but restore prints or takes names or values.
  if (syntax.command != Command::Restore) text += QStringLiteral("\n\n") + kEscapesHelp;
  return text;
}

const CommandSyntax& FindCommand(std::string_view name) {
  const auto found = std::find_if(kCommands.begin(), kCommands.end(),
                                  [&](const auto& syntax) { return name == syntax.name; });
  if (found == kCommands.end())
    throw UsageError{QStringLiteral("Unknown command \"%1\"").arg(TextFromBytes(name))};
  return *found;
}

// Replaces the program's arguments by the command's, so that help and usage describe it.
void DefineCommandArguments(QCommandLineParser& parser, const CommandSyntax& syntax) {
  const QString name = QString::fromLatin1(syntax.name);
  parser.setApplicationDescription(CommandDescription(syntax));
  parser.clearPositionalArguments();
  parser.addPositionalArgument(name, QStringLiteral("The command."), name);
  parser.addPositionalArgument(QStringLiteral("GAME"),
                               QStringLiteral("The game's executable, or its install folder."));
  switch (syntax.operand) {
    case Operand::None:
      break;
    case Operand::Map:
      parser.addPositionalArgument(QStringLiteral("MAP"),
                                   QStringLiteral("The map's name as the list shows it."));
      break;
    case Operand::Pack:
      parser.addPositionalArgument(QStringLiteral("PACK"),
                                   QStringLiteral("The map pack: a folder or an archive."));
      break;
    case Operand::PackName:
      parser.addPositionalArgument(QStringLiteral("PACKNAME"),
                                   QStringLiteral("The installed pack's name, as packs lists it."));
      break;
    case Operand::Maps:
      parser.addPositionalArgument(QStringLiteral("MAP"),
                                   QStringLiteral("A map's name as the list shows it."),
                                   QStringLiteral("MAP [MAP ...]"));
      break;
    case Operand::MapAndNewName:
      parser.addPositionalArgument(QStringLiteral("MAP"),
                                   QStringLiteral("The map's name as the list shows it."));
      parser.addPositionalArgument(QStringLiteral("NEWNAME"),
                                   QStringLiteral("The new map's name, checked as add checks it."));
      break;
  }
  if (syntax.fields != FieldArguments::None) {
    parser.addPositionalArgument(QStringLiteral("Field=value"),
                                 QStringLiteral("A field of the map and its new value."),
                                 FieldSyntax(syntax.fields));
  }
}

// The command itself, GAME and MAP (or MAP and NEWNAME): the arguments before any Field=value.
// Maps given by --map stand in no place, so every argument after GAME is a Field=value.
qsizetype FixedArgumentCount(const CommandSyntax& syntax, bool mapsByOption) {
  if (syntax.operand == Operand::None || mapsByOption) return 2;
  return syntax.operand == Operand::MapAndNewName ? 4 : 3;
}

void CheckArgumentCount(const CommandSyntax& syntax, qsizetype count, bool mapsByOption) {
  const qsizetype fixed = FixedArgumentCount(syntax, mapsByOption);
  const bool fits = syntax.operand == Operand::Maps             ? count >= fixed
                    : syntax.fields == FieldArguments::None     ? count == fixed
                    : syntax.fields == FieldArguments::Optional ? count >= fixed
                                                                : count > fixed;
  if (!fits)
    throw UsageError{
        QStringLiteral("The command %1 takes %2").arg(syntax.name, ArgumentsUsage(syntax))};
}

// A map name or value as given, its escapes resolved.
std::string UnescapedArgument(std::string_view argument, const QString& what) {
  std::optional<std::string> plain = Unescape(argument);
  if (!plain) {
    throw UsageError{QStringLiteral("%1 \"%2\" holds a backslash that starts no escape; a "
                                    "backslash is written \\\\")
                         .arg(what, TextFromBytes(argument))};
  }
  return *plain;
}

FieldValue ParseFieldValue(std::string_view argument) {
  const std::size_t equals = argument.find('=');
  if (equals == std::string_view::npos) {
    throw UsageError{
        QStringLiteral("\"%1\" is not of the form Field=value").arg(TextFromBytes(argument))};
  }
  const std::string_view name = argument.substr(0, equals);
  const std::optional<Field> field = FieldNamed(name);
  if (!field) {
    throw UsageError{QStringLiteral("Unknown field \"%1\"; the fields are %2")
                         .arg(TextFromBytes(name), FieldNames())};
  }
  return {*field, UnescapedArgument(argument.substr(equals + 1),
                                    QStringLiteral("The value of ") + TextFromBytes(name))};
}

// Each field may be given once, so that no value is silently dropped.
std::vector<FieldValue> ParseFieldValues(const std::vector<std::string>& arguments) {
  std::vector<FieldValue> fields;
  for (const std::string& argument : arguments) {
    const FieldValue parsed = ParseFieldValue(argument);
    const bool repeated = std::any_of(fields.begin(), fields.end(), [&](const auto& given) {
      return given.field == parsed.field;
    });
    if (repeated) {
      const QString name = TextFromBytes(ElementOf(parsed.field));
      throw UsageError{QStringLiteral("The field %1 is given twice").arg(name)};
    }
    fields.push_back(parsed);
  }
  return fields;
}

std::chrono::milliseconds ParseWait(const QString& seconds) {
  bool number = false;
  const double value = seconds.toDouble(&number);
  // Written so that NaN, which compares false with every number, fails it too.
  if (!number || !(value >= 0 && value <= 24 * 3600))
    throw UsageError{QStringLiteral("\"%1\" is no number of seconds to wait").arg(seconds)};
  return std::chrono::milliseconds(qint64(value * 1000));
}

// A place in the list: a whole number from 1 on.
std::size_t ParsePosition(const QString& text) {
  bool number = false;
  const qulonglong value = text.toULongLong(&number);
  if (!number || value == 0)
    throw UsageError{QStringLiteral("\"%1\" is no place in the list: 1 is the first").arg(text)};
  return std::size_t(value);
}

Request MakeRequest(const CommandSyntax& syntax, const std::vector<std::string>& positional,
                    const std::vector<std::string>& mapOptions) {
  const bool mapsByOption = !mapOptions.empty();
  CheckArgumentCount(syntax, qsizetype(positional.size()), mapsByOption);
  // The executable is a path of the system's: one below a folder whose name is not UTF-8 is
  // reached through that folder's link.
  Request request;
  request.command = syntax.command;
  request.executable = PathFromSystemBytes(QByteArray::fromStdString(positional.at(1)));
  switch (syntax.operand) {
    case Operand::None:
      break;
    case Operand::Map:
      if (mapsByOption) {
        for (const std::string& map : mapOptions)
          request.maps.push_back(UnescapedArgument(map, QStringLiteral("The map name")));
        break;
      }
      request.map = UnescapedArgument(positional.at(2), QStringLiteral("The map name"));
      break;
    case Operand::MapAndNewName:
      request.map = UnescapedArgument(positional.at(2), QStringLiteral("The map name"));
      request.newName = UnescapedArgument(positional.at(3), QStringLiteral("The new name"));
      break;
    case Operand::Pack:
      request.pack = PathFromSystemBytes(QByteArray::fromStdString(positional.at(2)));
      break;
    case Operand::PackName:
      request.pack =
          TextFromBytes(UnescapedArgument(positional.at(2), QStringLiteral("The pack name")));
      break;
    case Operand::Maps:
      for (auto map = positional.begin() + 2; map != positional.end(); ++map)
        request.maps.push_back(UnescapedArgument(*map, QStringLiteral("The map name")));
      return request;
  }
  request.fields = ParseFieldValues(
      {positional.begin() + FixedArgumentCount(syntax, mapsByOption), positional.end()});
  return request;
}

// Qt's parser reads text. A byte that is no UTF-8 stands in it as a lone surrogate from
// U+DC80 to U+DCFF, which no UTF-8 decodes to, so that each argument's bytes come back exactly.
constexpr char16_t kStrayByteBase = 0xDC00;

QString ParserText(std::string_view bytes) {
  QString text;
  std::size_t i = 0;
  while (i < bytes.size()) {
    std::size_t end = i;
    while (end < bytes.size()) {
      const std::size_t length = Utf8LengthAt(bytes, end);
      if (length == 0) break;
      end += length;
    }
    text += QString::fromUtf8(bytes.data() + i, qsizetype(end - i));
    if (end < bytes.size()) text += QChar(char16_t(kStrayByteBase + (unsigned char)bytes[end++]));
    i = end;
  }
  return text;
}

// A low surrogate after a high one is half of a character's pair, not a byte.
bool IsStrayByteAt(QStringView text, qsizetype i) {
  const char16_t code = text[i].unicode();
  return code >= kStrayByteBase + 0x80 && code <= kStrayByteBase + 0xFF &&
         (i == 0 || !text[i - 1].isHighSurrogate());
}

std::string ArgumentBytes(QStringView text) {
  std::string bytes;
  qsizetype run = 0;
  for (qsizetype i = 0; i <= text.size(); ++i) {
    const bool stray = i < text.size() && IsStrayByteAt(text, i);
    if (i < text.size() && !stray) continue;
    bytes += text.sliced(run, i - run).toUtf8().toStdString();
    if (stray) bytes += char(text[i].unicode() - kStrayByteBase);
    run = i + 1;
  }
  return bytes;
}

std::vector<std::string> ArgumentsBytes(const QStringList& texts) {
  std::vector<std::string> arguments;
  for (const QString& text : texts) arguments.push_back(ArgumentBytes(text));
  return arguments;
}

QString VersionText() {
  return QCoreApplication::applicationName() + u' ' + QCoreApplication::applicationVersion() +
         u'\n';
}

// The message, then the usage line of the program or of the command being parsed.
QString UsageErrorText(const UsageError& error, const QCommandLineParser& parser) {
  return QStringLiteral("%1: %2\n%3\n")
      .arg(QCoreApplication::applicationName(), error.message,
           parser.helpText().section(u'\n', 0, 0));
}

// Qt's own help option brings --help-all, which would add Qt's options: a program on QtCore
// alone has none, so this one takes --help only.
QCommandLineOption AddHelpOption(QCommandLineParser& parser) {
  const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                QStringLiteral("Displays help on commandline options."));
  parser.addOption(help);
  return help;
}

}  // namespace

std::vector<std::string> ProgramArguments([[maybe_unused]] int argc,
                                          [[maybe_unused]] char* argv[]) {
#ifdef Q_OS_WIN
  std::vector<std::string> arguments;
  for (const QString& argument : QCoreApplication::arguments())
    arguments.push_back(argument.toStdString());
  return arguments;
#else
  return {argv, argv + argc};
#endif
}

std::variant<Request, Reply> ParseCommandLine(const std::vector<std::string>& arguments) {
  QCommandLineParser parser;
  const QCommandLineOption help = AddHelpOption(parser);
  const QCommandLineOption version = parser.addVersionOption();
  const QString defaultWait = QString::number(
      std::chrono::duration_cast<std::chrono::seconds>(InstallLock::kDefaultWait).count());
  const QCommandLineOption wait(
      QStringLiteral("wait"),
      QStringLiteral("How long the commands that save wait for another Rostrel saving the "
                     "same install (default %1; 0 fails at once).")
          .arg(defaultWait),
      QStringLiteral("SECONDS"), defaultWait);
  parser.addOption(wait);
  const QCommandLineOption original(QStringLiteral("original"),
                                    QStringLiteral("restore: scripts.xml.orig, the map list as "
                                                   "it was before Rostrel first saved it."));
  const QCommandLineOption previous(QStringLiteral("previous"),
                                    QStringLiteral("restore: scripts.xml.bak, the map list as "
                                                   "the last save found it."));
  const QCommandLineOption json(
      QStringLiteral("json"),
      QStringLiteral("list, show, check, install, uninstall, packs: print one JSON document."));
  const QCommandLineOption dryRun(
      QStringLiteral("dry-run"),
      QStringLiteral("add, set, delete, restore, duplicate, rename, move, install, uninstall: "
                     "print the unified diff of the map list on disk against what the command "
                     "would save (install and uninstall: after their plan), as diff -u prints "
                     "it for patch, and write nothing."));
  const QCommandLineOption replaceReadOnly(
      QStringLiteral("replace-read-only"),
      QStringLiteral("add, set, delete, restore, duplicate, rename, move, install, uninstall: "
                     "save over a read-only scripts.xml (one whose write permissions are all "
                     "taken away, or that this user may not write), which is refused without "
                     "it; the new file is read-only as the old one was. Another user's "
                     "scripts.xml is never saved over, as the file left would be yours."));
  const QCommandLineOption to(QStringLiteral("to"),
                              QStringLiteral("move: the place the map is to take, 1 for the "
                                             "first."),
                              QStringLiteral("POSITION"));
  const QCommandLineOption map(
      QStringLiteral("map"),
      QStringLiteral("set: a map whose fields to set, in place of MAP; give it once for each "
                     "map."),
      QStringLiteral("NAME"));
  const QCommandLineOption replaceFiles(
      QStringLiteral("replace-files"),
      QStringLiteral("install: where the install holds a file of the pack with other bytes, "
                     "take the pack's (yours is kept and put back on uninstall)."));
  const QCommandLineOption keepFiles(
      QStringLiteral("keep-files"),
      QStringLiteral("install: where the install holds a file of the pack with other bytes, "
                     "keep yours."));
  const QCommandLineOption output(QStringLiteral("output"),
                                  QStringLiteral("export: the .zip archive to write."),
                                  QStringLiteral("FILE"));
  const QCommandLineOption allowMissing(
      QStringLiteral("allow-missing"),
      QStringLiteral("export: leave out files the maps name that the install lacks."));
  const QCommandLineOption replaceOutput(
      QStringLiteral("replace-output"),
      QStringLiteral("export: write over the file or link that stands at --output, which is "
                     "refused without it (the install's own files are refused always)."));
  parser.addOptions({original, previous, json, dryRun, replaceReadOnly, replaceFiles, keepFiles,
                     output, allowMissing, replaceOutput, to, map});
  parser.setApplicationDescription(ProgramDescription());
  parser.addPositionalArgument(QStringLiteral("COMMAND"),
                               QStringLiteral("One of the commands above."),
                               QStringLiteral("COMMAND [ARGUMENTS]"));
  try {
    QStringList texts;
    for (const std::string& argument : arguments) texts << ParserText(argument);
    if (!parser.parse(texts)) throw UsageError{parser.errorText()};
    if (parser.isSet(version)) return Reply{kSuccess, VersionText()};
    const std::vector<std::string> positional = ArgumentsBytes(parser.positionalArguments());
    if (positional.empty()) {
      if (parser.isSet(help)) return Reply{kSuccess, parser.helpText()};
      throw UsageError{QStringLiteral("No command given")};
    }
    const CommandSyntax& syntax = FindCommand(positional.front());
    DefineCommandArguments(parser, syntax);
    if (parser.isSet(help)) return Reply{kSuccess, parser.helpText()};
    if (parser.isSet(map) && syntax.command != Command::Set)
      throw UsageError{QStringLiteral("Only the command set takes --map")};
    std::vector<std::string> mapOptions;
    for (const QString& value : parser.values(map)) mapOptions.push_back(ArgumentBytes(value));
    Request request = MakeRequest(syntax, positional, mapOptions);
    request.lockWait = ParseWait(parser.value(wait));
    const bool restoring = syntax.command == Command::Restore;
    if (restoring && parser.isSet(original) == parser.isSet(previous))
      throw UsageError{QStringLiteral("The command restore takes --original or --previous")};
    if (!restoring && (parser.isSet(original) || parser.isSet(previous)))
      throw UsageError{QStringLiteral("Only the command restore takes --original or --previous")};
    request.original = parser.isSet(original);
    const auto is = [&](std::initializer_list<Command> commands) {
      return std::find(commands.begin(), commands.end(), syntax.command) != commands.end();
    };
    const auto onlyFor = [&](const QCommandLineOption& option,
                             std::initializer_list<Command> commands, const char* which) {
      if (parser.isSet(option) && !is(commands))
        throw UsageError{QStringLiteral("Only the commands %1 take --%2")
                             .arg(QLatin1String(which), option.names().constFirst())};
    };
    onlyFor(json,
            {Command::List, Command::Show, Command::Check, Command::Install, Command::Uninstall,
             Command::Packs},
            "list, show, check, install, uninstall and packs");
    // The commands that write the map list.
    const std::initializer_list<Command> writing{
        Command::Add,    Command::Set,  Command::Delete,  Command::Restore,  Command::Duplicate,
        Command::Rename, Command::Move, Command::Install, Command::Uninstall};
    const char* writingNames =
        "add, set, delete, restore, duplicate, rename, move, install and uninstall";
    onlyFor(dryRun, writing, writingNames);
    onlyFor(replaceReadOnly, writing, writingNames);
    onlyFor(to, {Command::Move}, "move");
    if (is({Command::Move})) {
      if (!parser.isSet(to))
        throw UsageError{QStringLiteral("The command move takes --to POSITION")};
      request.position = ParsePosition(parser.value(to));
    }
    onlyFor(replaceFiles, {Command::Install}, "install");
    onlyFor(keepFiles, {Command::Install}, "install");
    onlyFor(output, {Command::Export}, "export");
    onlyFor(allowMissing, {Command::Export}, "export");
    onlyFor(replaceOutput, {Command::Export}, "export");
    if (parser.isSet(replaceFiles) && parser.isSet(keepFiles))
      throw UsageError{QStringLiteral("Give --replace-files or --keep-files, not both")};
    if (is({Command::Export}) && parser.value(output).isEmpty())
      throw UsageError{QStringLiteral("The command export takes --output FILE")};
    request.json = parser.isSet(json);
    request.dryRun = parser.isSet(dryRun);
    request.replaceReadOnly = parser.isSet(replaceReadOnly);
    request.onConflict = parser.isSet(replaceFiles) ? OnConflict::Replace
                         : parser.isSet(keepFiles)  ? OnConflict::Keep
                                                    : OnConflict::Refuse;
    request.output =
        PathFromSystemBytes(QByteArray::fromStdString(ArgumentBytes(parser.value(output))));
    request.allowMissing = parser.isSet(allowMissing);
    request.replaceOutput = parser.isSet(replaceOutput);
    return request;
  } catch (const UsageError& error) {
    return Reply{kWrongUsage, UsageErrorText(error, parser)};
  }
}

}  // namespace rostrel::cli

// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/commandline.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <span>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QStringList>

#include "cli/commands.h"
#include "cli/escapes.h"
#include "document/entries/maprecord.h"
#include "document/install/paths.h"
#include "document/text/textbytes.h"

namespace rostrel::cli {
namespace {

// How each option is spelled and what it does, indexed by it, in the order help lists them. A
// required one must be given to every command that takes it.
struct OptionSyntax {
  // The option this row describes; it must equal the row's index in kOptions, which
  // IndexedByOption checks at compile time so that SyntaxOf can index the table directly.
  Option option;
  const char* name;
  // Null for a flag; otherwise the placeholder help shows after the option, and the parser then
  // expects a value for it.
  const char* valueName;
  const char* description;
  // Only rows that also have a valueName should set this, since ArgumentsUsage and
  // RequireRequiredOptions print valueName for each required option.
  bool required = false;
};

// The row order must follow the Option enumeration, from its first value to Option::Map; help
// lists the options in this order too.
constexpr OptionSyntax kOptions[] = {
    {Option::Original, "original", nullptr,
     "scripts.xml.orig, the map list as it was before Rostrel first saved it."},
    {Option::Previous, "previous", nullptr,
     "scripts.xml.bak, the map list as the last save found it."},
    {Option::Json, "json", nullptr, "print one JSON document."},
    {Option::DryRun, "dry-run", nullptr,
     "print the unified diff of the map list on disk against what the command would save "
     "(install and uninstall: after their plan), as diff -u prints it for patch, and write "
     "nothing."},
    {Option::ReplaceReadOnly, "replace-read-only", nullptr,
     "save over a read-only scripts.xml (one whose write permissions are all taken away, or "
     "that this user may not write), which is refused without it; the new file is read-only as "
     "the old one was. Another user's scripts.xml is never saved over, as the file left would "
     "be yours."},
    {Option::ReplaceFiles, "replace-files", nullptr,
     "where the install holds a file of the pack with other bytes, take the pack's (yours is "
     "kept and put back on uninstall)."},
    {Option::KeepFiles, "keep-files", nullptr,
     "where the install holds a file of the pack with other bytes, keep yours."},
    {Option::Output, "output", "FILE", "the .zip archive to write.", true},
    {Option::AllowMissing, "allow-missing", nullptr,
     "leave out files the maps name that the install lacks."},
    {Option::ReplaceOutput, "replace-output", nullptr,
     "write over the file or link that stands at --output, which is refused without it (the "
     "install's own files are refused always)."},
    {Option::To, "to", "POSITION", "the place the map is to take, 1 for the first.", true},
    {Option::Map, "map", "NAME",
     "a map whose fields to set, in place of MAP; give it once for each map."},
};

// True only when every row's option equals its index and the table has exactly one row for each
// value up to Option::Map, so a row added out of order or left out fails the build.
constexpr bool IndexedByOption() {
  for (std::size_t i = 0; i < std::size(kOptions); ++i)
    if (kOptions[i].option != Option(i)) return false;
  return std::size(kOptions) == std::size_t(Option::Map) + 1;
}
static_assert(IndexedByOption());

// A plain index with no run-time check; the static_assert above is what keeps it in range.
const OptionSyntax& SyntaxOf(Option option) {
  return kOptions[std::size_t(option)];
}

QString OptionName(Option option) {
  return QString::fromLatin1(SyntaxOf(option).name);
}

// The commands that take the option, as a list in prose: "a, b and c".
QString CommandsTaking(Option option) {
  // Names are gathered in CommandRows order, so the sentence lists commands in the order the
  // program's help lists them.
  QStringList names;
  for (const CommandRow& command : CommandRows())
    if (TakesOption(command, option)) names << QString::fromLatin1(command.name);
  // With names a, b and c, last is c and the rest join as "a, b" to give "a, b and c"; with one
  // name only that name is returned.
  const QString last = names.takeLast();
  return names.isEmpty() ? last : names.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
}

// The option as the parser knows it; the program's own help says which commands take it, a
// command's help says it as a sentence of its own.
QCommandLineOption ParserOption(const OptionSyntax& syntax, bool namingCommands) {
  QString description = QString::fromLatin1(syntax.description);
  // On the program's help the list of commands comes first, as in "a and b: print one JSON
  // document."; on a command's help the lower-case text is capitalised instead, as in "Print one
  // JSON document.".
  if (namingCommands)
    description = CommandsTaking(syntax.option) + QStringLiteral(": ") + description;
  else
    description[0] = description[0].toUpper();
  QCommandLineOption option(QString::fromLatin1(syntax.name), description);
  // Setting a value name is what makes the parser require a value after this option.
  if (syntax.valueName) option.setValueName(QString::fromLatin1(syntax.valueName));
  return option;
}

// Thrown while parsing, so that every check can stop the parse in one line.
struct UsageError {
  // The text after the program's name in the reply; UsageErrorText adds the usage line.
  QString message;
};

// One argument after GAME as help shows it: its name, what it is, and how usage writes it.
struct PositionalSyntax {
  // The name as the parser's help lists it among the positional arguments.
  const char* name;
  const char* description;
  // How the argument is written in usage lines, for example "MAP [MAP ...]" for one or more maps.
  const char* syntax;
};

// The arguments of each operand, indexed by it.
const std::vector<PositionalSyntax> kOperandArguments[] = {
    {},
    {{"MAP", "The map's name as the list shows it.", "MAP"}},
    {{"PACK", "The map pack: a folder or an archive.", "PACK"}},
    {{"PACKNAME", "The installed pack's name, as packs lists it.", "PACKNAME"}},
    {{"NAME", "The profile's name, as profiles lists it.", "NAME"}},
    {{"MAP", "A map's name as the list shows it.", "MAP [MAP ...]"}},
    {{"MAP", "The map's name as the list shows it.", "MAP"},
     {"NEWNAME", "The new map's name, checked as add checks it.", "NEWNAME"}},
};
// Only the count is checked, not that each row sits at its operand's index, so rows must be kept
// in the enumeration's order by hand.
static_assert(std::size(kOperandArguments) == std::size_t(Operand::MapAndNewName) + 1);

// Indexed by FieldArguments: no fields, any number of them, or at least one.
constexpr const char* kFieldSyntax[] = {"", "[Field=value ...]", "Field=value [Field=value ...]"};
static_assert(std::size(kFieldSyntax) == std::size_t(FieldArguments::Required) + 1);

QString FieldSyntax(FieldArguments fields) {
  return QString::fromLatin1(kFieldSyntax[std::size_t(fields)]);
}

// Each argument's syntax is prefixed by a space, so the result is empty for Operand::None and "
// MAP NEWNAME" for Operand::MapAndNewName, ready to follow "GAME".
QString OperandUsage(Operand operand) {
  QString usage;
  for (const PositionalSyntax& argument : kOperandArguments[std::size_t(operand)])
    usage += u' ' + QString::fromLatin1(argument.syntax);
  return usage;
}

// For a command with a single map operand and a required --to, this gives "GAME MAP --to
// POSITION"; required options come in kOptions order, before any Field=value syntax.
QString ArgumentsUsage(const CommandRow& syntax) {
  QString usage = QStringLiteral("GAME");
  usage += OperandUsage(syntax.operand);
  for (const OptionSyntax& option : kOptions)
    if (option.required && TakesOption(syntax, option.option))
      usage += QStringLiteral(" --%1 %2")
                   .arg(QLatin1String(option.name), QLatin1String(option.valueName));
  if (syntax.fields != FieldArguments::None) usage += u' ' + FieldSyntax(syntax.fields);
  return usage;
}

// The command's name, then its arguments, as the program's help and argument-count errors show it.
QString CommandUsage(const CommandRow& syntax) {
  return QString::fromLatin1(syntax.name) + u' ' + ArgumentsUsage(syntax);
}

QString FieldNames() {
  QStringList names;
  // Field names are shown as the element names the map list uses, converted from bytes to text.
  for (Field field : kFields) names << TextFromBytes(ElementOf(field));
  return names.join(QStringLiteral(", "));
}

QString ProgramDescription() {
  QString text = QStringLiteral(
      "Edits the map list of a Skarrow install (data\\tweak\\scripts.xml) as the Rostrel "
      "editor does.\n\nCommands:\n");
  // Each command gets its usage on one line and its summary indented below it.
  for (const CommandRow& syntax : CommandRows()) {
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
  // The escapes help and the hint to run a command with --help close the program's help.
  return text +
         QStringLiteral("\n%1\n\nRun '%2 COMMAND --help' for a command's arguments and options.")
             .arg(QString::fromLatin1(kEscapesHelp), QCoreApplication::applicationName());
}

QString CommandDescription(const CommandRow& syntax) {
  QString text = QString::fromLatin1(syntax.summary);
  // Only commands that take Field=value arguments list the fields and how values are escaped.
  if (syntax.fields != FieldArguments::None) {
    text += QStringLiteral(
                "\n\nFields: %1.\nValues are the texts the editor shows; markup characters "
                "are escaped as the editor escapes typed text.")
                .arg(FieldNames());
  }
  if (syntax.printsOrTakesNames) text += QStringLiteral("\n\n") + kEscapesHelp;
  return text;
}

// A command's name may be several words separated by single spaces; "a b" counts as two words.
std::size_t CommandWordCount(const CommandRow& syntax) {
  return std::size_t(1 + std::count(syntax.name, syntax.name + std::strlen(syntax.name), ' '));
}

// Compares the first words of the positional arguments, joined by single spaces, with the
// command's name; with positional {"a", "b", "GAME"} and a command named "a b", the join is "a b"
// and it matches.
bool NamesCommand(const std::vector<std::string>& positional, const CommandRow& syntax) {
  const std::size_t words = CommandWordCount(syntax);
  if (positional.size() < words) return false;
  std::string name = positional.front();
  for (std::size_t i = 1; i < words; ++i) (name += ' ') += positional[i];
  return name == syntax.name;
}

// The first row in CommandRows order that matches wins, so a one-word name listed before a longer
// name starting with the same word would take its arguments. The caller has checked that
// positional is not empty.
const CommandRow& FindCommand(const std::vector<std::string>& positional) {
  const std::span<const CommandRow> commands = CommandRows();
  const auto found = std::find_if(commands.begin(), commands.end(), [&](const auto& syntax) {
    return NamesCommand(positional, syntax);
  });
  if (found == commands.end())
    throw UsageError{
        // Only the first word is named, since the words after it may be GAME and other arguments.
        QStringLiteral("Unknown command \"%1\"").arg(TextFromBytes(positional.front()))};
  return *found;
}

// The arguments with the command's words as one, so that GAME follows it as for any command.
std::vector<std::string> WithCommandAsOneWord(std::vector<std::string> positional,
                                              const CommandRow& syntax) {
  // With positional {"a", "b", "GAME", "MAP"} and a two-word command, elements 1 to 1 are erased
  // and the first becomes "a b", giving {"a b", "GAME", "MAP"}; for a one-word command the erased
  // range is empty.
  const auto words = std::ptrdiff_t(CommandWordCount(syntax));
  positional.erase(positional.begin() + 1, positional.begin() + words);
  positional.front() = syntax.name;
  return positional;
}

// Replaces the program's arguments by the command's, so that help and usage describe it.
void DefineCommandArguments(QCommandLineParser& parser, const CommandRow& syntax) {
  const QString name = QString::fromLatin1(syntax.name);
  parser.setApplicationDescription(CommandDescription(syntax));
  // The program's COMMAND argument is removed so that the help text and its usage line describe
  // this command's arguments alone.
  parser.clearPositionalArguments();
  parser.addPositionalArgument(name, QStringLiteral("The command."), name);
  parser.addPositionalArgument(QStringLiteral("GAME"),
                               QStringLiteral("The game's executable, or its install folder."));
  for (const PositionalSyntax& argument : kOperandArguments[std::size_t(syntax.operand)]) {
    parser.addPositionalArgument(QString::fromLatin1(argument.name),
                                 QString::fromLatin1(argument.description),
                                 QString::fromLatin1(argument.syntax));
  }
  // Field=value is added last, as it follows every other positional argument.
  if (syntax.fields != FieldArguments::None) {
    parser.addPositionalArgument(QStringLiteral("Field=value"),
                                 QStringLiteral("A field of the map and its new value."),
                                 FieldSyntax(syntax.fields));
  }
}

// The command itself, GAME and MAP (or MAP and NEWNAME): the arguments before any Field=value.
// Maps given by --map stand in no place, so every argument after GAME is a Field=value.
qsizetype FixedArgumentCount(const CommandRow& syntax, bool mapsByOption) {
  // The count includes the command word itself: the command and GAME make 2, a single MAP or other
  // operand makes 3, and MAP with NEWNAME makes 4.
  if (syntax.operand == Operand::None || mapsByOption) return 2;
  return syntax.operand == Operand::MapAndNewName ? 4 : 3;
}

void CheckArgumentCount(const CommandRow& syntax, qsizetype count, bool mapsByOption) {
  const qsizetype fixed = FixedArgumentCount(syntax, mapsByOption);
  // Operand::Maps needs at least the fixed count, so one map name or more; a command without
  // fields needs exactly the fixed count; optional fields allow more; required fields need more.
  // For a single-map command with required fields, "cmd GAME MAP" has 3 arguments, equal to the
  // fixed 3, and is refused; one Field=value more makes 4 and passes.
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
  // Unescape gives no value when a backslash starts no known escape; the message then shows the
  // argument as it was given.
  std::optional<std::string> plain = Unescape(argument);
  if (!plain) {
    throw UsageError{QStringLiteral("%1 \"%2\" holds a backslash that starts no escape; a "
                                    "backslash is written \\\\")
                         .arg(what, TextFromBytes(argument))};
  }
  return *plain;
}

FieldValue ParseFieldValue(std::string_view argument) {
  // Only the first '=' splits, so for F=a=b the name is F and the value a=b; the field name is
  // taken as given, and only the value has its escapes resolved.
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
    // Each argument is parsed before the repeat check, so a malformed or unknown field is reported
    // before a repeated one.
    const FieldValue parsed = ParseFieldValue(argument);
    const bool repeated = std::any_of(fields.begin(), fields.end(), [&](const auto& given) {
      return given.field == parsed.field;
    });
    if (repeated) {
      // The message names the field as the map list spells it, not as the user typed it.
      const QString name = TextFromBytes(ElementOf(parsed.field));
      throw UsageError{QStringLiteral("The field %1 is given twice").arg(name)};
    }
    fields.push_back(parsed);
  }
  return fields;
}

std::chrono::milliseconds ParseWait(const QString& seconds) {
  bool number = false;
  // Fractions are accepted; the range is 0 to 86400 seconds, one day.
  const double value = seconds.toDouble(&number);
  // Written so that NaN, which compares false with every number, fails it too.
  if (!number || !(value >= 0 && value <= 24 * 3600))
    throw UsageError{QStringLiteral("\"%1\" is no number of seconds to wait").arg(seconds)};
  // The milliseconds are truncated toward zero: 1.5 gives 1500 and 0.0004 gives 0, which fails at
  // once.
  return std::chrono::milliseconds(qint64(value * 1000));
}

// A place in the list: a whole number from 1 on.
std::size_t ParsePosition(const QString& text) {
  bool number = false;
  // Text that is no unsigned whole number leaves number false; 0 is refused because places count
  // from 1.
  const qulonglong value = text.toULongLong(&number);
  if (!number || value == 0)
    throw UsageError{QStringLiteral("\"%1\" is no place in the list: 1 is the first").arg(text)};
  return std::size_t(value);
}

Request MakeRequest(const CommandRow& syntax, const std::vector<std::string>& positional,
                    const std::vector<std::string>& mapOptions) {
  const bool mapsByOption = !mapOptions.empty();
  // The count is checked first, so the at() calls below stay within the arguments given.
  CheckArgumentCount(syntax, qsizetype(positional.size()), mapsByOption);
  // The executable is a path of the system's: one below a folder whose name is not UTF-8 is
  // reached through that folder's link.
  Request request;
  request.command = &syntax;
  // GAME is taken as system bytes as given, with no escapes resolved.
  request.executable = PathFromSystemBytes(QByteArray::fromStdString(positional.at(1)));
  switch (syntax.operand) {
    case Operand::None:
      break;
    case Operand::Map:
      // Names given by --map replace the MAP argument, and every argument after GAME is then a
      // Field=value.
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
      // A pack is a path of the system's, taken as raw bytes like GAME and not unescaped.
      request.pack = PathFromSystemBytes(QByteArray::fromStdString(positional.at(2)));
      break;
    case Operand::PackName:
      // A pack name, unlike a pack path, has its escapes resolved and is then turned into text.
      request.pack =
          TextFromBytes(UnescapedArgument(positional.at(2), QStringLiteral("The pack name")));
      break;
    case Operand::ProfileName:
      request.profile =
          TextFromBytes(UnescapedArgument(positional.at(2), QStringLiteral("The profile name")));
      break;
    case Operand::Maps:
      for (auto map = positional.begin() + 2; map != positional.end(); ++map)
        request.maps.push_back(UnescapedArgument(*map, QStringLiteral("The map name")));
      // Every argument after GAME is a map name, so there are no Field=value arguments to parse.
      return request;
  }
  // The arguments after the fixed ones are Field=value; for a command with no fields the count
  // check has left this range empty.
  request.fields = ParseFieldValues(
      {positional.begin() + FixedArgumentCount(syntax, mapsByOption), positional.end()});
  return request;
}

// Qt's parser reads text. A byte that is no UTF-8 stands in it as a lone surrogate from
// U+DC80 to U+DCFF, which no UTF-8 decodes to, so that each argument's bytes come back exactly.
constexpr char16_t kStrayByteBase = 0xDC00;

// Splits the bytes into runs of valid UTF-8, decoded as such; each byte where Utf8LengthAt finds
// no character becomes U+DC00 plus that byte. For "a", 0xFF, "b" the text is "a", U+DCFF, "b".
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
    // The stray byte is consumed here, so scanning resumes at the byte after it.
    if (end < bytes.size()) text += QChar(char16_t(kStrayByteBase + (unsigned char)bytes[end++]));
    i = end;
  }
  return text;
}

// A low surrogate after a high one is half of a character's pair, not a byte.
bool IsStrayByteAt(QStringView text, qsizetype i) {
  // Only U+DC80 to U+DCFF count, the range ParserText's stray bytes from 0x80 on fall into.
  const char16_t code = text[i].unicode();
  return code >= kStrayByteBase + 0x80 && code <= kStrayByteBase + 0xFF &&
         (i == 0 || !text[i - 1].isHighSurrogate());
}

std::string ArgumentBytes(QStringView text) {
  std::string bytes;
  qsizetype run = 0;
  // i runs one past the end so that the last run of ordinary text is flushed as UTF-8 too; for
  // "a", U+DCFF, "b" the stray at 1 yields "a" and the byte 0xFF, and the end yields "b".
  for (qsizetype i = 0; i <= text.size(); ++i) {
    const bool stray = i < text.size() && IsStrayByteAt(text, i);
    if (i < text.size() && !stray) continue;
    bytes += text.sliced(run, i - run).toUtf8().toStdString();
    // Subtracting the base gives back the original byte, 0xFF for U+DCFF.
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
  // The first line of the parser's help is its usage line, which names the command's arguments
  // once DefineCommandArguments has run, and the program's before that.
  return QStringLiteral("%1: %2\n%3\n")
      .arg(QCoreApplication::applicationName(), error.message,
           parser.helpText().section(u'\n', 0, 0));
}

// The options of every command. Qt's own help option brings --help-all, which would add Qt's
// options: a program on QtCore alone has none, so this one takes --help only.
struct ProgramOptions {
  // Defined by hand instead of the parser's own help option, so that no --help-all appears.
  QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")},
                          QStringLiteral("Displays help on commandline options.")};
  QCommandLineOption version{{QStringLiteral("v"), QStringLiteral("version")},
                             QStringLiteral("Displays version information.")};
  // The default value means --wait always has a value, so ParseWait always has text to read.
  QCommandLineOption wait{QStringLiteral("wait"), {}, QStringLiteral("SECONDS"), DefaultWait()};

  explicit ProgramOptions(QCommandLineParser& parser) {
    wait.setDescription(QStringLiteral("How long the commands that save wait for another Rostrel "
                                       "saving the same install (default %1; 0 fails at once).")
                            .arg(DefaultWait()));
    parser.addOptions({help, version, wait});
  }

  // The default wait in whole seconds, truncated, as shown in help and used as --wait's default.
  static QString DefaultWait() {
    return QString::number(
        std::chrono::duration_cast<std::chrono::seconds>(InstallLock::kDefaultWait).count());
  }
};

// A command's help lists its own options only.
QString CommandHelp(const CommandRow& command) {
  QCommandLineParser parser;
  // The program's own options are registered first so that --help, --version and --wait appear in
  // every command's help.
  ProgramOptions{parser};
  for (const OptionSyntax& option : kOptions)
    if (TakesOption(command, option.option)) parser.addOption(ParserOption(option, false));
  DefineCommandArguments(parser, command);
  return parser.helpText();
}

// Refuses the first option set that this command does not take, naming the commands that do take
// it.
void RequireOwnOptions(const QCommandLineParser& parser, const CommandRow& command) {
  for (const OptionSyntax& option : kOptions) {
    if (!parser.isSet(QString::fromLatin1(option.name)) || TakesOption(command, option.option))
      continue;
    const QString commands = CommandsTaking(option.option);
    throw UsageError{(commands.contains(u' ') ? QStringLiteral("Only the commands %1 take --%2")
                                              : QStringLiteral("Only the command %1 takes --%2"))
                         .arg(commands, OptionName(option.option))};
  }
}

void RequireRequiredOptions(const QCommandLineParser& parser, const CommandRow& command) {
  for (const OptionSyntax& option : kOptions) {
    // An option given with an empty value, as in --output=, is refused like one left out.
    if (option.required && TakesOption(command, option.option) &&
        parser.value(QString::fromLatin1(option.name)).isEmpty())
      throw UsageError{QStringLiteral("The command %1 takes --%2 %3")
                           .arg(QLatin1String(command.name), QLatin1String(option.name),
                                QLatin1String(option.valueName))};
  }
  // Commands that take --original need exactly one of --original and --previous; equal answers
  // mean both or neither were given.
  const bool original = parser.isSet(OptionName(Option::Original));
  if (TakesOption(command, Option::Original) &&
      original == parser.isSet(OptionName(Option::Previous)))
    throw UsageError{QStringLiteral("The command %1 takes --original or --previous")
                         .arg(QLatin1String(command.name))};
  if (parser.isSet(OptionName(Option::ReplaceFiles)) && parser.isSet(OptionName(Option::KeepFiles)))
    throw UsageError{QStringLiteral("Give --replace-files or --keep-files, not both")};
}

// The argument count is checked in MakeRequest before the options here, so a wrong count is
// reported first.
Request ParsedRequest(const QCommandLineParser& parser, const CommandRow& command,
                      const std::vector<std::string>& positional) {
  const auto isSet = [&](Option option) { return parser.isSet(OptionName(option)); };
  std::vector<std::string> mapOptions;
  // Each --map value is turned back into its original bytes before its escapes are resolved.
  for (const QString& value : parser.values(OptionName(Option::Map)))
    mapOptions.push_back(ArgumentBytes(value));
  Request request = MakeRequest(command, positional, mapOptions);
  RequireRequiredOptions(parser, command);
  request.lockWait = ParseWait(parser.value(QStringLiteral("wait")));
  // Only read when the command takes --to; since --to is then required, RequireRequiredOptions has
  // already made sure it has a value.
  if (TakesOption(command, Option::To))
    request.position = ParsePosition(parser.value(OptionName(Option::To)));
  request.original = isSet(Option::Original);
  request.json = isSet(Option::Json);
  request.dryRun = isSet(Option::DryRun);
  request.replaceReadOnly = isSet(Option::ReplaceReadOnly);
  // Neither option gives Refuse; both at once were refused above.
  request.onConflict = isSet(Option::ReplaceFiles) ? OnConflict::Replace
                       : isSet(Option::KeepFiles)  ? OnConflict::Keep
                                                   : OnConflict::Refuse;
  // Read for every command; without --output the value is empty.
  request.output = PathFromSystemBytes(
      QByteArray::fromStdString(ArgumentBytes(parser.value(OptionName(Option::Output)))));
  request.allowMissing = isSet(Option::AllowMissing);
  request.replaceOutput = isSet(Option::ReplaceOutput);
  return request;
}

}  // namespace

// Every option is known to the parse, so that one a command does not take is refused by name
// with the commands that do take it.
std::variant<Request, Reply> ParseCommandLine(const std::vector<std::string>& arguments) {
  QCommandLineParser parser;
  const ProgramOptions program(parser);
  // Every option is added, naming the commands that take it, so that one a command does not take
  // is parsed and then refused by RequireOwnOptions rather than reported as unknown.
  for (const OptionSyntax& option : kOptions) parser.addOption(ParserOption(option, true));
  parser.setApplicationDescription(ProgramDescription());
  parser.addPositionalArgument(QStringLiteral("COMMAND"),
                               QStringLiteral("One of the commands above."),
                               QStringLiteral("COMMAND [ARGUMENTS]"));
  try {
    QStringList texts;
    // QCommandLineParser::parse takes the first entry as the program's name, and
    // positionalArguments leaves it out.
    for (const std::string& argument : arguments) texts << ParserText(argument);
    if (!parser.parse(texts)) throw UsageError{parser.errorText()};
    // --version is answered before any command is looked for, so it works with any other
    // arguments.
    if (parser.isSet(program.version)) return Reply{kSuccess, VersionText()};
    std::vector<std::string> positional = ArgumentsBytes(parser.positionalArguments());
    if (positional.empty()) {
      // --help without a command gives the program's help; no arguments at all is wrong usage.
      if (parser.isSet(program.help)) return Reply{kSuccess, parser.helpText()};
      throw UsageError{QStringLiteral("No command given")};
    }
    const CommandRow& command = FindCommand(positional);
    positional = WithCommandAsOneWord(std::move(positional), command);
    // Run before the help and the option checks so that their usage lines describe this command.
    DefineCommandArguments(parser, command);
    // Built on a fresh parser, so the help lists only the options this command takes.
    if (parser.isSet(program.help)) return Reply{kSuccess, CommandHelp(command)};
    RequireOwnOptions(parser, command);
    return ParsedRequest(parser, command, positional);
  } catch (const UsageError& error) {
    // Every usage error ends here with exit status kWrongUsage and a message ending in the usage
    // line.
    return Reply{kWrongUsage, UsageErrorText(error, parser)};
  }
}

}  // namespace rostrel::cli

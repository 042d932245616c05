// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/checkoutput.h"

#include <iterator>
#include <string>
#include <string_view>

#include <QByteArray>

#include "cli/commandsupport.h"
#include "cli/escapes.h"
#include "cli/output.h"
#include "document/entries/mapcheck.h"
#include "document/text/textbytes.h"
#include "localisation/problemtexts.h"

namespace rostrel::cli {
namespace {

// A problem's detail as kEscapedValues shows it: escaped, and without a byte order mark at its
// start, which QString::fromUtf8 takes for no character when EscapedBytes reads the escaped
// bytes back.
void AppendEscapedValue(std::string& text, std::string_view bytes) {
  const std::size_t start = text.size();
  AppendEscaped(text, bytes);
  if (std::string_view(text).substr(start).starts_with("\xEF\xBB\xBF")) text.erase(start, 3);
}

// One line a problem, the map's name as list prints it, then the summary. The lines are
// filled in as bytes from the kinds' texts, taken once, so a large check builds no text a
// line.
void PrintCheckLines(const MapCheck& check) {
  // The lines are handed on in pieces of many, as one write a line costs more than its text.
  constexpr std::size_t kFlushBytes = 64 * 1024;
  const ProblemTextsInBytes texts(AppendEscapedValue);
  std::string lines;
  for (const MapProblem& problem : check.problems) {
    AppendEscaped(lines, check.MapName(problem));
    lines += '\t';
    lines += texts.SeverityBytes(problem.severity);
    lines += '\t';
    texts.Append(lines, problem);
    lines += '\n';
    if (lines.size() >= kFlushBytes) {
      PrintBytes(lines);
      lines.clear();
    }
  }
  PrintBytes(lines);
  PrintText(CheckSummaryText(check) + u'\n');
}

// The bytes as TextFromBytes shows them, in UTF-8.
void AppendShown(std::string& text, std::string_view bytes) {
  if (IsAsciiBytes(bytes)) return void(text.append(bytes));
  const QByteArray utf8 = TextFromBytes(bytes).toUtf8();
  text.append(utf8.constData(), std::size_t(utf8.size()));
}

// UTF-8 text as a JSON string, escaped as QJsonDocument escapes it.
void AppendJsonString(std::string& json, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  json += '"';
  for (const char c : text) {
    switch (c) {
      case '"':
        json += "\\\"";
        break;
      case '\\':
        json += "\\\\";
        break;
      case '\b':
        json += "\\b";
        break;
      case '\f':
        json += "\\f";
        break;
      case '\n':
        json += "\\n";
        break;
      case '\r':
        json += "\\r";
        break;
      case '\t':
        json += "\\t";
        break;
      default:
        if ((unsigned char)c >= 0x20) {
          json += c;
        } else {
          json += "\\u00";
          json += kHex[(unsigned char)c >> 4];
          json += kHex[c & 0xf];
        }
    }
  }
  json += '"';
}

// The severities' words in the JSON, the same in every language, indexed by the severity.
constexpr std::string_view kSeverityWords[] = {"error", "warning"};
static_assert(std::size(kSeverityWords) == std::size_t(Severity::Warning) + 1);

// The check's JSON as QJsonDocument writes it, indented, each object's keys in the order it
// gives them (sorted), but written as it goes: a large check builds no document of its
// problems.
class CheckJsonWriter {
 public:
  explicit CheckJsonWriter(const MapCheck& check) : check_(check), texts_(AppendShown) {}

  void Print() {
    json_ = "{\n";
    Number(1, "errors", check_.Count(Severity::Error));
    Number(1, "mapsChecked", check_.mapsChecked);
    Number(1, "mapsWithProblems", check_.MapsWithProblems());
    Key(1, "problems");
    json_ += "[\n";
    for (std::size_t i = 0; i < check_.problems.size(); ++i) {
      Problem(check_.problems[i]);
      json_ += i + 1 < check_.problems.size() ? ",\n" : "\n";
      if (json_.size() >= kFlushBytes) Flush();
    }
    json_ += "    ],\n";
    const QByteArray summary = CheckSummaryText(check_).toUtf8();
    String(1, "summary", std::string_view(summary.constData(), std::size_t(summary.size())));
    Key(1, "warnings");
    json_ += std::to_string(check_.Count(Severity::Warning));
    json_ += "\n}\n";
    Flush();
  }

 private:
  static constexpr std::size_t kFlushBytes = 64 * 1024;

  void Problem(const MapProblem& problem) {
    json_ += "        {\n";
    if (!problem.detail.empty())
      String(3, problem.line > 0 ? "detail" : "file", Shown(problem.detail));
    String(3, "kind", ProblemKindName(problem.kind));
    if (problem.line > 0) Number(3, "line", problem.line);
    String(3, "map", Shown(check_.MapName(problem)));
    text_.clear();
    texts_.Append(text_, problem);
    String(3, "problem", text_);
    Key(3, "severity");
    AppendJsonString(json_, kSeverityWords[std::size_t(problem.severity)]);
    json_ += "\n        }";
  }

  // The bytes as text, in storage that lasts until the next call.
  std::string_view Shown(std::string_view bytes) {
    shown_.clear();
    AppendShown(shown_, bytes);
    return shown_;
  }

  void Key(int depth, std::string_view key) {
    json_.append(std::size_t(4 * depth), ' ');
    AppendJsonString(json_, key);
    json_ += ": ";
  }
  // A member that is not the object's last.
  void String(int depth, std::string_view key, std::string_view text) {
    Key(depth, key);
    AppendJsonString(json_, text);
    json_ += ",\n";
  }
  void Number(int depth, std::string_view key, std::size_t value) {
    Key(depth, key);
    json_ += std::to_string(value);
    json_ += ",\n";
  }

  void Flush() {
    PrintBytes(json_);
    json_.clear();
  }

  const MapCheck& check_;
  const ProblemTextsInBytes texts_;
  std::string json_;
  std::string text_;
  std::string shown_;
};

}  // namespace

ExitStatus CheckInstall(const Request& request) {
  const MapCheck check = OpenInstall(request)->CheckMaps();
  if (request.json)
    CheckJsonWriter(check).Print();
  else
    PrintCheckLines(check);
  if (check.Count(Severity::Error) > 0) return kRefused;
  return check.problems.empty() ? kSuccess : kOnlyWarnings;
}

}  // namespace rostrel::cli

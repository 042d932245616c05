// SPDX-License-Identifier: GPL-3.0-or-later
// The document core's operations on generated map lists of 1,000, 10,000 and 100,000 maps,
// and the map check on generated installs of those sizes.
// Every single-map operation works on a map near the end of the file, where its scans are
// longest. Run with --workdir=DIR to choose where the files are written (default: a folder
// in the system's temporary folder); a file already there is used as it is.

#include <chrono>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>
#include <QDir>
#include <QFileInfo>
#include <QString>

#include "document/entries/addmap.h"
#include "document/entries/deletemap.h"
#include "document/entries/mapcheck.h"
#include "document/entries/maprecord.h"
#include "document/gamedocument.h"
#include "document/install/maplistfile.h"
#include "document/maplist.h"
#include "mapgen.h"

namespace rostrel::bench {
namespace {

QString& WorkDir() {
  static QString dir = QDir::tempPath() + QStringLiteral("/rostrel-bench");
  return dir;
}

QString MapListPath(std::size_t maps) {
  return WorkDir() + QStringLiteral("/maps-%1.xml").arg(maps);
}

QString PreparedMapList(std::size_t maps) {
  const QString path = MapListPath(maps);
  if (!QFileInfo::exists(path)) {
    QDir().mkpath(WorkDir());
    WriteMapList(path.toStdString(), maps);
  }
  return path;
}

// One loaded document per size, shared by the benchmarks that leave it as they found it.
MapList& Loaded(std::size_t maps) {
  static std::map<std::size_t, MapList> loaded;
  auto it = loaded.find(maps);
  if (it == loaded.end()) it = loaded.emplace(maps, LoadMapListFile(PreparedMapList(maps))).first;
  return it->second;
}

std::size_t Maps(const benchmark::State& state) {
  return std::size_t(state.range(0));
}

std::string NameNearEnd(std::size_t maps) {
  return GeneratedMapName(maps - 2);
}

void Finish(benchmark::State& state) {
  const double maps = double(Maps(state));
  state.SetComplexityN(state.range(0));
  state.counters["per_map"] = benchmark::Counter(
      maps, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

template <typename Op>
double Seconds(Op op) {
  const auto start = std::chrono::steady_clock::now();
  op();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The index as the main window takes it: each name handed on as it is found.
void ListNames(const GameDocument& document) {
  document.ListMapNames([](std::string_view name) { benchmark::DoNotOptimize(name); });
}

void BM_Load(benchmark::State& state) {
  const QString path = PreparedMapList(Maps(state));
  for (auto _ : state) benchmark::DoNotOptimize(LoadMapListFile(path).Count());
  Finish(state);
}

void BM_Index(benchmark::State& state) {
  const GameDocument document({}, LoadMapListFile(PreparedMapList(Maps(state))));
  for (auto _ : state) ListNames(document);
  Finish(state);
}

void BM_LoadAndIndex(benchmark::State& state) {
  const QString path = PreparedMapList(Maps(state));
  FolderSet folders;
  folders.MapListFile = path;
  for (auto _ : state) ListNames(LoadMapList(folders));
  Finish(state);
}

void BM_ReadRecord(benchmark::State& state) {
  const MapList& list = Loaded(Maps(state));
  const std::string name = NameNearEnd(Maps(state));
  for (auto _ : state) benchmark::DoNotOptimize(ReadMapRecord(list, name));
  Finish(state);
}

void BM_WriteRecord(benchmark::State& state) {
  MapList& list = Loaded(Maps(state));
  const std::string name = NameNearEnd(Maps(state));
  // Two records taken in turn, so that every write changes the document.
  const MapRecord original = ReadMapRecord(list, name);
  MapRecord changed = original;
  changed[Field::Briefing] = "A briefing written by the benchmark";
  bool flip = false;
  for (auto _ : state) {
    flip = !flip;
    benchmark::DoNotOptimize(WriteMapRecord(list, name, flip ? changed : original));
  }
  WriteMapRecord(list, name, original);
  Finish(state);
}

void BM_AddMap(benchmark::State& state) {
  MapList& list = Loaded(Maps(state));
  const std::string name = "BenchmarkAddedMap";
  for (auto _ : state) {
    state.SetIterationTime(Seconds([&] { AddMapEntry(list, name, StarterRecord(name)); }));
    // Deleting an added map gives back the document as it was before.
    DeleteMapEntry(list, name);
  }
  Finish(state);
}

// The lines a delete of the map removes, with the index each range started at.
std::vector<std::pair<std::size_t, std::vector<std::string>>> EntryRanges(const MapList& list,
                                                                          std::string_view name) {
  const std::size_t reference = list.FindEntryLine("<ContainerResources", name);
  const MapEntryLocation at = LocateMapEntry(list, name);
  const auto range = [&](std::size_t first, std::size_t last) {
    return std::pair(first, list.Lines(first, last - first + 1));
  };
  return {range(reference, reference), range(at.containerHeader, at.containerFooter),
          range(at.recordHeader, at.recordFooter)};
}

void BM_DeleteMap(benchmark::State& state) {
  MapList& list = Loaded(Maps(state));
  const std::string name = NameNearEnd(Maps(state));
  const auto ranges = EntryRanges(list, name);
  for (auto _ : state) {
    state.SetIterationTime(Seconds([&] { DeleteMapEntry(list, name); }));
    // Put back in file order, so every range lands at the index it was taken from.
    for (const auto& [first, lines] : ranges) list.Insert(first, lines);
  }
  Finish(state);
}

// Every tenth map, as a selection of many maps spread over the list.
std::vector<std::string> EveryTenthMap(std::size_t maps) {
  std::vector<std::string> names;
  for (std::size_t i = 5; i < maps; i += 10) names.push_back(GeneratedMapName(i));
  return names;
}

// A delete of every tenth map in one step, as the main window's Delete of a selection makes
// it, and its undo, each timed on a document of its own.
void BM_DeleteTenth(benchmark::State& state) {
  const QString path = PreparedMapList(Maps(state));
  const std::vector<std::string> names = EveryTenthMap(Maps(state));
  for (auto _ : state) {
    state.PauseTiming();
    GameDocument document({}, LoadMapListFile(path));
    state.ResumeTiming();
    const DocumentEdit edit = document.DeleteMaps(names);
    benchmark::DoNotOptimize(edit.changes.size());
  }
  Finish(state);
}

void BM_UndoDeleteTenth(benchmark::State& state) {
  const QString path = PreparedMapList(Maps(state));
  const std::vector<std::string> names = EveryTenthMap(Maps(state));
  for (auto _ : state) {
    state.PauseTiming();
    GameDocument document({}, LoadMapListFile(path));
    const DocumentEdit edit = document.DeleteMaps(names);
    state.ResumeTiming();
    document.Undo(edit);
    benchmark::DoNotOptimize(document.Maps().Count());
  }
  Finish(state);
}

// The same maps deleted one after another, as many single deletes make it: the figure the
// one-step delete is measured against, at the sizes where it ends in reasonable time.
void BM_DeleteTenthOneByOne(benchmark::State& state) {
  const QString path = PreparedMapList(Maps(state));
  const std::vector<std::string> names = EveryTenthMap(Maps(state));
  for (auto _ : state) {
    state.PauseTiming();
    MapList list = LoadMapListFile(path);
    state.ResumeTiming();
    for (const std::string& name : names) DeleteMapEntry(list, name);
  }
  Finish(state);
}

// The fields of every map, as a sort of the table by a field reads them: in one walk, and
// record by record, each from a freshly loaded document so that no chunk is searched before.
void BM_ListMapRecords(benchmark::State& state) {
  const QString path = PreparedMapList(Maps(state));
  for (auto _ : state) {
    state.PauseTiming();
    const GameDocument document({}, LoadMapListFile(path));
    state.ResumeTiming();
    std::size_t read = 0;
    document.ListMapRecords([&](std::string_view, const MapRecord* record) {
      read += record != nullptr;
      return true;
    });
    if (read != Maps(state)) return state.SkipWithError("a generated record was not read");
  }
  Finish(state);
}

void BM_ReadEveryRecord(benchmark::State& state) {
  const QString path = PreparedMapList(Maps(state));
  for (auto _ : state) {
    state.PauseTiming();
    const GameDocument document({}, LoadMapListFile(path));
    const std::vector<std::string> names = document.MapNames();
    state.ResumeTiming();
    for (const std::string& name : names) benchmark::DoNotOptimize(document.ReadRecord(name));
  }
  Finish(state);
}

void BM_Save(benchmark::State& state) {
  const MapList& list = Loaded(Maps(state));
  const QString target = WorkDir() + QStringLiteral("/saved-%1.xml").arg(Maps(state));
  for (auto _ : state) SaveMapListFile(list, target);
  Finish(state);
}

// A generated install that checks clean, written once per size and kept.
QString PreparedInstall(std::size_t maps) {
  const QString dir = WorkDir() + QStringLiteral("/install-%1").arg(maps);
  const QString executable = dir + QStringLiteral("/Skarrow.exe");
  if (!QFileInfo::exists(executable)) WriteInstall(dir.toStdString(), maps);
  return executable;
}

// The whole check as the editor and rostrel-cli check run it: the install's folders listed,
// then every map's entry, fields and files.
void BM_CheckMaps(benchmark::State& state) {
  const OpenedInstall opened = OpenGameFolder(PreparedInstall(Maps(state)));
  if (!opened.document) return state.SkipWithError("the generated install does not open");
  for (auto _ : state) {
    const MapCheck check = opened.document->CheckMaps();
    if (!check.problems.empty() || check.mapsChecked != Maps(state))
      return state.SkipWithError("the generated install does not check clean");
  }
  Finish(state);
}

void Sizes(benchmark::internal::Benchmark* b) {
  b->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond)->Complexity(benchmark::oN);
}

BENCHMARK(BM_Load)->Apply(Sizes)->UseRealTime();
BENCHMARK(BM_Index)->Apply(Sizes)->UseRealTime();
BENCHMARK(BM_LoadAndIndex)->Apply(Sizes)->UseRealTime();
BENCHMARK(BM_ReadRecord)->Apply(Sizes)->UseRealTime();
BENCHMARK(BM_WriteRecord)->Apply(Sizes)->UseRealTime();
BENCHMARK(BM_AddMap)->Apply(Sizes)->UseManualTime();
BENCHMARK(BM_DeleteMap)->Apply(Sizes)->UseManualTime();
BENCHMARK(BM_DeleteTenth)->Apply(Sizes)->UseRealTime();
BENCHMARK(BM_UndoDeleteTenth)->Apply(Sizes)->UseRealTime();
BENCHMARK(BM_DeleteTenthOneByOne)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
BENCHMARK(BM_ListMapRecords)->Apply(Sizes)->UseRealTime();
BENCHMARK(BM_ReadEveryRecord)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_Save)->Apply(Sizes)->UseRealTime();
BENCHMARK(BM_CheckMaps)->Apply(Sizes)->UseRealTime();

// Takes --workdir=DIR out of the arguments before the library sees them.
void TakeWorkDir(int& argc, char** argv) {
  constexpr std::string_view kFlag = "--workdir=";
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]).starts_with(kFlag))
      WorkDir() = QString::fromLocal8Bit(argv[i] + kFlag.size());
    else
      argv[kept++] = argv[i];
  }
  argc = kept;
}

}  // namespace
}  // namespace rostrel::bench

int main(int argc, char** argv) {
  rostrel::bench::TakeWorkDir(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

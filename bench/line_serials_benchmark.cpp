// SPDX-License-Identifier: MIT
// What a production line's serial number costs a converter: taken from the
// counter file on the bench, and taken from the factory database with the
// run's journal entry and record, on a PostgreSQL server on loopback that
// the benchmark starts itself, with one bench and with three more taking
// from the same series all the while. A real converter's run takes
// hundreds of milliseconds; the goal is at most 5 ms for the database.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "database_series.h"
#include "serial_counter.h"
#include "support/factory_database.h"
#include "support/temp_directory.h"

namespace {

std::unique_ptr<FactoryDatabase> factory;  // made in main, before any run
std::vector<std::string> benches;          // each bench's connection

// A bench's line on the series, in a data folder of its own.
std::unique_ptr<cli::DatabaseSeries> OpenBench(int bench,
                                               std::string& problem) {
  cli::Command command;
  command.database = benches[static_cast<std::size_t>(bench)];
  command.series = "QV";
  return cli::DatabaseSeries::Open(command, problem, [](const std::string&) {});
}

// What a line on the database does for one converter besides writing it.
bool OneConverter(cli::DatabaseSeries& series, std::string& problem) {
  problem = series.BeginRun(nullptr);
  if (!problem.empty()) return false;
  const cli::SerialResult taken = series.Take(nullptr);
  if (!taken.serial) {
    problem = taken.problem;
    return false;
  }
  cli::RunRecord record;
  record.place = "1-1.4";
  record.chip_kind = "FT232R";
  record.outcome = "DEVICE REPROGRAMMED WITH LUMOVAR710 PID ";
  problem = series.Record(record, nullptr);
  return problem.empty();
}

// Another bench, as a process of its own, taking numbers until it is
// stopped.
pid_t BusyBench(int bench) {
  const pid_t child = fork();
  if (child != 0) return child;
  TempDirectory folder;
  setenv("XDG_DATA_HOME", folder.Path().c_str(), 1);
  std::string problem;
  std::unique_ptr<cli::DatabaseSeries> series = OpenBench(bench, problem);
  while (series && OneConverter(*series, problem)) {
  }
  _exit(1);
}

void BM_SerialFromCounterFile(benchmark::State& state) {
  TempDirectory folder;
  setenv("XDG_DATA_HOME", folder.Path().c_str(), 1);
  const cli::SerialResult first = cli::SerialNumber::Parse("QC000001");
  cli::CounterResult counter = cli::SerialCounter::Open(*first.serial);
  if (!counter.counter) {
    state.SkipWithError(counter.problem.c_str());
    return;
  }
  for (auto _ : state) {
    cli::platform::FileLock lock;
    bool stopped = false;
    const std::string problem = counter.counter->Lock(lock, nullptr, stopped);
    const cli::SerialResult taken =
        problem.empty() ? counter.counter->Take(&lock)
                        : cli::SerialResult{std::nullopt, problem};
    if (!taken.serial) {
      state.SkipWithError(taken.problem.c_str());
      break;
    }
  }
}
BENCHMARK(BM_SerialFromCounterFile)->Unit(benchmark::kMillisecond);

void BM_SerialFromDatabase(benchmark::State& state) {
  const int others = static_cast<int>(state.range(0)) - 1;
  std::vector<pid_t> busy;
  for (int bench = 1; bench <= others; ++bench)
    busy.push_back(BusyBench(bench));
  TempDirectory folder;
  setenv("XDG_DATA_HOME", folder.Path().c_str(), 1);
  std::string problem;
  std::unique_ptr<cli::DatabaseSeries> series = OpenBench(0, problem);
  for (auto _ : state) {
    if (!series || !OneConverter(*series, problem)) {
      state.SkipWithError(problem.c_str());
      break;
    }
  }
  for (const pid_t child : busy) {
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
  }
}
BENCHMARK(BM_SerialFromDatabase)
    ->ArgName("benches")
    ->Arg(1)
    ->Arg(4)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Commits on the disk, as on a factory's server.
  factory = std::make_unique<FactoryDatabase>(true);
  factory->AddSeries("QV", "QV", 1, 999999);
  for (int bench = 1; bench <= 4; ++bench) {
    benches.push_back(factory->AddBench("bench" + std::to_string(bench)));
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  factory.reset();
  return 0;
}

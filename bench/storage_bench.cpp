// Key-value store: the cost of a burst of writes and the Save() that makes
// them durable (one transaction, a full sync of the write-ahead log).

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/storage/KeyValueStore.h"

namespace {

constexpr int kWrites = 10000;

class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "sw-storage-bench-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data()) ? pattern : std::string();
  }
  ~ScratchFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

std::vector<std::string> Keys() {
  std::vector<std::string> keys;
  keys.reserve(kWrites);
  for (int i = 0; i < kWrites; ++i) keys.push_back("PUZZLE_SCORE_TAG_" + std::to_string(100000 + i));
  return keys;
}

// 10,000 writes of keys already in the file, then Save(): the steady state of
// a player's store.
void BM_KeyValue10kOverwritesThenSave(benchmark::State& state) {
  ScratchFolder folder;
  auto opened = sw::KeyValueStore::Open(folder.path());
  if (!opened.ok()) {
    state.SkipWithError(opened.error().c_str());
    return;
  }
  sw::KeyValueStore& store = **opened;
  const std::vector<std::string> keys = Keys();
  for (const auto& key : keys) store.SetInt(key, 0);
  (void)store.Save();

  int round = 0;
  for (auto _ : state) {
    ++round;
    for (int i = 0; i < kWrites; ++i) store.SetInt(keys[static_cast<std::size_t>(i)], round + i);
    sw::Status saved = store.Save();
    if (!saved.ok()) state.SkipWithError(saved.error().c_str());
  }
  state.SetItemsProcessed(state.iterations() * kWrites);
}
BENCHMARK(BM_KeyValue10kOverwritesThenSave)->Unit(benchmark::kMillisecond);

// 10,000 new keys into a fresh file, then Save(): a first run or a restore.
void BM_KeyValue10kNewKeysThenSave(benchmark::State& state) {
  const std::vector<std::string> keys = Keys();
  for (auto _ : state) {
    state.PauseTiming();
    ScratchFolder folder;
    auto opened = sw::KeyValueStore::Open(folder.path());
    if (!opened.ok()) {
      state.SkipWithError(opened.error().c_str());
      break;
    }
    state.ResumeTiming();
    sw::KeyValueStore& store = **opened;
    for (int i = 0; i < kWrites; ++i) store.SetString(keys[static_cast<std::size_t>(i)], "value");
    sw::Status saved = store.Save();
    if (!saved.ok()) state.SkipWithError(saved.error().c_str());
    state.PauseTiming();
    opened->reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kWrites);
}
BENCHMARK(BM_KeyValue10kNewKeysThenSave)->Unit(benchmark::kMillisecond);

// Reads are served from memory.
void BM_KeyValueGetInt(benchmark::State& state) {
  auto store = sw::KeyValueStore::CreateInMemory();
  const std::vector<std::string> keys = Keys();
  for (const auto& key : keys) store->SetInt(key, 1);
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(store->GetInt(keys[i], 0));
    i = (i + 1) % keys.size();
  }
}
BENCHMARK(BM_KeyValueGetInt);

}  // namespace

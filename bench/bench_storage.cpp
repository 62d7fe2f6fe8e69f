// Cost of StoredSettings::Save: one changed key, and 100 changed keys, in a
// store of 10,000 keys, with synchronous NORMAL (the game's setting) and FULL.
// The store lives in $HEROCITY_BENCH_DIR, else $TMPDIR, else /tmp: point it at
// the disk you care about (on tmpfs a flush costs nothing).
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/storage/StoredSettings.h"

namespace {

using engine::StoredSettings;
namespace fs = std::filesystem;

constexpr int kStoreSize = 10000;  // keys already saved in the store

fs::path MakeFolder() {
    const char* base = std::getenv("HEROCITY_BENCH_DIR");
    if (!base || !*base) base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/herocity-bench-XXXXXX";
    if (!::mkdtemp(pattern.data())) return {};
    return pattern;
}

// A store of kStoreSize saved keys named like the game's profile keys.
struct Fixture {
    fs::path folder;
    std::unique_ptr<StoredSettings> store;
    std::vector<std::string> keys;

    explicit Fixture(StoredSettings::Synchronous sync) : folder(MakeFolder()) {
        StoredSettings::Options options;
        options.synchronous = sync;
        store = StoredSettings::Open(folder, options);
        keys.reserve(kStoreSize);
        for (int i = 0; i < kStoreSize; ++i) {
            keys.push_back("v1_3_Key" + std::to_string(i));
            store->SetInt(keys.back(), i);
        }
        store->Save();
    }
    ~Fixture() {
        store.reset();
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
};

StoredSettings::Synchronous SyncOf(const benchmark::State& state) {
    return state.range(0) == 0 ? StoredSettings::Synchronous::Normal : StoredSettings::Synchronous::Full;
}

void SaveChangedKeys(benchmark::State& state, int changed) {
    Fixture f(SyncOf(state));
    if (!f.store->IsPersistent()) {
        state.SkipWithError("the store could not be opened");
        return;
    }
    int32_t value = kStoreSize;
    size_t next = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < changed; ++i) {
            f.store->SetInt(f.keys[next], ++value);
            next = (next + 7919) % f.keys.size();  // spread over the whole key range
        }
        state.ResumeTiming();
        if (!f.store->Save()) {
            state.SkipWithError("Save failed");
            break;
        }
    }
    state.SetLabel(state.range(0) == 0 ? "synchronous=NORMAL" : "synchronous=FULL");
    state.SetItemsProcessed(state.iterations() * changed);
}

void BM_SaveOneChangedKeyOf10000(benchmark::State& state) { SaveChangedKeys(state, 1); }
void BM_Save100ChangedKeysOf10000(benchmark::State& state) { SaveChangedKeys(state, 100); }

// The cost of a set (memory only) next to that of a save.
void BM_SetInt(benchmark::State& state) {
    Fixture f(StoredSettings::Synchronous::Normal);
    int32_t value = 0;
    size_t next = 0;
    for (auto _ : state) {
        f.store->SetInt(f.keys[next], ++value);
        next = (next + 1) % f.keys.size();
    }
}

BENCHMARK(BM_SaveOneChangedKeyOf10000)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Save100ChangedKeysOf10000)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SetInt)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();

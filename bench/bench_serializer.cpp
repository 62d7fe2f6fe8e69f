// Speed of the game's tagged JSON: a record of 200 members and a chain of 5,000
// shared instances, written and read back.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "game/foundation/serialization/VelsaSerializier.h"

using Game::GlobalComponent::VelsaSerializier;
using Game::GlobalComponent::Serialization::MakeInstance;
using Game::GlobalComponent::Serialization::Record;

namespace {

// Pastes the digits 0 to 9 onto the prefix, so HC_TEN(M, float, b) yields M(float, b0) to M(float,
// b9).
#define HC_TEN(M, T, p) M(T, p##0) M(T, p##1) M(T, p##2) M(T, p##3) M(T, p##4) M(T, p##5) M(T, p##6) M(T, p##7) M(T, p##8) M(T, p##9)
// The one list of members: 20 prefixes of ten each. Declaring, registering and filling all expand
// it, so a member added here reaches all three in the same order.
#define HC_TWO_HUNDRED(M)                                                                                        \
    HC_TEN(M, int32_t, a) HC_TEN(M, float, b) HC_TEN(M, std::string, c) HC_TEN(M, double, d) HC_TEN(M, bool, e) \
    HC_TEN(M, int64_t, f) HC_TEN(M, int32_t, g) HC_TEN(M, float, h) HC_TEN(M, std::string, i)                   \
    HC_TEN(M, double, j) HC_TEN(M, int32_t, k) HC_TEN(M, float, l) HC_TEN(M, std::string, m)                    \
    HC_TEN(M, double, n) HC_TEN(M, bool, o) HC_TEN(M, int64_t, p) HC_TEN(M, int32_t, q) HC_TEN(M, float, r)     \
    HC_TEN(M, std::string, s) HC_TEN(M, double, t)

#define HC_DECLARE(T, name) T name{};
// The leading dot chains the call onto Record<Wide>(...), and #name makes the member's own name
// its key in the record.
#define HC_REGISTER(T, name) .Field(#name, &Wide::name)

struct Wide {
    HC_TWO_HUNDRED(HC_DECLARE)
    static auto DescribeType() { return Record<Wide>("Bench.Wide") HC_TWO_HUNDRED(HC_REGISTER); }
};

// The last link has a null next. Dropping the head frees the links one inside another, so the
// stack depth grows with the length of the chain.
struct Link {
    int32_t value = 0;
    std::shared_ptr<Link> next;
    static auto DescribeType() { return Record<Link>("Bench.Link").Field("value", &Link::value).Field("next", &Link::next); }
};

Wide MakeWide() {
    Wide w;
    int n = 0;
// Relies on the local Fill, w and n at the place of expansion; n numbers the members in list
// order, so a0 gets 0 and b0 gets 10.
#define HC_FILL(T, name) Fill(w.name, n++);
    auto Fill = [](auto& field, int k) {
        using F = std::decay_t<decltype(field)>;
        // Chosen at compile time for each member type, since the numeric cast below would not
        // compile for a string.
        if constexpr (std::is_same_v<F, std::string>) {
            // Quotes and a two-byte UTF-8 letter make the text need escaping and hold more than
            // plain ASCII.
            field = "text \"" + std::to_string(k) + "\" \xC3\xA9";
        } else if constexpr (std::is_same_v<F, bool>) {
            field = k % 2 == 0;
        } else {
            // Integer members drop the fraction: a3 gets 3 * 1.37 = 4.11, stored as 4, while b0
            // keeps about 13.7.
            field = static_cast<F>(k * 1.37);
        }
    };
    HC_TWO_HUNDRED(HC_FILL)
#undef HC_FILL
    return w;
}

// Builds from the tail so that values rise from the head: length 3 gives 0, 1, 2, and length 0
// gives null.
std::shared_ptr<Link> MakeChain(int length) {
    std::shared_ptr<Link> head;
    for (int i = length; i-- > 0;) {
        auto l = MakeInstance<Link>();
        l->value = i;
        l->next = head;
        head = l;
    }
    return head;
}

void BM_SerializeWideRecord(benchmark::State& state) {
    const Wide w = MakeWide();
    size_t bytes = 0;
    for (auto _ : state) {
        std::string text = VelsaSerializier::JSONSerialize(w);
        bytes += text.size();
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
}
BENCHMARK(BM_SerializeWideRecord);

void BM_DeserializeWideRecord(benchmark::State& state) {
    const std::string text = VelsaSerializier::JSONSerialize(MakeWide());
    for (auto _ : state) {
        // The record is built and destroyed inside the loop, so both are part of the time.
        Wide w = VelsaSerializier::JSONDeserialize<Wide>(text);
        benchmark::DoNotOptimize(w);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    state.counters["text_bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_DeserializeWideRecord);

void BM_SerializeChain5000(benchmark::State& state) {
    const auto chain = MakeChain(5000);
    size_t bytes = 0;
    for (auto _ : state) {
        std::string text = VelsaSerializier::JSONSerialize(chain);
        bytes += text.size();
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
}
BENCHMARK(BM_SerializeChain5000)->Unit(benchmark::kMicrosecond);

// Each pass also frees the 5,000 links it has just read, as the chain goes out of scope within the
// iteration.
void BM_DeserializeChain5000(benchmark::State& state) {
    const std::string text = VelsaSerializier::JSONSerialize(MakeChain(5000));
    for (auto _ : state) {
        auto chain = VelsaSerializier::JSONDeserialize<std::shared_ptr<Link>>(text);
        benchmark::DoNotOptimize(chain);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    state.counters["text_bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_DeserializeChain5000)->Unit(benchmark::kMicrosecond);

// Reads the same text as the typed benchmark above but names no target type, so the two can be
// compared directly.
void BM_DeserializeUntypedChain5000(benchmark::State& state) {
    const std::string text = VelsaSerializier::JSONSerialize(MakeChain(5000));
    for (auto _ : state) {
        auto value = VelsaSerializier::JSONDeserialize(text);
        benchmark::DoNotOptimize(value);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_DeserializeUntypedChain5000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

/*
 * Measures the key path in process: HyperKeyStateMachine fed the realistic stream over a bindings
 * lookup table, the bare table lookup it is compared with, building that table, and name matching
 * over the bindings' names. The machine's clock is a local double that only the benchmark
 * advances, which puts tap timing under its control. Allocations are read from the process-wide
 * counter around the timed loop.
 */
#include "AllocationCount.h"
#include "BenchmarkInput.h"
#include "Logic/HyperKeyStateMachine.h"
#include "Logic/KeyboardGrid.h"
#include "Logic/NameMatch.h"
#include "Model/HyperKeyTrigger.h"
#include "Model/KeyBindingList.h"

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

void BM_HyperKeyStateMachineHandle(benchmark::State& state)
{
    const BindingLookupTable table = KeyBindingList::lookupTable(fortyEightBindings(), 36, 49);
    double clock = 0;
    // Apart from the clock and the table lookup, every callback is a constant or a no-op, so the
    // machine depends on nothing outside this benchmark.
    HyperKeyStateMachine machine(
        HyperKeyTrigger::virtualKeyCode, [] { return true; }, [] { return true; }, 0.5,
        [&clock] { return clock; }, [](bool) {},
        [&table](PhysicalKeyCode code) -> std::optional<HyperKeyAction> {
            // A miss gives nullopt, which the machine sees as an unbound key; a hit returns the
            // table's action.
            const auto found = table.constFind(code);
            if (found == table.constEnd())
                return std::nullopt;
            return *found;
        });
    const QList<RawKeyEvent> stream = realisticStream();

    // Warm up, then count only the steady state.
    for (const RawKeyEvent& event : stream)
        benchmark::DoNotOptimize(machine.handle(event));
    // Read after the warm-up pass, so allocations made the first time a path runs stay out of the
    // count.
    const long allocationsBefore = allocationCount();
    for (auto _ : state) {
        for (const RawKeyEvent& event : stream)
            benchmark::DoNotOptimize(machine.handle(event));
        clock += 1.0; // keep taps of successive rounds apart
    }
    // Example: 1,000 iterations over a stream of S events make 1,000·S events, the divisor for
    // both per-event counters.
    const double events = double(state.iterations()) * double(stream.size());
    state.SetItemsProcessed(int64_t(events));
    // kIsRate divides by elapsed time and kInvert flips the result, so the counter reads time per
    // event.
    state.counters["ns/event"] =
        benchmark::Counter(events, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs/event"] = double(allocationCount() - allocationsBefore) / events;
    state.SetLabel("against BM_PlainTableLookup");
}
BENCHMARK(BM_HyperKeyStateMachineHandle);

// The least a key path can do: look each event's key up in the bindings table, the reference scripts/bench.sh
// compares the key paths with.
void BM_PlainTableLookup(benchmark::State& state)
{
    // The same bindings, table and stream as the machine benchmark, so the two differ only in the
    // work done per event.
    const BindingLookupTable table = KeyBindingList::lookupTable(fortyEightBindings(), 36, 49);
    const QList<RawKeyEvent> stream = realisticStream();
    for (auto _ : state) {
        for (const RawKeyEvent& event : stream)
            benchmark::DoNotOptimize(table.constFind(event.keyCode));
    }
    const double events = double(state.iterations()) * double(stream.size());
    state.SetItemsProcessed(int64_t(events));
    state.counters["ns/event"] =
        benchmark::Counter(events, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PlainTableLookup);

void BM_LookupTable48(benchmark::State& state)
{
    const QList<KeyBinding> bindings = fortyEightBindings();
    for (auto _ : state)
        benchmark::DoNotOptimize(KeyBindingList::lookupTable(bindings, 36, 49));
}
BENCHMARK(BM_LookupTable48);

void BM_NameMatchOver48Names(benchmark::State& state)
{
    QStringList names;
    for (const KeyBinding& binding : fortyEightBindings())
        names.append(binding.appName);
    // Two names unlike the generated pattern, one of several words and one with accented letters,
    // widen what the matcher sees.
    names[0] = u"Visual Studio Code"_s;
    names[1] = u"Café Société"_s;
    for (auto _ : state) {
        for (const QString& name : names)
            benchmark::DoNotOptimize(NameMatch::offsets(u"vsc"_s, name));
    }
    // Items here are names matched: iterations times the number of names.
    state.SetItemsProcessed(int64_t(state.iterations()) * names.size());
}
BENCHMARK(BM_NameMatchOver48Names);

} // namespace

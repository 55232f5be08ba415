/*
 * Times the full evdev key path: realistic key events are turned into device input_event records,
 * written into a fake keyboard's pipe, then read and decided on the engine's own thread through
 * HyperKeyStateMachine, while the benchmark thread waits for the fake device to settle. The
 * machine, table and clock match bench_core, but the clock is atomic because the engine thread
 * reads it while the benchmark thread advances it. Results are per key event.
 */
#include "AllocationCount.h"
#include "BenchmarkInput.h"
#include "Evdev/EvdevCapsLockRemapper.h"
#include "Evdev/EvdevHyperKeyEngine.h"
#include "Evdev/EvdevKeyCodes.h"
#include "FakeInputSystem.h"
#include "Logic/HyperKeyStateMachine.h"
#include "Model/HyperKeyTrigger.h"
#include "Model/KeyBindingList.h"

#include <benchmark/benchmark.h>

#include <thread>
#include <vector>

namespace {

// The realistic stream as a keyboard reports it: each key event with its scan code and SYN report.
std::vector<input_event> realisticDeviceStream()
{
    std::vector<input_event> events;
    for (const RawKeyEvent& event : realisticStream()) {
        // On the device side the trigger's virtual code becomes Caps Lock; value() assumes every
        // other key in the stream has an evdev code.
        const quint16 code = event.keyCode == HyperKeyTrigger::virtualKeyCode
                                 ? quint16(KEY_CAPSLOCK)
                                 : EvdevKeyCodes::evdev(event.keyCode).value();
        // Evdev key values: 0 is release, 1 press and 2 auto-repeat, so down(38, true) becomes 2.
        const qint32 value = event.kind == RawKeyEventKind::keyUp ? 0 : event.isRepeat ? 2 : 1;
        // Each key event becomes three records (scan code, key, SYN_REPORT), which is why
        // stream.size() / 3 later gives the key-event count.
        events.push_back({{}, EV_MSC, MSC_SCAN, code});
        events.push_back({{}, EV_KEY, code, value});
        events.push_back({{}, EV_SYN, SYN_REPORT, 0});
    }
    return events;
}

// Read, translate, decide and write through the engine's thread, fed by a fake keyboard in bursts of one
// stream, as a device read returns whatever has queued up.
void BM_EvdevKeyPath(benchmark::State& state)
{
    const auto system = std::make_shared<FakeInputSystem>(false);
    const auto keyboard = system->addKeyboard(QStringLiteral("/dev/input/event3"));
    const auto engine = std::make_shared<EvdevHyperKeyEngine>(system);
    EvdevCapsLockRemapper remapper(engine, {});
    remapper.apply();

    const BindingLookupTable table = KeyBindingList::lookupTable(fortyEightBindings(), 36, 49);
    // Atomic because the engine thread reads it inside the machine while feed advances it on this
    // thread.
    std::atomic<double> clock = 0;
    HyperKeyStateMachine machine(
        HyperKeyTrigger::virtualKeyCode, [] { return true; }, [] { return true; }, 0.5,
        [&clock] { return clock.load(); }, [](bool) {},
        [&table](PhysicalKeyCode code) -> std::optional<HyperKeyAction> {
            const auto found = table.constFind(code);
            if (found == table.constEnd())
                return std::nullopt;
            return *found;
        });
    // From here the engine calls the machine on its own thread for each translated event; if it
    // fails to start, the run is marked skipped instead of timing nothing.
    if (!engine->start([&machine](const RawKeyEvent& event) { return machine.handle(event); })) {
        state.SkipWithError("the engine did not start over the fake keyboard");
        return;
    }

    const std::vector<input_event> stream = realisticDeviceStream();
    const auto feed = [&] {
        // A single write puts the whole stream into the pipe, so a device read can return it in
        // one burst.
        keyboard->pipe.write(stream.data(), stream.size() * sizeof(input_event));
        // The written count is raised only after the bytes are in the pipe; the loop then yields
        // until the fake keyboard reports itself settled, so each round includes the engine
        // handling the whole burst.
        keyboard->written.fetch_add(long(stream.size()));
        while (!keyboard->isSettled())
            std::this_thread::yield();
        clock = clock + 1.0; // keep taps of successive rounds apart
    };

    feed(); // warm up
    // Read after warm-up; the counter is process-wide, so the engine thread's allocations are
    // counted as well.
    const long allocationsBefore = allocationCount();
    for (auto _ : state)
        feed();
    const long allocations = allocationCount() - allocationsBefore;
    // Stopped after the count is taken, so shutdown allocations are left out.
    engine->stop();

    // Example: a stream of 120 records is 40 key events per round.
    const double keyEvents = double(state.iterations()) * double(stream.size() / 3);
    state.SetItemsProcessed(int64_t(keyEvents));
    state.counters["ns/event"] =
        benchmark::Counter(keyEvents, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs/event"] = double(allocations) / keyEvents;
    state.SetLabel("against BM_PlainTableLookup");
}
// Real time, because the work runs on the engine thread, which the benchmark thread's CPU time
// would not include.
BENCHMARK(BM_EvdevKeyPath)->UseRealTime();

} // namespace

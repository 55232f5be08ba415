// Loaded with LD_PRELOAD: makes fsync and fdatasync take as long as a busy disk or a network home can, once a
// test asks for it through jumplet_test_set_fsync_delay_ms (found with dlsym).
#include <atomic>
#include <ctime>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

std::atomic<long> delayMs = 0;

void wait()
{
    const long ms = delayMs.load();
    if (ms <= 0)
        return;
    timespec duration{ms / 1000, (ms % 1000) * 1'000'000L};
    while (nanosleep(&duration, &duration) != 0) {
    }
}

} // namespace

extern "C" {

void jumplet_test_set_fsync_delay_ms(long ms)
{
    delayMs.store(ms);
}

int fsync(int descriptor)
{
    wait();
    return int(syscall(SYS_fsync, descriptor));
}

int fdatasync(int descriptor)
{
    wait();
    return int(syscall(SYS_fdatasync, descriptor));
}
}

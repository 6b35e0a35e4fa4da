// Millisecond pause on nanosleep.
#include "nap.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ctime>

namespace {
NapHook gHook = nullptr;

long Percent() {
    // Read once, on the first call. When unset, empty or negative it is 100. Text with no number
    // gives 0, and then every nap sleeps nothing.
    static long percent = [] {
        const char* v = std::getenv("QEL_NAP_PERCENT");
        if (!v || !*v) return 100L;
        long p = std::strtol(v, nullptr, 10);
        return p < 0 ? 100L : p;
    }();
    return percent;
}
} // namespace

void SetNapHook(NapHook hook) {
    gHook = hook;
}

namespace {
void Sleep(long ms) {
    if (ms <= 0) return;
    // 1500 ms gives {1 s, 500000000 ns}.
    timespec left{ms / 1000, (ms % 1000) * 1000000L};
    // nanosleep writes the time still left into left, so after a signal only the rest is slept.
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
}
} // namespace

void nap(long ms) {
    if (gHook) {
        gHook(ms, NapFor::Program);
        return;
    }
    // With a percent of 25, nap(400) sleeps 100 ms.
    Sleep(ms * Percent() / 100);
}

void PeerNap(long ms) {
    if (gHook) {
        gHook(ms, NapFor::Peer);
        return;
    }
    Sleep(ms);
}

long ScaledBoundMs(long ms) {
    const long scaled = ms * Percent() / 100;
    // With a percent of 10, 20000 gives max(2000, 5000) = 5000, and 3000 gives max(300, 3000) =
    // 3000.
    return std::max(scaled, std::min(ms, kPeerBoundFloorMs));
}

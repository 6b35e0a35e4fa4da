// The virtual clock behind nap().
#include "virtual_clock.h"

#include "nap.h"

#include <stdexcept>

namespace {
// The clock that the static Hook reaches; it is set by the one live clock and cleared by its
// destructor.
VirtualClock* gClock = nullptr;
} // namespace

VirtualClock::VirtualClock() {
    if (gClock) throw std::logic_error("one virtual clock at a time");
    gClock = this;
    SetNapHook(&VirtualClock::Hook);
}

VirtualClock::~VirtualClock() {
    SetNapHook(nullptr);
    gClock = nullptr;
}

int VirtualClock::NapsOf(long ms) const {
    int n = 0;
    for (long m : naps_) n += m == ms;
    return n;
}

void VirtualClock::OnNap(std::function<void(long now)> listener) {
    listeners_.push_back(std::move(listener));
}

// With no clock alive, a pause does nothing. Every pause is recorded, but only a positive one
// advances time. Listeners run after each pause, including a pause of zero.
void VirtualClock::Hook(long ms, NapFor) {
    VirtualClock* c = gClock;
    if (!c) return;
    c->naps_.push_back(ms);
    if (ms > 0) c->now_ += ms;
    for (auto& listener : c->listeners_) listener(c->now_);
}

// Bands of the island picture composed on helper threads (island_bands.h).
#include "world/island_bands.h"

#include <stdlib.h>

#include <algorithm>

// Passes bands from composing threads to one consumer by a state per band, guarded by mutex_.
// Helpers in Work claim waiting bands and fill pooled buffers; Take and TakeReady lend the pixels
// out, and Done puts the buffer back so a helper can go on. Composing runs with the mutex
// released, so the threads overlap. A band is to be taken once, and its pixels read before Done.
BandComposer::BandComposer(std::vector<int> order, size_t bandPixels, int helpers,
                           std::function<void(int band, Color *pixels, int worker)> compose)
    : order_(std::move(order)), bandPixels_(bandPixels), compose_(std::move(compose)) {
    const int bands = (int)order_.size();
    state_.assign((size_t)bands, WAITING);
    bufferOf_.assign((size_t)bands, -1);
    own_ = (Color *)malloc(bandPixels_ * sizeof(Color));
    try {
        for (int k = 0; k < 2 * helpers; k++) {
            Color *b = (Color *)malloc(bandPixels_ * sizeof(Color));
            if (!b) break;
            buffers_.push_back(b);
            freeBuffers_.push_back(k);
        }
        // Worker numbers start at 1 because Take composes as worker 0.
        for (int w = 1; w <= helpers && !buffers_.empty(); w++) threads_.emplace_back([this, w] { Work(w); });
    } catch (...) {  // a thread that cannot be made: the others, or the caller, compose
    }
}

BandComposer::~BandComposer() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Set under the mutex, so a helper about to sleep cannot miss the wake-up.
        stop_ = true;
    }
    changed_.notify_all();
    // Joined before the buffers are freed, as a helper may still be writing a band.
    for (std::thread &t : threads_) t.join();
    for (Color *b : buffers_) free(b);
    free(own_);
}

// The caller holds mutex_.
int BandComposer::NextWaiting() const {
    for (int b : order_)
        if (state_[b] == WAITING) return b;
    return -1;
}

void BandComposer::Work(int worker) {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        changed_.wait(lock, [&] { return stop_ || NextWaiting() < 0 || !freeBuffers_.empty(); });
        const int band = NextWaiting();
        if (stop_ || band < 0) return;
        const int buffer = freeBuffers_.back();
        freeBuffers_.pop_back();
        // Claimed before the mutex is released, so neither another helper nor Take begins the same
        // band.
        state_[band] = COMPOSING;
        bufferOf_[band] = buffer;
        lock.unlock();
        compose_(band, buffers_[buffer], worker);
        lock.lock();
        state_[band] = READY;
        changed_.notify_all();
    }
}

const Color *BandComposer::Take(int band) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (state_[band] == WAITING) {
        // No helper has begun it: composed here, now.
        state_[band] = COMPOSING;
        bufferOf_[band] = -1;
        lock.unlock();
        if (own_) compose_(band, own_, 0);
        lock.lock();
        state_[band] = TAKEN;
        changed_.notify_all();
        return own_;
    }
    // The helper composing this band already has its buffer, so this wait does not depend on a
    // Done.
    changed_.wait(lock, [&] { return state_[band] == READY; });
    state_[band] = TAKEN;
    return buffers_[bufferOf_[band]];
}

const Color *BandComposer::TakeReady(int *band) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (int b : order_)
        if (state_[b] == READY) {
            state_[b] = TAKEN;
            *band = b;
            return buffers_[bufferOf_[b]];
        }
    return nullptr;
}

void BandComposer::Done(int band) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // A band composed in own_ has -1 here and returns nothing to the pool.
        if (bufferOf_[band] >= 0) freeBuffers_.push_back(bufferOf_[band]);
        bufferOf_[band] = -1;
    }
    changed_.notify_all();
}

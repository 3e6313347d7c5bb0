// The bands of the island picture composed by helper threads while the
// calling thread uploads them (island_bands.cpp): in an order of the
// caller's, a band the caller is waiting for taken next, and any band no
// helper has begun composed by the caller itself, so a wait always ends.
#ifndef PEBBLEHEART_WORLD_ISLAND_BANDS_H
#define PEBBLEHEART_WORLD_ISLAND_BANDS_H

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "raylib.h"

class BandComposer {
public:
    // compose(band, pixels, worker) composes one band into bandPixels
    // pixels; worker 0 is the calling thread, 1.. the helpers, each with
    // caches of its own. Bands are begun in `order` (every band once).
    // helpers 0 composes on the calling thread alone; the helpers may hold
    // two bands each.
    BandComposer(std::vector<int> order, size_t bandPixels, int helpers,
                 std::function<void(int band, Color *pixels, int worker)> compose);
    // Ends the helpers, also with bands not yet composed.
    ~BandComposer();
    BandComposer(const BandComposer &) = delete;
    BandComposer &operator=(const BandComposer &) = delete;

    // Band b composed, waiting for it if need be; hand it back with Done(b).
    // nullptr when no memory was had.
    const Color *Take(int band);
    // A band composed and not yet taken, or nullptr when there is none now.
    const Color *TakeReady(int *band);
    void Done(int band);
    // Whether helper threads compose (else the calling thread does, band
    // by band as it takes them).
    bool Helped() const { return !threads_.empty(); }

private:
    enum State { WAITING, COMPOSING, READY, TAKEN };
    void Work(int worker);
    int NextWaiting() const;

    std::vector<int> order_;
    size_t bandPixels_;
    std::function<void(int, Color *, int)> compose_;
    std::vector<State> state_;
    std::vector<int> bufferOf_;     // the buffer of a band composed by a helper, -1 for the caller's
    std::vector<Color *> buffers_;  // the helpers'
    std::vector<int> freeBuffers_;
    Color *own_ = nullptr;  // the calling thread's
    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool stop_ = false;
};

#endif

// Which texel each window pixel of an axis-aligned textured draw shows, one
// axis at a time, for both back ends. A quad is rasterised the way OpenGL
// does it: a pixel belongs to the draw when its centre c lies inside the
// destination (which pixels those are, edges included, is the caller's:
// SnapEdgeX, SnapEdgeY) and shows the texel under that centre,
//     u = s0 + (c - d0) * sLen / dLen   (mirrored: s0 + sLen - (c - d0) * sLen / dLen),
// floored, repeated over the texture.
//
// A centre often lies exactly on a texel's edge (at x.5 and scale 1 every
// centre does), so u is never compared after a division: u >= m is decided
// as (c - d0) * sLen >= (m - s0) * dLen. For the float sizes and places a
// raylib program passes both products are exact in double, so such ties
// fall the same way on both renderers, and the same way whether or not the
// window cut the draw first.
#include <algorithm>
#include <climits>
#include <cmath>

#include "texel_runs.h"

namespace plat {

namespace {

struct Mapping {
    double s0, sLen, d0, dLen;
    bool flip;
    double far;  // s0 + sLen
    double k;    // pixels per texel

    double Side(long long p) const { return ((double)p + 0.5 - d0) * sLen; }
    // u >= m at the centre whose Side is a.
    bool AtLeast(double a, long long m) const {
        return flip ? a <= (far - (double)m) * dLen : a >= ((double)m - s0) * dLen;
    }
    // Pixel p lies past texel edge m in the direction the pixels run: its u
    // has reached m (mirrored: fallen below m).
    bool Crossed(long long p, long long m) const { return AtLeast(Side(p), m) != flip; }

    // floor(u) at pixel p's centre.
    long long TexelAt(long long p) const {
        const double a = Side(p);
        long long m = (long long)std::floor(flip ? far - a / dLen : s0 + a / dLen);
        while (!AtLeast(a, m)) m--;
        while (AtLeast(a, m + 1)) m++;
        return m;
    }

    // The first pixel of [p0, p1] that has crossed edge m (p1 when none).
    int Edge(long long m, int p0, int p1) const {
        double est = flip ? std::floor(d0 - 0.5 + (far - (double)m) * k) + 1.0 : std::ceil(d0 - 0.5 + ((double)m - s0) * k);
        int e = (int)std::clamp(est, (double)p0, (double)p1);
        while (e < p1 && !Crossed(e, m)) e++;
        while (e > p0 && Crossed(e - 1, m)) e--;
        return e;
    }
};

int Wrap(long long t, int size) {
    long long i = t % size;
    return (int)(i < 0 ? i + size : i);
}

// Texel coordinates this far out mean nothing (and would overflow).
constexpr double MAX_TEXEL = 1e15;

// How an axis's runs are found over pixels [p0, p1): the texels [t0, t1)
// (unwrapped) the pixel centres pass over, and whether each pixel looks
// its texel up (many more texels than pixels), the edges step by a whole
// scale from the unclipped edge `first` of texel t0 (its left edge, or
// when mirrored its right edge), or each edge is found on its own.
struct RunSteps {
    Mapping m;
    long long t0, t1;
    enum How { PER_PIXEL, WHOLE_STEPS, EDGES } how;
    long long first, step;
};

// False for a mapping that means nothing.
bool StepsOf(const TexelAxis &axis, int p0, int p1, RunSteps *r) {
    const double far = axis.s0 + axis.sLen;
    if (p0 >= p1 || !(axis.sLen > 0 && axis.dLen > 0) || !std::isfinite(axis.d0) || !std::isfinite(axis.dLen) ||
        !(std::fabs(axis.s0) < MAX_TEXEL && std::fabs(far) < MAX_TEXEL))
        return false;
    const Mapping m = {axis.s0, axis.sLen, axis.d0, axis.dLen, axis.flip, far, axis.dLen / axis.sLen};
    const long long ta = m.TexelAt(p0), tb = m.TexelAt(p1 - 1);
    *r = {m, std::min(ta, tb), std::max(ta, tb) + 1, RunSteps::EDGES, 0, 0};
    if (r->t1 - r->t0 > 2LL * (p1 - p0) + 2) {
        r->how = RunSteps::PER_PIXEL;
        return true;
    }
    // At a whole scale every texel covers the same number of pixels, so the
    // edges step from the first one.
    const double whole = std::round(m.k);
    if (whole >= 1 && whole * axis.sLen == axis.dLen) {
        r->how = RunSteps::WHOLE_STEPS;
        r->step = (long long)whole;
        const long long anchor = axis.flip ? p1 : p0;
        r->first = m.Edge(r->t0, (int)std::max<long long>(anchor - r->step - 1, INT_MIN),
                          (int)std::min<long long>(anchor + r->step + 1, INT_MAX));
    }
    return true;
}

// Calls f(t, lo, hi) for the texels t (unwrapped) that pixels [lo, hi) of
// [p0, p1) show, in texel order, none empty; false for a mapping that
// means nothing.
template <typename F>
bool ForEachRun(const TexelAxis &axis, int p0, int p1, F f) {
    RunSteps r;
    if (!StepsOf(axis, p0, p1, &r)) return false;
    const Mapping &m = r.m;
    auto add = [&](long long t, long long lo, long long hi) {
        if (lo < hi) f(t, (int)lo, (int)hi);
    };
    switch (r.how) {
    case RunSteps::PER_PIXEL: {
        const int step = axis.flip ? -1 : 1;
        int lo = axis.flip ? p1 - 1 : p0;
        long long t = m.TexelAt(lo);
        for (int p = lo + step; p >= p0 && p < p1; p += step) {
            const long long u = m.TexelAt(p);
            if (u == t) continue;
            add(t, std::min(lo, p - step), std::max(lo, p - step) + 1);
            lo = p;
            t = u;
        }
        add(t, axis.flip ? p0 : lo, axis.flip ? lo + 1 : p1);
        return true;
    }
    case RunSteps::WHOLE_STEPS: {
        long long e = r.first;
        for (long long t = r.t0; t < r.t1; t++) {
            const long long next = axis.flip ? e - r.step : e + r.step;
            add(t, std::max<long long>(std::min(e, next), p0), std::min<long long>(std::max(e, next), p1));
            e = next;
        }
        return true;
    }
    case RunSteps::EDGES: break;
    }
    int e = m.Edge(r.t0, p0, p1);
    for (long long t = r.t0; t < r.t1; t++) {
        const int next = m.Edge(t + 1, p0, p1);
        add(t, std::min(e, next), std::max(e, next));
        e = next;
    }
    return true;
}

bool MultipleOf(long long v, int n) { return v % n == 0; }

long long FloorDiv(long long a, long long b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

}  // namespace

int TexelRuns(const TexelAxis &axis, int p0, int p1, int texSize, TexelRun *out, int maxRuns) {
    if (texSize <= 0 || maxRuns <= 0) return 0;
    int n = 0;
    // The texels mostly come one after another: the next one wraps by a
    // step, without a division.
    long long lastT = 0;
    int lastTex = -1;
    ForEachRun(axis, p0, p1, [&](long long t, int lo, int hi) {
        const int tex = lastTex >= 0 && t == lastT + 1 ? (lastTex + 1 == texSize ? 0 : lastTex + 1) : Wrap(t, texSize);
        lastT = t, lastTex = tex;
        // Neighbouring pixels of one texel after wrapping (a texture of a
        // texel or two, shrunk) stay one run.
        if (n > 0 && out[n - 1].tex == tex && (out[n - 1].pix1 == lo || out[n - 1].pix0 == hi)) {
            out[n - 1].pix0 = std::min(out[n - 1].pix0, lo);
            out[n - 1].pix1 = std::max(out[n - 1].pix1, hi);
        } else if (n < maxRuns) {
            out[n++] = {tex, lo, hi};
        }
    });
    return n;
}

int TexelSpans(const TexelAxis &axis, int p0, int p1, int texSize, double margin, TexelSpan *out, int maxSpans) {
    if (texSize <= 0 || maxSpans <= 0) return 0;
    const double r = axis.sLen / axis.dLen;  // texels per pixel
    const double far = axis.s0 + axis.sLen;
    // The coordinate at window position x, as the rule has it.
    auto at = [&](double x) { return axis.flip ? far - (x - axis.d0) * r : axis.s0 + (x - axis.d0) * r; };
    int n = 0;
    bool lastLinear = false;
    long long lastRepeat = 0;
    ForEachRun(axis, p0, p1, [&](long long t, int lo, int hi) {
        const long long repeat = FloorDiv(t, texSize);
        const double off = (double)repeat * texSize, local = (double)(t - repeat * texSize);
        // Texel order runs leftwards when mirrored.
        const int step = axis.flip ? -1 : 1;
        for (int p = axis.flip ? hi - 1 : lo; p >= lo && p < hi; p += step) {
            const double frac = at(p + 0.5) - (double)t;
            const double ua = at(p) - off, ub = at(p + 1) - off;
            const bool safe = frac >= margin && frac <= 1.0 - margin && std::min(ua, ub) >= 0.0 &&
                              std::max(ua, ub) <= (double)texSize;
            if (safe && lastLinear && repeat == lastRepeat && n > 0) {
                TexelSpan &s = out[n - 1];
                if (s.pix1 == p) {
                    s.pix1 = p + 1, s.u1 = ub;
                    continue;
                }
                if (s.pix0 == p + 1) {
                    s.pix0 = p, s.u0 = ua;
                    continue;
                }
            }
            if (n == maxSpans) return;
            // A centre too near its texel's edge gets a stretch of its own,
            // the texel's middle under it.
            out[n++] = safe ? TexelSpan{p, p + 1, ua, ub}
                            : TexelSpan{p, p + 1, axis.flip ? local + 1.0 : local, axis.flip ? local : local + 1.0};
            lastLinear = safe;
            lastRepeat = repeat;
        }
    });
    return n;
}

bool TexelEdgesOnGrid(const TexelAxis &axis, int p0, int p1, int grid) {
    RunSteps r;
    if (!StepsOf(axis, p0, p1, &r)) return true;
    if (!MultipleOf(p0, grid) || !MultipleOf(p1, grid)) return false;
    if (r.how == RunSteps::WHOLE_STEPS) {
        // The edges inside [p0, p1): the first texel's far edge, then one a
        // step further each, t1 - t0 - 1 of them.
        const long long inner = r.t1 - r.t0 - 1, second = axis.flip ? r.first - r.step : r.first + r.step;
        if (inner == 0) return true;
        if (!MultipleOf(second, grid)) return false;
        return inner == 1 || MultipleOf(r.step, grid);
    }
    bool onGrid = true;
    ForEachRun(axis, p0, p1, [&](long long, int lo, int hi) { onGrid = onGrid && MultipleOf(lo, grid) && MultipleOf(hi, grid); });
    return onGrid;
}

}  // namespace plat

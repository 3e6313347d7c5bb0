// A canvas copy's source rows (canvas_rows.h). A source row's plan says
// which pixels it stores (opaque texels) and which it blends, with each
// pixel's value; it is worked out once and painted on every pixel row the
// source row covers. Only the texels that show are visited: the texel
// store's masks give them 16 at a time, and runs of opaque ones are spread
// over their pixels by the SIMD loops (pixel_spans.cpp).
#include "canvas_rows.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "pixel_spans.h"
#include "texel_store.h"

namespace plat {
namespace canvas {

namespace {

// The x runs of the copy being drawn.
const TexelRun *xRuns = nullptr;

// Pixels [x0, x1) of a row (counted from the copy's first pixel) that a
// source row stores (opaque texels) or blends over what is there.
struct Span {
    int x0, x1;
    bool store;
};

// What one source row of a copy puts on each pixel row it covers: its
// spans, and the value of each of their pixels (the pixel stored, or the
// straight-alpha colour blended), counted from the copy's first pixel.
// A plan used for one copy only may put its stored pixels straight onto
// the first pixel row it paints (stored, counted from the copy's first
// pixel; nullptr: into values like the blended ones): they are overwritten
// whole there, so storing them while planning ends the same, and a wide
// copy's pixels are written once instead of twice.
struct Plan {
    Span *spans;
    int ns, maxSpans;
    uint32_t *values;
    uint32_t *stored = nullptr;
    uint32_t *StoreTo() const { return stored ? stored : values; }
    bool Add(int x0, int x1, bool store) {
        if (ns > 0 && spans[ns - 1].store == store && spans[ns - 1].x1 == x0) {
            spans[ns - 1].x1 = x1;
            return true;
        }
        // Mirrored runs come right to left.
        if (ns > 0 && spans[ns - 1].store == store && spans[ns - 1].x0 == x1) {
            spans[ns - 1].x0 = x0;
            return true;
        }
        if (ns == maxSpans) return false;
        spans[ns++] = {x0, x1, store};
        return true;
    }
};

// A plan worked out for one copy and then dropped.
std::vector<Span> scratchSpans;
std::vector<uint32_t> scratchValues;

// The plans of narrow copies, kept for the copies after them that show the
// same texels of the same texture over the same pattern of pixels (the
// tiles of a tiled picture, above all the two wave layers: a hundred copies
// a frame of the same 64 x 64 window): those rows are only painted. A plan
// depends on nothing else, so a kept one paints what a new one would.
constexpr int KEPT_ROWS = 128, KEPT_WIDTH = 256, KEPT_SPANS = 64;
struct KeptPlans {
    const TexelStore *store = nullptr;
    uint64_t version = 0;
    uint32_t tint = 0;
    int nx = 0;
    uint32_t made = 0;           // times made over for another copy
    std::vector<TexelRun> runs;  // counted from the copy's first pixel
    int rowOf[KEPT_ROWS];        // texel row of each kept plan, -1 for none
    std::vector<Span> spans;
    std::vector<uint32_t> values;
    int ns[KEPT_ROWS];
};
// One set for each of the last two textures drawn narrow: the two wave
// layers take turns band by band.
KeptPlans keptSets[2];
int keptLast = 0;  // the set used last

void PreparePlansFor(int width) {
    scratchSpans.assign((size_t)width + 1, Span{});
    scratchValues.assign((size_t)width + 4, 0);
    for (KeptPlans &kept : keptSets) {
        kept.store = nullptr;
        kept.made++;
        kept.runs.assign((size_t)KEPT_WIDTH + 1, TexelRun{});
        kept.spans.assign((size_t)KEPT_ROWS * KEPT_SPANS, Span{});
        kept.values.assign((size_t)KEPT_ROWS * (KEPT_WIDTH + 4), 0);
        for (int &r : kept.rowOf) r = -1;
    }
}

// The kept plans for copy d: a set that holds them, or when none does and
// the copy is narrow enough, the set used longest ago made over for it,
// with no row planned yet; nullptr for a wide copy. The set found is noted
// in the copy's match: while that set is not made over it holds the copy's
// plans, and its runs need no comparing.
KeptPlans *KeepPlansFor(const CopyRows &d) {
    if (d.px1 - d.px0 > KEPT_WIDTH) return nullptr;
    if (d.match && d.match->set >= 0 && keptSets[d.match->set].made == d.match->made) {
        keptLast = d.match->set;
        return &keptSets[keptLast];
    }
    const uint32_t tint = d.tint.word;
    int found = -1;
    for (int k = 0; k < 2 && found < 0; k++) {
        const KeptPlans &kept = keptSets[k];
        bool same = kept.store == d.store && kept.version == d.store->Version() && kept.tint == tint && kept.nx == d.nx;
        for (int i = 0; same && i < d.nx; i++)
            same = kept.runs[i].tex == xRuns[i].tex && kept.runs[i].pix0 == xRuns[i].pix0 - d.px0 &&
                   kept.runs[i].pix1 == xRuns[i].pix1 - d.px0;
        if (same) found = k;
    }
    if (found < 0) {
        found = 1 - keptLast;
        KeptPlans &kept = keptSets[found];
        kept.store = d.store, kept.version = d.store->Version(), kept.tint = tint, kept.nx = d.nx;
        kept.made++;
        for (int i = 0; i < d.nx; i++) kept.runs[i] = {xRuns[i].tex, xRuns[i].pix0 - d.px0, xRuns[i].pix1 - d.px0};
        for (int &r : kept.rowOf) r = -1;
    }
    keptLast = found;
    if (d.match) *d.match = {found, keptSets[found].made};
    return &keptSets[found];
}

// Short runs are filled and blended here: below a few pixels a call costs
// more than the pixels.
inline void FillShort(uint32_t *dst, int n, uint32_t v) {
    if (n <= 8)
        for (int i = 0; i < n; i++) dst[i] = v;
    else
        pixels::Fill(dst, n, v);
}

// The texels of runs [a, b) (consecutive texels, texels[0] the first) as
// values of the plan (pixels counted from px0). scale is the pixels every
// run but the first and the last one covers (0 when they differ): those go
// together through the SIMD loops.
void SpreadRuns(uint32_t *values, int px0, const uint32_t *texels, int a, int b, int scale, int nx, const Tint &t) {
    const int first = a;  // texels[k - first] is the texel of run k
    auto one = [&](int k) {
        const uint32_t v = t.white ? texels[k - first] : pixels::TintTexel(texels[k - first], t.word);
        FillShort(values + xRuns[k].pix0 - px0, xRuns[k].pix1 - xRuns[k].pix0, CanvasPixel(v));
    };
    if (scale == 0) {
        for (int k = a; k < b; k++) one(k);
        return;
    }
    if (a == 0 && a < b) one(a++);
    if (b == nx && a < b) one(--b);
    if (a >= b) return;
    if (t.white)
        pixels::Spread(values + xRuns[a].pix0 - px0, texels + (a - first), b - a, scale, RedHigh());
    else
        pixels::SpreadTinted(values + xRuns[a].pix0 - px0, texels + (a - first), b - a, scale, RedHigh(), t.word);
}

// The plan of one source row of a copy whose runs show consecutive texels:
// group by group of the texel store, only the texels that show, in runs of
// one kind (stored or blended). False when the plan has no room for its
// spans.
bool PlanRowByGroups(const TexelStore &store, int texRow, int nx, int scale, const Tint &t, int px0, Plan &plan) {
    const int texW = store.Width();
    // Pieces up to the texture's right edge: runs i.. show texels t0.. of
    // the row, in order.
    for (int i = 0; i < nx;) {
        const int t0 = xRuns[i].tex, count = std::min(nx - i, texW - t0);
        for (int g = t0 / TEXEL_GROUP; g <= (t0 + count - 1) / TEXEL_GROUP; g++) {
            GroupMask m;
            const uint32_t *texels = store.Group(texRow, g, &m);
            const int base = g * TEXEL_GROUP;
            const int lo = std::max(t0, base) - base, hi = std::min(t0 + count, base + TEXEL_GROUP) - base;
            const uint32_t window = (uint32_t)((1u << hi) - 1) & ~(uint32_t)((1u << lo) - 1);
            uint32_t shows = m.shows & window;
            const uint32_t stored = t.keepsOpaque ? (m.opaque & shows) : 0;
            while (shows) {
                const int p = __builtin_ctz(shows);
                const bool keep = (stored >> p) & 1;
                // The run of this kind from texel p: up to the first texel
                // of the other kind or one that does not show.
                const uint32_t same = keep ? stored : (shows & ~stored);
                const int q = p + __builtin_ctz(~(same >> p));
                const int a = i + (base + p - t0), b = i + (base + q - t0);
                SpreadRuns(keep ? plan.StoreTo() : plan.values, px0, texels + p, a, b, scale, nx, t);
                if (!plan.Add(xRuns[a].pix0 - px0, xRuns[b - 1].pix1 - px0, keep)) return false;
                shows &= ~(uint32_t)((1u << q) - 1);
            }
        }
        i += count;
    }
    return true;
}

// The plan of one source row of any other copy (mirrored, or shrunk), run
// by run.
bool PlanRowByRuns(const TexelStore &store, int texRow, int nx, const Tint &t, int px0, Plan &plan) {
    for (int k = 0; k < nx; k++) {
        const TexelRun &rx = xRuns[k];
        uint32_t v = store.Texel(rx.tex, texRow);
        if (!t.white) v = pixels::TintTexel(v, t.word);
        const uint32_t a = v >> 24;
        if (a == 0) continue;
        FillShort((a == 255 ? plan.StoreTo() : plan.values) + rx.pix0 - px0, rx.pix1 - rx.pix0, CanvasPixel(v));
        if (!plan.Add(rx.pix0 - px0, rx.pix1 - px0, a == 255)) return false;
    }
    return true;
}

// A plan painted on pixel rows [y0, y1) of the copy's columns [px0, px1):
// stored pixels copied, blended ones blended; none under cover.
void Paint(const Plan &plan, int px0, int px1, int y0, int y1, const BandCover *cover) {
    for (int y = y0; y < y1; y++) {
        uint32_t *row = Row(y) + px0;
        auto paint = [&](const Span &sp, int x0, int x1) {
            const int n = x1 - x0;
            if (sp.store) {
                if (row != plan.StoreTo()) std::memcpy(row + x0, plan.StoreTo() + x0, (size_t)n * 4);
            } else if (n < 4) {
                for (int i = x0; i < x1; i++) row[i] = pixels::BlendPixel(row[i], plan.values[i]);
            } else {
                pixels::Blend(row + x0, plan.values + x0, n);
            }
        };
        if (!cover || !cover->Meets(y, px0, px1)) {
            for (int k = 0; k < plan.ns; k++) paint(plan.spans[k], plan.spans[k].x0, plan.spans[k].x1);
            continue;
        }
        if (cover->Covers(y, px0, px1)) continue;
        for (int k = 0; k < plan.ns; k++) {
            const Span &sp = plan.spans[k];
            cover->ForUncovered(y, px0 + sp.x0, px0 + sp.x1, [&](int a, int b) { paint(sp, a - px0, b - px0); });
        }
    }
}

}  // namespace

Tint TintOf(Color tint) {
    const bool white = tint.r == 255 && tint.g == 255 && tint.b == 255 && tint.a == 255;
    return {white, (uint32_t)tint.r | (uint32_t)tint.g << 8 | (uint32_t)tint.b << 16 | (uint32_t)tint.a << 24,
            tint.a == 255};
}

// Whether the nx runs show consecutive texels (wrapping at the texture's
// edge), as unmirrored copies at scale 1 or more do.
bool RunsConsecutive(const TexelRun *runs, int nx, int texW) {
    bool consecutive = nx > 0;
    for (int i = 1; consecutive && i < nx; i++) consecutive = runs[i].tex == (runs[i - 1].tex + 1 == texW ? 0 : runs[i - 1].tex + 1);
    return consecutive;
}

// The pixels each of runs 1 .. nx - 2 covers, when that is the same for all
// of them (and at least one); 0 otherwise.
int InnerScale(const TexelRun *runs, int nx) {
    if (nx < 3) return 0;
    const int k = runs[1].pix1 - runs[1].pix0;
    for (int i = 2; i < nx - 1; i++)
        if (runs[i].pix1 - runs[i].pix0 != k) return 0;
    return k;
}

void PrepareRows(int width) { PreparePlansFor(width); }

bool CanCover(const CopyRows &d) { return d.consecutive && d.tint.keepsOpaque; }

long long CoverRows(const CopyRows &d, int next, int b0, int b1, BandCover &cover) {
    long long covered = 0;
    cover.b0 = b0, cover.b1 = b1;
    std::fill(std::begin(cover.n), std::end(cover.n), 0);
    xRuns = d.xRuns;
    const TexelStore &store = *d.store;
    const int texW = store.Width();
    for (int j = next; j < d.ny; j++) {
        const TexelRun &ry = d.yRuns[j];
        if (ry.pix0 >= b1) break;
        const int r0 = std::max(ry.pix0, b0), r1 = std::min(ry.pix1, b1);
        if (r0 >= r1 || !store.RowShows(ry.tex)) continue;
        BandCover::Span *out = cover.spans[r0 - b0];
        int n = 0, cx0 = 0, cx1 = 0;  // the span being extended
        auto close = [&] {
            if (cx1 - cx0 >= BandCover::MIN_SPAN && n < BandCover::SPANS) out[n++] = {cx0, cx1};
        };
        // Runs of opaque texels, group by group, as PlanRowByGroups stores
        // them; the runs come left to right and touching ones join.
        for (int i = 0; i < d.nx;) {
            const int t0 = xRuns[i].tex, count = std::min(d.nx - i, texW - t0);
            for (int g = t0 / TEXEL_GROUP; g <= (t0 + count - 1) / TEXEL_GROUP; g++) {
                GroupMask m;
                const uint32_t *texels = store.Group(ry.tex, g, &m);
                // The texels are fetched now, while the draws under the
                // copy are drawn, for its own rows after them: a frame
                // starts with them out of the cache (the game sleeps
                // between frames), and the rows' planning would otherwise
                // wait for them group by group.
                if (m.shows) __builtin_prefetch(texels);
                const int base = g * TEXEL_GROUP;
                const int lo = std::max(t0, base) - base, hi = std::min(t0 + count, base + TEXEL_GROUP) - base;
                const uint32_t window = (uint32_t)((1u << hi) - 1) & ~(uint32_t)((1u << lo) - 1);
                uint32_t opaque = m.opaque & m.shows & window;
                while (opaque) {
                    const int p = __builtin_ctz(opaque), q = p + __builtin_ctz(~(opaque >> p));
                    const int a = i + (base + p - t0), b = i + (base + q - t0);
                    const int x0 = xRuns[a].pix0, x1 = xRuns[b - 1].pix1;
                    if (x0 == cx1) {
                        cx1 = x1;
                    } else {
                        close();
                        cx0 = x0, cx1 = x1;
                    }
                    opaque &= ~(uint32_t)((1u << q) - 1);
                }
            }
            i += count;
        }
        close();
        cover.n[r0 - b0] = n;
        for (int k = 0; k < n; k++) covered += (long long)(out[k].x1 - out[k].x0) * (r1 - r0);
        for (int r = r0 + 1; r < r1; r++) {
            std::copy(out, out + n, cover.spans[r - b0]);
            cover.n[r - b0] = n;
        }
    }
    return covered;
}

int DrawRows(const CopyRows &d, int next, int b0, int b1, const BandCover *cover) {
    xRuns = d.xRuns;
    const TexelRun *yr = d.yRuns;
    // Looked up at the first row that is planned: a copy hidden in this
    // band leaves the kept sets as they are.
    KeptPlans *kept = nullptr;
    bool looked = false;
    for (int j = next; j < d.ny; j++) {
        const TexelRun &ry = yr[j];
        if (ry.pix0 >= b1) break;
        // Rows above the band (a copy hidden in the bands before it).
        if (ry.pix1 <= b0) {
            next = j + 1;
            continue;
        }
        const int r0 = std::max(ry.pix0, b0), r1 = std::min(ry.pix1, b1);
        if (ry.pix1 <= b1) next = j + 1;  // done with these rows
        if (!d.store->RowShows(ry.tex)) continue;
        if (cover) {
            bool hidden = true;
            for (int y = r0; hidden && y < r1; y++) hidden = cover->Covers(y, d.px0, d.px1);
            if (hidden) continue;
        }
        if (!looked) kept = KeepPlansFor(d), looked = true;
        const int slot = ry.tex % KEPT_ROWS;
        Plan plan = {};
        if (kept) {
            plan = {kept->spans.data() + (size_t)slot * KEPT_SPANS, 0, KEPT_SPANS,
                    kept->values.data() + (size_t)slot * (KEPT_WIDTH + 4)};
            if (kept->rowOf[slot] == ry.tex) {
                plan.ns = kept->ns[slot];
            } else {
                kept->rowOf[slot] = -1;
                const bool planned = d.consecutive
                                         ? PlanRowByGroups(*d.store, ry.tex, d.nx, d.scale, d.tint, d.px0, plan)
                                         : PlanRowByRuns(*d.store, ry.tex, d.nx, d.tint, d.px0, plan);
                if (planned) kept->rowOf[slot] = ry.tex, kept->ns[slot] = plan.ns;
                else plan.values = nullptr;
            }
        }
        if (!kept || !plan.values) {
            plan = {scratchSpans.data(), 0, (int)scratchSpans.size(), scratchValues.data()};
            if (!cover) plan.stored = Row(r0) + d.px0;
            if (d.consecutive)
                PlanRowByGroups(*d.store, ry.tex, d.nx, d.scale, d.tint, d.px0, plan);
            else
                PlanRowByRuns(*d.store, ry.tex, d.nx, d.tint, d.px0, plan);
        }
        Paint(plan, d.px0, d.px1, r0, r1, cover);
    }
    return next;
}

}  // namespace canvas
}  // namespace plat

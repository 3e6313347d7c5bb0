// The island image (one pixel per cell, in the terrain colour code) and the
// two map pictures made from it.
//
// The island fills most of the 256 x 256 square, with a ragged coast a few
// cells in from the edge (close to the edge in the north-west, where the
// player starts at (10, 10)). Beaches ring the whole coast; inland, meadows,
// earth, copper-veined rock around rocky highlands, tar pits, a crystal field
// and ruby quarries are laid out from seeded noise; footpaths link the
// player's house to the love's house and to every ancestor. Markers stand on
// free cells with free ground all round them, so none can wall another in.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <queue>

#include "assetgen.h"

namespace {

const int N = 256;

enum T {
    WATER, GRASS1, GRASS2, GRASS3, EARTH4, EARTH5, SAND, COPPER, CLIFF, PATH,
    ISLANDER, LOVE, HOME, ANCESTOR, OBSTACLE, RUBY20, RUBY21, TAR, CRYSTAL
};

Rgba ColourOf(int t) {
    switch (t) {
        case GRASS1: return {0, 250, 0};
        case GRASS2: return {0, 230, 0};
        case GRASS3: return {0, 210, 0};
        case EARTH4: return {150, 120, 50};
        case EARTH5: return {180, 160, 40};
        case SAND: return {210, 180, 110};
        case COPPER: return {190, 110, 20};
        case CLIFF: return {100, 80, 70};
        case PATH: return {100, 100, 70};
        case ISLANDER: return {255, 255, 0};
        case LOVE: return {250, 0, 128};
        case HOME: return {110, 180, 230};
        case ANCESTOR: return {250, 250, 250};
        case OBSTACLE: return {240, 240, 240};
        case RUBY20: return {110, 110, 110};
        case RUBY21: return {120, 130, 130};
        case TAR: return {40, 40, 40};
        case CRYSTAL: return {110, 160, 40};
        default: return {0, 0, 250};
    }
}

bool IsMarker(int t) { return t == ISLANDER || t == LOVE || t == HOME || t == ANCESTOR || t == OBSTACLE; }

struct Grid {
    std::vector<int> v = std::vector<int>(N * N, WATER);
    int &at(int x, int y) { return v[x + y * N]; }
    int get(int x, int y) const { return (x < 0 || y < 0 || x >= N || y >= N) ? WATER : v[x + y * N]; }
};

float Smooth(float e0, float e1, float x) {
    float t = std::min(1.0f, std::max(0.0f, (x - e0) / (e1 - e0)));
    return t * t * (3 - 2 * t);
}

// Breadth-first walk over the grid from the cells already queued: for each
// in-grid 4-neighbour j of a cell i taken from the queue, step(i, j) says
// whether j joins the walk.
template <typename Step>
void Flood(std::queue<int> &q, Step step) {
    const int dx[4] = {1, -1, 0, 0}, dy[4] = {0, 0, 1, -1};
    while (!q.empty()) {
        int i = q.front();
        q.pop();
        int x = i % N, y = i / N;
        for (int k = 0; k < 4; k++) {
            int nx = x + dx[k], ny = y + dy[k];
            if (nx < 0 || ny < 0 || nx >= N || ny >= N) continue;
            int j = nx + ny * N;
            if (step(i, j)) q.push(j);
        }
    }
}

// 4-neighbour distance from every cell to the nearest water cell.
std::vector<int> DistanceToWater(const Grid &g) {
    std::vector<int> d(N * N, -1);
    std::queue<int> q;
    for (int i = 0; i < N * N; i++)
        if (g.v[i] == WATER) {
            d[i] = 0;
            q.push(i);
        }
    Flood(q, [&](int i, int j) {
        if (d[j] >= 0) return false;
        d[j] = d[i] + 1;
        return true;
    });
    for (int i = 0; i < N * N; i++)
        if (d[i] < 0) d[i] = 99;
    return d;
}

// Cells reachable on foot from (sx, sy): 4-neighbour steps over ground that
// holds no marker.
std::vector<uint8_t> Reachable(const Grid &g, int sx, int sy) {
    std::vector<uint8_t> seen(N * N, 0);
    std::queue<int> q;
    seen[sx + sy * N] = 1;
    q.push(sx + sy * N);
    Flood(q, [&](int, int j) {
        if (seen[j] || g.v[j] == WATER || IsMarker(g.v[j])) return false;
        seen[j] = 1;
        return true;
    });
    return seen;
}

// Paints a noisy blob of terrain t around (cx, cy) on inland cells.
void Blob(Grid &g, const std::vector<int> &dist, int cx, int cy, float r, int t, uint32_t seed, int minDist) {
    for (int y = (int)(cy - r * 1.6f); y <= cy + r * 1.6f; y++)
        for (int x = (int)(cx - r * 1.6f); x <= cx + r * 1.6f; x++) {
            if (x < 1 || y < 1 || x >= N - 1 || y >= N - 1) continue;
            if (dist[x + y * N] < minDist) continue;
            float dx = (x - cx) / r, dy = (y - cy) / r;
            float n = Fbm(x / 6.0f, y / 6.0f, 3, 0, seed) - 0.5f;
            if (dx * dx + dy * dy < 1.0f + n * 1.2f) g.at(x, y) = t;
        }
}

// Cheapest 4-neighbour route between two cells, preferring easy ground and
// wandering a little by noise; cells on it become footpath.
void Footpath(Grid &g, int x0, int y0, int x1, int y1, uint32_t seed) {
    std::vector<float> cost(N * N, 1e30f);
    std::vector<int> from(N * N, -1);
    typedef std::pair<float, int> Item;
    std::priority_queue<Item, std::vector<Item>, std::greater<Item>> open;
    int s = x0 + y0 * N, goal = x1 + y1 * N;
    cost[s] = 0;
    open.push({0, s});
    while (!open.empty()) {
        Item it = open.top();
        open.pop();
        int i = it.second;
        if (it.first > cost[i]) continue;
        if (i == goal) break;
        int x = i % N, y = i / N;
        const int dx[4] = {1, -1, 0, 0}, dy[4] = {0, 0, 1, -1};
        for (int k = 0; k < 4; k++) {
            int nx = x + dx[k], ny = y + dy[k];
            if (nx < 1 || ny < 1 || nx >= N - 1 || ny >= N - 1) continue;
            int t = g.get(nx, ny);
            if (t == WATER || IsMarker(t)) continue;
            float wander = Fbm(nx / 4.0f, ny / 4.0f, 2, 0, seed);
            float step = 1.0f + 10.0f * wander * wander;
            if (t == PATH) step = 0.6f;  // join existing paths
            if (t == CLIFF || t == TAR || t == CRYSTAL || t == RUBY20 || t == RUBY21) step += 6.0f;
            if (t == SAND) step += 1.5f;
            float c = cost[i] + step;
            int j = nx + ny * N;
            if (c < cost[j]) {
                cost[j] = c;
                from[j] = i;
                open.push({c, j});
            }
        }
    }
    for (int i = goal; i >= 0; i = from[i]) {
        int t = g.v[i];
        if (!IsMarker(t)) g.v[i] = PATH;
        if (i == s) break;
    }
}

// A marker cell can go where it and its eight neighbours are free ground
// away from the coast, not on a footpath (except where asked).
bool FreeAround(const Grid &g, const std::vector<int> &dist, int x, int y, bool allowPathCentre) {
    if (x < 2 || y < 2 || x >= N - 2 || y >= N - 2) return false;
    if (dist[x + y * N] < 3) return false;
    int c = g.get(x, y);
    if (c == WATER || IsMarker(c) || (c == PATH && !allowPathCentre)) return false;
    for (int dy = -1; dy <= 1; dy++)
        for (int dx = -1; dx <= 1; dx++) {
            int t = g.get(x + dx, y + dy);
            if (t == WATER || IsMarker(t)) return false;
        }
    return true;
}

// Nearest suitable meadow cell to (x, y), searching outwards.
bool PlaceNear(Grid &g, const std::vector<int> &dist, int x, int y, int t) {
    for (int r = 0; r < 40; r++)
        for (int dy = -r; dy <= r; dy++)
            for (int dx = -r; dx <= r; dx++) {
                if (std::max(std::abs(dx), std::abs(dy)) != r) continue;
                int px = x + dx, py = y + dy;
                if (!FreeAround(g, dist, px, py, false)) continue;
                int c = g.get(px, py);
                if (c != GRASS1 && c != GRASS2 && c != EARTH4 && c != GRASS3) continue;
                g.at(px, py) = t;
                return true;
            }
    return false;
}

Grid BuildIsland() {
    Grid g;
    // Land: the square minus a ragged rim. The coast runs 4..26 cells in
    // from the edge, pulled close to the edge in the north-west corner.
    for (int y = 0; y < N; y++)
        for (int x = 0; x < N; x++) {
            float edge = (float)std::min(std::min(x, y), std::min(N - 1 - x, N - 1 - y));
            float n = Fbm(x / 28.0f, y / 28.0f, 4, 0, 11);
            float rim = 4.0f + 30.0f * Smooth(0.35f, 0.8f, n);
            // Deep bays from a second, coarser noise.
            float bay = Fbm(x / 45.0f, y / 45.0f, 2, 0, 23);
            if (bay > 0.68f) rim += (bay - 0.68f) * 220.0f;
            // Round off the north-east, south-west and south-east corners.
            const float corners[3][2] = {{255, 0}, {0, 255}, {255, 255}};
            for (auto &k : corners) {
                float dc = std::sqrt((x - k[0]) * (x - k[0]) + (y - k[1]) * (y - k[1]));
                rim += std::max(0.0f, 80.0f - dc) * 0.8f;
            }
            float nw = std::sqrt((float)(x * x + y * y));
            rim *= Smooth(25.0f, 70.0f, nw) * 0.8f + 0.2f;
            if (edge > rim) g.at(x, y) = GRASS1;
        }
    // Keep only the landmass that holds the start, and fill inland lakes.
    g.at(10, 10) = GRASS1;
    {
        std::vector<uint8_t> land = Reachable(g, 10, 10);
        for (int i = 0; i < N * N; i++)
            if (!land[i]) g.v[i] = WATER;
        // Sea reachable from the border; other water becomes land.
        std::vector<uint8_t> sea(N * N, 0);
        std::queue<int> q;
        for (int i = 0; i < N; i++) {
            int e[4] = {i, i * N, (N - 1) + i * N, i + (N - 1) * N};
            for (int k = 0; k < 4; k++)
                if (g.v[e[k]] == WATER && !sea[e[k]]) {
                    sea[e[k]] = 1;
                    q.push(e[k]);
                }
        }
        while (!q.empty()) {
            int i = q.front();
            q.pop();
            int x = i % N, y = i / N;
            const int dx[4] = {1, -1, 0, 0}, dy[4] = {0, 0, 1, -1};
            for (int k = 0; k < 4; k++) {
                int nx = x + dx[k], ny = y + dy[k];
                if (nx < 0 || ny < 0 || nx >= N || ny >= N) continue;
                int j = nx + ny * N;
                if (!sea[j] && g.v[j] == WATER) {
                    sea[j] = 1;
                    q.push(j);
                }
            }
        }
        for (int i = 0; i < N * N; i++)
            if (g.v[i] == WATER && !sea[i]) g.v[i] = GRASS1;
    }
    // Smooth the coast: drop land cells with fewer than two land neighbours
    // (4-neighbour) and fill one-cell notches, a few times over.
    for (int pass = 0; pass < 3; pass++) {
        Grid o = g;
        for (int y = 1; y < N - 1; y++)
            for (int x = 1; x < N - 1; x++) {
                int land = (g.get(x + 1, y) != WATER) + (g.get(x - 1, y) != WATER) + (g.get(x, y + 1) != WATER) +
                           (g.get(x, y - 1) != WATER);
                if (g.get(x, y) != WATER && land < 2) o.at(x, y) = WATER;
                if (g.get(x, y) == WATER && land >= 3) o.at(x, y) = GRASS1;
            }
        g = o;
    }
    std::vector<int> dist = DistanceToWater(g);

    // Inland ground from elevation and moisture.
    for (int y = 0; y < N; y++)
        for (int x = 0; x < N; x++) {
            if (g.get(x, y) == WATER) continue;
            int d = dist[x + y * N];
            float el = Fbm(x / 30.0f, y / 30.0f, 4, 0, 31) + std::min(1.0f, d / 40.0f) * 0.08f;
            float mo = Fbm(x / 22.0f, y / 22.0f, 3, 0, 47);
            float va = Fbm(x / 12.0f, y / 12.0f, 2, 0, 53);
            int beach = Fbm(x / 10.0f, y / 10.0f, 2, 0, 61) > 0.6f ? 3 : 2;
            int t;
            if (d <= beach) t = SAND;
            else if (el > 0.685f) t = CLIFF;
            else if (el > 0.645f) t = COPPER;
            else if (mo > 0.62f) t = GRASS3;
            else if (mo < 0.30f) t = EARTH5;
            else if (mo < 0.38f) t = EARTH4;
            else t = va > 0.55f ? GRASS2 : GRASS1;
            g.at(x, y) = t;
        }
    // Special grounds.
    const int tarPits[4][3] = {{200, 60, 7}, {70, 190, 6}, {150, 140, 5}, {230, 170, 5}};
    for (int k = 0; k < 4; k++) Blob(g, dist, tarPits[k][0], tarPits[k][1], (float)tarPits[k][2], TAR, 700 + k, 5);
    Blob(g, dist, 120, 70, 9.5f, CRYSTAL, 800, 5);
    Blob(g, dist, 60, 110, 7.5f, RUBY20, 900, 5);
    Blob(g, dist, 60, 110, 3.5f, RUBY21, 901, 5);
    Blob(g, dist, 175, 215, 7.0f, RUBY20, 902, 5);
    Blob(g, dist, 175, 215, 3.0f, RUBY21, 903, 5);

    // The player's corner: a clear meadow around the start.
    for (int y = 5; y <= 15; y++)
        for (int x = 5; x <= 17; x++)
            if (g.get(x, y) != WATER && dist[x + y * N] > 2) g.at(x, y) = GRASS1;
    // Majority filter over the inland cells: removes one-cell specks so the
    // trims have clean edges to work with.
    for (int pass = 0; pass < 2; pass++) {
        Grid o = g;
        for (int y = 1; y < N - 1; y++)
            for (int x = 1; x < N - 1; x++) {
                int c = g.get(x, y);
                if (c == WATER || c == SAND) continue;
                int same = 0, counts[32] = {0};
                for (int dy = -1; dy <= 1; dy++)
                    for (int dx = -1; dx <= 1; dx++) {
                        int t = g.get(x + dx, y + dy);
                        if (t == c) same++;
                        if (t != WATER && t != SAND) counts[t]++;
                    }
                if (same <= 2) {
                    int best = c;
                    for (int t = 1; t < 32; t++)
                        if (counts[t] > counts[best]) best = t;
                    o.at(x, y) = best;
                }
            }
        g = o;
    }
    // Grounds that have no soft edge of their own never touch each other:
    // where two of them meet, the cells on the border turn into a related
    // ground that has one (grass 2 between meadows, darker earth around earth
    // and tar, copper rock around the cliffs, ruby stone around its core).
    {
        auto soft = [](int t) { return t == GRASS2 || t == EARTH5 || t == COPPER || t == RUBY20 || t == SAND; };
        auto ringOf = [](int t) {
            switch (t) {
                case GRASS1: case GRASS3: case CRYSTAL: return (int)GRASS2;
                case EARTH4: case TAR: return (int)EARTH5;
                case CLIFF: return (int)COPPER;
                case RUBY21: return (int)RUBY20;
                default: return t;
            }
        };
        Grid o = g;
        for (int y = 0; y < N; y++)
            for (int x = 0; x < N; x++) {
                int c = g.get(x, y);
                if (c == WATER || soft(c)) continue;
                bool hard = false;
                for (int dy = -1; dy <= 1 && !hard; dy++)
                    for (int dx = -1; dx <= 1 && !hard; dx++) {
                        int t = g.get(x + dx, y + dy);
                        if (t != c && t != WATER && !soft(t)) hard = true;
                    }
                // Grass 1 gives way to the others; the others keep their
                // edge cells unless they meet grass 1 or something alike.
                if (hard) o.at(x, y) = ringOf(c);
            }
        g = o;
    }
    // Beaches border the sea everywhere.
    for (int y = 0; y < N; y++)
        for (int x = 0; x < N; x++)
            if (g.get(x, y) != WATER && dist[x + y * N] <= 2) g.at(x, y) = SAND;


    // Houses and ancestors.
    const int home[2] = {12, 8}, love[2] = {206, 204};
    g.at(home[0], home[1]) = HOME;
    if (!PlaceNear(g, dist, love[0], love[1], LOVE)) std::fprintf(stderr, "assetgen: no room for the love's house\n");
    const int ancestors[8][2] = {{40, 30}, {128, 28}, {215, 40}, {30, 140}, {112, 120},
                                 {200, 128}, {80, 220}, {150, 180}};
    for (auto &a : ancestors)
        if (!PlaceNear(g, dist, a[0], a[1], ANCESTOR)) std::fprintf(stderr, "assetgen: no room for an ancestor\n");
    const int islanders[6][2] = {{30, 60}, {95, 40}, {170, 95}, {60, 160}, {130, 230}, {220, 190}};
    for (auto &p : islanders)
        if (!PlaceNear(g, dist, p[0], p[1], ISLANDER)) std::fprintf(stderr, "assetgen: no room for an islander\n");

    // Footpaths from the start to every house and ancestor.
    std::vector<std::pair<int, int>> goals;
    for (int y = 0; y < N; y++)
        for (int x = 0; x < N; x++) {
            int t = g.get(x, y);
            if (t == LOVE || t == ANCESTOR || t == ISLANDER) goals.push_back({x, y});
        }
    // Ends beside each goal: the free cell below it.
    int seedPath = 1000;
    for (auto &gl : goals) Footpath(g, 10, 10, gl.first, gl.second + 1, seedPath++);
    g.at(10, 10) = PATH;
    g.at(11, 10) = PATH;
    g.at(12, 10) = PATH;
    g.at(12, 9) = PATH;  // the door step of the player's house
    // Where a path reaches the sea it ends on the beach: sand borders the
    // sea everywhere.
    for (int y = 0; y < N; y++)
        for (int x = 0; x < N; x++)
            if (g.get(x, y) == PATH && dist[x + y * N] <= 1) g.at(x, y) = SAND;

    // Scattered obstacles: palms and boulders, never touching another
    // marker or a footpath, so they never cut a way off.
    Rng r(4242);
    int placed = 0;
    for (int tries = 0; tries < 200000 && placed < 140; tries++) {
        int x = r.Range(2, N - 3), y = r.Range(2, N - 3);
        int c = g.get(x, y);
        if (c != GRASS1 && c != GRASS2 && c != SAND && c != EARTH4 && c != GRASS3) continue;
        if (std::abs(x - 10) < 6 && std::abs(y - 10) < 6) continue;
        bool ok = dist[x + y * N] >= 1;
        for (int dy = -1; dy <= 1 && ok; dy++)
            for (int dx = -1; dx <= 1 && ok; dx++) {
                int t = g.get(x + dx, y + dy);
                if (t == WATER || IsMarker(t) || t == PATH) ok = false;
            }
        if (!ok) continue;
        g.at(x, y) = OBSTACLE;
        placed++;
    }
    return g;
}

}  // namespace

Canvas MakeIslandImage() {
    Grid g = BuildIsland();
    Canvas c(N, N);
    for (int y = 0; y < N; y++)
        for (int x = 0; x < N; x++) c.Set(x, y, ColourOf(g.get(x, y)));
    return c;
}

int TerrainOfColour(Rgba c) {
    struct Entry {
        Rgba col;
        int code;
    };
    static const Entry table[] = {
        {{0, 250, 0}, 1},      {{0, 230, 0}, 2},     {{0, 210, 0}, 3},     {{150, 120, 50}, 4},
        {{180, 160, 40}, 5},   {{210, 180, 110}, 6}, {{190, 110, 20}, 8},  {{100, 80, 70}, 9},
        {{100, 100, 70}, 13},  {{255, 255, 0}, 15},  {{250, 0, 128}, 16},  {{110, 180, 230}, 17},
        {{250, 250, 250}, 18}, {{240, 240, 240}, 19}, {{110, 110, 110}, 20}, {{120, 130, 130}, 21},
        {{40, 40, 40}, 22},    {{110, 160, 40}, 26},
    };
    for (const Entry &e : table)
        if (e.col == c) return e.code;
    return 0;
}

Canvas MakeMapPicture(const Canvas &island, int size, bool markHouses) {
    // Each map pixel shows the most common ground of its block of cells, in
    // the average colour of that ground's tile.
    Rgba tileColour[27];
    for (int code = 1; code <= 26; code++) {
        Canvas t = MakeTile(code);
        long r = 0, gg = 0, b = 0;
        for (const Rgba &p : t.px) {
            r += p.r;
            gg += p.g;
            b += p.b;
        }
        tileColour[code] = Rgba((int)(r / 256), (int)(gg / 256), (int)(b / 256));
    }
    int block = 256 / size;
    Canvas m(size, size);
    int homeX = -1, homeY = -1, loveX = -1, loveY = -1;
    for (int y = 0; y < 256; y++)
        for (int x = 0; x < 256; x++) {
            int t = TerrainOfColour(island.Get(x, y));
            if (t == 17) homeX = x, homeY = y;
            if (t == 16) loveX = x, loveY = y;
        }
    for (int my = 0; my < size; my++)
        for (int mx = 0; mx < size; mx++) {
            int counts[27] = {0};
            for (int y = 0; y < block; y++)
                for (int x = 0; x < block; x++) {
                    int t = TerrainOfColour(island.Get(mx * block + x, my * block + y));
                    if (t >= 15 && t <= 19) t = 1;  // markers stand in meadows
                    counts[t]++;
                }
            int best = 0;
            for (int t = 1; t <= 26; t++)
                if (counts[t] > counts[best]) best = t;
            // Land wins a tie with the sea so narrow beaches still show.
            if (best == 0 && counts[0] < block * block) {
                int land = 0;
                for (int t = 1; t <= 26; t++) land += counts[t];
                if (land * 2 >= block * block) {
                    best = 6;
                }
            }
            m.Set(mx, my, best == 0 ? pal::SEA : tileColour[best]);
        }
    if (markHouses) {
        auto mark = [&](char ch, int cx, int cy, Rgba col) {
            SmallGlyph gl = SmallGlyphFor(ch);
            int ox = cx * size / 256 - gl.width / 2, oy = cy * size / 256 - 3;
            ox = std::max(1, std::min(size - gl.width - 1, ox));
            oy = std::max(1, std::min(size - 8, oy));
            Canvas letter(size, size);
            for (int y = 0; y < 7; y++)
                for (int x = 0; x < gl.width; x++)
                    if (gl.rows[y] & (0x10 >> x)) letter.Set(ox + x, oy + y, col);
            letter.Outline(pal::INK, true);
            m.Draw(letter, 0, 0);
        };
        if (homeX >= 0) mark('P', homeX, homeY, pal::WHITE);
        if (loveX >= 0) mark('L', loveX, loveY, pal::CLOTH_PINK);
    }
    return m;
}

// The pixels of a turned quad (quad_cover.cpp), for the canvas's turned
// pictures and rectangles.
#ifndef PEBBLEHEART_PLATFORM_QUAD_COVER_H
#define PEBBLEHEART_PLATFORM_QUAD_COVER_H

namespace plat {

// The pixels of a turned quad, by the rule our OpenGL path rasterises it
// with: corners snapped to 1/256 pixel, a pixel in when its centre is
// inside, a centre on a left or bottom edge in.
class QuadCover {
public:
    // Corners in window pixels, in order around the quad (either way round).
    explicit QuadCover(const double corners[4][2]);
    // Rows [rowTop, rowEnd) may hold covered pixels; none when empty.
    bool empty = true;
    int rowTop = 0, rowEnd = 0;
    // The covered columns [*x0, *x1) of row y within [0, width); false
    // when there are none.
    bool Row(int y, int width, int *x0, int *x1) const;

private:
    struct Edge {
        double x0, y0, dx, dy;  // on the 1/256 grid
        bool inclusive;         // a centre on the edge is inside
    };
    static bool Inside(const Edge &e, int px, int py);
    Edge edges[4] = {};
};

}  // namespace plat

#endif

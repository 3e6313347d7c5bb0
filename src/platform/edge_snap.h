// Which pixels a draw covers along each axis, by OpenGL's rule with y
// pointing down: a pixel belongs to a rectangle when its centre lies
// inside, a centre on the left edge in and on the right edge out, on the
// top edge out and on the bottom edge in. So [SnapEdgeX(x0), SnapEdgeX(x1))
// are the columns of [x0, x1), [SnapEdgeY(y0), SnapEdgeY(y1)) the rows of
// (y0, y1].
#ifndef PEBBLEHEART_PLATFORM_EDGE_SNAP_H
#define PEBBLEHEART_PLATFORM_EDGE_SNAP_H

#include <cmath>

namespace plat {

// First column whose centre lies at or right of x.
inline int SnapEdgeX(double x) { return (int)std::ceil(x - 0.5); }
// First row whose centre lies below y.
inline int SnapEdgeY(double y) { return (int)std::floor(y + 0.5); }

}  // namespace plat

#endif

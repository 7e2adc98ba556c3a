// Picking: the point of the surface under a canvas pixel.
#pragma once

#include <optional>

#include "surface/ponto.h"

// The point of the surface under canvas pixel (x, y) (0..side from the top left, the canvas's
// own pixels) nearest the viewer, at the exact (t, theta) where the ray of that pixel meets
// the analytic surface, or nothing when the ray misses it. The matrices of the last drawn
// frame are used.
std::optional<Ponto> ponto_sob(double x, double y);

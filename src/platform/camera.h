// The camera of the current BeginMode2D (draw.cpp), if any.
#ifndef PEBBLEHEART_PLATFORM_CAMERA_H
#define PEBBLEHEART_PLATFORM_CAMERA_H

#include "raylib.h"

namespace plat {

extern bool cameraActive;
extern Camera2D camera;

}  // namespace plat

#endif

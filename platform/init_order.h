// platform/init_order.h
// The order in which the libraries' own globals are built and torn down. Globals of
// different files of static libraries are built in link order, which puts the game's
// own objects (linked first) before the libraries' state they rely on. A library global
// that a game object may still use while it is destroyed is marked with its layer's
// level: marked globals are built before every unmarked one, lower levels first, and
// destroyed in the reverse order, after them. (Only the graphics library and the scene
// manager have such globals; a layer that gets one adds its level below graphics'.)
#pragma once

#define INIT_ORDER_GRAPHICS __attribute__((init_priority(1300)))
// The scene manager: built after the graphics library's state and destroyed before it,
// as the scenes it still holds at exit release their surfaces.
#define INIT_ORDER_SCENES __attribute__((init_priority(1500)))

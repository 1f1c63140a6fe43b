// platform/init_order.h
// The order in which the libraries' own globals are built and torn down. Globals of
// different files of static libraries are built in link order, which puts the game's
// own objects (linked first) before the libraries' state they rely on. A library global
// that a game object may still use while it is destroyed is marked with its layer's
// level: marked globals are built before every unmarked one, lower levels first, and
// destroyed in the reverse order, after them.
#pragma once

#define INIT_ORDER_PLATFORM __attribute__((init_priority(1000)))
#define INIT_ORDER_SHELL __attribute__((init_priority(1100)))
#define INIT_ORDER_CONTENT __attribute__((init_priority(1200)))
#define INIT_ORDER_GRAPHICS __attribute__((init_priority(1300)))
#define INIT_ORDER_OBJECTS __attribute__((init_priority(1400)))
// The scene manager: built after the graphics library's state and destroyed before it,
// as the scenes it still holds at exit release their surfaces.
#define INIT_ORDER_SCENES __attribute__((init_priority(1500)))

// Food placement and the random source behind it.
#pragma once

#include <cstdint>

#include "win32/win32.h"

constexpr int RANDOM_MAX = 32767;

// Our own generator: the same sequence of integers 0 to 32767 on every platform.
void SeedRandom(std::uint32_t seconds);
int NextRandom();

void PlaceFood(HWND window);

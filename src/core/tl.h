/*
 * Prints a labelled monotonic time in milliseconds to stderr if OSTREL_TL was set at the first
 * call.
 */
#pragma once
#include <cstdio>
#include <cstdlib>
#include <ctime>
inline void tl(const char* what, int i = -1) {
    static const bool on = std::getenv("OSTREL_TL") != nullptr;
    if (!on) return;
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    std::fprintf(stderr, "T %s%d %.3f\n", what, i, t.tv_sec * 1e3 + t.tv_nsec / 1e6);
}

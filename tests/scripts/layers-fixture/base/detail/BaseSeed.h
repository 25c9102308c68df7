/*
 * Holds the compile-time seed that BaseValue returns to its callers.
 */
#pragma once

constexpr int kBaseSeed = 7;

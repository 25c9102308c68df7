// The stream sound library's sample filters on blocks of signed 16-bit
// samples, and filter chains.
//
// High-pass: an 8-tap FIR. Its coefficients are a sine-windowed sinc
// low-pass at (rate / 2 - cutoff), shifted up by half the rate (every odd tap
// negated), so the response is exactly 0 at DC and 1 at half the rate.
// Coefficients are Q15 and antisymmetric (tap n = -tap 7 - n).
// Low-pass: one-pole RC, y += a × (x - y) with a = 2π·fc / (2π·fc + rate) in
// Q15; a cutoff at or above kSndTopCutoff passes samples unchanged.
// Time stretch: a record of the stretch ratio (4096 = 1.0); the mixer of this
// console does no stretching, so it leaves samples as they are.
//
// Chains are kept sorted by ascending order key; a filter of an equal key goes
// after those already there. Records come from the library's memory.
#pragma once

#include "platform/os/OSTypes.h"

inline constexpr s32 kSndFir8Taps = 8;
inline constexpr s32 kSndTopCutoff = 0xFFFF;
inline constexpr s32 kSndMinTimeStretch = 2048;
inline constexpr s32 kSndMaxTimeStretch = 8192;

enum SFILTERKIND : s32
{
    SFILTER_HPFFIR8 = 1,
    SFILTER_LPFRC = 2,
    SFILTER_TIMESTRETCH = 3,
};

struct SNDFIR8
{
    s16 coeffs[kSndFir8Taps] = {};      // Q15
    s16 history[kSndFir8Taps - 1] = {}; // the last inputs, newest first
};

struct SFILTER
{
    SFILTER* next = nullptr;
    SFILTERKIND kind = SFILTER_HPFFIR8;
    s32 order = 0;
    s32 rate = 0;
    s32 cutoff = 0;
    SNDFIR8 fir;
    s32 rcalpha = 0; // Q15
    s32 rcstate = 0;
    s32 ratio = 4096;
};

// Coefficients of the high-pass; the cutoff is held to 1 .. rate / 2 - 1.
// False (coefficients untouched) for a rate below 4.
[[nodiscard]] bool calcFIRCoeffs(s32 cutoff, s32 rate, s16* coeffs);
// Clears the history.
void SNDI_fir8init(SNDFIR8* fir);
// Filters count samples in place, saturating, the history carried on.
void SNDI_fir8(SNDFIR8* fir, s16* samples, u32 count);

// Null for a rate below 4 or when the library's memory is exhausted.
[[nodiscard]] SFILTER* SFILTER_createHPFFIR8(s32 cutoff, s32 rate, s32 order);
// Retunes and keeps the history; kSndErrGeneric for another kind of filter.
s32 SFILTER_modifyHPFFIR8(SFILTER* filter, s32 cutoff);
void SFILTER_hpfFIR8(SFILTER* filter, s16* samples, u32 count);

// Null for a rate of 0 or less, or when the memory is exhausted.
[[nodiscard]] SFILTER* SFILTER_createLPFRC(s32 cutoff, s32 rate, s32 order);
s32 SFILTER_modifyLPFRC(SFILTER* filter, s32 cutoff);
void SFILTER_lpfRC(SFILTER* filter, s16* samples, u32 count);
// The RC factor in Q15 (32768 = pass unchanged).
[[nodiscard]] s32 SFILTER_rcalpha(s32 cutoff, s32 rate);

[[nodiscard]] SFILTER* SFILTER_createtimestretch(s32 order);
// Sets the ratio, held to 2048 .. 8192; kSndErrGeneric for another kind.
s32 SFILTER_timestretchsetratio(SFILTER* filter, s32 ratio);

void SFILTER_add(SFILTER** chain, SFILTER* filter);
// Takes the filter out of the chain; one that is not in it is left alone.
void SFILTER_remove(SFILTER** chain, SFILTER* filter);
// Runs every filter of the chain in order.
void SFILTER_run(SFILTER* chain, s16* samples, u32 count);
void SFILTER_destroy(SFILTER* filter);

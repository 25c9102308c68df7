/*
 * Creates, tunes, chains and runs filters that rewrite a block of samples in place. SFILTER_run
 * hands the same block to each filter in turn, so one filter's output is the next one's input and
 * the order keys affect the sound. State in each record carries over between blocks, so one record
 * should serve one continuous stream. The modify calls change the tuning and leave that state
 * alone, so a cutoff can move during playback.
 */
#include "movies/SndFilter.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "movies/SndMemory.h"
#include "movies/SndSystem.h"

namespace
{

constexpr double kPi = 3.14159265358979323846;

s16 Saturate(s32 v)
{
    return static_cast<s16>(std::clamp(v, -32768, 32767));
}

SFILTER* NewFilter(SFILTERKIND kind, s32 order)
{
    void* memory = SNDMEMI_allocz(sizeof(SFILTER), "SFILTER");
    if (memory == nullptr)
        return nullptr;
    SFILTER* f = new (memory) SFILTER{};
    f->kind = kind;
    f->order = order;
    return f;
}

} // namespace

bool calcFIRCoeffs(s32 cutoff, s32 rate, s16* coeffs)
{
    if (rate < 4)
        return false;
    // A rate of at least 4 keeps the clamp's bounds in order; 4 itself gives 1 to 1. Staying below
    // half the rate also keeps lowCut above 0, so the division by x below is defined.
    const s32 fc = std::clamp(cutoff, 1, rate / 2 - 1);
    // The low-pass that, shifted by half the rate, gives the high-pass.
    const double lowCut = (static_cast<double>(rate) / 2.0 - fc) / rate; // cycles a sample
    double lp[kSndFir8Taps];
    double sum = 0.0;
    for (s32 n = 0; n < kSndFir8Taps; ++n)
    {
        const double t = n - (kSndFir8Taps - 1) / 2.0;
        const double x = 2.0 * kPi * lowCut * t;
        const double sinc = 2.0 * lowCut * std::sin(x) / x; // t is never 0 with 8 taps
        const double window = std::sin(kPi * (n + 0.5) / kSndFir8Taps);
        lp[n] = sinc * window;
        sum += lp[n];
    }
    for (s32 n = 0; n < kSndFir8Taps / 2; ++n)
    {
        // Dividing by the sum gives the low-pass a gain of 1 at DC, which the sign changes move to
        // half the rate. Only half the taps are rounded and the others mirrored, so they cancel
        // exactly: q = 100 at n = 1 gives -100 there and 100 at tap 6.
        const s32 q = static_cast<s32>(std::lround(lp[n] / sum * 32768.0));
        const s16 tap = Saturate((n & 1) != 0 ? -q : q);
        coeffs[n] = tap;
        coeffs[kSndFir8Taps - 1 - n] = static_cast<s16>(-tap);
    }
    return true;
}

void SNDI_fir8init(SNDFIR8* fir)
{
    for (s16& h : fir->history)
        h = 0;
}

void SNDI_fir8(SNDFIR8* fir, s16* samples, u32 count)
{
    for (u32 i = 0; i < count; ++i)
    {
        const s16 x = samples[i];
        s64 acc = s64(fir->coeffs[0]) * x;
        for (s32 k = 1; k < kSndFir8Taps; ++k)
            acc += s64(fir->coeffs[k]) * fir->history[k - 1];
        // Shifts from the oldest end so that no value is overwritten before it is copied. The
        // history takes the input x, not the filtered sample that replaces it in the block.
        for (s32 k = kSndFir8Taps - 2; k > 0; --k)
            fir->history[k] = fir->history[k - 1];
        fir->history[0] = x;
        // Adding half a unit before the shift rounds to nearest: 49152, or 1.5 in Q15, becomes 2.
        samples[i] = Saturate(static_cast<s32>(std::clamp<s64>((acc + (1 << 14)) >> 15, -32768, 32767)));
    }
}

SFILTER* SFILTER_createHPFFIR8(s32 cutoff, s32 rate, s32 order)
{
    // Tested before allocating because the result of the modify call below is ignored.
    if (rate < 4)
        return nullptr;
    SFILTER* f = NewFilter(SFILTER_HPFFIR8, order);
    if (f == nullptr)
        return nullptr;
    f->rate = rate;
    (void)SFILTER_modifyHPFFIR8(f, cutoff);
    return f;
}

s32 SFILTER_modifyHPFFIR8(SFILTER* filter, s32 cutoff)
{
    if (filter == nullptr || filter->kind != SFILTER_HPFFIR8 ||
        !calcFIRCoeffs(cutoff, filter->rate, filter->fir.coeffs))
        return kSndErrGeneric;
    filter->cutoff = cutoff;
    return 0;
}

void SFILTER_hpfFIR8(SFILTER* filter, s16* samples, u32 count)
{
    SNDI_fir8(&filter->fir, samples, count);
}

s32 SFILTER_rcalpha(s32 cutoff, s32 rate)
{
    if (cutoff >= kSndTopCutoff)
        return 32768;
    if (cutoff <= 0)
        return 0;
    const double w = 2.0 * kPi * cutoff;
    // A cutoff of 1000 at a rate of 48000 gives 6283 / 54283 of 32768, about 3793.
    return static_cast<s32>(std::lround(32768.0 * w / (w + rate)));
}

SFILTER* SFILTER_createLPFRC(s32 cutoff, s32 rate, s32 order)
{
    if (rate <= 0)
        return nullptr;
    SFILTER* f = NewFilter(SFILTER_LPFRC, order);
    if (f == nullptr)
        return nullptr;
    f->rate = rate;
    (void)SFILTER_modifyLPFRC(f, cutoff);
    return f;
}

s32 SFILTER_modifyLPFRC(SFILTER* filter, s32 cutoff)
{
    if (filter == nullptr || filter->kind != SFILTER_LPFRC)
        return kSndErrGeneric;
    filter->cutoff = cutoff;
    filter->rcalpha = SFILTER_rcalpha(cutoff, filter->rate);
    return 0;
}

void SFILTER_lpfRC(SFILTER* filter, s16* samples, u32 count)
{
    const s32 a = filter->rcalpha;
    s32 y = filter->rcstate;
    for (u32 i = 0; i < count; ++i)
    {
        // With the factor within 0 to 32768, y never leaves the 16-bit range, so the product is at
        // most 65535 * 32768 and fits 32 bits.
        y += (a * (samples[i] - y)) >> 15;
        samples[i] = Saturate(y);
    }
    filter->rcstate = y;
}

SFILTER* SFILTER_createtimestretch(s32 order)
{
    return NewFilter(SFILTER_TIMESTRETCH, order);
}

s32 SFILTER_timestretchsetratio(SFILTER* filter, s32 ratio)
{
    if (filter == nullptr || filter->kind != SFILTER_TIMESTRETCH)
        return kSndErrGeneric;
    filter->ratio = std::clamp(ratio, kSndMinTimeStretch, kSndMaxTimeStretch);
    return 0;
}

void SFILTER_add(SFILTER** chain, SFILTER* filter)
{
    SFILTER** at = chain;
    // Walks the links rather than the records, so inserting at the head needs no special case. The
    // filter must not be in a chain already, since its own link is overwritten.
    while (*at != nullptr && (*at)->order <= filter->order)
        at = &(*at)->next;
    filter->next = *at;
    *at = filter;
}

void SFILTER_remove(SFILTER** chain, SFILTER* filter)
{
    for (SFILTER** at = chain; *at != nullptr; at = &(*at)->next)
    {
        if (*at == filter)
        {
            *at = filter->next;
            filter->next = nullptr;
            return;
        }
    }
}

void SFILTER_run(SFILTER* chain, s16* samples, u32 count)
{
    for (SFILTER* f = chain; f != nullptr; f = f->next)
    {
        if (f->kind == SFILTER_HPFFIR8)
            SFILTER_hpfFIR8(f, samples, count);
        else if (f->kind == SFILTER_LPFRC)
            SFILTER_lpfRC(f, samples, count);
    }
}

void SFILTER_destroy(SFILTER* filter)
{
    if (filter == nullptr)
        return;
    // The record was built by placement new in the library's memory, so it is destroyed and freed
    // in two steps. Take it out of its chain first; nothing here unlinks it.
    filter->~SFILTER();
    SNDMEMI_free(filter);
}

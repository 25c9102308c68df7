// The pause of a spin-wait loop (platform/os only).
#pragma once

namespace OSDetail
{
// Tells the processor that the caller spins: the other hardware thread of the
// core runs meanwhile and leaving the loop costs no mis-speculation.
inline void SpinPause()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}
} // namespace OSDetail

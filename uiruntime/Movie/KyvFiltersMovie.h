// The runtime's built-in filters movie and its preload.
//
// The two arrays hold the movie image and its constant file in stored form;
// they are never written. The preload copies them into console memory from
// the runtime's pool (images are fixed up in place, and console memory is
// where images live), so the arrays keep their stored bytes for ever.
#pragma once

#include "platform/os/OSTypes.h"

class KyvTarget;

extern const u8 g_arrFiltersKyvFile[];
extern const u8 g_arrFiltersConstFile[];
extern const u32 g_nFiltersKyvFileSize;
extern const u32 g_nFiltersConstFileSize;

inline constexpr const char* kKyvFiltersMovieName = "Kyv-Movie-Native-Filters";

// Loads the movie onto level 24 of the target without asking the host: the
// file waits for its first linker update to attach. False when memory ran out
// or the copy was refused.
bool KyvPreloadFilterKYVFile(KyvTarget* target);

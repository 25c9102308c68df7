// What the game's streams ask of the game above the streaming layer: the
// current language (for the localised companions of chapters and packs), the
// game flow (to enter level loading) and the level-loading state. The
// streaming layer is linked below the text and game-flow code, so start-up
// installs these; an absent service is skipped (no language: no companion is
// loaded; no game flow: nothing enters loading and no level is taken to be
// loading). Main thread only.
#pragma once

#include "platform/os/OSTypes.h"

namespace VOQ
{

struct StreamingGameServices
{
    // The current language's code ("EN-GB" ...); null or "" for none.
    const char* (*mpGetLanguage)() = nullptr;
    // Switches the game flow to its enter-loading state with the level name;
    // false when refused.
    bool (*mpEnterLoading)(const char* level) = nullptr;
    // True while the game flow enters loading or loads a level.
    bool (*mpIsLoadingLevel)() = nullptr;
    // The level-loading state's inner state (0 when no level load runs).
    s32 (*mpGetLoadLevelState)() = nullptr;
};

void SetStreamingGameServices(const StreamingGameServices& services);
const StreamingGameServices& GetStreamingGameServices();

// The current language code, or null when there is none.
const char* GetStreamingLanguage();

} // namespace VOQ

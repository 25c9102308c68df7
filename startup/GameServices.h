// The creation of the program's services, in the fixed order the rest of the
// program relies on.
//
// Runtime_Init (from the render start-up) makes the graph system, the locale,
// the character-animation runtime and the movie controller. The main loop's
// opening then calls GameServices_PreInit first of all (the game's stream slot
// groups) and GameServices_Create and GameServices_Open last: the time manager,
// the archives, the debug switches, the character-animation data, the 24
// framework services of GOFGameServicesCreate, the module sort and the game's
// own services; then the level-services token and the three level services.
// Every creation is recorded on the trace's "services" channel with its
// allocation name. A service whose direct module Init answers eCALL_FAILURE is
// disabled, as the module manager would disable it. Services are created once
// and never destroyed, except the level services, which the level-load state
// closes and opens again. Main thread only.
#pragma once

#include "platform/os/OSTypes.h"

namespace KESTRA
{

void Runtime_Init();
void GameServices_PreInit();
// Does nothing after its first run.
void GameServices_Create();
void GameServices_Open();
// Mounts the nine archives when the archive file system is in use.
void Register_BigFiles();
bool AreGlobalServicesCreated();

// The archive handles of Register_BigFiles (-1: not mounted).
inline constexpr u32 kDataBigFileCount = 5;
inline constexpr u32 kMoviesBigFileCount = 3;
extern s32 s_DataBIGFile[kDataBigFileCount];
extern s32 s_MusicBIGFile[1];
extern s32 s_MoviesBIGFile[kMoviesBigFileCount];

} // namespace KESTRA

void GOFGameServicesPreInit();
void GOFGameServicesCreate();
void GOFResourceHandlersInitialise();
void GOFLevelServicesOpen();
void GOFLevelServicesClose();

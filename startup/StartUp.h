// The program's start-up: the game's main path and everything that runs before
// the first pass of the main loop.
//
// GameMain (the game's main, called by the host's main()) runs the start-up
// steps once and then the main loop forever; the program ends only through the
// power button (or a halt). The steps: processor set-up and the power button;
// the command line; the disc and the video mode from its game code; the
// archive buffer when the disc holds "data.big"; black video; the render
// start-up (PreOpen); the file layer and the language and game-flow services
// of the game streams; the start screen, the pads and the
// disc-error handler's thread (given the scene, reset-button, sound and
// language services it calls); the run-time
// and service start-up (PostOpen), whose build-marker check halts the program
// with "The End." when it fails; video on and the game database's load
// request. Each main-loop pass is Poll, a short busy wait, the reset and power
// buttons and a safe point of the main thread (RunMainLoopPass).
//
// Everything here runs on the main thread. The disc-error thread stops and
// resumes the game through RunTimeErrorHandler_Begin/End, which it calls from
// its own thread: the main thread runs a pending Begin request at its next safe
// point, then parks at the platform's gate while it is suspended, and runs the
// End request when it is released. A Begin posted after the safe point has
// looked for one but before the main thread parks runs when it is released,
// just ahead of the End.
#pragma once

#include "platform/os/OSTypes.h"
#include "streaming/StreamNames.h"

// The video-mode table: index 0 for a European disc ("SK4P"), 1 for every other.
struct VideoModeInfo
{
    s32 ScreenWidth;
    s32 ScreenHeight;
    s32 TvSystem; // Screen::eTvSystemType
};
extern const VideoModeInfo s_VideoModeInfos[2];

extern const char g_ProductCode_EU[5];
extern const char g_ProductCode_US[5];
extern const char g_ProductCode_JP[5];

// The game's main: the host's main() (program/) hands it the process's
// arguments.
int GameMain(int argc, char** argv);

// 0 or 1 for the current disc's game code.
int GetVideoModeIndex();
// The same for a game code (only its first four characters count; null or a
// shorter code gives 1).
int GetVideoModeIndexFor(const char* gameCode);

// 1 when the build marker "data.fpr" is valid or not required (no disc type was
// handed to the file layer), else 0.
int ValidBuildFingerprint();
extern int gIsInited;

namespace QXS::StartUp
{

extern const char* const sGlobalSlotGroupId; // "SSGGlobal"

int PreOpen(int screenWidth, int screenHeight, int tvSystem, void*);
int PostOpen(int screenWidth, int screenHeight);

// The debug switches from the command line, the game database's request and the
// game-state manager's wait for it; 1.
int LoadGame();
// Asks the first slot of the global group of that sub-type to load the stream.
// 1 when the request was accepted; 0 when the group or its slot does not exist
// or the slot refused it (callers ignore the result; the load itself completes
// later in the streaming layer).
int LoadGameDatabaseFile(const char* name, VOQ::StreamSubType subType);
// "Game/Localised/<language>.str" into the localised twin; 0 for a missing
// language or one too long for the 264-character name.
int LoadGameLocalised(const char* language);

// The game's own host settings (TENURA_SEATS, TENURA_SEED): false, with one
// line naming the setting and what it takes, for a value the game does not
// understand.
bool CheckGameSettings();
// The seats TENURA_SEATS chooses, handed to the game launcher (nothing when
// the setting is unset or there is no launcher), and the fixed seed of every
// game from TENURA_SEED.
void ApplySeatSetting();

// Halts with "The End." when inited is 0.
void HaltOnBadBuild(int inited);

// The game's module, enumeration and placed-object types, before Main (once).
void InstallGameTypes();
// The start-up steps of the game's main (everything before the main loop).
void Main(int argc, char** argv);
// One main-loop pass.
void RunMainLoopPass();
// The chapter the script manager runs.
s32 CurrentChapter();
// Stops the disc-error thread and waits for it (a host process that ends by
// returning from main does so at its exit). While the thread holds the game
// stopped for a disc error it waits for the main thread at its gate: called on
// the main thread, that thread leaves its gate so the stop ends the handler,
// and waits for it; called on another thread, it only asks it to stop.
void StopDiscErrorHandler();
// Has StopDiscErrorHandler run as the calling thread ends or calls exit,
// before any static object is destroyed (Main does this for the main thread;
// more calls on the same thread change nothing).
void StopDiscErrorHandlerAtExit();
// The main thread's safe point: pending Begin requests, the gate, pending End
// requests.
void MainThreadSafePoint();
// The thread that ran Main (null before).
void* GetMainThread();

// The static modules and handlers of the program (those that exist before
// main); for diagnostics and tests.
u32 GetStaticObjectCount();
const void* GetStaticObject(u32 index);

} // namespace QXS::StartUp

// Around a system error screen of the disc-error handling: rumble off, the
// platform pause on and the movie paused; and the reverse. Called on the main
// thread they act at once; from another thread they are requests for the main
// thread's next safe point.
void RunTimeErrorHandler_Begin();
void RunTimeErrorHandler_End();

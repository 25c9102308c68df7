// A host for programs that play UI movies without the game's movie manager:
// fills the movie runtime's callback table as the manager does
// (KyvManager::FillCallbacks), keeps the movies by name in the animation table
// (KyvAnimationManager.h), and draws through the render service (KyvAuxRender)
// into the scene's frame.
//
// Memory for the runtime comes from the global heap (no page pool); the
// runtime's prints go to the "ui" trace word. A movie the runtime asks for is
// found by name (any case): its image and constant file are handed over, and
// its shapes' units come from its unit set; an unknown name completes as
// refused, so that its loaders hear "onLoadError". Variables and data files
// come from the disc folder only (KyvDiscData); sends are traced; XML documents
// are made by KyvXmlExpat. Text fields are laid out and drawn with the game's
// layout fonts or the built-in one (KyvUiText). The console clock is answered
// and sound starts go to the manager's sound handler (none: nothing plays);
// custom controls are not served. Start needs the texture and material
// managers running; Render belongs between the scene's Begin and End with the
// region to draw in active. Main thread only.
#pragma once

#include <span>

#include "platform/os/OSTypes.h"

namespace Mirel::Kyv
{

class KyvAuxRender;

class KyvUiHost
{
public:
    struct Options
    {
        u32 poolSize = 1u << 20; // each of the runtime's four pools
        float stageWidth = 1280.0f;
        float stageHeight = 720.0f;
    };

    // Registers a movie (copies of the three parts); false, with nothing
    // kept, when the unit set is refused, there is no memory for the copies,
    // the name is taken or every slot of the animation table is in use.
    static bool AddMovie(const char* name, std::span<const u8> image, std::span<const u8> constants,
                         std::span<const u8> units);
    // Registers the movie of a UI container file (UixLoader.h) under its
    // title (copies of its parts), and tells the
    // screen manager that it has loaded (its screen then opens at the next
    // update when asked for). The file's title is lower-cased in place. False,
    // with one "ui" line naming the reason, when the file is refused, has no
    // title or damaged units, or no slot is free.
    static bool AddContainer(std::span<u8> file);
    // Starts the runtime; false (with the runtime's reason traced) when it
    // cannot start.
    static bool Start(const Options& options);
    static bool Start() { return Start(Options{}); }
    // Loads a registered movie into a level ("_level0") while the runtime runs
    // (started here or by the movie manager).
    static void Load(const char* name, const char* target = "_level0");
    static void Update(u32 milliseconds);
    static void Render();
    // Stops the runtime and forgets the movies; the screen table's rows go
    // back to their first state, so a screen opens again once its container
    // is added after a restart.
    static void Stop();
    static bool Running();
    static KyvAuxRender* GetRender();
};

} // namespace Mirel::Kyv

// The UI screen layer's service: it keeps the UI's allocator and starts the UI
// movie runtime, whose movie manager (Mirel::Kyv::KyvManager) it creates, and
// the UI's current player: the one the rules engine gives the on-screen
// control (through the presenter below), 0 when no game runs. The screens come
// with the game UI. Main thread only.
#pragma once

#include "foundation/memory/Allocator.h"
#include "platform/os/OSTypes.h"
#include "rules/PresenterScreenManager.h"

namespace Mirel::UI
{

class UIScreenManager
{
public:
    // Once: later calls keep the first allocator and manager.
    static void InitializeService(Jx::Allocator::IAllocator* allocator);
    static Jx::Allocator::IAllocator* GetAllocator() { return s_pAllocator; }

    // The player who holds the on-screen control (a computer's popup closes
    // by itself). The buttons a screen reads stay player 0's whatever this is.
    static inline s32 m_CurrentPlayerIndex = 0;
    // What the rules engine tells of the on-screen control: it sets the
    // current player.
    static Tenz::iTQPresenterScreenManager* GetPresenter();
    // Closes the screens opened for a chapter; no screen is registered yet, so
    // it closes nothing.
    static void CloseChapterScreens(const char* chapterName) { (void)chapterName; }

private:
    static inline Jx::Allocator::IAllocator* s_pAllocator = nullptr;
};

} // namespace Mirel::UI

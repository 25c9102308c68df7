// The base of a front-end screen's implementation: what the screen flow calls
// while a screen is set up, shown, processed and drawn.
//
// The base Activate asks for full screen, counts the activation and accepts;
// Process and the two render layers answer whether the screen is active. The
// colours are 0xAABBGGRR, alpha 0..0x80. Main thread only.
#pragma once

#include "input/frontend_screen_implementation/UIComponents.h"
#include "platform/os/OSTypes.h"

namespace FE
{

class Screen;

class IScreenImplementation
{
public:
    IScreenImplementation() = default;
    virtual ~IScreenImplementation() = default;
    IScreenImplementation(const IScreenImplementation&) = delete;
    IScreenImplementation& operator=(const IScreenImplementation&) = delete;

    // Once at start-up.
    virtual void Initialise() = 0;
    virtual void DeInitialise() = 0;
    // Whether the implementation takes the screen.
    virtual bool Activate(Screen* screen);
    virtual void DeActivate() {}
    virtual bool Process(Screen* screen);
    virtual bool RenderLayer0(Screen* screen);
    virtual bool RenderLayer1(Screen* screen);
    [[nodiscard]] virtual u32 GetHighlightColor() const { return 0xF3F3F3F3u; }
    [[nodiscard]] virtual u32 GetUnhighlightColor() const { return 0x7F3C4449u; }
    [[nodiscard]] virtual u32 GetGrayedOutColor() const { return 0x801E1E1Eu; }

    [[nodiscard]] bool RequiresFullscreen() const { return m_RequiresFullscreen; }
    [[nodiscard]] UIComponentGroup& RootGroup() { return m_RootGroup; }

    // Before and after the implementations' Initialise at start-up; after
    // initialises the shared objects.
    static bool PreInitialise() { return true; }
    static void PostInitialise();

    // Activations since the program started.
    static u32 ms_ScreenActivationIndex;

protected:
    UIComponentGroup m_RootGroup;
    bool m_RequiresFullscreen = false;
};

// The implementation of the one screen the game configures: it stays active.
class DefaultScreenImplementation final : public IScreenImplementation
{
public:
    void Initialise() override { m_ActiveFlowIndex = 0; }
    void DeInitialise() override {}
    bool Activate(Screen* screen) override;

    [[nodiscard]] s32 GetActiveFlowIndex() const { return m_ActiveFlowIndex; }
    [[nodiscard]] bool IsLeftJoystickReleased() const { return m_bLeftJoystickReleased; }

private:
    s32 m_ActiveFlowIndex = 0;
    bool m_bLeftJoystickReleased = false;
};

} // namespace FE

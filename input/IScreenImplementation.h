// The base of a front-end screen's implementation: what the screen framework
// calls while the screen is set up, shown and drawn. The framework that
// attaches implementations to screens comes with the front-end screens; the
// base's calls do nothing, RenderLayer0 answers that the screen renders, and
// the colour queries answer opaque white (highlight), grey and dark grey.
#pragma once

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

    virtual void Initialise() {}
    virtual void DeInitialise() {}
    virtual void Activate(Screen* screen) { (void)screen; }
    virtual void DeActivate(Screen* screen) { (void)screen; }
    virtual void Process(Screen* screen) { (void)screen; }
    // Whether the screen renders.
    virtual bool RenderLayer0(Screen* screen)
    {
        (void)screen;
        return true;
    }
    virtual void RenderLayer1(Screen* screen) { (void)screen; }
    [[nodiscard]] virtual u32 GetHighlightColor() const { return 0x80FFFFFFu; }
    [[nodiscard]] virtual u32 GetUnhighlightColor() const { return 0x80808080u; }
    [[nodiscard]] virtual u32 GetGrayedOutColor() const { return 0x80404040u; }
};

} // namespace FE

// What the board scene asks of the heads-up display: a function of its movie
// called by name with no argument, and the display's two flags the dice
// lower (a property deed shown, call-outs shown). Declared here, implemented
// by start-up over the game's display glue and installed there; until one
// is installed the scene has no display and nothing is called. Main thread
// only.
#pragma once

class ISceneHud
{
public:
    virtual void CallRirFunctionNoArg(const char* function) = 0;
    virtual void SetPropertyDeedShown(bool shown) = 0;
    [[nodiscard]] virtual bool AreCalloutsShown() const = 0;
    virtual void SetCalloutsShown(bool shown) = 0;

protected:
    ~ISceneHud() = default;
};

ISceneHud& GetSceneHud();
// Installs a host (null: none again). The host must outlive its use.
void SetSceneHud(ISceneHud* hud);

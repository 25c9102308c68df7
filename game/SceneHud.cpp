/*
 * Holds the pointer through which the scene reaches its display; with none installed, an object
 * answers whose calls do nothing and whose call-outs read as hidden.
 */
#include "game/SceneHud.h"

namespace
{

class NoSceneHud final : public ISceneHud
{
public:
    void CallRirFunctionNoArg(const char*) override {}
    void SetPropertyDeedShown(bool) override {}
    [[nodiscard]] bool AreCalloutsShown() const override { return false; }
    void SetCalloutsShown(bool) override {}
};

NoSceneHud s_None;
ISceneHud* s_pHud = &s_None;

} // namespace

ISceneHud& GetSceneHud()
{
    return *s_pHud;
}

void SetSceneHud(ISceneHud* hud)
{
    s_pHud = hud != nullptr ? hud : &s_None;
}

#include "tools/KyvDemoPlayer.h"

#include "renderframework/LayerManager.h"
#include "shadercore/RenderRegionManager.h"
#include "shadercore/Scene.h"
#include "shadercore/Screen.h"
#include "ui/KyvUiHost.h"
#include "uiruntime/KyvRuntime.h"
#include "uiruntime/Movie/KyvCIH.h"
#include "uiruntime/Movie/KyvTarget.h"
#include "uiruntime/String/JxStringC.h"

namespace KyvDemo
{
namespace
{
KyvCIH* Child(KyvCIH* parent, const std::string& name)
{
    const JxStringC key(name.c_str());
    KyvValue* v = parent->Lookup(&key);
    return v != nullptr && v->GetKind() == KyvVFT_CharacterInstHandle ? static_cast<KyvCIH*>(v) : nullptr;
}
} // namespace

bool Register(const Demo& demo)
{
    std::vector<u8> image, consts;
    if (!KyvAsm::WriteMovie(demo.movie, image, consts))
        return false;
    const std::vector<u8> units = KyvUnits::WriteUnits(demo.units);
    return Mirel::Kyv::KyvUiHost::AddMovie(demo.name.c_str(), image, consts, units);
}

bool Start(const Demo& demo)
{
    using Mirel::Kyv::KyvUiHost;
    if (!Register(demo))
        return false;
    KyvUiHost::Options options;
    options.stageWidth = static_cast<float>(demo.movie.width);
    options.stageHeight = static_cast<float>(demo.movie.height);
    if (!KyvUiHost::Start(options))
        return false;
    KyvUiHost::Update(0); // the built-in movie attaches first
    KyvUiHost::Load(demo.name.c_str());
    KyvUiHost::Update(demo.movie.frameTime);
    KyvCIH* root = GetTargetSim() != nullptr ? GetTargetSim()->GetAnimationAtLevel(0) : nullptr;
    if (root == nullptr)
        return false;
    for (const auto& [masked, mask] : demo.masks)
    {
        KyvCIH* a = Child(root, masked);
        KyvCIH* b = Child(root, mask);
        if (a == nullptr || b == nullptr)
            return false;
        KyvSetClipMask(a, b);
    }
    return true;
}

bool DrawFrame(u32* id)
{
    if (!Scene::Begin())
        return false;
    const long w = Screen::current_ScreenWidth, h = Screen::current_ScreenHeight;
    const long region = RenderRegionManager::Create("kyv-view", 0, 0, w, h, 0x16, -1, 7, 48, w, h);
    LayerManager::UpdateLayerMapping();
    RenderRegionManager::SetClearColour(region, 0x80000000);
    RenderRegionManager::SetActiveRenderRegion(region);
    Mirel::Kyv::KyvUiHost::Render();
    if (id != nullptr)
        *id = Scene::GetID();
    Scene::End(false);
    return true;
}

} // namespace KyvDemo

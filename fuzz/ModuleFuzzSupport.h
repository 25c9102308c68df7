// What the entity-module fuzz targets share: input whose floats remember
// whether every one drawn was finite and moderate (so that a target checks its
// results finite only then), an abort that marks a broken promise, and the
// finiteness of vectors and matrices, the stepped game clock a target's
// entity manager runs on, and the world that manager makes.
#pragma once

#include <cmath>
#include <cstdlib>

#include <memory>
#include <string>
#include <vector>

#include "entities/Blueprint.h"
#include "entities/ManagerBlueprint.h"
#include "entities/ManagerEntity.h"
#include "foundation/events/EventHandler.h"
#include "foundation/loop/Clocks.h"
#include "foundation/loop/MainLoopLogic.h"
#include "foundation/math/Matrix.h"
#include "foundation/math/Vector.h"
#include "foundation/services/RandomNumberManager.h"
#include "fuzz/EntityManagerFuzzSupport.h"
#include "fuzz/FuzzInput.h"
#include "platform/os/OSTime.h"

class ModuleFuzzInput : public FuzzInput
{
public:
    using FuzzInput::FuzzInput;
    float Float()
    {
        const float f = Raw();
        if (!std::isfinite(f) || std::fabs(f) > 1.0e4f)
            m_Moderate = false;
        return f;
    }
    cVector Vector() { return cVector(Float(), Float(), Float(), 0.0f); }
    // Every float drawn so far was finite and at most 1e4 in size.
    bool Moderate() const { return m_Moderate; }

private:
    bool m_Moderate = true;
};

inline void FuzzCheck(bool ok)
{
    if (!ok)
        std::abort();
}

// The event handler and main loop opened once, the stepped clock on, and the
// in-game clock at 10 s: what a target sets before it builds its world.
inline void StartModuleFuzzClock()
{
    static const bool s_Opened = []
    {
        QXS::CEventHandler::Open(0, 0);
        QXS::MainLoop::Logic::Open();
        OSUseSteppedClock(true);
        return true;
    }();
    (void)s_Opened;
    KESTRA::Clocks::m_ActiveTimeline = KESTRA::Clocks::eTIMELINE_INGAME;
    KESTRA::Clocks::m_GameClock[0] = cTime(40000u);
}

// A target's world: the clock started, the non-critical random numbers seeded
// and an entity manager started.
struct ModuleFuzzWorld
{
    ModuleFuzzWorld()
    {
        StartModuleFuzzClock();
        random.SetNonCriticalSeed(77);
        manager = StartEntityManager();
    }

    RandomNumberManager random;
    std::unique_ptr<Entities::ManagerEntity> manager;
};

// A blueprint of the modules (which it then owns) added to the manager's
// blueprints; its id.
inline u32 AddFuzzBlueprint(Entities::ManagerEntity& manager, const char* name,
                            const std::vector<Entities::BlueprintModuleBase*>& modules)
{
    auto blueprint = std::make_unique<Entities::Blueprint>(SmallString(std::string(name)));
    for (Entities::BlueprintModuleBase* module : modules)
        blueprint->AddBlueprintModule(module);
    const u32 id = blueprint->GetNameHash();
    manager.GetBlueprintManager()->AddBlueprint(std::move(blueprint));
    return id;
}

// An entity of the blueprint, named as it, placed at a point; its id.
inline u32 PlaceFuzzEntity(Entities::ManagerEntity& manager, const char* blueprint, const cVector& at)
{
    cMatrix m;
    m.BuildTranslation(at);
    const SmallString entityName{std::string(blueprint)};
    return manager.CreateEntity(blueprint, &m, &entityName, true, true, false);
}

// A blueprint of the modules and one entity of it placed at a point; the
// entity's id.
inline u32 MakeFuzzEntity(Entities::ManagerEntity& manager, const char* name,
                          const std::vector<Entities::BlueprintModuleBase*>& modules, const cVector& at)
{
    (void)AddFuzzBlueprint(manager, name, modules);
    return PlaceFuzzEntity(manager, name, at);
}

// One simulation step at the game clock, which then moves on 40 ms.
inline void StepModuleFuzzWorld(Entities::ManagerEntity& manager)
{
    manager.SimUpdate(KESTRA::Clocks::m_GameClock[0]);
    KESTRA::Clocks::m_GameClock[0] = cTime(static_cast<u32>(KESTRA::Clocks::m_GameClock[0].m_Ticks) + 160u);
}

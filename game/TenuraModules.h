// The entity modules that tick the rules engine, and the board entity's module.
//
// The dealer, simulator and client modules take the engine objects from the
// top-level game module's accessors every frame, so the engine runs exactly in
// the states those accessors allow: the dealer in play and while the game is
// torn down, the simulator in play, the clients in play once every seated client
// is ready (only the four seats are polled, whatever player count the game state
// holds). A seat whose step would change nothing before its next work (the
// seat's NextWork) is not stepped; its time in state still counts the step. A deactivated module ticks
// nothing; each answers 0 (again next frame). The board module carries the building, tag, rim and
// mortgage-sign offsets; it sleeps, and the board scene reaches it through mpModuleTenuraBoard (the last one
// built; cleared when that one goes). None exposes script data: a request with the module's own name hash
// answers false, others go to the base. The blueprints set their kinds: 34 dealer, 36 simulator, 33 client,
// 32 board. Main thread only.
#pragma once

#include <memory>
#include <span>

#include "entities/Entity.h"
#include "entities/Enums/BlueprintModuleBase.h"
#include "entities/Enums/InfoBlueprintModule.h"
#include "entities/ModuleBase.h"
#include "foundation/loop/Clocks.h"
#include "foundation/math/Matrix.h"
#include "foundation/math/Vector.h"
#include "game/Tenura.h"
#include "registration/RegistrationTables.h"
#include "rules/Dealer.h"
#include "rules/Simulator.h"
#include "rules/clients/TQCAIClient.h"
#include "rules/clients/TQCClient.h"
#include "rules/clients/TQCPlayerClient.h"

namespace Entities
{

enum HouseStatus : s32
{
    NOHOUSES = 0,
    ONEHOUSE = 1,
    TWOHOUSES = 2,
    THREEHOUSES = 3,
    FOURHOUSES = 4,
    HOTEL = 5,
};

// What the four modules share: messages are taken and ignored, and the module's
// own script-data names are refused.
class ModuleTenuraBase : public ModuleBase
{
public:
    ModuleTenuraBase(BlueprintModuleBase* blueprint, Entity& entity, u32 getHash, u32 setHash)
        : ModuleBase(blueprint, entity), m_GetHash(getHash), m_SetHash(setHash)
    {
    }
    bool HandleMessage(const Message&, u32) override { return true; }
    void LoadPostProcess() override {}
    bool GetKilnishModuleData(s32 typeHash, s32 attribute, s32& out) override;
    bool SetKilnishModuleData(s32 typeHash, s32 attribute, s32 value) override;

protected:
    // The base module's step, which only runs an owed add-to-world hook.
    void StepBase(const cTime& time)
    {
        if (m_bNeedToAddToWorld)
            static_cast<void>(ModuleBase::Update(time));
    }
    // The module's step: the engine part the game module's accessor gives (none
    // outside the states it allows) takes its own step while the module is
    // active.
    template <class GetPart> s32 StepPart(const cTime& time, GetPart part)
    {
        StepBase(time);
        if (IsActivated())
            if (auto* engine = part())
                static_cast<void>(engine->Update());
        return 0;
    }

private:
    u32 m_GetHash;
    u32 m_SetHash;
};

class ModuleTenuraDealer final : public ModuleTenuraBase
{
public:
    ModuleTenuraDealer(BlueprintModuleBase* blueprint, Entity& entity);
    s32 Update(const cTime& time) override
    {
        return StepPart(time, [] { return Tenura::GetSingleton()->GetDealer(); });
    }
};

class ModuleTenuraSimulator final : public ModuleTenuraBase
{
public:
    ModuleTenuraSimulator(BlueprintModuleBase* blueprint, Entity& entity);
    s32 Update(const cTime& time) override
    {
        return StepPart(time, [] { return Tenura::GetSingleton()->GetSimulator(); });
    }
};

class ModuleTenuraClient final : public ModuleTenuraBase
{
public:
    ModuleTenuraClient(BlueprintModuleBase* blueprint, Entity& entity);
    s32 Update(const cTime& time) override;

    // The earliest game time at which a seated client's step could change
    // anything but its time in state: the seat's own answer for the kind of
    // client it holds (a client of neither kind always has work).
    [[nodiscard]] static u32 SeatNextWork(const Tenz::cTQCClient& client, Tenura::eSeatKind kind, u32 nowMs)
    {
        if (kind == Tenura::eSeatKind::PERSON)
            return static_cast<const cTQCPlayerClient&>(client).NextWork(nowMs);
        if (kind == Tenura::eSeatKind::COMPUTER)
            return static_cast<const cTQCAIClient&>(client).NextWork(nowMs);
        return client.NextWork(nowMs);
    }

private:
    // Steps every seated client with work now and gives every other its step's
    // time in state without the step, which would change nothing else (its
    // timers take the steps passed over at the step that finds them due). Only
    // the four seats are polled, however many players the game has. A client's
    // step may end the game or hand its seat to another client: the seats
    // after it are looked at afresh, and none once the clients may no longer
    // step.
    static void StepSeats()
    {
        const Tenura* game = Tenura::GetSingleton();
        const s32 seats = game->GetSteppingSeats();
        const f32 step = KESTRA::Clocks::Dispatcher::GetSimRate();
        const u32 nowMs = KESTRA::Clocks::GetActiveGameClockMs();
        for (s32 i = 0; i < seats; ++i)
        {
            // A seat's kind is NONE exactly when no client sits in it.
            const Tenura::eSeatKind kind = game->GetSteppingSeatKind(i);
            if (kind == Tenura::eSeatKind::NONE)
                continue;
            Tenz::cTQCClient* client = game->GetSteppingClient(i);
            if (SeatNextWork(*client, kind, nowMs) > nowMs)
            {
                client->m_fTimeInState += step;
                continue;
            }
            client->Update();
            if (!game->ClientsMayStep())
                return;
        }
    }
};

inline s32 ModuleTenuraClient::Update(const cTime& time)
{
    StepBase(time);
    if (IsActivated())
        StepSeats();
    return 0;
}

class BlueprintModuleTenuraBoard;

class ModuleTenuraBoard final : public ModuleTenuraBase
{
public:
    ModuleTenuraBoard(BlueprintModuleTenuraBoard* blueprint, Entity& entity);
    ~ModuleTenuraBoard() override;
    s32 Update(const cTime& time) override;
    // ONEHOUSE and HOTEL the one-house offset; NOHOUSES and other values zero.
    [[nodiscard]] cVector GetBuildingOffset(s32 status) const;

    cMatrix m_RimMatrix;
    cMatrix m_TagMatrix;
    cMatrix m_MortgageMatrix;

private:
    BlueprintModuleTenuraBoard* m_pBoardBlueprint;
};

class BlueprintModuleTenuraDealer final : public BlueprintModuleBase
{
public:
    BlueprintModuleTenuraDealer() { SetKindOf(KindOf::KINDOF_TENURADEALER); }
    ModuleBase* InstantiateModule(Entity& entity) override { return new ModuleTenuraDealer(this, entity); }
    static BlueprintModuleBase* Construct()
    {
        return ConstructBlueprintModule<BlueprintModuleTenuraDealer>("GeneratedBlueprintModuleTenuraDealer");
    }
};

class BlueprintModuleTenuraSimulator final : public BlueprintModuleBase
{
public:
    BlueprintModuleTenuraSimulator() { SetKindOf(KindOf::KINDOF_TENURASIMULATOR); }
    ModuleBase* InstantiateModule(Entity& entity) override { return new ModuleTenuraSimulator(this, entity); }
    static BlueprintModuleBase* Construct()
    {
        return ConstructBlueprintModule<BlueprintModuleTenuraSimulator>(
            "GeneratedBlueprintModuleTenuraSimulator");
    }
};

class BlueprintModuleTenuraClient final : public BlueprintModuleBase
{
public:
    BlueprintModuleTenuraClient() { SetKindOf(KindOf::KINDOF_TENURACLIENT); }
    ModuleBase* InstantiateModule(Entity& entity) override { return new ModuleTenuraClient(this, entity); }
    static BlueprintModuleBase* Construct()
    {
        return ConstructBlueprintModule<BlueprintModuleTenuraClient>("GeneratedBlueprintModuleTenuraClient");
    }
};

class BlueprintModuleTenuraBoard final : public BlueprintModuleBase
{
public:
    BlueprintModuleTenuraBoard() { SetKindOf(KindOf::KINDOF_TENURABOARD); }
    ModuleBase* InstantiateModule(Entity& entity) override { return new ModuleTenuraBoard(this, entity); }
    static BlueprintModuleBase* Construct()
    {
        return ConstructBlueprintModule<BlueprintModuleTenuraBoard>("GeneratedBlueprintModuleTenuraBoard");
    }

    cVector m_RimOffset{0, 0, 0, 0};
    cVector m_TagOffset{0, 0, 0, 0};
    cVector m_Building1Offset{0, 0, 0, 0};
    cVector m_Building2Offset{0, 0, 0, 0};
    cVector m_Building3Offset{0, 0, 0, 0};
    cVector m_Building4Offset{0, 0, 0, 0};
    cVector m_MortgageOffset{0, 0, 0, 0};
};

// The four types as rows for the start-up registration (their factories and
// the board's attributes); InstallTenuraModuleTypes hands them to it (before
// Registration::RegisterAll; a second call adds nothing).
std::span<const Registration::ModuleTypeRow> TenuraModuleTypes();
void InstallTenuraModuleTypes();

// The engine's three modules, activated, on an entity of their own, for a
// program that plays without placed entities: Update is the entity manager's
// step of them (dealer, simulator, clients).
struct TenuraEngineModules
{
    std::unique_ptr<Entity> host =
        std::make_unique<Entity>(SmallString("TenuraEngine", SmallString::STRING_STATIC), 0, nullptr, 0);
    BlueprintModuleTenuraDealer dealerPrint;
    BlueprintModuleTenuraSimulator simulatorPrint;
    BlueprintModuleTenuraClient clientPrint;
    ModuleTenuraDealer dealer{&dealerPrint, *host};
    ModuleTenuraSimulator simulator{&simulatorPrint, *host};
    ModuleTenuraClient clients{&clientPrint, *host};

    TenuraEngineModules()
    {
        dealer.m_Activated = true;
        simulator.m_Activated = true;
        clients.m_Activated = true;
    }
    void Update(const cTime& time)
    {
        static_cast<void>(dealer.Update(time));
        static_cast<void>(simulator.Update(time));
        static_cast<void>(clients.Update(time));
    }
};

} // namespace Entities

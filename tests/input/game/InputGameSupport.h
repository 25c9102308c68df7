// The entity-input tests' world: the module tests' entity world with an input
// manager whose records the tests write, the controller manager, a fresh
// entity input layer per test and a recording delivery standing in for the
// entity manager's SendMessageToEntity.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "entities/Message.h"
#include "input/InputManManager.h"
#include "input/game/InputModules.h"
#include "input/game/ManagerController.h"
#include "input/game/ManagerEntityInput.h"
#include "tests/entities/modules/ModuleTestSupport.h"

namespace InputGameTest
{

using namespace Entities;
using Jx::Input::ControllerState;

// What one delivery carried.
struct Delivered
{
    u32 entity;
    s32 id;
    EventState state; // of the payload's event data (0 for none)
    s32 player;       // of the payload's event data (-1 for none)

    bool operator==(const Delivered&) const = default;
};

class RecordingDelivery final : public IEntityInputDelivery
{
public:
    void SendMessageToEntity(u32 entityId, const Message& message, u32) override
    {
        Delivered d{entityId, message.GetId(), EVENTSTATE_UNKNOWN, -1};
        const InputEventData* event = nullptr;
        if (message.m_PayloadTag == &detail::kGenericPayload<InputEventData> ||
            message.m_PayloadTag == &detail::kDynamicPayload<InputEventData>)
            event = GetPayload<InputEventData>(message);
        else if (message.m_PayloadTag == &detail::kGenericPayload<PointerData>)
            event = &GetPayload<PointerData>(message)->mEventData;
        else if (message.m_PayloadTag == &detail::kGenericPayload<AnalogData>)
        {
            const AnalogData* analog = GetPayload<AnalogData>(message);
            event = &analog->mEventData;
            m_Analog.push_back(*analog);
        }
        else if (message.m_PayloadTag == &detail::kGenericPayload<AccelData>)
        {
            const AccelData* accel = GetPayload<AccelData>(message);
            event = &accel->mEventData;
            m_Accel.push_back(*accel);
        }
        if (event != nullptr)
            d.state = event->state, d.player = event->playerIndex;
        m_Log.push_back(d);
    }

    [[nodiscard]] std::vector<s32> Ids() const
    {
        std::vector<s32> ids;
        for (const Delivered& d : m_Log)
            ids.push_back(d.id);
        return ids;
    }

    std::vector<Delivered> m_Log;
    std::vector<AnalogData> m_Analog;
    std::vector<AccelData> m_Accel;
};

class TestEntityInput final : public ManagerEntityInput
{
public:
    TestEntityInput() = default;
};

// The game's layer is one object for the whole program: a test that uses it
// leaves it without registrations and with every switch off.
inline void ClearLayer(ManagerEntityInput& layer)
{
    layer.UnRegisterAllEntities();
    for (s32 p = 0; p < PLAYER_MAX; ++p)
        for (s32 k = REMAP_CANMESSAGE; k <= REMAP_USEGESTURE4; ++k)
            layer.SetRemapData(static_cast<PlayerNum>(p), static_cast<RemapEnumBool>(k), false);
}

class World : public ModuleTest::World
{
protected:
    void SetUp() override
    {
        InstallInputModuleTypes();
        ModuleTest::World::SetUp();
        m_SavedInput = g_ManagerEntityInput;
        m_Input = std::make_unique<Jx::Input::InputManManager>();
        m_Controllers = std::make_unique<ManagerController>();
        m_Layer = std::make_unique<TestEntityInput>();
        ModuleGUICursor::ResetClassState();
    }
    void TearDown() override
    {
        ManagerEntityInput::SetDelivery(nullptr);
        m_Manager.reset(); // the entities' input modules unregister first
        m_Layer.reset();
        g_ManagerEntityInput = m_SavedInput;
        m_Controllers.reset();
        m_Input.reset();
        ModuleGUICursor::ResetClassState();
        ModuleTest::World::TearDown();
    }

    // Records the layer's deliveries instead of the entity manager.
    void Record() { ManagerEntityInput::SetDelivery(&m_Delivered); }

    // A record with the slots' values and edges.
    struct Slot
    {
        u32 slot;
        f32 value;
        bool on = false;
        bool off = false;
    };
    void Feed(u32 controller, std::initializer_list<Slot> slots)
    {
        ControllerState state;
        for (const Slot& s : slots)
        {
            state.mState[s.slot] = s.value;
            state.mChangedOn[s.slot] = s.on;
            state.mChangedOff[s.slot] = s.off;
        }
        m_Input->SetControllerState(controller, state);
    }
    // A player whose input is delivered, with the given switches.
    void Enable(PlayerNum p, bool pointer = false, bool analog = false)
    {
        m_Layer->SetRemapData(p, REMAP_CANMESSAGE, true);
        m_Layer->SetRemapData(p, REMAP_USEPOINTER, pointer);
        m_Layer->SetRemapData(p, REMAP_USEANALOG, analog);
        m_Layer->SetRemapData(p, REMAP_ACCELEROMETERSMOOTHING, 1u);
    }
    void Views(u32 n = 1)
    {
        for (u32 i = 0; i < n; ++i)
            m_Layer->Render(m_View, KESTRA::Clocks::GetActiveGameClock());
    }
    ManagerEntityInput* m_SavedInput = nullptr;
    std::unique_ptr<Jx::Input::InputManManager> m_Input;
    std::unique_ptr<ManagerController> m_Controllers;
    std::unique_ptr<TestEntityInput> m_Layer;
    RecordingDelivery m_Delivered;
    sRenderView m_View;
};

} // namespace InputGameTest

// What the online screens' tests share: an entity world in which messages are
// broadcast as the online service, the keyboard or a popup would send them,
// the UI manager's button queue, and the screens' movie calls read back from
// the scene log.
#pragma once

#include <string>
#include <vector>

#include "entities/KilnorMessage.h"
#include "entities/Message.h"
#include "game/world/ManagerTenuraKyv.h"
#include "tests/entities/EntityTestSupport.h"
#include "tests/foundation/core/SceneLogRecorder.h"
#include "tests/ui/ScreenCalls.h"

namespace UiTest
{

class OnlineWorld : public EntityTest::World
{
protected:
    using Calls = std::vector<std::string>;

    // The screen's calls since the last look.
    Calls CallsOf(s32 screen)
    {
        Calls calls = ScreenCalls(m_Log.lines, screen);
        m_Log.lines.clear();
        return calls;
    }
    template <class Payload, Entities::KilnorMessage::KilnorMessage Id> void Broadcast(const Payload& payload)
    {
        static_cast<void>(
            m_Manager->BroadcastMessage(Entities::MessageGeneric<Payload, Id>(payload), Entities::kNoEntity));
    }
    template <Entities::KilnorMessage::KilnorMessage Id> void Broadcast()
    {
        static_cast<void>(
            m_Manager->BroadcastMessage(Entities::MessageGenericNoData<Id>(), Entities::kNoEntity));
    }

    SceneLogTest::Recorder m_Log{false};
    Entities::ManagerTenuraKyv m_Kyv;
};

} // namespace UiTest

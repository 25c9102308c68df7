// Data-driven messages carry no payload: the interaction modules ignore them
// even under the ids whose payload they read.
#include <gtest/gtest.h>

#include "entities/KilnorMessage.h"
#include "entities/modules/Body/ModuleBody.h"
#include "entities/modules/Collide/ModuleCollide.h"
#include "entities/modules/Contain/ModuleContain.h"
#include "entities/modules/Trigger/ModuleTrigger.h"
#include "tests/entities/modules/Interaction/InteractionSupport.h"

namespace
{

using namespace InteractionTest;

// Adds nothing to the shared world; it only gives the test its own suite name.
class PayloadTest : public ModuleTest::World
{
};

// One entity carries all the modules under test, so each id reaches every module registered for
// it. After each message the trigger list, the health, the contained count and the effect runs
// must be unchanged.
TEST_F(PayloadTest, DataDrivenMessagesWithoutPayloadAreIgnored)
{
    std::vector<FXRun> runs;
    AddBlueprint("Spark", {new RecordingFX(runs)});
    auto* trigger = new BlueprintModuleTriggerMessage();
    trigger->Type = "Box";
    trigger->m_KindOfTrigger = KindOf::KINDOF_BODY;
    auto* fx = new BlueprintModuleCollideFX();
    fx->m_CollideFX = ELFHASH::BuildHash("Spark");
    AddBlueprint("Everything", {trigger, new BlueprintModuleBodyGeneric(), new BlueprintModuleContainAtBone(),
                                fx, new BlueprintModuleCollideBox(), new BlueprintModuleDamager()});
    const u32 id = Create("Everything", "Everything1");
    const u32 other = Create("Everything", "Everything2");
    auto* triggerModule = ModuleOf<ModuleTriggerBase>(id, KindOf::KINDOF_TRIGGER);
    auto* body = ModuleOf<ModuleBodyBase>(id, KindOf::KINDOF_BODY);
    auto* contain = ModuleOf<ModuleContainGeneric>(id, KindOf::KINDOF_CONTAIN);
    // Added by a direct call so that there is something to lose: a message wrongly read as a
    // release would lower the count.
    contain->OnAddToContainer(other, nullptr, -1.0f, false);
    // The starting length is measured rather than assumed to be 0, because only a change caused by
    // the messages matters.
    const size_t listed = triggerModule->GetTriggerList().size();
    for (s32 message : {90, 91, 135, 165, 167, 168, 169, 171, 222, 223})
    {
        SCOPED_TRACE(message);
        // The sender is an existing entity with a body, so a message cannot be dropped merely for
        // lacking a valid sender.
        m_Manager->SendMessageToEntity(id, MessageDataDrivenNoData(message), other);
        EXPECT_EQ(triggerModule->GetTriggerList().size(), listed);
        EXPECT_EQ(body->GetCurrentHealth(), 100.0f);
        EXPECT_EQ(contain->GetNumberContainedEntites(), 1u);
        EXPECT_TRUE(runs.empty());
    }
}

} // namespace

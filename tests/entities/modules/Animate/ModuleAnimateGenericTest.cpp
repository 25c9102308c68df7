#include <gtest/gtest.h>

#include <memory>

#include "entities/modules/Animate/ModuleAnimateGeneric.h"

namespace
{

using Entities::BlueprintModuleAnimateGeneric;

// A fresh blueprint, before any attribute is read into it: view culling on, a
// clipping allowance of 1 and a clipping distance of 1000, everything else off.
TEST(AnimateGenericBlueprint, AttributesLeftOutKeepTheirDefaults)
{
    const auto blueprint = std::make_unique<BlueprintModuleAnimateGeneric>();
    EXPECT_TRUE(blueprint->m_EnableViewCull);
    EXPECT_EQ(blueprint->m_FrustrumClippingRange, 1.0f);
    EXPECT_EQ(blueprint->m_ClippingDistance, 1000.0f);
    EXPECT_FALSE(blueprint->m_FrustrumClippingEnabled);
    EXPECT_FALSE(blueprint->m_EnableMotion);
    EXPECT_FALSE(blueprint->m_UseTransitions);
    EXPECT_TRUE(blueprint->m_InitialAnimationName.empty());
}

} // namespace

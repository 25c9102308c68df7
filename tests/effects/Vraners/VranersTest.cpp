// The animated-material slots: registration through the renderer, the free
// slot search, use counts, and the pass iterator with its test knob.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "effects/Vraners/Vraner.h"
#include "tests/effects/Vraners/NullRenderer.h"

namespace
{
// Hands out numbered handles and records what it is asked.
class LogRenderer final : public NullVranerRenderer
{
public:
    u32 MaterialRegister(u32 texture, const cVranerMaterialSettings*, const char* group, s32 layer, s32 type,
                         u32 flags, f32, u32, const char*) override
    {
        log.push_back("material " + std::to_string(texture) + " " + group + " " + std::to_string(layer) +
                      " " + std::to_string(type) + " " + std::to_string(flags));
        return ++next;
    }
    void MaterialUnRegister(u32 h) override { log.push_back("drop material " + std::to_string(h)); }
    u32 TextureRegister(const char* name, const cVranerMaterialSettings*, bool context) override
    {
        log.push_back(std::string("texture ") + name + (context ? " in context" : ""));
        return 100;
    }
    void TextureUnRegister(u32 t) override { log.push_back("drop texture " + std::to_string(t)); }

    std::vector<std::string> log;
    u32 next = 0;
};

class Vraners : public ::testing::Test
{
protected:
    void SetUp() override
    {
        VRANERS::AppInit(nullptr);
        VRANERS::SetpRenderer(&renderer);
    }
    void TearDown() override
    {
        VRANERS::SetPassScript(nullptr);
        VRANERS::AppInit(nullptr);
    }
    LogRenderer renderer;
};

TEST_F(Vraners, ASlotMakesItsTextureAndMaterialsThroughTheRendererAndGivesThemBackAtNoUse)
{
    const u16 slot = VRANERS::TextureRegister("wood", "PROPS", 3, 1, 1, nullptr, 0.0f, true, nullptr);
    ASSERT_EQ(slot, 1u); // slot 0 stands for none
    EXPECT_EQ(renderer.log, (std::vector<std::string>{"texture wood in context", "material 100 PROPS 3 1 0",
                                                      "material 100 PROPS 2 1 1"}));
    EXPECT_EQ(VRANERS::GetBaseMaterial(slot), 1u);
    EXPECT_EQ(VRANERS::GetPrePassMaterial(slot), 2u);
    EXPECT_EQ(VRANERS::GetRefCount(slot), 1);
    renderer.log.clear();
    VRANERS::TextureUnRegister(slot);
    EXPECT_EQ(renderer.log,
              (std::vector<std::string>{"drop material 1", "drop material 2", "drop texture 100"}));
    EXPECT_FALSE(VRANERS::GetMaterialActiveFlag(slot));
    VRANERS::TextureUnRegister(0);
    VRANERS::TextureUnRegister(5632);
    EXPECT_EQ(VRANERS::GetBaseMaterial(5632), 0u);
    EXPECT_EQ(VRANERS::GetBaseMaterial(65535), 0u);
}

TEST_F(Vraners, EveryUsableSlotFillsThenNoneAndAFreedSlotIsFoundAgain)
{
    u32 filled = 0;
    while (VRANERS::TextureRegister("t", "WORLD", 0, 0, 0, nullptr, 0.0f, false, nullptr) != 0)
    {
        ++filled;
    }
    EXPECT_EQ(filled, VRANERS::kMaxMaterials - 1);
    EXPECT_EQ(VRANERS::GetActiveCount(), VRANERS::kMaxMaterials - 1);
    VRANERS::TextureUnRegister(40);
    EXPECT_EQ(VRANERS::TextureRegister("t", "WORLD", 0, 0, 0, nullptr, 0.0f, false, nullptr), 40u);
    VRANERS::SetpRenderer(nullptr);
    VRANERS::TextureUnRegister(41);
    EXPECT_EQ(VRANERS::TextureRegister("t", "WORLD", 0, 0, 0, nullptr, 0.0f, false, nullptr), 0u);
}

TEST_F(Vraners, TheIteratorAnswersTheBaseMaterialAndTheKnobsPasses)
{
    const u16 slot = VRANERS::TextureRegister("glow", "FX", 0, 0, 0, nullptr, 0.0f, false, nullptr);
    cVranerIterator it;
    EXPECT_FALSE(it.Init(slot, cTime::FromMs(10), nullptr));
    EXPECT_EQ(it.mMaterialHandle, VRANERS::GetBaseMaterial(slot));
    EXPECT_FALSE(it.PassBuild());
    VRANERS::SetPassScript(
        [](u16, const cTime& t, u32 pass, cVranerIterator& out)
        {
            if (pass >= 2)
            {
                return false;
            }
            out.mMaterialHandle = 50 + pass;
            out.mFlags = cVranerIterator::kFlagUVMatrix;
            out.mMatUV.BuildTranslation(cVector(t.GetTimeSeconds(), 0, 0, 1));
            return true;
        });
    ASSERT_TRUE(it.Init(slot, cTime::FromMs(500), nullptr));
    std::vector<u32> materials;
    while (it.PassBuild())
    {
        materials.push_back(it.mMaterialHandle);
        EXPECT_FLOAT_EQ(it.mMatUV.wa.x, 0.5f);
    }
    EXPECT_EQ(materials, (std::vector<u32>{50, 51}));
    // A slot not in use has no animated material.
    EXPECT_FALSE(it.Init(static_cast<u16>(slot + 1), cTime(), nullptr));
}

} // namespace

#include <gtest/gtest.h>

#include "shadercore/EngineMaterialManager.h"

namespace
{

class MaterialSettings : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Material = EngineMaterialManager::Register(7, 0, 1, 0);
        ASSERT_NE(m_Material, EngineMaterialManager::INVALID_MATERIAL_HANDLE);
    }
    void TearDown() override { EngineMaterialManager::UnRegister(m_Material); }

    short m_Material = EngineMaterialManager::INVALID_MATERIAL_HANDLE;
};

TEST_F(MaterialSettings, WrapBitsSetEachDirectionOfOneStage)
{
    struct Case
    {
        unsigned short wrap;
        bool clampU;
        bool clampV;
        u16 readBack;
    };
    const Case cases[] = {
        {0, true, true, 0},   {1, false, true, 1},     {2, true, false, 2},
        {3, false, false, 3}, {0xFFFC, true, true, 0}, // only the two low bits count
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.wrap);
        EngineMaterialManager::SetIsWrapping(m_Material, 3, 1);
        EngineMaterialManager::SetIsWrapping(m_Material, c.wrap, 2);
        const EngineMaterialManager::Material* m = EngineMaterialManager::GetMaterial(m_Material);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->mNotWrappingU[2], c.clampU);
        EXPECT_EQ(m->mNotWrappingV[2], c.clampV);
        EXPECT_EQ(EngineMaterialManager::GetIsWrapping(m_Material, 2), c.readBack);
        EXPECT_EQ(EngineMaterialManager::GetIsWrapping(m_Material, 1), 3u); // other stage untouched
    }
}

TEST_F(MaterialSettings, ColourComponentIsStoredAndBadHandlesOrStagesAreIgnored)
{
    EngineMaterialManager::SetTextureColourComponent(m_Material, static_cast<TextureColorComponent>(1));
    EXPECT_EQ(EngineMaterialManager::GetMaterial(m_Material)->mTcc, 1);
    EngineMaterialManager::SetTextureColourComponent(m_Material, static_cast<TextureColorComponent>(0));
    EXPECT_EQ(EngineMaterialManager::GetMaterial(m_Material)->mTcc, 0);

    EngineMaterialManager::SetIsWrapping(m_Material, 0, EngineMaterialManager::kMaxStages); // past the stages
    EngineMaterialManager::SetIsWrapping(EngineMaterialManager::INVALID_MATERIAL_HANDLE, 0, 0);
    EngineMaterialManager::SetTextureColourComponent(EngineMaterialManager::kMaxMaterials,
                                                     static_cast<TextureColorComponent>(1));
    EXPECT_EQ(EngineMaterialManager::GetIsWrapping(m_Material, EngineMaterialManager::kMaxStages), 0u);
    EXPECT_EQ(EngineMaterialManager::GetIsWrapping(EngineMaterialManager::INVALID_MATERIAL_HANDLE, 0), 0u);
}

} // namespace

// The movie driver's quad: the screen-space record it submits to the scene,
// read back from the display list in the graphics processor's format.
#include <gtest/gtest.h>

#include <vector>

#include "foundation/memory/GlobalAllocator.h"
#include "movies/GraphObject.h"
#include "movies/MovieMemory.h"
#include "movies/Shape.h"
#include "movies/VideoDriver.h"
#include "platform/gx/GXDisplayList.h"
#include "platform/os/OSMemory.h"
#include "platform/vp6/VP6.h"
#include "shadercore/EngineMaterialManager.h"
#include "shadercore/PrimitiveBuilder.h"
#include "shadercore/RenderRegionManager.h"
#include "shadercore/Scene.h"
#include "tests/movies/MovieTestSupport.h"

namespace
{

void* TestAlloc(const char* name, u32 size, u32 alignment, s32, s32)
{
    return KESTRA::GlobalAllocator::GetSingleton().Alloc(size, name, 0, alignment < 8 ? 8 : alignment, 0);
}

void TestFree(void* block)
{
    KESTRA::GlobalAllocator::GetSingleton().Free(block, 0);
}

// A movie picture of 32 x 16 in the shared shape, as the codec leaves it.
class MovieRender : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EngineMaterialManager::Init(nullptr);
        QVLT::qvlt_sys.AllocMemFunc = &TestAlloc;
        QVLT::qvlt_sys.FreeMemFunc = &TestFree;
        VrelShape::GraphObject::SetAllocator(KESTRA::GlobalAllocator::GetSingleton().GetIAllocator());
        SceneTest::StartTextures();
        VrelShape::CreateStruct p;
        p.Init();
        p.mShapeElements = VrelShape::SHP_SELECT_TEXTURE;
        p.mTextureType = VrelShape::GSH_YV12;
        p.mWidth = 32;
        p.mHeight = 16;
        p.mTextureSharedData = 1;
        m_pShape = VrelShape::Shape::Create(p, 0);
        ASSERT_NE(m_pShape, nullptr);
        const u32 bytes = VP6_BlockBytes(32, 16);
        m_pPicture = static_cast<u8*>(TestAlloc("picture", bytes, 32, 0, 0));
        ASSERT_NE(m_pPicture, nullptr);
        std::memset(m_pPicture, 0x40, bytes);
        ASSERT_TRUE(m_pShape->GetTexture()->SetData(m_pPicture, bytes));
        QVLT::FRAME::m_Shp = m_pShape;
        m_Frame.m_FrameType = QVLT::FRAME_VP6;
    }
    void TearDown() override
    {
        QVLT::FRAME::m_Shp = nullptr;
        if (m_pShape != nullptr)
            VrelShape::ShapeElement::Destroy(m_pShape);
        TestFree(m_pPicture);
    }
    // Ends a scene frame (the pre-flip callback runs).
    static void NextFrame() { MovieTest::ShownSceneFrame(); }
    // Renders the driver's quad into an open frame and answers the records
    // its material got there.
    static std::vector<const Scene::PrimitiveParameters*> RenderInFrame(QVLT::VIDEO_DRIVER* driver,
                                                                        const QVLT::VD_CORNER (&c)[4])
    {
        SceneTest::StartScene();
        std::vector<const Scene::PrimitiveParameters*> records;
        s_bStepped = OSIsClockStepped();
        OSUseSteppedClock(true);
        EXPECT_TRUE(Scene::Begin());
        const long region = RenderRegionManager::Create("movie", 0, 0, 640, 448, 0x36, -1, 7, 48, 640, 448);
        RenderRegionManager::SetActiveRenderRegion(region);
        driver->Render(c[0], c[1], c[2], c[3]);
        const short m = driver->GetMaterialHandle();
        // Not sorting by material: the material's records go to its layer's
        // unsorted list.
        const EngineMaterial* material = EngineMaterialManager::GetMaterial(m);
        if (material != nullptr && (Scene::RenderRegionList_MaterialMask[m] & (1u << region)) != 0)
        {
            EXPECT_EQ(material->sort_type, 1u);
            for (const UnsortedPrimitiveParameters* r = Scene::m_UnsortedPrim_Start[material->layer];
                 r != nullptr;
                 r = r->params.next != 0
                         ? static_cast<const UnsortedPrimitiveParameters*>(OSConsoleToHost(r->params.next))
                         : nullptr)
            {
                if (r->material() == m && r->region == static_cast<u32>(region))
                {
                    records.push_back(&r->params);
                }
            }
        }
        return records;
    }
    static void EndFrame()
    {
        Scene::End(true);
        OSUseSteppedClock(s_bStepped);
    }
    static inline bool s_bStepped = false;
    // The vertices of a record's primitive, read back in the quad's layout.
    static std::vector<GXVertex> Vertices(const Scene::PrimitiveParameters& record)
    {
        const auto* h = static_cast<const PRIMITIVE_HEADER*>(OSConsoleToHost(record.prim));
        GXVertex v[8];
        u32 n = 0;
        EXPECT_TRUE(GXReadDisplayList(h->Data(), h->DataSize(), h->Format() & 0xFFFF, v, 8, n));
        return std::vector<GXVertex>(v, v + n);
    }

    VrelShape::Shape* m_pShape = nullptr;
    u8* m_pPicture = nullptr;
    QVLT::FRAME m_Frame;
};

TEST_F(MovieRender, TheQuadMapsTheFourCornersToThePictureOnlyAfterTheFirstUpload)
{
    QVLT::VIDEO_DRIVER* driver =
        QVLT::SHADERCORE_VD_create(nullptr, &m_Frame, "MovieGroup", 0, QVLT::VD_ARGB_8888, false);
    ASSERT_NE(driver, nullptr);
    const QVLT::VD_CORNER c1{0, 480}, c2{0, 0}, c3{640, 0}, c4{640, 480};
    const QVLT::VD_CORNER corners[4] = {c1, c2, c3, c4};

    // Drawn but not uploaded yet: nothing to show.
    driver->Draw(&m_Frame);
    EXPECT_TRUE(RenderInFrame(driver, corners).empty());
    EndFrame(); // the upload

    std::vector<const Scene::PrimitiveParameters*> records = RenderInFrame(driver, corners);
    ASSERT_EQ(records.size(), 1u);
    const Scene::PrimitiveParameters& e = *records[0];
    // A screen-space record with the identity position matrix.
    EXPECT_EQ(e.flags, 0x8030u | Scene::kFlag2D);
    EXPECT_EQ(e.matref1, OSHostToConsole(Scene::ident_ref));
    const auto* h = static_cast<const PRIMITIVE_HEADER*>(OSConsoleToHost(e.prim));
    EXPECT_EQ(h->VertexCount(), 4u);
    EXPECT_EQ(h->Format(), 0x0400001Au);

    struct Expected
    {
        QVLT::VD_CORNER at;
        s16 u, v;
    };
    const Expected expected[4] = {{c1, 0, 0}, {c2, 0, 4096}, {c3, 4096, 4096}, {c4, 4096, 0}};
    const std::vector<GXVertex> v = Vertices(e);
    ASSERT_EQ(v.size(), 4u);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(v[i].mPrimitive, GX_QUADS);
        EXPECT_EQ(v[i].mX, expected[i].at.x) << i;
        EXPECT_EQ(v[i].mY, expected[i].at.y) << i;
        EXPECT_FLOAT_EQ(v[i].mZ, 0.1f);
        EXPECT_EQ(v[i].mU, expected[i].u) << i;
        EXPECT_EQ(v[i].mV, expected[i].v) << i;
        EXPECT_EQ(v[i].mColour, 0x808080FFu); // half intensity, opaque
    }
    EndFrame();

    // Every render update draws the last upload again, in its own frame.
    EXPECT_EQ(RenderInFrame(driver, corners).size(), 1u);
    EndFrame();
    QVLT::SysDelete(driver);
}

TEST_F(MovieRender, ADriverWithoutATextureDrawsNothing)
{
    // A picture of size 0 gets no texture and so no material.
    m_pShape->GetTexture()->SetWidth(0);
    QVLT::VIDEO_DRIVER* driver =
        QVLT::SHADERCORE_VD_create(nullptr, &m_Frame, "MovieGroup", 0, QVLT::VD_ARGB_8888, false);
    ASSERT_NE(driver, nullptr);
    driver->Draw(&m_Frame);
    NextFrame();
    const QVLT::VD_CORNER corners[4] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
    EXPECT_TRUE(RenderInFrame(driver, corners).empty());
    EndFrame();
    QVLT::SysDelete(driver);
}

} // namespace

// The state of the material a movie picture is drawn with.
#include <gtest/gtest.h>

#include <cstring>

#include "foundation/memory/GlobalAllocator.h"
#include "movies/GraphObject.h"
#include "movies/MovieMemory.h"
#include "movies/Shape.h"
#include "movies/VideoDriver.h"
#include "platform/vp6/VP6.h"
#include "shadercore/EngineMaterialManager.h"
#include "tests/movies/MovieTestSupport.h"

namespace
{

using MovieTest::TestAlloc;
using MovieTest::TestFree;

TEST(MovieMaterial, ClampsBothDirectionsAndTakesColourOnlyFromTheTexture)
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
    VrelShape::Shape* shape = VrelShape::Shape::Create(p, 0);
    ASSERT_NE(shape, nullptr);
    const u32 bytes = VP6_BlockBytes(32, 16);
    u8* picture = static_cast<u8*>(TestAlloc("picture", bytes, 32, 0, 0));
    ASSERT_NE(picture, nullptr);
    std::memset(picture, 0x40, bytes);
    ASSERT_TRUE(shape->GetTexture()->SetData(picture, bytes));
    // m_Shp is a static member and has to point at the shape before the renderer below is built:
    // the frame passed in carries nothing but its type.
    QVLT::FRAME::m_Shp = shape;
    QVLT::FRAME frame;
    frame.m_FrameType = QVLT::FRAME_VP6;

    {
        // The renderer gets a scope of its own, so that it is gone before the shape and the
        // picture memory it was built over are given back.
        QVLT::SHADERCORE_SINGLEDRAW_YUV_RENDERER renderer(&frame, "MovieGroup", 0, QVLT::VD_ARGB_8888, false);
        const short handle = renderer.GetMaterial();
        const EngineMaterial* m = EngineMaterialManager::GetMaterial(handle);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->rstate.alpha_mode(), u32{BLENDMODE_SRCALPHA});
        EXPECT_EQ(m->rstate.zdepthtest_enable(), 1u);
        EXPECT_EQ(m->rstate.zwrite_enable(), 0u);
        // 0 for stage 0 means clamped in both directions; wrapping would let the opposite edge of
        // the picture bleed in along the quad's border.
        EXPECT_EQ(EngineMaterialManager::GetIsWrapping(handle, 0), 0u);
        EXPECT_EQ(m->texture_list[0].texture_mode(), 1u);
        EXPECT_EQ(m->rstate.tcc(), 0u);
    }

    // The static pointer is cleared first so that nothing finds a destroyed shape through it. The
    // buffer goes last, because SetData handed it to the shape.
    QVLT::FRAME::m_Shp = nullptr;
    VrelShape::ShapeElement::Destroy(shape);
    TestFree(picture);
}

} // namespace

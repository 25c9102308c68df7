// The animated-material module's handlers and the renderer's distance fog.
#include "renderframework/Vraners/VranerModule.h"

#include <gtest/gtest.h>

#include <vector>

#include "effects/Vraners/Vraner.h"
#include "foundation/core/ElfHash.h"
#include "foundation/memory/GlobalAllocator.h"
#include "foundation/memory/TarskSmallAlloc.h"
#include "renderframework/FogMapRender.h"
#include "renderframework/Pruvo/Pruvo.h"
#include "renderframework/Pruvo/PruvoModule.h"
#include "renderframework/Vraners/VranerRender_SC.h"
#include "streaming/PloskAssetManager.h"
#include "streaming/PloskFileIdentifier.h"
#include "tests/effects/Vraners/VranerFixtures.h"
#include "tests/effects/Vraners/VranerImageWriter.h"

namespace
{

// Two images are built in memory and sent through the asset manager, so the handlers are reached
// by file type and not called directly. The results are then read back from the global lists of
// materials and binding groups.
TEST(VranerModule, AnimatedMaterialAndBindingGroupImagesAttachWhileLoaded)
{
    cVranerModule* module = cVranerModule::GetSingleton();
    // The small-block heap comes up before the module and goes down after it at the end of the
    // test. Each start-up step is an ASSERT because the later ones mean nothing once one has
    // failed.
    ASSERT_TRUE(TarskSmallAlloc::Init(&KESTRA::GlobalAllocator::GetSingleton(), 65536, 4096));
    ASSERT_EQ(module->PreInit(&KESTRA::GlobalAllocator::GetSingleton()), eCALL_SUCCESS);
    ASSERT_EQ(module->Init(), eCALL_SUCCESS);
    // The asset types by their hashes.
    EXPECT_EQ(gVranerGpbHandler.mExtHash, 0x00006E72u);
    // The expected values are ELF hashes of the lower-case types, each step being h * 16 +
    // character: "gpr" runs 0x67, 0x6E0, 0x6E72 and "gbs" runs 0x67, 0x6D2, 0x6D93. The
    // identifiers further down spell the types in upper case and still reach these handlers.
    EXPECT_EQ(gVranerGbbHandler.mExtHash, 0x00006D93u);

    VranerWriter::Material water;
    water.name = "fx_water";
    water.passes.resize(1);
    water.passes[0].textures = {"ripple"};
    VranerWriter::Group pond;
    pond.baseTexture = "pond";
    // The state refers to the material by name. That name has to equal water.name, or the pointer
    // checked after loading would have nothing to resolve to.
    pond.bindings = {{0, 0.0f, "STATE", {"fx_water"}}};
    VranerTest::Block gpr(VranerWriter::Write(water));
    VranerTest::Block gbs(VranerWriter::Write(pond));
    cPloskFileIdentifier a;
    // Both identifiers carry the same file name, so the type alone tells the two images apart.
    a.SetFileName("fx_water", "GPR");
    cPloskFileIdentifier b;
    b.SetFileName("fx_water", "GBS");
    ASSERT_TRUE(gPloskAssetManager.AssetLoad(gpr.data(), gpr.size(), &a));
    ASSERT_TRUE(gPloskAssetManager.AssetLoad(gbs.data(), gbs.size(), &b));
    const cVraner* loaded = VRANERS::VranerFind(ELFHASH::BuildHash("fx_water"));
    ASSERT_NE(loaded, nullptr);
    ASSERT_NE(VRANERS::GetpBindGroups(), nullptr);
    // The group's state holds the address of the loaded material itself, the same pointer the
    // lookup by hash returns.
    EXPECT_EQ(VRANERS::GetpBindGroups()->mpBindings[0].mpStates[0].mpVraner, loaded);
    // The material goes first, while the group that points at it is still attached. Its state must
    // be cleared at that moment, otherwise it would keep pointing at an unloaded material.
    gPloskAssetManager.AssetUnLoad(gpr.data(), gpr.size(), &a);
    EXPECT_EQ(VRANERS::GetpVraners(), nullptr);
    EXPECT_EQ(VRANERS::GetpBindGroups()->mpBindings[0].mpStates[0].mpVraner, nullptr);
    gPloskAssetManager.AssetUnLoad(gbs.data(), gbs.size(), &b);
    EXPECT_EQ(VRANERS::GetpBindGroups(), nullptr);

    // quirk: the text forms have no handler: a block written as text goes to
    // the binary loader like any other, which refuses it unchanged.
    std::vector<u8> text = {'p', 'a', 's', 's', ' ', 'w', 'a', 't', 'e', 'r', ' ', '{', ' ', '}', '\n', 0};
    VranerTest::Block block(text);
    // AssetLoad returns true for a refused block too, so its result does not tell whether a
    // material was attached. The material list has to be looked at for that.
    ASSERT_TRUE(gPloskAssetManager.AssetLoad(block.data(), block.size(), &a));
    EXPECT_EQ(VRANERS::GetpVraners(), nullptr);
    EXPECT_EQ(block.bytes(), text);
    gPloskAssetManager.AssetUnLoad(block.data(), block.size(), &a);

    // Without the module the images find no handler.
    ASSERT_EQ(module->PostDeInit(), eCALL_SUCCESS);
    ASSERT_TRUE(gPloskAssetManager.AssetLoad(gpr.data(), gpr.size(), &a));
    EXPECT_EQ(VRANERS::GetpVraners(), nullptr);
    gPloskAssetManager.AssetUnLoad(gpr.data(), gpr.size(), &a);
    // A small-block heap left up would let the next framework start-up in this
    // process start the tree module too, which later tests start themselves.
    TarskSmallAlloc::DeInit();
}

// Starts at a value no distance can have, so a fog hook that was not called leaves -1 behind.
f32 gFoggedAt = -1.0f;
bool gFogOn = true;
// The hooks capture nothing and share their state through the two globals above. The ones a fog
// build has no need of here are empty.
const FogTableHook kTable{[] { gFogOn = true; },
                          [] { gFogOn = false; },
                          [](u32, f32, f32) {},
                          [](u32, f32) {},
                          [](u32, u32) {},
                          [] {},
                          [](f32 z, u32 rgba)
                          {
                              // Keeps the distance for the test to read. Flipping the low byte
                              // makes a call visible in the colour as well: 0x80102030 becomes
                              // 0x801020CF.
                              gFoggedAt = z;
                              return rgba ^ 0xFFu;
                          },
                          [] { return gFogOn; }};

TEST(VranerModule, FogBuildFogsByTheDistanceOfTheReadersMatrix)
{
    ASSERT_TRUE(TarskSmallAlloc::Init(&KESTRA::GlobalAllocator::GetSingleton(), 65536, 4096));
    ASSERT_EQ(cPruvoModule::GetSingleton()->PreInit(&KESTRA::GlobalAllocator::GetSingleton()), eCALL_SUCCESS);
    const cTime t = cTime::FromMs(100);
    cMatrix at;
    // With the camera at the origin the distance is sqrt(3 * 3 + 4 * 4) = 5. Depth along z alone
    // would give 4, so the expected 5 tells the two apart.
    at.BuildTranslation(cVector(3.0f, 0.0f, 4.0f, 1.0f));
    cPruvoWriter* w =
        PRUVO::WriterCreate(nullptr, "fogbuild", "Locator", "cMatrix", t, sizeof(cMatrix), true, false);
    ASSERT_NE(w, nullptr);
    // The matrix is written at the same time t that the renderer is given below, so there is a
    // value to read at that time.
    PRUVO::WriterUpdateForTeleport(w, &at, t);
    cPruvoReader* r = PRUVO::ReaderCreate(nullptr, "fogbuild", "Locator", "cMatrix", t, sizeof(cMatrix));
    ASSERT_NE(r, nullptr);
    cCamera cam;
    cam.mPos.Set(0.0f, 0.0f, 0.0f, 1.0f);
    cVranerRender_SC::SetCamera(cam);
    cVranerRender_SC::SetTime(t);

    u32 rgba = 0x80102030u;
    cFogMapRender::SetFogTable(nullptr);
    EXPECT_FALSE(gVranerRender_SC.FogBuild(r, rgba)); // no fog table
    cFogMapRender::SetFogTable(&kTable);
    EXPECT_FALSE(gVranerRender_SC.FogBuild(nullptr, rgba)); // no reader
    // Checks both refused calls at once: the colour is passed by reference and must come back
    // unchanged when the result is false.
    EXPECT_EQ(rgba, 0x80102030u);
    EXPECT_TRUE(gVranerRender_SC.FogBuild(r, rgba));
    EXPECT_FLOAT_EQ(gFoggedAt, 5.0f);
    EXPECT_EQ(rgba, 0x801020CFu);
    // With the fog switched off the table is not read: no fog, and the colour
    // stays as it was.
    kTable.Disable();
    // Reset so that an unwanted call would show. The colour would show it too, since flipping the
    // low byte a second time would bring back 0x80102030.
    gFoggedAt = -1.0f;
    EXPECT_FALSE(gVranerRender_SC.FogBuild(r, rgba));
    EXPECT_EQ(rgba, 0x801020CFu);
    EXPECT_EQ(gFoggedAt, -1.0f);
    // The switch and the fog table are globals that outlive the test, so both are put back before
    // leaving.
    kTable.Enable();
    cFogMapRender::SetFogTable(nullptr);

    PRUVO::ReaderDestroy(r, t);
    PRUVO::WriterDestroy(w, t);
    cPruvoModule::GetSingleton()->PostDeInit();
    TarskSmallAlloc::DeInit();
}

// The readers an animated material's instance reads through the bridge: its
// UV matrix (the identity until one can be read) and whether it belongs to a
// binding group's instance template.
TEST(VranerModule, BridgeReadersGiveTheUVMatrixAndTellTheInstancesOfAGroup)
{
    ASSERT_TRUE(TarskSmallAlloc::Init(&KESTRA::GlobalAllocator::GetSingleton(), 65536, 4096));
    ASSERT_EQ(cPruvoModule::GetSingleton()->PreInit(&KESTRA::GlobalAllocator::GetSingleton()), eCALL_SUCCESS);
    const cTime t = cTime::FromMs(100);
    cVranerRender_SC::SetTime(t);
    const u32 state = 1;
    // The node names form a path: "fx" is above "fx/water", which is above "fx/water/ripple", and
    // "fx/stone" is a sibling branch. The group's template will sit on "fx/water".
    cPruvoWriter* group = PRUVO::WriterCreate(nullptr, "fx/water", "VRANER_STATE", "U32", t, 4, true, false);
    cPruvoWriter* ripple =
        PRUVO::WriterCreate(nullptr, "fx/water/ripple", "VRANER_STATE", "U32", t, 4, true, false);
    cPruvoWriter* stone = PRUVO::WriterCreate(nullptr, "fx/stone", "VRANER_STATE", "U32", t, 4, true, false);
    cPruvoWriter* fx = PRUVO::WriterCreate(nullptr, "fx", "VRANER_STATE", "U32", t, 4, true, false);
    cPruvoWriter* uv = PRUVO::WriterCreate(nullptr, "fx/water/ripple", "UV_MATRIX", "cMatrix", t,
                                           sizeof(cMatrix), true, false);
    ASSERT_TRUE(group != nullptr && ripple != nullptr && stone != nullptr && fx != nullptr && uv != nullptr);
    // The UV writer is left out because it carries a cMatrix, not a U32, and gets its own update
    // below.
    for (cPruvoWriter* w : {group, ripple, stone, fx})
    {
        PRUVO::WriterUpdateForTeleport(w, &state, t);
    }
    cMatrix scroll;
    scroll.BuildTranslation(cVector(0.25f, 0.5f, 0.0f, 1.0f));
    PRUVO::WriterUpdateForTeleport(uv, &scroll, t);

    cVranerBindGroup water{};
    water.mpPruvoNodeName = VranerTest::Text("fx/water");
    water.mpInstanceTemplate = gVranerRender_SC.InstanceTemplateRegister(&water);
    ASSERT_NE(water.mpInstanceTemplate, nullptr);
    cPruvoReader* inWater = PRUVO::ReaderCreate(nullptr, "fx/water/ripple", "VRANER_STATE", "U32", t, 4);
    cPruvoReader* onStone = PRUVO::ReaderCreate(nullptr, "fx/stone", "VRANER_STATE", "U32", t, 4);
    cPruvoReader* above = PRUVO::ReaderCreate(nullptr, "fx", "VRANER_STATE", "U32", t, 4);
    ASSERT_TRUE(inWater != nullptr && onStone != nullptr && above != nullptr);
    EXPECT_TRUE(gVranerRender_SC.IsInstance(water.mpInstanceTemplate, &water)); // the template's own node
    EXPECT_TRUE(gVranerRender_SC.IsInstance(inWater, &water));                  // below it
    EXPECT_FALSE(gVranerRender_SC.IsInstance(onStone, &water));
    EXPECT_FALSE(gVranerRender_SC.IsInstance(above, &water)); // above the template: not one of its instances
    EXPECT_FALSE(gVranerRender_SC.IsInstance(nullptr, &water));
    cVranerBindGroup noTemplate{};
    // A zeroed group has a null template, so even a reader under "fx/water" is no instance of it.
    EXPECT_FALSE(gVranerRender_SC.IsInstance(inWater, &noTemplate));

    // The UV matrix is found through the node of the state reader passed in, here
    // "fx/water/ripple", where the scroll was written.
    void* rippleUV = gVranerRender_SC.UVMatrixRegister(inWater, &water, nullptr);
    void* stoneUV = gVranerRender_SC.UVMatrixRegister(onStone, &water, nullptr); // nothing written there
    ASSERT_TRUE(rippleUV != nullptr && stoneUV != nullptr);
    EXPECT_EQ(gVranerRender_SC.UVMatrixRegister(nullptr, &water, nullptr), nullptr);
    cMatrix m;
    gVranerRender_SC.GetUVMatrix(rippleUV, m);
    EXPECT_FLOAT_EQ(m.wa.x, 0.25f);
    EXPECT_FLOAT_EQ(m.wa.y, 0.5f);
    for (void* reader : {stoneUV, static_cast<void*>(nullptr)})
    {
        // Filled with 9s first, so that a call which left the matrix untouched would fail the
        // check for 0. A null reader must give the identity just like one with nothing to read.
        m.BuildTranslation(cVector(9.0f, 9.0f, 9.0f, 1.0f));
        gVranerRender_SC.GetUVMatrix(reader, m);
        EXPECT_FLOAT_EQ(m.wa.x, 0.0f);
        EXPECT_FLOAT_EQ(m.xa.x, 1.0f);
    }

    // Taken down in reverse: the UV readers and the template first, then the state readers, the
    // writers, the module and last the heap.
    gVranerRender_SC.UVMatrixUnRegister(rippleUV);
    gVranerRender_SC.UVMatrixUnRegister(stoneUV);
    gVranerRender_SC.InstanceTemplateUnRegister(water.mpInstanceTemplate);
    PRUVO::ReaderDestroy(inWater, t);
    PRUVO::ReaderDestroy(onStone, t);
    PRUVO::ReaderDestroy(above, t);
    for (cPruvoWriter* w : {group, ripple, stone, fx, uv})
    {
        PRUVO::WriterDestroy(w, t);
    }
    cPruvoModule::GetSingleton()->PostDeInit();
    TarskSmallAlloc::DeInit();
}

} // namespace

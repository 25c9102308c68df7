// The animated-material and binding-group images and their text forms.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "effects/Vraners/Vraner.h"
#include "effects/Vraners/VranerImage.h"
#include "foundation/core/ElfHash.h"
#include "tests/effects/Vraners/VranerFixtures.h"
#include "tests/effects/Vraners/VranerImageWriter.h"

namespace
{

using namespace VranerTest;

// A material that uses the optional parts of an image: two textures, a colour wave form, one
// animator with a wave form and one without, and a layer group. The second pass is disabled and
// empty; the damage table below also relies on it following the first.
VranerWriter::Material Water()
{
    VranerWriter::Material m;
    m.name = "water";
    VranerWriter::Pass p;
    p.textures = {"ripple_a", "ripple_b"};
    p.flags = cVranerPass::FLAG_LOOPING;
    p.rgba0 = 0x40102030u;
    // Against rgba0 the lowest byte goes from 0x30 to 0x33, which is the difference of 3 that the
    // image test expects in mRGBAVar.x.
    p.rgba1 = 0xC0112233u;
    p.rgbVrane = cVranerPass::VRANE_WAVE;
    p.waves[cVranerPass::WAVEFORM_RGB] = VranerWriter::WaveForm{7, 0.5f};
    VranerWriter::UV scroll;
    scroll.type = cVranerUV::TYPE_SCROLL;
    scroll.baseU = 0.25f;
    scroll.wave = VranerWriter::WaveForm{};
    p.uvs = {scroll, VranerWriter::UV{}};
    p.layerGroup = "WATER";
    VranerWriter::Pass off;
    off.flags = cVranerPass::FLAG_DISABLED;
    m.passes = {p, off};
    return m;
}

// A group whose second state names the material made by Water, while "calm" is never loaded; one
// state can therefore be linked and the other stays empty.
VranerWriter::Group Pond()
{
    VranerWriter::Group g;
    g.baseTexture = "pond";
    g.node = "fx/pond";
    g.flags = cVranerBindGroup::FLAG_GLOBAL;
    g.bindings = {{cVranerBinding::FLAG_CROSSFADE, 0.5f, "STATE", {"calm", "water"}}};
    return g;
}

// The renderer is a member, so it still exists while TearDown unregisters slots and destroys
// materials through it.
class Images : public ::testing::Test
{
protected:
    void SetUp() override { Start(&renderer); }
    void TearDown() override { Stop(); }
    Renderer renderer;
};

TEST_F(Images, AnImageIsReadOutFixedUpAndAttachedUntilUnloaded)
{
    // The loaded records live inside these blocks, and the blocks are freed at the end of the test
    // body, before TearDown. Both images must be unloaded in the body, or Stop would walk a list
    // that leads into freed memory.
    Block gbs(VranerWriter::Write(Pond()));
    Block gpr(VranerWriter::Write(Water()));
    // The group goes in before its material on purpose: its state has nothing to point at yet, and
    // loading the material later has to fill the link in.
    cVranerBindGroup* g = VRANERS::BindGroupBinLoad(gbs.data(), gbs.size());
    ASSERT_NE(g, nullptr);
    EXPECT_STREQ(g->GetpPruvoNodeName(), "fx/pond");
    EXPECT_EQ(g->mBaseTextureHash, ELFHASH::BuildHash("pond"));
    ASSERT_EQ(g->mBindingCount, 1u);
    EXPECT_STREQ(g->mpBindings[0].GetpPruvoVarName(), "STATE");
    EXPECT_FLOAT_EQ(g->mpBindings[0].mCrossFadeTime, 0.5f);
    // The offsets are console addresses now, into the image.
    u32 name = 0;
    ASSERT_TRUE(Bytes::be32(std::span<const u8>(gbs.data(), gbs.size()),
                            VranerImage::GroupHeader::kPruvoNodeName, name));
    // The header word, read straight from the image bytes as big-endian, equals the member: the
    // offset was replaced in place and not kept in a separate copy.
    EXPECT_EQ(name, g->mpPruvoNodeName);
    EXPECT_EQ(g->mpBindings[0].mpStates[1].mpVraner, nullptr); // not loaded yet

    cVraner* v = VRANERS::VranerBinLoad(gpr.data(), gpr.size());
    ASSERT_NE(v, nullptr);
    // Attaching the material resolves the waiting state of a group that was already loaded.
    EXPECT_EQ(g->mpBindings[0].mpStates[1].mpVraner, v);
    EXPECT_EQ(v->mNameHash, ELFHASH::BuildHash("water"));
    ASSERT_EQ(v->mPassCount, 2u); // a disabled pass stays in an image
    const cVranerPass& p = v->mpPasses[0];
    EXPECT_EQ(p.mTextureCount, 2u);
    EXPECT_STREQ(VranerString(p.mpTextureNames[1]), "ripple_b");
    EXPECT_STREQ(p.mMaterialSettings.GetpLayerGroupName(), "WATER");
    EXPECT_EQ(p.mRGBA1.m_RGBA, 0xC0112233u);
    EXPECT_FLOAT_EQ(p.mRGBAVar.x, 3.0f);
    ASSERT_NE(p.mpWaveForms[cVranerPass::WAVEFORM_RGB], nullptr);
    EXPECT_EQ(p.mpWaveForms[cVranerPass::WAVEFORM_RGB]->mType, 7u);
    ASSERT_EQ(p.mUVCount, 2u);
    EXPECT_EQ(p.mpUVs[0].mType, cVranerUV::TYPE_SCROLL);
    EXPECT_NE(p.mpUVs[0].mpWaveForm, nullptr);
    // The second animator was written without a wave form, and an absent one comes out as null
    // rather than as an address of the image's start.
    EXPECT_EQ(p.mpUVs[1].mpWaveForm, nullptr);
    EXPECT_EQ(renderer.textures, (std::vector<std::string>{"ripple_a", "ripple_b"}));
    // The offsets in this image have already become addresses, so a second fix-up would add a base
    // to them again.
    EXPECT_EQ(VRANERS::VranerBinLoad(gpr.data(), gpr.size()), nullptr); // twice: refused

    VRANERS::VranerBinUnLoad(gpr.data());
    // Unloading the material clears the state that pointed to it, so the group holds no pointer
    // into an image that is no longer attached.
    EXPECT_EQ(g->mpBindings[0].mpStates[1].mpVraner, nullptr);
    EXPECT_EQ(VRANERS::GetpVraners(), nullptr);
    VRANERS::BindGroupBinUnLoad(gbs.data());
    EXPECT_EQ(VRANERS::GetpBindGroups(), nullptr);
    // Unloading does not free the bytes, which belong to the block. Subtracting the block's
    // console address from the name's gives its offset in the image, and the text is still there.
    EXPECT_STREQ(reinterpret_cast<const char*>(gbs.data()) + (name - OSHostToConsole(gbs.data())), "fx/pond");
}

// Damaged images are refused whole and left as they were.
struct Damage
{
    const char* what;
    // Compared word for word with GetLastRefusal, so a case passes when the intended check refuses
    // the image and not when another check happens to come first.
    const char* why; // the refusal
    bool group;
    // Works on the plain bytes before they are copied into console memory, so it may also shorten
    // the image.
    std::function<void(std::vector<u8>&)> apply;
};

// Image words are big-endian whatever the host is, so the table edits them through this pair of
// helpers and not by casting.
void Set32(std::vector<u8>& b, u32 at, u32 v)
{
    Bytes::StoreBE32(b.data() + at, v);
}

u32 Get32(const std::vector<u8>& b, u32 at)
{
    return Bytes::LoadBE32(b.data() + at);
}

// Inherits the started system from Images, so a refusal comes from the image and not from a system
// that is down.
class DamagedImages : public Images, public ::testing::WithParamInterface<Damage>
{
};

TEST_P(DamagedImages, AreRefusedUntouched)
{
    std::vector<u8> bytes = GetParam().group ? VranerWriter::Write(Pond()) : VranerWriter::Write(Water());
    GetParam().apply(bytes);
    Block block(bytes);
    if (GetParam().group)
        EXPECT_EQ(VRANERS::BindGroupBinLoad(block.data(), block.size()), nullptr);
    else
        EXPECT_EQ(VRANERS::VranerBinLoad(block.data(), block.size()), nullptr);
    EXPECT_STREQ(VranerImage::GetLastRefusal(), GetParam().why);
    // Every byte is compared, so the loader has to finish all its checks before it turns the first
    // offset into an address; a refusal halfway through the fix-up would show here.
    EXPECT_EQ(block.bytes(), bytes);
}

namespace H = VranerImage::Header;
namespace P = VranerImage::Pass;
namespace G = VranerImage::GroupHeader;
namespace B = VranerImage::Binding;
// The first pass record directly follows the header in the images the writer makes.
const u32 kPass = H::kSize;

// Offsets in the header count from the start of the image, while those inside a pass, an animator
// or a binding count from that record. The wave-form case uses this: size - kPass - 8 in the first
// pass leads to 8 bytes before the end, where a whole wave form does not fit.
INSTANTIATE_TEST_SUITE_P(
    Table, DamagedImages,
    ::testing::Values(
        Damage{"version", "not an animated material of this version", false,
               [](std::vector<u8>& b) { Set32(b, H::kVersion, 0x00010001u); }},
        Damage{"header cut", "shorter than its header", false, [](std::vector<u8>& b) { b.resize(20); }},
        Damage{"name outside", "name outside the image", false,
               [](std::vector<u8>& b) { Set32(b, H::kName, 0x7FFFFFF0u); }},
        Damage{"name unterminated", "name outside the image", false,
               [](std::vector<u8>& b)
               {
                   // The name starts on the last byte, inside the image, but that byte is no
                   // longer zero, so no terminator follows before the end.
                   Set32(b, H::kName, static_cast<u32>(b.size()) - 1);
                   b.back() = 'x';
               }},
        Damage{"pass count", "passes outside the image", false,
               [](std::vector<u8>& b) { Set32(b, H::kPassCount, 0x01000000u); }},
        Damage{"passes missing", "passes missing", false,
               [](std::vector<u8>& b) { Set32(b, H::kPasses, 0); }},
        Damage{"nine textures", "more than 8 textures in a pass", false,
               [](std::vector<u8>& b) { b[kPass + P::kTextureCount] = 9; }},
        Damage{"texture name", "texture name outside the image", false,
               [](std::vector<u8>& b)
               { Set32(b, kPass + P::kTextureNames + 4, static_cast<u32>(b.size())); }},
        Damage{"wave form", "wave form outside the image", false,
               [](std::vector<u8>& b)
               { Set32(b, kPass + P::kWaveForms + 12, static_cast<u32>(b.size()) - kPass - 8); }},
        Damage{"UV count", "UV animators outside the image", false,
               [](std::vector<u8>& b) { b[kPass + P::kUVCount] = 255; }},
        Damage{"UV wave form", "wave form outside the image", false,
               [](std::vector<u8>& b)
               {
                   // Added in 32 bits to an animator at 256 or beyond, this offset wraps round to
                   // a small one, so a check on the sum alone could take it for a place inside the
                   // image.
                   const u32 uvs = kPass + Get32(b, kPass + P::kUVs);
                   Set32(b, uvs + VranerImage::UV::kWaveForm, 0xFFFFFF00u);
               }},
        // The off pass's one animator is the first pass's second: every
        // offset is inside, but the record is fixed up twice.
        Damage{"animators shared by two passes", "records overlap", false,
               [](std::vector<u8>& b)
               {
                   // The second pass starts P::kSize after the first and its offsets count from
                   // itself, so that size is subtracted to reach the same place; UV::kSize is
                   // added to skip the first animator.
                   b[kPass + P::kSize + P::kUVCount] = 1;
                   Set32(b, kPass + P::kSize + P::kUVs,
                         Get32(b, kPass + P::kUVs) + VranerImage::UV::kSize - P::kSize);
               }},
        Damage{"name inside a pass", "data inside a record", false,
               [](std::vector<u8>& b) { Set32(b, H::kName, kPass + 4); }},
        Damage{"bindings over the header", "records overlap", true,
               [](std::vector<u8>& b) { Set32(b, G::kBindings, 12); }},
        Damage{"group version", "not a binding group of this version", true,
               [](std::vector<u8>& b) { Set32(b, G::kVersion, 0x00010002u); }},
        Damage{"binding count", "bindings outside the image", true,
               [](std::vector<u8>& b) { Set32(b, G::kBindingCount, 0x10000000u); }},
        Damage{"state count", "states outside the image", true,
               [](std::vector<u8>& b) { Set32(b, Get32(b, G::kBindings) + B::kStateCount, 0x20000000u); }},
        Damage{"state name", "state name outside the image", true,
               [](std::vector<u8>& b)
               {
                   const u32 binding = Get32(b, G::kBindings);
                   // A state's offset counts from its binding, and the state's first word is the
                   // offset of its name.
                   Set32(b, binding + Get32(b, binding + B::kStates), 0x00FFFFFFu);
               }}),
    [](const ::testing::TestParamInfo<Damage>& param)
    {
        // GoogleTest accepts letters, digits and underscores in the names of parameterised tests,
        // so "header cut" becomes header_cut. Two cases must not share a name.
        std::string name = param.param.what;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

// Three passes, of which "off" is disabled, so "third" ends up as pass 1. The second animator
// gives its type as a number, and the last wave form has a target that does not exist; the test
// below checks what each of these leaves.
const char kWaterText[] = R"(< VRANER name = "water" >
{
NAME = water
< VRANER_PASS name = "first" >
{
TEXTURECOUNT = 1
TEXTURE0 = ripple
BLENDMODE = SRCALPHA_ADD
RGBA0 = 16, 32, 48, 64
FLAG_LOOPING = 1
< VRANER_UV name = "scroll" >
{
TYPE = SCROLL
BASEU = 0.5
< WAVEFORM name = "UV" >
{
TYPE = SAW
AMP = 2
}
}
< VRANER_UV name = "numbered" >
{
TYPE = 3
}
< WAVEFORM name = "RGB" >
{
FREQ = 4
}
}
< VRANER_PASS name = "off" >
{
FLAG_DISABLED = 1
}
< VRANER_PASS name = "third" >
{
DURATION = 7
TEXTURECOUNT = 20
< WAVEFORM name = "COLOUR" >
{
DURATION = 9
}
LOOPTIME = 3
}
}
)";

TEST_F(Images, TheTextFormBuildsTheMaterialWithoutItsDisabledPasses)
{
    // Passed by reference and moved on by the loader to where reading stopped. The length leaves
    // out the literal's terminating zero, so the final position equals it.
    u32 position = 0;
    cVraner* v = VRANERS::VranerTextLoad(kWaterText, sizeof(kWaterText) - 1, position);
    ASSERT_NE(v, nullptr);
    // The text form stores the name as WATER, yet the hash of the lower-case name finds it, so
    // lookups do not depend on case.
    EXPECT_EQ(VRANERS::VranerFind(ELFHASH::BuildHash("water")), v);
    EXPECT_STREQ(VranerString(v->mpName), "WATER");
    ASSERT_EQ(v->mPassCount, 2u);
    const cVranerPass& p = v->mpPasses[0];
    EXPECT_STREQ(VranerString(p.mpTextureNames[0]), "RIPPLE");
    EXPECT_EQ(p.mMaterialSettings.mBlendMode, 6u);
    // The values 16, 32, 48, 64 are 0x10, 0x20, 0x30, 0x40 with the first in the lowest byte; the
    // vector form below keeps the same order, so y is 32.
    EXPECT_EQ(p.mRGBA0.m_RGBA, 0x40302010u);
    EXPECT_FLOAT_EQ(p.mRGBAVec0.y, 32.0f);
    EXPECT_EQ(p.mFlags, cVranerPass::FLAG_LOOPING);
    ASSERT_EQ(p.mUVCount, 2u);
    EXPECT_EQ(p.mpUVs[0].mType, cVranerUV::TYPE_SCROLL);
    EXPECT_FLOAT_EQ(p.mpUVs[0].mBaseU, 0.5f);
    ASSERT_NE(p.mpUVs[0].mpWaveForm, nullptr);
    EXPECT_EQ(p.mpUVs[0].mpWaveForm->mType, 4u); // SAW
    EXPECT_FLOAT_EQ(p.mpUVs[0].mpWaveForm->mAmp, 2.0f);
    EXPECT_EQ(p.mpUVs[1].mType, 0u); // a number is not one of the row's keys
    ASSERT_NE(p.mpWaveForms[cVranerPass::WAVEFORM_RGB], nullptr);
    EXPECT_FLOAT_EQ(p.mpWaveForms[cVranerPass::WAVEFORM_RGB]->mFreq, 4.0f);
    // A wave form of no target is no chunk: its brace closed the pass.
    EXPECT_FLOAT_EQ(v->mpPasses[1].mDuration, 9.0f);
    // DURATION = 9 stood before that brace and replaced the pass's 7, while LOOPTIME = 3 came
    // after it and no longer reached the pass.
    EXPECT_FLOAT_EQ(v->mpPasses[1].mLoopTime, 0.0f);
    EXPECT_EQ(v->mpPasses[1].mTextureCount, 8u); // what the texture arrays hold
    EXPECT_EQ(position, sizeof(kWaterText) - 1);
    VRANERS::VranerUnLoad(v);
    EXPECT_EQ(VRANERS::GetpVraners(), nullptr);
}

TEST_F(Images, TheTextFormKeepsTheLastOfSeveralChunksAndNeedsAHeader)
{
    const std::string two = "< VRANER name = \"a\" >\n{\nNAME = first\n}\n"
                            "< VRANER name = \"b\" >\n{\nNAME = second\n}\n";
    u32 position = 0;
    cVraner* v = VRANERS::VranerTextLoad(two.c_str(), static_cast<u32>(two.size()), position);
    ASSERT_NE(v, nullptr);
    EXPECT_STREQ(VranerString(v->mpName), "SECOND");
    EXPECT_EQ(v->mpNext, nullptr); // the first was not attached
    u32 none = 0;
    // Members without a chunk header make nothing, and neither does an empty text.
    EXPECT_EQ(VRANERS::VranerTextLoad("NAME = x\n", 9, none), nullptr);
    EXPECT_EQ(VRANERS::BindGroupTextLoad("", 0), nullptr);
}

// A text cut inside a pass (or inside one of its chunks) never closes the
// pass: it still keeps no more textures than its arrays hold, or registering
// its materials would write past them.
TEST_F(Images, ATextCutInsideAPassKeepsItsTexturesToWhatTheArraysHold)
{
    const std::string pass =
        "< VRANER name = \"cut\" >\n{\n< VRANER_PASS name = \"p\" >\n{\nTEXTURECOUNT = 32\n";
    // The text ends in the pass itself, in an animator and in a wave form, so each level of
    // nesting is cut once.
    for (const std::string& text : {pass, pass + "< VRANER_UV name = \"uv\" >\n{\nTYPE = SCROLL\n",
                                    pass + "< WAVEFORM name = \"RGB\" >\n{\nFREQ = 4\n"})
    {
        u32 position = 0;
        cVraner* v = VRANERS::VranerTextLoad(text.c_str(), static_cast<u32>(text.size()), position);
        ASSERT_NE(v, nullptr) << text;
        ASSERT_EQ(v->mPassCount, 1u) << text;
        EXPECT_EQ(v->mpPasses[0].mTextureCount, cVranerPass::kMaxTextures) << text;
        EXPECT_EQ(v->GetTextureCount(), cVranerPass::kMaxTextures) << text;
        // The renderer's list keeps growing over the loop, so each round counts from its own
        // starting size.
        const std::size_t before = renderer.materials.size();
        u32* handles = VRANERS::VranerMaterialsLoad(v, "WORLD", 0, 0, 0, 0, 0.0f);
        ASSERT_NE(handles, nullptr) << text;
        EXPECT_EQ(renderer.materials.size() - before, cVranerPass::kMaxTextures) << text;
        // The handle array is given back while the material still exists, since the call takes
        // both; the material is unloaded after it.
        VRANERS::VranerMaterialsUnLoad(v, handles);
        VRANERS::VranerUnLoad(v);
        EXPECT_EQ(VRANERS::GetpVraners(), nullptr) << text;
    }
}

// The binding has two states in order, "calm" for 0 and "water" for 1; the names in the chunk
// headers are not what the states are linked by.
const char kPondText[] = R"(< VRANER_BINDGROUP name = "pond" >
{
BASE_TEXTURE = pond
PRUVO_NODE = fx/pond
FLAG_BASEMATERIAL = 1
< VRANER_BINDING name = "b" >
{
PRUVO_VAR = state
FLAG_CROSSFADE = 1
CROSSFADETIME = 0.5
< VRANER_STATE name = "0" >
{
VRANER = calm
}
< VRANER_STATE name = "1" >
{
VRANER = water
}
}
}
)";

TEST_F(Images, TheTextFormOfAGroupResolvesItsStatesAndMakesInstances)
{
    // The material and the texture slot exist before the group is loaded, the reverse of the image
    // test, so loading the group has to link its state and make the instance for a slot already in
    // use.
    u32 position = 0;
    cVraner* v = VRANERS::VranerTextLoad(kWaterText, sizeof(kWaterText) - 1, position);
    // Registered as "Pond" while the group says pond: the two have to match without regard to case
    // for the slot to get its instance.
    const u16 slot = Register("Pond");
    cVranerBindGroup* g = VRANERS::BindGroupTextLoad(kPondText, sizeof(kPondText) - 1);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->mFlags, cVranerBindGroup::FLAG_BASEMATERIAL);
    EXPECT_EQ(g->mBaseTextureHash, ELFHASH::BuildHash("pond"));
    ASSERT_EQ(g->mBindingCount, 1u);
    const cVranerBinding& b = g->mpBindings[0];
    EXPECT_EQ(b.mFlags, cVranerBinding::FLAG_CROSSFADE);
    EXPECT_EQ(b.mPruvoVarHash, ELFHASH::BuildHash("state"));
    ASSERT_EQ(b.mStateCount, 2u);
    EXPECT_EQ(b.mpStates[0].mpVraner, nullptr);
    EXPECT_EQ(b.mpStates[1].mpVraner, v);
    ASSERT_NE(VRANERS::GetpMaterial(slot)->mpVranerInstance, nullptr);
    // Control 0 belongs to the one binding and entry 1 to its "water" state, whose materials were
    // loaded along with the instance.
    EXPECT_NE(VRANERS::GetpMaterial(slot)->mpVranerInstance->mpControls[0].mppMaterialHandles[1], nullptr);
    VRANERS::BindGroupUnLoad(g);
    // The instance goes with its group, but the slot stays registered; Stop gives it back and
    // destroys the material, which is still attached.
    EXPECT_EQ(VRANERS::GetpMaterial(slot)->mpVranerInstance, nullptr);
}

} // namespace

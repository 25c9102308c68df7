/*
 * Builds effect images, runs Relocate over them in the console window and reads the resulting
 * words back. FullImage writes an image with every element kind and keeps the offsets of its
 * records; one test expects each checked offset to have become the window address of its target,
 * another damages a fresh FullImage in one way per case and expects a given refusal. Link stores
 * its target as a distance from a base, which is the record holding the link unless a fourth
 * argument names another. The writer keeps its own copy of the bytes, so the window can be
 * compared with it afterwards.
 */
#include <gtest/gtest.h>

#include <functional>

#include "effects/TarskEffectImage.h"
#include "tests/effects/TarskImageWriter.h"

namespace
{

using namespace TarskImage;
using TarskTest::ConsoleWindow;
using TarskTest::ImageWriter;

// One effect of every element kind, with the shapes the loader has to get
// right: children, behaviour lists relative to their descriptor, a force
// array, a back-reference to the header.
struct FullImage
{
    ImageWriter w;
    // These members are offsets from the start of the image, not addresses; At turns one into the
    // address expected after loading.
    u32 particles, parent, childA, childB, behaviour, material, name;
    u32 postPro, ppDescriptor, ppBehaviours[3];
    u32 geom, geomDescriptor, geomBehaviours[2];
    u32 forces, forceArray;
    u32 lights, lightDescriptor, lightBehaviour, lightTempNext;

    FullImage()
    {
        particles = w.Add(ParticleEffect::kSize);
        parent = w.Add(ParticleDescriptor::kSize);
        childA = w.Add(ParticleDescriptor::kSize);
        childB = w.Add(ParticleDescriptor::kSize);
        behaviour = w.Add(ParticleBehaviour::kSize);
        // Kept local because the tests only ask that the link to it is no longer zero.
        const u32 wave = w.Add(WaveForm::kSize);
        material = w.Add(Material::kSize);
        name = w.String("spark");
        w.Link(0, Header::kParticles, particles);
        w.Link(particles, ParticleEffect::kDescriptors, parent);
        // The parent links only to childA, and childB hangs on childA's next link; both must still
        // come out with this descriptor as their parent.
        w.Link(parent, ParticleDescriptor::kChild, childA);
        w.Link(childA, ParticleDescriptor::kNext, childB);
        w.Link(childA, ParticleDescriptor::kParent, childB); // wrong on purpose
        w.Link(parent, ParticleDescriptor::kBehaviours, behaviour);
        w.Link(parent, ParticleDescriptor::kMaterial, material);
        w.Link(parent, ParticleDescriptor::kName, name);
        // Links are four bytes wide, so byte 8 is the third wave form; the two before it are left
        // unset.
        w.Link(behaviour, ParticleBehaviour::kWaveForms + 8, wave);
        // One string serves as both descriptor name and material string. Sharing a string is
        // accepted, whereas a descriptor or behaviour reached twice is refused.
        w.Link(material, Material::kStrings[0], name);

        postPro = w.Add(PostProEffect::kSize);
        ppDescriptor = w.Add(PostProDescriptor::kSize);
        // The first word of a behaviour is the offset of the next one, which is all these tests
        // use of the eight bytes.
        for (u32& b : ppBehaviours)
            b = w.Add(8);
        w.Link(0, Header::kPostPro, postPro);
        w.Link(postPro, PostProEffect::kDescriptors, ppDescriptor);
        w.Link(ppDescriptor, PostProDescriptor::kBehaviours, ppBehaviours[0]);
        // The base is the descriptor, so what is stored is the distance from there to the second
        // behaviour, not from the first behaviour.
        w.Link(ppBehaviours[0], 0, ppBehaviours[1], ppDescriptor);
        w.Link(ppBehaviours[1], 0, ppBehaviours[2], ppDescriptor);
        w.Link(ppDescriptor, PostProDescriptor::kPluginName, w.String("Bloom"));
        // Target 0 is the header, which lies before the record, so the stored offset is negative:
        // from a descriptor at 0x200 it would be 0xFFFFFE00.
        w.Link(ppDescriptor, PostProDescriptor::kDef, 0);

        geom = w.Add(GeomEffect::kSize);
        geomDescriptor = w.Add(GeomDescriptor::kSize);
        for (u32& b : geomBehaviours)
            b = w.Add(8);
        w.Link(0, Header::kGeom, geom);
        w.Link(geom, GeomEffect::kDescriptors, geomDescriptor);
        w.Link(geomDescriptor, GeomDescriptor::kBehaviours, geomBehaviours[0]);
        w.Link(geomBehaviours[0], 0, geomBehaviours[1], geomDescriptor);

        forces = w.Add(ForceEffect::kSize);
        forceArray = w.Add(3 * Force::kSize);
        w.Link(0, Header::kForces, forces);
        // The forces lie in one array without next links, so the count has to agree with the three
        // records added above.
        w.Word(forces + ForceEffect::kCount, 3);
        w.Link(forces, ForceEffect::kForces, forceArray);
        w.Link(forces, ForceEffect::kDef, 0);

        lights = w.Add(LightEffect::kSize);
        lightDescriptor = w.Add(LightDescriptor::kSize);
        lightBehaviour = w.Add(LightBehaviour::kSize);
        lightTempNext = w.Add(LightBehaviour::kSize);
        w.Link(0, Header::kLights, lights);
        w.Link(lights, LightEffect::kDescriptors, lightDescriptor);
        w.Link(lightDescriptor, LightDescriptor::kDef, 0); // negative
        w.Link(lightDescriptor, LightDescriptor::kBehaviours, lightBehaviour);
        // The temporary behaviour held in the descriptor: its next counts
        // from the temporary behaviour itself.
        w.Link(lightDescriptor + LightDescriptor::kBehaviourTemp, LightBehaviour::kNext, lightTempNext);
        w.Word(0, kVersion);
    }
};

// Holds for images placed at the start of the window, as Place does here.
u32 At(u32 offset)
{
    return ConsoleWindow::Address(offset);
}
u32 Word(u32 offset)
{
    return ConsoleWindow::WordAt(offset);
}

TEST(TarskEffectImage, AHeaderWithoutElementsLoadsAndItsRunTimeFieldsAreCleared)
{
    ImageWriter w;
    // A leftover value in a field that belongs to the run time; the loader must clear it and not
    // take it for an offset.
    w.Word(Header::kBindings, 0x1234);
    ConsoleWindow window;
    ASSERT_EQ(Relocate(window.Place(w.Data())), eStatus::OK);
    // A zero offset means there is no element. It has to stay zero and not turn into the address
    // of the image's start.
    for (u32 field : {Header::kParticles, Header::kPostPro, Header::kGeom, Header::kForces, Header::kLights,
                      Header::kBindings, Header::kNext})
        EXPECT_EQ(Word(field), 0u) << field;
    EXPECT_EQ(Word(0), kVersion);
}

TEST(TarskEffectImage, EveryOffsetBecomesTheAddressOfItsTarget)
{
    FullImage f;
    ConsoleWindow window;
    ASSERT_EQ(Relocate(window.Place(f.w.Data())), eStatus::OK);

    EXPECT_EQ(Word(Header::kParticles), At(f.particles));
    // The image links only kBehaviours, the head of the list; this separate field is filled in by
    // the loader.
    EXPECT_EQ(Word(f.parent + ParticleDescriptor::kBehaviour), At(f.behaviour)) << "current := first";
    EXPECT_EQ(Word(f.parent + ParticleDescriptor::kName), At(f.name));
    EXPECT_EQ(Word(f.material + Material::kStrings[0]), At(f.name));
    EXPECT_EQ(Word(f.childA + ParticleDescriptor::kNext), At(f.childB));
    EXPECT_EQ(Word(f.childA + ParticleDescriptor::kParent), At(f.parent)) << "whatever the file held";
    EXPECT_EQ(Word(f.childB + ParticleDescriptor::kParent), At(f.parent));
    EXPECT_NE(Word(f.behaviour + ParticleBehaviour::kWaveForms + 8), 0u);

    // Post-process: no plugin is registered, so only the head is converted.
    EXPECT_EQ(Word(f.ppDescriptor + PostProDescriptor::kBehaviour), At(f.ppBehaviours[0]));
    EXPECT_EQ(Word(f.ppDescriptor + PostProDescriptor::kPlugin), 0u);
    EXPECT_EQ(Word(f.ppDescriptor + PostProDescriptor::kDef), At(0));
    EXPECT_EQ(Word(f.ppBehaviours[0]), f.ppBehaviours[1] - f.ppDescriptor) << "left as stored";

    // Geometry: behaviour next offsets count from the descriptor.
    EXPECT_EQ(Word(f.geomDescriptor + GeomDescriptor::kBehaviour), At(f.geomBehaviours[0]));
    EXPECT_EQ(Word(f.geomBehaviours[0]), At(f.geomBehaviours[1]));
    // The last next offset is zero and ends the list; adding the descriptor's address to it would
    // make a false link.
    EXPECT_EQ(Word(f.geomBehaviours[1]), 0u);

    EXPECT_EQ(Word(f.forces + ForceEffect::kForces), At(f.forceArray));
    EXPECT_EQ(Word(f.forces + ForceEffect::kDef), At(0));

    EXPECT_EQ(Word(f.lightDescriptor + LightDescriptor::kDef), At(0)) << "a negative offset";
    EXPECT_EQ(Word(f.lightDescriptor + LightDescriptor::kBehaviour), At(f.lightBehaviour));
    EXPECT_EQ(Word(f.lightDescriptor + LightDescriptor::kBehaviourTemp + LightBehaviour::kNext),
              At(f.lightTempNext));
}

// Every damaged image is refused with its reason and left byte for byte as it
// was.
TEST(TarskEffectImage, DamagedImagesAreRefusedUntouched)
{
    struct Case
    {
        const char* name;
        // Gets an image nobody else uses, so one case's damage cannot reach another.
        std::function<void(FullImage&)> damage;
        eStatus expected;
    };
    // The versions tried lie one below and one above 0x00010010, so only an exact match passes.
    // Offsets are signed: 0xFFFFFFF0 is -16 and leads before the image, while 0x7FFFFFF0 leads far
    // past its end.
    const Case cases[] = {
        {"older version", [](FullImage& f) { f.w.Word(0, 0x0001000F); }, eStatus::BAD_VERSION},
        {"newer version", [](FullImage& f) { f.w.Word(0, 0x00010011); }, eStatus::BAD_VERSION},
        {"element past the end", [](FullImage& f) { f.w.Word(Header::kGeom, 0x7FFFFFF0); },
         eStatus::BAD_OFFSET},
        {"element before the start", [](FullImage& f) { f.w.Word(Header::kLights, 0xFFFFFFF0); },
         eStatus::BAD_OFFSET},
        {"misaligned descriptor", [](FullImage& f) { f.w.Link(f.particles, 4, f.parent + 2); },
         eStatus::BAD_OFFSET},
        // Inside the image and in the middle of zeros: only its alignment is wrong.
        {"misaligned force array",
         [](FullImage& f) { f.w.Link(f.forces, ForceEffect::kForces, f.forceArray + 2); },
         eStatus::BAD_OFFSET},
        {"record cut by the end",
         [](FullImage& f)
         { f.w.Link(f.lights, LightEffect::kDescriptors, static_cast<u32>(f.w.Data().size()) - 16); },
         eStatus::BAD_OFFSET},
        {"descriptor list loops",
         [](FullImage& f) { f.w.Link(f.childB, ParticleDescriptor::kNext, f.childA); },
         eStatus::REACHED_TWICE},
        {"descriptor is its own child",
         [](FullImage& f) { f.w.Link(f.childB, ParticleDescriptor::kChild, f.parent); },
         eStatus::REACHED_TWICE},
        {"geometry behaviours loop",
         [](FullImage& f) { f.w.Link(f.geomBehaviours[1], 0, f.geomBehaviours[0], f.geomDescriptor); },
         eStatus::REACHED_TWICE},
        {"unterminated string",
         [](FullImage& f)
         {
             // The byte is added first, so that size minus one is its own offset: a string
             // starting on the last byte with no room for a terminating zero.
             f.w.Data().push_back('x');
             f.w.Link(f.parent, ParticleDescriptor::kName, static_cast<u32>(f.w.Data().size()) - 1);
         },
         eStatus::BAD_OFFSET},
        {"forces beyond the image",
         [](FullImage& f) { f.w.Word(f.forces + ForceEffect::kCount, 0x10000000); },
         eStatus::TOO_MANY_FORCES},
        {"forces cut by the end", [](FullImage& f) { f.w.Word(f.forces + ForceEffect::kCount, 100); },
         eStatus::BAD_OFFSET},
        // The version word read as a behaviour's next offset leads in range
        // only in an image longer than the descriptor's offset + 0x10010.
        {"behaviour on the version word",
         [](FullImage& f)
         {
             // Makes the header the first behaviour, so its version word is read as the next
             // offset, counted from the descriptor.
             f.w.Link(f.geomDescriptor, GeomDescriptor::kBehaviours, 0);
             // Zeros reach 16 bytes past that target. The offset is then in range, and the refusal
             // has to come from reaching a place twice.
             f.w.Data().resize(f.geomDescriptor + kVersion + 16, 0);
         },
         eStatus::REACHED_TWICE},
    };
    for (const Case& c : cases)
    {
        FullImage f;
        c.damage(f);
        ConsoleWindow window;
        const Bytes::ConsoleImage image = window.Place(f.w.Data());
        EXPECT_EQ(Relocate(image), c.expected) << c.name;
        // The writer's bytes already include the damage, so any difference was made by Relocate.
        // Damage found late must not leave earlier links converted.
        EXPECT_EQ(std::memcmp(image.bytes().data(), f.w.Data().data(), f.w.Data().size()), 0) << c.name;
    }
    ImageWriter shortImage;
    // The version and the seven header fields checked in the first test need at least 32 bytes, so
    // 20 cut the header short while leaving the version word whole.
    shortImage.Data().resize(20);
    ConsoleWindow window;
    EXPECT_EQ(Relocate(window.Place(shortImage.Data())), eStatus::TRUNCATED);
    EXPECT_EQ(Relocate(Bytes::ConsoleImage()), eStatus::NO_IMAGE);
}

} // namespace

// Bytes become a movie image and its constant file (a 16-bit big-endian image
// length, the image, then the constant file), each copied to console memory.
// The validator must refuse or accept without reading outside either file; an
// accepted pair is loaded through a target (resolved, linked, attached to a
// level with frame 0 applied) and shut down, and must then validate again,
// byte for byte the input unless an id named an empty (imported) slot, which
// link leaves null. An empty corpus folder is seeded with assembled movies.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/core/ByteReader.h"
#include "fuzz/FuzzCorpus.h"
#include "platform/os/OSMemory.h"
#include "tests/uiruntime/MovieFixtures.h"
#include "tests/uiruntime/RecordingHost.h"
#include "tools/writers/KyvMovieAssembler.h"
#include "uiruntime/KyvActionInterpreter.h"
#include "uiruntime/KyvValue/KyvValue.h"
#include "uiruntime/Movie/KyvCharacterAnimation.h"
#include "uiruntime/Movie/KyvMovieLayout.h"
#include "uiruntime/Movie/KyvMovieValidator.h"
#include "uiruntime/Movie/KyvTarget.h"

namespace
{

void WriteSeed(const std::filesystem::path& dir, int n, const KyvAsm::Movie& m)
{
    std::vector<u8> image, consts;
    if (!KyvAsm::WriteMovie(m, image, consts) || image.size() > 0xFFFF)
        return;
    std::ofstream out(dir / ("seed" + std::to_string(n)), std::ios::binary);
    const u8 len[2] = {static_cast<u8>(image.size() >> 8), static_cast<u8>(image.size())};
    out.write(reinterpret_cast<const char*>(len), 2);
    out.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    out.write(reinterpret_cast<const char*>(consts.data()), static_cast<std::streamsize>(consts.size()));
}

void Seed(const std::filesystem::path& dir)
{
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec) || !std::filesystem::is_empty(dir, ec))
        return;
    WriteSeed(dir, 0, MovieFixtures::EveryKindMovie());
    WriteSeed(dir, 1, KyvAsm::NewMovie());
    KyvAsm::Movie sprites = KyvAsm::NewMovie(4);
    for (u32 id = 1; id < 4; ++id)
    {
        sprites.characters[id].kind = KyvLayout::kSprite;
        sprites.exports.push_back({"__Packages.a.C" + std::to_string(id), id});
        sprites.characters[0].frames.resize(1);
        sprites.characters[0].frames[0].push_back(KyvAsm::Control::InitAction(id, "Push \"x\" 1 2.5\nEnd\n"));
    }
    WriteSeed(dir, 2, sprites);
}

bool HasEmptySlot(const KyvCharacterAnimation& anim)
{
    for (u32 k = 0; k < anim.CharacterCount(); ++k)
        if (anim.CharacterAt(k) == 0)
            return true;
    return false;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    if (!StartRuntime())
        std::abort();
    // A movie's scripts run to the same abort at a budget small enough that a
    // looping init action costs milliseconds, not the seconds the full budget
    // takes with the sanitizers.
    gKyvActionInterpreter.mnStepBudget = 20000;
    gKyvActionInterpreter.mnHostCallBudget = 20000;
    if (const char* folder = FuzzCorpusFolder(*argc, *argv))
        Seed(folder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const std::size_t n = std::min<std::size_t>((std::size_t{data[0]} << 8) | data[1], size - 2);
    const std::vector<u8> image(data + 2, data + 2 + n), consts(data + 2 + n, data + size);
    MovieFixtures::ConsoleBuffer img(image), cf(consts);
    if (!img.data() || !cf.data())
        return 0;
    const KyvMovieCheck check = KyvValidateMovie(img.span(), {cf.data(), cf.size()});
    if (!check.ok())
    {
        if (img.bytes() != image || cf.bytes() != consts)
            std::abort(); // the validator wrote
        return 0;
    }
    // Through a target: requested for level 0, completed, linked and attached
    // (frame 0 applied), then shut down, which unresolves the image.
    RecordingHost::Get().calls.clear();
    bool emptySlot = false;
    {
        KyvTarget target;
        KyvLoadAnimation(&target, "fuzz", "_level0");
        target.GetLinker()->Update();
        KyvFilePtr file = target.GetLoader()->findFile("fuzz");
        if (!file || !target.GetLoader()->CompleteLoad(file, img.data(), static_cast<u32>(img.size()),
                                                       cf.data(), static_cast<u32>(cf.size()), 1))
            std::abort(); // validated, so it must be accepted
        target.GetLinker()->Update();
        const KyvStreamImage si{file->Data(), OSHostToConsole(file->mKyvData), {}};
        emptySlot = HasEmptySlot(KyvCharacterAnimation(si, file->GetMainCharacter()));
        file = KyvFilePtr();
        target.Shutdown();
    }
    KyvReleaseDeferredValues();
    const std::vector<u8> back = img.bytes();
    if (const KyvMovieCheck again = KyvValidateMovie(back, consts); !again.ok())
    {
        std::fprintf(stderr, "refused after the round trip: %s at %u\n", KyvMovieStatusText(again.status),
                     again.offset);
        std::abort();
    }
    if (back != image && !emptySlot)
        std::abort();
    return 0;
}

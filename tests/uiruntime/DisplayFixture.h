// Movies with a display tree on the default target, drawn to the recording
// host's draw log: shapes draw their character id as the unit.
#pragma once

#include <string>
#include <vector>

#include "tests/uiruntime/RuntimeFixture.h"
#include "tests/uiruntime/ScriptHarness.h"
#include "uiruntime/Display/KyvCharacterInst.h"
#include "uiruntime/Display/KyvDisplayList.h"
#include "uiruntime/KyvValue/HULVA_PoolManager.h"
#include "uiruntime/Movie/KyvCIH.h"
#include "uiruntime/Render/KyvRenderItem.h"

class DisplayFixture : public RuntimeFixture
{
protected:
    using Lines = std::vector<std::string>;

    void SetUp() override
    {
        RuntimeFixture::SetUp();
        nMovieVersion = 0;
        KyvUpdate(0, KyvAnimLevel_ALL); // the built-in movie attaches first
        ScriptHarness::Lines();
    }
    void TearDown() override
    {
        KyvShutdown(1);
        harness.disc.files.clear();
        nMovieVersion = 0;
        RuntimeFixture::TearDown();
    }

    // A movie of n characters (the main one at 0) whose frame 0 holds the
    // controls.
    static KyvAsm::Movie Movie(u32 n, const KyvAsm::Frame& frame0)
    {
        KyvAsm::Movie m = KyvAsm::NewMovie(n);
        m.characters[0].frames = {frame0};
        return m;
    }
    static KyvAsm::Control Place(u32 depth, s32 id, const char* name = "")
    {
        KyvAsm::Control c = KyvAsm::Control::Place(depth, id);
        if (*name)
        {
            c.text = name;
            c.flags |= 32;
        }
        return c;
    }
    static KyvAsm::Control At(KyvAsm::Control c, float tx, float ty)
    {
        c.hasMatrix = true;
        c.matrix[4] = tx;
        c.matrix[5] = ty;
        return c;
    }

    // Loads a movie on a level; its frame 0 is applied.
    KyvCIH* Load(const KyvAsm::Movie& m, long level = 0)
    {
        std::string error;
        EXPECT_TRUE(harness.Load("m" + std::to_string(n++), m, level, &error)) << error;
        ScriptHarness::Lines();
        return ScriptHarness::Clip(level);
    }
    // The draw log of one render of the given levels.
    static Lines Render(KyvAnimLevelE levels = KyvAnimLevel_ALL)
    {
        RecordingHost::Get().draws.clear();
        KyvRender(0, levels);
        Lines out = RecordingHost::Get().draws;
        RecordingHost::Get().draws.clear();
        return out;
    }
    // The draw lines alone ("draw unit=..."), shortened to their unit and
    // mask fields when brief.
    static Lines Draws(const Lines& log, bool brief = true)
    {
        Lines out;
        for (const std::string& l : log)
        {
            if (l.rfind("draw ", 0) != 0)
                continue;
            out.push_back(brief ? l.substr(0, l.find(" mul=")) : l);
        }
        return out;
    }
    static KyvCIH* Child(KyvCIH* parent, const char* name)
    {
        const JxStringC key(name);
        KyvValue* v = parent->Lookup(&key);
        return v && v->GetKind() == KyvVFT_CharacterInstHandle ? static_cast<KyvCIH*>(v) : nullptr;
    }
    static KyvRenderItem* Item(KyvCIH* clip) { return clip->GetCharacterInst()->GetRenderItem(); }
    // Blocks taken from both runtime pools so far.
    static u32 PoolBlocks()
    {
        return gpNonGCPoolManager->mnAllocationCalls + gpGCPoolManager->mnAllocationCalls;
    }

    ScriptHarness harness;
    int n = 0;
};

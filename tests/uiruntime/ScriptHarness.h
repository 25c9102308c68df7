// Runs assembled movies headless on the default target: a movie loads into a
// level (its frame 0 script runs in the update that attaches it), later frames
// run one frame step each, and trace lines are read back from the recording
// host without their "KyvTrace: " prefix and newline.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tests/uiruntime/MovieFixtures.h"
#include "uiruntime/Display/KyvCharacterInst.h"
#include "uiruntime/KyvActionInterpreter.h"
#include "uiruntime/KyvRuntime.h"
#include "uiruntime/Movie/KyvCIH.h"
#include "uiruntime/Movie/KyvLoader.h"
#include "uiruntime/Movie/KyvMovieFrames.h"
#include "uiruntime/Movie/KyvTarget.h"

class ScriptHarness
{
public:
    // A movie whose frames run the given scripts, in order. A movie of more
    // than one frame is stopped on its first (a Stop script before frame 0's):
    // tests run its later frames with Step; bPlays leaves it playing.
    static KyvAsm::Movie FramesMovie(const std::vector<std::string>& frames, char version = '7',
                                     bool bPlays = false)
    {
        KyvAsm::Movie m = KyvAsm::NewMovie(1);
        m.version = version;
        for (const std::string& s : frames)
            m.characters[0].frames.push_back({KyvAsm::Control::DoAction(s)});
        if (frames.size() > 1 && !bPlays)
            m.characters[0].frames[0].insert(m.characters[0].frames[0].begin(),
                                             KyvAsm::Control::DoAction("Stop\nEnd\n"));
        return m;
    }

    // Loads the movie into level (frame 0 runs); false when it does not attach.
    bool Load(const std::string& name, const KyvAsm::Movie& m, long level = 0, std::string* error = nullptr)
    {
        return disc.Add(name, m, error) && Attach(name, level);
    }
    // The same for a movie already written.
    bool LoadImage(const std::string& name, std::vector<u8> image, std::vector<u8> consts, long level = 0)
    {
        disc.AddImage(name, std::move(image), std::move(consts));
        return Attach(name, level);
    }
    // Requests the disc's movie for level and completes the load.
    bool Attach(const std::string& name, long level)
    {
        char target[16];
        std::snprintf(target, sizeof target, "_level%ld", level);
        KyvLoadAnimation(name.c_str(), target);
        Pump();
        KyvFilePtr file = GetTargetSim()->GetLoader()->findFile(name.c_str());
        if (!file || !disc.Complete(file.get(), name))
            return false;
        Pump();
        return Clip(level) && Clip(level)->GetFile() == file.get();
    }
    // Loads a movie on level 0 with the library its imports name: the movie's
    // file completes first, then the library's.
    bool LoadWithLibrary(const std::string& name, const KyvAsm::Movie& m, const std::string& library,
                         const KyvAsm::Movie& lib)
    {
        if (!disc.Add(library, lib) || !disc.Add(name, m))
            return false;
        KyvLoadAnimation(name.c_str(), "_level0");
        Pump();
        KyvLoader* loader = GetTargetSim()->GetLoader();
        if (!disc.Complete(loader->findFile(name.c_str()).get(), name))
            return false;
        Pump();
        if (!disc.Complete(loader->findFile(library.c_str()).get(), library))
            return false;
        Pump();
        return Clip(0) != nullptr;
    }
    // One update that runs the linker once: exactly one frame of the first
    // level's movie, or an update without one.
    static void Pump()
    {
        KyvCIH* root = GetTargetSim()->RootMovie();
        const u32 frame = KyvTarget::FrameTimeOf(root);
        KyvUpdate(root ? frame - root->AnimationInst()->mnLeftoverTime : 0, KyvAnimLevel_ALL);
    }
    static KyvCIH* Clip(long level) { return GetTargetSim()->GetAnimationAtLevel(level); }
    // One frame step: the frame's scripts of each level given, in order.
    static void Step(const std::vector<std::pair<long, int>>& frames)
    {
        gKyvActionInterpreter.NewStep();
        for (const auto& [level, frame] : frames)
        {
            KyvCIH* clip = Clip(level);
            if (clip)
                KyvMovieFrames::Of(clip).runFrameActions(clip, frame);
        }
    }
    // The debug lines printed since the last call.
    static std::vector<std::string> Lines()
    {
        std::vector<std::string> out;
        for (std::string s : RecordingHost::Get().prints)
        {
            if (s.rfind("KyvTrace: ", 0) == 0)
                s = s.substr(10);
            if (!s.empty() && s.back() == '\n')
                s.pop_back();
            out.push_back(s);
        }
        RecordingHost::Get().prints.clear();
        return out;
    }

    MovieFixtures::Disc disc;
};

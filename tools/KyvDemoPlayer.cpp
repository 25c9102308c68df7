/*
 * Encodes a demo movie, gets it running in the UI host, draws it and replays scripted input into
 * it. Register hands the encoded movie to the host; Start calls Register, brings the host up,
 * loads the movie and links its masks. A caller then repeats FeedInput, a host update and
 * DrawFrame, and the frame numbers that ReadInput took from the file decide when each input goes
 * out. Playback state lives in the host and runtime, so Start comes before the first FeedInput or
 * DrawFrame.
 */
#include "tools/KyvDemoPlayer.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "renderframework/LayerManager.h"
#include "shadercore/RenderRegionManager.h"
#include "shadercore/Scene.h"
#include "shadercore/Screen.h"
#include "ui/KyvUiHost.h"
#include "uiruntime/KyvRuntime.h"
#include "uiruntime/Movie/KyvCIH.h"
#include "uiruntime/Movie/KyvTarget.h"
#include "uiruntime/String/JxStringC.h"

namespace KyvDemo
{
namespace
{
// Looks name up in parent and gives null when nothing is found or when the value is not a
// character instance. The kind test is what makes the downcast valid.
KyvCIH* Child(KyvCIH* parent, const std::string& name)
{
    const JxStringC key(name.c_str());
    KyvValue* v = parent->Lookup(&key);
    return v != nullptr && v->GetKind() == KyvVFT_CharacterInstHandle ? static_cast<KyvCIH*>(v) : nullptr;
}
} // namespace

bool Register(const Demo& demo)
{
    std::vector<u8> image, consts;
    if (!KyvAsm::WriteMovie(demo.movie, image, consts))
        return false;
    const std::vector<u8> units = KyvUnits::WriteUnits(demo.units);
    if (!Mirel::Kyv::KyvUiHost::AddMovie(demo.name.c_str(), image, consts, units))
        return false;
    for (const std::string& name : demo.loads)
    {
        const Demo* other = Find(name);
        // A loaded demo may not load others itself, which keeps the recursion one level deep. If A
        // loads B and B loads A, B's list is not empty and registering A fails instead of looping.
        if (other == nullptr || !other->loads.empty() || !Register(*other))
            return false;
    }
    return true;
}

bool Start(const Demo& demo)
{
    using Mirel::Kyv::KyvUiHost;
    if (!Register(demo))
        return false;
    KyvUiHost::Options options;
    options.stageWidth = static_cast<float>(demo.movie.width);
    options.stageHeight = static_cast<float>(demo.movie.height);
    if (!KyvUiHost::Start(options))
        return false;
    KyvUiHost::Update(0); // the built-in movie attaches first
    KyvUiHost::Load(demo.name.c_str());
    // One frame of the movie's own length runs before the root is fetched, because the masks below
    // are looked up by name in that root.
    KyvUiHost::Update(demo.movie.frameTime);
    KyvCIH* root = GetTargetSim() != nullptr ? GetTargetSim()->GetAnimationAtLevel(0) : nullptr;
    if (root == nullptr)
        return false;
    for (const auto& [masked, mask] : demo.masks)
    {
        KyvCIH* a = Child(root, masked);
        KyvCIH* b = Child(root, mask);
        // One name that does not resolve fails the whole start; pairs linked before it stay
        // linked.
        if (a == nullptr || b == nullptr)
            return false;
        KyvSetClipMask(a, b);
    }
    return true;
}

bool DrawFrame(u32* id)
{
    if (!Scene::Begin())
        return false;
    // The size is read again on each call, so the region follows the current screen.
    const long w = Screen::current_ScreenWidth, h = Screen::current_ScreenHeight;
    const long region = RenderRegionManager::Create("kyv-view", 0, 0, w, h, 0x16, -1, 7, 48, w, h);
    LayerManager::UpdateLayerMapping();
    RenderRegionManager::SetClearColour(region, 0x80000000);
    RenderRegionManager::SetActiveRenderRegion(region);
    Mirel::Kyv::KyvUiHost::Render();
    if (id != nullptr)
        *id = Scene::GetID();
    Scene::End(false);
    return true;
}

namespace
{
// A whole integer token in lo..hi.
bool Integer(const std::string& t, long lo, long hi, long& out)
{
    char* end = nullptr;
    const long v = std::strtol(t.c_str(), &end, 10);
    // Parsing must stop at the terminator, so "12x" fails. The empty token needs its own test,
    // since there the end is already the terminator. Overflowing digits clamp to the limits of
    // long, which lie outside the ranges used here, and so fail too.
    if (t.empty() || *end != 0 || v < lo || v > hi)
        return false;
    out = v;
    return true;
}

// Takes a whole token as a finite float. "1e99" overflows to infinity and "nan" parses, so
// isfinite has to turn both away; out is untouched on failure.
bool Number(const std::string& t, float& out)
{
    char* end = nullptr;
    const float v = std::strtof(t.c_str(), &end);
    if (t.empty() || *end != 0 || !std::isfinite(v))
        return false;
    out = v;
    return true;
}

// The word count is tested together with the kind: "5 key 1 2" matches no branch and gets the
// closing list of forms, while a bad value in a line of the right length gets that kind's own
// message. On failure in may be half filled, and ReadInput drops it.
bool ParseLine(const std::vector<std::string>& w, Input& in, std::string& why)
{
    long frame = 0;
    if (w.size() < 2 || !Integer(w[0], 1, 10'000'000, frame))
    {
        why = "a line starts with a frame number from 1 and a kind (key, pointer, stick, trigger)";
        return false;
    }
    in.frame = static_cast<u32>(frame);
    const std::string& kind = w[1];
    if (kind == "key" && w.size() == 5)
    {
        in.kind = Input::kKey;
        if (Integer(w[2], 0, 0x7FFF, in.v[0]) && Integer(w[3], 0, 0x7F, in.v[1]) &&
            Integer(w[4], 0, 0xFF, in.v[2]))
            return true;
        why = "key TYPE STATE CONTROLLER takes a type 0..32767, a state 0..127 and a controller 0..255";
        return false;
    }
    if (kind == "pointer" && w.size() == 4)
    {
        in.kind = Input::kPointer;
        if (Integer(w[2], -16384, 16383, in.v[0]) && Integer(w[3], -16384, 16383, in.v[1]))
            return true;
        why = "pointer X Y takes two whole numbers from -16384 to 16383";
        return false;
    }
    if (kind == "stick" && w.size() == 6)
    {
        in.kind = Input::kStick;
        // Side and controller use the same slots as for a trigger, which lets FeedInput send both
        // kinds through one call. The controller's range makes the later cast to u8 lossless.
        if (Integer(w[2], 501, 502, in.v[0]) && Integer(w[3], 0, 255, in.v[1]) && Number(w[4], in.x) &&
            Number(w[5], in.y))
            return true;
        why = "stick SIDE CONTROLLER X Y takes a side 501 or 502, a controller 0..255 and two numbers";
        return false;
    }
    if (kind == "trigger" && w.size() == 5)
    {
        in.kind = Input::kTrigger;
        if (Integer(w[2], 308, 309, in.v[0]) && Integer(w[3], 0, 255, in.v[1]) && Number(w[4], in.x))
            return true;
        why = "trigger SIDE CONTROLLER VALUE takes a side 308 or 309, a controller 0..255 and a number";
        return false;
    }
    why = "the kinds are key TYPE STATE CONTROLLER, pointer X Y, stick SIDE CONTROLLER X Y and trigger SIDE "
          "CONTROLLER VALUE";
    return false;
}
} // namespace

bool ReadInput(const std::string& path, std::vector<Input>& out, std::string& error)
{
    out.clear();
    std::ifstream file(path);
    if (!file)
    {
        error = "cannot read the input file \"" + path.substr(0, 80) + "\"";
        return false;
    }
    std::string line;
    // Blank and comment lines are counted too, so the number in an error is the line's real place
    // in the file.
    for (u32 n = 1; std::getline(file, line); ++n)
    {
        if (const std::size_t hash = line.find('#'); hash != std::string::npos)
            line.resize(hash);
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string t; words >> t;)
            w.push_back(t);
        if (w.empty())
            continue;
        Input in;
        std::string why;
        if (!ParseLine(w, in, why))
        {
            // Inputs read before the bad line stay in out, so its contents are complete only when
            // the result is true.
            error = path.substr(0, 80) + " line " + std::to_string(n) + ": " + why;
            return false;
        }
        out.push_back(in);
    }
    return true;
}

void FeedInput(const std::vector<Input>& inputs, u32 frame)
{
    // The whole list is scanned for each frame, so the file need not be sorted; inputs of one
    // frame go out in file order.
    for (const Input& in : inputs)
    {
        if (in.frame != frame)
            continue;
        switch (in.kind)
        {
        case Input::kKey:
            KyvAddToInputQueue(static_cast<KyvInputType>(in.v[0]), static_cast<KyvInputState>(in.v[1]),
                               static_cast<KyvInputController>(in.v[2]));
            break;
        case Input::kPointer:
            KyvSetMousePosition(static_cast<int>(in.v[0]), static_cast<int>(in.v[1]));
            break;
        case Input::kStick:
        case Input::kTrigger:
            // A trigger has one value and sends it on both axes: "3 trigger 308 0 0.5" becomes
            // {0.5, 0.5, 0, 308}.
            KyvAddAnalogInput({in.x, in.kind == Input::kStick ? in.y : in.x, static_cast<u8>(in.v[1]),
                               static_cast<s32>(in.v[0])});
            break;
        }
    }
}

} // namespace KyvDemo

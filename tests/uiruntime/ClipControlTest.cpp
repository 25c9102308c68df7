/*
 * Runs small scripts of timeline, clone and drag opcodes and compares the clip operations they ask
 * for with an expected log. A recorder takes the place of the global clip operations during each
 * test: it answers queries from values the test sets and writes the requests down as text. The
 * fixture loads a stage with three sprites for each script, hands back the log and keeps the
 * traced lines beside it. Where an opcode leaves its result in the animation target, as dragging
 * does, the tests read that state directly.
 */
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/uiruntime/NativesFixture.h"
#include "uiruntime/KyvAnimationTarget.h"
#include "uiruntime/KyvClipControl.h"

namespace
{

// The display tree as the clip actions see it, recording what they ask.
class RecordingClips final : public IKyvClipOperations
{
public:
    static std::string Name(KyvCIH* c) { return c->GetParent() ? c->mName.c_str() : "root"; }
    // Jumps are logged but never change this number, so successive frame opcodes in one script all
    // start from the value the test set.
    s32 CurrentFrame(KyvCIH*) override { return current; }
    void jumpToFrame(KyvCIH* c, s32 f) override
    {
        log.push_back("jump " + Name(c) + " " + std::to_string(f));
    }
    void SetIsPlaying(KyvCIH* c, bool b) override { log.push_back((b ? "play " : "stop ") + Name(c)); }
    // -1 stands for an unknown label; the opcodes must then neither jump, play, stop nor run a
    // frame.
    s32 labelToFrame(KyvCIH*, const JxStringC& label) override
    {
        const auto it = labels.find(label.c_str());
        return it == labels.end() ? -1 : it->second;
    }
    void runFrameActions(KyvCIH* c, s32 f) override
    {
        log.push_back("run " + Name(c) + " " + std::to_string(f));
    }
    // Logged and then really carried out, so that a script can look the new clip up by name
    // afterwards.
    KyvCIH* InsertChild(KyvCIH* parent, KyvCIH* source, s32 depth, const JxStringC& name,
                        KyvValue* init) override
    {
        log.push_back("insert " + Name(source) + " as " + name.c_str() + " at " + std::to_string(depth) +
                      (init ? " with init" : ""));
        return KyvDefaultClipOperations()->InsertChild(parent, source, depth, name, init);
    }
    void CopyRenderDataFrom(KyvCIH* to, KyvCIH* from) override
    {
        log.push_back("copy " + Name(from) + " to " + Name(to));
    }
    void removeClonedObject(KyvCIH* c) override { log.push_back("remove " + Name(c)); }
    void TickNewInsts() override { log.push_back("tick new"); }
    // With the pointer fixed at (50, 60), an unlocked drag has the offset (40, 50).
    void GetPosition(KyvCIH*, float& x, float& y) override { x = y = 10.0f; }
    bool GetBounds(KyvCIH* c, float (&r)[4]) override
    {
        const auto it = bounds.find(c);
        if (it == bounds.end())
            return false;
        for (int i = 0; i < 4; ++i)
            r[i] = it->second[i];
        return true;
    }
    void GetPointer(float& x, float& y) override
    {
        x = 50.0f;
        y = 60.0f;
    }
    void RootChildren(std::vector<KyvCIH*>& out) override { out = children; }
    void SetDropTarget(KyvCIH* c, const JxStringC& path) override
    {
        log.push_back("droptarget " + Name(c) + " '" + path.c_str() + "'");
    }

    std::vector<std::string> log;
    s32 current = 0;
    std::map<std::string, s32> labels;
    std::map<KyvCIH*, std::vector<float>> bounds;
    std::vector<KyvCIH*> children;
};

class ClipControlTest : public NativesFixture
{
protected:
    void SetUp() override
    {
        NativesFixture::SetUp();
        gpKyvClipOperations = &clips;
    }
    // The recorder is a member of the fixture, so the global pointer has to leave it before the
    // fixture is destroyed.
    void TearDown() override
    {
        gpKyvClipOperations = KyvDefaultClipOperations();
        NativesFixture::TearDown();
    }
    // Runs the script with a sprite "src" (and "a", "b") under the root.
    std::vector<std::string> Calls(const std::string& script)
    {
        lines = RunWith(script,
                        [&](KyvCIH* root)
                        {
                            clips.log.clear(); // the load's own calls
                            for (const char* name : {"src", "a", "b"})
                            {
                                KyvCIH* c = KyvCIH::Create(root, 1, KyvCIH::kSprite, name);
                                root->AddChild(c);
                                // A bare pointer without a reference of its own, replaced at each
                                // run: read it after the Calls it belongs to.
                                made[name] = c;
                                c->Release();
                            }
                            setup();
                        });
        return clips.log;
    }

    RecordingClips clips;
    Lines lines;
    std::map<std::string, KyvCIH*> made;
    // Runs once the sprites exist and before the script, so it may use made. It stays set for
    // later Calls in the same test.
    std::function<void()> setup = [] {};
};

using Log = std::vector<std::string>;

TEST_F(ClipControlTest, Timeline)
{
    clips.labels = {{"intro", 4}};
    clips.current = 9;
    // A pushed number counts frames from 1, so 3 jumps to 2, while a label's frame is used as it
    // is. The operand 1 plays after the jump, 0 stops.
    EXPECT_EQ(Calls("Push 3\nGotoFrame2 1"), (Log{"jump root 2", "play root"}));
    EXPECT_EQ(Calls("Push \"intro\"\nGotoFrame2 0"), (Log{"jump root 4", "stop root"}));
    EXPECT_EQ(Calls("Push \"nope\"\nGotoFrame2 0\nGotoLabel \"nope\"\nPush undefined\nGotoFrame2 1"),
              (Log{}));
    EXPECT_EQ(Calls("GotoLabel \"intro\""), (Log{"jump root 4", "stop root"}));
    // Both steps start from 9, giving 10 and 8.
    EXPECT_EQ(Calls("NextFrame\nPrevFrame"), (Log{"jump root 10", "stop root", "jump root 8", "stop root"}));
    // Unlike a pushed number, GotoFrame's operand is not lowered by one.
    EXPECT_EQ(Calls("GotoFrame 7\nPlay\nStop"), (Log{"jump root 7", "stop root", "play root", "stop root"}));
    // The target set by SetTarget2 takes the jump, its stop and Play, but Stop still reaches the
    // root.
    EXPECT_EQ(Calls("Push \"src\"\nSetTarget2\nGotoFrame 2\nPlay\nStop"),
              (Log{"jump src 2", "stop src", "play src", "stop root"}));
    // CallFrame runs a frame's actions without moving the playhead: number 2 becomes frame 1, the
    // label gives 4, and the unknown label adds nothing.
    EXPECT_EQ(Calls("Push 2\nCallFrame\nPush \"intro\"\nCallFrame\nPush \"nope\"\nCallFrame"),
              (Log{"run root 1", "run root 4"}));
    // The lowest integer names no frame (one before it would overflow).
    EXPECT_EQ(Calls("Push -2147483648\nCallFrame\nPush -2147483648\nGotoFrame2 1"), (Log{}));
}

TEST_F(ClipControlTest, TimelineOpcodesWithoutAClipDoNothing)
{
    const u8 code[] = {0x04, 0x05, 0x06, 0x07, 0x00}; // NextFrame PrevFrame Play Stop End
    KyvActionInterpreter& in = gKyvActionInterpreter;
    KyvActionInterpreter::Entry e;
    // The entry is opened on a null clip, which Calls cannot arrange because its scripts run on
    // the root.
    in.BeginEntry(e, nullptr);
    in.runStream(code, nullptr, -1, nullptr, code + sizeof code);
    in.EndEntry(e);
    EXPECT_TRUE(clips.log.empty());
    EXPECT_EQ(in.stack.Depth(), 0);
}

TEST_F(ClipControlTest, DuplicateAndRemove)
{
    // Source, name and depth are pushed in that order. The last two clones log nothing: "nothing"
    // names no clip, and "this" is the root, which cannot be cloned.
    EXPECT_EQ(Calls("Push \"src\" \"copy\" 3\nCloneSprite\nPush \"copy\"\nGetVariable\nTargetPath\nTrace\n"
                    "Push \"copy\"\nRemoveSprite\nPush \"nothing\" \"x\" 1\nCloneSprite\nPush \"this\"\n"
                    "GetVariable\nPush \"y\" 1\nCloneSprite"),
              (Log{"insert src as copy at 3", "copy src to copy", "tick new", "remove copy"}));
    EXPECT_EQ(lines, (Lines{"_level0.copy"}));

    // The init object's members, not its prototype link.
    Calls("");
    KyvObject* init = KyvObject::Create();
    KyvObject* proto = KyvObject::Create();
    SetMember(init, "x", Int(1));
    init->Set__Proto__(proto);
    // Called directly to pass an init object; the opcode's insert above is logged without one.
    KyvValue* copy = _doCloneSprite(Root(), nullptr, Str("src"), Str("dup"), 4, init);
    ASSERT_TRUE(copy->isCIH(false));
    const JxStringC x("x");
    ASSERT_NE(copy->GetNativeHashVirtual()->Lookup(&x), nullptr);
    EXPECT_EQ(Show(copy->GetNativeHashVirtual()->Lookup(&x)), "1");
    EXPECT_NE(copy->GetNativeHashVirtual()->mp__proto__, proto);
    EXPECT_EQ(_doCloneSprite(Root(), nullptr, Root(), Str("r"), 1, nullptr),
              gpUndefinedValue); // a level root
}

TEST_F(ClipControlTest, Dragging)
{
    KyvAnimationTarget& t = *gpKyvAnimationTarget;
    // quirk: any integer locks the centre, 0 too
    Calls("Push undefined 0 \"src\"\nStartDragMovie");
    EXPECT_EQ(t.mpDragMC, made["src"]);
    // A locked centre leaves no offset between clip and pointer.
    EXPECT_EQ(t.mDragPos.tx, 0.0f);
    // -9999 in a marks a drag without constraint.
    EXPECT_EQ(t.mDragPos.a, -9999.0f);
    Calls("Push undefined undefined \"src\"\nStartDragMovie");
    EXPECT_EQ(t.mDragPos.tx, 40.0f);
    EXPECT_EQ(t.mDragPos.ty, 50.0f);
    // Left, top, right and bottom below the constrain flag.
    Calls("Push true 5 \"src\"\nStartDragMovie\nPush \"after\"\nTrace");
    EXPECT_EQ(lines, (Lines{"after"}));
    EXPECT_EQ(t.mDragPos.a, -9999.0f); // a boolean does not constrain
    // From the top of the stack: target, lock, constrain flag, then the four limits. The flag is
    // the integer 0 and still constrains, where the boolean above did not.
    Calls("Push 1 2 3 4 0 1 \"src\"\nStartDragMovie");
    EXPECT_EQ(t.mDragPos.a, 1.0f);
    EXPECT_EQ(t.mDragPos.b, 2.0f);
    EXPECT_EQ(t.mDragPos.c, 3.0f);
    EXPECT_EQ(t.mDragPos.d, 4.0f);
    // Short of its values: popped, nothing dragged.
    Calls("StopDragMovie\nPush 1 2\nStartDragMovie\nPush \"after\"\nTrace");
    EXPECT_EQ(lines, (Lines{"after"}));
    EXPECT_EQ(t.mpDragMC, nullptr);

    // The first overlapping sibling in list order is the drop target.
    setup = [&]
    {
        // The point tested is the clip's position (10, 10), as the pointer lies outside both a and
        // b. The dragged src comes first and also holds it, but is passed over; a holds it too,
        // but b is listed earlier.
        clips.children = {made["src"], made["b"], made["a"]};
        clips.bounds[made["src"]] = {0, 0, 100, 100};
        clips.bounds[made["a"]] = {0, 0, 20, 20};
        clips.bounds[made["b"]] = {10, 10, 30, 30}; // the edge holds the point
    };
    // Starting the drag clears the drop target, and stopping it reports the sibling found, as a
    // slash path.
    EXPECT_EQ(Calls("Push undefined 1 \"src\"\nStartDragMovie\nStopDragMovie"),
              (Log{"droptarget src ''", "droptarget src '/b'"}));
    EXPECT_EQ(t.mpDragMC, nullptr);
}

} // namespace

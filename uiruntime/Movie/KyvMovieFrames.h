// Applying a movie's frames: the controls of one frame on a clip's display
// list, the replay of a frame into a temporary list for backward seeks, frame
// scripts, and the once-only init actions that define script classes.
//
// The temporary list is thin until seeks merge it into the live list: it
// keeps one entry per depth in depth order. Scripts go through one runner
// (gpKyvScriptRunner) that is told each stream to run or to queue, in order.
// Markers live in the image: a DoInitAction control with a negative sprite id
// has run; an export with a negative id has had its class definition run. A
// frame outside the movie does nothing.
#pragma once

#include <string>
#include <vector>

#include "platform/os/OSTypes.h"
#include "uiruntime/Movie/KyvActionStream.h"
#include "uiruntime/Movie/KyvLoader.h"

class KyvFile;
class KyvCIH;
class KyvDisplayList;

// Runs or queues the streams frames ask for (console addresses of streams).
// owner is the file whose image holds the stream (a queued stream lies in its
// clip's file): the run stops at that image's end.
class IKyvScriptRunner
{
public:
    virtual ~IKyvScriptRunner() = default;
    virtual void RunStream(u32 stream, const KyvFile* owner, KyvCIH* clip, bool bInitAction) = 0;
    virtual void QueueStream(u32 stream, KyvCIH* clip) = 0;
};
extern IKyvScriptRunner* gpKyvScriptRunner;

// One entry of the temporary list of a backward seek (or a removal).
struct KyvPseudoEntry
{
    u32 pControl = 0; // console address of the control that made the entry
    s32 nDepth = 0;
    s32 nCharacterID = -1;
    u32 pCharacter = 0; // console address, 0 for none
    s32 nFrame = 0;
    u32 eFlags = 0;
    u8 matrix[24] = {};
    u8 cxform[8] = {};
    u32 fRatio = 0;
    u32 pActions = 0;
    u32 nBlendMode = 0;
    u32 nNumFilters = 0;
    u32 ppFilters = 0;
    bool bRemoved = false;
};

// The temporary list of a backward seek: one entry per depth.
class KyvPseudoDisplayList
{
public:
    explicit KyvPseudoDisplayList(KyvCIH* clip = nullptr) : mpClip(clip) {}
    KyvPseudoEntry* Find(s32 depth);
    void Insert(const KyvPseudoEntry& e); // replaces any entry at its depth
    const std::vector<KyvPseudoEntry>& Entries() const { return mEntries; }
    KyvCIH* mpClip;

private:
    std::vector<KyvPseudoEntry> mEntries;
};

// A movie (sprite or main character) of a loaded file.
class KyvMovieFrames
{
public:
    // record: the image offset of a sprite or of the main character.
    KyvMovieFrames(KyvFile* file, u32 record) : mpFile(file), mRecord(record) {}
    // The movie of the clip's character (empty for a clip without one).
    static KyvMovieFrames Of(const KyvCIH* clip);
    u32 FrameCount() const;
    // The frame a label names in this movie, or -1.
    s32 labelToFrame(const char* label) const;
    // Applies frame's controls: init actions, then placements and removals on
    // list (the clip's own), the background colour and sounds.
    void doFrameControls(KyvDisplayList* list, KyvCIH* clip, int frame);
    void DoTemporaryFrameControls(KyvPseudoDisplayList* pseudo, int frame);
    void runFrameActions(KyvCIH* clip, int frame);
    void queueFrameActions(KyvCIH* clip, int frame);
    // Every init action of frame 0 that has run is armed again.
    void ResetInitActions();

private:
    u32 ControlAt(int frame, u32 index, u32& count) const;

    KyvFile* mpFile;
    u32 mRecord;
};

// Links the character id names in owner's table to the file that supplies
// it (an import's, else owner), when it has no file yet (-1: none).
void KyvLinkCharacterFile(KyvFile* owner, s32 id);

// Init actions of a file's main character.
void ExecuteInitActions(KyvFile* file, KyvCIH* clip, s32 id);
void ExecuteInitAction(KyvFile* file, KyvCIH* clip, s32 id);
void ExportClassDefinitionAssets(KyvFile* file, KyvCIH* clip);
void ResetInitIndicators(KyvFile* file);
// A movie instance's references on every character of its file from id 1
// (bAdd: one more, giving unowned characters the file; else one less, movies'
// main characters left out).
void KyvCharacterAnimationRefs(KyvFile* file, bool bAdd);

// Applying a movie's frames: the controls of one frame on a display list, the
// replay of a frame into a temporary list for backward seeks, frame scripts,
// and the once-only init actions that define script classes.
//
// Until the display subsystem and the interpreter exist, the clip handle, the
// display list and the temporary list here are thin: the list records place,
// move and remove by depth and keeps its entries in depth order; scripts go
// through one runner (gpKyvScriptRunner) that is told each stream to run or to
// queue, in order. Markers live in the image: a DoInitAction control with a
// negative sprite id has run; an export with a negative id has had its class
// definition run. A frame outside the movie does nothing.
#pragma once

#include <string>
#include <vector>

#include "platform/os/OSTypes.h"
#include "uiruntime/Movie/KyvActionStream.h"
#include "uiruntime/Movie/KyvLoader.h"

class KyvFile;
struct KyvClip;
class KyvCIH;

// Runs or queues the streams frames ask for (console addresses of streams).
// owner is the file whose image holds the stream (a queued stream lies in its
// clip's file): the run stops at that image's end.
class IKyvScriptRunner
{
public:
    virtual ~IKyvScriptRunner() = default;
    virtual void RunStream(u32 stream, const KyvFile* owner, KyvClip* clip, bool bInitAction) = 0;
    virtual void QueueStream(u32 stream, KyvClip* clip) = 0;
};
extern IKyvScriptRunner* gpKyvScriptRunner;

// One placed object (or a removal, in the temporary list).
struct KyvDisplayEntry
{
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

// The thin display list: entries by depth, and a log of what was done
// ("place 1 3", "move 1", "remove 1").
class KyvDisplayList
{
public:
    void Place(const KyvDisplayEntry& e);
    void Remove(s32 depth);
    KyvDisplayEntry* Find(s32 depth);
    const std::vector<KyvDisplayEntry>& Entries() const { return mEntries; }
    std::vector<std::string> log;

private:
    std::vector<KyvDisplayEntry> mEntries;
};

// The temporary list of a backward seek: one entry per depth.
class KyvPseudoDisplayList
{
public:
    explicit KyvPseudoDisplayList(KyvClip* clip = nullptr) : mpClip(clip) {}
    KyvDisplayEntry* Find(s32 depth);
    void Insert(const KyvDisplayEntry& e); // replaces any entry at its depth
    const std::vector<KyvDisplayEntry>& Entries() const { return mEntries; }
    KyvClip* mpClip;

private:
    std::vector<KyvDisplayEntry> mEntries;
};

// The thin clip handle: the file owning the clip's character, that character
// (an image offset: a sprite or the main character) and its list.
struct KyvClip
{
    KyvClip() = default;
    KyvClip(const KyvClip&) = delete;
    KyvClip& operator=(const KyvClip&) = delete;
    ~KyvClip(); // a handle scripts still hold becomes a dead clip

    KyvFile* mpFile = nullptr;
    u32 mCharacter = 0;
    s32 mnFrame = -1;
    u32 mnLeftoverTime = 0; // frame-loop milliseconds not yet stepped
    KyvDisplayList mDisplayList;
    KyvFilePtr mInstanceFile;   // the attached movie's file, kept alive
    bool mbUnloaded = false;    // a load request is pending
    s32 mnLevel = -1;           // the level a root clip stands on
    KyvCIH* mpHandle = nullptr; // the script value, made on first use
    // The instruction budget of this movie's scripts in the current step.
    u32 mnBudgetStep = 0;
    u32 mnBudgetUsed = 0;
    bool mbBudgetSpent = false;
};

// A movie (sprite or main character) of a loaded file.
class KyvMovieFrames
{
public:
    KyvMovieFrames(KyvFile* file, u32 record) : mpFile(file), mRecord(record) {}
    u32 FrameCount() const;
    // The frame a label names in this movie, or -1.
    s32 labelToFrame(const char* label) const;
    void doFrameControls(KyvDisplayList* list, KyvClip* clip, int frame);
    void DoTemporaryFrameControls(KyvPseudoDisplayList* pseudo, int frame);
    void runFrameActions(KyvClip* clip, int frame);
    void queueFrameActions(KyvClip* clip, int frame);

private:
    u32 ControlAt(int frame, u32 index, u32& count) const;

    KyvFile* mpFile;
    u32 mRecord;
};

// Init actions of a file's main character.
void ExecuteInitActions(KyvFile* file, KyvClip* clip, s32 id);
void ExecuteInitAction(KyvFile* file, KyvClip* clip, s32 id);
void ExportClassDefinitionAssets(KyvFile* file, KyvClip* clip);
void ResetInitIndicators(KyvFile* file);

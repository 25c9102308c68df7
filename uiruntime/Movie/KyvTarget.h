// A movie target: its loader, its linker and its levels.
//
// The linker remembers which clip asked for which file and attaches each file
// to its clips once the loader has linked it: the clip shows the file's main
// character and frame 0 runs (init actions, controls, the frame script queued).
// Until the display subsystem exists, levels are thin clips kept in depth
// order, created on first use, and a load's target is named by its level
// ("_level" and the number, 0 to 31); other clip paths resolve to nothing yet.
#pragma once

#include <memory>
#include <vector>

#include "platform/os/OSTypes.h"
#include "uiruntime/KyvPoolVector.h"
#include "uiruntime/Movie/KyvLoader.h"
#include "uiruntime/Movie/KyvMovieFrames.h"

class KyvTarget;
class KyvCIH;

class KyvLinker
{
public:
    explicit KyvLinker(KyvTarget* target) : mpTarget(target) {}
    void Load(const JxStringC& sFilename, const JxStringC& sTarget, KyvValue* pLoader);
    void Update();
    void Notify(const KyvFilePtr& file);
    void CancelLoad(KyvClip* clip);
    bool isFileImported(const KyvFilePtr& file) const;
    bool HasRequest(const KyvClip* clip) const;
    // A clip being emptied while script functions still name it: a fresh
    // clip takes its place (and every value's reference to it); the old one
    // waits in the zombie vector. A clip that is no zombie is only marked
    // unloaded and returned.
    KyvCIH* ConvertToZombie(KyvCIH* clip);

private:
    struct Entry
    {
        KyvFilePtr mFile;
        KyvClip* pTarget = nullptr;
        bool mAttachedToMovie = false;
    };
    void Attach(const KyvFilePtr& file, Entry& e);

    KyvTarget* mpTarget;
    KyvPoolVector<Entry> mLinkerDataList; // newest first
    KyvPoolVector<KyvFilePtr> mLoadedFilesWaitingForLink;
};

class KyvTarget
{
public:
    KyvTarget();
    ~KyvTarget();
    KyvTarget(const KyvTarget&) = delete;
    KyvTarget& operator=(const KyvTarget&) = delete;

    KyvLoader* GetLoader() const { return mpLoader.get(); }
    KyvLinker* GetLinker() const { return mpLinker.get(); }
    // The root of level n, created on first use; null outside 0..31.
    KyvClip* GetAnimationAtLevel(long nLevel);
    // The clip a target name names: a level ("_level7", made on first use) or
    // a clip path read as a script variable from level 0; null otherwise.
    KyvClip* ResolveTarget(const JxStringC& name);
    // Puts a fresh handle in place of a level root's zombie one.
    KyvCIH* ReplaceLevelHandle(KyvClip* clip);
    // The first level root when it shows a movie (it paces every level), or null.
    KyvClip* RootMovie() const;
    // The frame time of the movie a clip shows (0 for none).
    static u32 FrameTimeOf(const KyvClip* clip);
    // Level roots in depth order.
    const std::vector<std::pair<long, std::unique_ptr<KyvClip>>>& Levels() const { return mLevels; }
    static const char* LevelName(const KyvClip* clip, const KyvTarget* target, char (&buf)[16]);

    // Drops every clip's content and request, then the files.
    void Shutdown();

private:
    std::unique_ptr<KyvLoader> mpLoader;
    std::unique_ptr<KyvLinker> mpLinker;
    std::vector<std::pair<long, std::unique_ptr<KyvClip>>> mLevels;
};

// Ends the movie instance a clip shows (its characters' references, init
// markers and display list go); bDetachHandle: the handle becomes a dead clip.
void KyvClipEndInstance(KyvClip* clip, bool bDetachHandle);

// Loads a movie by base name (a trailing ".kyv" in any case removed) into the
// target named szTarget of the target given; clears the background-colour mark.
void KyvLoadAnimation(KyvTarget* target, const char* szBaseName, const char* szTarget);

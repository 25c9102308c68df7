// A movie target: its animation target (the level list, with the action queue
// and the timers of the runtime's default target), its loader, its linker and
// its render-tree manager.
//
// The linker remembers which clip asked for which file and attaches each file
// to its clips once the loader has linked it: the clip shows a movie instance
// of the file's main character and frame 0 runs (init actions, controls, the
// frame script queued). Level roots stand in the level list in depth order
// (the depth is the level, 0 to 31), made empty on first use; a load's target
// is a level ("_level" and the number) or a clip path read as a script
// variable from level 0.
#pragma once

#include <memory>

#include "platform/os/OSTypes.h"
#include "uiruntime/KyvAnimationTarget.h"
#include "uiruntime/KyvPoolVector.h"
#include "uiruntime/Movie/KyvLoader.h"
#include "uiruntime/Movie/KyvMovieFrames.h"
#include "uiruntime/Render/KyvRenderingContext.h"

class KyvTarget;
class KyvCIH;
class KyvDisplayList;

class KyvLinker
{
public:
    explicit KyvLinker(KyvTarget* target) : mpTarget(target) {}
    void Load(const JxStringC& sFilename, const JxStringC& sTarget, KyvValue* pLoader);
    void Update();
    void Notify(const KyvFilePtr& file);
    void CancelLoad(const KyvCIH* clip);
    bool isFileImported(const KyvFilePtr& file) const;
    bool HasRequest(const KyvCIH* clip) const;
    // The level roots a movie the host loaded with that user data was
    // unloaded from (each keeps its instance until another movie comes) are
    // emptied as another movie's coming would empty them: the movie's clip
    // is cleared, or waits as a zombie while script functions still name it,
    // and a fresh root takes its place; a root loaded again since keeps its
    // movie. Answers how many were emptied.
    u32 ReleaseUnloadedLevels(KyvHandle userData);
    // A clip being emptied while script functions still name it: a fresh
    // clip takes its place (and every value's reference to it); the old one
    // waits in the zombie vector. A clip that is no zombie is only marked
    // unloaded and returned.
    KyvCIH* ConvertToZombie(KyvCIH* clip);

private:
    // The zombie conversion itself: a fresh clip in the clip's place.
    KyvCIH* Zombify(KyvCIH* clip);
    struct Entry
    {
        KyvFilePtr mFile;
        KyvCIH* pTarget = nullptr; // no reference: the clip cancels its entry when it goes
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
    KyvAnimationTarget& Pool() { return mPool; }
    KyvDisplayList& LevelList() { return mPool.mDisplayList; }
    KyvBCRenderTreeManager& RenderTree() { return mRTMgr; }
    // The root of level n, made empty on first use; null outside 0..31.
    KyvCIH* GetAnimationAtLevel(long nLevel);
    // The clip a target name names: a level ("_level7", made on first use) or
    // a clip path read as a script variable from level 0; null otherwise.
    KyvCIH* ResolveTarget(const JxStringC& name);
    // The first level root when it shows a movie (it paces every level), or null.
    KyvCIH* RootMovie();
    // The frame time of the movie a clip shows (0 for none).
    static u32 FrameTimeOf(const KyvCIH* clip);
    // The level roots in depth order.
    KyvCIH* FirstLevel() const;
    static const char* LevelName(const KyvCIH* clip, char (&buf)[16]);

    // Drops every clip's content and request, then the files.
    void Shutdown();

private:
    KyvAnimationTarget mPool;
    KyvBCRenderTreeManager mRTMgr;
    std::unique_ptr<KyvLoader> mpLoader;
    std::unique_ptr<KyvLinker> mpLinker;
};

// Loads a movie by base name (a trailing ".kyv" in any case removed) into the
// target named szTarget of the target given; clears the background-colour mark.
void KyvLoadAnimation(KyvTarget* target, const char* szBaseName, const char* szTarget);

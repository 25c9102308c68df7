/*
 * Gives the game one object through which it asks for storage work, and passes the calls on.
 * Requests go to the task manager of the implementation, whose bool says whether the request was
 * started; message replies, message masks and the periodic Update go to the implementation itself.
 * CreateInstance must come first, since the other calls use mImpl without a check. A started
 * request then advances only as Update is called.
 */
#include <new>

#include "storage/lib/cmn/McTaskManager.h"
#include "storage/lib/cmn/MemcardInterfaceImpl.h"
#include "storage/lib/cmn/VrelmcIface.h"
#include "storage/lib/rev/VrelmcMemory.h"

namespace VrelmcIface
{

namespace
{
// Set once an object is complete and reset by that object's destructor, so a half-built one is not
// handed out.
MemcardInterface* s_pInstance = nullptr;
} // namespace

MemcardInterface* MemcardInterface::CreateInstance(Vrelmc::SystemInterface* system, IGameInterface* game,
                                                   GameInfo* info)
{
    if (system == nullptr)
        return nullptr;
    // The allocator has to be in place before the first AllocateMemSize below.
    Vrelmc::SetMemAllocator(system->mAllocator);
    // A second call returns the object that exists; its game and info arguments are not used.
    if (s_pInstance != nullptr)
        return s_pInstance;
    void* block = Vrelmc::AllocateMemSize("MemcardInterface", sizeof(MemcardInterface), 8);
    if (block == nullptr)
        return nullptr;
    MemcardInterface* object = new (block) MemcardInterface();
    object->mImpl = MemcardInterfaceImpl::Create(system, game, info);
    if (object->mImpl == nullptr)
    {
        // The object was built by placement new, so it is destroyed by hand and its block freed
        // with the size it was allocated with. The destructor copes with the null mImpl because
        // Destroy returns at once on null.
        object->~MemcardInterface();
        Vrelmc::FreeMemSize(block, sizeof(MemcardInterface));
        return nullptr;
    }
    s_pInstance = object;
    return object;
}

MemcardInterface::~MemcardInterface()
{
    MemcardInterfaceImpl::Destroy(mImpl);
    mImpl = nullptr;
    if (s_pInstance == this)
        s_pInstance = nullptr;
}

bool MemcardInterface::BootupCheck(const BootupCheckParams* params, u32 nEntries,
                                   const AutoloadEntry* entries)
{
    return mImpl->GetTaskManager()->BootupCheck(params, nEntries, entries);
}

bool MemcardInterface::Save(const char* entryName, char* header, char* body, const SaveInfo* saveInfo,
                            const TitleInfo*)
{
    return mImpl->GetTaskManager()->Save(entryName, header, body, saveInfo);
}

bool MemcardInterface::Load(const char* entryName, char* header, char* body, const char16_t* contentName,
                            const TitleInfo* titleInfo, const char16_t* typeName)
{
    return mImpl->GetTaskManager()->Load(entryName, header, body, contentName, typeName, titleInfo);
}

bool MemcardInterface::Delete(const char* entryName, const char16_t* contentName)
{
    return mImpl->GetTaskManager()->Delete(1, entryName, contentName);
}

bool MemcardInterface::FindEntries(const char* pattern, const TitleInfo* titleInfo)
{
    return mImpl->GetTaskManager()->FindEntries(pattern, titleInfo);
}

bool MemcardInterface::SetAutosave(AutosaveState state, u32 nSaveReqs, SaveReq** saveReqs,
                                   const char* entryName, CardId card)
{
    return mImpl->GetTaskManager()->SetAutosave(state, nSaveReqs, saveReqs, entryName, card);
}

void MemcardInterface::MessageDone(MessageChoices choice)
{
    mImpl->MessageDone(choice);
}

void MemcardInterface::SetMessage(MessageState state, u32 mask)
{
    mImpl->SetMessage(state, mask);
}

MemcardTask MemcardInterface::Update(u32 elapsedTime)
{
    return mImpl->Update(elapsedTime);
}

} // namespace VrelmcIface

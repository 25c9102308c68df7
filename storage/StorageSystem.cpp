/*
 * Builds the storage module's two heaps, its small shared objects and the memory-card interface,
 * then updates the interface each tick. Initialize makes them in dependency order and the
 * destructor takes them down with the heaps last. Other code reaches the interface through
 * GetVrelmcGame, which answers null until Initialize has made one or UseVrelmcGame has supplied
 * one.
 */
#include "storage/StorageSystem.h"

#include <new>

#include "foundation/loop/Clocks.h"
#include "foundation/memory/GlobalAllocator.h"
#include "foundation/memory/LocalAllocator.h"
#include "storage/Icon.h"
#include "storage/Localisation.h"
#include "storage/MemcardThread.h"
#include "storage/StorageGame.h"
#include "storage/VrelmcGame.h"

namespace KESTRA::MEMCARD
{
Jx::Allocator::ICoreAllocator* gStorageSystemAllocator = nullptr;
} // namespace KESTRA::MEMCARD

namespace NStorage
{

namespace
{

// Builds an object in a given heap, or answers null when the heap is full. Such objects need an
// explicit destructor call and a Free on the same heap, not delete.
template <typename T, typename... Args>
T* MakeOnHeap(Jx::Allocator::ICoreAllocator* heap, const char* name, Args&&... args)
{
    void* block = heap->Alloc(sizeof(T), name, 0, alignof(T), 0);
    return block != nullptr ? new (block) T(static_cast<Args&&>(args)...) : nullptr;
}

} // namespace

VrelmcGame* GetVrelmcGame()
{
    // Both the module and its interface may be absent, so callers must test for null.
    const System* system = System::GetSingleton();
    return system != nullptr ? system->GetVrelmcGame() : nullptr;
}

System::~System()
{
    // The program never destroys the module; a test does, and takes everything
    // down with it.
    delete m_pOwnGame;
    using namespace KESTRA::MEMCARD;
    // Only a module that made its heap made the icons and texts on it.
    Icon* icons = m_pStorageHeap != nullptr ? Icon::GetSingleton() : nullptr;
    if (icons != nullptr)
    {
        // The memory belongs to the storage heap, so destruction and release are separate steps.
        icons->~Icon();
        m_pStorageHeap->Free(icons, sizeof(Icon));
    }
    Localisation* texts = m_pStorageHeap != nullptr ? Localisation::GetSingleton() : nullptr;
    if (texts != nullptr)
    {
        texts->~Localisation();
        m_pStorageHeap->Free(texts, sizeof(Localisation));
    }
    // The shared pointers are cleared only while they still name this module's heap, so that
    // nothing keeps a pointer to it after the deletes below.
    if (gStorageSystemAllocator == m_pStorageHeap)
    {
        gStorageSystemAllocator = nullptr;
        Thread::SetStackHeap(nullptr);
    }
    delete m_pLibraryHeap;
    delete m_pStorageHeap;
}

void System::Initialize()
{
    // Set before the early return, so the module's timeline is the same with tasking off.
    SetTimeline(KESTRA::Clocks::eTIMELINE_CONTINUOUS);
    const StorageTasks::IStorageGame* game = StorageTasks::GetStorageGame();
    // An interface already in place, made here or supplied, also stops this, so a repeated call
    // makes no second pair of heaps.
    if (game == nullptr || !game->IsTaskingEnabled() || m_pVrelmcGame != nullptr)
        return;
    Jx::Allocator::ITaggedAllocator& global = KESTRA::GlobalAllocator::GetSingleton();
    // No extra core page: a full heap answers null instead of stopping the
    // program, and the save library reports the failed request.
    m_pStorageHeap = new KESTRA::LocalAllocator(static_cast<s32>(kStorageHeapBytes),
                                                "StorageSystem::Static::MISC", 0, 16, 0, -1, &global);
    m_pLibraryHeap = new KESTRA::LocalAllocator(
        static_cast<s32>(kLibraryHeapBytes), "MemCard::Static::VrelMemcardAllocator", 0, 16, 0, -1, &global);
    using namespace KESTRA::MEMCARD;
    gStorageSystemAllocator = m_pStorageHeap;
    Thread::SetStackHeap(m_pStorageHeap);
    (void)MakeOnHeap<Localisation>(m_pStorageHeap, "KESTRA::MEMCARD::Localisation");
    (void)MakeOnHeap<Icon>(m_pStorageHeap, "KESTRA::MEMCARD::Icon", m_pStorageHeap);
    m_pOwnGame = new VrelmcGame;
    // Two pointers, because UseVrelmcGame can redirect the driven one while the destructor still
    // deletes the owned one.
    m_pVrelmcGame = m_pOwnGame;
    m_pVrelmcGame->SetLibraryHeap(m_pLibraryHeap);
}

eCallResult System::SimUpdate(const cTime&)
{
    // The interface has no library instance until the create task has initialised it; ticks before
    // that do nothing.
    if (m_pVrelmcGame != nullptr && m_pVrelmcGame->m_Memcard != nullptr)
        m_pVrelmcGame->Update();
    return eCALL_SUCCESS;
}

void System::SetOnUpdateGuidelineCallback(void (*callback)())
{
    // Without an interface the callback is dropped, not remembered, so it has to be set after
    // Initialize.
    if (m_pVrelmcGame != nullptr)
        m_pVrelmcGame->SetOnUpdateGuidelineCallback(callback);
}

} // namespace NStorage

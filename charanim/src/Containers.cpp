/*
 * Holds the working parts of an int-to-int AVL map and of a pool of fixed-size blocks. The map
 * inserts by recursion: each level returns the root of its subtree, which a rotation may have
 * changed, and the level above stores it. The pool object is built on first use in storage inside
 * its owner, and taking and returning entries both go through the accessor that builds it.
 */
#include "charanim/src/Containers.h"

#include <algorithm>

#include "foundation/memory/GlobalAllocator.h"

namespace PELK::Common
{
namespace
{

// An empty subtree counts as -1, so a leaf comes out as 1 + max(-1, -1) = 0.
s32 Height(const AvlMap::AvlNode* node)
{
    return node != nullptr ? node->iHeight : -1;
}

void Update(AvlMap::AvlNode* node)
{
    node->iHeight = 1 + std::max(Height(node->pLeft), Height(node->pRight));
}

// The child rises into the node's place; the node becomes its child.
AvlMap::AvlNode* RotateRight(AvlMap::AvlNode* node)
{
    // The left child must exist. The parent's downward link is not touched here; the caller has to
    // store the returned node in it.
    AvlMap::AvlNode* up = node->pLeft;
    node->pLeft = up->pRight;
    if (node->pLeft != nullptr)
        node->pLeft->pParent = node;
    up->pRight = node;
    up->pParent = node->pParent;
    node->pParent = up;
    // The node now lies below up, so its height must be settled before up's is computed from it.
    Update(node);
    Update(up);
    return up;
}

AvlMap::AvlNode* RotateLeft(AvlMap::AvlNode* node)
{
    AvlMap::AvlNode* up = node->pRight;
    node->pRight = up->pLeft;
    if (node->pRight != nullptr)
        node->pRight->pParent = node;
    up->pLeft = node;
    up->pParent = node->pParent;
    node->pParent = up;
    Update(node);
    Update(up);
    return up;
}

} // namespace

AvlMap::AvlMap(Jx::Allocator::IAllocator* allocator, const char* tag)
    : m_AllocatorParms(NameTag(tag), allocator)
{
}

AvlMap::~AvlMap()
{
    Clear();
}

bool AvlMap::Insert(int key, int value)
{
    bool ok = true;
    m_pHead = Insert(m_pHead, nullptr, key, value, ok);
    return ok;
}

AvlMap::AvlNode* AvlMap::Insert(AvlNode* node, AvlNode* parent, int key, int value, bool& ok)
{
    if (node == nullptr)
    {
        Jx::Allocator::IAllocator* allocator = m_AllocatorParms.GetAllocator();
        auto* fresh =
            allocator != nullptr
                ? static_cast<AvlNode*>(allocator->Alloc(sizeof(AvlNode), m_AllocatorParms.GetOptions()))
                : nullptr;
        if (fresh == nullptr)
        {
            // Null goes back into a link that was already null, so no height changes and no level
            // above rotates.
            ok = false;
            return nullptr;
        }
        *fresh = AvlNode{0, parent, nullptr, nullptr, key, value};
        ++m_nNode;
        return fresh;
    }
    if (key == node->key)
    {
        node->value = value;
        return node;
    }
    if (key < node->key)
    {
        node->pLeft = Insert(node->pLeft, node, key, value, ok);
        if (Height(node->pLeft) - Height(node->pRight) == 2)
        {
            // The new key went to the inner side, which one rotation would not level. Inserting 3,
            // 1, 2: at 3 the heights are 1 and -1, and 2 > 1, so 1 is first rotated left under 2,
            // then 3 right, leaving 2 above 1 and 3.
            if (key > node->pLeft->key)
                node->pLeft = RotateLeft(node->pLeft);
            return RotateRight(node);
        }
    }
    else
    {
        node->pRight = Insert(node->pRight, node, key, value, ok);
        if (Height(node->pRight) - Height(node->pLeft) == 2)
        {
            if (key < node->pRight->key)
                node->pRight = RotateRight(node->pRight);
            return RotateLeft(node);
        }
    }
    Update(node);
    return node;
}

const AvlMap::AvlNode* AvlMap::Find(int key) const
{
    const AvlNode* node = m_pHead;
    while (node != nullptr && node->key != key)
        node = key < node->key ? node->pLeft : node->pRight;
    return node;
}

void AvlMap::FreeTree(AvlNode* node)
{
    if (node == nullptr)
        return;
    // Both subtrees go first, since their links are read from this node.
    FreeTree(node->pLeft);
    FreeTree(node->pRight);
    m_AllocatorParms.GetAllocator()->Free(node, sizeof(AvlNode));
    --m_nNode;
}

void AvlMap::Clear()
{
    FreeTree(m_pHead);
    m_pHead = nullptr;
}

} // namespace PELK::Common

namespace Jx::KZV
{

TransitionBlockPool g_TransitionBlockPool;

void TransitionBlockPool::Build(Jx::Allocator::IAllocator* allocator)
{
    static const Jx::TagValuePair s_Tag(Jx::kTagName, static_cast<const void*>("MEMPOOLSIZED::NULLALLOCTVP"));
    // Built in place, so the pool object needs no allocation of its own and must be ended by the
    // explicit destructor call in Rebind.
    m_pPool = new (m_Storage) PELK::Common::MemPoolSized(
        kEntrySize, kEntriesPerBlock, "ChrCntl_RegTransitionBlock", 0, alignof(void*), allocator, s_Tag);
}

PELK::Common::MemPoolSized& TransitionBlockPool::Pool()
{
    if (m_pPool == nullptr)
        Build(KESTRA::GlobalAllocator::GetSingleton().GetIAllocator());
    return *m_pPool;
}

void* TransitionBlockPool::New()
{
    return Pool().Alloc();
}

void TransitionBlockPool::Free(void* entry)
{
    if (entry != nullptr)
        (void)Pool().Free(entry);
}

bool TransitionBlockPool::Rebind(Jx::Allocator::IAllocator* allocator)
{
    if (EntriesOut() != 0)
        return false;
    if (m_pPool != nullptr)
        m_pPool->~MemPoolSized();
    m_pPool = nullptr;
    Build(allocator != nullptr ? allocator : KESTRA::GlobalAllocator::GetSingleton().GetIAllocator());
    return true;
}

} // namespace Jx::KZV

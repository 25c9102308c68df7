// XML, its nodes and their attributes: script views of a document the host's
// XML implementation keeps. Node objects hold their document object, and a
// node read after its document was parsed or loaded again reads as none, so
// no view outlives the nodes it shows.
#include "uiruntime/KyvObject/KyvLoaders.h"
#include "uiruntime/KyvObject/KyvObjectMethods.h"
#include "uiruntime/KyvObject/KyvXmlImpl.h"

// Without an implementation KyvXml::Create still makes a document object, but one with no node:
// its texts read as "null", its counts as 0 and its flags as false.
IKyvXmlImpl* gpKyvXmlImpl = nullptr;

namespace
{

// The kind is tested before the cast because scripts can call these methods on other values.
// Documents pass too, since KyvXml derives from KyvXmlNode.
KyvXmlNode* NodeObjectOf(KyvValue* pThis)
{
    if (!pThis || !pThis->getIsDefined())
        return nullptr;
    const u32 kind = pThis->GetKind();
    return kind == KyvVFT_XmlNode || kind == KyvVFT_Xml ? static_cast<KyvXmlNode*>(pThis) : nullptr;
}

// Stricter than NodeObjectOf: a plain node is refused, so load, parseXml and the byte counts do
// nothing or answer 0 on it.
KyvXml* DocumentOf(KyvValue* pThis)
{
    return pThis && pThis->GetKind() == KyvVFT_Xml && pThis->getIsDefined() ? static_cast<KyvXml*>(pThis)
                                                                            : nullptr;
}

// Null covers both a value that is no XML object and a node view whose document has been renewed,
// so callers need one test only.
IKyvXmlNode* NodeOf(KyvValue* pThis)
{
    const KyvXmlNode* n = NodeObjectOf(pThis);
    return n ? n->Node() : nullptr;
}

// A missing text becomes the four-letter string "null", not an undefined value.
KyvValue* TextOrNull(const char* text)
{
    return KyvString::Create(text ? text : "null");
}

// A non-null answer means success. Values of other kinds are not converted, and out stays
// untouched when the argument is refused.
KyvValue* StringArg(int nParams, JxStringC& out)
{
    if (nParams < 1 || !KyvArg(0)->isString())
        return nullptr;
    KyvArg(0)->toString(out);
    return KyvArg(0);
}

KyvValue* HasChildNodes(KyvValue* pThis, int)
{
    IKyvXmlNode* n = NodeOf(pThis);
    return KyvBoolean::Create(n && n->HasChildNodes() != 0);
}

KyvValue* ToString(KyvValue* pThis, int)
{
    IKyvXmlNode* n = NodeOf(pThis);
    return TextOrNull(n ? n->ToString() : nullptr);
}

KyvValue* Nothing(KyvValue*, int)
{
    // quirk: the tree is read only to scripts: these change nothing
    return gpUndefinedValue;
}

KyvValue* Bytes(KyvValue* pThis, bool bTotal)
{
    KyvXml* x = DocumentOf(pThis);
    IKyvXmlNode* d = x ? x->Node() : nullptr;
    return KyvNewInt(d ? (bTotal ? d->GetBytesTotal() : d->GetBytesLoaded()) : 0);
}

KyvValue* GetBytesTotal(KyvValue* pThis, int)
{
    return Bytes(pThis, true);
}

KyvValue* GetBytesLoaded(KyvValue* pThis, int)
{
    return Bytes(pThis, false);
}

KyvValue* Load(KyvValue* pThis, int nParams)
{
    KyvXml* x = DocumentOf(pThis);
    JxStringC url;
    // All tests come before Renew, so a call with a missing or non-string argument leaves the
    // existing node views readable.
    if (x && x->Node() && StringArg(nParams, url))
    {
        // The generation moves on before the host replaces its nodes, so views made earlier
        // already read as none while the load runs.
        x->Renew();
        x->Node()->Load(url.c_str());
    }
    return gpUndefinedValue;
}

KyvValue* ParseXml(KyvValue* pThis, int nParams)
{
    KyvXml* x = DocumentOf(pThis);
    JxStringC text;
    if (x && x->Node() && StringArg(nParams, text))
    {
        // Same order as in Load: old views must be cut off before the parse invalidates the nodes
        // they point to.
        x->Renew();
        x->Node()->Parse(text.c_str());
    }
    return gpUndefinedValue;
}

constexpr KyvMethodRow kNodeMethods[] = {
    {"hasChildNodes", HasChildNodes}, {"toString", ToString},    {"appendChild", Nothing},
    {"cloneNode", Nothing},           {"insertBefore", Nothing}, {"removeNode", Nothing},
};
// One slot per method row, sized from the table so that the two cannot drift apart.
// KyvXmlNode::CleanNativeFunctions releases what the slots hold.
KyvNativeFunction* sNodeSlots[std::size(kNodeMethods)] = {};

constexpr KyvMethodRow kDocumentMethods[] = {
    {"getBytesTotal", GetBytesTotal},
    {"getBytesLoaded", GetBytesLoaded},
    {"load", Load},
    {"parseXml", ParseXml},
};
KyvNativeFunction* sDocumentSlots[std::size(kDocumentMethods)] = {};

// The node object of n (undefined for none).
KyvValue* View(KyvXml* document, IKyvXmlNode* n)
{
    // Accepting null here lets the lookups pass on answers such as FirstChild() untested; a leaf's
    // firstChild therefore reads as undefined.
    if (!n || !document)
        return gpUndefinedValue;
    KyvXmlNode* o = KyvXmlNode::Create(document, n);
    return o ? static_cast<KyvValue*>(o) : gpUndefinedValue;
}

} // namespace

// Node references -----------------------------------------------------------

void KyvXmlNodeRef::Set(KyvXml* document, IKyvXmlNode* node)
{
    pIXmlNode = node;
    if (!document)
        return;
    // The reference keeps the document alive until Drop releases it. A document held earlier is
    // not released here, so Set is for a fresh reference.
    document->AddRef();
    pDocument = document;
    // The stamp ties the node to the document's current content. A view made at generation 3
    // answers null from Get once a parse has moved the document to 4.
    nGeneration = document->Generation();
}

IKyvXmlNode* KyvXmlNodeRef::Get() const
{
    const KyvXml* doc = static_cast<const KyvXml*>(pDocument);
    return doc && doc->Generation() == nGeneration ? pIXmlNode : nullptr;
}

void KyvXmlNodeRef::Register(const KyvValue* from, const char* label)
{
    // Reports the held document to the collector as reachable from the view, to match the
    // reference taken in Set.
    KyvValue::RegisterReference(from, pDocument, label, 0);
}

void KyvXmlNodeRef::Drop()
{
    // The fields are cleared before the release, which may destroy the document, so nothing that
    // runs meanwhile finds the old pointers here. A second Drop does nothing.
    KyvValue* held = pDocument;
    pDocument = nullptr;
    pIXmlNode = nullptr;
    if (held)
        held->Release();
}

// Nodes -------------------------------------------------------------------------

KyvXmlNode::KyvXmlNode() : KyvObject(KyvVFT_XmlNode, 8) {}

// For KyvXml, which passes its own kind; Node and Document tell the two apart by that kind.
KyvXmlNode::KyvXmlNode(KyvVirtualFunctionTable_Indices kind) : KyvObject(kind, 8) {}

KyvXmlNode* KyvXmlNode::Create(KyvXml* document, IKyvXmlNode* node)
{
    KyvXmlNode* o = new KyvXmlNode();
    if (o)
        o->mNode.Set(document, node);
    return o;
}

IKyvXmlNode* KyvXmlNode::Node() const
{
    // A document owns its node directly and skips the generation test. Otherwise its own Renew
    // would cut it off from the node it is about to load into.
    return GetKind() == KyvVFT_Xml ? mNode.pIXmlNode : mNode.Get();
}

KyvXml* KyvXmlNode::Document() const
{
    // A document is its own document and so needs no counted reference to itself. The cast drops
    // const because the views made from a const lookup add a reference to it.
    return GetKind() == KyvVFT_Xml ? static_cast<KyvXml*>(const_cast<KyvXmlNode*>(this))
                                   : static_cast<KyvXml*>(mNode.pDocument);
}

KyvValue* KyvXmlNode::objectMemberLookup(KyvValue* pThis, const JxStringC* pName) const
{
    if (!pName)
        return nullptr;
    // Methods are matched before the node is looked at, so they can be read even on a view whose
    // node is gone; each method then handles the missing node itself.
    if (KyvNativeFunction* fn =
            KyvRowMethod(kNodeMethods, sNodeSlots, KyvFindMethod(kNodeMethods, *pName, false)))
        return fn;
    IKyvXmlNode* n = Node();
    KyvXml* doc = Document();
    const JxStringC& name = *pName;
    if (name == "attributes")
    {
        // Made even when the node is gone, which gives an attributes object without members, not
        // undefined.
        KyvXmlAttributes* a = KyvXmlAttributes::Create(doc, n);
        return a ? static_cast<KyvValue*>(a) : gpUndefinedValue;
    }
    if (name == "childNodes")
    {
        if (!n)
            return gpUndefinedValue;
        KyvArray* children = KyvArray::Create();
        if (!children)
            return gpUndefinedValue;
        children->AddRef(); // held while the views are made
        // The position of the iteration is kept by n, not by this loop, so the body must not start
        // another child iteration on n. A failed Push ends the loop and the children gathered so
        // far are answered.
        for (IKyvXmlNode* c = n->FirstChildIterate(); c; c = n->NextChildIterate())
            if (!children->Push(View(doc, c)))
                break;
        KyvUnhold(children);
        return children;
    }
    if (name == "firstChild")
        return n ? View(doc, n->FirstChild()) : gpUndefinedValue;
    if (name == "lastChild")
        return n ? View(doc, n->LastChild()) : gpUndefinedValue;
    if (name == "nextSibling")
        return n ? View(doc, n->NextSibling()) : gpUndefinedValue;
    if (name == "previousSibling")
        return n ? View(doc, n->PreviousSibling()) : gpUndefinedValue;
    if (name == "parentNode")
        return n ? View(doc, n->ParentNode()) : gpUndefinedValue;
    if (name == "nodeName")
        return TextOrNull(n ? n->GetNodeName() : nullptr);
    if (name == "nodeValue")
        return TextOrNull(n ? n->GetNodeValue() : nullptr);
    if (name == "nodeType")
        return n ? KyvNewInt(n->GetNodeType()) : gpUndefinedValue;
    return KyvObject::objectMemberLookup(pThis, pName);
}

int KyvXmlNode::objectMemberSet(KyvValue*, const JxStringC* pName, KyvValue* pValue)
{
    IKyvXmlNode* n = Node();
    // Only string values are written through; a number assigned to nodeValue is ignored, though
    // the call still answers 1.
    if (n && pName && pValue && pValue->GetKind() == KyvVFT_StringValue)
    {
        JxStringC text;
        pValue->toString(text);
        if (pName->EqualNoCase("nodeName"))
            n->SetNodeName(text.c_str());
        else if (pName->EqualNoCase("nodeValue"))
            n->SetNodeValue(text.c_str());
    }
    return 1; // nothing else is stored on a node
}

void KyvXmlNode::RegisterReferences()
{
    KyvObject::RegisterReferences();
    mNode.Register(this, "KyvXmlNode::pDocument");
}

void KyvXmlNode::DestroyGCPointers()
{
    // The document is let go before the base class drops its own references.
    mNode.Drop();
    KyvObject::DestroyGCPointers();
}

void KyvXmlNode::CleanNativeFunctions()
{
    // Clears the document table as well as the node table, so KyvXml needs no cleanup call of its
    // own.
    KyvReleaseSharedMethods(sNodeSlots, static_cast<int>(std::size(sNodeSlots)));
    KyvReleaseSharedMethods(sDocumentSlots, static_cast<int>(std::size(sDocumentSlots)));
}

// Documents ---------------------------------------------------------------------

KyvXml::KyvXml() : KyvXmlNode(KyvVFT_Xml) {}

KyvXml::~KyvXml()
{
    // DestroyGCPointers may have called Forget already; that is harmless, since the node pointer
    // is null by then and DestroyDocument is not called twice.
    Forget();
}

KyvXml* KyvXml::Create(const char* szSource)
{
    KyvXml* x = new KyvXml();
    if (x && gpKyvXmlImpl)
        x->mNode.pIXmlNode = gpKyvXmlImpl->MakeDocument(szSource);
    return x;
}

void KyvXml::Renew()
{
    // Cuts off node and attribute views by making their stamps stale. The document's own node
    // pointer stays, ready for the Load or Parse that follows.
    ++nGeneration;
}

void KyvXml::Forget()
{
    // The pointer is cleared and the generation moved on before the host destroys the document, so
    // neither this object nor a view can reach nodes that are being freed.
    IKyvXmlNode* d = mNode.pIXmlNode;
    mNode.pIXmlNode = nullptr;
    ++nGeneration;
    if (d)
        d->DestroyDocument();
}

KyvValue* KyvXml::objectMemberLookup(KyvValue* pThis, const JxStringC* pName) const
{
    if (!pName)
        return nullptr;
    // Node members are tried first, and a defined answer ends the search. Document names are
    // reached only on undefined or null, and that same answer is returned when they do not match
    // either.
    KyvValue* v = KyvXmlNode::objectMemberLookup(pThis, pName);
    if (v && v->getIsDefined())
        return v;
    if (KyvNativeFunction* fn =
            KyvRowMethod(kDocumentMethods, sDocumentSlots, KyvFindMethod(kDocumentMethods, *pName, false)))
        return fn;
    IKyvXmlNode* d = mNode.pIXmlNode;
    const JxStringC& name = *pName;
    if (name == "contentType")
        return TextOrNull(d ? d->ContentType() : nullptr);
    if (name == "docTypeDecl")
        return TextOrNull(d ? d->DocTypeDecl() : nullptr);
    if (name == "ignoreWhite")
        return KyvBoolean::Create(d && d->IgnoreWhite() != 0);
    if (name == "loaded")
        return KyvBoolean::Create(d && d->Loaded() != 0);
    if (name == "status")
        return KyvNewInt(d ? d->Status() : 0);
    return v;
}

int KyvXml::objectMemberSet(KyvValue*, const JxStringC*, KyvValue*)
{
    // quirk: a document keeps no assignment, not even ignoreWhite
    return 1;
}

void KyvXml::DestroyGCPointers()
{
    // The host's document goes first, while this object is still whole.
    Forget();
    KyvXmlNode::DestroyGCPointers();
}

// Attributes --------------------------------------------------------------------

KyvXmlAttributes::KyvXmlAttributes() : KyvObject(KyvVFT_XmlAttributes, 8) {}

KyvXmlAttributes* KyvXmlAttributes::Create(KyvXml* document, IKyvXmlNode* node)
{
    KyvXmlAttributes* a = new KyvXmlAttributes();
    if (!a)
        return nullptr;
    a->mNode.Set(document, node);
    a->AddRef(); // held while its members are made
    const char* name = nullptr;
    const char* value = nullptr;
    // The texts last only until the next call on the node, so each pair is copied into strings
    // before NextAttribute. A null value is stored as an empty string, and failing memory leaves
    // the attributes gathered so far.
    for (bool more = node && node->FirstAttribute(&name, &value); more && name;
         more = node->NextAttribute(&name, &value))
    {
        const JxStringC key(name);
        KyvString* s = KyvString::Create(value ? value : "");
        if (!s || !a->mNativeHash.Set(&key, s))
            break;
    }
    KyvUnhold(a);
    return a;
}

int KyvXmlAttributes::objectMemberSet(KyvValue*, const JxStringC* pName, KyvValue* pValue)
{
    // Writes go to the node and not into the members copied by Create. A view from before a parse
    // or load gets null here, so its assignment is ignored.
    IKyvXmlNode* n = mNode.Get();
    if (n && pName && pValue && pValue->GetKind() == KyvVFT_StringValue)
    {
        JxStringC text;
        pValue->toString(text);
        n->SetAttribute(pName->c_str(), text.c_str());
    }
    return 1; // the object itself keeps nothing
}

void KyvXmlAttributes::RegisterReferences()
{
    KyvObject::RegisterReferences();
    mNode.Register(this, "KyvXmlAttributes::pDocument");
}

void KyvXmlAttributes::DestroyGCPointers()
{
    mNode.Drop();
    KyvObject::DestroyGCPointers();
}

// The built-in classes that connect movies with data outside them: LoadVars
// (URL-encoded variables through the host's load and send callbacks),
// MovieClipLoader (movies loaded into levels and clips, with listeners) and
// XML with its node and attribute views (over the host's XML implementation,
// KyvXmlImpl.h).
//
// What a url may name is the host's rule: the runtime hands urls over as
// scripts give them and takes back text. Methods are shared native-function
// objects released by each class's CleanNativeFunctions at shutdown.
#pragma once

#include "uiruntime/Display/KyvDisplayList.h"
#include "uiruntime/KyvValue/KyvObject.h"
#include "uiruntime/String/JxStringC.h"

struct KyvInitParmsT;

// LoadVars: its variables are its ordinary members. "load" and
// "sendAndLoad" first drop every member but "__proto__" and "prototype".
class KyvLoadVars final : public KyvObject
{
public:
    KyvLoadVars();
    static KyvLoadVars* Create();
    KyvValue* objectMemberLookup(KyvValue* pThis, const JxStringC* pName) const override;
    static void CleanNativeFunctions();

    s32 iIsLoaded = 0;
};

// 1 load ... 8 contentType (the members LoadVars answers itself), 0 for any
// other name; exact comparison.
int LoadVarsMembersIndex(const JxStringC& name);
// "name=value" for each member of o's table in table order but "__proto__"
// and "prototype" (any case), joined with "&"; false without memory.
bool KyvUrlEncodedMembers(const KyvValue* o, JxStringC& out);
// Removes o's members but "__proto__" and "prototype": the names are gathered
// first, then removed, so the walk never meets a changed table.
void KyvRemoveLoadedMembers(KyvValue* o);

// MovieClipLoader: loads movies into levels or clips and tells its listeners
// (onLoadStart, onLoadComplete, onLoadInit, onLoadError). Each load is a key
// url + "*" + target text, kept from loadClip until its file's init or error
// notice. A full loading set reports through the clip-instances metrics and
// drops the key.
class KyvMovieClipLoader final : public KyvObject
{
public:
    enum : int
    {
        KIND_ON_LOAD_START = 0,
        KIND_ON_LOAD_COMPLETE = 1,
        KIND_ON_LOAD_INIT = 2,
        KIND_ON_LOAD_ERROR = 3,
    };

    KyvMovieClipLoader();
    // The set sizes of later loaders (start-up), and the loader's notices
    // installed to reach NotifyListeners.
    static void Initialize(const KyvInitParmsT& parms);
    static KyvMovieClipLoader* Create();
    KyvValue* objectMemberLookup(KyvValue* pThis, const JxStringC* pName) const override;
    void RegisterReferences() override;
    void DestroyGCPointers() override;
    static void CleanNativeFunctions();

    void AddLoading(const JxStringC& key);
    // Calls name on every listener in slot order with count arguments (at
    // most two).
    void SendToListeners(const char* name, int count, KyvValue* const* args);
    // A notice for the movie file fileName: every key that is fileName, "*"
    // and a target tells the listeners; init and error drop the key.
    void NotifyListeners(const char* fileName, int kind);

    KyvValueSet mListenersSet;
    KyvValueSet mLoadingSet;
    static u16 mMaxListeners;
    static u16 mMaxLoading;
};

class IKyvXmlNode;
class KyvXml;

// One node of a document, held through the document object: it reads as no
// node once the document was parsed or loaded again.
struct KyvXmlNodeRef
{
    void Set(KyvXml* document, IKyvXmlNode* node);
    IKyvXmlNode* Get() const;
    void Register(const KyvValue* from, const char* label);
    void Drop();

    IKyvXmlNode* pIXmlNode = nullptr;
    KyvValue* pDocument = nullptr; // a KyvXml, held
    u32 nGeneration = 0;
};

// A script view of one node of a document.
class KyvXmlNode : public KyvObject
{
public:
    KyvXmlNode();
    static KyvXmlNode* Create(KyvXml* document, IKyvXmlNode* node);
    KyvValue* objectMemberLookup(KyvValue* pThis, const JxStringC* pName) const override;
    int objectMemberSet(KyvValue* pThis, const JxStringC* pName, KyvValue* pValue) override;
    void RegisterReferences() override;
    void DestroyGCPointers() override;
    static void CleanNativeFunctions();
    // The node shown, or null (none, or its document changed since).
    IKyvXmlNode* Node() const;
    KyvXml* Document() const;

    KyvXmlNodeRef mNode;              // a document's own node: pIXmlNode alone
    KyvValue* paChildNodes = nullptr; // always null

protected:
    explicit KyvXmlNode(KyvVirtualFunctionTable_Indices kind);
};

// XML: a node that owns its implementation document (none without a
// factory: it then answers as an empty document). Assignments are ignored.
class KyvXml final : public KyvXmlNode
{
public:
    KyvXml();
    ~KyvXml();
    // A document from the source text (null: an empty one).
    static KyvXml* Create(const char* szSource);
    KyvValue* objectMemberLookup(KyvValue* pThis, const JxStringC* pName) const override;
    int objectMemberSet(KyvValue* pThis, const JxStringC* pName, KyvValue* pValue) override;
    void DestroyGCPointers() override;
    // The document is about to be parsed or loaded again: earlier views
    // forget their nodes.
    void Renew();
    u32 Generation() const { return nGeneration; }

private:
    void Forget();
    u32 nGeneration = 0;
};

// The attributes of a node as members; an assignment of a string sets the
// attribute on the node, and the object keeps nothing.
class KyvXmlAttributes final : public KyvObject
{
public:
    KyvXmlAttributes();
    static KyvXmlAttributes* Create(KyvXml* document, IKyvXmlNode* node);
    int objectMemberSet(KyvValue* pThis, const JxStringC* pName, KyvValue* pValue) override;
    void RegisterReferences() override;
    void DestroyGCPointers() override;

    KyvXmlNodeRef mNode;
};

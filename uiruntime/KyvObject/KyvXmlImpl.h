// The XML implementation the runtime's XML classes view: a factory the host
// installs (gpKyvXmlImpl, null for none) and the documents and nodes it makes.
//
// The runtime calls only these operations, in this slot order. Texts answered
// belong to the node and stay valid until the next call on it; nodes belong to
// their document and live until it is parsed or loaded again or destroyed.
// Main thread only.
#pragma once

#include "platform/os/OSTypes.h"

class IKyvXmlNode
{
public:
    virtual void DestroyDocument() = 0;
    // Attributes in the implementation's order; false (both null) at the end.
    virtual bool FirstAttribute(const char** ppName, const char** ppValue) = 0;
    virtual bool NextAttribute(const char** ppName, const char** ppValue) = 0;
    virtual void SetAttribute(const char* szName, const char* szValue) = 0;
    // An iteration over the children: the first, then each next (null at
    // the end).
    virtual IKyvXmlNode* FirstChildIterate() = 0;
    virtual IKyvXmlNode* NextChildIterate() = 0;
    virtual IKyvXmlNode* FirstChild() = 0;
    virtual s32 HasChildNodes() = 0;
    virtual IKyvXmlNode* LastChild() = 0;
    virtual IKyvXmlNode* NextSibling() = 0;
    virtual const char* GetNodeName() = 0;
    virtual void SetNodeName(const char* szName) = 0;
    virtual s32 GetNodeType() = 0;
    virtual const char* GetNodeValue() = 0;
    virtual void SetNodeValue(const char* szValue) = 0;
    virtual IKyvXmlNode* ParentNode() = 0;
    virtual IKyvXmlNode* PreviousSibling() = 0;
    virtual const char* ToString() = 0;
    // Document operations (other nodes answer null, 0 or do nothing).
    virtual const char* ContentType() = 0;
    virtual const char* DocTypeDecl() = 0;
    virtual s32 GetBytesTotal() = 0;
    virtual s32 GetBytesLoaded() = 0;
    virtual s32 IgnoreWhite() = 0;
    virtual void Load(const char* szUrl) = 0;
    virtual s32 Loaded() = 0;
    virtual void Parse(const char* szSource) = 0;
    virtual s32 Status() = 0;

protected:
    ~IKyvXmlNode() = default;
};

class IKyvXmlImpl
{
public:
    // A document from source text (null: an empty one), or null when none can
    // be made.
    virtual IKyvXmlNode* MakeDocument(const char* szSource) = 0;

protected:
    ~IKyvXmlImpl() = default;
};

extern IKyvXmlImpl* gpKyvXmlImpl;

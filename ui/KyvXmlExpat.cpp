/*
 * Builds a tree of XML nodes from text with expat and lets the UI runtime walk, edit and write it
 * back. MakeDocument creates a Document, whose Parse runs expat with a ParseState as user data;
 * the handlers append nodes below the state's current node and climb back at each end tag. The
 * Document owns every node it adopts, while parents and children hold plain pointers, so a node
 * pointer lasts until the document is parsed again, loaded again or destroyed. A parse that fails
 * leaves a negative status and an empty tree.
 */
#include "ui/KyvXmlExpat.h"

#include <expat.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ui/KyvDiscData.h"

namespace Mirel::Kyv
{
namespace
{

constexpr s32 kElement = 1;
constexpr s32 kText = 3;

class Document;

// One element or text node, and the base of Document. The document itself is an element without a
// parent, and several methods use the missing parent to tell it from a real element.
class Node : public IKyvXmlNode
{
public:
    Node(Document* doc, Node* parent, s32 type) : m_pDoc(doc), m_pParent(parent), m_Type(type) {}
    virtual ~Node() = default;

    // Destroying works only through the document node; on any other node this does nothing, since
    // the document owns it.
    void DestroyDocument() override {}
    bool FirstAttribute(const char** ppName, const char** ppValue) override
    {
        m_AttributeAt = 0;
        return NextAttribute(ppName, ppValue);
    }
    // Past the last attribute both outputs become null and the result is false. Either pointer may
    // be null when the caller wants only the other half. The position is kept in the node, so two
    // walks over the same node's attributes disturb each other.
    bool NextAttribute(const char** ppName, const char** ppValue) override
    {
        const bool more = m_AttributeAt < m_Attributes.size();
        if (ppName)
            *ppName = more ? m_Attributes[m_AttributeAt].first.c_str() : nullptr;
        if (ppValue)
            *ppValue = more ? m_Attributes[m_AttributeAt].second.c_str() : nullptr;
        if (more)
            ++m_AttributeAt;
        return more;
    }
    void SetAttribute(const char* szName, const char* szValue) override
    {
        if (!szName || m_Type != kElement)
            return;
        // An existing name keeps its place and only its value changes, so the attribute order
        // holds; a new name goes to the end. A null value is stored as empty text.
        for (auto& [name, value] : m_Attributes)
            if (name == szName)
            {
                value = szValue ? szValue : "";
                return;
            }
        m_Attributes.emplace_back(szName, szValue ? szValue : "");
    }
    IKyvXmlNode* FirstChildIterate() override
    {
        m_ChildAt = 0;
        return NextChildIterate();
    }
    IKyvXmlNode* NextChildIterate() override
    {
        return m_ChildAt < m_Children.size() ? m_Children[m_ChildAt++] : nullptr;
    }
    IKyvXmlNode* FirstChild() override { return m_Children.empty() ? nullptr : m_Children.front(); }
    s32 HasChildNodes() override { return m_Children.empty() ? 0 : 1; }
    IKyvXmlNode* LastChild() override { return m_Children.empty() ? nullptr : m_Children.back(); }
    // The next sibling is found through the parent's list at m_Index + 1, without a search: the
    // node at index 1 of three children answers the one at index 2, and that one answers null.
    IKyvXmlNode* NextSibling() override
    {
        return m_pParent && m_Index + 1 < m_pParent->m_Children.size() ? m_pParent->m_Children[m_Index + 1]
                                                                       : nullptr;
    }
    // Null for text nodes and for the document, which has no name of its own.
    const char* GetNodeName() override { return m_Type == kElement && m_pParent ? m_Name.c_str() : nullptr; }
    void SetNodeName(const char* szName) override
    {
        if (m_Type == kElement && szName)
            m_Name = szName;
    }
    s32 GetNodeType() override { return m_Type; }
    const char* GetNodeValue() override { return m_Type == kText ? m_Value.c_str() : nullptr; }
    void SetNodeValue(const char* szValue) override
    {
        if (m_Type == kText && szValue)
            m_Value = szValue;
    }
    IKyvXmlNode* ParentNode() override { return m_pParent; }
    IKyvXmlNode* PreviousSibling() override
    {
        return m_pParent && m_Index > 0 ? m_pParent->m_Children[m_Index - 1] : nullptr;
    }
    const char* ToString() override
    {
        // The text is built in a member so that the returned pointer outlives the call; the next
        // ToString on this node replaces it.
        m_Text.clear();
        Write(m_Text);
        return m_Text.c_str();
    }
    const char* ContentType() override { return nullptr; }
    const char* DocTypeDecl() override { return nullptr; }
    s32 GetBytesTotal() override { return 0; }
    s32 GetBytesLoaded() override { return 0; }
    s32 IgnoreWhite() override { return 0; }
    void Load(const char*) override {}
    s32 Loaded() override { return 0; }
    void Parse(const char*) override {}
    s32 Status() override { return 0; }

    Node* Append(std::unique_ptr<Node> child);
    // Appends the node's text form to out, depth first. The document writes only its children,
    // neither tags nor its DOCTYPE, and an element without children is written as a single
    // self-closing tag.
    void Write(std::string& out) const
    {
        if (m_Type == kText)
        {
            Escape(m_Value, out);
            return;
        }
        if (m_pParent)
        {
            out += "<" + m_Name;
            for (const auto& [name, value] : m_Attributes)
            {
                out += " " + name + "=\"";
                Escape(value, out);
                out += "\"";
            }
            if (m_Children.empty())
            {
                out += " />";
                return;
            }
            out += ">";
        }
        for (const Node* c : m_Children)
            c->Write(out);
        if (m_pParent)
            out += "</" + m_Name + ">";
    }
    // Goes character by character from s to out, so an ampersand produced here is not escaped a
    // second time. Quotes are replaced as well because the same function serves attribute values,
    // which Write puts in double quotes.
    static void Escape(const std::string& s, std::string& out)
    {
        for (char c : s)
            switch (c)
            {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
            }
    }

    Document* m_pDoc;
    Node* m_pParent;
    s32 m_Type;
    // The node's position in its parent's m_Children, set by Append. Children are added at the end
    // or cleared all together, so it stays right without renumbering.
    std::size_t m_Index = 0;
    std::string m_Name, m_Value, m_Text;
    std::vector<std::pair<std::string, std::string>> m_Attributes;
    std::vector<Node*> m_Children;
    std::size_t m_AttributeAt = 0, m_ChildAt = 0;
};

class Document final : public Node
{
public:
    Document() : Node(this, nullptr, kElement) {}

    // Deletes the document and, through m_Nodes, every node in it; it must have come from new, as
    // in MakeDocument.
    void DestroyDocument() override { delete this; }
    const char* ContentType() override { return "text/xml"; }
    const char* DocTypeDecl() override { return m_DocType.empty() ? nullptr : m_DocType.c_str(); }
    s32 GetBytesTotal() override { return m_nBytes; }
    s32 GetBytesLoaded() override { return m_nBytes; }
    s32 Loaded() override { return m_bLoaded ? 1 : 0; }
    s32 Status() override { return m_nStatus; }
    void Load(const char* szUrl) override
    {
        std::string text;
        // Cleared first, so a failed read or parse can't leave the flag of an earlier load
        // standing.
        m_bLoaded = false;
        if (!KyvDiscData::Read(szUrl, KyvGetBytesEnum_XML, text))
        {
            Clear();
            m_nBytes = 0;
            m_nStatus = KyvXmlExpat::kStatusNotRead;
            return;
        }
        // The text ends at its first NUL, as a script's text would.
        Parse(text.c_str());
        // The byte count is that of everything read, even if the parse ended at an earlier NUL. An
        // empty file parses with status 0 and so counts as loaded, with no nodes.
        m_nBytes = static_cast<s32>(text.size());
        m_bLoaded = m_nStatus == 0;
    }
    void Parse(const char* szSource) override;

    // m_Children holds plain pointers into m_Nodes, so both must be emptied together.
    void Clear()
    {
        m_Children.clear();
        m_Nodes.clear();
        m_DocType.clear();
    }
    Node* Adopt(std::unique_ptr<Node> n)
    {
        m_Nodes.push_back(std::move(n));
        return m_Nodes.back().get();
    }

    std::vector<std::unique_ptr<Node>> m_Nodes;
    std::string m_DocType;
    s32 m_nBytes = 0;
    s32 m_nStatus = 0;
    bool m_bLoaded = false;
};

// The index is taken before the push, so the first child gets 0. Ownership goes to the document,
// and the returned plain pointer lets StartElement descend into the new node.
Node* Node::Append(std::unique_ptr<Node> child)
{
    child->m_Index = m_Children.size();
    Node* n = m_pDoc->Adopt(std::move(child));
    m_Children.push_back(n);
    return n;
}

// The state of one parse.
struct ParseState
{
    XML_Parser parser;
    Document* doc;
    Node* at;
    // Elements now open, whereas nodes counts every node made so far and never goes down.
    u32 depth = 0;
    u32 nodes = 0;
    s32 failure = 0;

    // Asked before a node is made: with kMaxNodes nodes already there, the next one fails the
    // parse instead of being added.
    bool Room()
    {
        if (depth < KyvXmlExpat::kMaxDepth && nodes < KyvXmlExpat::kMaxNodes)
            return true;
        Fail(KyvXmlExpat::kStatusOverCap);
        return false;
    }
    void Fail(s32 status)
    {
        // The first failure is the one reported; a later one doesn't replace it.
        if (failure == 0)
            failure = status;
        XML_StopParser(parser, XML_FALSE);
    }
};

void XMLCALL StartElement(void* user, const XML_Char* name, const XML_Char** atts)
{
    ParseState& p = *static_cast<ParseState*>(user);
    // Expat may still deliver some callbacks after XML_StopParser, so each handler that touches
    // the tree checks for a failure first.
    if (p.failure || !p.Room())
        return;
    auto n = std::make_unique<Node>(p.doc, p.at, kElement);
    n->m_Name = name;
    // Expat passes names and values alternately in one array that ends with a null name.
    for (const XML_Char** a = atts; a && a[0] && a[1]; a += 2)
        n->m_Attributes.emplace_back(a[0], a[1]);
    p.at = p.at->Append(std::move(n));
    ++p.depth;
    ++p.nodes;
}

void XMLCALL EndElement(void* user, const XML_Char*)
{
    ParseState& p = *static_cast<ParseState*>(user);
    if (p.failure || !p.at->m_pParent)
        return;
    p.at = p.at->m_pParent;
    --p.depth;
}

void XMLCALL Characters(void* user, const XML_Char* s, int len)
{
    ParseState& p = *static_cast<ParseState*>(user);
    if (p.failure || len <= 0)
        return;
    // Expat may deliver one run of text in several pieces, for instance around line breaks or
    // character references. Pieces that follow each other are joined into one text node, which
    // counts once towards the node cap.
    if (!p.at->m_Children.empty() && p.at->m_Children.back()->m_Type == kText)
    {
        p.at->m_Children.back()->m_Value.append(s, static_cast<std::size_t>(len));
        return;
    }
    if (!p.Room())
        return;
    auto n = std::make_unique<Node>(p.doc, p.at, kText);
    n->m_Value.assign(s, static_cast<std::size_t>(len));
    p.at->Append(std::move(n));
    ++p.nodes;
}

// Any entity declaration ends the parse, before a reference to the entity could expand.
void XMLCALL EntityDeclared(void* user, const XML_Char*, int, const XML_Char*, int, const XML_Char*,
                            const XML_Char*, const XML_Char*, const XML_Char*)
{
    static_cast<ParseState*>(user)->Fail(KyvXmlExpat::kStatusEntity);
}

void XMLCALL DocType(void* user, const XML_Char* name, const XML_Char*, const XML_Char*, int)
{
    ParseState& p = *static_cast<ParseState*>(user);
    // Only the name is kept: the identifiers and any internal subset are dropped.
    p.doc->m_DocType = std::string("<!DOCTYPE ") + (name ? name : "") + ">";
}

int XMLCALL NoExternalEntity(XML_Parser, const XML_Char*, const XML_Char*, const XML_Char*, const XML_Char*)
{
    // An error result makes expat fail the parse rather than go on without the entity.
    return XML_STATUS_ERROR;
}

// Replaces the whole tree, so nodes handed out earlier are gone after this call. Null or empty
// source is no error: it leaves an empty document with status 0.
void Document::Parse(const char* szSource)
{
    Clear();
    m_nStatus = 0;
    const std::size_t n = szSource ? std::strlen(szSource) : 0;
    if (n == 0)
        return; // an empty document
    if (n > KyvXmlExpat::kMaxDocumentBytes)
    {
        m_nStatus = KyvXmlExpat::kStatusOverCap;
        return;
    }
    XML_Parser parser = XML_ParserCreate(nullptr);
    if (!parser)
    {
        m_nStatus = KyvXmlExpat::kStatusOverCap;
        return;
    }
    ParseState p{parser, this, this};
    XML_SetUserData(parser, &p);
    XML_SetElementHandler(parser, &StartElement, &EndElement);
    XML_SetCharacterDataHandler(parser, &Characters);
    XML_SetEntityDeclHandler(parser, &EntityDeclared);
    XML_SetStartDoctypeDeclHandler(parser, &DocType);
    XML_SetExternalEntityRefHandler(parser, &NoExternalEntity);
    (void)XML_SetParamEntityParsing(parser, XML_PARAM_ENTITY_PARSING_NEVER);
    const XML_Status done = XML_Parse(parser, szSource, static_cast<int>(n), XML_TRUE);
    // Our own failure is looked at first, because a stopped parser also returns an error and its
    // code would hide the reason. Otherwise expat's code is negated: a mismatched end tag, error
    // 7, gives status -7.
    if (p.failure)
        m_nStatus = p.failure;
    else if (done != XML_STATUS_OK)
        m_nStatus = -static_cast<s32>(XML_GetErrorCode(parser));
    XML_ParserFree(parser);
    // Nodes built before the error are dropped, so a caller never sees half a tree.
    if (m_nStatus != 0)
        Clear();
}

} // namespace

// Null source gives an empty document, ready for a later Load or Parse. A failed parse still
// returns the document, so its Status can be read; null comes back only when memory runs out.
IKyvXmlNode* KyvXmlExpat::MakeDocument(const char* szSource)
{
    auto* doc = new (std::nothrow) Document();
    if (doc && szSource)
        doc->Parse(szSource);
    return doc;
}

KyvXmlExpat& KyvXmlExpat::Get()
{
    static KyvXmlExpat s_Instance;
    return s_Instance;
}

} // namespace Mirel::Kyv

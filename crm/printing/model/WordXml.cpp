/*
 * Parses XML bytes into a tree of nodes, offers lookup and editing on that tree, and streams it
 * back to bytes. Parse hangs the top-level nodes under a nameless holder element, and Serialize
 * writes only the holder's children, so the holder itself does not reach the output. A parent owns
 * its children through unique_ptr, while each child keeps a plain pointer back. insert and take
 * change both sides together, and next, contains and the climb in Parse depend on those back
 * pointers being right.
 */
#include "crm/printing/model/WordXml.h"

#include "platform/base/Errors.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace crm::wordxml {

// A missing attribute gives a null string, which compares equal to an empty value, so a comparison
// alone cannot tell the two apart.
QString Node::attr(const QString &n) const
{
    for (const auto &[k, v] : attrs)
        if (k == n)
            return v;
    return {};
}

// An existing attribute is changed in place and keeps its position, and a new one goes last; the
// list order is the order Serialize writes.
void Node::setAttr(const QString &n, const QString &value)
{
    for (auto &[k, v] : attrs)
        if (k == n) {
            v = value;
            return;
        }
    attrs.append({n, value});
}

int Node::indexOf(const Node *c) const
{
    for (size_t i = 0; i < children.size(); ++i)
        if (children[i].get() == c)
            return int(i);
    return -1;
}

// An index below zero or at or past the end appends. The raw pointer is taken before the move
// empties node, and it stays valid when the vector grows, because only the owning pointers move.
Node *Node::insert(std::unique_ptr<Node> node, int index)
{
    node->parent = this;
    Node *raw = node.get();
    if (index < 0 || index >= count())
        children.push_back(std::move(node));
    else
        children.insert(children.begin() + index, std::move(node));
    return raw;
}

// The argument must be a direct child of this node: the index found is used without a check for
// -1.
std::unique_ptr<Node> Node::take(Node *c)
{
    const int i = indexOf(c);
    std::unique_ptr<Node> out = std::move(children[size_t(i)]);
    children.erase(children.begin() + i);
    out->parent = nullptr;
    return out;
}

// Copies the whole subtree. Going through insert gives every copied child its new parent, while
// the top copy keeps a null parent until someone inserts it.
std::unique_ptr<Node> Node::clone() const
{
    auto n = std::make_unique<Node>();
    n->kind = kind;
    n->name = name;
    n->attrs = attrs;
    n->text = text;
    for (const auto &c : children)
        n->insert(c->clone());
    return n;
}

Node *Node::firstChild(const QString &qualified) const
{
    for (const auto &c : children)
        if (c->is(qualified))
            return c.get();
    return nullptr;
}

// Goes to the first child, else to the next sibling, else climbs until an ancestor has one. With
// root holding a(b) and c, the walk from a is b, then c, then null. Passing false for intoChildren
// skips the node's own subtree, so a goes straight to c. Reaching root ends the climb, so root's
// siblings are not visited.
Node *Node::next(const Node *root, bool intoChildren) const
{
    if (intoChildren && !children.empty())
        return children.front().get();
    const Node *n = this;
    while (n && n != root) {
        const Node *p = n->parent;
        if (!p)
            return nullptr;
        const int i = p->indexOf(n);
        if (i + 1 < p->count())
            return p->child(i + 1);
        n = p;
    }
    return nullptr;
}

// A node counts as containing itself, and a null argument gives false.
bool Node::contains(const Node *other) const
{
    for (const Node *n = other; n; n = n->parent)
        if (n == this)
            return true;
    return false;
}

std::unique_ptr<Node> NewElement(const QString &name)
{
    auto n = std::make_unique<Node>();
    n->name = name;
    return n;
}

std::unique_ptr<Node> NewText(const QString &text)
{
    auto n = std::make_unique<Node>();
    n->kind = Node::Text;
    n->text = text;
    return n;
}

Document Parse(const QByteArray &xml, const QString &part)
{
    Document doc;
    doc.root = NewElement(QString());
    QXmlStreamReader r(xml);
    r.setNamespaceProcessing(false);
    // The element currently open: a start tag descends into the new node and an end tag climbs
    // back to its parent.
    Node *at = doc.root.get();
    while (!r.atEnd()) {
        switch (r.readNext()) {
        case QXmlStreamReader::StartDocument:
            doc.declared = !r.documentVersion().isEmpty();
            // Only "yes" is remembered; a declaration with standalone="no" is written back without
            // that attribute.
            doc.standalone = r.isStandaloneDocument() ? QStringLiteral("yes") : QString();
            break;
        case QXmlStreamReader::StartElement: {
            auto n = NewElement(r.qualifiedName().toString());
            for (const QXmlStreamNamespaceDeclaration &d : r.namespaceDeclarations())
                n->attrs.append({d.prefix().isEmpty() ? QStringLiteral("xmlns") : QStringLiteral("xmlns:") + d.prefix().toString(),
                                 d.namespaceUri().toString()});
            for (const QXmlStreamAttribute &a : r.attributes())
                n->attrs.append({a.qualifiedName().toString(), a.value().toString()});
            at = at->insert(std::move(n));
            break;
        }
        case QXmlStreamReader::EndElement:
            at = at->parent;
            break;
        // Text directly under the holder, outside the document element, is dropped.
        case QXmlStreamReader::Characters:
            if (at != doc.root.get())
                at->insert(NewText(r.text().toString()));
            break;
        case QXmlStreamReader::Comment: {
            auto n = NewText(r.text().toString());
            n->kind = Node::Comment;
            at->insert(std::move(n));
            break;
        }
        case QXmlStreamReader::ProcessingInstruction: {
            auto n = NewText(r.processingInstructionData().toString());
            n->kind = Node::Instruction;
            n->name = r.processingInstructionTarget().toString();
            at->insert(std::move(n));
            break;
        }
        // An invalid token also lands here; atEnd then turns true, and the error is raised after
        // the loop.
        default:
            break;
        }
    }
    if (r.hasError())
        throw mrl::Error(QStringLiteral("Часть %1 не читается как XML (строка %2: %3).")
                             .arg(part)
                             .arg(r.lineNumber())
                             .arg(r.errorString()));
    return doc;
}

namespace {

void write(QXmlStreamWriter &w, const Node &n)
{
    switch (n.kind) {
    case Node::Element:
        w.writeStartElement(n.name);
        for (const auto &[k, v] : n.attrs)
            w.writeAttribute(k, v);
        for (const auto &c : n.children)
            write(w, *c);
        w.writeEndElement();
        break;
    case Node::Text:
        w.writeCharacters(n.text);
        break;
    case Node::Comment:
        w.writeComment(n.text);
        break;
    case Node::Instruction:
        w.writeProcessingInstruction(n.name, n.text);
        break;
    }
}

} // namespace

QByteArray Serialize(const Document &doc)
{
    QByteArray out;
    QXmlStreamWriter w(&out); // on a byte array: UTF-8
    w.setAutoFormatting(false);
    if (doc.declared) {
        if (doc.standalone.isEmpty())
            w.writeStartDocument(QStringLiteral("1.0"));
        else
            w.writeStartDocument(QStringLiteral("1.0"), true);
    }
    for (const auto &c : doc.root->children)
        write(w, *c);
    return out;
}

// Root is tested as well and is listed when its own name matches. The list is finished before it
// is returned, so a caller can move nodes about while looping over it.
QList<Node *> Elements(Node *root, const QString &qualified)
{
    QList<Node *> out;
    for (Node *n = root; n; n = n->next(root))
        if (n->is(qualified))
            out << n;
    return out;
}

} // namespace crm::wordxml

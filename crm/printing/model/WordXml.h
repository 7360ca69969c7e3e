#pragma once
// A small tree of an XML part of a Word package, read and written through
// Qt's stream reader and writer. Names stay as written ("w:p"), namespace
// declarations stay ordinary attributes and every text node is kept,
// blanks-only ones too (a DOM that drops them loses the blank between two
// runs).

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace crm::wordxml {

struct Node {
    enum Kind { Element, Text, Comment, Instruction };
    Kind kind = Element;
    QString name; // element name, or the instruction's target
    QList<std::pair<QString, QString>> attrs;
    QString text; // text, comment or instruction data
    Node *parent = nullptr;
    std::vector<std::unique_ptr<Node>> children;

    bool is(const QString &qualified) const { return kind == Element && name == qualified; }
    QString attr(const QString &name) const;
    void setAttr(const QString &name, const QString &value);
    int indexOf(const Node *child) const;
    Node *child(int i) const { return children[size_t(i)].get(); }
    int count() const { return int(children.size()); }
    // Inserts Node at Index (the end when -1) and returns it.
    Node *insert(std::unique_ptr<Node> node, int index = -1);
    // Removes the child and hands it back.
    std::unique_ptr<Node> take(Node *child);
    std::unique_ptr<Node> clone() const;
    // The first child element of that name, or null.
    Node *firstChild(const QString &qualified) const;
    // The next node in document order (children first), staying below Root.
    Node *next(const Node *root, bool intoChildren = true) const;
    bool contains(const Node *other) const;
};

struct Document {
    std::unique_ptr<Node> root; // a holder of the top-level nodes
    bool declared = false;      // written with an XML declaration (UTF-8 always)
    QString standalone;
};

// Raises mrl::Error naming Part and the line when the text is not XML.
Document Parse(const QByteArray &xml, const QString &part);
QByteArray Serialize(const Document &doc);

std::unique_ptr<Node> NewElement(const QString &name);
std::unique_ptr<Node> NewText(const QString &text);

// Every element named Qualified below Root, in document order.
QList<Node *> Elements(Node *root, const QString &qualified);

} // namespace crm::wordxml

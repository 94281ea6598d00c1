/*
 * Turns XML bytes into a tree of elements in one pass of Qt's stream reader and answers lookups on
 * it by namespace and local name. A parent owns its children, so the plain pointers that the
 * lookups hand out are good only while the root from Parse lives. Names compare exactly, case
 * included.
 */
#include "ONVIF/XmlNode.h"

#include <QXmlStreamReader>

namespace DORONVIFLibrary {

namespace {

// With 64 elements open the next start tag is refused. This also bounds the recursion of Find and
// of destroying a parsed tree.
constexpr int MaxDepth = 64;
constexpr int MaxElements = 20000;

} // namespace

const XmlNode* XmlNode::Child(const QString& ns, const QString& localName) const
{
    for (const auto& child : children)
        if (child->name == localName && child->namespaceUri == ns)
            return child.get();
    return nullptr;
}

std::vector<const XmlNode*> XmlNode::Children(const QString& ns, const QString& localName) const
{
    std::vector<const XmlNode*> found;
    for (const auto& child : children)
        if (child->name == localName && child->namespaceUri == ns)
            found.push_back(child.get());
    return found;
}

const XmlNode* XmlNode::Find(const QString& ns, const QString& localName) const
{
    if (name == localName && namespaceUri == ns)
        return this;
    for (const auto& child : children)
        if (const XmlNode* found = child->Find(ns, localName))
            return found;
    return nullptr;
}

// The namespace is not compared: of two attributes with the same local name, the first in document
// order wins.
QString XmlNode::Attribute(const QString& localName) const
{
    for (const auto& [attributeName, value] : attributes)
        if (attributeName == localName)
            return value;
    return {};
}

QString XmlNode::ChildText(const QString& ns, const QString& localName) const
{
    const XmlNode* child = Child(ns, localName);
    return child != nullptr ? child->text.trimmed() : QString();
}

std::unique_ptr<XmlNode> XmlNode::Parse(const QByteArray& document, QString& error)
{
    QXmlStreamReader reader(document);
    std::unique_ptr<XmlNode> root;
    // The path from the root to the element being read. The tree owns the nodes; they sit on the
    // heap, so these pointers survive the growth of a children vector.
    std::vector<XmlNode*> open;
    int elements = 0;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            if (static_cast<int>(open.size()) >= MaxDepth || ++elements > MaxElements) {
                error = QStringLiteral("the answer is nested too deeply or too long");
                return nullptr;
            }
            auto node = std::make_unique<XmlNode>();
            node->namespaceUri = reader.namespaceUri().toString();
            node->name = reader.name().toString();
            for (const QXmlStreamAttribute& attribute : reader.attributes())
                node->attributes.emplace_back(attribute.name().toString(), attribute.value().toString());
            XmlNode* raw = node.get();
            if (open.empty())
                root = std::move(node);
            else
                open.back()->children.push_back(std::move(node));
            open.push_back(raw);
            break;
        }
        case QXmlStreamReader::EndElement:
            if (!open.empty())
                open.pop_back();
            break;
        // Text may arrive in pieces, so it is appended: "<a>x<b/>y</a>" leaves "xy" in a.
        case QXmlStreamReader::Characters:
            if (!open.empty())
                open.back()->text += reader.text();
            break;
        case QXmlStreamReader::DTD:
            // Entities declared by the sender are never expanded.
            error = QStringLiteral("the answer declares a document type");
            return nullptr;
        default:
            break;
        }
    }
    // An error can come after the root was built, as in a cut-off document; the partial tree is
    // then dropped. On success error is left untouched.
    if (reader.hasError() || root == nullptr) {
        error = reader.hasError() ? QStringLiteral("the answer is not well-formed XML (%1)").arg(reader.errorString())
                                  : QStringLiteral("the answer is empty");
        return nullptr;
    }
    return root;
}

} // namespace DORONVIFLibrary

#pragma once

#include <memory>
#include <utility>
#include <vector>

#include <QByteArray>
#include <QString>

namespace DORONVIFLibrary {

// One element of a camera's answer, with its namespace, local name, attributes, direct text and children:
// enough to look answers up by qualified name whatever prefixes the camera chose.
class XmlNode {
public:
    QString namespaceUri;
    QString name;
    QString text;
    std::vector<std::pair<QString, QString>> attributes; // local name, value
    std::vector<std::unique_ptr<XmlNode>> children;

    // The first direct child of that namespace and name, or null.
    const XmlNode* Child(const QString& ns, const QString& localName) const;
    std::vector<const XmlNode*> Children(const QString& ns, const QString& localName) const;
    // The first element of that namespace and name at or below this one, depth first, or null.
    const XmlNode* Find(const QString& ns, const QString& localName) const;
    // Empty when missing.
    QString Attribute(const QString& localName) const;
    // The direct text of the named child, trimmed; empty when missing.
    QString ChildText(const QString& ns, const QString& localName) const;

    // The document's root, or null with the reason: not well-formed, deeper than 64 levels or more than
    // 20000 elements (a camera's answers are far smaller; anything bigger is refused, not followed).
    static std::unique_ptr<XmlNode> Parse(const QByteArray& document, QString& error);
};

} // namespace DORONVIFLibrary

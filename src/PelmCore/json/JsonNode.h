#pragma once

#include "PelmCore/json/JsonTree.h"

#include <QJsonValue>
#include <QLatin1String>
#include <QString>
#include <QStringView>

namespace PelmCore {

// One value of a JsonTree, read the way a QJsonValue, QJsonObject or QJsonArray is read, so that
// one decoder serves both: a missing member or a value of another type reads as undefined, and
// toObject() and toArray() of anything else give a value with no members.
class JsonNode final {
public:
    // Walks an array's elements or an object's values in document order; key() names an object's.
    class Iterator final {
    public:
        JsonNode operator*() const { return {m_tree, m_valueIndex}; }
        JsonNode value() const { return **this; }
        QString key() const { return m_tree->key(m_valueIndex - 1); }
        Iterator &operator++()
        {
            const quint32 next = m_tree->m_nodes[m_valueIndex].end;
            m_valueIndex = m_object ? next + 1 : next;
            return *this;
        }
        friend bool operator==(const Iterator &a, const Iterator &b)
        {
            return a.m_valueIndex == b.m_valueIndex;
        }

    private:
        friend class JsonNode;
        Iterator(const JsonTree *tree, quint32 valueIndex, bool object)
            : m_tree(tree)
            , m_valueIndex(valueIndex)
            , m_object(object)
        {}

        const JsonTree *m_tree;
        quint32 m_valueIndex;
        bool m_object;
    };

    JsonNode() = default;

    bool isUndefined() const { return !m_tree; }
    bool isNull() const { return is(JsonTree::Kind::null); }
    bool isBool() const { return is(JsonTree::Kind::boolean); }
    bool isDouble() const { return is(JsonTree::Kind::integer) || is(JsonTree::Kind::real); }
    bool isString() const { return is(JsonTree::Kind::string); }
    bool isArray() const { return is(JsonTree::Kind::array); }
    bool isObject() const { return is(JsonTree::Kind::object); }

    bool toBool(bool fallback = false) const { return isBool() ? node().boolean : fallback; }
    double toDouble(double fallback = 0) const;
    // A whole number, or a real one with a whole value in range, as QJsonValue gives it.
    qint64 toInteger(qint64 fallback = 0) const;
    QString toString() const { return isString() ? QString::fromUtf8(m_tree->text(node())) : QString(); }
    // Whether this is a string equal to `ascii`, without making a QString of it.
    bool isText(QLatin1String ascii) const
    {
        return isString() && m_tree->text(node()) == QByteArrayView(ascii.data(), ascii.size());
    }

    JsonNode toObject() const { return isObject() ? *this : JsonNode(); }
    JsonNode toArray() const { return isArray() ? *this : JsonNode(); }
    // An object's member; undefined for anything else.
    JsonNode value(QLatin1String key) const { return member(QByteArrayView(key.data(), key.size())); }
    JsonNode value(QStringView key) const { return member(key.toUtf8()); }
    qsizetype size() const { return isArray() || isObject() ? node().count : 0; }
    bool isEmpty() const { return size() == 0; }
    // An array's first element.
    JsonNode first() const { return isEmpty() ? JsonNode() : *begin(); }

    Iterator begin() const;
    Iterator end() const;
    Iterator constBegin() const { return begin(); }
    Iterator constEnd() const { return end(); }

    // The same value as Qt's own document holds it, for keeping beyond the tree's life.
    QJsonValue toJsonValue() const;

private:
    friend class JsonTree;
    JsonNode(const JsonTree *tree, quint32 index)
        : m_tree(tree)
        , m_index(index)
    {}

    JsonNode member(QByteArrayView key) const;
    const JsonTree::Node &node() const { return m_tree->m_nodes[m_index]; }
    bool is(JsonTree::Kind kind) const { return m_tree && node().kind == kind; }

    const JsonTree *m_tree = nullptr;
    quint32 m_index = 0;
};

} // namespace PelmCore

#pragma once

#include "Pelmora/design/ColorScheme.h"

#include <QList>
#include <QString>
#include <QTextDocument>

#include <memory>
#include <optional>

namespace Pelmora {

// One answer laid out as a document: its blocks one under the other, built only from plain-text
// runs with formats, so no part of the answer is ever read as HTML and nothing in it is loaded. A
// link's anchor is an index into the addresses the answer wrote; opening one is the owner's call.
// An answer longer than one answer may show ends in a note where it was cut.
class AssistantAnswerDocument final : public QTextDocument {
    Q_OBJECT

public:
    static std::unique_ptr<AssistantAnswerDocument> build(const QString &markdown, ColorScheme scheme);

    // The address an anchor stands for, as the answer wrote it.
    std::optional<QString> link(const QString &anchor) const;

protected:
    // Nothing from an answer is fetched, neither files nor the network.
    QVariant loadResource(int type, const QUrl &name) override;

private:
    AssistantAnswerDocument() = default;

    QList<QString> m_links;
};

} // namespace Pelmora

#pragma once

#include <QString>

#include <utility>

namespace PelmCore {

// The error of Notion data access. Its message is what the views show; its detail, when there is
// one, is what helps diagnose the failure and is never shown in the message's place.
class PelmDataError final {
public:
    enum class Kind {
        invalidResponse,
        invalidEdit,
        sourceUnavailable,
        disconnected,
        readbackFailed,
        conflict
    };

    static PelmDataError invalidResponse(QString text)
    {
        return PelmDataError(Kind::invalidResponse, std::move(text));
    }
    static PelmDataError invalidEdit(QString text)
    {
        return PelmDataError(Kind::invalidEdit, std::move(text));
    }
    static PelmDataError sourceUnavailable(QString text)
    {
        return PelmDataError(Kind::sourceUnavailable, std::move(text));
    }
    static PelmDataError disconnected() { return PelmDataError(Kind::disconnected, {}); }
    static PelmDataError readbackFailed() { return PelmDataError(Kind::readbackFailed, {}); }
    static PelmDataError conflict() { return PelmDataError(Kind::conflict, {}); }

    Kind kind() const { return m_kind; }
    // The carried text of the first three kinds, the fixed sentence of the others. The company
    // named by `disconnected` is the current brand's at the moment of asking.
    QString message() const;

    // Empty unless the failure has more to tell than its message, as a failed helper run does.
    const QString &detail() const { return m_detail; }
    PelmDataError withDetail(QString detail) const
    {
        PelmDataError error = *this;
        error.m_detail = std::move(detail);
        return error;
    }

    friend bool operator==(const PelmDataError &, const PelmDataError &) = default;

private:
    PelmDataError(Kind kind, QString text)
        : m_kind(kind)
        , m_text(std::move(text))
    {}

    Kind m_kind;
    QString m_text;
    QString m_detail;
};

} // namespace PelmCore

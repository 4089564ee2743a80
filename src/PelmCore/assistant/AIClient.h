#pragma once

#include "PelmCore/assistant/AICompletion.h"
#include "PelmCore/assistant/AIConfiguration.h"
#include "PelmCore/assistant/AIError.h"
#include "PelmCore/assistant/AIRequestBody.h"
#include "PelmCore/assistant/AIToolDefinition.h"
#include "PelmCore/assistant/AITurn.h"
#include "PelmCore/foundation/Result.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <chrono>
#include <memory>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

namespace PelmCore {

// Sends one assistant request to the configured provider and reads its answer. Each request
// carries the whole conversation; the client keeps none. One POST per call: no retry, no
// streaming. The network work runs in the access manager's own machinery; callers await the result
// on their thread.
class AIClient final : public QObject {
    Q_OBJECT

public:
    // The answer is read whole; nothing a model says comes near this size.
    static constexpr qint64 answerSizeLimit = 32 * 1024 * 1024;
    static constexpr int redirectLimit = 5;

    // `network` is shared with the rest of the application and outlives the client.
    explicit AIClient(QNetworkAccessManager &network, QObject *parent = nullptr);

    // Checks the endpoint, the model and the key (in that order; nothing is sent when one fails),
    // then sends one request in the provider's format.
    QCoro::Task<Result<AICompletion, AIError>> complete(AIConfiguration config, std::optional<QString> apiKey,
                                                        QString system, QList<AITurn> turns,
                                                        QList<AIToolDefinition> tools);
    // Asks for a one-word reply; any non-blank reply passes and is returned trimmed.
    QCoro::Task<Result<QString, AIError>> test(AIConfiguration config, std::optional<QString> apiKey);

    // Stops every request under way; each ends with `AIError::cancelled`.
    void cancelAll();
    // How long one exchange may take before it fails with "The model request timed out.";
    // 60 seconds unless a test shortens it.
    void setTimeLimit(std::chrono::milliseconds limit) { m_timeLimit = limit; }

private:
    struct Exchange {
        QPointer<QNetworkReply> reply;
        // Why the client stopped the exchange before the network ended it.
        std::shared_ptr<std::optional<AIError>> stop;
    };

    // Posts the body, following up to `redirectLimit` redirects to allowed addresses; the key's
    // headers go only to the origin the request was made for. The 2xx body, or the error.
    QCoro::Task<Result<QByteArray, AIError>> send(QUrl url, AIRequestBody request);
    Exchange post(const QUrl &url, const AIRequestBody &request, bool withKey);

    QNetworkAccessManager &m_network;
    std::chrono::milliseconds m_timeLimit{60000};
    QList<Exchange> m_exchanges;
};

} // namespace PelmCore

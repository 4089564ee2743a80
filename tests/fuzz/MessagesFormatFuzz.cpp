// A 2xx answer in the messages format, read as the client reads it, and the answer sent back as
// the next request's assistant turn. Neither may crash or hang; the request is always one JSON
// object; raw control characters are never read as text.
#include "FuzzCheck.h"
#include "PelmCore/assistant/MessagesFormat.h"
#include "PelmCore/json/JsonSyntax.h"

#include <QJsonDocument>

using namespace PelmCore;
using namespace Qt::StringLiterals;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray body = PelmFuzz::bytes(data, size);
    const Result<AICompletion, AIError> answer = MessagesFormat::read(body);
    if (!answer)
        return 0;
    PelmFuzz::check(!JsonSyntax::hasRawControlCharacter(body), "raw control characters are refused");
    const AIConfiguration config = AIConfiguration::make(AIProvider::openAI, std::nullopt, std::nullopt, 100);
    const AIRequestBody request =
        MessagesFormat::request(config, u"key"_s, u"system"_s,
                                {AITurn::user(u"q"_s), AITurn::assistant(answer->text, answer->toolCalls)},
                                {{u"tool"_s, u"d"_s, answer->text}});
    PelmFuzz::check(QJsonDocument::fromJson(request.body).isObject(), "the next request is one JSON object");
    return 0;
}

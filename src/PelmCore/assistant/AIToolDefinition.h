#pragma once

#include <QString>

namespace PelmCore {

// One tool offered to the model, its parameters as the text of a JSON Schema object.
struct AIToolDefinition {
    QString name;
    QString description;
    QString parametersJSON;

    friend bool operator==(const AIToolDefinition &, const AIToolDefinition &) = default;
};

} // namespace PelmCore

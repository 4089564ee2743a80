#pragma once

#include <QString>

namespace PelmCore::SupportMessages {

// The fixed messages of support requests, in one place: what keeps a request from being completed.
QString detailsIncomplete();
QString verificationMissing();
QString remedyMissing();

} // namespace PelmCore::SupportMessages

#pragma once

#include "support/NotionReply.h"

#include <QString>

#include <optional>

namespace PelmTest {

// A planned deviation of the Notion emulator from its normal answer. It matches requests by method
// (empty: any) and by a path pattern in which "*" stands for one path segment
// ("/v1/pages/*/markdown"), and applies to the next `times` matching requests (a count below 1: all).
struct NotionFault {
    QString method;
    QString pathPattern;
    // Answer with this instead of the normal answer; absent: answer normally (after the delay).
    std::optional<NotionReply> reply;
    int delayMilliseconds = 0;
    int times = 1;
    // Matching requests answered normally before the fault applies: the third page of a query is the
    // query's third request.
    int skip = 0;
};

} // namespace PelmTest

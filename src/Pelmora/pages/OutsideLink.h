#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace Pelmora {

class WorkspaceModel;

// Links from configuration that leave the application: shown only when the address parses, opened
// only when the link policy allows it, and otherwise nothing happens and nothing is said.
namespace OutsideLink {

// The address as a URL, absent when there is none or it does not parse.
std::optional<QUrl> parsed(const std::optional<QString> &address);

// Hands the link to the default browser through the model's link rule.
void open(WorkspaceModel &model, const QUrl &url);

} // namespace OutsideLink

} // namespace Pelmora

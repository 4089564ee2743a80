#pragma once

class QUrl;

// The one gate for every link from shared content or configuration: a refused link is not opened
// at all, with no message and no fallback.
namespace Pelmora::NotionLinkPolicy {

// An https link (scheme in any case) with a host and without a user name or password. There is no
// list of hosts here. A URL that Qt could not parse is refused.
bool allowed(const QUrl &url);

} // namespace Pelmora::NotionLinkPolicy

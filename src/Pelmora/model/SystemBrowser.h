#pragma once

class QUrl;

// Hands a web address to the user's browser. An address can carry what the user typed (a feedback
// message, a page title), so nothing of it may reach standard error on the way: on Linux the
// desktop's opener is started directly, with its own output discarded, rather than through Qt,
// whose messages about a missing or failing browser print the whole address.
namespace Pelmora::SystemBrowser {

// Starts the browser with `url`; false when none could be started. Whether the page then opens is
// the browser's business.
bool open(const QUrl &url);

} // namespace Pelmora::SystemBrowser

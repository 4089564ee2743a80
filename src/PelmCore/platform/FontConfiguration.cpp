/*
 * Runs fontconfig's initialisation on a thread held by the returned object, which is joined in
 * wait or at the latest on destruction.
 */
#include "PelmCore/platform/FontConfiguration.h"

#if defined(PELM_HAS_FONTCONFIG)
#include <fontconfig/fontconfig.h>
#endif

namespace PelmCore {

FontConfiguration FontConfiguration::loadInBackground()
{
    FontConfiguration configuration;
#if defined(PELM_HAS_FONTCONFIG)
    configuration.m_read = std::thread([] { (void)FcInit(); });
#endif
    return configuration;
}

FontConfiguration::~FontConfiguration()
{
    wait();
}

void FontConfiguration::wait()
{
    // Joining twice would throw, so a repeated wait returns at once.
    if (m_read.joinable())
        m_read.join();
}

} // namespace PelmCore

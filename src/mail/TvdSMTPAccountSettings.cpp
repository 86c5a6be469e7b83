/*
 * Stores a new port or TLS mode and, while the link is on, writes the matching partner field
 * directly instead of calling the other setter.
 */
#include "TvdSMTPAccountSettings.h"

void TvdSMTPAccountSettings::setSmtpPort(int aValue)
{
    if (aValue == fSMTPPort)
        return;
    fSMTPPort = aValue;
    if (!fLinkedTLSModeAndPort)
        return;
    // Other ports, such as 25, leave the mode alone.
    if (aValue == 465)
        fTLSMode = TTLSMode::ImplicitTLS;
    else if (aValue == 587)
        fTLSMode = TTLSMode::ExplicitTLS;
}

void TvdSMTPAccountSettings::setTlsMode(TTLSMode aValue)
{
    if (aValue == fTLSMode)
        return;
    fTLSMode = aValue;
    if (!fLinkedTLSModeAndPort)
        return;
    if (aValue == TTLSMode::ImplicitTLS)
        fSMTPPort = 465;
    else if (aValue == TTLSMode::RequireTLS || aValue == TTLSMode::ExplicitTLS)
        fSMTPPort = 587;
}

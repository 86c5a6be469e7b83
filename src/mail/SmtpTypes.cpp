/*
 * Turns the mail layer's enumeration values into text that matches the enumerator names. The
 * switches have no default branch, so compilers can warn when a new enumerator is not handled.
 */
#include "SmtpTypes.h"

QString tlsModeName(TTLSMode aMode)
{
    switch (aMode) {
    case TTLSMode::NoTLS:
        return QStringLiteral("NoTLS");
    case TTLSMode::ImplicitTLS:
        return QStringLiteral("ImplicitTLS");
    case TTLSMode::RequireTLS:
        return QStringLiteral("RequireTLS");
    case TTLSMode::ExplicitTLS:
        return QStringLiteral("ExplicitTLS");
    }
    // Reached only by a value outside the enumeration, for instance a stored ordinal cast to
    // TTLSMode: 7 gives "7".
    return QString::number(int(aMode));
}

QString authenticationTypeName(TAuthenticationType aType)
{
    switch (aType) {
    case TAuthenticationType::NoneAuth:
        return QStringLiteral("NoneAuth");
    case TAuthenticationType::DefaultAuth:
        return QStringLiteral("DefaultAuth");
    case TAuthenticationType::SASLAuth:
        return QStringLiteral("SASLAuth");
    }
    return QString::number(int(aType));
}

QString sendResultName(TSendResult aResult)
{
    switch (aResult) {
    case TSendResult::Properly:
        return QStringLiteral("Properly");
    case TSendResult::SomeError:
        return QStringLiteral("SomeError");
    case TSendResult::ReadTimeout:
        return QStringLiteral("ReadTimeout");
    case TSendResult::ConnectionException:
        return QStringLiteral("ConnectionException");
    case TSendResult::GeneralException:
        return QStringLiteral("GeneralException");
    case TSendResult::ConnectionTimeout:
        return QStringLiteral("ConnectionTimeout");
    case TSendResult::BadLogin:
        return QStringLiteral("BadLogin");
    case TSendResult::BadPassword:
        return QStringLiteral("BadPassword");
    case TSendResult::DestinationAccountNotExist:
        return QStringLiteral("DestinationAccountNotExist");
    }
    // TSendResult numbers its values implicitly from 0 to 8, so 9 would be returned as "9".
    // Inserting an enumerator in the middle shifts the numbers after it but not the names.
    return QString::number(int(aResult));
}

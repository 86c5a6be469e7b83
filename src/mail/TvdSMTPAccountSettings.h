#pragma once

#include "SmtpTypes.h"

#include <QString>

// The settings of one outgoing-mail account. While LinkedTLSModeAndPort is on, the port and
// the TLS mode follow each other: port 465 means implicit TLS, 587 explicit TLS, and the
// other way round.
class IvdSMTPAccountSettings
{
public:
    virtual ~IvdSMTPAccountSettings() = default;

    virtual TAuthenticationType AuthenticationType() const = 0;
    virtual bool LinkedTLSModeAndPort() const = 0;
    virtual TTLSMode TLSMode() const = 0;
    virtual QString GetUserName() const = 0;
    virtual QString SMTPHost() const = 0;
    virtual int SMTPPort() const = 0;
    virtual QString SenderEmail() const = 0;
    virtual QString SenderName() const = 0;
    virtual QString GetPassword() const = 0;
    virtual QString SenderOrganization() const = 0;
    // A PEM file of certificate authorities to trust instead of the system's (a private
    // authority); empty: the system's. Certificates are always checked.
    virtual QString caFile() const = 0;
    // One SASL mechanism to use ("PLAIN", "LOGIN", "CRAM-MD5" …); empty: chosen by the
    // authentication type (DefaultAuth: LOGIN or PLAIN; SASLAuth: the best the server offers).
    virtual QString authMechanism() const = 0;

    virtual void setAuthenticationType(TAuthenticationType aValue) = 0;
    virtual void setLinkedTlsModeAndPort(bool aValue) = 0;
    virtual void setSmtpHost(const QString &aValue) = 0;
    virtual void setSmtpPort(int aValue) = 0;
    virtual void setSenderEmail(const QString &aValue) = 0;
    virtual void setSenderName(const QString &aValue) = 0;
    virtual void setTlsMode(TTLSMode aValue) = 0;
    virtual void setUserName(const QString &aValue) = 0;
    virtual void SetPassword(const QString &aValue) = 0;
    virtual void setSenderOrganization(const QString &aValue) = 0;
    virtual void setCaFile(const QString &aValue) = 0;
    virtual void setAuthMechanism(const QString &aValue) = 0;
};

class TvdSMTPAccountSettings : public IvdSMTPAccountSettings
{
public:
    TAuthenticationType AuthenticationType() const override { return fAuthenticationType; }
    bool LinkedTLSModeAndPort() const override { return fLinkedTLSModeAndPort; }
    TTLSMode TLSMode() const override { return fTLSMode; }
    QString GetUserName() const override { return fUserName; }
    QString SMTPHost() const override { return fSMTPHost; }
    int SMTPPort() const override { return fSMTPPort; }
    QString SenderEmail() const override { return fSenderEmail; }
    QString SenderName() const override { return fSenderName; }
    QString GetPassword() const override { return fPassword; }
    QString SenderOrganization() const override { return fSenderOrganization; }
    QString caFile() const override { return fCAFile; }
    QString authMechanism() const override { return fAuthMechanism; }

    void setAuthenticationType(TAuthenticationType aValue) override { fAuthenticationType = aValue; }
    void setLinkedTlsModeAndPort(bool aValue) override { fLinkedTLSModeAndPort = aValue; }
    void setSmtpHost(const QString &aValue) override { fSMTPHost = aValue; }
    void setSmtpPort(int aValue) override;
    void setSenderEmail(const QString &aValue) override { fSenderEmail = aValue; }
    void setSenderName(const QString &aValue) override { fSenderName = aValue; }
    void setTlsMode(TTLSMode aValue) override;
    void setUserName(const QString &aValue) override { fUserName = aValue; }
    void SetPassword(const QString &aValue) override { fPassword = aValue; }
    void setSenderOrganization(const QString &aValue) override { fSenderOrganization = aValue; }
    void setCaFile(const QString &aValue) override { fCAFile = aValue; }
    void setAuthMechanism(const QString &aValue) override { fAuthMechanism = aValue; }

private:
    TAuthenticationType fAuthenticationType = TAuthenticationType::DefaultAuth;
    bool fLinkedTLSModeAndPort = true;
    QString fPassword;
    QString fSenderEmail;
    QString fSenderName;
    QString fSenderOrganization;
    QString fSMTPHost;
    int fSMTPPort = 25;
    TTLSMode fTLSMode = TTLSMode::NoTLS;
    QString fUserName;
    QString fCAFile;
    QString fAuthMechanism;
};

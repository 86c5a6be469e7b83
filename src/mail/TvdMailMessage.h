#pragma once

#include "MimeCoding.h"
#include "SmtpTypes.h"
#include "TvdDependedMessage.h"
#include "TvdMimeMessage.h"

#include <QString>
#include <QStringList>

// A mail message: recipients, subject, a text or an HTML body, attachments and inline
// images. It exports itself as a raw message or as a depended message (large parts in the
// shared part store). Used by one thread at a time.
class IvdMailMessage
{
public:
    virtual ~IvdMailMessage() = default;

    virtual bool HasBody() const = 0;
    virtual bool HasSender() const = 0;
    virtual bool HasRecipients() const = 0;
    virtual bool HasSubject() const = 0;
    virtual bool Prepared() const = 0;
    virtual void AddAttachment(const QString &aFileName) = 0;
    virtual void ClearAttachments() = 0;
    virtual void AddImageToHTMLMessage(const QString &aFileName) = 0;
    virtual void ClearHTMLImages() = 0;
    virtual void AddBCCRecipient(const QString &aAddress) = 0;
    virtual void AddCCRecipient(const QString &aAddress) = 0;
    virtual void AddRecipient(const QString &aAddress, const QString &aName) = 0;
    virtual void ClearRecipients() = 0;
    virtual QString HTMLBody() const = 0;
    virtual QString Subject() const = 0;
    virtual QString TextBody() const = 0;
    virtual void setHtmlBody(const QString &aValue) = 0;
    virtual void setSubject(const QString &aValue) = 0;
    virtual void setTextBody(const QString &aValue) = 0;
    // Both exports prepare the message first and throw EvdMailMessageError when it cannot be
    // built (a missing attachment or image file, an address that cannot be used).
    virtual TvdDependedMessageString ExportDependedMessage() = 0;
    virtual TvdRawMessageString ExportRawMessage() = 0;
    virtual bool DispositionNotification() const = 0;
    virtual TMessagePriority Priority() const = 0;
    // Throws EvdMailMessageError when a part reference cannot be resolved.
    virtual void ImportDependedMessage(const TvdDependedMessageString &aMessage) = 0;
    virtual void PrepareMessage() = 0;
    virtual void setDispositionNotification(bool aValue) = 0;
    virtual void setPriority(TMessagePriority aValue) = 0;
};

class IvdEnhancedMailMessage : public IvdMailMessage
{
public:
    // The message in its Internet form as the last preparation (or import) built it.
    virtual const TvdMimeMessage &GetMessage() const = 0;
};

class TvdMailMessage : public IvdEnhancedMailMessage
{
public:
    // The header that carries the read-receipt request inside a stored message; the SMTP
    // client removes it and asks for the receipt instead, so it never reaches a server.
    static constexpr const char *DispositionNotificationHeader = "DispositionNotificationHeader";

    bool HasBody() const override;
    bool HasSender() const override;
    bool HasRecipients() const override;
    bool HasSubject() const override;
    bool Prepared() const override { return fPrepared; }
    void AddAttachment(const QString &aFileName) override;
    void ClearAttachments() override;
    void AddImageToHTMLMessage(const QString &aFileName) override;
    void ClearHTMLImages() override;
    void AddBCCRecipient(const QString &aAddress) override;
    void AddCCRecipient(const QString &aAddress) override;
    void AddRecipient(const QString &aAddress, const QString &aName) override;
    void ClearRecipients() override;
    QString HTMLBody() const override { return fHTMLBody; }
    QString Subject() const override { return fSubject; }
    QString TextBody() const override { return fTextBody; }
    void setHtmlBody(const QString &aValue) override;
    void setSubject(const QString &aValue) override { fSubject = aValue; }
    void setTextBody(const QString &aValue) override;
    TvdDependedMessageString ExportDependedMessage() override;
    TvdRawMessageString ExportRawMessage() override;
    bool DispositionNotification() const override { return fDispositionNotification; }
    TMessagePriority Priority() const override { return fPriority; }
    void ImportDependedMessage(const TvdDependedMessageString &aMessage) override;
    void PrepareMessage() override;
    void setDispositionNotification(bool aValue) override { fDispositionNotification = aValue; }
    void setPriority(TMessagePriority aValue) override;
    const TvdMimeMessage &GetMessage() const override { return fMessage; }

    const QStringList &Attachments() const { return fAttachments; }
    const QStringList &Images() const { return fImages; }
    const QList<TRecipient> &Recipients() const { return fRecipients; }
    const QStringList &CCRecipients() const { return fCCRecipients; }
    const QStringList &BCCRecipients() const { return fBCCRecipients; }

private:
    void buildBody();
    void applyHeaders();

    QStringList fAttachments;
    QStringList fImages;
    QList<TRecipient> fRecipients;
    QStringList fCCRecipients;
    QStringList fBCCRecipients;
    bool fDispositionNotification = false;
    QString fTextBody;
    QString fHTMLBody;
    QString fSubject;
    bool fPrepared = false;
    TvdMimeMessage fMessage;
    TMessagePriority fPriority = TMessagePriority::Normal;
};

#include "GridColumn.h"

#include "core/Money.h"

#include <QCollator>
#include <QDate>
#include <QDateTime>
#include <QTime>

namespace {
const QString kDateFormat = QStringLiteral("dd.MM.yyyy");
const QString kTimeFormat = QStringLiteral("HH:mm");
const QString kDateTimeFormat = QStringLiteral("dd.MM.yyyy HH:mm");

bool isIntegral(const QVariant &v)
{
    switch (v.metaType().id()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

bool isFloating(const QVariant &v)
{
    const int id = v.metaType().id();
    return id == QMetaType::Double || id == QMetaType::Float;
}

template<class T>
int threeWay(const T &a, const T &b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}
} // namespace

namespace GridFormat {

bool isMoney(const QVariant &value)
{
    return value.metaType() == QMetaType::fromType<Money>();
}

bool isEmpty(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return true;
    return value.metaType().id() == QMetaType::QString && value.toString().isEmpty();
}

QString displayText(TGridColumnKind kind, const QVariant &value, const QString &suffix)
{
    if (isEmpty(value) || kind == TGridColumnKind::Flag)
        return {};
    QString text;
    switch (kind) {
    case TGridColumnKind::Money:
        if (isMoney(value))
            text = value.value<Money>().toDisplayString();
        else if (isIntegral(value))
            text = Money::fromZlote(value.toLongLong()).toDisplayString();
        else
            text = value.toString();
        break;
    case TGridColumnKind::Date:
        text = value.metaType().id() == QMetaType::QDateTime ? value.toDateTime().date().toString(kDateFormat)
                                                             : value.toDate().toString(kDateFormat);
        break;
    case TGridColumnKind::Time:
        text = value.metaType().id() == QMetaType::QDateTime ? value.toDateTime().time().toString(kTimeFormat)
                                                             : value.toTime().toString(kTimeFormat);
        break;
    case TGridColumnKind::DateTime:
        text = value.toDateTime().toString(kDateTimeFormat);
        break;
    case TGridColumnKind::Integer:
        text = isIntegral(value) ? QString::number(value.toLongLong()) : value.toString();
        break;
    case TGridColumnKind::Text:
    case TGridColumnKind::Flag:
        text = value.toString();
        break;
    }
    return text.isEmpty() ? text : text + suffix;
}

Qt::Alignment alignment(TGridColumnKind kind)
{
    switch (kind) {
    case TGridColumnKind::Integer:
    case TGridColumnKind::Money:
        return Qt::AlignRight | Qt::AlignVCenter;
    case TGridColumnKind::Flag:
        return Qt::AlignCenter;
    default:
        return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

int defaultWidth(TGridColumnKind kind)
{
    switch (kind) {
    case TGridColumnKind::Text:
        return 160;
    case TGridColumnKind::Integer:
        return 70;
    case TGridColumnKind::Money:
        return 100;
    case TGridColumnKind::Date:
        return 90;
    case TGridColumnKind::Time:
        return 60;
    case TGridColumnKind::DateTime:
        return 125;
    case TGridColumnKind::Flag:
        return 50;
    }
    return 100;
}

TGridColumnKind kindOf(const QVariant &value)
{
    if (isMoney(value))
        return TGridColumnKind::Money;
    switch (value.metaType().id()) {
    case QMetaType::QDate:
        return TGridColumnKind::Date;
    case QMetaType::QTime:
        return TGridColumnKind::Time;
    case QMetaType::QDateTime:
        return TGridColumnKind::DateTime;
    case QMetaType::Bool:
        return TGridColumnKind::Flag;
    default:
        return isIntegral(value) ? TGridColumnKind::Integer : TGridColumnKind::Text;
    }
}

int compare(const QVariant &a, const QVariant &b, const QCollator *collator)
{
    const bool emptyA = isEmpty(a);
    const bool emptyB = isEmpty(b);
    if (emptyA || emptyB)
        return emptyA == emptyB ? 0 : (emptyA ? -1 : 1);
    if (isMoney(a) && isMoney(b))
        return threeWay(a.value<Money>(), b.value<Money>());
    const int ta = a.metaType().id();
    const int tb = b.metaType().id();
    if (ta == tb && ta == QMetaType::QDate)
        return threeWay(a.toDate(), b.toDate());
    if (ta == tb && ta == QMetaType::QTime)
        return threeWay(a.toTime(), b.toTime());
    if ((ta == QMetaType::QDateTime || ta == QMetaType::QDate)
        && (tb == QMetaType::QDateTime || tb == QMetaType::QDate))
        return threeWay(a.toDateTime(), b.toDateTime());
    if (isIntegral(a) && isIntegral(b))
        return threeWay(a.toLongLong(), b.toLongLong());
    if ((isIntegral(a) || isFloating(a)) && (isIntegral(b) || isFloating(b)))
        return threeWay(a.toDouble(), b.toDouble());
    const QString sa = a.toString();
    const QString sb = b.toString();
    const int c = collator ? collator->compare(sa, sb) : QString::compare(sa, sb, Qt::CaseInsensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

std::optional<QVariant> fromEdit(TGridColumnKind kind, const QVariant &edited)
{
    if (kind == TGridColumnKind::Flag)
        return QVariant(edited.toBool() || edited.toInt() == Qt::Checked ? 1 : 0);
    if (kind == TGridColumnKind::Text)
        return edited.isNull() ? QVariant() : QVariant(edited.toString());
    if (isEmpty(edited)
        || (edited.metaType().id() == QMetaType::QString && edited.toString().trimmed().isEmpty()))
        return QVariant();
    const bool isText = edited.metaType().id() == QMetaType::QString;
    const QString text = edited.toString().trimmed();
    switch (kind) {
    case TGridColumnKind::Money: {
        if (isMoney(edited))
            return edited;
        if (isIntegral(edited))
            return QVariant::fromValue(Money::fromZlote(edited.toLongLong()));
        const std::optional<Money> m = Money::parse(text);
        if (!m)
            return std::nullopt;
        return QVariant::fromValue(*m);
    }
    case TGridColumnKind::Integer: {
        bool ok = false;
        const qint64 v = text.toLongLong(&ok);
        return ok ? std::optional<QVariant>(QVariant(v)) : std::nullopt;
    }
    case TGridColumnKind::Date: {
        const QDate d = isText ? QDate::fromString(text, kDateFormat) : edited.toDate();
        return d.isValid() ? std::optional<QVariant>(QVariant(d)) : std::nullopt;
    }
    case TGridColumnKind::Time: {
        const QTime t = isText ? QTime::fromString(text, kTimeFormat) : edited.toTime();
        return t.isValid() ? std::optional<QVariant>(QVariant(t)) : std::nullopt;
    }
    case TGridColumnKind::DateTime: {
        const QDateTime dt = isText ? QDateTime::fromString(text, kDateTimeFormat) : edited.toDateTime();
        return dt.isValid() ? std::optional<QVariant>(QVariant(dt)) : std::nullopt;
    }
    case TGridColumnKind::Text:
    case TGridColumnKind::Flag:
        break;
    }
    return edited;
}

} // namespace GridFormat

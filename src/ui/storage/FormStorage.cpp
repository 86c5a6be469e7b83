/*
 * Holds the state of one window: named variables and the stored properties of its registered
 * controls. TFormStorageManager maps class names to storer factories and creates a TFormStorage,
 * which keeps a reference to the manager and so must not outlive it. Save gathers variables and
 * controls into one document and puts it into the collection under the form ID; Load takes the
 * same way back. Controls have to be registered before Load, because only storers present at that
 * moment receive data. variableToText and variableFromText must agree on the type names they use.
 */
#include "FormStorage.h"

#include "StorageError.h"
#include "core/Money.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>

// Gives no result for an unsupported type, which WriteVariable uses as its test. Integer widths
// are not kept: a Short is tagged "int" and comes back as a 64-bit number.
std::optional<VariableText> variableToText(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return VariableText{QString(), QStringLiteral("null")};
    switch (value.typeId()) {
    case QMetaType::Short:
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::SChar:
        return VariableText{QString::number(value.toLongLong()), QStringLiteral("int")};
    case QMetaType::UChar:
    case QMetaType::UShort:
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        // Unsigned values have their own type because the upper half of their 64-bit range does
        // not fit a signed number.
        return VariableText{QString::number(value.toULongLong()), QStringLiteral("uint")};
    case QMetaType::Float:
    case QMetaType::Double:
        // The C locale keeps the decimal point independent of the user's settings, and the
        // shortest form still reads back as the same double.
        return VariableText{QLocale::c().toString(value.toDouble(), 'g', QLocale::FloatingPointShortest),
                            QStringLiteral("float")};
    case QMetaType::QDate:
        // A date is stored as midnight of that day and comes back as a QDateTime; ReadVariable
        // converts it again when the fallback is a QDate.
        return VariableText{QDateTime(value.toDate(), QTime(0, 0)).toString(Qt::ISODateWithMs),
                            QStringLiteral("datetime")};
    case QMetaType::QDateTime:
        return VariableText{value.toDateTime().toString(Qt::ISODateWithMs), QStringLiteral("datetime")};
    case QMetaType::QString:
        return VariableText{value.toString(), QStringLiteral("string")};
    case QMetaType::Bool:
        return VariableText{value.toBool() ? QStringLiteral("-1") : QStringLiteral("0"),
                            QStringLiteral("bool")};
    default:
        break;
    }
    if (value.metaType() == QMetaType::fromType<Money>())
        return VariableText{value.value<Money>().toPlainString(), QStringLiteral("curr")};
    return std::nullopt;
}

// An empty optional means the text or type could not be read. A stored "null" is a successful
// result that holds an invalid QVariant.
std::optional<QVariant> variableFromText(const QString &text, const QString &type)
{
    bool ok = false;
    if (type == QLatin1String("null"))
        return QVariant();
    if (type == QLatin1String("int")) {
        const qlonglong v = text.trimmed().toLongLong(&ok);
        return ok ? std::optional<QVariant>(v) : std::nullopt;
    }
    if (type == QLatin1String("uint")) {
        const qulonglong v = text.trimmed().toULongLong(&ok);
        return ok ? std::optional<QVariant>(v) : std::nullopt;
    }
    if (type == QLatin1String("float")) {
        const double v = QLocale::c().toDouble(text.trimmed(), &ok);
        return ok ? std::optional<QVariant>(v) : std::nullopt;
    }
    if (type == QLatin1String("curr")) {
        const std::optional<Money> m = Money::parse(text);
        return m ? std::optional<QVariant>(QVariant::fromValue(*m)) : std::nullopt;
    }
    if (type == QLatin1String("datetime")) {
        QDateTime dt = QDateTime::fromString(text.trimmed(), Qt::ISODateWithMs);
        // Text that the format with milliseconds does not accept gets a second try as plain ISO.
        if (!dt.isValid())
            dt = QDateTime::fromString(text.trimmed(), Qt::ISODate);
        return dt.isValid() ? std::optional<QVariant>(dt) : std::nullopt;
    }
    if (type == QLatin1String("string"))
        return QVariant(text);
    if (type == QLatin1String("bool")) {
        const std::optional<bool> b = TComponentStorerBase::textToBool(text);
        return b ? std::optional<QVariant>(*b) : std::nullopt;
    }
    return std::nullopt;
}

TFormStorageManager::TFormStorageManager()
{
    // Without a registered window storer the window keeps nothing of its own.
    m_formStorer = [](QObject *window, const QString &id) {
        return std::make_unique<TComponentStorerBase>(window, id, ctForm);
    };
}

void TFormStorageManager::RegisterComponentClass(const QString &componentClass,
                                                 ComponentStorerFactory factory)
{
    if (componentClass.isEmpty())
        throw FormStorageError(QStringLiteral("Nil as TComponentClass not allowed"));
    if (!factory)
        throw FormStorageError(QStringLiteral("Nil as TComponentStorerClass not allowed"));
    // A second registration is refused instead of replacing the first factory.
    if (m_classes.contains(componentClass))
        throw FormStorageError(QStringLiteral("Class %1 already registered!").arg(componentClass));
    m_classes.insert(componentClass, std::move(factory));
}

// The lookup uses the exact class name of the object, so a subclass of a registered class needs
// its own registration. An empty factory means there is none.
ComponentStorerFactory TFormStorageManager::GetComponentStorerClass(const QObject *component) const
{
    if (!component)
        return {};
    return m_classes.value(QString::fromLatin1(component->metaObject()->className()));
}

// The window's own storer uses the form ID as its instance ID.
std::unique_ptr<IFormStorage> TFormStorageManager::GetFormStorage(const QString &formId, QObject *window)
{
    return std::make_unique<TFormStorage>(*this, formId, window, m_formStorer(window, formId));
}

TFormStorage::TFormStorage(IFormStorageManager &manager, const QString &formId, QObject *window,
                           std::unique_ptr<IComponentStorer> windowStorer)
    : m_manager(manager), m_formId(formId), m_window(window)
{
    if (windowStorer)
        m_storers.push_back(std::move(windowStorer));
}

// Registering the same control again returns its existing storer and ignores the new ID. The
// storage keeps ownership of the storer it returns.
IComponentStorer *TFormStorage::RegisterComponentInstance(QObject *component, const QString &instanceId)
{
    if (!component)
        throw FormStorageError(QStringLiteral("Nil as TComponentClass not allowed"));
    for (const auto &storer : m_storers)
        if (storer->component() == component)
            return storer.get();

    const QString className = QString::fromLatin1(component->metaObject()->className());
    const ComponentStorerFactory factory = m_manager.GetComponentStorerClass(component);
    if (!factory)
        throw FormStorageError(QStringLiteral("Class %1 has not registered storage class").arg(className));

    const QString id = instanceId.isEmpty() ? component->objectName() : instanceId;
    // The ID must be a valid XML name and must not equal the name reserved for the variables, in
    // any case.
    if (!XmlTree::isValidName(id)
        || id.compare(QLatin1String(FormVariablesElement), Qt::CaseInsensitive) == 0)
        throw FormStorageError(QStringLiteral("Component of class %1 needs a name fit for the settings file, "
                                              "\"%2\" is not")
                                   .arg(className, id));
    // The window's storer is in this list too, so a control cannot take the form ID as its own ID.
    for (const auto &storer : m_storers)
        if (storer->ComponentInstanceID().compare(id, Qt::CaseInsensitive) == 0)
            throw FormStorageError(QStringLiteral("Component %1 already registered").arg(id));

    m_storers.push_back(factory(component, id));
    return m_storers.back().get();
}

// Names are matched in upper case. A valid fallback also sets the result type: with an int
// fallback of 5, a loaded 64-bit 12 comes back as int 12, and a value that cannot be converted
// gives 5.
QVariant TFormStorage::ReadVariable(const QString &name, const QVariant &fallback) const
{
    const auto it = m_variables.constFind(name.toUpper());
    if (it == m_variables.cend() || !it->isValid())
        return fallback;
    if (fallback.isValid() && fallback.metaType() != it->metaType()) {
        QVariant converted = *it;
        return converted.convert(fallback.metaType()) ? converted : fallback;
    }
    return *it;
}

void TFormStorage::WriteVariable(const QString &name, const QVariant &value)
{
    const QString upper = name.toUpper();
    if (!XmlTree::isValidName(upper))
        throw FormStorageError(QStringLiteral("Variable name \"%1\" cannot be stored").arg(name));
    // Testing the type here reports an unsupported value where it is set, before it can reach
    // Save.
    if (!variableToText(value))
        throw FormStorageError(QStringLiteral("SaveVariables error, not supported variable type :-("));
    m_variables.insert(upper, value);
}

void TFormStorage::Save(IFormStorageSaver &saver, ICollectionStream &stream)
{
    saver.SetFormID(m_formId);
    for (auto it = m_variables.cbegin(); it != m_variables.cend(); ++it) {
        const std::optional<VariableText> text = variableToText(*it);
        if (!text)
            throw FormStorageError(QStringLiteral("SaveVariables error, not supported variable type :-("));
        saver.WriteVariable(it.key(), text->Text, text->Type);
    }
    for (const auto &storer : m_storers)
        saver.WriteComponentData(*storer);
    // The collection is changed last, so an exception thrown earlier leaves the previously stored
    // state in place. This updates the collection in memory; writing it to a file is a separate
    // call.
    stream.SaveCollectionItem(m_formId, ckFormState, saver.SaveToStream());
}

void TFormStorage::Load(IFormStorageLoader &loader, const ICollectionStream &stream)
{
    loader.SetFormID(m_formId);
    QByteArray data;
    const bool present = stream.LoadCollectionItem(m_formId, &data) != ckAbsent;
    // An absent item still goes through the loader, so that it forgets any earlier document.
    if (loader.LoadFromStream(present ? data : QByteArray())) {
        for (const auto &storer : m_storers)
            loader.ReadComponentData(*storer);
    }
    // Loaded variables replace the current ones completely, even when the form has no stored item,
    // so values written before Load are lost.
    m_variables.clear();
    const auto read = loader.ReadVariables();
    for (auto it = read.cbegin(); it != read.cend(); ++it) {
        // An unreadable entry is left out, and ReadVariable then answers with its fallback. Keys
        // are taken as the loader gives them and must be upper case for ReadVariable to find them.
        if (const std::optional<QVariant> value = variableFromText(it->first, it->second))
            m_variables.insert(it.key(), *value);
    }
}

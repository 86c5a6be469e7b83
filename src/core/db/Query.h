#pragma once

#include "DbError.h"
#include "core/Money.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariant>
#include <QVector>
#include <memory>

namespace fdb {

class Transaction;
class Query;

// One column of the current row. Valid until the next fetch. Reading a value (isNull() too) with
// no current row, before execute() or past the last row, throws NoCurrentRowError.
class Field
{
public:
    QString name() const;
    bool isNull() const;
    int asInt() const; // NULL gives 0
    qint64 asInt64() const;
    double asDouble() const;
    bool asBool() const; // non-zero number
    Money asMoney() const; // exact for every scaled integer type; a floating-point
        // column is refused (MoneyFromDoubleError)
    QString asString() const; // text, text blob, numbers and dates in plain form
    QDate asDate() const;
    QTime asTime() const;
    QDateTime asDateTime() const;
    QByteArray asBytes() const; // binary blob or raw text bytes
    QVariant asVariant() const; // null -> QVariant(); scaled numbers -> Money
    // The type as Firebird declares it (SQL_LONG, SQL_VARYING ...) and its scale.
    unsigned sqlType() const;
    int scale() const;

private:
    friend class Query;
    Field(const Query *q, int index) : m_query(q), m_index(index) { }
    const Query *m_query;
    int m_index;
};

// One input parameter; every setter converts to the parameter's declared type.
class Param
{
public:
    QString name() const;
    void setNull();
    void setInt(qint64 v);
    void setDouble(double v);
    void setBool(bool v) { setInt(v ? 1 : 0); }
    void setMoney(Money v);
    void setString(const QString &v); // refused (TextEncodingError) when the column charset cannot hold it
    void setDate(const QDate &v); // invalid date -> NULL
    void setTime(const QTime &v);
    void setDateTime(const QDateTime &v);
    void setBytes(const QByteArray &v);
    void setVariant(const QVariant &v); // by the variant's type; null/invalid -> NULL

private:
    friend class Query;
    Param(Query *q, const QString &upperName) : m_query(q), m_name(upperName) { }
    Query *m_query;
    QString m_name;
};

// A statement with ":NAME" parameters in a transaction. A select is opened by execute()
// and read with eof()/next()/field(); anything else runs at once.
class Query
{
public:
    explicit Query(Transaction &tr, const QString &sql = {});
    ~Query();
    Query(const Query &) = delete;
    Query &operator=(const Query &) = delete;

    void setSql(const QString &sql); // closes and forgets the prepared statement
    const QString &sql() const { return m_sql; }
    Transaction &transaction() const { return *m_tr; }

    void prepare(); // also done by execute() when needed; throws
        // ParameterCountError when the server counts the
        // parameters otherwise than the ":NAME"s of the text
    Param param(const QString &name); // throws DbError when the SQL has no such parameter;
        // values may be set before the statement is prepared
    bool hasParam(const QString &name) const;
    QStringList paramNames() const;

    // Texts longer than the declared length of their parameter are cut to it instead of failing.
    void setTruncateTexts(bool on) { m_truncateTexts = on; }

    // Runs the statement; a select opens its cursor on the first row. Every parameter must have
    // been given a value, NULL through setNull(): one never set throws UnsetParameterError.
    void execute();
    void close() noexcept;
    bool isOpen() const;
    bool eof() const { return m_eof; }
    void next();
    bool isSelect() const;
    // Rows inserted, updated or deleted by the last execution.
    qint64 rowsAffected();

    Field field(const QString &name) const; // throws DbError for an unknown column,
        // NoCurrentRowError before the statement is prepared
    Field field(int index) const { return Field(this, index); }
    int fieldIndex(const QString &name) const; // -1 when absent
    int fieldCount() const;
    QString fieldName(int index) const;

    // ":NAME" -> "?" outside strings, quoted names and comments; names in order of use.
    // Bodies of procedures, triggers and EXECUTE BLOCK are left as they are.
    static QString translateParams(const QString &sql, QStringList *namesInOrder);

private:
    friend class Field;
    friend class Param;
    struct Impl;
    Transaction *m_tr;
    QString m_sql;
    bool m_eof = true;
    bool m_truncateTexts = false;
    std::unique_ptr<Impl> d;
};

} // namespace fdb

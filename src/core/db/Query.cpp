/*
 * Runs SQL with named parameters against Firebird and converts values both ways. Query rewrites
 * each ":NAME" it recognises to "?", prepares the statement in its transaction, and execute()
 * packs the stored values into one input message described by their own types. Rows come back into
 * a single output buffer, which next() overwrites. Param writes into the query's value map and
 * Field reads the current row from that buffer, so both depend on the query staying alive. The
 * order is text, parameter values, execute(), then reading fields and calling next() until eof().
 */
#include "Query.h"

#include "Database.h"
#include "FbApi.h"
#include "Transaction.h"

#include <QHash>
#include <QStringEncoder>
#include <cstring>

using namespace Firebird;
using namespace fdb::detail;

namespace fdb {

namespace {

// Firebird's charset numbers: OCTETS marks raw bytes, UTF8 marks text that takes up to 4 bytes a
// character.
constexpr unsigned CS_OCTETS = 1;
constexpr unsigned CS_UTF8 = 4;
// The most bytes a VARCHAR holds; its length travels in 16 bits.
constexpr qsizetype MaxVarcharBytes = 32765;

bool isIdentStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}
// A name may hold digits and "$" after its first character, which isIdentStart() keeps to a letter
// or "_".
bool isIdentChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

// The first word(s) of a statement, upper case, comments skipped.
QString leadingWords(const QString &sql, int count)
{
    QStringList words;
    int i = 0;
    const int n = int(sql.size());
    while (i < n && words.size() < count) {
        const QChar c = sql[i];
        if (c.isSpace()) {
            ++i;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            while (i < n && sql[i] != QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            const int end = int(sql.indexOf(QLatin1String("*/"), i + 2));
            // An unclosed comment swallows the rest of the text.
            i = end < 0 ? n : end + 2;
        } else if (isIdentChar(c)) {
            int j = i;
            while (j < n && isIdentChar(sql[j]))
                ++j;
            words << sql.mid(i, j - i).toUpper();
            i = j;
        } else {
            break;
        }
    }
    return words.join(QLatin1Char(' '));
}

QByteArray encodeDate(const QDate &d)
{
    ISC_DATE v = util()->encodeDate(unsigned(d.year()), unsigned(d.month()), unsigned(d.day()));
    return QByteArray(reinterpret_cast<const char *>(&v), sizeof v);
}

// Firebird counts time fractions in ten-thousandths of a second, so 250 ms is passed as 2500.
ISC_TIME encodeTime(const QTime &t)
{
    return util()->encodeTime(unsigned(t.hour()), unsigned(t.minute()), unsigned(t.second()),
                              unsigned(t.msec()) * 10);
}

QDate decodeDate(ISC_DATE v)
{
    unsigned y = 0, m = 0, d = 0;
    util()->decodeDate(v, &y, &m, &d);
    return QDate(int(y), int(m), int(d));
}

QTime decodeTime(ISC_TIME v)
{
    unsigned h = 0, m = 0, s = 0, f = 0;
    util()->decodeTime(v, &h, &m, &s, &f);
    // Back from ten-thousandths to milliseconds; the last digit is dropped, so 2507 becomes 250.
    return QTime(int(h), int(m), int(s), int(f / 10));
}

// Gives 1 for n of 0 or less. The largest power of ten a qint64 holds is the 18th, so n must not
// go above that.
qint64 pow10(int n)
{
    qint64 r = 1;
    for (int i = 0; i < n; ++i)
        r *= 10;
    return r;
}

} // namespace

// ---------------------------------------------------------------------------------------------

struct Query::Impl
{
    // Unset and Null differ on purpose: execute() refuses the first and sends the second as NULL.
    enum Kind {
        Unset,
        Null,
        Int,
        Double,
        MoneyValue,
        String,
        Date,
        Time,
        DateTime,
        Bytes
    };
    // Only the members that kind calls for carry meaning: i for Int and MoneyValue, d for Double,
    // bytes for String and Bytes, date and time for the calendar kinds.
    struct Value
    {
        Kind kind = Unset;
        qint64 i = 0;
        double d = 0;
        QByteArray bytes; // UTF-8 text or raw bytes
        QDate date;
        QTime time;
    };

    Ref<IStatement> stmt;
    Ref<IResultSet> rs;
    Ref<IMessageMetadata> inMeta;
    Ref<IMessageMetadata> outMeta;
    // One row in the layout outMeta describes; prepare() sizes it, and each fetch overwrites it.
    QByteArray outBuf;
    unsigned type = 0;
    QStringList slotNames; // one per "?" in order
    bool namesParsed = false;
    QStringList parsedNames; // the ":NAME"s of the text, in order
    // Filled by the Param setters and kept across execute() and close(), so a query can run again
    // with only the changed parameters set.
    QHash<QString, Value> values; // by upper-case name
    QHash<QString, int> fieldIndex; // upper-case alias -> column
    QStringList fieldNames;

    ~Impl() { release(); }
    void closeCursor() noexcept { rs.reset(); }
    // Ends the cursor before the statement it came from. The values stay, so setSql() clears them
    // separately.
    void release() noexcept
    {
        closeCursor();
        inMeta.reset();
        outMeta.reset();
        stmt.reset();
        slotNames.clear();
        fieldIndex.clear();
        fieldNames.clear();
        outBuf.clear();
    }
};

// Nothing is sent to the server yet. Only a pointer to the transaction is kept, so the transaction
// must outlive the use of the query.
Query::Query(Transaction &tr, const QString &sql) : m_tr(&tr), m_sql(sql), d(std::make_unique<Impl>())
{ }

// Defined here because unique_ptr needs the complete Impl to delete it.
Query::~Query() = default;

void Query::setSql(const QString &sql)
{
    d->release();
    d->slotNames.clear();
    d->values.clear();
    d->namesParsed = false;
    // There is no current row until the new text is executed.
    m_eof = true;
    m_sql = sql;
}

// Gives the text with "?" for every outside parameter and, when names is given, appends their
// upper-case names in order, repeats included: "where A = :id or B = :ID" becomes "where A = ? or
// B = ?" with ID, ID. Prepare pairs that list with the server's slots one by one, so repeats must
// not be merged here.
QString Query::translateParams(const QString &sql, QStringList *names)
{
    const QString head = leadingWords(sql, 3);
    // Procedure and trigger bodies use ":name" for their own variables.
    int limit = int(sql.size());
    if (head.startsWith(QLatin1String("CREATE")) || head.startsWith(QLatin1String("ALTER"))
        || head.startsWith(QLatin1String("RECREATE")) || head.startsWith(QLatin1String("DECLARE"))
        || head.startsWith(QLatin1String("SET TERM"))) {
        // The text goes through untouched and names stays empty.
        return sql;
    }
    const bool block = head.startsWith(QLatin1String("EXECUTE BLOCK"));

    QString out;
    out.reserve(sql.size());
    int i = 0;
    const int n = limit;
    int depth = 0;
    while (i < n) {
        const QChar c = sql[i];
        // Literals and quoted identifiers are copied whole, so a ":x" inside them is not a
        // parameter. A doubled quote, as in 'it''s', does not end the literal.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            int j = i + 1;
            while (j < n) {
                if (sql[j] == c) {
                    if (j + 1 < n && sql[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            out += sql.mid(i, j - i + 1);
            i = j + 1;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            // The line break is left for the next round, which copies it like any other character.
            int j = int(sql.indexOf(QLatin1Char('\n'), i));
            if (j < 0)
                j = n;
            out += sql.mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            int j = int(sql.indexOf(QLatin1String("*/"), i + 2));
            j = j < 0 ? n : j + 2;
            out += sql.mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char(':') && i + 1 < n && isIdentStart(sql[i + 1])) {
            int j = i + 1;
            while (j < n && isIdentChar(sql[j]))
                ++j;
            if (names)
                names->append(sql.mid(i + 1, j - i - 1).toUpper());
            out += QLatin1Char('?');
            i = j;
        } else if (block && isIdentStart(c)) {
            // Takes the whole word at once, so that the AS test below cannot match the end of a
            // longer name such as ALIAS.
            int j = i;
            while (j < n && isIdentChar(sql[j]))
                ++j;
            const QString word = sql.mid(i, j - i);
            out += word;
            i = j;
            // In EXECUTE BLOCK only the parameter list before AS takes outside values.
            if (depth == 0 && word.compare(QLatin1String("AS"), Qt::CaseInsensitive) == 0) {
                out += sql.mid(i);
                break;
            }
        } else {
            // The depth keeps an AS inside parentheses, as in cast(1 as integer), from being taken
            // for the start of the body.
            if (c == QLatin1Char('('))
                ++depth;
            else if (c == QLatin1Char(')'))
                --depth;
            out += c;
            ++i;
        }
    }
    return out;
}

// Does nothing when a statement is already prepared, so repeated execute() calls reuse it;
// setSql() is what drops it.
void Query::prepare()
{
    if (d->stmt)
        return;
    // Preparing needs a transaction handle, so the transaction is started first.
    m_tr->startIfNeeded();
    QStringList names;
    const QString translated = translateParams(m_sql, &names);
    const QByteArray text = translated.toUtf8();
    // Everything is built in locals and kept only when all of it succeeded, so a failure leaves
    // the query unprepared and nothing handed out behind.
    Status st;
    // Asks for the column and parameter descriptions along with the statement, which the metadata
    // calls below then read.
    Ref<IStatement> stmt(m_tr->database().attachment()->prepare(
        st.get(), m_tr->handle(), unsigned(text.size()), text.constData(), SQL_DIALECT_V6,
        IStatement::PREPARE_PREFETCH_METADATA));
    st.throwIfError();
    const unsigned type = stmt->getType(st.get());
    st.throwIfError();
    Ref<IMessageMetadata> inMeta(stmt->getInputMetadata(st.get()));
    st.throwIfError();
    Ref<IMessageMetadata> outMeta(stmt->getOutputMetadata(st.get()));
    st.throwIfError();
    const unsigned inCount = inMeta->getCount(st.get());
    st.throwIfError();
    // Also the way for DDL that translateParams() left alone: with no slots on the server the list
    // just stays empty.
    if (names.isEmpty()) {
        // Positional "?" written by hand: name them by position.
        for (unsigned k = 0; k < inCount; ++k)
            names << QString::number(k + 1);
    } else if (names.size() != qsizetype(inCount)) {
        // The parser and the server see different statements; no value could be trusted to go
        // where its name says.
        throw ParameterCountError(names.size(), inCount, m_sql);
    }
    const unsigned outCount = outMeta->getCount(st.get());
    st.throwIfError();
    const unsigned outLength = outMeta->getMessageLength(st.get());
    st.throwIfError();
    QStringList fieldNames;
    QHash<QString, int> fieldIndex;
    for (unsigned k = 0; k < outCount; ++k) {
        QString alias = QString::fromUtf8(outMeta->getAlias(st.get(), k)).trimmed().toUpper();
        st.throwIfError();
        // A column without an alias is known by its field name.
        if (alias.isEmpty()) {
            alias = QString::fromUtf8(outMeta->getField(st.get(), k)).trimmed().toUpper();
            st.throwIfError();
        }
        fieldNames << alias;
        // The first column wins when names repeat: in "select A.ID, B.ID" field("ID") reads column
        // 0, and column 1 keeps its place in fieldNames.
        if (!fieldIndex.contains(alias))
            fieldIndex.insert(alias, int(k));
    }
    // Past this point d->stmt is set, which is how the rest of the class knows that the metadata
    // and names are valid.
    d->stmt = std::move(stmt);
    d->type = type;
    d->inMeta = std::move(inMeta);
    d->outMeta = std::move(outMeta);
    d->slotNames = names;
    d->outBuf = QByteArray(int(outLength), '\0');
    d->fieldNames = fieldNames;
    d->fieldIndex = fieldIndex;
}

// Parses the text once and caches the result, without touching the server, so parameters can be
// looked up before the query is prepared. Each name is listed once, however often it is used.
QStringList Query::paramNames() const
{
    if (!d->namesParsed) {
        d->parsedNames.clear();
        translateParams(m_sql, &d->parsedNames);
        d->namesParsed = true;
    }
    QStringList names = d->parsedNames;
    names.removeDuplicates();
    return names;
}

// Checks the names in the text first, then the prepared slots. A hand-written "?" gets its name
// "1", "2" and so on in prepare(), so it is unknown before that.
bool Query::hasParam(const QString &name) const
{
    return paramNames().contains(name.toUpper()) || (d->stmt && d->slotNames.contains(name.toUpper()));
}

Param Query::param(const QString &name)
{
    // Names are stored in upper case, so :id and :ID share one value.
    const QString upper = name.toUpper();
    if (!hasParam(upper))
        throw DbError(QStringLiteral("Parametr \"%1\" nie występuje w zapytaniu.").arg(name));
    return Param(this, upper);
}

bool Query::isSelect() const
{
    return d->type == isc_info_sql_stmt_select || d->type == isc_info_sql_stmt_select_for_upd;
}

bool Query::isOpen() const
{
    // EXECUTE PROCEDURE and RETURNING leave a row but no cursor, so a row still waiting to be read
    // counts as open too.
    return bool(d->rs) || !m_eof;
}

// Ends the cursor but keeps the statement prepared and the values set, ready for another
// execute().
void Query::close() noexcept
{
    d->closeCursor();
    m_eof = true;
}

// Works in two passes over the parameters: the first describes each slot by the kind of value it
// holds, the second writes the values at the offsets that description yields. Then a SELECT opens
// a cursor and fetches its first row, while other statements run at once and may fill the output
// buffer directly.
void Query::execute()
{
    prepare();
    // The previous cursor must go first: a statement cannot open a second one while it is still
    // open.
    close();
    Status st;
    const unsigned count = d->inMeta->getCount(st.get());
    st.throwIfError();
    // A parameter left without a value is a mistake, not a NULL: setNull() says NULL.
    for (unsigned k = 0; k < count; ++k) {
        const QString &name = d->slotNames[int(k)];
        const auto it = d->values.constFind(name);
        // param() alone stores nothing, so a name can be missing from the map altogether as well
        // as hold Unset.
        if (it == d->values.constEnd() || it->kind == Impl::Unset)
            throw UnsetParameterError(name, m_sql);
    }
    Ref<IMessageMetadata> meta;
    QByteArray inBuf;
    QHash<int, QByteArray> truncated; // slot -> text cut to the declared length
    if (count > 0) {
        // The builder starts from the server's own description, so whatever is not changed below
        // keeps its declared form.
        Ref<IMetadataBuilder> b(d->inMeta->getBuilder(st.get()));
        st.throwIfError();
        // Describe each parameter by the value it holds; the server converts to the column type.
        for (unsigned k = 0; k < count; ++k) {
            Impl::Value v = d->values.value(d->slotNames[int(k)]);
            const unsigned declared = d->inMeta->getType(st.get(), k);
            st.throwIfError();
            // Only texts headed for CHAR or VARCHAR are cut; blobs and raw bytes go whole.
            if (m_truncateTexts && v.kind == Impl::String
                && (declared == SQL_TEXT || declared == SQL_VARYING)) {
                const unsigned bytes = d->inMeta->getLength(st.get(), k);
                const unsigned cs = d->inMeta->getCharSet(st.get(), k);
                st.throwIfError();
                // The length is in bytes, and UTF8 reserves 4 for each character: 80 bytes mean 20
                // characters, while 20 bytes in a single-byte charset also mean 20.
                const int maxChars = int(cs == CS_UTF8 ? bytes / 4 : bytes);
                const QString text = QString::fromUtf8(v.bytes);
                if (text.size() > maxChars) {
                    int cut = maxChars;
                    // Never cut between the halves of a surrogate pair: with a limit of 5 and a
                    // high surrogate at index 4, only 4 units are kept.
                    if (cut > 0 && text[cut - 1].isHighSurrogate())
                        --cut;
                    v.bytes = text.left(cut).toUtf8();
                    // Kept by slot and not written back to the value map: one name may stand in
                    // two columns of different length, and each needs its own cut from the full
                    // text.
                    truncated.insert(int(k), v.bytes);
                }
            }
            switch (v.kind) {
            // The declared type stays as it is; the second pass marks the slot as NULL. Unset was
            // refused above.
            case Impl::Unset:
            case Impl::Null:
                break;
            case Impl::Int:
                b->setType(st.get(), k, SQL_INT64);
                b->setLength(st.get(), k, 8);
                // The declared scale has to be reset: a NUMERIC(9,2) slot starts with -2, and 5
                // would be read as 0.05.
                b->setScale(st.get(), k, 0);
                break;
            case Impl::MoneyValue:
                b->setType(st.get(), k, SQL_INT64);
                b->setLength(st.get(), k, 8);
                // Money travels as a whole number with four decimals: 125000 at scale -4 is 12.5,
                // and the server rescales it for the column.
                b->setScale(st.get(), k, -4);
                break;
            case Impl::Double:
                b->setType(st.get(), k, SQL_DOUBLE);
                b->setLength(st.get(), k, 8);
                b->setScale(st.get(), k, 0);
                break;
            case Impl::String:
            case Impl::Bytes:
                // The column is a blob already, so its own subtype and charset are left in place.
                if (declared == SQL_BLOB) {
                    b->setType(st.get(), k, SQL_BLOB);
                    b->setLength(st.get(), k, sizeof(ISC_QUAD));
                } else if (v.bytes.size() > MaxVarcharBytes) {
                    // Longer than any VARCHAR: sent whole as a blob, so the server checks its full
                    // length against the column instead of a length cut to 16 bits.
                    b->setType(st.get(), k, SQL_BLOB);
                    b->setLength(st.get(), k, sizeof(ISC_QUAD));
                    // Subtype 1 is text and 0 is binary, which keeps the server from treating raw
                    // bytes as characters.
                    b->setSubType(st.get(), k, v.kind == Impl::String ? 1 : 0);
                    b->setCharSet(st.get(), k, v.kind == Impl::String ? CS_UTF8 : CS_OCTETS);
                } else {
                    b->setType(st.get(), k, SQL_VARYING);
                    // An empty value still gets a slot of one byte; its length prefix says 0, so
                    // it arrives empty and not as NULL.
                    b->setLength(st.get(), k, unsigned(qMax<qsizetype>(1, v.bytes.size())));
                    b->setCharSet(st.get(), k, v.kind == Impl::String ? CS_UTF8 : CS_OCTETS);
                }
                break;
            case Impl::Date:
                b->setType(st.get(), k, SQL_TYPE_DATE);
                b->setLength(st.get(), k, sizeof(ISC_DATE));
                break;
            case Impl::Time:
                b->setType(st.get(), k, SQL_TYPE_TIME);
                b->setLength(st.get(), k, sizeof(ISC_TIME));
                break;
            case Impl::DateTime:
                b->setType(st.get(), k, SQL_TIMESTAMP);
                b->setLength(st.get(), k, sizeof(ISC_TIMESTAMP));
                break;
            }
            st.throwIfError();
        }
        // The changed types move the offsets, so from here on the layout must be read from meta
        // and not from inMeta.
        meta.reset(b->getMetadata(st.get()));
        st.throwIfError();
        const unsigned length = meta->getMessageLength(st.get());
        st.throwIfError();
        inBuf = QByteArray(int(length), '\0');
        char *buf = inBuf.data();
        for (unsigned k = 0; k < count; ++k) {
            Impl::Value v = d->values.value(d->slotNames[int(k)]);
            // The map still holds the full text, so the shortened copy from the first pass is put
            // in here; otherwise it would not fit the length described.
            if (truncated.contains(int(k)))
                v.bytes = truncated.value(int(k));
            const unsigned off = meta->getOffset(st.get(), k);
            const unsigned nullOff = meta->getNullOffset(st.get(), k);
            const unsigned t = meta->getType(st.get(), k);
            st.throwIfError();
            // Each slot has its own 2-byte flag, apart from the data: -1 says NULL and 0 says that
            // a value follows.
            short *nullFlag = reinterpret_cast<short *>(buf + nullOff);
            *nullFlag = v.kind == Impl::Null ? -1 : 0;
            if (*nullFlag)
                continue;
            char *p = buf + off;
            switch (v.kind) {
            case Impl::Int:
            case Impl::MoneyValue:
                // One copy serves both kinds; the scale that tells them apart is already in the
                // metadata.
                std::memcpy(p, &v.i, 8);
                break;
            case Impl::Double:
                std::memcpy(p, &v.d, 8);
                break;
            case Impl::String:
            case Impl::Bytes:
                if (t == SQL_BLOB) {
                    // A blob is written on its own first, in this query's transaction, and the
                    // message carries just its id.
                    ISC_QUAD id{};
                    Ref<IBlob> blob(
                        m_tr->database().attachment()->createBlob(st.get(), m_tr->handle(), &id, 0, nullptr));
                    st.throwIfError();
                    const char *data = v.bytes.constData();
                    qsizetype left = v.bytes.size();
                    while (left > 0) {
                        // Sent in pieces: 70000 bytes go as 32000, 32000 and 6000. An empty value
                        // sends no piece and leaves an empty blob.
                        const unsigned chunk = unsigned(qMin<qsizetype>(left, 32000));
                        blob->putSegment(st.get(), chunk, data);
                        st.throwIfError();
                        data += chunk;
                        left -= chunk;
                    }
                    // If an error is thrown before this succeeds, the Ref still owns the blob and
                    // cancels it.
                    blob->close(st.get());
                    st.throwIfError();
                    blob.take(); // closed, and so freed
                    std::memcpy(p, &id, sizeof id);
                } else {
                    // At most MaxVarcharBytes here; longer values went as blobs above.
                    const quint16 len = quint16(v.bytes.size());
                    // A VARYING value is a 2-byte length and then the bytes, with no terminator:
                    // "abc" is 3 followed by a, b, c.
                    std::memcpy(p, &len, 2);
                    std::memcpy(p + 2, v.bytes.constData(), len);
                }
                break;
            case Impl::Date: {
                const QByteArray enc = encodeDate(v.date);
                std::memcpy(p, enc.constData(), sizeof(ISC_DATE));
                break;
            }
            case Impl::Time: {
                const ISC_TIME tv = encodeTime(v.time);
                std::memcpy(p, &tv, sizeof tv);
                break;
            }
            case Impl::DateTime: {
                ISC_TIMESTAMP ts;
                ts.timestamp_date = util()->encodeDate(unsigned(v.date.year()), unsigned(v.date.month()),
                                                       unsigned(v.date.day()));
                ts.timestamp_time = encodeTime(v.time);
                std::memcpy(p, &ts, sizeof ts);
                break;
            }
            // Null was skipped above, so nothing is left to write.
            default:
                break;
            }
        }
    }

    const unsigned outCount = d->outMeta->getCount(st.get());
    st.throwIfError();
    if (isSelect()) {
        // Passing outMeta makes the rows arrive in the layout that outBuf was sized for and that
        // the Field readers use.
        d->rs.reset(d->stmt->openCursor(st.get(), m_tr->handle(), meta.get(),
                                        inBuf.isEmpty() ? nullptr : inBuf.data(), d->outMeta.get(), 0));
        st.throwIfError();
        m_eof = false;
        // Fetches the first row at once, so after execute() either a row is current or eof() is
        // true, and a loop can test eof() before its first read.
        next();
    } else {
        // With no output columns the server is given no buffer, and eof() is true straight away.
        d->stmt->execute(st.get(), m_tr->handle(), meta.get(), inBuf.isEmpty() ? nullptr : inBuf.data(),
                         outCount ? d->outMeta.get() : nullptr, outCount ? d->outBuf.data() : nullptr);
        st.throwIfError();
        // EXECUTE PROCEDURE and RETURNING give one row.
        m_eof = outCount == 0;
    }
}

// Moves to the next row by overwriting the output buffer, so read what is needed from the current
// row first.
void Query::next()
{
    // With no cursor the single row of a procedure or RETURNING is used up by this call, which
    // ends a read loop properly.
    if (!d->rs) {
        m_eof = true;
        return;
    }
    Status st;
    const int r = d->rs->fetchNext(st.get(), d->outBuf.data());
    if (st.hasError()) {
        // The cursor is closed before the throw so the query ends in a defined state. Closing uses
        // a status of its own, so the error in st survives.
        d->closeCursor();
        m_eof = true;
        st.throwIfError();
    }
    // Running out of rows closes the cursor right away, without waiting for close().
    if (r != IStatus::RESULT_OK) {
        d->closeCursor();
        m_eof = true;
    }
}

// Gives 0 when nothing is prepared.
qint64 Query::rowsAffected()
{
    if (!d->stmt)
        return 0;
    Status st;
    const ISC_UINT64 n = d->stmt->getAffectedRecords(st.get());
    st.throwIfError();
    return qint64(n);
}

// Ignores case and gives -1 for an unknown name.
int Query::fieldIndex(const QString &name) const
{
    return d->fieldIndex.value(name.toUpper(), -1);
}

// Checks the name, not the row. The Field keeps just the query and the column number, so one Field
// can be taken before a loop and read again for every row.
Field Query::field(const QString &name) const
{
    if (!d->stmt)
        throw NoCurrentRowError(name, m_sql);
    const int i = fieldIndex(name);
    if (i < 0)
        throw DbError(QStringLiteral("Pole \"%1\" nie występuje w wyniku zapytania.").arg(name));
    return Field(this, i);
}

int Query::fieldCount() const
{
    return int(d->fieldNames.size());
}

QString Query::fieldName(int index) const
{
    // An index out of range gives an empty name.
    return d->fieldNames.value(index);
}

// ---------------------------------------------------------------------------------------------

namespace {

// One column of the current row as it lies in the buffer. data points into outBuf, so it goes
// stale with the next fetch. A negative scale is the number of decimals.
struct RawField
{
    unsigned type;
    int scale;
    unsigned charset;
    unsigned subType;
    unsigned length;
    const char *data;
    bool null;
};

// Looks up type, offset and NULL flag of a column in the metadata. The metadata is null before
// prepare(), which ends in the same error as a bad index; the message counts columns from 1.
RawField raw(const Query *q, IMessageMetadata *meta, const QByteArray &buf, int index)
{
    if (!meta || index < 0 || index >= q->fieldCount())
        throw DbError(QStringLiteral("Pole nr %1 nie występuje w wyniku zapytania.").arg(index + 1));
    Status st;
    const unsigned k = unsigned(index);
    RawField f{};
    f.type = meta->getType(st.get(), k);
    f.scale = meta->getScale(st.get(), k);
    f.charset = meta->getCharSet(st.get(), k);
    f.subType = unsigned(meta->getSubType(st.get(), k));
    f.length = meta->getLength(st.get(), k);
    f.data = buf.constData() + meta->getOffset(st.get(), k);
    f.null = *reinterpret_cast<const short *>(buf.constData() + meta->getNullOffset(st.get(), k)) != 0;
    st.throwIfError();
    return f;
}

// Reads the exact integer types and BOOLEAN without applying the scale: 123.45 in a NUMERIC(9,2)
// gives 12345, and the caller uses f.scale. For other types it returns false and leaves *value
// unset, so the result must be tested first.
bool scaledInteger(const RawField &f, qint64 *value)
{
    switch (f.type) {
    case SQL_SHORT: {
        qint16 v;
        // Copied rather than cast, which puts no demand on the alignment of the buffer.
        std::memcpy(&v, f.data, 2);
        *value = v;
        return true;
    }
    case SQL_LONG: {
        qint32 v;
        std::memcpy(&v, f.data, 4);
        *value = v;
        return true;
    }
    case SQL_INT64: {
        qint64 v;
        std::memcpy(&v, f.data, 8);
        *value = v;
        return true;
    }
    case SQL_BOOLEAN:
        *value = *reinterpret_cast<const unsigned char *>(f.data) ? 1 : 0;
        return true;
    default:
        return false;
    }
}

} // namespace

QString Field::name() const
{
    return m_query->fieldName(m_index);
}

// Describes the column and not the row, so like scale() it works without a current row once the
// query is prepared.
unsigned Field::sqlType() const
{
    return raw(m_query, m_query->d->outMeta.get(), m_query->d->outBuf, m_index).type;
}

int Field::scale() const
{
    return raw(m_query, m_query->d->outMeta.get(), m_query->d->outBuf, m_index).scale;
}

bool Field::isNull() const
{
    // Every read starts here: with no current row the buffer holds nothing (or a stale row).
    if (m_query->eof())
        throw NoCurrentRowError(name(), m_query->sql());
    return raw(m_query, m_query->d->outMeta.get(), m_query->d->outBuf, m_index).null;
}

// NULL gives 0, so call isNull() where the two must be told apart.
qint64 Field::asInt64() const
{
    if (isNull())
        return 0;
    const RawField f = raw(m_query, m_query->d->outMeta.get(), m_query->d->outBuf, m_index);
    qint64 v;
    if (scaledInteger(f, &v)) {
        // Decimals are rounded, not cut: 2.50 is stored as 250 at scale -2, and 250 divided by 100
        // gives 3; -2.50 gives -3.
        if (f.scale < 0)
            return Money::divRound(v, pow10(-f.scale), Money::Rounding::HalfAwayFromZero);
        return v;
    }
    if (f.type == SQL_FLOAT || f.type == SQL_DOUBLE || f.type == SQL_D_FLOAT)
        return qRound64(asDouble());
    bool ok = false;
    // Text must be a whole number apart from blanks around it: " 12 " gives 12, while "12.5"
    // throws.
    const qint64 parsed = asString().trimmed().toLongLong(&ok);
    if (!ok)
        throw DbError(QStringLiteral("Wartość pola \"%1\" nie jest liczbą całkowitą.").arg(name()));
    return parsed;
}

// A plain narrowing of asInt64(), so the column's values must fit in 32 bits.
int Field::asInt() const
{
    return int(asInt64());
}

// Goes through the rounding of asInt64(): 0.40 in a NUMERIC(9,2) counts as false, and so does
// NULL. Text that is not a number throws.
bool Field::asBool() const
{
    return asInt64() != 0;
}

double Field::asDouble() const
{
    if (isNull())
        return 0;
    const RawField f = raw(m_query, m_query->d->outMeta.get(), m_query->d->outBuf, m_index);
    qint64 v;
    // The clamp keeps the exponent from going negative; 12345 at scale -2 is divided by 100.
    if (scaledInteger(f, &v))
        return double(v) / double(pow10(-qMin(0, f.scale)));
    if (f.type == SQL_FLOAT) {
        float x;
        std::memcpy(&x, f.data, 4);
        return x;
    }
    if (f.type == SQL_DOUBLE || f.type == SQL_D_FLOAT) {
        double x;
        std::memcpy(&x, f.data, 8);
        return x;
    }
    // Accepts a decimal comma, so "1,5" gives 1.5. Unlike asInt64(), text that is not a number
    // gives 0 and no error.
    return asString().trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
}

// Takes whole numbers and decimals straight from their stored integer, so no double is involved.
// NULL gives a default Money.
Money Field::asMoney() const
{
    if (isNull())
        return {};
    const RawField f = raw(m_query, m_query->d->outMeta.get(), m_query->d->outBuf, m_index);
    qint64 v;
    if (scaledInteger(f, &v))
        return Money::fromScaled(v, -f.scale);
    if (f.type == SQL_FLOAT || f.type == SQL_DOUBLE || f.type == SQL_D_FLOAT)
        throw MoneyFromDoubleError(name(), m_query->sql());
    // Text columns are parsed, and text that is not an amount throws.
    const auto parsed = Money::parse(asString());
    if (!parsed)
        throw DbError(QStringLiteral("Wartość pola \"%1\" nie jest kwotą.").arg(name()));
    return *parsed;
}

QByteArray Field::asBytes() const
{
    if (isNull())
        return {};
    const RawField f = raw(m_query, m_query->d->outMeta.get(), m_query->d->outBuf, m_index);
    // A CHAR comes back at its full declared length, padding included; asString() is the one that
    // strips it.
    if (f.type == SQL_TEXT)
        return QByteArray(f.data, int(f.length));
    if (f.type == SQL_VARYING) {
        unsigned short len;
        std::memcpy(&len, f.data, 2);
        return QByteArray(f.data + 2, len);
    }
    if (f.type == SQL_BLOB) {
        ISC_QUAD id;
        std::memcpy(&id, f.data, sizeof id);
        // The row holds just the blob's id, so the content is read through the query's
        // transaction, which must still be active.
        Transaction &tr = m_query->transaction();
        Status st;
        Ref<IBlob> blob(tr.database().attachment()->openBlob(st.get(), tr.handle(), &id, 0, nullptr));
        st.throwIfError();
        QByteArray out;
        char chunk[32768];
        for (;;) {
            unsigned got = 0;
            const int r = blob->getSegment(st.get(), sizeof chunk, chunk, &got);
            st.throwIfError();
            // RESULT_SEGMENT means the segment was longer than the buffer and the rest follows, so
            // that part counts too. Any other result is the end of the blob.
            if (r == IStatus::RESULT_OK || r == IStatus::RESULT_SEGMENT)
                out.append(chunk, int(got));
            else
                break;
        }
        blob->close(st.get());
        if (!st.hasError())
            blob.take(); // closed, and so freed; a failed close leaves it to the Ref
        return out;
    }
    // Other types give their text form. This cannot loop, because asString() calls back here only
    // for the three types handled above.
    return asString().toUtf8();
}

QString Field::asString() const
{
    if (isNull())
        return {};
    const RawField f = raw(m_query, m_query->d->outMeta.get(), m_query->d->outBuf, m_index);
    qint64 v;
    switch (f.type) {
    case SQL_TEXT: {
        // The bytes are read as UTF-8, which relies on the connection charset that ConnectParams
        // sets by default.
        QString s = QString::fromUtf8(asBytes());
        // CHAR columns come padded with spaces.
        while (s.endsWith(QLatin1Char(' ')))
            s.chop(1);
        return s;
    }
    case SQL_VARYING:
    case SQL_BLOB:
        if (f.type == SQL_BLOB && f.subType != 1)
            return QString::fromUtf8(asBytes());
        return QString::fromUtf8(asBytes());
    case SQL_TYPE_DATE:
        // Dates and times are written in the same formats that asDate(), asTime() and asDateTime()
        // read back from text columns.
        return asDate().toString(QStringLiteral("yyyy-MM-dd"));
    case SQL_TYPE_TIME:
        return asTime().toString(QStringLiteral("HH:mm:ss"));
    case SQL_TIMESTAMP:
        return asDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        // Fifteen significant digits hide the noise of binary fractions: 0.1 + 0.2 is shown as
        // 0.3.
        return QString::number(asDouble(), 'g', 15);
    default:
        if (scaledInteger(f, &v)) {
            // Decimals are formatted through Money, so they do not pass through a double.
            if (f.scale < 0)
                return Money::fromScaled(v, -f.scale).toPlainString();
            return QString::number(v);
        }
        return {};
    }
}

QDate Field::asDate() const
{
    if (isNull())
        return {};
    const RawField f = raw(m_query, m_query->d->outMeta.get(), m_query->d->outBuf, m_index);
    if (f.type == SQL_TYPE_DATE) {
        ISC_DATE v;
        std::memcpy(&v, f.data, sizeof v);
        return decodeDate(v);
    }
    // The date part alone; the time is dropped.
    if (f.type == SQL_TIMESTAMP)
        return asDateTime().date();
    // The first ten characters are enough, so "2024-03-05 14:30:00" gives March 5. Text in another
    // form gives an invalid date and no error.
    return QDate::fromString(asString().left(10), QStringLiteral("yyyy-MM-dd"));
}

QTime Field::asTime() const
{
    if (isNull())
        return {};
    const RawField f = raw(m_query, m_query->d->outMeta.get(), m_query->d->outBuf, m_index);
    if (f.type == SQL_TYPE_TIME) {
        ISC_TIME v;
        std::memcpy(&v, f.data, sizeof v);
        return decodeTime(v);
    }
    if (f.type == SQL_TIMESTAMP)
        return asDateTime().time();
    // The text must be exactly hours, minutes and seconds; anything else gives an invalid time.
    return QTime::fromString(asString(), QStringLiteral("HH:mm:ss"));
}

QDateTime Field::asDateTime() const
{
    if (isNull())
        return {};
    const RawField f = raw(m_query, m_query->d->outMeta.get(), m_query->d->outBuf, m_index);
    if (f.type == SQL_TIMESTAMP) {
        ISC_TIMESTAMP ts;
        std::memcpy(&ts, f.data, sizeof ts);
        return QDateTime(decodeDate(ts.timestamp_date), decodeTime(ts.timestamp_time));
    }
    // A plain date becomes midnight of that day.
    if (f.type == SQL_TYPE_DATE)
        return QDateTime(asDate(), QTime(0, 0));
    return QDateTime::fromString(asString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Picks the Qt type that matches the column, so that Param::setVariant() can take the value back.
// NULL gives an invalid variant, which setVariant() sends as NULL again.
QVariant Field::asVariant() const
{
    if (isNull())
        return {};
    const RawField f = raw(m_query, m_query->d->outMeta.get(), m_query->d->outBuf, m_index);
    qint64 v;
    switch (f.type) {
    case SQL_TYPE_DATE:
        return asDate();
    case SQL_TYPE_TIME:
        return asTime();
    case SQL_TIMESTAMP:
        return asDateTime();
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return asDouble();
    case SQL_BLOB:
        // Subtype 1 is a text blob; other blobs stay raw bytes.
        return f.subType == 1 ? QVariant(asString()) : QVariant(asBytes());
    case SQL_TEXT:
    case SQL_VARYING:
        // CHAR and VARCHAR of charset OCTETS hold bytes, and decoding them as text would damage
        // them.
        return f.charset == CS_OCTETS ? QVariant(asBytes()) : QVariant(asString());
    default:
        if (scaledInteger(f, &v)) {
            // A column with decimals comes out as Money and a whole number as qint64. A BOOLEAN
            // also lands here and gives 0 or 1.
            if (f.scale < 0)
                return QVariant::fromValue(Money::fromScaled(v, -f.scale));
            return v;
        }
        return {};
    }
}

// ---------------------------------------------------------------------------------------------

QString Param::name() const
{
    return m_name;
}

// One value per name: a name used twice in the SQL fills every place it stands.
#define FOR_EACH_SLOT(body)                                                                                  \
    do {                                                                                                     \
        Query::Impl::Value v;                                                                                \
        body;                                                                                                \
        m_query->d->values.insert(m_name, v);                                                                \
    } while (0)

// Like every setter here, it replaces the whole previous value, which then stays until it is set
// again or setSql() clears it.
void Param::setNull()
{
    FOR_EACH_SLOT(v.kind = Query::Impl::Null);
}

void Param::setInt(qint64 value)
{
    FOR_EACH_SLOT(v.kind = Query::Impl::Int; v.i = value);
}

void Param::setDouble(double value)
{
    FOR_EACH_SLOT(v.kind = Query::Impl::Double; v.d = value);
}

void Param::setMoney(Money value)
{
    // Stores the raw integer that execute() describes with scale -4, so raw() must count in
    // ten-thousandths.
    FOR_EACH_SLOT(v.kind = Query::Impl::MoneyValue; v.i = value.raw());
}

void Param::setString(const QString &value)
{
    // Columns hold WIN1250; refuse text it cannot hold instead of letting it be mangled.
    QStringEncoder enc("windows-1250");
    // The encoded bytes are thrown away; the encoder's error state is what matters. "ł" passes,
    // while a Cyrillic "я" sets the error.
    const QByteArray probe = enc.encode(value);
    Q_UNUSED(probe);
    if (enc.hasError()) {
        QString bad;
        // Goes character by character to name the first offender. The state is reset each time so
        // that one failure does not mark those after it.
        QStringEncoder one("windows-1250");
        for (const QChar c : value) {
            one.resetState();
            const QByteArray b = one.encode(QString(c));
            Q_UNUSED(b);
            // Half of a surrogate pair cannot be encoded alone, so it is passed over; if such a
            // pair is the only offender, the message names no character.
            if (one.hasError() && !c.isSurrogate()) {
                bad = QString(c);
                break;
            }
        }
        throw TextEncodingError(
            QStringLiteral("Tekst \"%1\" zawiera znak, którego nie można zapisać w bazie danych%2.")
                .arg(value, bad.isEmpty() ? QString() : QStringLiteral(" („%1”)").arg(bad)));
    }
    // Stored as UTF-8 and not as the probed bytes, since execute() describes texts as UTF8 and the
    // server converts them. An empty string is sent as empty text, not as NULL.
    const QByteArray utf8 = value.toUtf8();
    FOR_EACH_SLOT(v.kind = Query::Impl::String; v.bytes = utf8);
}

void Param::setDate(const QDate &value)
{
    // An invalid date, such as February 30, is sent as NULL; setTime() and setDateTime() do the
    // same.
    if (!value.isValid())
        return setNull();
    FOR_EACH_SLOT(v.kind = Query::Impl::Date; v.date = value);
}

void Param::setTime(const QTime &value)
{
    if (!value.isValid())
        return setNull();
    FOR_EACH_SLOT(v.kind = Query::Impl::Time; v.time = value);
}

void Param::setDateTime(const QDateTime &value)
{
    if (!value.isValid())
        return setNull();
    // Takes the date and time as the value shows them, with no conversion between time zones.
    FOR_EACH_SLOT(v.kind = Query::Impl::DateTime; v.date = value.date(); v.time = value.time());
}

// Bytes go out as OCTETS without the WIN1250 check of setString(). An empty array is sent empty,
// not as NULL.
void Param::setBytes(const QByteArray &value)
{
    FOR_EACH_SLOT(v.kind = Query::Impl::Bytes; v.bytes = value);
}

void Param::setVariant(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return setNull();
    // Tested before the switch because Money is not a built-in type and would otherwise fall to
    // the text default.
    if (value.canConvert<Money>() && value.metaType() == QMetaType::fromType<Money>())
        return setMoney(value.value<Money>());
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        return setBool(value.toBool());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return setInt(value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return setDouble(value.toDouble());
    case QMetaType::QDate:
        return setDate(value.toDate());
    case QMetaType::QTime:
        return setTime(value.toTime());
    case QMetaType::QDateTime:
        return setDateTime(value.toDateTime());
    case QMetaType::QByteArray:
        return setBytes(value.toByteArray());
    default:
        // Any type not listed is sent as its text, and so passes the WIN1250 check.
        return setString(value.toString());
    }
}

#undef FOR_EACH_SLOT

} // namespace fdb

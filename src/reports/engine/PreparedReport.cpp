// A prepared report on disk: "FMRP", a format version, the payload's length and checksum, then
// the payload (QDataStream). The checksum is tested before anything is read, so a damaged or
// foreign file is refused as a whole.

#include "PreparedReport.h"

#include "core/Money.h"

#include <QBuffer>
#include <QDataStream>
#include <QIODevice>
#include <cmath>
#include <cstring>

namespace report {

namespace {

constexpr char kMagic[4] = {'F', 'M', 'R', 'P'};
constexpr quint32 kVersion = 1;
constexpr QDataStream::Version kStreamVersion = QDataStream::Qt_6_4;

void writeStyle(QDataStream &s, const PreparedTextStyle &st)
{
    s << st.fontFamily << st.fontSizePt << st.bold << st.italic << st.underline << st.color
      << quint32(st.alignment.toInt()) << st.wordWrap;
}

// QDataStream's own reading of a QColor takes its kind (RGB, HSV ...) from the file unchecked, and
// a colour of no known kind breaks every later use of it. The same bytes, checked first; the
// extended kind (half floats, which may be NaN) is never written by this program.
void readColor(QDataStream &s, QColor &color)
{
    qint8 spec = 0;
    quint16 a = 0, r = 0, g = 0, b = 0, pad = 0;
    s >> spec >> a >> r >> g >> b >> pad;
    if (s.status() != QDataStream::Ok)
        return;
    if (spec < QColor::Invalid || spec > QColor::Hsl) {
        s.setStatus(QDataStream::ReadCorruptData);
        return;
    }
    QByteArray checked;
    {
        QDataStream w(&checked, QIODevice::WriteOnly);
        w.setVersion(s.version());
        w << spec << a << r << g << b << pad;
    }
    QDataStream in(checked);
    in.setVersion(s.version());
    in >> color;
}

void readStyle(QDataStream &s, PreparedTextStyle &st)
{
    quint32 align = 0;
    s >> st.fontFamily >> st.fontSizePt >> st.bold >> st.italic >> st.underline;
    readColor(s, st.color);
    s >> align >> st.wordWrap;
    st.alignment = Qt::Alignment(int(align));
}

void writeFrame(QDataStream &s, const PreparedFrame &f)
{
    s << f.left << f.top << f.right << f.bottom << f.widthMm << f.color;
}

void readFrame(QDataStream &s, PreparedFrame &f)
{
    s >> f.left >> f.top >> f.right >> f.bottom >> f.widthMm;
    readColor(s, f.color);
}

// Values are mostly Money, which QVariant cannot stream by itself: a tag says which it is.
void writeValue(QDataStream &s, const QVariant &v)
{
    if (v.metaType() == QMetaType::fromType<Money>())
        s << quint8(1) << v.value<Money>().raw();
    else
        s << quint8(0) << v;
}

void readValue(QDataStream &s, QVariant &v)
{
    quint8 tag = 0;
    s >> tag;
    if (tag == 1) {
        qint64 raw = 0;
        s >> raw;
        v = QVariant::fromValue(Money::fromRaw(raw));
    } else {
        s >> v;
    }
}

// A count read from the file, refused when it cannot be right (more than the bytes left).
bool readCount(QDataStream &s, quint32 *n)
{
    s >> *n;
    return s.status() == QDataStream::Ok && *n <= quint32(s.device()->bytesAvailable());
}

// Lengths a layout can give: finite and within reach (a stretched band may be metres tall, a
// page is at most two metres). A file past these was not written by this program and would
// only upset painting.
bool sane(qreal v, qreal min, qreal max)
{
    return std::isfinite(v) && v >= min && v <= max;
}

bool saneRect(const QRectF &r)
{
    constexpr qreal kFar = 1e6;
    return sane(r.x(), -kFar, kFar) && sane(r.y(), -kFar, kFar) && sane(r.width(), -kFar, kFar)
        && sane(r.height(), -kFar, kFar);
}

bool saneItem(const PreparedItem &it)
{
    return saneRect(it.rect) && sane(it.style.fontSizePt, 0.1, 1000) && sane(it.frame.widthMm, 0, 1000)
        && sane(it.lineWidthMm, 0, 1000);
}

bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

} // namespace

bool PreparedReport::save(QIODevice &out, QString *error) const
{
    QByteArray payload;
    {
        QDataStream s(&payload, QIODevice::WriteOnly);
        s.setVersion(kStreamVersion);
        s << title << previewButtons << quint32(pages.size());
        for (const PreparedPage &p : pages) {
            s << p.sizeMm << quint32(p.bands.size());
            for (const PreparedBand &b : p.bands) {
                s << b.name << qint32(b.kind) << b.dataset << qint32(b.level) << b.repeated << b.rect
                  << quint32(b.items.size());
                for (const PreparedItem &it : b.items) {
                    s << qint32(it.kind) << it.name << it.rect << it.text;
                    writeValue(s, it.value);
                    writeStyle(s, it.style);
                    writeFrame(s, it.frame);
                    s << it.fill << it.lineWidthMm << it.image;
                }
            }
        }
        if (s.status() != QDataStream::Ok)
            return fail(error, QStringLiteral("Nie można zapisać raportu: błąd danych raportu."));
    }
    QByteArray header;
    {
        QDataStream h(&header, QIODevice::WriteOnly);
        h.writeRawData(kMagic, 4);
        h << kVersion << quint64(payload.size()) << quint32(qChecksum(payload));
    }
    if (out.write(header) != header.size() || out.write(payload) != payload.size())
        return fail(error, QStringLiteral("Nie można zapisać raportu: %1").arg(out.errorString()));
    return true;
}

bool PreparedReport::load(QIODevice &in, QString *error)
{
    const QString damaged = QStringLiteral("Plik nie jest zapisanym raportem albo jest uszkodzony.");
    // The header first: a foreign file (a film picked by mistake) is refused without reading it.
    const qsizetype start = 4 + 4 + 8 + 4;
    const QByteArray head = in.read(start);
    QDataStream h(head);
    char magic[4] = {};
    quint32 version = 0, checksum = 0;
    quint64 length = 0;
    if (h.readRawData(magic, 4) != 4 || memcmp(magic, kMagic, 4) != 0)
        return fail(error, damaged);
    h >> version >> length >> checksum;
    if (h.status() != QDataStream::Ok)
        return fail(error, damaged);
    if (version > kVersion)
        return fail(error, QStringLiteral("Raport zapisano w nowszej wersji programu."));
    if (!in.isSequential() && quint64(in.bytesAvailable()) != length)
        return fail(error, damaged);
    const QByteArray payload = in.readAll();
    if (length != quint64(payload.size()) || quint32(qChecksum(payload)) != checksum)
        return fail(error, damaged);

    QBuffer buffer;
    buffer.setData(payload);
    buffer.open(QIODevice::ReadOnly);
    QDataStream s(&buffer);
    s.setVersion(kStreamVersion);
    PreparedReport r;
    quint32 pageCount = 0;
    s >> r.title >> r.previewButtons;
    // The engine always gives at least one page.
    if (!readCount(s, &pageCount) || pageCount == 0)
        return fail(error, damaged);
    for (quint32 pi = 0; pi < pageCount; ++pi) {
        PreparedPage p;
        quint32 bandCount = 0;
        s >> p.sizeMm;
        if (!readCount(s, &bandCount) || !sane(p.sizeMm.width(), 1, 2000)
            || !sane(p.sizeMm.height(), 1, 2000))
            return fail(error, damaged);
        for (quint32 bi = 0; bi < bandCount; ++bi) {
            PreparedBand b;
            qint32 kind = 0, level = 0;
            quint32 itemCount = 0;
            s >> b.name >> kind >> b.dataset >> level >> b.repeated >> b.rect;
            if (!readCount(s, &itemCount) || kind < 0 || kind > int(BandKind::Child) || level < 0
                || !saneRect(b.rect))
                return fail(error, damaged);
            b.kind = BandKind(kind);
            b.level = level;
            for (quint32 ii = 0; ii < itemCount; ++ii) {
                PreparedItem it;
                qint32 itemKind = 0;
                s >> itemKind >> it.name >> it.rect >> it.text;
                readValue(s, it.value);
                readStyle(s, it.style);
                readFrame(s, it.frame);
                readColor(s, it.fill);
                s >> it.lineWidthMm >> it.image;
                if (s.status() != QDataStream::Ok || itemKind < 0 || itemKind > PreparedItem::Image
                    || !saneItem(it))
                    return fail(error, damaged);
                it.kind = PreparedItem::Kind(itemKind);
                b.items.append(std::move(it));
            }
            p.bands.append(std::move(b));
        }
        r.pages.append(std::move(p));
    }
    if (s.status() != QDataStream::Ok)
        return fail(error, damaged);
    *this = std::move(r);
    return true;
}

} // namespace report

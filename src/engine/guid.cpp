/*
 * Builds random GUIDs as 16 raw bytes and turns such bytes into text. Both text makers start from
 * CreateGUID() and go through StringFromGUID(), so the byte order is written in one function and
 * read back in another, and the two must change together.
 */
#include "guid.h"

#include <QUuid>
#include <QtEndian>

namespace engine {

QByteArray CreateGUID()
{
    const QUuid id = QUuid::createUuid();
    QByteArray bytes(16, '\0');
    uchar *p = reinterpret_cast<uchar *>(bytes.data());
    // A first group of 0x12345678 is stored as the bytes 78 56 34 12.
    qToLittleEndian<quint32>(id.data1, p);
    qToLittleEndian<quint16>(id.data2, p + 4);
    qToLittleEndian<quint16>(id.data3, p + 6);
    for (int i = 0; i < 8; ++i) p[8 + i] = id.data4[i];
    return bytes;
}

QString StringFromGUID(const QByteArray &tcguid)
{
    if (tcguid.size() != 16) return QString();
    const uchar *p = reinterpret_cast<const uchar *>(tcguid.constData());
    const QUuid id(qFromLittleEndian<quint32>(p), qFromLittleEndian<quint16>(p + 4),
                   qFromLittleEndian<quint16>(p + 6), p[8], p[9], p[10], p[11], p[12], p[13], p[14],
                   p[15]);
    return id.toString(QUuid::WithBraces).toUpper();
}

QString getGUIDString() { return StringFromGUID(CreateGUID()); }

QString getGUID()
{
    QString s = getGUIDString();
    s.remove(QLatin1Char('{')).remove(QLatin1Char('}')).remove(QLatin1Char('-'));
    return s;
}

} // namespace engine

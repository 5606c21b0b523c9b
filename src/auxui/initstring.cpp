/*
 * Splits a grid's init string into column pieces and answers questions about a piece's source and
 * control; parsing keeps the parts untrimmed, and the accessors trim what they return, except a
 * record source passed in.
 */
#include "initstring.h"

#include <QStringList>

namespace auxui {

QString InitPiece::alias(const QString &recordSource) const
{
    const qsizetype dot = source.indexOf(QLatin1Char('.'));
    return dot < 0 ? recordSource : source.left(dot).trimmed();
}

QString InitPiece::field() const
{
    const qsizetype dot = source.indexOf(QLatin1Char('.'));
    return dot < 0 ? source.trimmed() : source.mid(dot + 1).left(40).trimmed();
}

bool InitPiece::wantsCheckBox() const { return control.trimmed().toUpper().startsWith(QLatin1String("CHECKBOX")); }

QList<InitPiece> parseInitString(const QString &text)
{
    QString flat = text;
    flat.replace(QLatin1Char('\r'), QLatin1Char(' ')).remove(QLatin1Char('\n'));
    QList<InitPiece> out;
    for (const QString &piece : flat.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        if (piece.trimmed().isEmpty()) continue;
        // Since empty parts are skipped, "a.b#Name##X" gives X as the width, not the control.
        const QStringList parts = piece.split(QLatin1Char('#'), Qt::SkipEmptyParts);
        InitPiece p;
        // value() yields an empty string for a part that is absent, so short pieces are allowed.
        p.source = parts.value(0);
        p.caption = parts.value(1);
        p.width = parts.value(2);
        p.control = parts.value(3);
        out << p;
    }
    return out;
}

} // namespace auxui

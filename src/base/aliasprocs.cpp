#include "aliasprocs.h"

#include "notices.h"

#include "engine/cursor.h"
#include "engine/datasession.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <optional>

namespace base {

namespace {

using engine::Value;

/// The trimmed text of a field of the current record; nullopt when the cursor lacks the field.
std::optional<QString> fieldText(const engine::Cursor &c, const QString &name)
{
    const auto v = c.value(name);
    if (!v) return std::nullopt;
    return engine::alltrim(v->isText() ? v->toText() : engine::valueText(*v));
}

QString codecName(int codePage)
{
    if (codePage >= 1250 && codePage <= 1258) return QStringLiteral("windows-%1").arg(codePage);
    return QStringLiteral("IBM%1").arg(codePage);
}

bool isByteText(const QString &s)
{
    for (const QChar c : s)
        if (c.unicode() > 0xFF) return false;
    return true;
}

} // namespace

QString _BROJDOKSTRING(const QString &alias, const QString &templateText)
{
    const engine::Cursor *c = engine::DataSession::current().cursor(alias);
    if (!c) return templateText;
    QString out = templateText;
    if (out.contains(QLatin1String("#GG"))) {
        if (const auto datdok = c->value(QStringLiteral("datdok"))) {
            const QDate d = datdok->isDateTime() ? datdok->toDateTime().date() : datdok->toDate();
            out.replace(QLatin1String("#GG"), QString::number((d.isValid() ? d.year() : 0) % 10));
        }
    }
    const std::pair<const char *, int> padded[] = {{"sifrasklad", 3}, {"ozndok", 2}, {"brojdok", 5}};
    for (const auto &[field, width] : padded) {
        const QString placeholder = QLatin1Char('#') + QString::fromLatin1(field).toUpper();
        if (!out.contains(placeholder)) continue;
        if (const auto text = fieldText(*c, QString::fromLatin1(field)))
            out.replace(placeholder, text->rightJustified(width, QLatin1Char('0')));
    }
    return out;
}

bool CP_CONVERT_DATA(const QString &alias, int fromCodePage, int toCodePage)
{
    engine::Cursor *c = engine::DataSession::current().cursor(alias);
    if (!c) return false;
    QStringDecoder decode(codecName(fromCodePage).toLatin1().constData());
    QStringEncoder encode(codecName(toCodePage).toLatin1().constData());
    if (!decode.isValid() || !encode.isValid()) return false;
    for (int f = 0; f < c->fieldCount(); ++f) {
        const engine::FieldDef &def = c->fields()[std::size_t(f)];
        if (def.type != engine::Type::Character) continue;
        showMessage(QStringLiteral("Konverzija kodne strane za :") + def.name + QStringLiteral(" ... "));
        for (int recno = 1; recno <= c->recordCount(); ++recno) {
            const Value &v = c->valueAt(recno, f);
            QString text = v.isNull() ? QString() : v.toText();
            if (!isByteText(text)) continue;
            const QString unicode = decode(text.toLatin1());
            const QByteArray bytes = encode(unicode);
            text = QString::fromLatin1(bytes);
            if (!c->replaceAt(recno, f, Value::text(text))) return false;
        }
    }
    return true;
}

} // namespace base

#include "workcursor.h"

#include "engine/datasession.h"
#include "engine/guid.h"

#include <QRegularExpression>

namespace base {

WorkCursor::WorkCursor()
    : session_(engine::DataSession::current()), previous_(session_.selectedAlias()),
      alias_(QStringLiteral("_") + engine::getGUID())
{
}

WorkCursor::~WorkCursor()
{
    session_.close(alias_);
    session_.select(previous_);
}

engine::Cursor *WorkCursor::cursor() const { return session_.cursor(alias_); }

bool isSqlName(const QString &name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(name).hasMatch();
}

QString likeLiteral(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c == QLatin1Char('!') || c == QLatin1Char('%') || c == QLatin1Char('_')) out += QLatin1Char('!');
        out += c;
    }
    return out;
}

} // namespace base

#include "messageboxmodel.h"

namespace shell {

namespace {
MessageBoxButton button(int code)
{
    switch (code) {
    case MbOk: return {MbOk, QStringLiteral("U redu"), QChar()};
    case MbCancel: return {MbCancel, QStringLiteral("Odustani"), QChar()};
    case MbAbort: return {MbAbort, QStringLiteral("Odbaci"), QLatin1Char('O')};
    case MbRetry: return {MbRetry, QStringLiteral("Ponovi"), QLatin1Char('P')};
    case MbIgnore: return {MbIgnore, QStringLiteral("Ignoriraj"), QLatin1Char('I')};
    case MbYes: return {MbYes, QStringLiteral("Da"), QLatin1Char('D')};
    default: return {MbNo, QStringLiteral("Ne"), QLatin1Char('N')};
    }
}

QList<int> buttonCodes(int group)
{
    switch (group) {
    case 1: return {MbOk, MbCancel};
    case 2: return {MbAbort, MbRetry, MbIgnore};
    case 3: return {MbYes, MbNo, MbCancel};
    case 4: return {MbYes, MbNo};
    case 5: return {MbRetry, MbCancel};
    case 6: return {MbYes};
    case 7: return {MbNo};
    default: return {MbOk};
    }
}

MessageBoxIcon icon(int bits)
{
    switch (bits) {
    case 16: return MessageBoxIcon::Stop;
    case 32: return MessageBoxIcon::Question;
    case 48: return MessageBoxIcon::Exclamation;
    case 64: return MessageBoxIcon::Information;
    default: return MessageBoxIcon::None;
    }
}
} // namespace

QString MessageBoxButton::buttonText() const
{
    QString text = caption;
    text.replace(QLatin1Char('&'), QStringLiteral("&&"));
    if (!accessKey.isNull()) {
        const qsizetype at = text.indexOf(accessKey, 0, Qt::CaseInsensitive);
        if (at >= 0)
            text.insert(at, QLatin1Char('&'));
    }
    return text;
}

MessageBoxPlan messageBoxPlan(int type)
{
    MessageBoxPlan plan;
    for (int code : buttonCodes(type & 7)) {
        plan.buttons << button(code);
        if (code == MbCancel)
            plan.escapeCode = MbCancel;
    }
    plan.icon = icon(type & 112);
    const int wanted = (type & 768) == 0 ? 0 : (type & 768) == 256 ? 1 : (type & 768) == 512 ? 2 : -1;
    if (wanted >= 0 && wanted < plan.buttons.size())
        plan.defaultIndex = wanted;
    return plan;
}

} // namespace shell

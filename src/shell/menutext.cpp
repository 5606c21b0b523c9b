#include "menutext.h"

#include <QHash>
#include <QStringList>

namespace shell {

QString menuCaption(const QString &prompt)
{
    QString caption = prompt;
    caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
    caption.replace(QStringLiteral("\\<"), QStringLiteral("&"));
    return caption;
}

bool isSeparatorPrompt(const QString &prompt)
{
    return prompt == QLatin1String("\\-");
}

QKeySequence shortcutFromKeyName(const QString &keyName)
{
    static const QHash<QString, QString> keys = {
        {QStringLiteral("INS"), QStringLiteral("Ins")},
        {QStringLiteral("INSERT"), QStringLiteral("Ins")},
        {QStringLiteral("DEL"), QStringLiteral("Del")},
        {QStringLiteral("DELETE"), QStringLiteral("Del")},
        {QStringLiteral("HOME"), QStringLiteral("Home")},
        {QStringLiteral("END"), QStringLiteral("End")},
        {QStringLiteral("PGUP"), QStringLiteral("PgUp")},
        {QStringLiteral("PGDN"), QStringLiteral("PgDown")},
        {QStringLiteral("UPARROW"), QStringLiteral("Up")},
        {QStringLiteral("DNARROW"), QStringLiteral("Down")},
        {QStringLiteral("LEFTARROW"), QStringLiteral("Left")},
        {QStringLiteral("RIGHTARROW"), QStringLiteral("Right")},
        {QStringLiteral("ESC"), QStringLiteral("Esc")},
        {QStringLiteral("ENTER"), QStringLiteral("Return")},
        {QStringLiteral("TAB"), QStringLiteral("Tab")},
        {QStringLiteral("BACKSPACE"), QStringLiteral("Backspace")},
        {QStringLiteral("SPACEBAR"), QStringLiteral("Space")},
    };
    static const QHash<QString, QString> modifiers = {
        {QStringLiteral("CTRL"), QStringLiteral("Ctrl")},
        {QStringLiteral("ALT"), QStringLiteral("Alt")},
        {QStringLiteral("SHIFT"), QStringLiteral("Shift")},
    };

    QStringList parts = keyName.trimmed().toUpper().split(QLatin1Char('+'));
    for (QString &part : parts)
        part = part.trimmed();
    const QString key = parts.takeLast();
    QStringList portable;
    for (const QString &part : parts) {
        if (!modifiers.contains(part))
            return {};
        portable << modifiers.value(part);
    }
    bool isFunctionKey = false;
    if (key.size() >= 2 && key.startsWith(QLatin1Char('F'))) {
        const int n = key.mid(1).toInt(&isFunctionKey);
        isFunctionKey = isFunctionKey && n >= 1 && n <= 12;
    }
    if (keys.contains(key))
        portable << keys.value(key);
    else if (isFunctionKey
             || (key.size() == 1 && key.at(0).unicode() < 128 && key.at(0).isLetterOrNumber()))
        portable << key;
    else
        return {};
    return QKeySequence::fromString(portable.join(QLatin1Char('+')), QKeySequence::PortableText);
}

} // namespace shell

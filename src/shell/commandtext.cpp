#include "commandtext.h"

namespace shell {

namespace {

bool isNameStart(QChar c)
{
    return c == QLatin1Char('_') || (c.isLetter() && c.unicode() < 128);
}

bool isNameChar(QChar c)
{
    return isNameStart(c) || (c.isDigit() && c.unicode() < 128);
}

class Reader {
public:
    explicit Reader(const QString &text) : s_(text) {}

    void skipBlanks()
    {
        while (pos_ < s_.size() && s_.at(pos_).isSpace())
            ++pos_;
    }
    bool atEnd() const { return pos_ >= s_.size(); }
    QChar peek() const { return atEnd() ? QChar() : s_.at(pos_); }
    bool take(QChar c)
    {
        if (peek() != c)
            return false;
        ++pos_;
        return true;
    }

    QString name()
    {
        const qsizetype start = pos_;
        if (!isNameStart(peek()))
            return {};
        while (!atEnd() && isNameChar(s_.at(pos_)))
            ++pos_;
        return s_.mid(start, pos_ - start);
    }

    /// One literal argument; false with `error` set when there is none.
    bool literal(engine::Value &out, QString &error)
    {
        const QChar c = peek();
        if (c == QLatin1Char('"') || c == QLatin1Char('\'') || c == QLatin1Char('[')) {
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            const qsizetype end = s_.indexOf(close, pos_ + 1);
            if (end < 0) {
                error = QStringLiteral("tekst nije zatvoren");
                return false;
            }
            out = engine::Value::text(s_.mid(pos_ + 1, end - pos_ - 1));
            pos_ = end + 1;
            return true;
        }
        if (c == QLatin1Char('.') && pos_ + 2 < s_.size() && s_.at(pos_ + 2) == QLatin1Char('.')) {
            const QChar letter = s_.at(pos_ + 1).toUpper();
            if (letter == QLatin1Char('T') || letter == QLatin1Char('F')) {
                out = engine::Value::logical(letter == QLatin1Char('T'));
                pos_ += 3;
                return true;
            }
        }
        return number(out, error);
    }

private:
    bool number(engine::Value &out, QString &error)
    {
        const qsizetype start = pos_;
        if (peek() == QLatin1Char('-') || peek() == QLatin1Char('+'))
            ++pos_;
        qsizetype digits = 0;
        int decimals = 0;
        bool point = false;
        while (!atEnd()) {
            const QChar c = s_.at(pos_);
            if (c.isDigit() && c.unicode() < 128) {
                ++digits;
                if (point)
                    ++decimals;
            } else if (c == QLatin1Char('.') && !point) {
                point = true;
            } else {
                break;
            }
            ++pos_;
        }
        if (digits == 0) {
            pos_ = start;
            error = QStringLiteral("argument nije tekst, broj ni logička vrijednost");
            return false;
        }
        out = engine::Value::number(s_.mid(start, pos_ - start).toDouble(), decimals);
        return true;
    }

    const QString &s_;
    qsizetype pos_ = 0;
};

} // namespace

CommandCall parseCommandText(const QString &text)
{
    CommandCall call;
    Reader r(text);
    r.skipBlanks();
    call.name = r.name();
    if (call.name.isEmpty()) {
        call.error = QStringLiteral("nedostaje naziv naredbe");
        return call;
    }
    r.skipBlanks();
    if (!r.take(QLatin1Char('('))) {
        call.error = QStringLiteral("nedostaje \"(\" iza naziva");
        return call;
    }
    r.skipBlanks();
    if (!r.take(QLatin1Char(')'))) {
        for (;;) {
            r.skipBlanks();
            engine::Value value;
            if (!r.literal(value, call.error))
                return call;
            call.args.push_back(value);
            r.skipBlanks();
            if (r.take(QLatin1Char(')')))
                break;
            if (!r.take(QLatin1Char(','))) {
                call.error = r.atEnd() ? QStringLiteral("nedostaje \")\"")
                                       : QStringLiteral("nedostaje \",\" između argumenata");
                return call;
            }
        }
    }
    r.skipBlanks();
    if (!r.atEnd())
        call.error = QStringLiteral("višak teksta iza \")\"");
    return call;
}

} // namespace shell

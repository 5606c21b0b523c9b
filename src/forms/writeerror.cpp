/*
 * Sorts the raw text of a refused write into a Croatian sentence by looking for known fragments in
 * it, and builds whole messages around that sentence. userWriteError does the sorting,
 * userWriteReport puts the raw text below its sentence, and userAddReport goes through both for a
 * busy database but otherwise shows the reason it was given.
 */
#include "writeerror.h"

#include "base/usermessage.h"
#include "engine/connection.h"

#include <QRegularExpression>

#include <initializer_list>

namespace forms {

namespace {

struct Kind {
    std::initializer_list<const char *> marks; ///< texts of the engine, SQLite, PostgreSQL (lower case)
    const char *text;
};

} // namespace

QString userWriteError(const QString &detail)
{
    // The rows are tried from the top and the first mark found wins, so a text that fits two kinds
    // gets the upper one. Marks must be lower case, because they are searched for in the lowered
    // text.
    static const Kind kinds[] = {
        {{"changed or deleted by another user", "is no longer in the table"},
         "drugi korisnik je u međuvremenu promijenio ili obrisao isti zapis."},
        {{"unique constraint", "duplicate key"}, "zapis s istim ključem već postoji."},
        {{"not null constraint", "not-null constraint"}, "nije upisan obavezan podatak."},
        {{"foreign key constraint"}, "zapis je povezan s drugim podacima."},
        {{"check constraint"}, "podatak nije u dopuštenim granicama."},
        {{"numeric overflow", "numeric field overflow", "out of range for type", "ne stane u polje"}, "broj je prevelik za svoje polje."},
        {{"holds a nul character"}, "tekst sadrži nedopušteni znak NUL."},
    };
    if (base::isBusyDetail(detail)) {
        // The engine names the wait it gave the lock; an older text goes by the run's setting.
        static const QRegularExpression waited(QStringLiteral(R"(whole wait of (\d+) s)"));
        // A text with "whole wait of 5 s" gives 5 * 1000 = 5000 ms.
        const auto m = waited.match(detail);
        return base::busyDatabaseText(m.hasMatch() ? m.captured(1).toInt() * 1000 : engine::nativeLockWaitMs());
    }
    const QString text = detail.toLower();
    for (const Kind &kind : kinds)
        for (const char *mark : kind.marks)
            if (text.contains(QLatin1String(mark))) return QString::fromUtf8(kind.text);
    return QStringLiteral("promjene nije bilo moguće zapisati.");
}

QString userWriteReport(const QString &what, const QString &detail)
{
    const QString text = what.arg(userWriteError(detail));
    const QString lower = detail.toLower();
    // These are the marks of the first row in userWriteError; a mark added there must be added
    // here too, or its raw text appears below the sentence.
    const bool conflict = lower.contains(QLatin1String("changed or deleted by another user"))
                          || lower.contains(QLatin1String("is no longer in the table"));
    if (conflict || detail.trimmed().isEmpty()) return text;
    return text + QStringLiteral("\n\nDetalj: ") + detail.trimmed();
}

QString userAddReport(const QString &detail)
{
    if (base::isBusyDetail(detail)) return userWriteReport(QStringLiteral("Novi zapis nije dodan: %1"), detail);
    return QStringLiteral("Novi zapis nije dodan: %1").arg(detail);
}

} // namespace forms

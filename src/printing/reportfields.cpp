/*
 * Turns the expressions of a layout into one flat text of words: the path is settled first, then
 * the layout is loaded, and the words of its groups come before those of its field items.
 */
#include "reportfields.h"

#include "reportlayout.h"

#include "base/notices.h"

#include <QDir>
#include <QFileInfo>

namespace printing {

QString getreportfilds(const QString &reportPath)
{
    QString path = reportPath.trimmed();
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".rpt");
    const QFileInfo info(path);
    const QDir folder = info.dir();
    for (const QString &sub : folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        // The names are compared one by one without regard to case and used as the folder spells
        // them, so "Private" is also found where file names are case-sensitive.
        if (sub.compare(QLatin1String("PRIVATE"), Qt::CaseInsensitive) != 0) continue;
        const QString candidate = folder.filePath(sub + QLatin1Char('/') + info.fileName());
        if (QFileInfo(candidate).isFile()) path = candidate;
        break;
    }
    if (!QFileInfo(path).isFile()) {
        base::showMessage(QStringLiteral("datoteka %1 ne postoji !").arg(path));
        return QString();
    }
    QString error;
    const auto layout = loadLayout(path, &error);
    if (!layout) {
        base::showMessage(error);
        return QString();
    }
    QStringList expressions;
    for (const ReportGroup &g : layout->groups) expressions << g.expr.text();
    for (const ReportItem *item : layout->allItems())
        if (item->kind == ReportItem::Kind::Field) expressions << item->expr.text();
    QString out;
    for (QString e : expressions) {
        // With each separator turned into ";", one split cuts them all: "a.b+1.5" becomes
        // "a;b;1;5;". A word that occurs twice is listed twice.
        for (const QChar c : QStringLiteral(" -+/*=)(,.")) e.replace(c, QLatin1Char(';'));
        for (const QString &word : e.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            if (!word.trimmed().isEmpty()) out += word.trimmed() + QLatin1Char(';');
    }
    return out;
}

} // namespace printing

#include "uniplusfile.h"

#include "uniplusformat.h"
#include "uniplusinvoices.h"
#include "uniplustext.h"

#include "engine/connection.h"
#include "engine/textprocs.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>

namespace exchange {

namespace {

QString setting(const QString &name, const QString &fallback)
{
    if (QCoreApplication::organizationName().isEmpty()) return fallback;
    const QString value = QSettings().value(name).toString().trimmed();
    return value.isEmpty() ? fallback : value;
}

} // namespace

UniplusSettings UniplusSettings::fromSettings()
{
    return {setting(QStringLiteral("Uniplus/bank"), QStringLiteral("HNB")),
            setting(QStringLiteral("Uniplus/banka"), QStringLiteral("22")),
            setting(QStringLiteral("Uniplus/odjel"), QStringLiteral("01")),
            setting(QStringLiteral("Uniplus/fileStem"), QStringLiteral("RYIF"))};
}

UniplusFile::UniplusFile(engine::Connection &connection, UniplusSettings settings)
    : connection_(&connection), settings_(std::move(settings))
{
}

QString UniplusFile::proposedName(const QDate &today) const
{
    return settings_.fileStem + QStringLiteral("%1").arg(today.year() % 100, 2, 10, QLatin1Char('0')) +
           QStringLiteral("00001");
}

UniplusResult UniplusFile::build(const QString &format, const std::vector<UniplusDocument> &documents, const QDate &today,
                                 const UniplusProgress &progress)
{
    return produce(format, documents, today, progress, {});
}

UniplusResult UniplusFile::produce(const QString &format, const std::vector<UniplusDocument> &documents, const QDate &today,
                                   const UniplusProgress &progress, const UniplusRowsMade &rowsMade)
{
    UniplusResult result;
    engine::Connection *connection = connection_.get();
    if (!connection || !connection->isOpen()) {
        result.faults << QStringLiteral("Veza s bazom podataka nije otvorena.");
        return result;
    }
    UniplusInvoices invoices(*connection, settings_, format.trimmed() == QLatin1String("UNIPLUS_1_1"), today);
    invoices.run(documents, result, progress, rowsMade);
    return result;
}

namespace {

/// The accounting file as it is written: each line in Windows-1250 followed by CR LF, into a
/// side file that replaces the file of its name only when all is written (QSaveFile).
class LineFile {
public:
    explicit LineFile(const QString &path) : path_(path), file_(path) { bytes_.reserve(kBuffer + (kBuffer >> 2)); }

    /// Writes the result's rows and clears them; a result with a fault or cancelled has
    /// nothing more written.
    void take(UniplusResult &result)
    {
        if (result.ok() && (opened_ || open(result))) {
            for (const UniplusRow &row : result.rows) {
                encoder_.encodeInto(bytes_, row.docdata);
                bytes_.append("\r\n", 2);
                ++result.lines;
                if (bytes_.size() >= kBuffer && !flush(result)) break;
            }
        }
        result.rows.clear();
    }

    /// Puts the file in place when all went well; else no new file is left and an older one
    /// stays as it was.
    void finish(UniplusResult &result)
    {
        if (!result.ok() || (!opened_ && !open(result)) || !flush(result)) return; // the side file goes with file_
        result.unmappable = encoder_.unmappable();
        if (!file_.commit()) writeFault(result);
    }

private:
    /// Lines are written to the side file this many bytes at a time.
    static constexpr qsizetype kBuffer = 1 << 17;

    bool open(UniplusResult &result)
    {
        opened_ = file_.open(QIODevice::WriteOnly);
        if (!opened_) fault(result, QStringLiteral("Datoteku \"%1\" nije moguće otvoriti za pisanje: %2."));
        return opened_;
    }

    bool flush(UniplusResult &result)
    {
        if (file_.write(bytes_) != bytes_.size()) {
            writeFault(result);
            return false;
        }
        bytes_.resize(0); // keeps its room
        return true;
    }

    void fault(UniplusResult &result, const QString &text) { result.faults << text.arg(path_, file_.errorString()); }
    void writeFault(UniplusResult &result) { fault(result, QStringLiteral("Datoteku \"%1\" nije moguće zapisati: %2.")); }

    QString path_;
    QSaveFile file_;
    Windows1250Text encoder_;
    QByteArray bytes_;
    bool opened_ = false;
};

} // namespace

UniplusResult UniplusFile::exportFile(const QString &path, const QString &format, const std::vector<UniplusDocument> &documents,
                                      const QDate &today, const UniplusProgress &progress)
{
    // The lines are written a few hundred at a time as soon as they are made, while they are
    // still in the cache, and their memory serves the next ones: the whole file is never held.
    LineFile file(path);
    UniplusResult result = produce(format, documents, today, progress, [&](UniplusResult &r) { file.take(r); });
    file.finish(result);
    return result;
}

QString UniplusFile::message(const QString &path, const UniplusResult &result)
{
    if (result.cancelled) return QStringLiteral("Snimanje je prekinuto; datoteka nije snimljena.");
    if (!result.ok())
        return QStringLiteral("Datoteka nije snimljena:\n") + result.faults.join(QLatin1Char('\n'));
    QString text = QStringLiteral("Snimljena je datoteka \"%1\": faktura %2, redaka %3 (od toga knjiženja %4).")
                       .arg(QFileInfo(path).absoluteFilePath())
                       .arg(result.invoices)
                       .arg(result.lines)
                       .arg(result.postingLines);
    if (result.otherKinds > 0)
        text += QStringLiteral("\nDokumenata vrsta koje datoteka ne prima: %1 (%2).")
                    .arg(result.otherKinds)
                    .arg(result.otherKindDocs.join(QStringLiteral(", ")));
    if (result.notFound > 0)
        text += QStringLiteral("\nFaktura kojih više nema u bazi: %1.").arg(result.notFound);
    if (result.unmappable > 0)
        text += QStringLiteral("\nZnakova kojih nema u kodnoj stranici Windows-1250, zapisanih kao \"?\": %1.").arg(result.unmappable);
    return text;
}

} // namespace exchange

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
    UniplusResult result;
    engine::Connection *connection = connection_.get();
    if (!connection || !connection->isOpen()) {
        result.faults << QStringLiteral("Veza s bazom podataka nije otvorena.");
        return result;
    }
    UniplusInvoices invoices(*connection, settings_, format.trimmed() == QLatin1String("UNIPLUS_1_1"), today);
    invoices.run(documents, result, progress);
    return result;
}

UniplusResult UniplusFile::write(const QString &path, UniplusResult built, const UniplusProgress &progress)
{
    if (!built.ok()) return built;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        built.faults << QStringLiteral("Datoteku \"%1\" nije moguće otvoriti za pisanje: %2.").arg(path, file.errorString());
        return built;
    }
    Windows1250Text encoder;
    const int total = int(built.rows.size());
    int done = 0;
    // The lines are written a few hundred at a time.
    QByteArray bytes;
    bytes.reserve(1 << 17);
    const auto flush = [&] {
        if (file.write(bytes) != bytes.size()) {
            built.faults << QStringLiteral("Datoteku \"%1\" nije moguće zapisati: %2.").arg(path, file.errorString());
            file.cancelWriting();
            return false;
        }
        bytes.resize(0); // keeps its room
        return true;
    };
    for (const UniplusRow &row : built.rows) {
        encoder.encodeInto(bytes, row.docdata);
        bytes.append("\r\n", 2);
        ++done;
        if (done % 256 == 0 || done == total) {
            if (!flush()) return built;
            if (progress && !progress(done, total)) {
                built.cancelled = true;
                file.cancelWriting();
                return built;
            }
        }
    }
    built.unmappable = encoder.unmappable();
    if (!file.commit()) built.faults << QStringLiteral("Datoteku \"%1\" nije moguće zapisati: %2.").arg(path, file.errorString());
    return built;
}

UniplusResult UniplusFile::exportFile(const QString &path, const QString &format, const std::vector<UniplusDocument> &documents,
                                      const QDate &today, const UniplusProgress &progress)
{
    return write(path, build(format, documents, today, progress), progress);
}

QString UniplusFile::message(const QString &path, const UniplusResult &result)
{
    if (result.cancelled) return QStringLiteral("Snimanje je prekinuto; datoteka nije snimljena.");
    if (!result.ok())
        return QStringLiteral("Datoteka nije snimljena:\n") + result.faults.join(QLatin1Char('\n'));
    QString text = QStringLiteral("Snimljena je datoteka \"%1\": faktura %2, redaka %3 (od toga knjiženja %4).")
                       .arg(QFileInfo(path).absoluteFilePath())
                       .arg(result.invoices)
                       .arg(result.rows.size())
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

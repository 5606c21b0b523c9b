#pragma once

#include <QByteArray>
#include <QString>

namespace ncts {

/// The accompanying document of the demo's released declaration: a PDF of two A4 pages written
/// here without fonts of the system (the demo is made by a program without a screen).
QByteArray demoAccompanyingPdf(const QString &mrn);

/// The stored customs document (`g2bmsg.g2bdata`) of a `DM101A` carrying `pdf` in base64.
QString demoDm101Document(const QString &mrn, const QByteArray &pdf);

} // namespace ncts

#pragma once

// Helpers of the transit print tests: the print tables' rows the installation ships, the PDF
// pages read back as text, and the jobs the private print server's capture queues received.

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPdfDocument>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QThread>

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace transittest {

/// The sections of data/demo/transit_prints.rows: table name and its fields' texts.
inline std::vector<std::pair<QString, std::map<QString, QString>>> printTableRows()
{
    std::vector<std::pair<QString, std::map<QString, QString>>> sections;
    QFile file(QStringLiteral(NCTS_DATA_DIR "/demo/transit_prints.rows"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    for (const QString &raw : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        if (line.startsWith(QLatin1Char('['))) {
            sections.emplace_back(line.mid(1, line.size() - 2), std::map<QString, QString>{});
            continue;
        }
        const int eq = line.indexOf(QLatin1Char('='));
        EXPECT_GT(eq, 0) << line.toStdString();
        if (eq > 0 && !sections.empty()) sections.back().second[line.left(eq).trimmed()] = line.mid(eq + 1).trimmed();
    }
    return sections;
}

/// A page's text without blanks and line breaks (the PDF's text comes back in pieces).
inline QString flat(QString text)
{
    text.remove(QRegularExpression(QStringLiteral("\\s")));
    return text;
}

/// The text of every page of a PDF.
inline std::vector<QString> pdfTexts(const QByteArray &pdf)
{
    QByteArray bytes = pdf;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument doc;
    doc.load(&buffer);
    std::vector<QString> out;
    for (int p = 0; p < doc.pageCount(); ++p) out.push_back(doc.getAllText(p).text());
    return out;
}

/// One capture queue of the private print server.
struct CaptureQueue {
    QString name;

    QDir dir() const { return QDir(qEnvironmentVariable("NCTS_TEST_PRINT_CAPTURE") + QLatin1Char('/') + name); }
    /// The jobs lying in the queue now.
    QSet<QString> jobsNow() const
    {
        const QStringList names = dir().entryList({QStringLiteral("job-*.options")}, QDir::Files);
        return QSet<QString>(names.begin(), names.end());
    }
    /// The jobs of the queue titled `title`.
    int jobsTitled(const QString &title) const
    {
        int n = 0;
        for (const QString &name : dir().entryList({QStringLiteral("job-*.options")}, QDir::Files)) {
            QFile f(dir().filePath(name));
            if (f.open(QIODevice::ReadOnly) && f.readAll().startsWith((QStringLiteral("title=") + title + QLatin1Char('\n')).toUtf8())) ++n;
        }
        return n;
    }
    /// Waits for a job titled `title` that was not there in `before`: its PDF and its options.
    std::optional<std::pair<QByteArray, QString>> newJob(const QSet<QString> &before, const QString &title) const
    {
        EXPECT_FALSE(qEnvironmentVariable("NCTS_TEST_PRINT_CAPTURE").isEmpty()) << "no private print server: run the tests through scripts/test";
        if (qEnvironmentVariable("NCTS_TEST_PRINT_CAPTURE").isEmpty()) return std::nullopt;
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 30000) {
            for (const QString &name : dir().entryList({QStringLiteral("job-*.options")}, QDir::Files)) {
                if (before.contains(name)) continue;
                QFile f(dir().filePath(name));
                if (!f.open(QIODevice::ReadOnly)) continue;
                const QString options = QString::fromUtf8(f.readAll());
                if (!options.startsWith(QStringLiteral("title=") + title + QLatin1Char('\n'))) continue;
                QFile doc(dir().filePath(QString(name).replace(QStringLiteral(".options"), QStringLiteral(".pdf"))));
                if (!doc.open(QIODevice::ReadOnly)) continue;
                return std::make_pair(doc.readAll(), options);
            }
            QCoreApplication::processEvents();
            QThread::msleep(50);
        }
        return std::nullopt;
    }
};

} // namespace transittest

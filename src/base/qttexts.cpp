/*
 * Gives Qt's dialogs Croatian texts and remembers the folder for file dialogs. Two translators
 * work together: Qt's own catalogue is asked first, and a small built-in table fills its gaps. The
 * folder lives in a static for the length of the run and is not stored.
 */
#include "qttexts.h"

#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QLibraryInfo>
#include <QStandardPaths>
#include <QTranslator>

namespace base {

namespace {

/// Qt's texts that its Croatian catalogue does not translate, by context and source text.
class MissingQtTexts : public QTranslator {
public:
    using QTranslator::QTranslator;
    // No catalogue file is loaded into this translator, so the base class would call it empty, and
    // installTranslator sends no LanguageChange event for an empty one.
    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        static const QHash<QString, QString> texts{
            {QStringLiteral("QFileDialog|Look in:"), QStringLiteral("Traži u:")},
            {QStringLiteral("QFileDialog|File &name:"), QStringLiteral("&Naziv datoteke:")},
            {QStringLiteral("QFileDialog|Files of type:"), QStringLiteral("Vrsta datoteka:")},
            {QStringLiteral("QFileDialog|Back"), QStringLiteral("Natrag")},
            {QStringLiteral("QFileDialog|Forward"), QStringLiteral("Naprijed")},
            {QStringLiteral("QFileDialog|Parent Directory"), QStringLiteral("Nadređena mapa")},
            {QStringLiteral("QFileDialog|Create New Folder"), QStringLiteral("Nova mapa")},
            {QStringLiteral("QFileDialog|List View"), QStringLiteral("Popis")},
            {QStringLiteral("QFileDialog|Detail View"), QStringLiteral("Pojedinosti")},
            {QStringLiteral("QFileDialog|&Open"), QStringLiteral("&Otvori")},
            {QStringLiteral("QFileDialog|&Save"), QStringLiteral("&Spremi")},
            {QStringLiteral("QFileDialog|&Choose"), QStringLiteral("&Odaberi")},
            {QStringLiteral("QFileDialog|Cancel"), QStringLiteral("Odustani")},
            {QStringLiteral("QPlatformTheme|Cancel"), QStringLiteral("Odustani")},
            {QStringLiteral("QPlatformTheme|OK"), QStringLiteral("U redu")},
            {QStringLiteral("QPlatformTheme|&Yes"), QStringLiteral("&Da")},
            {QStringLiteral("QPlatformTheme|&No"), QStringLiteral("&Ne")},
            {QStringLiteral("QPlatformTheme|Close"), QStringLiteral("Zatvori")},
            {QStringLiteral("QPlatformTheme|Save"), QStringLiteral("Spremi")},
            {QStringLiteral("QPlatformTheme|Open"), QStringLiteral("Otvori")},
            {QStringLiteral("QFileSystemModel|Name"), QStringLiteral("Naziv")},
            {QStringLiteral("QFileSystemModel|Size"), QStringLiteral("Veličina")},
            {QStringLiteral("QFileSystemModel|Type"), QStringLiteral("Vrsta")},
            {QStringLiteral("QFileSystemModel|Date Modified"), QStringLiteral("Izmijenjeno")},
        };
        // Context and source text form the key: "QFileDialog" and "&Open" give "QFileDialog|&Open"
        // and so "&Otvori". A text not in the table gives a null string, which tells Qt to go on
        // to the next translator.
        return texts.value(QString::fromLatin1(context) + QLatin1Char('|') + QString::fromUtf8(sourceText));
    }
};

QString &lastFolder()
{
    // Returned by reference, so the same function serves for reading and for assigning.
    static QString folder;
    return folder;
}

} // namespace

bool installCroatianQtTexts()
{
    static bool installed = false;
    static bool found = false;
    // Without an application object nothing is marked as installed, so a later call can still do
    // the work. Once it is done, further calls return the first outcome.
    if (installed || !QCoreApplication::instance()) return found;
    installed = true;
    // Installed first, asked last: Qt's catalogue answers where it can.
    QCoreApplication::installTranslator(new MissingQtTexts(QCoreApplication::instance()));
    auto *qt = new QTranslator(QCoreApplication::instance());
    // When the catalogue is not found, the built-in table stays installed, so a false result can
    // still leave some texts in Croatian.
    found = qt->load(QStringLiteral("qtbase_hr"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    if (found) QCoreApplication::installTranslator(qt);
    else delete qt;
    return found;
}

QString fileDialogFolder()
{
    // The folder may have been removed since it was remembered, so it is checked again at each
    // call.
    if (!lastFolder().isEmpty() && QDir(lastFolder()).exists()) return lastFolder();
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QDir(documents).exists()) return documents;
    return QDir::homePath();
}

void rememberFileDialogFolder(const QString &folder)
{
    // An empty folder keeps the earlier one. cleanPath tidies the rest: "/a/../b/" is kept as
    // "/b".
    if (!folder.isEmpty()) lastFolder() = QDir::cleanPath(folder);
}

} // namespace base

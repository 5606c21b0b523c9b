/*
 * Sets up a window's ribbon from one definition shared by all forms. The definition is installed
 * first; Init then copies it, takes the command bars from the subclass and has the definition fill
 * them. The font boxes are looked up by object name among the bars' children, so they are found
 * only once the definition has made them.
 */
#include "abirtshellform.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFontDatabase>
#include <QTabWidget>

namespace auxui {

namespace {

abirtshellform::RibbonDefinition &definition()
{
    static abirtshellform::RibbonDefinition installed;
    return installed;
}

void addSearchFolder(const QString &folder)
{
    // Cleaning the path first lets the check catch a folder already listed, so running Init again
    // adds no duplicates.
    const QString path = QDir::cleanPath(folder);
    if (!QDir::searchPaths(QStringLiteral("icons")).contains(path)) QDir::addSearchPath(QStringLiteral("icons"), path);
}

} // namespace

const QList<int> abirtshellform::kFontSizes = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};

abirtshellform::RibbonDefinition abirtshellform::setRibbonDefinition(RibbonDefinition d)
{
    RibbonDefinition previous = std::move(definition());
    definition() = std::move(d);
    return previous;
}

abirtshellform::abirtshellform(QWidget *parent) : QMainWindow(parent) { setObjectName(QStringLiteral("abirtshellform")); }

bool abirtshellform::Init()
{
    const QString programFolder = QCoreApplication::applicationDirPath();
    addSearchFolder(programFolder);
    const RibbonDefinition ribbon = definition();
    if (!ribbon) return false;
    addSearchFolder(programFolder + QStringLiteral("/NewIcons"));
    addSearchFolder(programFolder + QStringLiteral("/Icons"));
    // Bars kept from an earlier Init are reused; the subclass is asked only when there are none.
    if (!CBM) CBM = createCommandBars();
    if (!CBM) return false;
    CBM->setObjectName(QStringLiteral("CBM"));
    if (!ribbon(CBM, QStringLiteral("Ribbon"))) return false;
    setMenuWidget(CBM);

    if (QComboBox *names = cboFontName()) {
        names->clear();
        names->addItems(QFontDatabase::families());
        // When the form's family is not in the list, findText gives -1 and nothing is selected.
        names->setCurrentIndex(names->findText(font().family()));
    }
    if (QComboBox *sizes = cboFontSize()) {
        sizes->clear();
        for (int size : kFontSizes) sizes->addItem(QString::number(size));
        sizes->setCurrentIndex(0);
    }
    return true;
}

QComboBox *abirtshellform::cboFontName() const { return CBM ? CBM->findChild<QComboBox *>(QStringLiteral("cboFontName")) : nullptr; }

QComboBox *abirtshellform::cboFontSize() const { return CBM ? CBM->findChild<QComboBox *>(QStringLiteral("cboFontSize")) : nullptr; }

} // namespace auxui

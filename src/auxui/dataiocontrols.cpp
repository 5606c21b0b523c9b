#include "dataiocontrols.h"

#include "datafile.h"
#include "tableimport.h"

#include "base/appset.h"
#include "engine/connection.h"
#include "engine/cursor.h"
#include "engine/datasession.h"
#include "shell/messagedialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>

namespace auxui {

namespace {

QString workFolder(const QString &name)
{
    QDir base(base::oappset().cuser_temp_dir.isEmpty() ? base::defaultUserTempDir() : base::oappset().cuser_temp_dir);
    base.mkpath(name);
    return QDir::cleanPath(base.filePath(name));
}

} // namespace

QString exportFolder() { return workFolder(QStringLiteral("Izvoz_podataka")); }
QString importFolder() { return workFolder(QStringLiteral("Uvoz_podataka")); }

// ---- export --------------------------------------------------------------------------------

std::function<QString(QWidget *, const QString &, const QString &)> &_outputcomand::saveDialog()
{
    static std::function<QString(QWidget *, const QString &, const QString &)> dialog =
        [](QWidget *parent, const QString &path, const QString &types) {
            QString chosenType;
            QString chosen = QFileDialog::getSaveFileName(parent, QStringLiteral("Izvoz u :"), path, types, &chosenType);
            if (!chosen.isEmpty() && QFileInfo(chosen).suffix().isEmpty())
                chosen += QLatin1Char('.') + chosenType.section(QLatin1Char(' '), 0, 0).toLower();
            return chosen;
        };
    return dialog;
}

_outputcomand::_outputcomand(QWidget *parent) : QPushButton(QStringLiteral("Izvoz u >>"), parent)
{
    setObjectName(QStringLiteral("_outputcomand"));
    connect(this, &QPushButton::clicked, this, &_outputcomand::choose);
}

void _outputcomand::choose()
{
    const QString folder = exportFolder();
    const QString dir = outputdir.trimmed().isEmpty() ? folder : outputdir.trimmed();
    const QString chosen = saveDialog()(window(), QDir(dir).filePath(outputfile.trimmed()),
                                        QStringLiteral("DBF (*.dbf);;DBASE_DBF (*.dbase_dbf);;XML (*.xml);;XLS (*.xls);;TXT (*.txt)"));
    if (chosen.isEmpty()) return;
    const QFileInfo info(chosen);
    outputfile = info.fileName();
    outputdir = info.absolutePath();
    outputype = info.suffix();
    output();
}

bool _outputcomand::output()
{
    const auto type = dataFileType(outputype);
    if (!type) {
        shell::dialog(QStringLiteral("Pogrešan tip datoteke !"), QStringLiteral("Pazite"), QStringLiteral("  Ok  "));
        return false;
    }
    engine::Cursor *cursor = engine::DataSession::current().cursor(sourcefile);
    if (!cursor) {
        shell::dialog(QStringLiteral("Tabela \"%1\" nije otvorena; izvoz nije moguć.").arg(sourcefile), QStringLiteral("Pazite"));
        return false;
    }
    const QString dir = outputdir.trimmed().isEmpty() ? exportFolder() : outputdir.trimmed();
    QString error;
    if (!writeDataFile(cursorRows(*cursor), dataFilePath(QDir(dir).filePath(outputfile.trimmed()), *type), *type, &error)) {
        shell::dialog(error, QStringLiteral("Pazite"));
        return false;
    }
    return true;
}

// ---- import file ---------------------------------------------------------------------------

std::function<QString(QWidget *, const QString &)> &_getinputfile::openDialog()
{
    static std::function<QString(QWidget *, const QString &)> dialog = [](QWidget *parent, const QString &folder) {
        QFileDialog d(parent, QStringLiteral("Odabir datoteke za uvoz podataka"), folder,
                      QStringLiteral("DBF (*.dbf *.DBF);;XML (*.xml *.XML)"));
        d.setLabelText(QFileDialog::FileName, QStringLiteral("Odabir datoteke"));
        d.setLabelText(QFileDialog::Accept, QStringLiteral("Otvori"));
        d.setFileMode(QFileDialog::ExistingFile);
        return d.exec() == QDialog::Accepted && !d.selectedFiles().isEmpty() ? d.selectedFiles().front() : QString();
    };
    return dialog;
}

_getinputfile::_getinputfile(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("_getinputfile"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    textbox1 = new QLineEdit(this);
    textbox1->setObjectName(QStringLiteral("textbox1"));
    textbox1->setReadOnly(true);
    textbox1->setMaxLength(200);
    auto *button = new QPushButton(QStringLiteral("..."), this);
    button->setObjectName(QStringLiteral("choose"));
    layout->addWidget(textbox1, 1);
    layout->addWidget(button);
    connect(button, &QPushButton::clicked, this, &_getinputfile::choose);
}

bool _getinputfile::choose()
{
    const QString current = QDir::currentPath();
    const QString folder = importFolder();
    QDir::setCurrent(folder);
    const QString chosen = openDialog()(window(), folder);
    QDir::setCurrent(current);
    textbox1->setText(chosen);
    if (chosen.isEmpty()) return false;
    inputfile = chosen;
    inputtype = QFileInfo(chosen).suffix();
    return opendata();
}

bool _getinputfile::opendata()
{
    engine::DataSession &session = engine::DataSession::current();
    session.close(QStringLiteral("INPUTDATA"));
    const QString type = inputtype.trimmed().toUpper();
    if (type != QLatin1String("DBF") && type != QLatin1String("XML")) {
        shell::dialog(QStringLiteral("Pogrešan tip datoteke !"), QStringLiteral("Pazite"), QStringLiteral("  Ok  "));
        return false;
    }
    QString error;
    if (!openDataFile(session, inputfile, QStringLiteral("INPUTDATA"), &error)) {
        shell::dialog(error, QStringLiteral("Pazite"));
        return false;
    }
    return session.isOpen(QStringLiteral("INPUTDATA"));
}

// ---- import --------------------------------------------------------------------------------

_inputcommand::_inputcommand(QWidget *parent) : QPushButton(QStringLiteral("Uvoz >"), parent)
{
    setObjectName(QStringLiteral("_inputcommand"));
}

bool _inputcommand::uvoz(const QString &target)
{
    engine::Cursor *input = engine::DataSession::current().cursor(QStringLiteral("INPUTDATA"));
    engine::Connection *conn = base::oappset().connection.get();
    QString error;
    if (!input) error = QStringLiteral("Datoteka za uvoz nije otvorena.");
    else if (!conn) error = QStringLiteral("Baza podataka nije spojena.");
    if (error.isEmpty() && importRows(*conn, *input, target, replacetype, nullptr, &error)) {
        shell::dialog(QStringLiteral(" Uvoz podataka završen !"), QStringLiteral("Poruka"), QStringLiteral(" Ok  "));
        if (window() != this) window()->close();
        return true;
    }
    shell::dialog(error, QStringLiteral("Greška"), QStringLiteral("Uredu"));
    return false;
}

} // namespace auxui

// F2 in the list of the domestic invoices of the demo database, by keys, in the main window: the
// print manager lists "Kunska faktura", the first "Ispis" writes the workstation's settings, the
// next prints the current invoice on the default printer of the private print server from the
// print data the window prepared, and releases them.

#include "apptestsupport.h"
#include "mainwindow.h"
#include "printservertestsupport.h"

#include "engine/datasession.h"
#include "forms/dataformset.h"
#include "forms/grid.h"
#include "forms/standardformwidget.h"
#include "invoicewindows/invoiceformset.h"
#include "printing/printmanagerwindow.h"
#include "printing/printroads.h"
#include "shell/app.h"
#include "shell/commandregistry.h"
#include "shell/componentlaunch.h"
#include "shell/context.h"
#include "shell/db.h"
#include "shell/sectordata.h"

#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>

namespace {

std::string str(const QString &s) { return s.toStdString(); }

class SpedfaktPrintTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(copyDemoInto(dir.path()));
        const auto offered = shell::offeredDataSources(dir.path());
        ASSERT_TRUE(offered && !offered->empty());
        session = std::make_shared<shell::db>(offered->front().drajver, offered->front().opis, dir.path());
        ASSERT_TRUE(session->Connect()) << str(session->lastError());
        previousSession = shell::oapp().db;
        shell::oapp().db = session;
        previousCompany = shell::oapp().company;
        auto company = std::make_shared<shell::Company>();
        ASSERT_TRUE(company->Init(session->connection(), QString())) << str(company->lastError());
        shell::oapp().company = company;
        previousMachine = shell::oapp().clocalmachineid;
        shell::oapp().clocalmachineid = QStringLiteral("RADNA-1");
        invoicewindows::registerInvoiceWindows();
        shell::registerLaunchCommands(commands);
        printing::registerPrintRoads();
        previousHost = shell::setDocumentWindowHost([this](QWidget *w) { main.addDocumentWindow(w); });
    }
    void TearDown() override
    {
        shell::setDocumentWindowHost(previousHost);
        for (QMdiSubWindow *sub : main.findChildren<QMdiSubWindow *>()) delete sub;
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        shell::oapp().clocalmachineid = previousMachine;
        shell::oapp().company = previousCompany;
        shell::oapp().db = previousSession;
    }
    printing::PrintManagerWindow *printManager() const
    {
        const auto found = main.findChildren<printing::PrintManagerWindow *>();
        return found.isEmpty() ? nullptr : found.front();
    }
    static void pressButton(QAbstractButton *button)
    {
        QApplication::setActiveWindow(button->window());
        button->setFocus();
        QApplication::processEvents();
        press(button, Qt::Key_Space, QStringLiteral(" "));
    }

    QTemporaryDir dir;
    ncts::MainWindow main;
    std::shared_ptr<shell::db> session;
    std::shared_ptr<shell::db> previousSession;
    QString previousMachine;
    std::shared_ptr<shell::Company> previousCompany;
    shell::DocumentWindowHost previousHost;
    shell::CommandRegistry commands;
    ScopedSetting reports{QStringLiteral("Printing/reportFolder"), QStringLiteral(NCTS_DATA_DIR "/../reports")};
};

TEST_F(SpedfaktPrintTest, F2PrintsTheCurrentInvoiceOnThePrintServer)
{
    main.resize(1200, 800);
    main.show();
    ASSERT_TRUE(commands.run(R"(doForm("spedfakt"))"));
    forms::xgrdstd *grid = nullptr;
    forms::xfrmsetdatastd *formset = nullptr;
    for (auto *w : main.findChildren<forms::StandardFormWidget *>())
        if (auto *form = qobject_cast<forms::DataFormsetForm *>(&w->form()); form && w->isVisible()) {
            formset = &form->owner();
            grid = w->findChild<forms::xgrdstd *>(QStringLiteral("browsegrid"));
        }
    ASSERT_TRUE(grid && formset);
    DialogLog dialogs;
    QApplication::setActiveWindow(grid->window());
    grid->setFocus();
    press(grid, Qt::Key_Down); // "2/2023", paid in advance
    press(grid, Qt::Key_F2);
    printing::PrintManagerWindow *manager = printManager();
    ASSERT_NE(manager, nullptr) << "F2 opened no print manager";
    QAbstractItemModel *m = manager->grid()->model();
    ASSERT_EQ(m->rowCount(), 1);
    EXPECT_EQ(str(m->data(m->index(0, 1)).toString()), "Kunska faktura");
    EXPECT_TRUE(formset->lintask()) << "the window holds the task PRINT";

    pressButton(manager->printButton()); // the workstation's settings are written
    ASSERT_EQ(dialogs.messages().size(), 1);
    pressButton(manager->printButton());
    EXPECT_EQ(dialogs.messages().size(), 1) << str(dialogs.messages().join(QLatin1Char('\n')));
    const QString page = pageContaining(QStringLiteral("NCTS_A"), QStringLiteral("spedfakt"), QStringLiteral("Računbroj2/2023"));
    ASSERT_FALSE(page.isEmpty()) << "the invoice did not reach the default printer";
    for (const char *expected : {"Računbroj2/2023", "Podravkad.d.", "18928523252", "DHL_-2022-1203", "Carinskoposredovanje",
                                 "937,50", "500,00", "437,50", "devetstotridesetsedamKni50Lp", "Pozivnabroj"})
        EXPECT_TRUE(page.contains(QString::fromUtf8(expected))) << expected << "\n" << str(page);
    EXPECT_FALSE(formset->session().isOpen(QStringLiteral("zaglavlje"))) << "the print data are released";
    EXPECT_FALSE(formset->session().isOpen(QStringLiteral("stavke")));

    pressButton(manager->exitButton());
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(printManager(), nullptr);
    EXPECT_FALSE(formset->lintask());
}

} // namespace

#pragma once

// The fixture of the tests that run the program's start-up on a copy of the demo installation
// with its interactive steps replaced.

#include "startup.h"

#include "apptestsupport.h"
#include "logincheck.h"

#include "engine/connection.h"
#include "shell/app.h"
#include "shell/context.h"
#include "shell/navigatorwindow.h"

#include <QTemporaryDir>
#include <QToolButton>

#include <functional>
#include <optional>
#include <vector>

/// A start-up on a copy of the demo installation with the interactive steps replaced: the
/// chooser takes the first row, the login uses the demo password, and `loop` stands for the
/// event loop. Every step appends to `trace`, as does the fake customs exchange.
class StartupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(demoInstallation().password.isEmpty());
        ASSERT_TRUE(copyDemoInto(dir.path()));
        trace().clear();
        shell::olib().setPresenter([this](const QString &text) { reports << text; });
    }
    void TearDown() override
    {
        shell::olib().setPresenter({});
        // A start-up that ends before its event loop (no choice, no dashboard) asks the
        // application to quit, as the program then ends; the next test's dialogs must still run.
        if (quitPending()) clearPendingQuit();
    }

    ncts::StartupHooks hooks()
    {
        ncts::StartupHooks h;
        h.notices = &notices;
        h.chooseDataSource = [this](const std::vector<shell::DataSourceRow> &rows, QWidget *) {
            trace() << "choose";
            offered = rows;
            return rows.empty() ? std::nullopt : std::optional<shell::DataSourceRow>(rows.front());
        };
        h.login = [this](engine::Connection &conn, shell::app &app, QWidget *) {
            trace() << "login";
            idBeforeLogin = app.ccurrentuserid;
            workstation = app.clocalmachineid;
            datapath = app.config.g2b.datapath;
            if (!password.isEmpty()) ncts::LoginAttempts(conn, app).validatepassword(QStringLiteral("demo"), password);
        };
        h.eventLoop = [this] {
            trace() << "loop";
            if (loop) loop();
            // The application's loop ends with the quit its steps asked for; this stand-in lets
            // such a quit run its course, so that no later dialog finds it still standing.
            if (quitPending()) clearPendingQuit();
            return 0;
        };
        h.locateDashboard = [] { return QString(); };
        return h;
    }

    QStringList &trace() { return intakeTrace(); }

    QTemporaryDir dir;
    NoticeLog notices;
    QStringList reports;
    QString password = demoInstallation().password;
    std::function<void()> loop;
    std::vector<shell::DataSourceRow> offered;
    QString idBeforeLogin, workstation, datapath;
};

/// The side bar's button of the main window that shows `text`, or null when none does.
inline QToolButton *sideBarButton(QWidget &window, const QString &text)
{
    auto *nav = window.findChild<shell::NavigatorWindow *>();
    if (!nav) return nullptr;
    for (QToolButton *b : nav->findChildren<QToolButton *>())
        if (b->text() == text) return b;
    return nullptr;
}

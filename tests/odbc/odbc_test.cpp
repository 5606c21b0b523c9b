// Smoke tests of the ODBC road: Qt's QODBC driver over unixODBC to the private PostgreSQL
// cluster that scripts/test starts and names in NCTS_TEST_ODBC.
#include <QCoreApplication>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>

#include <gtest/gtest.h>

#include <atomic>
#include <optional>

namespace {

/// Qt loads SQL driver plugins only with an application object; one lives for the whole run.
void ensureApplication()
{
    static int argc = 1;
    static char name[] = "odbc_tests";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
}

/// The connection text of the test cluster, or nothing when the environment does not name one.
std::optional<QString> testConnectionText()
{
    const QByteArray text = qgetenv("NCTS_TEST_ODBC");
    if (text.isEmpty())
        return std::nullopt;
    return QString::fromUtf8(text);
}

const QRegularExpression &passwordPattern()
{
    static const QRegularExpression pattern(QStringLiteral("(PWD\\s*=)[^;]*"),
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

/// The connection text with its password hidden, fit for a test message.
std::string masked(QString text)
{
    return text.replace(passwordPattern(), QStringLiteral("\\1***")).toStdString();
}

constexpr const char *kMissingText =
    "NCTS_TEST_ODBC is not set: run the tests through scripts/test, which starts a private "
    "PostgreSQL cluster and exports its ODBC connection text in NCTS_TEST_ODBC";

/// Opens a QODBC connection of its own name and removes it again when it goes out of scope.
class OdbcConnection
{
public:
    explicit OdbcConnection(const QString &connectionText)
        : m_name(QStringLiteral("odbc_test_%1").arg(++s_counter))
    {
        ensureApplication();
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), m_name);
        db.setDatabaseName(connectionText);
        m_driverValid = db.isValid();
        m_open = m_driverValid && db.open();
        m_error = db.lastError().text().toStdString();
    }
    ~OdbcConnection()
    {
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    OdbcConnection(const OdbcConnection &) = delete;
    OdbcConnection &operator=(const OdbcConnection &) = delete;

    bool driverValid() const { return m_driverValid; }
    bool isOpen() const { return m_open; }
    const std::string &error() const { return m_error; }
    QSqlDatabase database() const { return QSqlDatabase::database(m_name, false); }

private:
    static inline std::atomic<int> s_counter{0};
    QString m_name;
    bool m_driverValid = false;
    bool m_open = false;
    std::string m_error;
};

TEST(Odbc, ConnectsAndComputesOnePlusOne)
{
    const std::optional<QString> text = testConnectionText();
    ASSERT_TRUE(text.has_value()) << kMissingText;

    OdbcConnection connection(*text);
    ASSERT_TRUE(connection.driverValid()) << "Qt's QODBC driver plugin is not available";
    ASSERT_TRUE(connection.isOpen())
        << "cannot open " << masked(*text) << ": " << connection.error();

    QSqlQuery query(connection.database());
    ASSERT_TRUE(query.exec(QStringLiteral("SELECT 1+1"))) << query.lastError().text().toStdString();
    ASSERT_TRUE(query.next()) << "SELECT 1+1 returned no row";
    bool isNumber = false;
    EXPECT_EQ(query.value(0).toInt(&isNumber), 2);
    EXPECT_TRUE(isNumber) << "SELECT 1+1 returned " << query.value(0).toString().toStdString();
    EXPECT_FALSE(query.next()) << "SELECT 1+1 returned more than one row";
}

TEST(Odbc, WrongPasswordFailsToOpen)
{
    const std::optional<QString> text = testConnectionText();
    ASSERT_TRUE(text.has_value()) << kMissingText;
    QString wrong = *text;
    ASSERT_TRUE(wrong.contains(passwordPattern()))
        << "the connection text " << masked(*text) << " has no PWD= entry";
    wrong.replace(passwordPattern(), QStringLiteral("\\1not-the-password"));

    // The right text must open, so that the failure below is the password's and not the server's.
    {
        OdbcConnection control(*text);
        ASSERT_TRUE(control.isOpen())
            << "cannot open " << masked(*text) << ": " << control.error();
    }

    OdbcConnection connection(wrong);
    ASSERT_TRUE(connection.driverValid()) << "Qt's QODBC driver plugin is not available";
    EXPECT_FALSE(connection.isOpen()) << "opened " << masked(wrong) << " with a wrong password";
    EXPECT_FALSE(connection.error().empty()) << "a failed open reported no error";
}

} // namespace

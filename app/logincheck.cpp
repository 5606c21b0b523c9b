#include "logincheck.h"

#include "base/passwordhash.h"
#include "engine/connection.h"
#include "engine/textwidth.h"
#include "shell/app.h"

namespace ncts {

namespace {

using engine::Value;

int columnIndex(const engine::ResultSet &result, const QString &name)
{
    for (std::size_t i = 0; i < result.fields.size(); ++i)
        if (result.fields[i].name.compare(name, Qt::CaseInsensitive) == 0) return int(i);
    return -1;
}

} // namespace

std::optional<LoginUser> findLoginUser(engine::Connection &conn, const QString &loginName, const QString &password,
                                       QString *error)
{
    const auto users = conn.query(
        QStringLiteral("SELECT loginname, sifra, oper_id, ime, prezime, grupe FROM operateri ORDER BY uq_id"));
    if (!users) {
        if (error) *error = conn.lastError();
        return std::nullopt;
    }
    const int nameCol = columnIndex(*users, QStringLiteral("loginname"));
    const int width = nameCol >= 0 ? users->fields[std::size_t(nameCol)].width : 0;
    // The typed name as the field holds it: without surrounding blanks, padded to the width.
    const QString typedName = loginName.trimmed();
    const QString padded = engine::padToWidth(typedName, width);
    const QString typedPassword = password.trimmed();

    // A user without a login name (as every user added in the first-generation window starts)
    // or without a password hash cannot log in.
    if (typedName.isEmpty()) return std::nullopt;
    // A name longer than the field is no user's name: cut to the width it would be another's.
    if (width > 0 && engine::textWidth(typedName) > width) return std::nullopt;
    for (const auto &row : users->rows) {
        if (row[0].toText() != padded) continue;
        if (!base::verifyPassword(row[1].toText(), typedPassword)) continue;
        LoginUser user;
        user.operId = row[2].toText();
        user.userName = row[3].toText().trimmed() + QLatin1Char(' ') + row[4].toText().trimmed();
        user.groupId = row[5].toText().trimmed();
        const auto profiles = conn.query(
            QStringLiteral("SELECT profile_id FROM profiles WHERE owner_id = ? ORDER BY uq_id"), {Value::text(user.operId)});
        if (!profiles) {
            if (error) *error = conn.lastError();
            return std::nullopt;
        }
        if (!profiles->rows.empty()) user.profileId = profiles->rows.front()[0].toText();
        return user;
    }
    return std::nullopt;
}

LoginAttempts::LoginAttempts(engine::Connection &conn, shell::app &application)
    : conn_(conn), app_(application)
{
}

LoginAttempts::Outcome LoginAttempts::validatepassword(const QString &loginName, const QString &password)
{
    QString why;
    const auto user = findLoginUser(conn_, loginName, password, &why);
    if (user) {
        app_.ccurrentuserid = user->operId;
        app_.ccurrentusername = user->userName;
        app_.ccurrentusergroupid = user->groupId;
        if (user->profileId) app_.ccurrentuserprofileid = *user->profileId;
        return Outcome::LoggedIn;
    }
    if (!why.isEmpty()) {
        lastError_ = why;
        return Outcome::Failed;
    }
    ++nattempts_;
    return nattempts_ >= nmaxattempts_ ? Outcome::GiveUp : Outcome::Retry;
}

} // namespace ncts

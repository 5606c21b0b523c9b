#pragma once

#include <QString>

#include <optional>

namespace engine {
class Connection;
}

namespace shell {
class app;
}

namespace ncts {

/// The identity a successful login writes into the application object.
struct LoginUser {
    QString operId;                   ///< `oper_id` as stored (padded, not trimmed)
    QString userName;                 ///< trimmed first name, one blank, trimmed last name
    QString groupId;                  ///< trimmed `grupe`
    std::optional<QString> profileId; ///< `profile_id` of the user's first profile, if any
};

/// The first user of `operateri`, in stored order, whose `loginname` equals the typed name
/// (trimmed and padded to the field's width; letter case counts; a name longer than the field
/// matches nobody) and whose password hash is
/// that of the typed password (trimmed), with the user's first profile; a blank login name or
/// an empty hash matches nobody. Nullopt when none
/// matches; also when the tables cannot be read, which sets `error`.
std::optional<LoginUser> findLoginUser(engine::Connection &conn, const QString &loginName,
                                       const QString &password, QString *error = nullptr);

/// The attempts of one login dialog: three failed checks end it.
class LoginAttempts {
public:
    enum class Outcome {
        LoggedIn, ///< the user is written into the application object
        Retry,    ///< wrong name or password: "pogresna sifra, probajte ponovo"
        GiveUp,   ///< the last allowed failure: "Ocito se ne sjecate sifre. Dovidenja!"
        Failed,   ///< the users could not be read (see `lastError()`); the dialog ends
    };

    LoginAttempts(engine::Connection &conn, shell::app &application);

    /// Checks a name and password; on success writes `ccurrentuserid`, `ccurrentusername`,
    /// `ccurrentusergroupid` and (when the user has a profile) `ccurrentuserprofileid`.
    Outcome validatepassword(const QString &loginName, const QString &password);

    int nattempts() const { return nattempts_; }
    int nmaxattempts() const { return nmaxattempts_; }
    QString lastError() const { return lastError_; }

private:
    engine::Connection &conn_;
    shell::app &app_;
    int nattempts_ = 0;
    int nmaxattempts_ = 3;
    QString lastError_;
};

} // namespace ncts

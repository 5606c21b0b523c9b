#pragma once

#include <QString>

#include <optional>

namespace auxui {

/// Takes the text of one SELECT statement apart into its clauses and puts a statement back
/// together from them, so that a caller can change one clause and rebuild the statement. It
/// works on the text alone: nothing is run or checked.
///
/// Clause texts are normalised: upper case, words separated by single blanks, every comma and
/// parenthesis a word of its own, one blank after the last word. A quoted literal ('…' or "…")
/// is one word and keeps its spelling, so a rebuilt statement holds the same values.
class sqlparser {
public:
    QString cselect;
    QString cfrom;
    QString cwhere;
    QString chaving;
    QString cgroupby;
    QString corderby;
    QString cinto;

    const QString &cselectincommand() const { return command_; }
    /// Parses `text`, then keeps it as the statement.
    void setCselectincommand(const QString &text);

    /// Parses `text` into the seven clauses (each replaced; empty where the statement has none).
    /// Without a text the kept statement is parsed; when that is empty too nothing changes.
    void selectparser(const std::optional<QString> &text = std::nullopt);

    /// The statement rebuilt from the clauses: SELECT, FROM, WHERE, GROUP BY, HAVING, ORDER BY,
    /// INTO, each keyword with its text as it stands; a part whose clause is empty is left out.
    QString newselectcommand() const;

    /// The longest word kept; a longer one is cut, unless it holds a quoted literal.
    static constexpr int kMaxWord = 225;

private:
    QString command_;
};

} // namespace auxui

#pragma once

#include <QList>
#include <QString>

namespace auxui {

/// One column piece of a grid's init string: "source#caption#width#control". Parts are kept as
/// written (not trimmed); an empty part does not count, so the parts after it move forward.
struct InitPiece {
    QString source;
    QString caption;
    QString width;
    QString control;

    /// The alias part of the source: the text before its first "."; `recordSource` without a dot.
    QString alias(const QString &recordSource) const;
    /// The field part: after the first ".", at most 40 characters, trimmed; the whole source
    /// without a dot.
    QString field() const;
    /// Whether the control part asks for a check box ("CHECKBOX…" in any case).
    bool wantsCheckBox() const;
};

/// The column pieces of an init string: carriage returns read as blanks, line feeds dropped,
/// pieces separated by ";" and parts by "#"; a piece of blanks only is no column.
QList<InitPiece> parseInitString(const QString &text);

} // namespace auxui

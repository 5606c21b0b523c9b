#pragma once

#include <QLineEdit>
#include <QStringList>

/// A text box whose validation writes "Valid" into a log, as a data-entry box processes a
/// typed value.
class ValidatingEdit : public QLineEdit {
    Q_OBJECT
public:
    QStringList *log = nullptr;
public slots:
    bool Valid()
    {
        if (log) *log << QStringLiteral("Valid");
        return false; // the toolbar ignores the answer
    }
};

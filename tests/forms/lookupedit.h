#pragma once

#include <QLineEdit>

/// A text box with the lookup operation that F5 on a standard form calls.
class LookupEdit : public QLineEdit {
    Q_OBJECT
public:
    int lookups = 0;
public slots:
    void CallLookUp() { ++lookups; }
};

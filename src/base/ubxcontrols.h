#pragma once

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <QWidget>

#include "ubxtextbox.h"

class QRadioButton;

namespace base {

/// The base container: no border; it takes its parent's back colour and draws no background.
class ubxcontainer : public QFrame {
    Q_OBJECT
public:
    explicit ubxcontainer(QWidget *parent = nullptr);
};

/// The base toolbar: empty caption, neither movable nor floatable.
class ubxtoolbar : public QToolBar {
    Q_OBJECT
public:
    explicit ubxtoolbar(QWidget *parent = nullptr);
};

/// The base check box (caption "Check1"), able to keep a property in the per-user settings store.
class ubxcheckbox : public QCheckBox {
    Q_OBJECT
    /// The box's value as a Qt property: checked or not.
    Q_PROPERTY(bool value READ isChecked WRITE setChecked)
public:
    explicit ubxcheckbox(QWidget *parent = nullptr);
    /// Stores a property (empty: "Value") as trimmed text; `chkvalue` keeps one row per value.
    void saveprop(const QString &cproptype = {}, bool chkvalue = false);
};

/// The base label: caption "Label1", no word wrap.
class ubxlabel : public QLabel {
    Q_OBJECT
public:
    explicit ubxlabel(QWidget *parent = nullptr);
};

/// The base command button: caption "Command1".
class ubxcommandbutton : public QPushButton {
    Q_OBJECT
public:
    explicit ubxcommandbutton(QWidget *parent = nullptr);
};

/// The base page frame: two pages "Page1" and "Page2".
class ubxpageframe : public QTabWidget {
    Q_OBJECT
public:
    explicit ubxpageframe(QWidget *parent = nullptr);
};

/// The base option group: buttons "Option1" and "Option2", the first one chosen. Its value is
/// the number of the chosen button (0: none).
class ubxoptiongroup : public QWidget {
    Q_OBJECT
public:
    explicit ubxoptiongroup(QWidget *parent = nullptr);
    int value() const;
    void setValue(int n);
    QList<QRadioButton *> buttons() const { return buttons_; }

private:
    QList<QRadioButton *> buttons_;
};

/// A lookup text box under the name of an edit box of the maker's library.
class ubxeditboxq7 : public ubxtextbox {
    Q_OBJECT
public:
    using ubxtextbox::ubxtextbox;
};

} // namespace base

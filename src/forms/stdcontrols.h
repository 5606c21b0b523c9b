#pragma once

#include "formproperties.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

class QRadioButton;

namespace forms {

/// Gives a control of the first-generation windows the resize setting `resizemode` (a text,
/// stored as assigned; nothing reads it) as a Qt property.
void addResizeSetting(QObject *control);

/// The label of every first-generation window (`xlblstd`), caption "xlblstd".
class StdLabel : public QLabel {
    Q_OBJECT
public:
    explicit StdLabel(QWidget *parent = nullptr);
};

/// A text box without data-entry logic (`xtxtstd`).
class StdTextBox : public QLineEdit {
    Q_OBJECT
public:
    explicit StdTextBox(QWidget *parent = nullptr);
};

/// An edit box (`xedtstd`).
class StdEditBox : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit StdEditBox(QWidget *parent = nullptr);
};

/// A check box (`xchkstd`), caption "xchk".
class StdCheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit StdCheckBox(QWidget *parent = nullptr);
};

/// A combo box (`xcbostd`) that starts with no items and selects its whole text when it
/// receives the focus.
class StdComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit StdComboBox(QWidget *parent = nullptr);

protected:
    void focusInEvent(QFocusEvent *event) override;
};

/// A list box (`xlststd`) that starts with no items and shows item tips.
class StdListBox : public QListWidget {
    Q_OBJECT
public:
    explicit StdListBox(QWidget *parent = nullptr);
};

/// An option group (`xopgstd`): two buttons "Op1" and "Op2", the first chosen (value 1).
class StdOptionGroup : public QGroupBox {
    Q_OBJECT
public:
    explicit StdOptionGroup(QWidget *parent = nullptr);
    /// The number of the chosen button (1 for the first); 0 when none is chosen.
    int value() const;
    QList<QRadioButton *> buttons() const;
};

/// A container (`xcntstd`) without a border.
class StdContainer : public QFrame {
    Q_OBJECT
public:
    explicit StdContainer(QWidget *parent = nullptr);
};

/// A toolbar (`xtbrstd`), caption "xtbrstd"; base of the managed toolbars.
class StdToolbar : public QToolBar {
    Q_OBJECT
public:
    explicit StdToolbar(QWidget *parent = nullptr);
};

/// A toolbar button (`xtbrbuttstd`), caption "X".
class StdToolbarButton : public QToolButton {
    Q_OBJECT
public:
    explicit StdToolbarButton(QWidget *parent = nullptr);
};

/// A line (`xlinstd`): a horizontal rule.
class StdLine : public QFrame {
    Q_OBJECT
public:
    explicit StdLine(QWidget *parent = nullptr);
};

/// A shape (`xshpstd`): a plain box.
class StdShape : public QFrame {
    Q_OBJECT
public:
    explicit StdShape(QWidget *parent = nullptr);
};

/// A toolbar separator (`xsepstd`): a vertical rule between toolbar buttons.
class StdSeparator : public QFrame {
    Q_OBJECT
public:
    explicit StdSeparator(QWidget *parent = nullptr);
};

/// A control (`xctlstd`): a container whose members are not reached from outside. It has no
/// resize setting.
class StdControl : public QWidget {
    Q_OBJECT
public:
    explicit StdControl(QWidget *parent = nullptr);
};

/// The page frame (`xpgfstd`): pages with controls that may hold linked windows, and a linked
/// window of its own in `olinkedobject`.
class StdPageFrame : public QTabWidget, public PropertyOwner {
    Q_OBJECT
public:
    explicit StdPageFrame(QWidget *parent = nullptr);
    Properties &properties() override { return props_; }

public slots:
    /// Releases what hangs on the page frame: the pages that can release theirs, then each
    /// page's controls in order, last the frame's own linked window (its end handling runs).
    void releaselinkedobject();
    /// Refreshes every page in order, then the frame itself.
    void refreshme();

private:
    Properties props_;
};

} // namespace forms

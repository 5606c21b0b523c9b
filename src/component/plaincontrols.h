#pragma once

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>

namespace component {

// Framework classes without behaviour of their own: the label and the frame shape of views,
// and the cell controls that grid configurations name for text and logical columns.

/// The framework's label (caption "xlbl" until set).
class xlblstd2 : public QLabel {
    Q_OBJECT
public:
    explicit xlblstd2(QWidget *parent = nullptr) : QLabel(QStringLiteral("xlbl"), parent) {}
};

/// The framework's frame shape.
class xshpstd2 : public QFrame {
    Q_OBJECT
public:
    explicit xshpstd2(QWidget *parent = nullptr) : QFrame(parent) { setFrameShape(QFrame::Box); }
};

/// The grid cell control of text columns: a plain text box.
class xtxtgridview2 : public QLineEdit {
    Q_OBJECT
public:
    explicit xtxtgridview2(QWidget *parent = nullptr) : QLineEdit(parent) {}
};

/// The grid cell control of logical columns: a plain check box with an empty caption.
class xchkgridview2 : public QCheckBox {
    Q_OBJECT
public:
    explicit xchkgridview2(QWidget *parent = nullptr) : QCheckBox(QString(), parent) {}
};

} // namespace component

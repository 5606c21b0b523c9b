#pragma once

#include "xchkstd2.h"
#include "xedtstd2.h"
#include "xtxtstd2.h"

#include <functional>

namespace component {

// The plain controls of edit views: bound to their field of the cursor and writing what the
// user changes into it, without field rules, lookups or hooks of the field controls. A change
// made only in them does not put the editor into its changed state (no "* " before the caption,
// no question on closing). `leftafterchange` runs when the user leaves one after changing it.

/// A plain bound text box.
class xplaintxt2 : public xtxtstd2 {
    Q_OBJECT
public:
    explicit xplaintxt2(QWidget *parent = nullptr) : xtxtstd2(parent) {}
    std::function<void()> leftafterchange;

    void InteractiveChange() override;
    bool procdataentry() override;
    bool Valid() override;

protected:
    void keyPressEvent(QKeyEvent *event) override { QLineEdit::keyPressEvent(event); }

private:
    bool changed_ = false;
};

/// A plain bound multi-line box.
class xplainedt2 : public xedtstd2 {
    Q_OBJECT
public:
    explicit xplainedt2(QWidget *parent = nullptr) : xedtstd2(parent) {}
    std::function<void()> leftafterchange;

    void InteractiveChange() override;
    /// A value set by code is written and shown, and changes no state either.
    bool ProgrammaticChange() override { return true; }
    bool procdataentry() override;
    bool Valid() override;

protected:
    void keyPressEvent(QKeyEvent *event) override { QPlainTextEdit::keyPressEvent(event); }

private:
    bool changed_ = false;
};

/// A plain bound check box.
class xplainchk2 : public xchkstd2 {
    Q_OBJECT
public:
    explicit xplainchk2(QWidget *parent = nullptr) : xchkstd2(parent) {}

    void InteractiveChange() override { writesource(value()); }
    bool ProgrammaticChange() override { return true; }
    bool procdataentry() override { return true; }
    bool Valid() override { return true; }
};

} // namespace component

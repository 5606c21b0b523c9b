#pragma once

#include "formproperties.h"

#include "engine/cursor.h"

#include <QWidget>

class QKeyEvent;

namespace forms {

/// The plain data form (`xfrmstm`), base of the export and import wizard windows: it buffers
/// the tables it edits optimistically, refuses its close box (only `release` closes it) and
/// sees every key before its controls. Its link slots `olinkedobject`, `oprintobject` and
/// `osearchobject` start empty.
class StdDataForm : public QWidget, public PropertyOwner {
    Q_OBJECT
public:
    explicit StdDataForm(QWidget *parent = nullptr);
    ~StdDataForm() override;

    Properties &properties() override { return props_; }
    /// The buffering of the tables the form edits: optimistic, row by row.
    static constexpr engine::BufferMode tableBuffering() { return engine::BufferMode::Row; }

public slots:
    /// Closes the form (with its MDI sub-window, when it has one).
    void release();

protected:
    /// Sees a key pressed in the form or one of its controls before the control does; true
    /// keeps the key from the control. The plain form takes Esc (it closes the form) and lets
    /// every other key through.
    virtual bool previewKey(QKeyEvent *event);

    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    Properties props_;
    bool releasing_ = false;
};

} // namespace forms

#pragma once

#include <QFrame>
#include <QString>

class QLabel;

namespace base {

/// The status line of the maker's library: a one-pixel frame with one label, hidden until a
/// message is set.
class statusbox : public QFrame {
    Q_OBJECT
public:
    explicit statusbox(QWidget *parent = nullptr);

    QString message() const { return message_; }
    /// Shows the text in the label, keeps it and makes the status line visible.
    void setMessage(const QString &text);
    QLabel *label() const { return label_; }

private:
    QLabel *label_ = nullptr;
    QString message_;
};

} // namespace base

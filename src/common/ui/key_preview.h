#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QKeyEvent;
class QWidget;

// A form's key preview: the form sees every key typed into any of its
// controls before the control does, and may use it up.
class KeyPreview : public QObject {
    Q_OBJECT
public:
    // True from the handler: the key goes no further.
    using Handler = std::function<bool(QKeyEvent*)>;
    KeyPreview(QWidget* form, Handler handler);
    ~KeyPreview() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> m_form;
    Handler m_handler;
};

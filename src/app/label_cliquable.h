#pragma once

#include <QLabel>

// A label that reports a press of any mouse button, for text links in the window.
class LabelCliquable : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

signals:
    void clique();

protected:
    void mousePressEvent(QMouseEvent* event) override;
};
